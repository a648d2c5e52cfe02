#include "colour/ColourDifference.h"

#include "colour/ColourSpaces.h"

#include <cmath>
#include <numbers>

namespace kv {

namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr double k25To7 = 6103515625.0; // 25^7

double Pow7(double x) {
    const double x2 = x * x;
    const double x3 = x2 * x;
    return x3 * x3 * x;
}

} // namespace

double DeltaE76(double L1, double a1, double b1, double L2, double a2, double b2) {
    const double dL = L1 - L2, da = a1 - a2, db = b1 - b2;
    return std::sqrt(dL * dL + da * da + db * db);
}

double DeltaHab(double a1, double b1, double a2, double b2) {
    const double p = std::sqrt((a1 * a1 + b1 * b1) * (a2 * a2 + b2 * b2));
    const double q = 2.0 * (p - a1 * a2 - b1 * b2);
    if (q <= 1e-9)
        return 0.0;
    const double dH = std::sqrt(q);
    // The sign of sin(dh/2) with the hue difference dh in (-180, 180]: exactly opposite hues (a cross
    // product of 0 with distinct hues) lie at +180 and count as positive, as CIE 15 takes them.
    return a1 * b2 >= a2 * b1 ? dH : -dH;
}

double DeltaE94(double L1, double a1, double b1, double C1, double /*h1*/, double L2, double a2, double b2,
                double C2, double /*h2*/, double kL, double kC, double kH) {
    const double cMean = std::sqrt(C1 * C2);
    const double sC = 1.0 + 0.045 * cMean;
    const double sH = 1.0 + 0.015 * cMean;
    const double tL = (L1 - L2) / kL;
    const double tC = (C1 - C2) / (kC * sC);
    const double tH = DeltaHab(a1, b1, a2, b2) / (kH * sH);
    return std::sqrt(tL * tL + tC * tC + tH * tH);
}

double DeltaECMC(double L1, double a1, double b1, double C1, double h1, double L2, double a2, double b2,
                 double C2, double /*h2*/, double l, double c) {
    constexpr double kDegPerRadCMC = 57.2957795;
    const double dL = L1 - L2;
    const double dC = C1 - C2;
    const double dH = DeltaHab(a1, b1, a2, b2);
    const double sL = L1 < 16.0 ? 0.511 : 0.040975 * L1 / (1.0 + 0.01765 * L1);
    const double sC = 0.0638 * C1 / (1.0 + 0.0131 * C1) + 0.638;
    const double t = (h1 >= 164.0 && h1 <= 345.0)
                         ? 0.56 + std::fabs(0.2 * std::cos((h1 + 168.0) / kDegPerRadCMC))
                         : 0.36 + std::fabs(0.4 * std::cos((h1 + 35.0) / kDegPerRadCMC));
    const double c4 = (C1 * C1) * (C1 * C1);
    const double f = std::sqrt(c4 / (c4 + 1900.0));
    const double sH = sC * (f * t + 1.0 - f);
    const double tL = dL / (l * sL);
    const double tC = dC / (c * sC);
    const double tH = dH / sH;
    return std::sqrt(tL * tL + tC * tC + tH * tH);
}

double DeltaE2000(double L1, double a1, double b1, double L2, double a2, double b2, double kL, double kC,
                  double kH) {
    // 1-2: a* rescaled so that near-neutral colours get their hue differences weighted as in CIE 142.
    const double c1 = std::sqrt(a1 * a1 + b1 * b1);
    const double c2 = std::sqrt(a2 * a2 + b2 * b2);
    const double cMean7 = Pow7(0.5 * (c1 + c2));
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + k25To7)));
    const double a1p = (1.0 + g) * a1;
    const double a2p = (1.0 + g) * a2;
    const ChromaHue ch1p = abToCh(a1p, b1);
    const ChromaHue ch2p = abToCh(a2p, b2);
    const double c1p = ch1p.C;
    const double c2p = ch2p.C;

    // 3-4: hue angles and their difference.
    const double h1p = ch1p.h;
    const double h2p = ch2p.h;
    const bool neutral = c1p * c2p == 0.0;
    double dhp = 0.0;
    if (!neutral) {
        const double d = h2p - h1p;
        if (d > 180.000001)
            dhp = d - 360.0;
        else if (d < -180.000001)
            dhp = d + 360.0;
        else
            dhp = d;
    }

    // 5-7: differences and means.
    const double dLp = L2 - L1;
    const double dCp = c2p - c1p;
    const double dHp = 2.0 * std::sqrt(c1p * c2p) * std::sin(0.5 * dhp * kRadPerDeg);
    const double lMean = 0.5 * (L1 + L2);
    const double cpMean = 0.5 * (c1p + c2p);
    double hMean;
    if (neutral)
        hMean = h1p + h2p;
    else if (std::fabs(h1p - h2p) <= 180.000001)
        hMean = 0.5 * (h1p + h2p);
    else if (h1p + h2p < 360.0)
        hMean = 0.5 * (h1p + h2p + 360.0);
    else
        hMean = 0.5 * (h1p + h2p - 360.0);

    // 8: T from one sine and cosine; the multiple angles follow by the angle-sum identities.
    const double hr = hMean * kRadPerDeg;
    const double c = std::cos(hr), s = std::sin(hr);
    const double c2h = 2.0 * c * c - 1.0, s2h = 2.0 * s * c;
    const double c3h = c2h * c - s2h * s, s3h = s2h * c + c2h * s;
    const double c4h = 2.0 * c2h * c2h - 1.0, s4h = 2.0 * s2h * c2h;
    constexpr double cos30 = 0.86602540378443865, sin30 = 0.5;
    constexpr double cos6 = 0.99452189536827334, sin6 = 0.10452846326765347;
    constexpr double cos63 = 0.45399049973954680, sin63 = 0.89100652418836786;
    const double t = 1.0 - 0.17 * (c * cos30 + s * sin30) + 0.24 * c2h + 0.32 * (c3h * cos6 - s3h * sin6) -
                     0.20 * (c4h * cos63 + s4h * sin63);

    // 9-11: rotation term and weights.
    const double hOff = (hMean - 275.0) / 25.0;
    const double dTheta = 30.0 * std::exp(-hOff * hOff);
    const double cpMean7 = Pow7(cpMean);
    const double rC = 2.0 * std::sqrt(cpMean7 / (cpMean7 + k25To7));
    const double rT = -std::sin(2.0 * dTheta * kRadPerDeg) * rC;
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    const double sL = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sC = 1.0 + 0.045 * cpMean;
    const double sH = 1.0 + 0.015 * cpMean * t;
    const double tL = dLp / (kL * sL);
    const double tC = dCp / (kC * sC);
    const double tH = dHp / (kH * sH);
    return std::sqrt(tL * tL + tC * tC + tH * tH + rT * tC * tH);
}

double Distance2D(double x1, double y1, double x2, double y2) {
    const double dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace kv
