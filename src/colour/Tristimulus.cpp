#include "colour/Tristimulus.h"

#include "base/Enums.h"
#include "colour/ReferenceTables.h"

#include <array>
#include <cmath>

namespace kv {

namespace {

constexpr double kRelativeScale = 100.0;

bool UsableNormaliser(double n) { return n != 0.0 && std::isfinite(n); }

// 100 * sums / N: each numerator is scaled before the division so that a white integrates to exactly
// the same values whichever function forms it.
XYZ Relative(double sx, double sy, double sz, double n) {
    return {kRelativeScale * sx / n, kRelativeScale * sy / n, kRelativeScale * sz / n};
}

} // namespace

ObserverCMF ObserverTables(int observer) {
    if (observer == 0)
        return {gCIE1931xBar, gCIE1931yBar, gCIE1931zBar};
    return {gCIE1964xBar, gCIE1964yBar, gCIE1964zBar};
}

std::optional<XYZ> XYZFromSpectrum(int observer, SpectrumView illuminant, SpectrumView spectrum) {
    const ObserverCMF cmf = ObserverTables(observer);
    const double* xb = cmf.xBar.data();
    const double* yb = cmf.yBar.data();
    const double* zb = cmf.zBar.data();
    const double* s = illuminant.data();
    const double* r = spectrum.data();
    double n = 0.0, sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < kGridSize; ++i) {
        const double sYBar = s[i] * yb[i];
        const double rs = r[i] * s[i];
        n += sYBar;
        sx += rs * xb[i];
        sy += rs * yb[i];
        sz += rs * zb[i];
    }
    if (!UsableNormaliser(n))
        return std::nullopt;
    return Relative(sx, sy, sz, n);
}

std::array<std::optional<XYZ>, 2> XYZFromSpectrumUnderTwo(int observer, SpectrumView first, SpectrumView second,
                                                          SpectrumView spectrum) {
    const ObserverCMF cmf = ObserverTables(observer);
    const double* xb = cmf.xBar.data();
    const double* yb = cmf.yBar.data();
    const double* zb = cmf.zBar.data();
    const double* s1 = first.data();
    const double* s2 = second.data();
    const double* r = spectrum.data();
    double n1 = 0.0, sx1 = 0.0, sy1 = 0.0, sz1 = 0.0;
    double n2 = 0.0, sx2 = 0.0, sy2 = 0.0, sz2 = 0.0;
    for (int i = 0; i < kGridSize; ++i) {
        const double rs1 = r[i] * s1[i];
        const double rs2 = r[i] * s2[i];
        n1 += s1[i] * yb[i];
        sx1 += rs1 * xb[i];
        sy1 += rs1 * yb[i];
        sz1 += rs1 * zb[i];
        n2 += s2[i] * yb[i];
        sx2 += rs2 * xb[i];
        sy2 += rs2 * yb[i];
        sz2 += rs2 * zb[i];
    }
    std::array<std::optional<XYZ>, 2> out;
    if (UsableNormaliser(n1))
        out[0] = Relative(sx1, sy1, sz1, n1);
    if (UsableNormaliser(n2))
        out[1] = Relative(sx2, sy2, sz2, n2);
    return out;
}

XYZ ComputeEmissiveXYZ(SpectrumView spectrum, int observer) {
    const ObserverCMF cmf = ObserverTables(observer);
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < kGridSize; ++i) {
        sx += spectrum[i] * cmf.xBar[i];
        sy += spectrum[i] * cmf.yBar[i];
        sz += spectrum[i] * cmf.zBar[i];
    }
    return {kLuminousEfficacy * sx, kLuminousEfficacy * sy, kLuminousEfficacy * sz};
}

std::optional<XYZ> RelativeEmissiveXYZ(SpectrumView spectrum, SpectrumView reference, int observer) {
    const ObserverCMF cmf = ObserverTables(observer);
    double n = 0.0, sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < kGridSize; ++i) {
        n += reference[i] * cmf.yBar[i];
        sx += spectrum[i] * cmf.xBar[i];
        sy += spectrum[i] * cmf.yBar[i];
        sz += spectrum[i] * cmf.zBar[i];
    }
    if (!UsableNormaliser(n))
        return std::nullopt;
    return Relative(sx, sy, sz, n);
}

std::optional<XYZ> ComputeSpecimenXYZ(SpectrumView spectrum, int spectrumType, int observer,
                                      SpectrumView illuminant) {
    switch (spectrumType) {
    case CodeOf(SpectrumType::EmissiveLight):
    case CodeOf(SpectrumType::EmissiveMonitor):
        return ComputeEmissiveXYZ(spectrum, observer);
    case CodeOf(SpectrumType::Observer):
        // Relative to the equal-energy stimulus.
        return RelativeEmissiveXYZ(spectrum, gEqualEnergySPD, observer);
    case CodeOf(SpectrumType::Reflective):
    case CodeOf(SpectrumType::Transmissive):
        return XYZFromSpectrum(observer, illuminant, spectrum);
    default:
        return std::nullopt;
    }
}

} // namespace kv
