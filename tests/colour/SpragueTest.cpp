#include "colour/Sprague.h"
#include "colour/SpragueWeights.h"

#include "ReferenceCsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

using Member = bool (*)(std::span<const double>, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                        Spectrum401&);

struct MemberInfo {
    const char* name;
    Member fn;
    int step;
};

const MemberInfo kMembers[] = {
    {"10nm", SpragueTo1nmFrom10nm, 10}, {"5nm", SpragueTo1nmFrom5nm, 5}, {"4nm", SpragueTo1nmFrom4nm, 4},
    {"3nm", SpragueTo1nmFrom3nm, 3},    {"2nm", SpragueTo1nmFrom2nm, 2},
};

// ---------------------------------------------------------------------------------------------
// Independent model: Sprague's polynomials in the coefficient form of CIE 167:2005, evaluated in
// long double, with the published end-extrapolation coefficients.

long double Node(const std::vector<double>& r, long long j)
{
    const long long n = static_cast<long long>(r.size());
    auto at = [&](long long i) { return static_cast<long double>(r[static_cast<std::size_t>(i)]); };
    if (j == -2)
        return (884 * at(0) - 1960 * at(1) + 3033 * at(2) - 2648 * at(3) + 1080 * at(4) - 180 * at(5)) / 209;
    if (j == -1)
        return (508 * at(0) - 540 * at(1) + 488 * at(2) - 367 * at(3) + 144 * at(4) - 24 * at(5)) / 209;
    if (j == n)
        return (-24 * at(n - 6) + 144 * at(n - 5) - 367 * at(n - 4) + 488 * at(n - 3) - 540 * at(n - 2) +
                508 * at(n - 1)) / 209;
    if (j == n + 1)
        return (-180 * at(n - 6) + 1080 * at(n - 5) - 2648 * at(n - 4) + 3033 * at(n - 3) - 1960 * at(n - 2) +
                884 * at(n - 1)) / 209;
    return at(j);
}

// The unclipped interpolant at fraction x of the interval from node i to node i + 1.
long double SpragueModel(const std::vector<double>& r, long long i, long double x)
{
    const long double p[6] = {Node(r, i - 2), Node(r, i - 1), Node(r, i), Node(r, i + 1), Node(r, i + 2),
                              Node(r, i + 3)};
    const long double a0 = p[2];
    const long double a1 = (2 * p[0] - 16 * p[1] + 16 * p[3] - 2 * p[4]) / 24;
    const long double a2 = (-p[0] + 16 * p[1] - 30 * p[2] + 16 * p[3] - p[4]) / 24;
    const long double a3 = (-9 * p[0] + 39 * p[1] - 70 * p[2] + 66 * p[3] - 33 * p[4] + 7 * p[5]) / 24;
    const long double a4 = (13 * p[0] - 64 * p[1] + 126 * p[2] - 124 * p[3] + 61 * p[4] - 12 * p[5]) / 24;
    const long double a5 = (-5 * p[0] + 25 * p[1] - 50 * p[2] + 50 * p[3] - 25 * p[4] + 5 * p[5]) / 24;
    return a0 + x * (a1 + x * (a2 + x * (a3 + x * (a4 + x * a5))));
}

// Expected 1-nm spectrum of an integer-step member, built from the model position by position.
Spectrum401 ModelOnGrid(const std::vector<double>& r, int start, int step)
{
    Spectrum401 out{};
    const int n = static_cast<int>(r.size());
    const int end = start + step * (n - 1);
    for (int w = start; w <= end; ++w) {
        const int off = w - start;
        if (w == end) {
            out[w - 380] = r.back();
            continue;
        }
        const long double v = SpragueModel(r, off / step, static_cast<long double>(off % step) / step);
        out[w - 380] = v > 0 ? static_cast<double>(v) : 0.0;
    }
    return out;
}

// Expected 1-nm spectrum of the StellarNet member: sample j at 380 + 1.3 j nm.
Spectrum401 ModelStellarNet(const std::vector<double>& r)
{
    Spectrum401 out{};
    const int last = 13 * (static_cast<int>(r.size()) - 1); // last sample, in 0.1 nm from 380
    for (int w = 0; w <= 400; ++w) {
        const int g = 10 * w;
        if (g > last)
            break;
        if (g == last) {
            out[w] = r.back();
            continue;
        }
        const long double v = SpragueModel(r, g / 13, static_cast<long double>(g % 13) / 13);
        out[w] = v > 0 ? static_cast<double>(v) : 0.0;
    }
    return out;
}

