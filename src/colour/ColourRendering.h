#pragma once
// Colour rendering of a light source by the test-colour-sample method of CIE 13.3-1995: the special
// indices R1..R14 of the CIE test colour samples TCS01..TCS14, the general index Ra (mean of R1..R8) and
// the mean of R1..R14. Always with the CIE 1931 2 degree observer.
//
// The reference illuminant is Planckian below 5000 K and CIE daylight from 5000 K to 25000 K, at the
// source's correlated colour temperature rounded to a whole kelvin. The chromaticity of the test source
// is the caller's (u', v' of the source under the 2 degree observer), so the spectrum may be on any
// scale. Beside CIE 13.3, each sample also gets a CIELAB colour difference between the sample under the
// reference and the adapted sample under the test source.
#include "colour/Grid.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"

#include <span>

namespace kv {

// Temperatures (after rounding) for which a CIE 13.3 evaluation is made.
inline constexpr double kCRIMinKelvin = 1000.0;
inline constexpr double kCRIMaxKelvin = 25000.0;

// One test colour sample. `kelvin` must be a whole number (ColorRenderingIndex rounds it). Returns false,
// writing none of the three outputs, when the temperature lies outside 1000-25000 K (or is not a
// number, or the -1 of "no temperature"), when the test source has no luminance (its y-bar sum is not
// positive) or when its chromaticity gives no finite result.
// dc: signed distance in CIE 1960 (u, v) of the test source from the reference illuminant, negative when
// the source's v is the smaller. ri: the special index, a whole number, not clamped. deltaEab: CIELAB
// difference of the sample (reference white for the reference colour, test white for the adapted one).
bool SpecialCRI(double kelvin, double uPrime, double vPrime, SpectrumView testSource, SpectrumView sample,
                double& dc, double& ri, double& deltaEab);

// All 14 samples. Ra and the mean of R1..R14 are plain means of the whole-number Ri (not rounded). A
// sample that cannot be evaluated gets Ri = 0 and keeps its former colour difference; with no sample
// evaluated both means are 0 and dc keeps its former value. Returns true when all 14 were evaluated.
bool ColorRenderingIndex(SpectrumView testSource, double cct, double uPrime, double vPrime, double& ra,
                         double& r1to14Mean, double& dc, std::span<double, kTCSRows> ri,
                         std::span<double, kTCSRows> deltaEab);

} // namespace kv
