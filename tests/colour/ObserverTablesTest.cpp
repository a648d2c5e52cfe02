#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

class ObserverTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

constexpr int Index(int nm) { return nm - kGridStart; }

double Sum(const Spectrum401& s) { return std::accumulate(s.begin(), s.end(), 0.0); }

long long FifthDecimals(double v) { return std::llround(v * 1e5); }

struct SpotRow {
    const char* table;
    const Spectrum401* values;
    double at380, at500, at555, at600, at700, at780;
};

TEST_F(ObserverTablesTest, PublishedValuesAtTheSpotWavelengths)
{
    const SpotRow rows[] = {
        {"locus1931x", &gLocus1931x, 0.17411, 0.00817, 0.33736, 0.62704, 0.73469, 0.73469},
        {"locus1931y", &gLocus1931y, 0.00496, 0.53842, 0.65885, 0.37249, 0.26531, 0.26531},
        {"locus1964x", &gLocus1964x, 0.18133, 0.00559, 0.38116, 0.63063, 0.72036, 0.71606},
        {"locus1964y", &gLocus1964y, 0.01969, 0.67454, 0.61816, 0.36937, 0.27964, 0.28394},
        {"xBar", &gCIE1931xBar, 0.001368, 0.0049, 0.5120501, 1.0622, 0.01135916, 0.0000415099},
        {"yBar", &gCIE1931yBar, 0.000039, 0.323, 1, 0.631, 0.004102, 0.00001499},
        {"zBar", &gCIE1931zBar, 0.006450001, 0.272, 0.005749999, 0.0008, 0, 0},
        {"xBar10", &gCIE1964xBar, 0.000159952, 0.003816, 0.616053, 1.12399, 0.00957688, 0.0000334117},
        {"yBar10", &gCIE1964yBar, 0.000017364, 0.460777, 0.99911, 0.658341, 0.00371774, 0.000013249},
        {"zBar10", &gCIE1964zBar, 0.000704776, 0.218502, 0.001091, 0, 0, 0},
    };
    for (const SpotRow& r : rows) {
        SCOPED_TRACE(r.table);
        const Spectrum401& s = *r.values;
        EXPECT_EQ(s[Index(380)], r.at380);
        EXPECT_EQ(s[Index(500)], r.at500);
        EXPECT_EQ(s[Index(555)], r.at555);
        EXPECT_EQ(s[Index(600)], r.at600);
        EXPECT_EQ(s[Index(700)], r.at700);
        EXPECT_EQ(s[Index(780)], r.at780);
    }
}

TEST_F(ObserverTablesTest, SumsAndEqualEnergyChromaticity)
{
    struct Case {
        const char* observer;
        const Spectrum401 *x, *y, *z;
        double sumX, sumY, sumZ, chromX, chromY, chromTolerance;
    };
    const Case cases[] = {
        {"1931", &gCIE1931xBar, &gCIE1931yBar, &gCIE1931zBar, 106.8550853, 106.8564263, 106.8460824, 0.333341,
         0.333345, 5e-7},
        {"1964", &gCIE1964xBar, &gCIE1964yBar, &gCIE1964zBar, 116.6476002, 116.6616346, 116.6720966, 0.33330,
         0.33334, 5e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.observer);
        const double x = Sum(*c.x), y = Sum(*c.y), z = Sum(*c.z);
        EXPECT_NEAR(x, c.sumX, 5e-8);
        EXPECT_NEAR(y, c.sumY, 5e-8);
        EXPECT_NEAR(z, c.sumZ, 5e-8);
        EXPECT_NEAR(x / (x + y + z), c.chromX, c.chromTolerance);
        EXPECT_NEAR(y / (x + y + z), c.chromY, c.chromTolerance);
    }
}

