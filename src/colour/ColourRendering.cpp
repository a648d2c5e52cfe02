#include "colour/ColourRendering.h"

#include "colour/ColourDifference.h"
#include "colour/ColourSpaces.h"
#include "colour/Illuminants.h"

#include <cmath>

namespace kv {

namespace {

// The CIE 1960 UCS c and d functions of CIE 13.3's von Kries adaptation.
double CFunction(double u, double v) { return (4.0 - u - 10.0 * v) / v; }
double DFunction(double u, double v) { return (1.708 * v + 0.404 - 1.481 * u) / v; }

// CIE 1960 UCS (u, v) of tristimulus values: u = u', v = v' / 1.5.
struct UV1960 {
    double u, v;
};

UV1960 Ucs1960(double X, double Y, double Z)
{
    const double sum = X + Y + Z;
    const UVPrime uv = xyTouvPrime(X / sum, Y / sum);
    return {uv.uPrime, uv.vPrime / 1.5};
}

// What every sample of one evaluation shares about the reference illuminant.
struct Reference {
    Spectrum401 spd;
    double xw = 0.0, zw = 0.0; // white as (X/Y, 1, Z/Y)
    double u = 0.0, v = 0.0;   // CIE 1960
    double c = 0.0, d = 0.0;
};

// What every sample shares about the test source.
struct TestSource {
    double xw = 0.0, zw = 0.0;
    double u = 0.0, v = 0.0;
    double c = 0.0, d = 0.0;
    double dc = 0.0;
};

bool InRange(double kelvin) { return kelvin >= kCRIMinKelvin && kelvin <= kCRIMaxKelvin; }

// Plain 2-degree sums of a source (no step factor); false when it has no luminance.
bool WhiteRatios(SpectrumView spd, double& xw, double& zw)
{
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < kGridSize; ++i) {
        sx += spd[i] * gCIE1931xBar[i];
        sy += spd[i] * gCIE1931yBar[i];
        sz += spd[i] * gCIE1931zBar[i];
    }
    if (!(sy > 0.0) || !std::isfinite(sy) || !std::isfinite(sx) || !std::isfinite(sz))
        return false;
    xw = sx / sy;
    zw = sz / sy;
    return true;
}

bool MakeReference(double kelvin, Reference& ref)
{
    if (!InRange(kelvin))
        return false;
    if (kelvin < 5000.0)
        PlanckSPD(kelvin, ref.spd);
    else
        DaylightSPD(kelvin, ref.spd);
    if (!WhiteRatios(ref.spd, ref.xw, ref.zw))
        return false;
    const UV1960 uv = Ucs1960(ref.xw, 1.0, ref.zw);
    ref.u = uv.u;
    ref.v = uv.v;
    ref.c = CFunction(ref.u, ref.v);
    ref.d = DFunction(ref.u, ref.v);
    return true;
}

bool MakeTestSource(SpectrumView testSource, double uPrime, double vPrime, const Reference& ref,
                    TestSource& test)
{
    if (!WhiteRatios(testSource, test.xw, test.zw))
        return false;
    test.u = uPrime;
    test.v = vPrime / 1.5;
    const double du = test.u - ref.u;
    const double dv = test.v - ref.v;
    test.dc = std::sqrt(du * du + dv * dv);
    if (dv < 0.0)
        test.dc = -test.dc;
    test.c = CFunction(test.u, test.v);
    test.d = DFunction(test.u, test.v);
    // A chromaticity with v = 0, or on the line where c or d vanish, leaves the adaptation undefined.
    return std::isfinite(test.dc) && std::isfinite(test.c) && std::isfinite(test.d) && test.c != 0.0 &&
           test.d != 0.0;
}

// CIE 1960 (u, v) and Y back to tristimulus values.
XYZ FromUVY(double u, double v, double Y)
{
    const double den = 2.0 * u - 8.0 * v + 4.0;
    const double x = 3.0 * u / den;
    const double y = 2.0 * v / den;
    return {x * Y / y, Y, (1.0 - x - y) * Y / y};
}

bool EvaluateSample(const Reference& ref, const TestSource& test, SpectrumView testSource, SpectrumView sample,
                    double& ri, double& deltaEab)
{
    const std::optional<XYZ> underRef = XYZFromSpectrum(0, ref.spd, sample);
    const std::optional<XYZ> underTest = XYZFromSpectrum(0, testSource, sample);
    if (!underRef || !underTest)
        return false;

    const XYZ& r = *underRef;
    const UV1960 ruv = Ucs1960(r.X, r.Y, r.Z);
    const double uri = ruv.u;
    const double vri = ruv.v;

    const XYZ& k = *underTest;
    const UV1960 kuv = Ucs1960(k.X, k.Y, k.Z);
    const double uki = kuv.u;
    const double vki = kuv.v;
    const double cki = CFunction(uki, vki);
    const double dki = DFunction(uki, vki);

    // Von Kries adaptation of the test sample to the reference (CIE 13.3).
    const double p = ref.c / test.c;
    const double q = ref.d / test.d;
    const double e = 16.518 + 1.481 * p * cki - q * dki;
    const double ua = (10.872 + 0.404 * p * cki - 4.0 * q * dki) / e;
    const double va = 5.52 / e;

    // CIE 1964 U*V*W*, both colours against the reference white.
    constexpr double kThird = 0.3333333333333333;
    const double wr = 25.0 * std::pow(r.Y, kThird) - 17.0;
    const double ur = 13.0 * wr * (uri - ref.u);
    const double vr = 13.0 * wr * (vri - ref.v);
    const double wk = 25.0 * std::pow(k.Y, kThird) - 17.0;
    const double uk = 13.0 * wk * (ua - ref.u);
    const double vk = 13.0 * wk * (va - ref.v);
    const double dE = std::sqrt((ur - uk) * (ur - uk) + (vr - vk) * (vr - vk) + (wr - wk) * (wr - wk));
    const double index = std::floor(100.0 - 4.6 * dE + 0.5);

    const XYZ refXYZ = FromUVY(uri, vri, r.Y);
    const XYZ adaptedXYZ = FromUVY(ua, va, k.Y);
    const Lab refLab = XYZtoLab(refXYZ.X, refXYZ.Y, refXYZ.Z, 100.0 * ref.xw, 100.0, 100.0 * ref.zw);
    const Lab testLab =
        XYZtoLab(adaptedXYZ.X, adaptedXYZ.Y, adaptedXYZ.Z, 100.0 * test.xw, 100.0, 100.0 * test.zw);
    const double dLab = DeltaE76(refLab.L, refLab.a, refLab.b, testLab.L, testLab.a, testLab.b);

    if (!std::isfinite(index) || !std::isfinite(dLab))
        return false;
    ri = index;
    deltaEab = dLab;
    return true;
}

} // namespace

