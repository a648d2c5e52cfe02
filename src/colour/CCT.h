#pragma once
// Correlated colour temperature by Robertson's method (J. Opt. Soc. Am. 58, 1528, 1968): interpolation in
// reciprocal temperature between the two isotemperature lines that bracket the chromaticity.
namespace kv {

// The temperature that stands for "no temperature found", as stored with specimens.
inline constexpr double kNoCCT = -1.0;

// x, y: CIE 1931 chromaticity. Returns true and the temperature (whole kelvin) when the chromaticity
// lies between the 0 and 600 reciprocal-megakelvin lines (about 1667 K to infinity); otherwise false with
// temperature = kNoCCT. The temperature output is always written.
bool CCTRobertson(double x, double y, double& temperature);

// Duv (ANSI C78.377, IES TM-30-18): the distance of a chromaticity from the Planckian locus in the
// CIE 1960 uv diagram, positive above the locus (towards green) and negative below it. The locus is
// Planck's law (c2 = 0.014388 m K) integrated with the CIE 1931 2 degree functions from 380 nm to 780 nm,
// tabulated every 0.25 reciprocal megakelvin from 1000 K to infinite temperature; the foot of the
// perpendicular on that polyline lies within about 1e-9 of the true curve. x, y: CIE 1931 chromaticity.
// Not a number when x or y is not finite or gives no uv coordinates.
double PlanckianDuv(double x, double y);

} // namespace kv
