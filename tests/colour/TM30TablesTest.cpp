#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace kv {
namespace {

class TM30TablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

constexpr int Index(int nm) { return nm - kGridStart; }

TEST_F(TM30TablesTest, SamplesKeepTheirFiveNanometreValues)
{
    struct Row {
        int row;
        double at380, at385, at405, at555, at700, at780;
    };
    // ANSI/IES TM-30-20 colour evaluation samples CES01, 02, 03, 22, 50, 62, 88, 99.
    const Row rows[] = {
        {0, 0.6359, 0.6359, 0.64015, 0.52488, 0.8926, 0.8926},
        {1, 0.2615, 0.2615, 0.26409, 0.13198, 0.7746, 0.7746},
        {2, 0.00001, 0.00663, 0.00511, 0.04185, 0.20393, 0.32268},
        {21, 0.00012, 0.01062, 0.05232, 0.43235, 0.83587, 0.86323},
        {49, 0.07883, 0.08225, 0.09727, 0.21933, 0.16613, 0.1128},
        {61, 0.17009, 0.1793, 0.22043, 0.31303, 0.66321, 0.98299},
        {87, 0.4264, 0.44033, 0.50054, 0.1919, 0.73574, 0.98156},
        {98, 0.2092, 0.2092, 0.22044, 0.08309, 0.6338, 0.6338},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const Spectrum401& s = gTM30CESReflectance[r.row];
        EXPECT_NEAR(s[Index(380)], r.at380, 1e-15);
        EXPECT_NEAR(s[Index(385)], r.at385, 1e-15);
        EXPECT_NEAR(s[Index(405)], r.at405, 1e-15);
        EXPECT_NEAR(s[Index(555)], r.at555, 1e-15);
        EXPECT_NEAR(s[Index(700)], r.at700, 1e-15);
        EXPECT_NEAR(s[Index(780)], r.at780, 1e-15);
    }
    // The two lone long-wave values of CES19 and CES26.
    EXPECT_NEAR(gTM30CESReflectance[18][Index(715)], 0.51444, 1e-15);
    EXPECT_NEAR(gTM30CESReflectance[18][Index(720)], 0.5144, 1e-15);
    EXPECT_NEAR(gTM30CESReflectance[25][Index(705)], 0.90888, 1e-15);
    EXPECT_NEAR(gTM30CESReflectance[25][Index(700)], 0.9088, 1e-15);
}

TEST_F(TM30TablesTest, ValuesBetweenTheFiveNanometrePointsAreSprague)
{
    struct Case {
        int row, nm;
        double value, straightLine;
    };
    const Case cases[] = {
        {0, 558, 0.535883, 0.536472},
        {2, 381, 0.001072, 0.001334},
        {61, 778, 0.981482, 0.981422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const double v = gTM30CESReflectance[c.row][Index(c.nm)];
        EXPECT_NEAR(v, c.value, 5e-7);
        EXPECT_GT(std::abs(v - c.straightLine), 5e-5);
    }
}

TEST_F(TM30TablesTest, EverySampleIsFilledWithinTheTabulatedRange)
{
    double lo = 1, hi = 0;
    int loRow = -1, loCol = -1, hiRow = -1, hiCol = -1;
    for (int r = 0; r < kTM30Samples; ++r)
        for (int j = 0; j < kGridSize; ++j) {
            const double v = gTM30CESReflectance[r][j];
            if (v < lo)
                lo = v, loRow = r, loCol = j;
            if (v > hi)
                hi = v, hiRow = r, hiCol = j;
        }
    EXPECT_NEAR(lo, 0.00001, 1e-15);
    EXPECT_EQ(loRow, 2);
    EXPECT_EQ(loCol, 0);
    EXPECT_NEAR(hi, 0.98299, 1e-15);
    EXPECT_EQ(hiRow, 61);
    EXPECT_EQ(hiCol, 400);
}

TEST_F(TM30TablesTest, FlatEndsOfTheSamples)
{
    // 34 samples are flat over 380-400 nm; 32 of them are flat over 700-780 nm too, the other two
    // being CES19 and CES26 with their lone values.
    std::set<int> flatShort, flatBoth;
    for (int r = 0; r < kTM30Samples; ++r) {
        const Spectrum401& s = gTM30CESReflectance[r];
        bool shortFlat = true, longFlat = true;
        for (int nm = 385; nm <= 400; nm += 5)
            shortFlat = shortFlat && s[Index(nm)] == s[Index(380)];
        for (int nm = 705; nm <= 780; nm += 5)
            longFlat = longFlat && s[Index(nm)] == s[Index(700)];
        if (shortFlat)
            flatShort.insert(r);
        if (shortFlat && longFlat)
            flatBoth.insert(r);
    }
    EXPECT_EQ(flatShort.size(), 34u);
    EXPECT_EQ(flatBoth.size(), 32u);
    EXPECT_TRUE(flatShort.count(18) && !flatBoth.count(18));
    EXPECT_TRUE(flatShort.count(25) && !flatBoth.count(25));
}

TEST_F(TM30TablesTest, DisplayColours)
{
    struct Case {
        int index;
        std::int64_t r, g, b;
    };
    const Case samples[] = {{0, 241, 188, 204}, {98, 173, 76, 120}, {52, 0, 140, 99}}; // CES01, CES99, CES53
    for (const Case& c : samples) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(gTM30CESRed[c.index], c.r);
        EXPECT_EQ(gTM30CESGreen[c.index], c.g);
        EXPECT_EQ(gTM30CESBlue[c.index], c.b);
    }
    const Case bins[] = {{0, 163, 92, 96}, {15, 186, 122, 142}, {9, 41, 122, 126}}; // bins 1, 16, 10
    for (const Case& c : bins) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(gTM30HueBinRed[c.index], c.r);
        EXPECT_EQ(gTM30HueBinGreen[c.index], c.g);
        EXPECT_EQ(gTM30HueBinBlue[c.index], c.b);
    }

    // The end values of the range are stored unchanged, in the samples the table gives them to.
    std::set<int> redZero, redFull;
    for (int k = 0; k < kTM30Samples; ++k) {
        for (std::int64_t c : {gTM30CESRed[k], gTM30CESGreen[k], gTM30CESBlue[k]}) {
            EXPECT_GE(c, 0) << k;
            EXPECT_LE(c, 255) << k;
        }
        if (gTM30CESRed[k] == 0)
            redZero.insert(k + 1);
        if (gTM30CESRed[k] == 255)
            redFull.insert(k + 1);
    }
    EXPECT_EQ(redZero, (std::set<int>{53, 57, 58, 64, 66, 67}));
    EXPECT_EQ(redFull, (std::set<int>{21, 24, 26}));
    for (int b = 0; b < kTM30HueBins; ++b)
        for (std::int64_t c : {gTM30HueBinRed[b], gTM30HueBinGreen[b], gTM30HueBinBlue[b]}) {
            EXPECT_GT(c, 0) << b;
            EXPECT_LT(c, 255) << b;
        }
}

TEST_F(TM30TablesTest, RebuildingGivesTheSameTables)
{
    const auto reflectance = std::make_unique<std::array<Spectrum401, kTM30Samples>>(gTM30CESReflectance);
    const auto blue = gTM30CESBlue;
    BuildTM30Tables();
    EXPECT_EQ(gTM30CESReflectance, *reflectance);
    EXPECT_EQ(gTM30CESBlue, blue);
}

} // namespace
} // namespace kv
