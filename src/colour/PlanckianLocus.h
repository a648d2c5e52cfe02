#pragma once
// The Planckian locus in the CIE 1960 uv diagram that Duv measures against: Planck's law (c2 = 0.014388 m K)
// integrated with the CIE 1931 2 degree functions from 380 nm to 780 nm, every 0.25 reciprocal megakelvin
// from infinite temperature (point 0) to 1000 K (point 4000).
//
// The table takes 1.6 million exponentials, too many for start-up: locus2cpp computes it with
// ComputePlanckianLocus when the program is built and writes every value exactly (hexadecimal literals),
// so the built-in table is bit for bit what the computation gives on the build machine.
#include "colour/Grid.h"
#include "colour/Illuminants.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace kv {

inline constexpr double kLocusStep = 0.25; // reciprocal megakelvin
inline constexpr int kLocusPoints = 4001;

struct LocusPoint {
    double u = 0.0;
    double v = 0.0;
};

using PlanckianLocusTable = std::array<LocusPoint, kLocusPoints>;

// The built-in table, generated at build time.
extern const PlanckianLocusTable kPlanckianLocus;

// The locus from the colour-matching functions on the 1-nm grid (xBar, yBar, zBar hold kGridSize values).
inline PlanckianLocusTable ComputePlanckianLocus(const double* xBar, const double* yBar, const double* zBar)
{
    // The fifth power of each wavelength is the same at every temperature.
    std::array<double, kGridSize> fifth{};
    for (int i = 0; i < kGridSize; ++i)
        fifth[static_cast<std::size_t>(i)] = std::pow((i + kGridStart) * 1e-9, 5.0);
    PlanckianLocusTable table{};
    for (int k = 0; k < kLocusPoints; ++k) {
        const double mired = k * kLocusStep;
        double X = 0.0, Y = 0.0, Z = 0.0;
        for (int i = 0; i < kGridSize; ++i) {
            const double lambda = (i + kGridStart) * 1e-9;
            // Towards infinite temperature Planck's law tends to Rayleigh-Jeans, proportional to 1/lambda^4;
            // the common factor T drops out of the chromaticity.
            const double squared = lambda * lambda;
            const double p = k == 0 ? 1.0 / (squared * squared)
                                    : 1.0 / (fifth[static_cast<std::size_t>(i)] *
                                             std::expm1(kPlanckC2 * mired * 1e-6 / lambda));
            X += p * xBar[i];
            Y += p * yBar[i];
            Z += p * zBar[i];
        }
        const double d = X + 15.0 * Y + 3.0 * Z;
        table[static_cast<std::size_t>(k)] = {4.0 * X / d, 6.0 * Y / d};
    }
    return table;
}

} // namespace kv
