#pragma once
// Constant tables of Sprague's fifth-order interpolation (Sprague 1880; CIE 167:2005).
//
// A value k/n of the way through the interval from node i to node i + 1 is the weighted sum of the
// six nodes i - 2 ... i + 3 divided by the table's denominator. Row k of a table holds Sprague's
// coefficient polynomials evaluated at x = k/n, scaled to exact integers. The two nodes missing at
// each end of the data are extrapolated with the CIE 167:2005 boundary coefficients (over 209).
#include <array>
#include <cstddef>

namespace kv::sprague {

using Stencil = std::array<int, 6>; // weights on the nodes i - 2, i - 1, i, i + 1, i + 2, i + 3

inline constexpr int kBoundaryDivisor = 209;

// Applied to the first six values: the nodes two steps and one step before the first value.
inline constexpr std::array<Stencil, 2> kBoundaryBefore{{
    {884, -1960, 3033, -2648, 1080, -180},
    {508, -540, 488, -367, 144, -24},
}};

// Applied to the last six values: the nodes one step and two steps after the last value.
inline constexpr std::array<Stencil, 2> kBoundaryAfter{{
    {-24, 144, -367, 488, -540, 508},
    {-180, 1080, -2648, 3033, -1960, 884},
}};

template <std::size_t Positions>
struct WeightTable {
    int denominator;
    std::array<Stencil, Positions> rows; // row k: sub-position k of Positions per interval
};

inline constexpr WeightTable<10> kWeights10nm{160000, {{
    {0, 0, 160000, 0, 0, 0},
    {1215, -9381, 157614, 12094, -1581, 39},
    {2048, -15616, 149504, 27904, -4096, 256},
    {2401, -18431, 135394, 47594, -7651, 693},
    {2304, -18176, 116224, 70144, -11776, 1280},
    {1875, -15625, 93750, 93750, -15625, 1875},
    {1280, -11776, 70144, 116224, -18176, 2304},
    {693, -7651, 47594, 135394, -18431, 2401},
    {256, -4096, 27904, 149504, -15616, 2048},
    {39, -1581, 12094, 157614, -9381, 1215},
}}};

inline constexpr WeightTable<5> kWeights5nm{10000, {{
    {0, 0, 10000, 0, 0, 0},
    {128, -976, 9344, 1744, -256, 16},
    {144, -1136, 7264, 4384, -736, 80},
    {80, -736, 4384, 7264, -1136, 144},
    {16, -256, 1744, 9344, -976, 128},
}}};

inline constexpr WeightTable<4> kWeights4nm{8192, {{
    {0, 0, 8192, 0, 0, 0},
    {117, -893, 7330, 1910, -295, 23},
    {96, -800, 4800, 4800, -800, 96},
    {23, -295, 1910, 7330, -893, 117},
}}};

inline constexpr WeightTable<3> kWeights3nm{729, {{
    {0, 0, 729, 0, 0, 0},
    {11, -85, 590, 250, -41, 4},
    {4, -41, 250, 590, -85, 11},
}}};

inline constexpr WeightTable<2> kWeights2nm{256, {{
    {0, 0, 256, 0, 0, 0},
    {3, -25, 150, 150, -25, 3},
}}};

// StellarNet spectra: 13 sub-positions 0.1 nm apart in each 1.3-nm interval.
inline constexpr WeightTable<13> kWeights1_3nm{371293, {{
    {0, 0, 371293, 0, 0, 0},
    {2232, -17335, 368120, 20905, -2672, 43},
    {3993, -30547, 357390, 46650, -6490, 297},
    {5125, -39080, 338290, 77918, -11815, 855},
    {5589, -42960, 311145, 114280, -18465, 1704},
    {5440, -42670, 277168, 154445, -25840, 2750},
    {4802, -39025, 238210, 196510, -33047, 3843},
    {3843, -33047, 196510, 238210, -39025, 4802},
    {2750, -25840, 154445, 277168, -42670, 5440},
    {1704, -18465, 114280, 311145, -42960, 5589},
    {855, -11815, 77918, 338290, -39080, 5125},
    {297, -6490, 46650, 357390, -30547, 3993},
    {43, -2672, 20905, 368120, -17335, 2232},
}}};

// StellarNet working grid: 0.1-nm points from 380.0 nm; 309 samples 1.3 nm apart span 4005 of them.
inline constexpr int kMaxSamples1_3nm = 309;
inline constexpr int kWorkingGridSize1_3nm = 13 * (kMaxSamples1_3nm - 1) + 1;

} // namespace kv::sprague