void ExpectClose(const Spectrum401& actual, const Spectrum401& expected, const std::string& what)
{
    for (std::size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], 1e-12 * std::max(1.0, std::fabs(expected[i])))
            << what << " at " << 380 + i << " nm";
}

// A spectrum with peaks, a steep edge and zeros, so that interpolation undershoots and clips.
std::vector<double> Wiggly(int count)
{
    std::vector<double> r(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        r[static_cast<std::size_t>(j)] = j % 7 == 3 ? 0.0 : 0.4 + 0.35 * std::sin(0.9 * j) + (j % 5 == 1 ? 0.8 : 0);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Weight tables

struct TableView {
    const char* name;
    int positions;
    int denominator;
    std::vector<sprague::Stencil> rows;
};

template <std::size_t N>
TableView View(const char* name, const sprague::WeightTable<N>& t)
{
    return {name, static_cast<int>(N), t.denominator, {t.rows.begin(), t.rows.end()}};
}

std::vector<TableView> AllTables()
{
    return {View("10nm", sprague::kWeights10nm), View("5nm", sprague::kWeights5nm),
            View("4nm", sprague::kWeights4nm),   View("3nm", sprague::kWeights3nm),
            View("2nm", sprague::kWeights2nm),   View("1.3nm", sprague::kWeights1_3nm)};
}

TEST(SpragueWeights, PublishedCheckRows)
{
    struct Case {
        const char* table;
        int k;
        sprague::Stencil row;
        int denominator;
    };
    const Case cases[] = {
        {"2nm", 1, {3, -25, 150, 150, -25, 3}, 256},
        {"5nm", 1, {128, -976, 9344, 1744, -256, 16}, 10000},
        {"10nm", 1, {1215, -9381, 157614, 12094, -1581, 39}, 160000},
        {"3nm", 0, {0, 0, 729, 0, 0, 0}, 729},
        {"3nm", 1, {11, -85, 590, 250, -41, 4}, 729},
        {"3nm", 2, {4, -41, 250, 590, -85, 11}, 729},
        {"4nm", 0, {0, 0, 8192, 0, 0, 0}, 8192},
        {"1.3nm", 0, {0, 0, 371293, 0, 0, 0}, 371293},
        {"1.3nm", 1, {2232, -17335, 368120, 20905, -2672, 43}, 371293},
    };
    const auto tables = AllTables();
    for (const Case& c : cases) {
        const auto t = std::find_if(tables.begin(), tables.end(),
                                    [&](const TableView& v) { return std::string(v.name) == c.table; });
        ASSERT_NE(t, tables.end());
        EXPECT_EQ(t->denominator, c.denominator) << c.table;
        EXPECT_EQ(t->rows[static_cast<std::size_t>(c.k)], c.row) << c.table << " k=" << c.k;
    }
}

// Every entry equals D times Sprague's polynomial weight at x = k/n, checked in exact integers:
// W * 24 * n^5 == D * sum_p C[p] * k^p * n^(5-p).
TEST(SpragueWeights, EveryRowIsTheSpraguePolynomialScaledToItsDenominator)
{
    const long long coeff[6][6] = {
        {0, 0, 24, 0, 0, 0},          {2, -16, 0, 16, -2, 0},          {-1, 16, -30, 16, -1, 0},
        {-9, 39, -70, 66, -33, 7},    {13, -64, 126, -124, 61, -12},   {-5, 25, -50, 50, -25, 5},
    };
    for (const TableView& t : AllTables()) {
        ASSERT_EQ(static_cast<int>(t.rows.size()), t.positions);
        const long long n = t.positions;
        long long n5 = 1;
        for (int i = 0; i < 5; ++i)
            n5 *= n;
        for (long long k = 0; k < n; ++k) {
            long long sum = 0;
            for (int o = 0; o < 6; ++o) {
                long long exact = 0, kp = 1, np = n5;
                for (int p = 0; p < 6; ++p) {
                    exact += coeff[p][o] * kp * np;
                    kp *= k;
                    np /= n;
                }
                const long long w = t.rows[static_cast<std::size_t>(k)][static_cast<std::size_t>(o)];
                EXPECT_EQ(w * 24 * n5, exact * t.denominator) << t.name << " k=" << k << " o=" << o;
                sum += w;
            }
            EXPECT_EQ(sum, t.denominator) << t.name << " k=" << k;
        }
    }
}

TEST(SpragueWeights, BoundaryRowsSumTo209AndContinueAStraightLine)
{
    // Line through the values 0..5 at nodes 0..5 continued to nodes -2, -1 and (for the tail) 6, 7.
    const int expectBefore[2] = {-2, -1};
    const int expectAfter[2] = {6, 7};
    for (int row = 0; row < 2; ++row) {
        int sumB = 0, lineB = 0, sumA = 0, lineA = 0;
        for (int i = 0; i < 6; ++i) {
            sumB += sprague::kBoundaryBefore[row][i];
            lineB += sprague::kBoundaryBefore[row][i] * i;
            sumA += sprague::kBoundaryAfter[row][i];
            lineA += sprague::kBoundaryAfter[row][i] * i;
        }
        EXPECT_EQ(sumB, sprague::kBoundaryDivisor);
        EXPECT_EQ(sumA, sprague::kBoundaryDivisor);
        EXPECT_EQ(lineB, expectBefore[row] * 209);
        EXPECT_EQ(lineA, expectAfter[row] * 209);
    }
    EXPECT_EQ(sprague::kBoundaryBefore[0], (sprague::Stencil{884, -1960, 3033, -2648, 1080, -180}));
    EXPECT_EQ(sprague::kBoundaryBefore[1], (sprague::Stencil{508, -540, 488, -367, 144, -24}));
}

// ---------------------------------------------------------------------------------------------
// Integer-step members

TEST(Sprague, ConstantSpectrumComesOutUnchangedFromStartToEnd)
{
    struct Case {
        int member; // index into kMembers
        int start, count;
    };
    // Full range for each step; the 3-nm grid from 380 nm stops at 779 nm.
    const Case cases[] = {{0, 380, 41}, {1, 380, 81}, {2, 380, 101}, {3, 380, 134}, {4, 380, 201}};
    const double c = 0.75;
    for (const Case& tc : cases) {
        const MemberInfo& m = kMembers[tc.member];
        const std::vector<double> r(static_cast<std::size_t>(tc.count), c);
        const int end = tc.start + m.step * (tc.count - 1);
        Spectrum401 out;
        ASSERT_TRUE(m.fn(r, tc.start, end, m.step, tc.count, out)) << m.name;
        for (int w = 380; w <= 780; ++w)
            EXPECT_EQ(out[w - 380], (w >= tc.start && w <= end) ? c : 0.0) << m.name << " at " << w;
    }
}

TEST(Sprague, StraightLineIsReproducedExactlyAndNothingOutsideItsRange)
{
    struct Case {
        int member;
        int start, count;
    };
    const Case cases[] = {
        {0, 385, 40},  // 10 nm from 385: nodes at 385 + 10 m, nothing re-aligned to 380
        {1, 400, 61},  // 5 nm, 400-700: 0-19 and 321-400 stay 0
        {2, 382, 100}, // 4 nm, 382-778
        {3, 380, 134}, // 3 nm ramp 0, 3, 6, ...
        {4, 381, 200}, // 2 nm, 381-779
        {1, 380, 81},
    };
    for (const Case& tc : cases) {
        const MemberInfo& m = kMembers[tc.member];
        std::vector<double> r;
        for (int j = 0; j < tc.count; ++j)
            r.push_back(tc.start + m.step * j - 380); // the value is the grid index of its wavelength
        const int end = tc.start + m.step * (tc.count - 1);
        Spectrum401 out;
        ASSERT_TRUE(m.fn(r, tc.start, end, m.step, tc.count, out)) << m.name;
        for (int w = 380; w <= 780; ++w)
            EXPECT_EQ(out[w - 380], (w >= tc.start && w <= end) ? w - 380 : 0.0)
                << m.name << " from " << tc.start << " at " << w;
    }
}

TEST(Sprague, MatchesTheCoefficientFormWithClippingAtEveryPosition)
{
    struct Case {
        int member;
        int start, count;
    };
    const Case cases[] = {
        {0, 380, 41}, {1, 380, 81}, {2, 380, 101}, {3, 380, 134}, {4, 380, 201},
        {0, 387, 30}, {1, 403, 60}, {2, 381, 50},  {3, 400, 101}, {4, 500, 120},
        // Exactly six values: five intervals, both ends extrapolated from the same six values.
        {0, 380, 6},  {1, 600, 6},  {2, 775 - 20, 6}, {3, 765, 6}, {4, 770, 6},
    };
    for (const Case& tc : cases) {
        const MemberInfo& m = kMembers[tc.member];
        const std::vector<double> r = Wiggly(tc.count);
        const int end = tc.start + m.step * (tc.count - 1);
        Spectrum401 out;
        ASSERT_TRUE(m.fn(r, tc.start, end, m.step, tc.count, out));
        ExpectClose(out, ModelOnGrid(r, tc.start, m.step), std::string(m.name) + " from " + std::to_string(tc.start));
    }
}

// Part of the grid made alone holds, bit for bit, what the whole interpolation holds there, and leaves the
// grid beyond the intervals reaching into it alone: a stripe of a graph reads a curve's 1-nm values this way.
TEST(Sprague, PartOfTheGridIsTheWholeInterpolationThere)
{
    struct Case {
        int member;
        int start, count;
        std::size_t from, to;
    };
    const Case cases[] = {
        {0, 380, 41, 0, 401},   {0, 380, 41, 117, 143}, {0, 387, 30, 0, 9},    {0, 387, 30, 380, 401},
        {1, 403, 60, 20, 30},   {2, 381, 50, 400, 401}, {3, 400, 101, 19, 21}, {4, 500, 120, 200, 200},
        {4, 380, 201, 399, 401}, {0, 380, 6, 40, 60},   {2, 755, 6, 370, 380},
    };
    for (const Case& tc : cases) {
        const MemberInfo& m = kMembers[tc.member];
        SCOPED_TRACE(std::string(m.name) + " from " + std::to_string(tc.start) + ", [" + std::to_string(tc.from) +
                     ", " + std::to_string(tc.to) + ")");
        const std::vector<double> r = Wiggly(tc.count);
        const int end = tc.start + m.step * (tc.count - 1);
        Spectrum401 whole, part;
        part.fill(-7.0);
        ASSERT_TRUE(m.fn(r, tc.start, end, m.step, tc.count, whole));
        ASSERT_TRUE(SpragueTo1nmPart(r, tc.start, end, m.step, tc.count, part, tc.from, tc.to));
        const auto last = static_cast<std::size_t>(end - 380);
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (i >= tc.from && i < tc.to) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(part[i]), std::bit_cast<std::uint64_t>(whole[i])) << i;
            } else if (i != last && (i + static_cast<std::size_t>(m.step) <= tc.from || i >= tc.to + static_cast<std::size_t>(m.step))) {
                EXPECT_EQ(part[i], -7.0) << i; // beyond the intervals that reach into the part
            }
        }
    }
    Spectrum401 part;
    part.fill(-7.0);
    EXPECT_FALSE(SpragueTo1nmPart(Wiggly(41), 380, 780, 7, 41, part, 10, 20));
    EXPECT_EQ(part[9], -7.0);
    EXPECT_EQ(part[10], 0.0);
    EXPECT_EQ(part[19], 0.0);
    EXPECT_EQ(part[20], -7.0);
}

