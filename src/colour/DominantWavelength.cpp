#include "colour/DominantWavelength.h"

#include "colour/ReferenceTables.h"

#include <array>
#include <cmath>
#include <limits>

namespace kv {

namespace {

// A ray through a table point shared by two segments lands at u = 1 on one and u = 0 on the next; the
// rounding of the crossing may put it a hair outside both. Accept that hair and clamp it away.
constexpr double kSegmentSlack = 1e-9;

bool OnSegment(double u) { return u >= -kSegmentSlack && u <= 1.0 + kSegmentSlack; }
double Clamp01(double u) { return u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u); }

} // namespace

std::optional<LineCrossing> LineIntersection(double x1, double y1, double x2, double y2, double x3,
                                             double y3, double x4, double y4) {
    const double den = (x4 - x3) * (y2 - y1) - (x2 - x1) * (y4 - y3);
    if (den == 0.0 || std::isnan(den))
        return std::nullopt;
    LineCrossing c;
    c.t = ((x4 - x3) * (y3 - y1) - (x3 - x1) * (y4 - y3)) / den;
    c.u = ((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)) / den;
    return c;
}

DominantWavelengthResult DominantWavelength(double x, double y, double Xn, double Yn, double Zn) {
    const Spectrum401& lx = gLocus1931x;
    const Spectrum401& ly = gLocus1931y;
    constexpr int kLast = kGridSize - 1;

    DominantWavelengthResult result;
    const double s = Xn + Yn + Zn;
    const double xw = Xn / s;
    const double yw = Yn / s;

    // Which segments the line through the white and the sample can cross. side[i] is the cross product
    // of the ray with locus point i, the numerator of u in LineIntersection, and u = side[i] / (side[i] -
    // side[i + 1]) exactly. Where both ends lie on one side by more than a millionth of the ray's length,
    // u is outside 0..1 by more than a millionth, far beyond the slack and the rounding of the division:
    // that segment cannot qualify and is passed over. A ray too short (the sample at the white) or not a
    // number gives a margin that passes nothing over.
    const double rx = x - xw, ry = y - yw;
    const double length = std::fabs(rx) + std::fabs(ry);
    const double margin = length > 1e-6 ? 1e-6 * length : std::numeric_limits<double>::infinity();
    std::array<double, kGridSize> side;
    for (int i = 0; i < kGridSize; ++i)
        side[i] = rx * (ly[i] - yw) - (lx[i] - xw) * ry;
    const auto mayCross = [&](int i) {
        return !((side[i] > margin && side[i + 1] > margin) || (side[i] < -margin && side[i + 1] < -margin));
    };

    double px = 0.0, py = 0.0;
    bool found = false;

    // The ray from the white through the sample meets the locus on the sample's side: dominant
    // wavelength. Of the qualifying segments the one of the longest wavelength decides, so the search
    // runs down from the red end and stops at the first.
    for (int i = kLast - 1; i >= 0 && !found; --i) {
        if (!mayCross(i))
            continue;
        const auto c = LineIntersection(xw, yw, x, y, lx[i], ly[i], lx[i + 1], ly[i + 1]);
        if (c && c->t >= 0.0 && OnSegment(c->u)) {
            const double u = Clamp01(c->u);
            result.wavelength = kGridStart + i + u;
            px = lx[i] + u * (lx[i + 1] - lx[i]);
            py = ly[i] + u * (ly[i + 1] - ly[i]);
            found = true;
        }
    }

    // A purple: the ray leaves through the purple line, so the complementary wavelength is found behind
    // the white, and the purity is measured against the purple line.
    if (!found) {
        const auto purple = LineIntersection(xw, yw, x, y, lx[0], ly[0], lx[kLast], ly[kLast]);
        for (int i = kLast - 1; i >= 0 && !found; --i) {
            if (!mayCross(i))
                continue;
            const auto c = LineIntersection(xw, yw, x, y, lx[i], ly[i], lx[i + 1], ly[i + 1]);
            if (c && c->t < 0.0 && OnSegment(c->u)) {
                result.wavelength = -(kGridStart + i + Clamp01(c->u));
                const double up = purple ? purple->u : c->u;
                px = lx[0] + up * (lx[kLast] - lx[0]);
                py = ly[0] + up * (ly[kLast] - ly[0]);
                found = true;
            }
        }
    }

    const double dx = x - xw, dy = y - yw;
    if (found) {
        const double bx = px - xw, by = py - yw;
        result.purity = std::sqrt((dx * dx + dy * dy) / (bx * bx + by * by));
    } else {
        // No boundary point: the sample is the white itself (purity 0), or nothing can be measured.
        result.purity = (dx == 0.0 && dy == 0.0) ? 0.0 : std::numeric_limits<double>::quiet_NaN();
    }
    return result;
}

} // namespace kv
