#pragma once
// Reference spectra made from a colour temperature: CIE daylight (CIE 15) and Planckian radiation.
// Both are relative spectra on the 1-nm grid with the value 1.0 at 560 nm, so that they can be mixed or
// swapped without rescaling.
#include "colour/Grid.h"

namespace kv {

// Planck's law as this program evaluates it (wavelength in metres).
inline constexpr double kPlanckC1 = 3.74183e-16; // W m^2
inline constexpr double kPlanckC2 = 0.014388;    // m K

// CIE daylight illuminant of correlated colour temperature `kelvin` (CIE 15 daylight locus and basis
// functions S0, S1, S2), written into `spd`. The locus formulas are applied at any temperature, also
// outside the 4000-25000 K that CIE 15 gives them. Returns false, leaving `spd` untouched, when the
// temperature is not a number or gives no finite basis weights (0 K).
bool DaylightSPD(double kelvin, Spectrum401& spd);

// Spectral radiant exitance of a blackbody at `kelvin`, normalised to 1.0 at 560 nm, written into `spd`.
// Returns false, leaving `spd` untouched, when the temperature is not a number or the 560-nm value has
// no finite, non-zero value to normalise by (0 K, or below about 36 K where the exponential overflows).
bool PlanckSPD(double kelvin, Spectrum401& spd);

} // namespace kv