TEST(Sprague, SixPositiveValuesWriteExactlyFiveIntervalsAndTheLastNode)
{
    for (const MemberInfo& m : kMembers) {
        const std::vector<double> r{1.0, 1.2, 1.1, 1.3, 1.25, 1.4};
        const int start = 420;
        Spectrum401 out;
        ASSERT_TRUE(m.fn(r, start, start + 5 * m.step, m.step, 6, out));
        const auto written = std::count_if(out.begin(), out.end(), [](double v) { return v != 0.0; });
        EXPECT_EQ(written, 5 * m.step + 1) << m.name;
        EXPECT_EQ(out[start - 380], 1.0) << m.name;
        EXPECT_EQ(out[start + 5 * m.step - 380], 1.4) << m.name;
    }
}

TEST(Sprague, TwoNanometreHalfwayPointIsTheSixPointFormula)
{
    std::vector<double> r;
    for (int j = 0; j < 20; ++j)
        r.push_back(1.0 + 0.1 * j * j - 0.004 * j * j * j);
    Spectrum401 out;
    ASSERT_TRUE(SpragueTo1nmFrom2nm(r, 400, 438, 2, 20, out));
    for (int m = 2; m + 3 < 20; ++m) {
        const double expected = (3 * r[m - 2] - 25 * r[m - 1] + 150 * r[m] + 150 * r[m + 1] - 25 * r[m + 2] +
                                 3 * r[m + 3]) / 256;
        EXPECT_NEAR(out[400 + 2 * m + 1 - 380], expected, 1e-14) << m;
    }
}

