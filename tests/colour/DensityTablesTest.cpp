// The ISO 5-3 density responses against the check values of each curve.
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace kv {
namespace {

constexpr int Col(int nm) { return nm - kGridStart; }

class DensityTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

const std::array<const DensityTable*, 6>& Tables()
{
    static const std::array<const DensityTable*, 6> tables{&gDensityStatusA, &gDensityStatusE, &gDensityStatusI,
                                                           &gDensityStatusM, &gDensityStatusT, &gDensityVisual};
    return tables;
}

struct CurveCheck {
    const char* name;
    int table, row;
    double peak;
    int peakFrom, peakTo;  // wavelengths holding the peak value
    int halfFrom, halfTo;  // wavelengths at or above half the peak
    double at380, at780;
    double sum;
};

const CurveCheck kCurves[] = {
    {"Status A red", 0, 0, 3.48, 618, 618, 611, 636, 5.01e-62, 1.18e-05, 100.0356},
    {"Status A green", 0, 1, 3.2, 531, 531, 519, 548, 5.66e-30, 3.04e-34, 100.0085},
    {"Status A blue", 0, 2, 3.27, 441, 441, 428, 457, 8.24e-17, 7.56e-43, 100.0001},
    {"Status E red", 1, 0, 3.18, 601, 602, 592, 621, 2.03e-18, 2.03e-08, 99.9953},
    {"Status E green", 1, 1, 1.91, 528, 530, 506, 556, 1.91e-22, 9.34e-19, 100.0094},
    {"Status E blue", 1, 2, 1.9, 440, 442, 417, 469, 0.00512, 6.36e-22, 100.0024},
    {"Status I red", 2, 0, 6.07, 625, 625, 616, 634, 0, 0, 99.9852},
    {"Status I green", 2, 1, 6.07, 535, 535, 526, 544, 0, 0, 99.9852},
    {"Status I blue", 2, 2, 7.24, 430, 430, 424, 436, 0, 0, 100.0105},
    {"Status M red", 3, 0, 3.56, 640, 640, 632, 656, 1.82e-65, 6.4e-05, 99.9948},
    {"Status M green", 3, 1, 2.33, 545, 545, 524, 563, 9.16e-14, 1.66e-23, 99.9992},
    {"Status M blue", 3, 2, 2.5, 452, 452, 434, 471, 9.91e-11, 1.11e-60, 99.9797},
    {"Status T red", 4, 0, 3.18, 601, 602, 592, 621, 2.03e-18, 2.03e-08, 99.9953},
    {"Status T green", 4, 1, 1.91, 528, 530, 506, 556, 1.51e-22, 9.34e-19, 100.0085},
    {"Status T blue", 4, 2, 1.41, 460, 464, 425, 496, 0.00421, 4.72e-18, 99.9801},
    {"ISO visual", 5, 0, 0.946, 569, 571, 520, 622, 2e-05, 9.24e-05, 100.0057},
    {"ISO type 1", 5, 1, 6.22, 400, 400, 393, 407, 0.0451, 2.16e-25, 99.9857},
    {"ISO type 2", 5, 2, 1.16, 428, 433, 380, 473, 0.666, 9.34e-33, 99.9871},
};

const Spectrum401& Curve(const CurveCheck& c) { return (*Tables()[c.table])[c.row]; }

bool IsStatusI(const CurveCheck& c) { return c.table == 2; }

// The broad curves are built from their 10-nm values by a single rounding and then scaled once to sum to
// 100; the published curves carry two roundings and sum to 100 within 0.04. So the broad curves differ
// from the published values by that scale (at most 0.2 %) and, between the 10-nm points, by up to 1.1 %
// (at most 7 units of the third digit). Status I is exact.
constexpr double kScaleTolerance = 0.002;

TEST_F(DensityTablesTest, EveryCurveMatchesItsCheckValues)
{
    for (const CurveCheck& c : kCurves) {
        SCOPED_TRACE(c.name);
        const Spectrum401& curve = Curve(c);
        const double endTolerance = IsStatusI(c) ? 0.0 : kScaleTolerance;
        EXPECT_NEAR(curve[0], c.at380, endTolerance * c.at380);
        for (int nm = 770; nm <= 780; ++nm)
            EXPECT_NEAR(curve[Col(nm)], c.at780, endTolerance * c.at780) << nm << " nm";

        const double peak = *std::max_element(curve.begin(), curve.end());
        const double tolerance = IsStatusI(c) ? 0.0 : 0.013 * c.peak;
        EXPECT_NEAR(peak, c.peak, tolerance);
        // The published peak wavelengths hold the peak here too, or within a unit of the third digit.
        for (int nm = c.peakFrom; nm <= c.peakTo; ++nm)
            EXPECT_NEAR(curve[Col(nm)], peak, IsStatusI(c) ? 0.0 : 0.011 * c.peak) << nm << " nm";

        int halfFrom = -1, halfTo = -1;
        for (int j = 0; j < kGridSize; ++j)
            if (curve[j] >= peak / 2) {
                if (halfFrom < 0)
                    halfFrom = kGridStart + j;
                halfTo = kGridStart + j;
            }
        EXPECT_NEAR(halfFrom, c.halfFrom, IsStatusI(c) ? 0 : 1);
        EXPECT_NEAR(halfTo, c.halfTo, IsStatusI(c) ? 0 : 1);

        const double sum = std::accumulate(curve.begin(), curve.end(), 0.0);
        if (c.table == 2 && c.row < 2) {
            EXPECT_NEAR(sum, c.sum, 5e-5);
        } else if (IsStatusI(c)) {
            EXPECT_NEAR(sum, 100.0, 0.046);
        } else {
            // A perfect white must read a density of 0 within 0.0002 (-log10 of a sum of 100.046).
            EXPECT_NEAR(sum, 100.0, 1e-9);
        }
    }
}

TEST_F(DensityTablesTest, BroadCurvesAreTheirTenNanometreValuesScaledOnce)
{
    struct Point {
        int table, row, nm;
        double value;
    };
    const Point points[] = {
        {0, 0, 620, 3.4},     {0, 1, 530, 3.19},      {0, 2, 440, 3.26},     {1, 0, 600, 3.17},
        {1, 1, 480, 0.0191},  {1, 2, 540, 7.6e-06},   {3, 0, 380, 1.82e-65}, {3, 1, 550, 2.21},
        {3, 2, 770, 1.11e-60}, {4, 1, 380, 1.51e-22}, {4, 2, 460, 1.41},     {5, 0, 570, 0.946},
        {5, 1, 400, 6.22},    {5, 2, 430, 1.16},      {5, 2, 770, 9.34e-33}, {0, 1, 760, 1.52e-32},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.table << "/" << p.row << " " << p.nm << " nm");
        const Spectrum401& curve = (*Tables()[p.table])[p.row];
        const double factor = curve[Col(p.nm)] / p.value;
        EXPECT_NEAR(factor, 1.0, kScaleTolerance);
        // One factor for the whole curve: every 10-nm value of it is scaled alike.
        const double sum = std::accumulate(curve.begin(), curve.end(), 0.0);
        EXPECT_NEAR(sum, 100.0, 1e-9);
        for (const Point& q : points)
            if (q.table == p.table && q.row == p.row) {
                EXPECT_NEAR(curve[Col(q.nm)] / q.value, factor, 1e-14);
            }
    }
    EXPECT_EQ(std::max_element(gDensityStatusA[0].begin(), gDensityStatusA[0].end()) - gDensityStatusA[0].begin(),
              238); // 618 nm, the peak of Status A red
}

TEST_F(DensityTablesTest, BroadCurvesArePositiveAndSinglePeaked)
{
    for (const CurveCheck& c : kCurves) {
        if (IsStatusI(c))
            continue;
        SCOPED_TRACE(c.name);
        const Spectrum401& curve = Curve(c);
        const int peakAt = static_cast<int>(std::max_element(curve.begin(), curve.end()) - curve.begin());
        for (int j = 0; j < kGridSize; ++j) {
            ASSERT_GT(curve[j], 0.0) << j;
            if (j > 0 && j <= peakAt) {
                ASSERT_GE(curve[j], curve[j - 1]) << "second maximum before the peak at column " << j;
            }
            if (j > peakAt) {
                ASSERT_LE(curve[j], curve[j - 1]) << "second maximum after the peak at column " << j;
            }
        }
    }
}

TEST_F(DensityTablesTest, RowsHoldTheirOwnChannels)
{
    const auto peakNm = [](const Spectrum401& c) {
        return kGridStart + static_cast<int>(std::max_element(c.begin(), c.end()) - c.begin());
    };
    EXPECT_EQ(peakNm(gDensityStatusA[0]), 618);
    EXPECT_EQ(peakNm(gDensityStatusA[1]), 531);
    EXPECT_EQ(peakNm(gDensityStatusA[2]), 441);
    EXPECT_EQ(peakNm(gDensityVisual[1]), 400);
}

TEST_F(DensityTablesTest, StatusIBands)
{
    const Spectrum401& red = gDensityStatusI[0];
    const Spectrum401& green = gDensityStatusI[1];
    const Spectrum401& blue = gDensityStatusI[2];

    EXPECT_EQ(red[Col(607)], -0.634);
    EXPECT_EQ(red[Col(643)], -0.634);
    EXPECT_EQ(red[Col(620)], 5.16);
    EXPECT_EQ(red[Col(630)], 5.16);
    EXPECT_EQ(red[Col(571)], -7e-06);
    EXPECT_EQ(red[Col(679)], -7e-06);
    EXPECT_EQ(green[Col(481)], -7e-06);
    EXPECT_EQ(green[Col(589)], -7e-06);
    EXPECT_EQ(green[Col(517)], -0.634);
    EXPECT_EQ(green[Col(553)], -0.634);
    EXPECT_EQ(blue[Col(408)], -0.234);
    EXPECT_EQ(blue[Col(452)], -0.234);
    for (int nm : {580, 590, 660, 670})
        EXPECT_EQ(red[Col(nm)], 0.0) << nm;

    // Zero outside the bands; red and green symmetric about their peaks; green is red 90 nm bluer.
    const auto nonzero = [](const Spectrum401& c, int nm) { return c[Col(nm)] != 0.0; };
    for (int nm = 380; nm <= 780; ++nm) {
        if (nm < 571 || nm > 679) {
            EXPECT_FALSE(nonzero(red, nm)) << nm;
        }
        if (nm < 481 || nm > 589) {
            EXPECT_FALSE(nonzero(green, nm)) << nm;
        }
        if (nm > 489) {
            EXPECT_FALSE(nonzero(blue, nm)) << nm;
        }
        if (nm <= 690) {
            EXPECT_EQ(green[Col(nm)], red[Col(nm + 90)]) << nm;
        }
    }
    for (int d = 1; d <= 54; ++d) {
        EXPECT_EQ(red[Col(625 - d)], red[Col(625 + d)]) << d;
        EXPECT_EQ(green[Col(535 - d)], green[Col(535 + d)]) << d;
    }

    const auto negatives = [](const Spectrum401& c) {
        return std::count_if(c.begin(), c.end(), [](double v) { return v < 0; });
    };
    EXPECT_EQ(negatives(red), 40);
    EXPECT_EQ(negatives(green), 40);
    EXPECT_EQ(negatives(blue), 55);
    EXPECT_EQ(*std::min_element(blue.begin(), blue.end()), -0.234);

    // Blue below 400 nm, where its band runs into the start of the grid.
    const double start[20] = {0,      -0.00169, -0.00236, -0.00365, -0.00595, -0.00876, -0.0111,
                              -0.0119, -0.0102,  -0.006,   0,        0.000514, 0.00506,  0.0126,
                              0.0214, 0.0294,   0.0346,   0.0352,   0.0296,   0.0175};
    for (int j = 0; j < 20; ++j)
        EXPECT_EQ(blue[j], start[j]) << kGridStart + j << " nm";
    for (int nm = 381; nm <= 489; ++nm)
        if (nm != 390 && nm != 470 && nm != 480) {
            EXPECT_TRUE(nonzero(blue, nm)) << nm;
        }
}

TEST_F(DensityTablesTest, RelationsBetweenCurves)
{
    for (int j = 0; j < kGridSize; ++j)
        EXPECT_EQ(gDensityStatusE[0][j], gDensityStatusT[0][j]) << j;
    EXPECT_NEAR(gDensityStatusE[1][Col(482)], 0.0319, 0.011 * 0.0319);
    EXPECT_NEAR(gDensityStatusT[1][Col(482)], 0.0321, 0.011 * 0.0321);
    // Status E green and Status T green share their 10-nm values from 480 nm on (each scaled by its own
    // sum), and differ below.
    const double shared = gDensityStatusE[1][Col(480)] / gDensityStatusT[1][Col(480)];
    EXPECT_NEAR(shared, 1.0, 1e-4);
    for (int nm = 480; nm <= 780; nm += 10)
        EXPECT_NEAR(gDensityStatusE[1][Col(nm)] / gDensityStatusT[1][Col(nm)], shared, 1e-14) << nm;
    EXPECT_NEAR(gDensityStatusE[1][Col(470)] / gDensityStatusT[1][Col(470)], 1.027, 0.001);
    EXPECT_NEAR(gDensityStatusE[1][0] / gDensityStatusT[1][0], 1.26, 0.005);

    // Flat tops stay flat.
    EXPECT_NEAR(gDensityStatusT[2][Col(460)], 1.41, kScaleTolerance * 1.41);
    for (int nm = 460; nm <= 464; ++nm)
        EXPECT_EQ(gDensityStatusT[2][Col(nm)], gDensityStatusT[2][Col(460)]) << nm;
    EXPECT_NEAR(gDensityVisual[2][Col(428)], 1.16, kScaleTolerance * 1.16);
    for (int nm = 428; nm <= 433; ++nm)
        EXPECT_EQ(gDensityVisual[2][Col(nm)], gDensityVisual[2][Col(428)]) << nm;
    for (int d = 1; d <= 20; ++d)
        EXPECT_EQ(gDensityVisual[1][Col(400 - d)], gDensityVisual[1][Col(400 + d)]) << d;
}

// ISO visual density weights illuminant A by the photopic response: proportional to A × ȳ.
TEST_F(DensityTablesTest, VisualDensityFollowsIlluminantATimesPhotopicResponse)
{
    const auto ratio = [](int nm) {
        return gDensityVisual[0][Col(nm)] / (gIlluminantSPD[0][Col(nm)] * gCIE1931yBar[Col(nm)]);
    };
    double mean = 0;
    for (int nm = 410; nm <= 740; nm += 10)
        mean += ratio(nm) / 34;
    for (int nm = 410; nm <= 740; nm += 10)
        EXPECT_NEAR(ratio(nm) / mean, 1.0, 0.005) << nm;
    EXPECT_NEAR(ratio(380) / mean, 5.6, 0.1);
    EXPECT_NEAR(ratio(770) / mean, 1.4, 0.05);
}

TEST_F(DensityTablesTest, SecondBuildChangesNothing)
{
    std::array<DensityTable, 6> before{};
    for (int t = 0; t < 6; ++t)
        before[t] = *Tables()[t];
    BuildDensityTables();
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(std::memcmp(before[t].data(), Tables()[t]->data(), sizeof(DensityTable)), 0) << t;
}

} // namespace
} // namespace kv
