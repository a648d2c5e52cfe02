// The built-in illuminants of gIlluminantSPD, relative spectral power on the published scale / 100.
//
// Rows 0..18 (A, C, D50, D55, D65, D75, E, F1..F12) are the CIE 5-nm tables brought to 1 nm by Sprague
// interpolation (CIE 167:2005), negatives set to 0 and every value rounded to 7 decimals. A and the
// D-series 5-nm points come from their defining rules (CIE 15); C and F1..F12 from the published tables.
// Rows 19..27 are the CIE 15:2018 LED illuminants, native 1-nm data times 0.01. Rows 28, 29 are the
// CIE 184 indoor daylight tables interpolated to 1 nm, times 0.01, unrounded. Row 30 (the custom
// illuminant) is never written.
#include "colour/ReferenceTables.h"
#include "colour/Sprague.h"

#include "ReferenceData.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace kv {

namespace {

constexpr int k5nmPoints = 81;   // 380, 385, ..., 780 nm
constexpr int k10nmPoints = 41;  // 380, 390, ..., 780 nm
constexpr int kInterpolatedRows = 19;
constexpr int kLEDFirstRow = 19;
constexpr int kLEDRows = 9;
constexpr int kID50Row = 28;
constexpr int kID65Row = 29;

using Points5nm = std::array<double, k5nmPoints>;

// An exact decimal: mantissa × 10^exponent.
struct Decimal {
    std::int64_t mantissa;
    int exponent;
};

std::int64_t Pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The Double nearest to the decimal: one correctly rounded operation on exact operands, as long as
// the power of ten is itself exact (|exponent| <= 22, true for every value built here).
double ToDouble(Decimal d)
{
    const double m = static_cast<double>(d.mantissa);
    return d.exponent >= 0 ? m * static_cast<double>(Pow10(d.exponent))
                           : m / static_cast<double>(Pow10(-d.exponent));
}

// Rounds to a multiple of 10^target; an exact half goes up (towards +inf) or down (towards -inf).
Decimal RoundTo(Decimal d, int target, bool halfUp)
{
    if (target <= d.exponent)
        return d;
    const std::int64_t p = Pow10(target - d.exponent);
    std::int64_t q = d.mantissa / p;
    std::int64_t r = d.mantissa % p;
    if (r < 0) {
        --q;
        r += p;
    }
    if (2 * r > p || (2 * r == p && halfUp))
        ++q;
    return {q, target};
}

int DigitCount(std::int64_t v)
{
    int n = 1;
    for (v = v < 0 ? -v : v; v >= 10; v /= 10)
        ++n;
    return n;
}

Decimal RoundSignificant(Decimal d, int figures, bool halfUp)
{
    return RoundTo(d, d.exponent + DigitCount(d.mantissa) - figures, halfUp);
}

// The mean of two decimals, exactly.
Decimal Mean(Decimal a, Decimal b)
{
    const int e = a.exponent < b.exponent ? a.exponent : b.exponent;
    const std::int64_t sum = a.mantissa * Pow10(a.exponent - e) + b.mantissa * Pow10(b.exponent - e);
    return {sum * 5, e - 1};
}

Decimal Percent(Decimal d) { return {d.mantissa, d.exponent - 2}; }

// A published table value with at most `decimals` decimals, as an exact decimal.
Decimal Published(double v, int decimals)
{
    return {std::llround(v * static_cast<double>(Pow10(decimals))), -decimals};
}

// CIE standard illuminant A (CIE 15 / ISO 11664-2): Planck's law at 2848 K with c2 = 1.435e7 nm K,
// 100 at 560 nm, each point rounded to 6 significant figures.
Points5nm IlluminantAPoints()
{
    constexpr double c2 = 1.435e7;
    constexpr double t = 2848.0;
    Points5nm p{};
    for (int q = 0; q < k5nmPoints; ++q) {
        const double nm = 380.0 + 5.0 * q;
        const double s = 100.0 * std::pow(560.0 / nm, 5) * std::expm1(c2 / (560.0 * t)) / std::expm1(c2 / (nm * t));
        const int e = static_cast<int>(std::floor(std::log10(s)));
        const Decimal scaled{std::llround(s * std::pow(10.0, 5 - e)), e - 5};
        p[q] = ToDouble(Percent(scaled));
    }
    return p;
}

// S0 + M1 S1 + M2 S2 at 380, 390, ..., 780 nm (CIE 15), exact: the basis has one decimal and M1, M2
// three, so every sum is an exact decimal with four places.
std::array<Decimal, k10nmPoints> DaylightSums(int m1Thousandths, int m2Thousandths)
{
    const auto& basis = refdata::cie_daylight_S0S1S2_10nm;
    if (basis.rows != k10nmPoints || basis.cols != 4)
        throw std::logic_error("daylight basis table has the wrong shape");
    std::array<Decimal, k10nmPoints> sums{};
    for (int i = 0; i < k10nmPoints; ++i) {
        const std::int64_t s0 = std::llround(basis.at(i, 1) * 10.0);
        const std::int64_t s1 = std::llround(basis.at(i, 2) * 10.0);
        const std::int64_t s2 = std::llround(basis.at(i, 3) * 10.0);
        sums[i] = {s0 * 1000 + m1Thousandths * s1 + m2Thousandths * s2, -4};
    }
    return sums;
}

// D50, D55, D75 of CIE 15: the 10-nm sums and the means of neighbouring unrounded sums, all rounded
// to 3 decimals with an exact half going up.
Points5nm DaylightPoints3dp(int m1Thousandths, int m2Thousandths)
{
    const auto sums = DaylightSums(m1Thousandths, m2Thousandths);
    Points5nm p{};
    for (int q = 0; q < k5nmPoints; ++q) {
        const Decimal v = q % 2 == 0 ? sums[q / 2] : Mean(sums[q / 2], sums[q / 2 + 1]);
        p[q] = ToDouble(Percent(RoundTo(v, -3, true)));
    }
    return p;
}

// D65 of CIE 15 / ISO 11664-2: the 10-nm sums rounded to 6 significant figures, then the means of
// the rounded neighbours, rounded the same way; an exact half goes down in both steps.
Points5nm DaylightPointsD65()
{
    const auto sums = DaylightSums(-295, -689);
    std::array<Decimal, k10nmPoints> rounded{};
    for (int i = 0; i < k10nmPoints; ++i)
        rounded[i] = RoundSignificant(sums[i], 6, false);
    Points5nm p{};
    for (int q = 0; q < k5nmPoints; ++q) {
        const Decimal v = q % 2 == 0 ? rounded[q / 2]
                                     : RoundSignificant(Mean(rounded[q / 2], rounded[q / 2 + 1]), 6, false);
        p[q] = ToDouble(Percent(v));
    }
    return p;
}

// One column of a published 5-nm table with two decimals, divided by 100.
Points5nm PublishedPoints(const refdata::CsvTable& table, int col)
{
    if (table.rows != k5nmPoints || col >= table.cols)
        throw std::logic_error("5-nm illuminant table has the wrong shape");
    Points5nm p{};
    for (int q = 0; q < k5nmPoints; ++q)
        p[q] = ToDouble(Percent(Published(table.at(q, col), 2)));
    return p;
}

void Interpolate(const Points5nm& points, Spectrum401& result)
{
    if (!SpragueTo1nmFrom5nm(points, kGridStart, kGridEnd, 5, k5nmPoints, result))
        throw std::logic_error("Sprague interpolation of a built-in illuminant failed");
}

// The stored 1-nm row of a CIE 5-nm illuminant: Sprague (negatives already 0), rounded to 7 decimals.
// The rounded value is formed as integer / 1e7, which is the Double nearest to the 7-place decimal.
void RowFrom5nm(const Points5nm& points, Spectrum401& row)
{
    Interpolate(points, row);
    for (double& v : row)
        v = std::round(v * 1e7) / 1e7;
}

} // namespace