TEST(Sprague, NegativesAreClippedExceptTheLastValue)
{
    for (const MemberInfo& m : kMembers) {
        std::vector<double> r(12, 1.0);
        r[0] = -0.5;     // negative first node
        r[3] = -0.25;    // negative interior node
        r[11] = -0.125;  // negative last value
        const int start = 400, end = 400 + 11 * m.step;
        Spectrum401 out;
        ASSERT_TRUE(m.fn(r, start, end, m.step, 12, out));
        EXPECT_EQ(out[start - 380], 0.0) << m.name;
        EXPECT_EQ(out[start + 3 * m.step - 380], 0.0) << m.name;
        EXPECT_EQ(out[end - 380], -0.125) << m.name;
        for (double v : out)
            EXPECT_FALSE(std::signbit(v) && v != -0.125) << m.name << ": negative or -0 value " << v;
    }
}

TEST(Sprague, UndershootNextToAStepIsClippedToPositiveZero)
{
    // 0 0 0 0 0 1 1 1 ...: in the interval from node 3 to node 4 the node two ahead is 1, so the
    // first fifth is (-256 + 16) / 10000 < 0.
    std::vector<double> r(20, 0.0);
    std::fill(r.begin() + 5, r.end(), 1.0);
    Spectrum401 out;
    ASSERT_TRUE(SpragueTo1nmFrom5nm(r, 380, 475, 5, 20, out));
    EXPECT_LT(SpragueModel(r, 3, 0.2L), 0.0L);
    EXPECT_EQ(out[16], 0.0);
    EXPECT_FALSE(std::signbit(out[16]));
    EXPECT_GT(out[26], 1.0); // overshoot above the step is kept
}

