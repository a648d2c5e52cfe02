// The CIE 13.3 test colour samples and the CIE daylight basis functions on the 1-nm grid.
#include "colour/ReferenceTables.h"
#include "colour/Sprague.h"

#include "ReferenceData.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kv {

namespace {

constexpr int k5nmCount = 81;  // 380, 385, ..., 780 nm
constexpr int k10nmCount = 41; // 380, 390, ..., 780 nm

void RequireTable(const refdata::CsvTable& table, int rows, int series, int step)
{
    bool ok = table.rows == rows && table.cols == series + 1;
    for (int r = 0; ok && r < rows; ++r)
        ok = table.at(r, 0) == kGridStart + step * r;
    if (!ok)
        throw std::logic_error(std::string("reference table of unexpected shape: ") + table.fileName);
}

// CIE 13.3-1995 test colour samples: the 5-nm radiance factors brought onto the 1-nm grid by Sprague
// interpolation (CIE 167:2005), one row per sample.
void BuildTestColourSamples(std::array<Spectrum401, kTCSRows>& rows)
{
    const refdata::CsvTable& tcs = refdata::cie13_3_tcs01_14_5nm;
    std::array<double, k5nmCount> samples;
    Spectrum401 work;
    for (int r = 0; r < kTCSRows; ++r) {
        for (int i = 0; i < k5nmCount; ++i)
            samples[i] = tcs.at(i, r + 1);
        if (!SpragueTo1nmFrom5nm(samples, kGridStart, kGridEnd, 5, k5nmCount, work))
            throw std::logic_error("interpolation of a test colour sample failed");
        rows[r] = work;
    }
}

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
// tabulated tenths as integers G, a value is N / (1000 * 209 * 24 * 10^5) and its count of
// millionths N / 501600. Exact halves (two in all: S1 at 625 nm, S2 at 659 nm) go to the lower
// millionth.
Spectrum401 DaylightComponent(const refdata::CsvTable& table, int col)
{
    // Extended series, each point scaled by 209 so that the end extrapolation stays integral;
    // e[j + 2] is point j, j = -2 .. 42.
    std::array<std::int64_t, k10nmCount + 4> e{};
    std::array<std::int64_t, k10nmCount> g{};
    for (int j = 0; j < k10nmCount; ++j) {
        g[j] = std::llround(table.at(j, col) * 10.0);
        e[j + 2] = 209 * g[j];
    }
    const int n = k10nmCount - 1;
    e[0] = 884 * g[0] - 1960 * g[1] + 3033 * g[2] - 2648 * g[3] + 1080 * g[4] - 180 * g[5];
    e[1] = 508 * g[0] - 540 * g[1] + 488 * g[2] - 367 * g[3] + 144 * g[4] - 24 * g[5];
    e[n + 3] = 508 * g[n] - 540 * g[n - 1] + 488 * g[n - 2] - 367 * g[n - 3] + 144 * g[n - 4] - 24 * g[n - 5];
    e[n + 4] = 884 * g[n] - 1960 * g[n - 1] + 3033 * g[n - 2] - 2648 * g[n - 3] + 1080 * g[n - 4] -
               180 * g[n - 5];

    // 24 times the polynomial coefficients a0..a5 as weights of the six points F(j-2) .. F(j+3).
    static constexpr std::int64_t kCoef[6][6] = {
        {0, 0, 24, 0, 0, 0},
        {2, -16, 0, 16, -2, 0},
        {-1, 16, -30, 16, -1, 0},
        {-9, 39, -70, 66, -33, 7},
        {13, -64, 126, -124, 61, -12},
        {-5, 25, -50, 50, -25, 5},
    };
    // Weight of point m at the fraction k / 10 of an interval, times 24 * 10^5.
    std::array<std::array<std::int64_t, 6>, 10> weight{};
    for (int k = 1; k <= 9; ++k)
        for (int m = 0; m < 6; ++m) {
            std::int64_t w = 0, kPow = 1, tenPow = 100000;
            for (int i = 0; i < 6; ++i) {
                w += kCoef[i][m] * kPow * tenPow;
                kPow *= k;
                tenPow /= 10;
            }
            weight[k][m] = w;
        }

    constexpr std::int64_t kMillionthDenominator = 209 * 24 * 100;
    Spectrum401 out;
    for (int j = 0; j < k10nmCount; ++j) {
        out[10 * j] = static_cast<double>(g[j] * 1000) / 1e6; // the tabulated value itself
        if (j == n)
            break;
        for (int k = 1; k <= 9; ++k) {
            std::int64_t sum = 0;
            for (int m = 0; m < 6; ++m)
                sum += weight[k][m] * e[j + m];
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

    ReferenceTableStorage& s = WritableReferenceTables();
    BuildTestColourSamples(s.tcsReflectance);
    s.daylightS0 = DaylightComponent(daylight, 1);
    s.daylightS1 = DaylightComponent(daylight, 2);
    s.daylightS2 = DaylightComponent(daylight, 3);
}

} // namespace kv
