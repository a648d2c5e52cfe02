#pragma once
// The common spectral grid: 380 nm to 780 nm in 1-nm steps, index = wavelength - 380.
#include <array>

namespace kv {

inline constexpr int kGridStart = 380;            // nm
inline constexpr int kGridEnd = 780;              // nm
inline constexpr int kGridSize = kGridEnd - kGridStart + 1; // 401 values

using Spectrum401 = std::array<double, kGridSize>;

} // namespace kv
