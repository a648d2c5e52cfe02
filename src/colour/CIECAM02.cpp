#include "colour/CIECAM02.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace kv {

namespace {

using Mat3 = double[3][3];

constexpr Mat3 kCMCCAT2000 = {{0.7982, 0.3389, -0.1371}, {-0.5918, 1.5512, 0.0406}, {0.0008, 0.0239, 0.9753}};
constexpr Mat3 kCMCCAT2000Inverse = {
    {1.07645, -0.237662, 0.161212}, {0.410964, 0.554342, 0.034694}, {-0.010954, -0.013389, 1.024343}};
constexpr Mat3 kCAT02 = {{0.7328, 0.4296, -0.1624}, {-0.7036, 1.6975, 0.0061}, {0.0030, 0.0136, 0.9834}};
constexpr Mat3 kCAT02Inverse = {
    {1.096124, -0.278869, 0.182745}, {0.454369, 0.473533, 0.072098}, {-0.009628, -0.005698, 1.015326}};
constexpr Mat3 kHPE = {{0.38971, 0.68898, -0.07868}, {-0.22981, 1.18340, 0.04641}, {0.0, 0.0, 1.0}};

struct Vec3 {
    double v[3];
};

Vec3 Apply(const Mat3& m, double a, double b, double c) {
    return {{m[0][0] * a + m[0][1] * b + m[0][2] * c, m[1][0] * a + m[1][1] * b + m[1][2] * c,
             m[2][0] * a + m[2][1] * b + m[2][2] * c}};
}

// Power that keeps the sign of its base, so responses below zero stay real.
double SignedPow(double x, double e) { return std::copysign(std::pow(std::fabs(x), e), x); }

// Post-adaptation non-linear compression of CIE 159, in its form for negative responses.
double PostAdaptation(double fl, double response) {
    const double p = std::pow(fl * std::fabs(response) / 100.0, 0.42);
    return std::copysign(400.0 * p / (p + 27.13), response) + 0.1;
}

bool Finite(std::initializer_list<double> values) {
    for (double x : values)
        if (!std::isfinite(x))
            return false;
    return true;
}

} // namespace

XYZ CMCCAT2000Adapt(double X, double Y, double Z, double Xw, double Yw, double Zw, double Xwr, double Ywr,
                    double Zwr, double F, double LA1, double LA2) {
    const double d =
        F * (0.08 * (std::log(0.5 * (LA1 + LA2)) / std::log(10.0)) + 0.76 - 0.45 * (LA1 - LA2) / (LA1 + LA2));
    const double alpha = d * Yw / Ywr;
    const Vec3 s = Apply(kCMCCAT2000, X, Y, Z);
    const Vec3 w = Apply(kCMCCAT2000, Xw, Yw, Zw);
    const Vec3 wr = Apply(kCMCCAT2000, Xwr, Ywr, Zwr);
    double c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = s.v[i] * (alpha * wr.v[i] / w.v[i] + 1.0 - d);
    const Vec3 out = Apply(kCMCCAT2000Inverse, c[0], c[1], c[2]);
    return {out.v[0], out.v[1], out.v[2]};
}

