// The CIE 13.3 test colour samples and the CIE daylight basis functions on the 1-nm grid.
#include "colour/ReferenceBuilders.h"
#include "colour/ReferenceTables.h"
#include "colour/SpragueWeights.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kv {

namespace {

// Floor division of integers (the quotient rounded toward minus infinity).
std::int64_t FloorDiv(std::int64_t n, std::int64_t d)
{
    std::int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0)))
        --q;
    return q;
}

// One CIE daylight component on the 1-nm grid: its 10-nm CIE 15 values divided by 100, extended by
// two points at each end and interpolated with Sprague's six-point rule (both as CIE 167:2005 gives
// them), each value rounded to six decimals.
//
// The sums are carried out exactly in integers so that the rounding sees the true value: with the
// tabulated tenths as integers G, a value is N / (1000 * 209 * 160000) and its count of millionths
// N / 33440. Exact halves (two in all: S1 at 625 nm, S2 at 659 nm) go to the lower millionth.
Spectrum401 DaylightComponent(const refdata::CsvTable& table, int col)
{
    // Extended series, each point scaled by 209 so that the end extrapolation stays integral;
    // e[j + 2] is point j, j = -2 .. 42.
    std::array<std::int64_t, k10nmCount + 4> e{};
    std::array<std::int64_t, k10nmCount> g{};
    for (int j = 0; j < k10nmCount; ++j) {
        g[j] = std::llround(table.at(j, col) * 10.0);
        e[j + 2] = sprague::kBoundaryDivisor * g[j];
    }
    const int n = k10nmCount - 1;
    for (int i = 0; i < 6; ++i) {
        e[0] += sprague::kBoundaryBefore[0][i] * g[i];
        e[1] += sprague::kBoundaryBefore[1][i] * g[i];
        e[n + 3] += sprague::kBoundaryAfter[0][i] * g[n - 5 + i];
        e[n + 4] += sprague::kBoundaryAfter[1][i] * g[n - 5 + i];
    }

    const auto& weights = sprague::kWeights10nm;
    constexpr std::int64_t kMillionthDenominator =
        static_cast<std::int64_t>(sprague::kBoundaryDivisor) * sprague::kWeights10nm.denominator / 1000;
    static_assert(sprague::kWeights10nm.denominator % 1000 == 0);
    Spectrum401 out;
    for (int j = 0; j < k10nmCount; ++j) {
        out[10 * j] = static_cast<double>(g[j] * 1000) / 1e6; // the tabulated value itself
        if (j == n)
            break;
        for (int k = 1; k <= 9; ++k) {
            std::int64_t sum = 0;
            for (int m = 0; m < 6; ++m)
                sum += weights.rows[k][m] * e[j + m];
            std::int64_t q = FloorDiv(sum, kMillionthDenominator);
            const std::int64_t rest = sum - q * kMillionthDenominator;
            if (2 * rest > kMillionthDenominator)
                ++q;
            out[10 * j + k] = static_cast<double>(q) / 1e6;
        }
    }
    return out;
}

} // namespace

void BuildTCSTables()
{
    const refdata::CsvTable& daylight = refdata::cie_daylight_S0S1S2_10nm;
    RequireTable(refdata::cie13_3_tcs01_14_5nm, k5nmCount, kTCSRows, 5);
    RequireTable(daylight, k10nmCount, 3, 10);

    // CIE 13.3-1995 test colour samples: the 5-nm radiance factors, one row per sample.
    ReferenceTableStorage& s = WritableReferenceTables();
    SpragueRowsFrom5nm(refdata::cie13_3_tcs01_14_5nm, s.tcsReflectance,
                       "interpolation of a test colour sample failed");
    s.daylightS0 = DaylightComponent(daylight, 1);
    s.daylightS1 = DaylightComponent(daylight, 2);
    s.daylightS2 = DaylightComponent(daylight, 3);
}

} // namespace kv