TEST_F(ObserverTablesTest, ColourMatchingFunctionShapes)
{
    for (int i = 0; i < kGridSize; ++i) {
        EXPECT_GT(gCIE1931xBar[i], 0.0) << i;
        EXPECT_GT(gCIE1931yBar[i], 0.0) << i;
        EXPECT_GT(gCIE1964xBar[i], 0.0) << i;
        EXPECT_GT(gCIE1964yBar[i], 0.0) << i;
        // y-bar reaches exactly 1 at one wavelength only.
        EXPECT_EQ(gCIE1931yBar[i] == 1.0, i == Index(555)) << i;
        EXPECT_EQ(gCIE1964yBar[i] == 1.0, i == Index(557)) << i;
        EXPECT_LE(gCIE1931yBar[i], 1.0);
        EXPECT_LE(gCIE1964yBar[i], 1.0);
        EXPECT_EQ(gCIE1931xBar[i] >= 1.0, i >= Index(588) && i <= Index(610)) << i;
        // z-bar ends with exact zeros: from 650 nm (2 degrees) and 560 nm (10 degrees).
        EXPECT_EQ(gCIE1931zBar[i] == 0.0, i >= Index(650)) << i;
        EXPECT_EQ(gCIE1964zBar[i] == 0.0, i >= Index(560)) << i;
    }
    EXPECT_EQ(gCIE1931zBar[Index(649)], 1.3333e-6);
    EXPECT_EQ(gCIE1964zBar[Index(559)], 0.000047);
    EXPECT_EQ(gCIE1964yBar[Index(556)], 0.99977);
    EXPECT_EQ(gCIE1964yBar[Index(558)], 0.99971);

    struct Extreme {
        const char* what;
        const Spectrum401* s;
        int from, to; // search range in nm
        bool largest;
        int atNm;
        double value;
    };
    const Extreme extremes[] = {
        {"xBar first maximum", &gCIE1931xBar, 380, 504, true, 442, 0.3501474},
        {"xBar minimum", &gCIE1931xBar, 442, 599, false, 504, 0.002236293},
        {"xBar maximum", &gCIE1931xBar, 380, 780, true, 599, 1.0629096},
        {"zBar maximum", &gCIE1931zBar, 380, 780, true, 446, 1.7829682},
        {"xBar10 first maximum", &gCIE1964xBar, 380, 498, true, 443, 0.388396},
        {"xBar10 minimum", &gCIE1964xBar, 443, 595, false, 498, 0.002934},
        {"xBar10 maximum", &gCIE1964xBar, 380, 780, true, 595, 1.1343},
        {"zBar10 maximum", &gCIE1964zBar, 380, 780, true, 445, 2.0273},
    };
    for (const Extreme& e : extremes) {
        SCOPED_TRACE(e.what);
        const auto first = e.s->begin() + Index(e.from), last = e.s->begin() + Index(e.to) + 1;
        const auto it = e.largest ? std::max_element(first, last) : std::min_element(first, last);
        EXPECT_EQ(it - e.s->begin(), Index(e.atNm));
        EXPECT_EQ(*it, e.value);
    }
    // The 10-degree x-bar peaks twice at the same value.
    EXPECT_EQ(gCIE1964xBar[Index(596)], 1.1343);
}

TEST_F(ObserverTablesTest, TwoDegreeLocusIsCIEsOwnTableNotTheRoundedCMFs)
{
    // Wavelengths where the published locus is one unit of the fifth decimal above (+1) or below
    // (-1) the rounded chromaticity of the colour-matching functions.
    const std::set<int> xHigher{391, 431, 445, 464, 475, 479, 541, 552, 557, 575, 577, 620, 633, 644, 652};
    const std::set<int> xLower{389, 392, 412, 427, 451, 502, 506, 518, 531, 553, 554, 565, 566, 591, 596};
    const std::set<int> yHigher{386, 414, 438, 450, 513, 528, 529, 542, 570, 586, 591, 605, 626, 640};
    const std::set<int> yLower{384, 434, 435, 458, 474, 488, 538, 569, 597, 613, 623, 636, 652};
    int agreeing = 0;
    for (int nm = kGridStart; nm <= kGridEnd; ++nm) {
        const int i = Index(nm);
        const double sum = gCIE1931xBar[i] + gCIE1931yBar[i] + gCIE1931zBar[i];
        const long long dx = FifthDecimals(gLocus1931x[i]) - FifthDecimals(gCIE1931xBar[i] / sum);
        const long long dy = FifthDecimals(gLocus1931y[i]) - FifthDecimals(gCIE1931yBar[i] / sum);
        EXPECT_EQ(dx, xHigher.count(nm) ? 1 : xLower.count(nm) ? -1 : 0) << nm;
        EXPECT_EQ(dy, yHigher.count(nm) ? 1 : yLower.count(nm) ? -1 : 0) << nm;
        agreeing += dx == 0 && dy == 0;
    }
    EXPECT_EQ(agreeing, 346);
    EXPECT_EQ(gLocus1931x[Index(591)], 0.58094);
}