TEST(Sprague, ReadsOnlyTheFirstNumDataValues)
{
    for (const MemberInfo& m : kMembers) {
        std::vector<double> r = Wiggly(10);
        Spectrum401 plain;
        ASSERT_TRUE(m.fn(r, 380, 380 + 9 * m.step, m.step, 10, plain));
        r.insert(r.end(), 5, std::numeric_limits<double>::quiet_NaN());
        Spectrum401 padded;
        ASSERT_TRUE(m.fn(r, 380, 380 + 9 * m.step, m.step, 10, padded));
        EXPECT_EQ(plain, padded) << m.name;
    }
}

TEST(Sprague, RefusesRequestsItCannotInterpolateAndLeavesZeros)
{
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    for (const MemberInfo& m : kMembers) {
        const std::int64_t h = m.step;
        const std::vector<double> r(300, 1.0);
        struct Case {
            const char* what;
            std::size_t size;
            std::int64_t start, end, inc, num;
        };
        const Case cases[] = {
            {"five values", 300, 400, 400 + 4 * h, h, 5},
            {"no values", 300, 400, 400 - h, h, 0},
            {"negative count", 300, 400, 400 - 2 * h, h, -1},
            {"source shorter than count", 7, 400, 400 + 7 * h, h, 8},
            {"empty source", 0, 400, 400 + 7 * h, h, 8},
            {"wrong step", 300, 400, 400 + 9 * (h + 1), h + 1, 10},
            {"zero step", 300, 400, 400, 0, 10},
            {"start below 380", 300, 379, 379 + 9 * h, h, 10},
            {"end above 780", 300, 781 - 9 * h, 781, h, 10},
            {"start above 780", 300, 790, 790 + 9 * h, h, 10},
            {"end off start/step/count", 300, 400, 400 + 9 * h + 1, h, 10},
            {"end before start", 300, 500, 500 - 9 * h, h, 10},
            {"more values than the grid holds", 300, 380, 780, h, 400 / h + 2},
            {"huge count", 300, 380, 780, h, big},
            {"huge start", 300, big, 780, h, 10},
        };
        for (const Case& c : cases) {
            Spectrum401 out;
            out.fill(9.0);
            EXPECT_FALSE(m.fn(std::span<const double>(r.data(), c.size), c.start, c.end, c.inc, c.num, out))
                << m.name << ": " << c.what;
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return v == 0.0; }))
                << m.name << ": " << c.what;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Published illuminants through the 5-nm member (the tabulated values / 100, rounded to 7 places)

