#include "colour/Illuminants.h"

#include "colour/ReferenceTables.h"

#include <cmath>

namespace kv {

namespace {
constexpr int k560nm = 560 - kGridStart;
}

// CIE 15 daylight: chromaticity on the daylight locus, then the weights M1, M2 of the basis functions.
// The weights use the unrounded coefficients of the basis-function derivation rather than the rounded
// ones printed in CIE 15, and M1, M2 themselves are not rounded.
bool DaylightSPD(double kelvin, Spectrum401& spd)
{
    if (std::isnan(kelvin))
        return false;
    const double t = kelvin;
    double x;
    if (t <= 7000.0)
        x = -4.607e9 / (t * t * t) + 2967800.0 / (t * t) + 99.11 / t + 0.244063;
    else
        x = -2.0064e9 / (t * t * t) + 1901800.0 / (t * t) + 247.48 / t + 0.23704;
    const double y = -3.0 * x * x + 2.87 * x - 0.275;

    const double m = 0.2554 * x - 0.73218 * y + 0.02387;
    const double m1 = (-1.77864 * x + 5.90745 * y - 1.34666) / m;
    const double m2 = (-31.44505 * x + 30.06408 * y + 0.03656) / m;
    if (!std::isfinite(m1) || !std::isfinite(m2))
        return false;

    for (int i = 0; i < kGridSize; ++i)
        spd[i] = (gDaylightS1[i] * m1 + gDaylightS0[i]) + gDaylightS2[i] * m2;
    return true;
}

bool PlanckSPD(double kelvin, Spectrum401& spd)
{
    if (std::isnan(kelvin))
        return false;
    Spectrum401 raw;
    for (int i = 0; i < kGridSize; ++i) {
        const double lambda = (i + kGridStart) * 1e-9;
        raw[i] = kPlanckC1 / (std::pow(lambda, 5.0) * (std::exp(kPlanckC2 / (lambda * kelvin)) - 1.0));
    }
    const double r = raw[k560nm];
    if (!std::isfinite(r) || r == 0.0)
        return false;
    for (int i = 0; i < kGridSize; ++i)
        spd[i] = raw[i] / r;
    return true;
}

} // namespace kv