bool SpecialCRI(double kelvin, double uPrime, double vPrime, SpectrumView testSource, SpectrumView sample,
                double& dc, double& ri, double& deltaEab)
{
    Reference ref;
    TestSource test;
    if (!MakeReference(kelvin, ref) || !MakeTestSource(testSource, uPrime, vPrime, ref, test))
        return false;
    double index = 0.0, dLab = 0.0;
    if (!EvaluateSample(ref, test, testSource, sample, index, dLab))
        return false;
    dc = test.dc;
    ri = index;
    deltaEab = dLab;
    return true;
}

bool ColorRenderingIndex(SpectrumView testSource, double cct, double uPrime, double vPrime, double& ra,
                         double& r1to14Mean, double& dc, std::span<double, kTCSRows> ri,
                         std::span<double, kTCSRows> deltaEab)
{
    const double kelvin = std::round(cct);
    // The reference and the test source are the same for all 14 samples: build them once.
    Reference ref;
    TestSource test;
    const bool sourceOk =
        MakeReference(kelvin, ref) && MakeTestSource(testSource, uPrime, vPrime, ref, test);

    int evaluated = 0;
    for (int k = 0; k < kTCSRows; ++k) {
        ri[k] = 0.0;
        double index = 0.0, dLab = 0.0;
        if (sourceOk && EvaluateSample(ref, test, testSource, gTCSReflectance[k], index, dLab)) {
            ri[k] = index;
            deltaEab[k] = dLab;
            dc = test.dc;
            ++evaluated;
        }
    }

    double sum = 0.0;
    for (int k = 0; k < 8; ++k)
        sum += ri[k];
    ra = sum / 8.0;
    for (int k = 8; k < kTCSRows; ++k)
        sum += ri[k];
    r1to14Mean = sum / kTCSRows;
    return evaluated == kTCSRows;
}

} // namespace kv