Spectrum401 IlluminantRow(const std::vector<double>& tabulated)
{
    std::vector<double> x;
    for (double v : tabulated)
        x.push_back(v / 100);
    Spectrum401 out{};
    EXPECT_TRUE(SpragueTo1nmFrom5nm(x, 380, 780, 5, static_cast<std::int64_t>(x.size()), out));
    return out;
}

long long Places7(double v)
{
    return std::llround(v * 1e7);
}

class SpragueIlluminants : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* file : {"cie_A_D50_D55_D65_D75_5nm.csv", "cie_F1-F12_5nm.csv", "cie_illuminant_C_5nm.csv",
                                 "cie_ID50_ID65_5nm.csv"})
        {
            const ReferenceCsv csv = ReadReferenceCsv(file);
            for (std::size_t c = 0; c < csv.columns.size(); ++c)
                if (csv.columns[c] != "nm")
                    rows_[csv.columns[c]] = IlluminantRow(csv.column(c));
        }
    }
    static std::map<std::string, Spectrum401> rows_;
};
std::map<std::string, Spectrum401> SpragueIlluminants::rows_;

TEST_F(SpragueIlluminants, PublishedCheckValues)
{
    ASSERT_EQ(rows_.size(), 20u);
    struct Case {
        const char* row;
        int nm;
        double value;
    };
    const Case cases[] = {
        {"D65", 380, 0.499755},  {"D65", 560, 1.0},        {"A", 780, 2.41675},     {"D65", 381, 0.5054825},
        {"D65", 382, 0.5112928}, {"A", 381, 0.1001276},    {"D65", 386, 0.524225},  {"D65", 771, 0.673306},
        {"D65", 779, 0.6361951}, {"A", 779, 2.4121628},    {"F4", 426, 0.0125589},  {"F4", 427, 0},
        {"F4", 428, 0},          {"F4", 429, 0},           {"F4", 430, 0.021},      {"F12", 410, 0.0112},
        {"F12", 411, 0},         {"F12", 412, 0},          {"F12", 413, 0.0016186}, {"F3", 428, 0.0003467},
        {"F11", 399, 0.0004192}, {"C", 381, 0.3435919},    {"C", 779, 0.5896614},   {"C", 476, 1.2409958},
        {"ID50", 531, 1.0271525}, {"ID65", 460, 1.1708},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Places7(rows_.at(c.row)[static_cast<std::size_t>(c.nm - 380)]), Places7(c.value))
            << c.row << " at " << c.nm << " nm";
    // The 5-nm nodes are the tabulated values themselves, not merely to 7 places.
    EXPECT_EQ(rows_.at("D65")[0], 49.9755 / 100);
    EXPECT_EQ(rows_.at("A")[400], 241.675 / 100);
}

TEST_F(SpragueIlluminants, IlluminantCMaximumAndSum)
{
    const Spectrum401& c = rows_.at("C");
    EXPECT_EQ(std::max_element(c.begin(), c.end()) - c.begin(), 476 - 380);
    long long sum = 0;
    for (double v : c)
        sum += Places7(v);
    EXPECT_EQ(sum, Places7(359.2594096));
}

TEST_F(SpragueIlluminants, OnlyTheFourteenKnownFluorescentPointsAreClipped)
{
    const std::map<std::string, std::set<int>> expected{
        {"F4", {427, 428, 429}},
        {"F10", {398}},
        {"F11", {397, 398}},
        {"F12", {397, 398, 399, 411, 412, 427, 428, 429}},
    };
    for (const auto& [name, row] : rows_) {
        std::set<int> zeros;
        for (int w = 380; w <= 780; ++w)
            if (row[static_cast<std::size_t>(w - 380)] == 0.0)
                zeros.insert(w);
        const auto it = expected.find(name);
        EXPECT_EQ(zeros, it == expected.end() ? std::set<int>{} : it->second) << name;
    }
}

TEST(Sprague, EqualEnergyStaysOneEverywhere)
{
    const std::vector<double> e(81, 1.0);
    Spectrum401 out;
    ASSERT_TRUE(SpragueTo1nmFrom5nm(e, 380, 780, 5, 81, out));
    for (double v : out)
        EXPECT_EQ(v, 1.0);
}