TEST_F(ObserverTablesTest, TwoDegreeLocusShape)
{
    const auto xBegin = gLocus1931x.begin();
    EXPECT_EQ(std::min_element(xBegin, gLocus1931x.end()) - xBegin, Index(504));
    EXPECT_EQ(gLocus1931x[Index(504)], 0.00364);
    const auto yBegin = gLocus1931y.begin();
    EXPECT_EQ(std::max_element(yBegin, gLocus1931y.end()) - yBegin, Index(521));
    EXPECT_EQ(gLocus1931y[Index(521)], 0.83409);
    EXPECT_EQ(gLocus1931x[Index(698)], 0.73467);
    EXPECT_EQ(gLocus1931y[Index(698)], 0.26533);
    for (int nm = 380; nm <= 404; ++nm) {
        EXPECT_GE(gLocus1931y[Index(nm)], 0.00477) << nm;
        EXPECT_LE(gLocus1931y[Index(nm)], 0.00498) << nm;
    }
    EXPECT_EQ(gLocus1931y[Index(404)], 0.00477);
    // The red end: one point from 699 nm on, so those segments have zero length.
    for (int nm = 699; nm <= 780; ++nm) {
        EXPECT_EQ(gLocus1931x[Index(nm)], 0.73469) << nm;
        EXPECT_EQ(gLocus1931y[Index(nm)], 0.26531) << nm;
    }
}

TEST_F(ObserverTablesTest, TenDegreeLocusFollowsFromTheTenDegreeCMFs)
{
    for (int i = 0; i < kGridSize; ++i) {
        const double sum = gCIE1964xBar[i] + gCIE1964yBar[i] + gCIE1964zBar[i];
        EXPECT_NEAR(gLocus1964x[i], gCIE1964xBar[i] / sum, 0.5e-5 + 1e-12) << i;
        EXPECT_NEAR(gLocus1964y[i], gCIE1964yBar[i] / sum, 0.5e-5 + 1e-12) << i;
        EXPECT_DOUBLE_EQ(gLocus1964x[i] * 1e5, std::round(gLocus1964x[i] * 1e5)) << i;
        EXPECT_DOUBLE_EQ(gLocus1964y[i] * 1e5, std::round(gLocus1964y[i] * 1e5)) << i;
        if (i >= Index(560)) {
            EXPECT_EQ(FifthDecimals(gLocus1964x[i]) + FifthDecimals(gLocus1964y[i]), 100000) << i;
        }
        // The two observers' loci share no coordinate at any wavelength.
        EXPECT_NE(gLocus1964x[i], gLocus1931x[i]) << i;
        EXPECT_NE(gLocus1964y[i], gLocus1931y[i]) << i;
    }
    const auto xBegin = gLocus1964x.begin(), yBegin = gLocus1964y.begin();
    EXPECT_EQ(std::min_element(xBegin, gLocus1964x.end()) - xBegin, Index(498));
    EXPECT_EQ(gLocus1964x[Index(498)], 0.00428);
    EXPECT_EQ(std::min_element(yBegin, gLocus1964y.end()) - yBegin, Index(417));
    EXPECT_EQ(gLocus1964y[Index(417)], 0.01772);
    EXPECT_EQ(std::max_element(yBegin, gLocus1964y.end()) - yBegin, Index(515));
    EXPECT_EQ(gLocus1964y[Index(515)], 0.81698);
    EXPECT_EQ(*std::max_element(xBegin, gLocus1964x.end()), 0.72036);

    // Only the segments 700-701 and 701-702 nm have zero length; beyond 702 nm the locus runs back
    // along its red end: x falls and y rises.
    std::vector<int> zeroLength;
    for (int i = 0; i + 1 < kGridSize; ++i)
        if (gLocus1964x[i] == gLocus1964x[i + 1] && gLocus1964y[i] == gLocus1964y[i + 1])
            zeroLength.push_back(i + kGridStart);
    EXPECT_EQ(zeroLength, (std::vector<int>{700, 701}));
    for (int nm = 700; nm <= 702; ++nm) {
        EXPECT_EQ(gLocus1964x[Index(nm)], 0.72036) << nm;
        EXPECT_EQ(gLocus1964y[Index(nm)], 0.27964) << nm;
    }
    for (int nm = 703; nm <= 780; ++nm) {
        EXPECT_LE(gLocus1964x[Index(nm)], gLocus1964x[Index(nm - 1)]) << nm;
        EXPECT_GE(gLocus1964y[Index(nm)], gLocus1964y[Index(nm - 1)]) << nm;
    }
}

