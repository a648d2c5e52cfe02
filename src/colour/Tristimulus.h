#pragma once
// CIE XYZ tristimulus values from spectra on the 1-nm grid (CIE 15:2018, section 7, with a 1-nm step so
// no wavelength-step factor enters any sum).
//
// Observer code: 0 selects the CIE 1931 2 degree observer, every other value the CIE 1964 10 degree one.
// Spectra are factors as measured (1.0 is a perfect reflector); nothing is divided by 100.
//
// Relative results put the white at Y = 100. When the normalising sum (illuminant or reference weighted
// by y-bar) is zero or not finite there is no white to be relative to: those functions return
// std::nullopt rather than infinite or not-a-number values.
#include "colour/Grid.h"

#include <array>
#include <optional>
#include <span>

namespace kv {

// A 401-value spectrum, element i at 380 + i nm. Spectrum401 converts to it implicitly.
using SpectrumView = std::span<const double, kGridSize>;

// Luminous efficacy for photometric (absolute) results, lm/W.
inline constexpr double kLuminousEfficacy = 683.002;

struct XYZ {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

// The three colour-matching functions of an observer code (0: CIE 1931 2 degree; else CIE 1964 10 degree).
struct ObserverCMF {
    const Spectrum401& xBar;
    const Spectrum401& yBar;
    const Spectrum401& zBar;
};
ObserverCMF ObserverTables(int observer);

// A reflectance or transmittance spectrum seen under an illuminant, relative to the illuminant's Y = 100.
std::optional<XYZ> XYZFromSpectrum(int observer, SpectrumView illuminant, SpectrumView spectrum);

// XYZFromSpectrum under two illuminants in one pass, each result equal to the bit to its own call.
std::array<std::optional<XYZ>, 2> XYZFromSpectrumUnderTwo(int observer, SpectrumView first, SpectrumView second,
                                                          SpectrumView spectrum);

// A spectrum treated by its specimen type: 0 Emissive-Light and 1 Emissive-Monitor absolute
// (photometric, never nullopt); 2 Observer relative to the equal-energy stimulus; 3 Reflective and
// 4 Transmissive relative to the illuminant (read only for types 3 and 4). Any other type: nullopt.
std::optional<XYZ> ComputeSpecimenXYZ(SpectrumView spectrum, int spectrumType, int observer,
                                      SpectrumView illuminant);

// An emission spectrum in absolute units: W/m2/nm gives Y in lux, W/(m2 sr)/nm gives cd/m2.
XYZ ComputeEmissiveXYZ(SpectrumView spectrum, int observer);

// A spectrum scaled so that the reference spectrum has Y = 100, with no illuminant weighting. Given the
// same spectrum twice it yields that spectrum's white point.
std::optional<XYZ> RelativeEmissiveXYZ(SpectrumView spectrum, SpectrumView reference, int observer);

} // namespace kv
