#pragma once
// How one reflective sample looks under a light source against how it looks under the source's reference
// or under D65, for showing the two side by side.
#include "colour/ColourSpaces.h"
#include "colour/Grid.h"
#include "colour/RGBSpaces.h"
#include "colour/Tristimulus.h"

#include <array>

namespace kv {

// The display a colour is shown on: its white (X, Y, Z with Y = 100), its XYZ-to-linear-RGB matrix and
// the exponent of its plain power law.
struct DisplayModel {
    std::array<double, 3> white{95.047, 100.0, 108.883};
    RGBMatrix xyzToRgb{};
    double invGamma = 1.0 / 2.2;
};

struct TestColourLab {
    double deltaEab = 0.0; // test minus reference, CIE 1976
    Lab reference;         // under the reference illuminant, its white Y = 100
    Lab test;              // under the test source, against the reference illuminant's white
    RGB8 referenceRGB;     // each seen under its own illuminant's white, adapted to the display white
    RGB8 testRGB;
};

// CIE 13.3's comparison for one sample (CIE 1931 2 degree observer): the reference illuminant at `kelvin`
// (Planckian below 5000 K, CIE daylight from 5000 K), L*a*b* under it and under the test source, both
// against the reference white, their difference, and display colours after CMCCAT2000 adaptation (F 1,
// adapting luminances 1000) from each illuminant's white to the display's. False, writing nothing, when
// the temperature lies outside 1000-25000 K or is not a number.
bool MI_Lab(double kelvin, SpectrumView testSource, SpectrumView sample, const DisplayModel& display,
            TestColourLab& result);

// The sample's display colour under D65, and that of its corresponding colour under D65 for the test
// source: complete von Kries adaptation in CAT02 space (CIE 1964 10 degree observer) from the test
// source's white to D65 (94.81, 100, 107.31). Neither is adapted to the display white.
void CMCCON02RGB(SpectrumView sample, SpectrumView testSource, const DisplayModel& display, RGB8& underD65,
                 RGB8& underTestSource);

} // namespace kv
