#include "colour/Tristimulus.h"

#include "base/Enums.h"
#include "colour/ReferenceTables.h"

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