// ---------------------------------------------------------------------------------------------
// StellarNet member: samples at 380 + 1.3 j nm on a 0.1-nm working grid

TEST(SpragueStellarNet, ConstantSpectrumCoversExactlyTheSampledWavelengths)
{
    struct Case {
        int count;
        int lastIndex; // last 1-nm index that holds the constant
    };
    const Case cases[] = {
        {309, 400}, // last sample at 780.4 nm
        {300, 388}, // 768.7 nm
        {301, 390}, // 770.0 nm: the last sample's own wavelength
        {6, 6},     // 386.5 nm
    };
    const double c = 0.625;
    for (const Case& tc : cases) {
        const std::vector<double> r(static_cast<std::size_t>(tc.count), c);
        Spectrum401 out;
        ASSERT_TRUE(SpragueTo1nmFrom1_3nm(r, 380, 781, 1.3, tc.count, out)) << tc.count;
        for (int i = 0; i <= 400; ++i)
            EXPECT_EQ(out[i], i <= tc.lastIndex ? c : 0.0) << tc.count << " samples, index " << i;
    }
}

TEST(SpragueStellarNet, StraightLineIsReproducedAtEveryWholeNanometre)
{
    std::vector<double> r;
    for (int j = 0; j < 309; ++j)
        r.push_back(13.0 * j); // the value is the wavelength above 380 nm in tenths of a nanometre
    Spectrum401 out;
    ASSERT_TRUE(SpragueTo1nmFrom1_3nm(r, 380, 781, 1.3, 309, out));
    for (int w = 0; w <= 400; ++w)
        EXPECT_EQ(out[w], 10.0 * w) << w;
}

TEST(SpragueStellarNet, MatchesTheCoefficientFormAtSubPositions)
{
    for (int count : {6, 7, 100, 291, 300, 309}) {
        const std::vector<double> r = Wiggly(count);
        Spectrum401 out;
        ASSERT_TRUE(SpragueTo1nmFrom1_3nm(r, 380, 781, 1.3, count, out));
        ExpectClose(out, ModelStellarNet(r), std::to_string(count) + " samples");
    }
}

TEST(SpragueStellarNet, PlacementIgnoresTheGivenWavelengths)
{
    const std::vector<double> r = Wiggly(250);
    Spectrum401 reference;
    ASSERT_TRUE(SpragueTo1nmFrom1_3nm(r, 380, 781, 1.3, 250, reference));
    struct Case {
        double start, end, inc;
    };
    for (const Case& c : {Case{380.6, 704.3, 1.3}, Case{0, 0, 0}, Case{390, 700, 2.0}, Case{-5, 1e9, -1.3}}) {
        Spectrum401 out;
        ASSERT_TRUE(SpragueTo1nmFrom1_3nm(r, c.start, c.end, c.inc, 250, out));
        EXPECT_EQ(out, reference) << c.start << " " << c.end << " " << c.inc;
    }
}

TEST(SpragueStellarNet, NegativeLastSampleOnAWholeNanometreStaysNegative)
{
    std::vector<double> r(301, 0.5);
    r[100] = -0.5;   // at 510 nm: clipped
    r[300] = -0.25;  // at 770 nm: the last sample, unchanged
    Spectrum401 out;
    ASSERT_TRUE(SpragueTo1nmFrom1_3nm(r, 380, 781, 1.3, 301, out));
    EXPECT_EQ(out[130], 0.0);
    EXPECT_EQ(out[390], -0.25);
    EXPECT_EQ(out[391], 0.0);
}

TEST(SpragueStellarNet, RefusesCountsOutside6To309AndShortSources)
{
    const std::vector<double> r(400, 1.0);
    struct Case {
        const char* what;
        std::size_t size;
        std::int64_t num;
    };
    const Case cases[] = {
        {"five samples", 400, 5},  {"no samples", 400, 0},  {"negative count", 400, -3},
        {"310 samples", 400, 310}, {"source shorter than count", 100, 101},
        {"huge count", 400, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        Spectrum401 out;
        out.fill(9.0);
        EXPECT_FALSE(SpragueTo1nmFrom1_3nm(std::span<const double>(r.data(), c.size), 380, 781, 1.3, c.num, out))
            << c.what;
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return v == 0.0; })) << c.what;
    }
}

} // namespace
} // namespace kv
