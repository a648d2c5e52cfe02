#include "colour/ReferenceTables.h"
#include "colour/SampleNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kv {
namespace {

class SampleTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

constexpr int Index(int nm) { return nm - kGridStart; }

TEST_F(SampleTablesTest, TestColourSamplesKeepTheirTabulatedValues)
{
    struct Row {
        double at380, at560, at780;
    };
    // CIE 13.3-1995 radiance factors of TCS01 .. TCS14.
    const Row rows[kTCSRows] = {
        {0.219, 0.272, 0.467}, {0.07, 0.299, 0.314},  {0.065, 0.38, 0.516},  {0.074, 0.312, 0.197},
        {0.295, 0.308, 0.219}, {0.151, 0.253, 0.485}, {0.378, 0.26, 0.581},  {0.104, 0.264, 0.73},
        {0.066, 0.041, 0.839}, {0.05, 0.678, 0.759},  {0.111, 0.188, 0.338}, {0.12, 0.025, 0.645},
        {0.104, 0.553, 0.747}, {0.036, 0.147, 0.399},
    };
    for (int r = 0; r < kTCSRows; ++r) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(gTCSReflectance[r][Index(380)], rows[r].at380, 1e-15);
        EXPECT_NEAR(gTCSReflectance[r][Index(560)], rows[r].at560, 1e-15);
        EXPECT_NEAR(gTCSReflectance[r][Index(780)], rows[r].at780, 1e-15);
    }
    const double tcs01Start[] = {0.219, 0.239, 0.252, 0.256};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(gTCSReflectance[0][5 * i], tcs01Start[i], 1e-15) << i;
    EXPECT_NEAR(gTCSReflectance[11][Index(560)], 0.025, 1e-15);
}

TEST_F(SampleTablesTest, TestColourSamplesBetweenTheFiveNanometrePointsAreSprague)
{
    struct Case {
        int row, col;
        double value;
    };
    // The first two lie where a straight line would give 0.223 and 0.2454; the others in the
    // intervals next to both ends, which follow the same six-point rule.
    const Case cases[] = {
        {0, 1, 0.223261}, {0, 6, 0.242323}, {11, 6, 0.099994}, {1, 391, 0.314865}, {11, 394, 0.630309},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(gTCSReflectance[c.row][c.col], c.value, 5e-7) << c.row << "," << c.col;
}

TEST_F(SampleTablesTest, TestColourSampleExtremesLieBetweenTheFiveNanometrePoints)
{
    double lo = 1, hi = 0;
    int loRow = -1, loCol = -1, hiRow = -1, hiCol = -1;
    for (int r = 0; r < kTCSRows; ++r)
        for (int j = 0; j < kGridSize; ++j) {
            const double v = gTCSReflectance[r][j];
            if (v < lo)
                lo = v, loRow = r, loCol = j;
            if (v > hi)
                hi = v, hiRow = r, hiCol = j;
        }
    EXPECT_NEAR(hi, 0.839085, 5e-7);
    EXPECT_EQ(hiRow, 8);
    EXPECT_EQ(hiCol, Index(747));
    EXPECT_NEAR(lo, 0.015802, 5e-7);
    EXPECT_EQ(loRow, 11);
    EXPECT_EQ(loCol, Index(623));
}

TEST_F(SampleTablesTest, SampleNamesFollowTheRows)
{
    for (int r = 0; r < kTCSRows; ++r) {
        const std::string code = std::string("TCS") + (r + 1 < 10 ? "0" : "") + std::to_string(r + 1);
        EXPECT_EQ(gTCSNames[r].code, code);
        EXPECT_FALSE(gTCSNames[r].munsell.empty()) << r;
        EXPECT_EQ(TCSDescription(r), gTCSNames[r].description);
    }
    EXPECT_EQ(gTCSNames[0].munsell, "7.5 R 6/4");
    EXPECT_EQ(TCSDescription(0), "Light greyish red");
    EXPECT_EQ(gTCSNames[8].munsell, "4.5 R 4/13");
    EXPECT_EQ(TCSDescription(8), "Strong red");
    EXPECT_EQ(TCSDescription(13), "Moderate olive green (leaf green)");
    EXPECT_EQ(TCSDescription(-1), "");
    EXPECT_EQ(TCSDescription(kTCSRows), "");
}

TEST_F(SampleTablesTest, DaylightBasisTellingRows)
{
    struct Row {
        int nm;
        double s0, s1, s2;
    };
    const Row rows[] = {
        {380, 0.634, 0.385, 0.03},          {381, 0.62872, 0.378232, 0.028484},
        {385, 0.614509, 0.354212, 0.022256}, {390, 0.658, 0.35, 0.012},
        {391, 0.678898, 0.354278, 0.009442}, {395, 0.798926, 0.387469, -0.001685},
        {399, 0.924134, 0.426487, -0.00998}, {400, 0.948, 0.434, -0.011},
        {560, 1.0, 0.0, 0.0},                {765, 0.565951, -0.093076, 0.061866},
        {775, 0.702479, -0.113696, 0.074753}, {780, 0.65, -0.104, 0.068},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.nm);
        EXPECT_EQ(gDaylightS0[Index(r.nm)], r.s0);
        EXPECT_EQ(gDaylightS1[Index(r.nm)], r.s1);
        EXPECT_EQ(gDaylightS2[Index(r.nm)], r.s2);
    }
    // Not the straight line between 380 and 390 nm.
    EXPECT_NE(gDaylightS0[Index(385)], 0.646);
}

TEST_F(SampleTablesTest, DaylightBasisIsRoundedToSixDecimalsWithTheTwoHalfwayCasesDown)
{
    // Exactly -0.0903125 and 0.0846145 before rounding.
    EXPECT_EQ(gDaylightS1[Index(625)], -0.090313);
    EXPECT_EQ(gDaylightS2[Index(659)], 0.084614);
    for (const Spectrum401* s : {&gDaylightS0, &gDaylightS1, &gDaylightS2})
        for (int i = 0; i < kGridSize; ++i) {
            const double millionths = (*s)[i] * 1e6;
            ASSERT_EQ((*s)[i], std::round(millionths) / 1e6) << i;
        }
}

} // namespace
} // namespace kv
