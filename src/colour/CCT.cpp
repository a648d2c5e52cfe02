#include "colour/CCT.h"

#include "colour/Illuminants.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kv {

bool CCTRobertson(double x, double y, double& temperature) {
    temperature = kNoCCT;
    // CIE 1960 UCS.
    const double d = 6.0 * y + 1.5 - x;
    const double u = 2.0 * x / d;
    const double v = 3.0 * y / d;

    double dPrev = 0.0;
    double mPrev = 0.0;
    for (int r = 0; r < kRobertsonRows; ++r) {
        const auto& line = gRobertsonTable[r];
        const double m = line[0], ur = line[1], vr = line[2], t = line[3];
        // Signed distance from the isotemperature line.
        const double dist = ((v - vr) - t * (u - ur)) / std::sqrt(1.0 + t * t);
        // A chromaticity exactly on a line takes that line's temperature, whichever side the previous
        // line lay on.
        if (r >= 1 && dist == 0.0) {
            temperature = std::round(1.0e6 / m);
            return true;
        }
        // A sign change between consecutive lines brackets the chromaticity. The quotient (not the
        // product) is tested, so not-a-number distances never bracket.
        if (r >= 1 && dPrev / dist < 0.0) {
            const double mr = m + dist * (m - mPrev) / (dPrev - dist);
            temperature = std::round(1.0e6 / mr);
            return true;
        }
        dPrev = dist;
        mPrev = m;
    }
    return false;
}

} // namespace kv

namespace kv {

namespace {

constexpr double kLocusStep = 0.25; // reciprocal megakelvin
constexpr int kLocusPoints = 4001;  // 0 (infinite temperature) to 1000 (1000 K)

struct UV {
    double u = 0.0;
    double v = 0.0;
};

std::array<UV, kLocusPoints> gLocus{};

double Squared(double a) { return a * a; }

} // namespace

void BuildPlanckianLocusTable()
{
    const ObserverCMF cmf = ObserverTables(0);
    for (int k = 0; k < kLocusPoints; ++k) {
        const double mired = k * kLocusStep;
        double X = 0.0, Y = 0.0, Z = 0.0;
        for (int i = 0; i < kGridSize; ++i) {
            const double lambda = (i + kGridStart) * 1e-9;
            // Towards infinite temperature Planck's law tends to Rayleigh-Jeans, proportional to 1/lambda^4;
            // the common factor T drops out of the chromaticity.
            const double p = k == 0 ? 1.0 / Squared(Squared(lambda))
                                    : 1.0 / (std::pow(lambda, 5.0) * std::expm1(kPlanckC2 * mired * 1e-6 / lambda));
            X += p * cmf.xBar[i];
            Y += p * cmf.yBar[i];
            Z += p * cmf.zBar[i];
        }
        const double d = X + 15.0 * Y + 3.0 * Z;
        gLocus[static_cast<std::size_t>(k)] = {4.0 * X / d, 6.0 * Y / d};
    }
}

double PlanckianDuv(double x, double y)
{
    const double d = 6.0 * y + 1.5 - x;
    const double u = 2.0 * x / d;
    const double v = 3.0 * y / d;
    if (!std::isfinite(u) || !std::isfinite(v))
        return std::numeric_limits<double>::quiet_NaN();
    const auto distance2 = [&](int k) {
        const UV& p = gLocus[static_cast<std::size_t>(k)];
        return Squared(u - p.u) + Squared(v - p.v);
    };
    // Nearest table point: every 16th first, then its neighbourhood. Near the locus the distance has a
    // single minimum along it, far wider than 16 steps.
    constexpr int kCoarse = 16;
    int best = 0;
    for (int k = 0; k < kLocusPoints; k += kCoarse)
        if (distance2(k) < distance2(best))
            best = k;
    const int from = std::max(0, best - kCoarse), to = std::min(kLocusPoints - 1, best + kCoarse);
    for (int k = from; k <= to; ++k)
        if (distance2(k) < distance2(best))
            best = k;
    // The foot of the perpendicular on the segments either side of that point.
    UV foot = gLocus[static_cast<std::size_t>(best)];
    double nearest = distance2(best);
    for (int k = std::max(0, best - 1); k < std::min(kLocusPoints - 1, best + 1); ++k) {
        const UV& a = gLocus[static_cast<std::size_t>(k)];
        const UV& b = gLocus[static_cast<std::size_t>(k + 1)];
        const double du = b.u - a.u, dv = b.v - a.v;
        const double t = std::clamp(((u - a.u) * du + (v - a.v) * dv) / (du * du + dv * dv), 0.0, 1.0);
        const UV f{a.u + t * du, a.v + t * dv};
        const double d2 = Squared(u - f.u) + Squared(v - f.v);
        if (d2 < nearest) {
            nearest = d2;
            foot = f;
        }
    }
    // Closer than the polyline follows the curve is on the locus: 0, with no sign left by rounding.
    const double distance = std::sqrt(nearest);
    if (distance < 1e-8)
        return 0.0;
    // The locus is nowhere vertical in uv, so "above" is the side of larger v.
    return std::copysign(distance, v - foot.v);
}

} // namespace kv
