#pragma once
// Colour rendition of a light source by ANSI/IES TM-30-18 (unchanged in TM-30-20; its fidelity index is
// CIE 224:2017's): fidelity index Rf, gamut index Rg, the 99 colour evaluation samples' differences and
// fidelities, and per hue bin the average CAM02-UCS coordinates, the colour vector graphic, the local
// chroma and hue shifts and the local fidelity.
//
// Fixed conditions: 1-nm spectra from 380 to 780 nm, CIE 1964 10 degree observer, CIECAM02 with La = 100,
// average surround, Yb = 20 and complete adaptation, CAM02-UCS, scaling factor 6.73. The reference is
// Planckian up to 4000 K, CIE daylight from 5000 K, and between them a blend of the two spectra (each 1.0
// at 560 nm) with weight (5000 - T) / 1000 on the Planckian one.
#include "colour/Grid.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"

#include <array>

namespace kv {

inline constexpr double kTM30MinKelvin = 1000.0;
inline constexpr double kTM30MaxKelvin = 25000.0;

using TM30SampleValues = std::array<double, kTM30Samples>; // index j: sample CES(j + 1)
using TM30BinValues = std::array<double, kTM30HueBins>;    // index k: hue bin k, hues [22.5 k, 22.5 (k + 1))

// Every result of one calculation, named as the specimen keeps them.
struct TM30Result {
    Spectrum401 TMSPDRef{};    // reference illuminant, scaled so that its y-bar-10 weighted sum is 100
    Spectrum401 TMSPDTst{};    // test spectrum on the same scale
    double TMSPDRefMax = 0.0;  // largest element of TMSPDRef
    double TMSPDTstMax = 0.0;  // largest element of TMSPDTst
    double TMRf = 0.0;         // fidelity index Rf
    double TMRg = 0.0;         // gamut index Rg
    TM30SampleValues TMRfces{}; // fidelity of each sample
    TM30SampleValues TMdEJab{}; // CAM02-UCS difference of each sample
    TM30BinValues TMhbinaref{}, TMhbinbref{};   // mean a', b' of the bin's samples under the reference
    TM30BinValues TMhbinatest{}, TMhbinbtest{}; // mean a', b' of the same samples under the test source
    TM30BinValues TMxref{}, TMyref{};           // vector graphic: reference point (unit circle)
    TM30BinValues TMxtst{}, TMytst{};           // vector graphic: test point
    TM30BinValues TMrcs{};                      // local chroma shift, a fraction (0.05 = 5 %)
    TM30BinValues TMrhs{};                      // local hue shift, a fraction
    TM30BinValues TMlcf{};                      // local fidelity
};

// Evaluates the test spectrum (any absolute scale; read only) at correlated colour temperature `cct`.
// Returns false and leaves `result` untouched when the calculation is not available: cct outside
// 1000-25000 K (or not a number, or -1 for "no temperature"), a test spectrum without luminance (its
// y-bar-10 weighted sum not positive) or a reference without gamut. The reddish references below about
// 1140 K leave some hue bins without a single sample; the result is then still true, with Rf and every
// sample value as usual, NaN in each value of an empty bin, and TMRg NaN as its polygon lacks a vertex.
bool ComputeTM30(double cct, SpectrumView testSpectrum, TM30Result& result);

} // namespace kv
