#pragma once
// Single-number judgements of a spectrum: CIE whiteness and tint (CIE 15:2018, 9.4) under D65, the
// spectral non-uniformity index, and the root-mean-square difference of two spectra.
#include "colour/Grid.h"
#include "colour/Tristimulus.h"

#include <optional>
#include <span>

namespace kv {

// CIE whiteness W and tint T of a reflecting spectrum under D65 for the observer code (0: 2 degree,
// else 10 degree), the white point being D65's own for that observer. W and T are always written (0 and
// 0 when D65 has no luminance, which happens only before the tables are built). Returns whether the
// pair lies inside the formulae's range: 40 < W < 5Y - 280 and -4 < T < 2, all strict.
bool WhitenessTint(int observer, SpectrumView spectrum, double& whiteness, double& tint);

// The same from its two integrations made beforehand: the white, D65 over the equal-energy spectrum
// (WhitenessWhite), and the sample under D65, both for one observer. Either missing gives 0, 0 and false.
std::optional<XYZ> WhitenessWhite(int observer);
bool WhitenessTintOf(const std::optional<XYZ>& white, const std::optional<XYZ>& sample, double& whiteness,
                     double& tint);

// "SNI": 100 minus the coefficient of variation, in percent, of the values from `start` to `end` in
// steps of `step` (values[0] at `start`), that is 100 (1 - sigma / mean) with the population standard
// deviation. A mean below 0.0001 gives 100. Only values that exist are read: the stretch is cut to the
// span's length; a step that is not positive, an end before the start or an empty span give 100.
double ComputeSNI(std::span<const double> values, int start, int end, int step);

// Root-mean-square difference of two 1-nm spectra over all 401 wavelengths, in the spectra's units.
double SpectralRMSDifference(SpectrumView first, SpectrumView second);

} // namespace kv