void BuildIlluminantTables()
{
    // Every series first; the table is written only when all of them exist.
    Points5nm equalEnergy{};
    equalEnergy.fill(1.0);
    const std::array<Points5nm, kInterpolatedRows> points{
        IlluminantAPoints(),
        PublishedPoints(refdata::cie_illuminant_C_5nm, 1),
        DaylightPoints3dp(-1039, 363),  // D50
        DaylightPoints3dp(-785, -198),  // D55
        DaylightPointsD65(),
        DaylightPoints3dp(145, -760),   // D75
        equalEnergy,
        PublishedPoints(refdata::cie_F1_F12_5nm, 1),
        PublishedPoints(refdata::cie_F1_F12_5nm, 2),
        PublishedPoints(refdata::cie_F1_F12_5nm, 3),
        PublishedPoints(refdata::cie_F1_F12_5nm, 4),
        PublishedPoints(refdata::cie_F1_F12_5nm, 5),
        PublishedPoints(refdata::cie_F1_F12_5nm, 6),
        PublishedPoints(refdata::cie_F1_F12_5nm, 7),
        PublishedPoints(refdata::cie_F1_F12_5nm, 8),
        PublishedPoints(refdata::cie_F1_F12_5nm, 9),
        PublishedPoints(refdata::cie_F1_F12_5nm, 10),
        PublishedPoints(refdata::cie_F1_F12_5nm, 11),
        PublishedPoints(refdata::cie_F1_F12_5nm, 12),
    };
    auto rows = std::make_unique<std::array<Spectrum401, kInterpolatedRows>>();
    for (int r = 0; r < kInterpolatedRows; ++r)
        RowFrom5nm(points[r], (*rows)[r]);

    const auto& led = refdata::cie_LED_illuminants_1nm_10dp;
    const auto& indoor = refdata::cie_ID50_ID65_5nm;
    if (led.rows != kGridSize || led.cols != kLEDRows + 1 || indoor.rows != k5nmPoints || indoor.cols != 3)
        throw std::logic_error("LED or indoor daylight table has the wrong shape");
    Points5nm id50{}, id65{};
    for (int q = 0; q < k5nmPoints; ++q) {
        id50[q] = indoor.at(q, 1);
        id65[q] = indoor.at(q, 2);
    }

    IlluminantTable& table = WritableReferenceTables().illuminantSPD;
    for (int j = 0; j < kGridSize; ++j) {
        for (int r = 0; r < kInterpolatedRows; ++r)
            table[r][j] = (*rows)[r][j];
        // A product with the Double 0.01, not a division by 100: the stored rows depend on it.
        for (int k = 0; k < kLEDRows; ++k)
            table[kLEDFirstRow + k][j] = led.at(j, k + 1) * 0.01;
    }

    Spectrum401 result{};
    Interpolate(id50, result);
    for (int j = 0; j < kGridSize; ++j)
        table[kID50Row][j] = result[j] * 0.01;
    Interpolate(id65, result);
    for (int j = 0; j < kGridSize; ++j)
        table[kID65Row][j] = result[j] * 0.01;
}

} // namespace kv
