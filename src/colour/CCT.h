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

} // namespace kv
