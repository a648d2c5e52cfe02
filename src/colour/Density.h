#pragma once
// Status and ISO densities (ISO 5-3) from a spectrum on the 1-nm grid. Each member reads one response
// table of three rows and gives one density per row:
//   status A, E, I, M, T: red, green, blue;
//   DensityVisual: visual, ISO type 1 printing, ISO type 2 printing.
// start, end: the measured range in nm (380 <= start <= end <= 780); outside it the first and last
// measured values are held to the grid ends. step: the grid step, 1 for every caller.
// A zero weighted sum gives +infinity (nothing gets through); a negative sum gives not-a-number. A range
// that does not lie within 380-780 nm, start > end or step <= 0 gives not-a-number in all three
// (nothing is read outside the spectrum).
#include "colour/Grid.h"
#include "colour/ReferenceTables.h"

#include <array>
#include <span>

namespace kv {

using Densities = std::array<double, 3>;

Densities DensityFromResponse(const DensityTable& response, std::span<const double, kGridSize> spectrum,
                              int start, int end, int step);

// Every density of a spectrum at once, each equal to the bit to what DensityFromResponse gives for its
// table, in a fraction of the time of eighteen separate passes.
struct AllDensities {
    Densities statusA, statusE, statusI, statusM, statusT;
    Densities visual; // visual, ISO type 1 printing, ISO type 2 printing
};
AllDensities DensitiesOfSpectrum(std::span<const double, kGridSize> spectrum, int start, int end, int step);
// The same two lanes to a vector whatever the processor offers, as processors without four-lane vectors
// run it; open so that both forms can be checked on any machine.
AllDensities DensitiesOfSpectrumInPairs(std::span<const double, kGridSize> spectrum, int start, int end, int step);

Densities DensityStatusA(std::span<const double, kGridSize> spectrum, int start, int end, int step);
Densities DensityStatusE(std::span<const double, kGridSize> spectrum, int start, int end, int step);
Densities DensityStatusI(std::span<const double, kGridSize> spectrum, int start, int end, int step);
Densities DensityStatusM(std::span<const double, kGridSize> spectrum, int start, int end, int step);
Densities DensityStatusT(std::span<const double, kGridSize> spectrum, int start, int end, int step);
Densities DensityVisual(std::span<const double, kGridSize> spectrum, int start, int end, int step);

} // namespace kv
