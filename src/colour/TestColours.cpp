#include "colour/TestColours.h"

#include "colour/CIECAM02.h"
#include "colour/Illuminants.h"
#include "colour/ReferenceTables.h"

#include <cmath>

namespace kv {
namespace {

XYZ Relative(SpectrumView illuminant, SpectrumView sample)
{
    return XYZFromSpectrum(0, illuminant, sample).value_or(XYZ{});
}

} // namespace

bool MI_Lab(double kelvin, SpectrumView testSource, SpectrumView sample, const DisplayModel& display,
            TestColourLab& r)
{
    if (!(kelvin >= 1000.0 && kelvin <= 25000.0)) return false;
    Spectrum401 reference{};
    if (kelvin < 5000.0) PlanckSPD(kelvin, reference);
    else DaylightSPD(kelvin, reference);

    const XYZ referenceWhite = Relative(reference, gEqualEnergySPD);
    const XYZ testWhite = Relative(testSource, gEqualEnergySPD);
    const XYZ underReference = Relative(reference, sample);
    const XYZ underTest = Relative(testSource, sample);

    r.reference = XYZtoLab(underReference.X, underReference.Y, underReference.Z, referenceWhite.X, referenceWhite.Y,
                           referenceWhite.Z);
    r.test = XYZtoLab(underTest.X, underTest.Y, underTest.Z, referenceWhite.X, referenceWhite.Y, referenceWhite.Z);
    const double dL = r.test.L - r.reference.L, da = r.test.a - r.reference.a, db = r.test.b - r.reference.b;
    r.deltaEab = std::sqrt(dL * dL + da * da + db * db);

    const auto& w = display.white;
    const XYZ shownReference = CMCCAT2000Adapt(underReference.X, underReference.Y, underReference.Z, referenceWhite.X,
                                               referenceWhite.Y, referenceWhite.Z, w[0], w[1], w[2], 1.0, 1000, 1000);
    const XYZ shownTest = CMCCAT2000Adapt(underTest.X, underTest.Y, underTest.Z, testWhite.X, testWhite.Y,
                                          testWhite.Z, w[0], w[1], w[2], 1.0, 1000, 1000);
    r.referenceRGB = XYZtoRGB8(shownReference.X, shownReference.Y, shownReference.Z, display.xyzToRgb,
                               display.invGamma, kCompandingPower);
    r.testRGB = XYZtoRGB8(shownTest.X, shownTest.Y, shownTest.Z, display.xyzToRgb, display.invGamma,
                          kCompandingPower);
    return true;
}

void CMCCON02RGB(SpectrumView sample, SpectrumView testSource, const DisplayModel& display, RGB8& underD65,
                 RGB8& underTestSource)
{
    // CAT02 of CIECAM02 and its inverse.
    static constexpr double M[3][3] = {{0.7328, 0.4296, -0.1624}, {-0.7036, 1.6975, 0.0061}, {0.0030, 0.0136, 0.9834}};
    static constexpr double Mi[3][3] = {
        {1.096124, -0.278869, 0.182745}, {0.454369, 0.473533, 0.072098}, {-0.009628, -0.005698, 1.015326}};
    // D65 for the 10 degree observer, (94.81, 100, 107.31), in CAT02 responses.
    static constexpr double kD65R = 95.009624, kD65G = 103.696275, kD65B = 107.173084;
    const auto cat = [](const double m[3][3], double x, double y, double z) {
        return std::array<double, 3>{m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
                                     m[2][0] * x + m[2][1] * y + m[2][2] * z};
    };
    const Spectrum401& d65 = gIlluminantSPD[4];
    const XYZ s = XYZFromSpectrum(1, testSource, sample).value_or(XYZ{});
    const XYZ d = XYZFromSpectrum(1, d65, sample).value_or(XYZ{});
    const XYZ e = ComputeEmissiveXYZ(testSource, 1);
    const double xw = e.Y != 0 ? 100.0 * e.X / e.Y : 0.0, zw = e.Y != 0 ? 100.0 * e.Z / e.Y : 0.0;
    const auto rgb = cat(M, s.X, s.Y, s.Z);
    const auto white = cat(M, xw, 100.0, zw);
    const auto corresponding =
        cat(Mi, rgb[0] * kD65R / white[0], rgb[1] * kD65G / white[1], rgb[2] * kD65B / white[2]);
    underD65 = XYZtoRGB8(d.X, d.Y, d.Z, display.xyzToRgb, display.invGamma, kCompandingPower);
    underTestSource = XYZtoRGB8(corresponding[0], corresponding[1], corresponding[2], display.xyzToRgb,
                                display.invGamma, kCompandingPower);
}

} // namespace kv