namespace {

// Everything of the forward model that depends only on the white and the adapting luminance. A
// collection is computed under one white, so each thread keeps the terms of the last white it met (the
// same operations give the same bits, whether now or for the specimen before).
struct WhiteTerms {
    bool zeroResponse = false; // a CAT02 response of the white is zero: no adaptation
    double scale[3] = {};      // 100 / the white's CAT02 responses
    double fl = 0.0, n = 0.0, nbb = 0.0, z = 0.0;
    double Aw = 0.0;           // the white's achromatic response
    double chromaFactor = 0.0; // (1.64 - 0.29^n)^0.73
    double flQuarter = 0.0;    // fl^0.25
};

WhiteTerms ComputeWhiteTerms(double Xw, double Yw, double Zw, double La)
{
    WhiteTerms w;
    const Vec3 rgbW = Apply(kCAT02, Xw, Yw, Zw);
    if (rgbW.v[0] == 0.0 || rgbW.v[1] == 0.0 || rgbW.v[2] == 0.0) {
        w.zeroResponse = true;
        return w;
    }
    for (int i = 0; i < 3; ++i)
        w.scale[i] = 100.0 / rgbW.v[i];

    // Viewing-condition parameters; the background's luminance factor is fixed at 20.
    const double la5 = 5.0 * La;
    const double k = 1.0 / (la5 + 1.0);
    const double k4 = k * k * k * k;
    w.fl = 0.2 * k4 * la5 + 0.1 * (1.0 - k4) * (1.0 - k4) * std::cbrt(la5);
    w.n = 20.0 / Yw;
    w.nbb = 0.725 * std::pow(1.0 / w.n, 0.2);
    w.z = 1.48 + std::sqrt(w.n);

    // The adapted white's cone responses (Hunt-Pointer-Estevez) and achromatic response.
    const Vec3 xyzW = Apply(kCAT02Inverse, 100.0, 100.0, 100.0);
    const Vec3 coneW = Apply(kHPE, xyzW.v[0], xyzW.v[1], xyzW.v[2]);
    const double raw = PostAdaptation(w.fl, coneW.v[0]);
    const double gaw = PostAdaptation(w.fl, coneW.v[1]);
    const double baw = PostAdaptation(w.fl, coneW.v[2]);
    w.Aw = (2.0 * raw + gaw + baw / 20.0 - 0.305) * w.nbb;
    w.chromaFactor = std::pow(1.64 - std::pow(0.29, w.n), 0.73);
    w.flQuarter = std::pow(w.fl, 0.25);
    return w;
}

bool SameBits(const double (&a)[4], const double (&b)[4]) { return std::memcmp(a, b, sizeof a) == 0; }

const WhiteTerms& TermsOfWhite(double Xw, double Yw, double Zw, double La)
{
    struct Remembered {
        bool valid = false;
        double key[4] = {};
        WhiteTerms terms;
    };
    thread_local Remembered last;
    const double key[4] = {Xw, Yw, Zw, La};
    if (!last.valid || !SameBits(key, last.key)) {
        last.terms = ComputeWhiteTerms(Xw, Yw, Zw, La);
        std::memcpy(last.key, key, sizeof key);
        last.valid = true;
    }
    return last.terms;
}

} // namespace

std::optional<CIECAM02Result> CIECAM02Forward(double X, double Y, double Z, double Xw, double Yw, double Zw,
                                              double La, double c, double Nc, double /*F*/) {
    if (!Finite({X, Y, Z, Xw, Yw, Zw, La, c, Nc}) || !(Yw > 0.0) || La < 0.0)
        return std::nullopt;

    // Complete adaptation to the white, which becomes (100, 100, 100).
    const WhiteTerms& w = TermsOfWhite(Xw, Yw, Zw, La);
    if (w.zeroResponse)
        return std::nullopt;
    const Vec3 rgb = Apply(kCAT02, X, Y, Z);
    double rc[3];
    for (int i = 0; i < 3; ++i)
        rc[i] = w.scale[i] * rgb.v[i];

    // Cone responses (Hunt-Pointer-Estevez) of the adapted sample.
    const Vec3 xyzC = Apply(kCAT02Inverse, rc[0], rc[1], rc[2]);
    const Vec3 cone = Apply(kHPE, xyzC.v[0], xyzC.v[1], xyzC.v[2]);
    const double ra = PostAdaptation(w.fl, cone.v[0]);
    const double ga = PostAdaptation(w.fl, cone.v[1]);
    const double ba = PostAdaptation(w.fl, cone.v[2]);

    // Opponent dimensions and hue.
    const double a = ra - 12.0 * ga / 11.0 + ba / 11.0;
    const double b = (ra + ga - 2.0 * ba) / 9.0;
    const double hr = std::atan2(b, a);
    double h = hr * 180.0 / std::numbers::pi;
    if (h < 20.14)
        h += 360.0;
    const double et = (std::cos(h * std::numbers::pi / 180.0 + 2.0) + 3.8) / 4.0;

    // Achromatic response and lightness.
    const double A = (2.0 * ra + ga + ba / 20.0 - 0.305) * w.nbb;
    if (!(w.Aw > 0.0))
        return std::nullopt;
    CIECAM02Result out;
    out.J = 100.0 * SignedPow(A / w.Aw, c * w.z);

    // Chroma and colourfulness.
    const double ncb = w.nbb;
    const double t = (50000.0 / 13.0 * Nc * ncb * et * std::sqrt(a * a + b * b)) / (ra + ga + 1.05 * ba);
    out.C = SignedPow(t, 0.9) * SignedPow(out.J / 100.0, 0.5) * w.chromaFactor;
    out.M = out.C * w.flQuarter;
    out.a = out.C * std::cos(hr);
    out.b = out.C * std::sin(hr);
    if (h >= 360.0)
        h -= 360.0;
    out.h = h;
    return out;
}

} // namespace kv
