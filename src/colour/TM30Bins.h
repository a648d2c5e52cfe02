#pragma once
// Stages of the TM-30 calculation that work from per-hue-bin sums: bin averages, gamut index Rg, colour
// vector graphic and local indices; and the fidelity scale shared by Rf, the sample fidelities and the
// local fidelities.
#include "colour/TM30.h"

#include <array>

namespace kv {

// Fidelity of a CAM02-UCS difference d: 10 ln(exp((100 - 6.73 d) / 10) + 1). Never negative, decreasing;
// d = 0 gives 100.000454.
double TM30Fidelity(double difference);

// Hue bin of a reference hue angle in degrees: Floor(h / 22.5), each bin's lower edge inclusive.
// -1 when h is not in [0, 360).
int TM30HueBin(double hueDegrees);

// Sums gathered over the samples of each hue bin (a sample's bin is fixed by its reference hue).
struct TM30BinSums {
    TM30BinValues refA{}, refB{};   // a', b' under the reference
    TM30BinValues testA{}, testB{}; // a', b' under the test source
    TM30BinValues hue{};            // reference hue angles, degrees
    TM30BinValues difference{};     // CAM02-UCS differences
    std::array<int, kTM30HueBins> count{};

    void Add(int bin, double aRef, double bRef, double aTest, double bTest, double hueRef, double dE)
    {
        refA[bin] += aRef;
        refB[bin] += bRef;
        testA[bin] += aTest;
        testB[bin] += bTest;
        hue[bin] += hueRef;
        difference[bin] += dE;
        ++count[bin];
    }
};

// Area of the polygon through the 16 points (a[k], b[k]), closed from bin 15 back to bin 0, as the sum of
// the unsigned areas (Heron's formula) of the triangles fanning out from the neutral point. A triangle
// whose Heron product rounds below zero (collinear points) counts as area 0.
double TM30FanArea(const TM30BinValues& a, const TM30BinValues& b);

// From the bin sums: bin averages (TMhbinaref .. TMhbinbtest), TMRg, the vector graphic (TMxref .. TMytst),
// TMrcs, TMrhs and TMlcf. A bin without samples has no average, hue or chroma to stand on: its averages,
// graphic points, local shifts and local fidelity are NaN, and so is TMRg, whose polygon then lacks a
// vertex; every other bin is computed as usual. Returns false, with `result` partly written, when the
// reference gamut of a full set of bins has no area (or the test gamut none that is finite), or when a
// bin's reference average lies on the neutral point.
bool TM30BinResults(const TM30BinSums& sums, TM30Result& result);

} // namespace kv
