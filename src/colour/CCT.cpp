#include "colour/CCT.h"

#include "colour/ReferenceTables.h"

#include <cmath>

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
