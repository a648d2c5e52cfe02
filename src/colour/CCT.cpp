#include "colour/CCT.h"

#include "colour/PlanckianLocus.h"
#include "colour/ReferenceTables.h"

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

double Squared(double a) { return a * a; }

} // namespace

double PlanckianDuv(double x, double y)
{
    const double d = 6.0 * y + 1.5 - x;
    const double u = 2.0 * x / d;
    const double v = 3.0 * y / d;
    if (!std::isfinite(u) || !std::isfinite(v))
        return std::numeric_limits<double>::quiet_NaN();
    const auto distance2 = [&](int k) {
        const LocusPoint& p = kPlanckianLocus[static_cast<std::size_t>(k)];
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
    LocusPoint foot = kPlanckianLocus[static_cast<std::size_t>(best)];
    double nearest = distance2(best);
    for (int k = std::max(0, best - 1); k < std::min(kLocusPoints - 1, best + 1); ++k) {
        const LocusPoint& a = kPlanckianLocus[static_cast<std::size_t>(k)];
        const LocusPoint& b = kPlanckianLocus[static_cast<std::size_t>(k + 1)];
        const double du = b.u - a.u, dv = b.v - a.v;
        const double t = std::clamp(((u - a.u) * du + (v - a.v) * dv) / (du * du + dv * dv), 0.0, 1.0);
        const LocusPoint f{a.u + t * du, a.v + t * dv};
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
