#include "colour/TM30.h"

#include "colour/CIECAM02.h"
#include "colour/Illuminants.h"
#include "colour/TM30Bins.h"

#include <cmath>
#include <optional>

namespace kv {

namespace {

const double kPi = 4.0 * std::atan(1.0);
constexpr int kObserver10 = 1;

// TM-30's viewing conditions: adapting luminance 100 cd/m2, average surround.
constexpr double kAdaptingLuminance = 100.0;

struct UCSColour {
    double J = 0.0; // J'
    double a = 0.0; // a'
    double b = 0.0; // b'
    double h = 0.0; // CIECAM02 hue angle, degrees
};

// CAM02-UCS (Luo, Cui & Li 2006) of a colour seen under `white`.
std::optional<UCSColour> ToCAM02UCS(const XYZ& colour, const XYZ& white)
{
    const std::optional<CIECAM02Result> cam =
        CIECAM02Forward(colour.X, colour.Y, colour.Z, white.X, white.Y, white.Z, kAdaptingLuminance,
                        kSurroundAverage.c, kSurroundAverage.Nc, kSurroundAverage.F);
    if (!cam)
        return std::nullopt;
    UCSColour ucs;
    ucs.J = 1.7 * cam->J / (1.0 + 0.007 * cam->J);
    const double mPrime = std::log(1.0 + 0.0228 * cam->M) * 43.859649122807014; // ln(1 + c2 M) / c2
    ucs.a = mPrime * std::cos(cam->h * kPi / 180.0);
    ucs.b = mPrime * std::sin(cam->h * kPi / 180.0);
    ucs.h = cam->h;
    return ucs;
}

// White of a source on the scale Y = 100; the luminous efficacy inside the integration cancels.
XYZ WhiteOf(const Spectrum401& spd)
{
    const XYZ raw = ComputeEmissiveXYZ(spd, kObserver10);
    return {100.0 * raw.X / raw.Y, 100.0, 100.0 * raw.Z / raw.Y};
}

void ReferenceIlluminant(double kelvin, Spectrum401& spd)
{
    if (kelvin <= 4000.0) {
        PlanckSPD(kelvin, spd);
    } else if (kelvin < 5000.0) {
        // Both components are 1.0 at 560 nm; they are mixed as they come, not brought to equal luminance.
        Spectrum401 planck;
        Spectrum401 daylight;
        PlanckSPD(kelvin, planck);
        DaylightSPD(kelvin, daylight);
        const double m = (5000.0 - kelvin) / 1000.0;
        for (int i = 0; i < kGridSize; ++i)
            spd[i] = m * planck[i] + (1.0 - m) * daylight[i];
    } else {
        DaylightSPD(kelvin, spd);
    }
}

bool Calculate(double cct, SpectrumView testSpectrum, TM30Result& r)
{
    if (!(cct >= kTM30MinKelvin && cct <= kTM30MaxKelvin))
        return false;

    // Reference illuminant, then both spectra scaled to a y-bar-10 weighted sum of 100.
    ReferenceIlluminant(cct, r.TMSPDRef);
    double yRef = 0.0;
    double yTest = 0.0;
    for (int i = 0; i < kGridSize; ++i) {
        yRef += r.TMSPDRef[i] * gCIE1964yBar[i];
        yTest += testSpectrum[i] * gCIE1964yBar[i];
    }
    if (!(yRef > 0.0) || !std::isfinite(yRef) || !(yTest > 0.0) || !std::isfinite(yTest))
        return false;
    r.TMSPDRefMax = -9999999.0;
    r.TMSPDTstMax = -9999999.0;
    for (int i = 0; i < kGridSize; ++i) {
        r.TMSPDRef[i] = r.TMSPDRef[i] * 100.0 / yRef;
        r.TMSPDTst[i] = testSpectrum[i] * 100.0 / yTest;
        if (r.TMSPDRef[i] > r.TMSPDRefMax)
            r.TMSPDRefMax = r.TMSPDRef[i];
        if (r.TMSPDTst[i] > r.TMSPDTstMax)
            r.TMSPDTstMax = r.TMSPDTst[i];
    }
    const XYZ refWhite = WhiteOf(r.TMSPDRef);
    const XYZ testWhite = WhiteOf(r.TMSPDTst);

    // The 99 samples under both sources.
    TM30BinSums bins;
    double total = 0.0;
    for (int j = 0; j < kTM30Samples; ++j) {
        const Spectrum401& sample = gTM30CESReflectance[j];
        const std::optional<XYZ> underRef = XYZFromSpectrum(kObserver10, r.TMSPDRef, sample);
        const std::optional<XYZ> underTest = XYZFromSpectrum(kObserver10, r.TMSPDTst, sample);
        if (!underRef || !underTest)
            return false;
        const std::optional<UCSColour> ref = ToCAM02UCS(*underRef, refWhite);
        const std::optional<UCSColour> test = ToCAM02UCS(*underTest, testWhite);
        if (!ref || !test)
            return false;
        const int bin = TM30HueBin(ref->h);
        if (bin < 0)
            return false;
        const double dJ = test->J - ref->J;
        const double da = test->a - ref->a;
        const double db = test->b - ref->b;
        const double dE = std::sqrt(dJ * dJ + da * da + db * db);
        r.TMdEJab[j] = dE;
        total += dE;
        bins.Add(bin, ref->a, ref->b, test->a, test->b, ref->h, dE);
    }

    r.TMRf = TM30Fidelity(total / kTM30Samples);
    for (int j = 0; j < kTM30Samples; ++j)
        r.TMRfces[j] = TM30Fidelity(r.TMdEJab[j]);

    return std::isfinite(r.TMRf) && TM30BinResults(bins, r);
}

} // namespace

bool ComputeTM30(double cct, SpectrumView testSpectrum, TM30Result& result)
{
    // Work on a copy so that a calculation that turns out not to be available changes nothing.
    TM30Result work;
    if (!Calculate(cct, testSpectrum, work))
        return false;
    result = work;
    return true;
}

} // namespace kv
