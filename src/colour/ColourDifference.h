#pragma once
// Colour-difference formulas over CIELAB values. Sample 1 is the reference (standard), sample 2 the test
// (batch): the CMC weights come from sample 1 and the sign of DeltaHab runs from 1 to 2.
// C and h arguments are the CIELAB chroma and hue angle (degrees) of the same samples, as abToCh gives
// them; the functions do not recompute them.
namespace kv {

// CIE 1976 Delta E*ab.
double DeltaE76(double L1, double a1, double b1, double L2, double a2, double b2);

// CIE 1994 (CIE 116:1995) with the geometric mean chroma, so neither sample is the reference. h1 and h2
// are accepted for symmetry with DeltaECMC and not read.
double DeltaE94(double L1, double a1, double b1, double C1, double h1, double L2, double a2, double b2,
                double C2, double h2, double kL, double kC, double kH);

// CMC(l:c) (BS 6923:1988 / ISO 105-J03), weighted from sample 1. h2 is not read.
double DeltaECMC(double L1, double a1, double b1, double C1, double h1, double L2, double a2, double b2,
                 double C2, double h2, double l, double c);

// CIEDE2000 (CIE 142:2001, ISO/CIE 11664-6).
double DeltaE2000(double L1, double a1, double b1, double L2, double a2, double b2, double kL, double kC,
                  double kH);

// Signed CIELAB hue difference Delta H*ab (CIE 15): 2 sqrt(C1 C2) sin(dh / 2) with dh = h2 - h1 taken in
// (-180, 180], so positive when sample 2 lies counter-clockwise of sample 1 within half a turn or exactly
// opposite; 0 when the hues agree or either chroma is 0.
double DeltaHab(double a1, double b1, double a2, double b2);

double Distance2D(double x1, double y1, double x2, double y2);

} // namespace kv
