#include "colour/ColourSpaces.h"

#include <cmath>

namespace kv {

namespace {

constexpr double kLabThreshold = 216.0 / 24389.0; // (6/29)^3
constexpr double kLabSlope = 841.0 / 108.0;       // (29/6)^2 / 3
constexpr double kLabOffset = 4.0 / 29.0;

double LightnessFromF(double fy) { return 116.0 * fy - 16.0; }

// Hue of the point (p, q) in degrees by the program's convention: 0 on the neutral axis, angles from +p
// towards +q, 0 <= h < 360.
double HueAngle(double p, double q, double degreesPerRadian) {
    double h;
    if (std::fabs(p) < 1e-6 && std::fabs(q) < 1e-6)
        h = 0.0;
    else if (p > 0.0 && q >= 0.0)
        h = degreesPerRadian * std::atan(q / p);
    else if (p < 0.0)
        h = 180.0 + degreesPerRadian * std::atan(q / p);
    else
        h = 360.0 + degreesPerRadian * std::atan(q / p); // p == 0 gives +-90 degrees here
    if (h >= 360.0)
        h -= 360.0;
    return h;
}

} // namespace

double CIELabF(double t) {
    if (t > kLabThreshold)
        return std::cbrt(t);
    return kLabSlope * t + kLabOffset;
}

Chromaticity XYZtoxy(double X, double Y, double Z) {
    const double s = X + Y + Z;
    if (s > 0.0)
        return {X / s, Y / s};
    return {0.0, 0.0};
}

Lab XYZtoLab(double X, double Y, double Z, double Xn, double Yn, double Zn) {
    const double fx = CIELabF(X / Xn);
    const double fy = CIELabF(Y / Yn);
    const double fz = CIELabF(Z / Zn);
    return {LightnessFromF(fy), 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

ChromaHue abToCh(double a, double b) {
    return {std::sqrt(a * a + b * b), HueAngle(a, b, 45.0 / std::atan(1.0))};
}

Luv XYZtoLuv(double X, double Y, double Z, double Xn, double Yn, double Zn) {
    Luv out;
    out.L = LightnessFromF(CIELabF(Y / Yn));
    if (X + Y + Z > 0.0) {
        const double d = X + 15.0 * Y + 3.0 * Z;
        const double dn = Xn + 15.0 * Yn + 3.0 * Zn;
        out.u = 13.0 * out.L * (4.0 * X / d - 4.0 * Xn / dn);
        out.v = 13.0 * out.L * (9.0 * Y / d - 9.0 * Yn / dn);
    }
    return out;
}

ChromaHueSaturation LuvToChs(double L, double u, double v) {
    ChromaHueSaturation out;
    out.C = std::sqrt(u * u + v * v);
    out.s = L > 0.0 ? out.C / L : 0.0;
    out.h = HueAngle(u, v, 57.295779513);
    return out;
}

LuvPrime XYZtoLuvPrime(double X, double Y, double Z, double /*Xn*/, double Yn, double /*Zn*/) {
    LuvPrime out;
    out.L = LightnessFromF(CIELabF(Y / Yn));
    if (X + Y + Z > 0.0) {
        const double d = X + 15.0 * Y + 3.0 * Z;
        out.uPrime = 4.0 * X / d;
        out.vPrime = 9.0 * Y / d;
    }
    return out;
}

UVPrime xyTouvPrime(double x, double y) {
    const double e = 12.0 * y + 3.0 - 2.0 * x;
    return {4.0 * x / e, 9.0 * y / e};
}

} // namespace kv