TEST_F(ObserverTablesTest, RobertsonTellingRows)
{
    struct Row {
        int row;
        double mired, u, v, t;
    };
    const Row rows[] = {
        {0, 0, 0.18006, 0.26352, -0.24341},   {10, 100, 0.19032, 0.29326, -0.47888},
        {11, 125, 0.19462, 0.30141, -0.58204}, {14, 200, 0.21142, 0.32312, -1.0182},
        {19, 325, 0.24792, 0.34655, -2.4681},  {30, 600, 0.33724, 0.36051, -116.45},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(gRobertsonTable[r.row][0], r.mired);
        EXPECT_EQ(gRobertsonTable[r.row][1], r.u);
        EXPECT_EQ(gRobertsonTable[r.row][2], r.v);
        EXPECT_EQ(gRobertsonTable[r.row][3], r.t);
    }
}

TEST_F(ObserverTablesTest, RobertsonLinesRiseInReciprocalTemperature)
{
    for (int r = 0; r < kRobertsonRows; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(gRobertsonTable[r][0], r <= 10 ? 10.0 * r : 100.0 + 25.0 * (r - 10));
        EXPECT_LT(gRobertsonTable[r][3], 0.0);
        EXPECT_GE(gRobertsonTable[r][1], 0.18006);
        EXPECT_LE(gRobertsonTable[r][1], 0.33724);
        EXPECT_GE(gRobertsonTable[r][2], 0.26352);
        EXPECT_LE(gRobertsonTable[r][2], 0.36051);
        if (r > 0) {
            EXPECT_GT(gRobertsonTable[r][0], gRobertsonTable[r - 1][0]);
            EXPECT_GT(gRobertsonTable[r][1], gRobertsonTable[r - 1][1]);
            EXPECT_GT(gRobertsonTable[r][2], gRobertsonTable[r - 1][2]);
            EXPECT_LT(gRobertsonTable[r][3], gRobertsonTable[r - 1][3]);
        }
    }
}

TEST_F(ObserverTablesTest, RebuildingGivesTheSameTables)
{
    const Spectrum401 xBar = gCIE1931xBar, zBar10 = gCIE1964zBar, x10 = gLocus1964x, y2 = gLocus1931y;
    const RobertsonTable robertson = gRobertsonTable;
    BuildCMFTables();
    EXPECT_EQ(gCIE1931xBar, xBar);
    EXPECT_EQ(gCIE1964zBar, zBar10);
    EXPECT_EQ(gLocus1964x, x10);
    EXPECT_EQ(gLocus1931y, y2);
    EXPECT_EQ(gRobertsonTable, robertson);
}

} // namespace
} // namespace kv
