// The built-in illuminant table against the CIE check values of each row.
#include "colour/ReferenceTables.h"

#include "ReferenceCsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace kv {
namespace {

constexpr int Col(int nm) { return nm - kGridStart; }

const Spectrum401& Row(int r) { return gIlluminantSPD[r]; }

class IlluminantTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

struct RowCheck {
    int row;
    const char* name;
    double at380, at381, at560, at779, at780, maximum;
    int maxNm;
    double sum;
};

// Rows derived from the CIE 5-nm tables: exact 7-decimal values (the Double nearest to each decimal).
const RowCheck kDerivedRows[] = {
    {0, "A", 0.097951, 0.1001276, 1.0, 2.4121628, 2.41675, 2.41675, 780, 473.0518392},
    {1, "C", 0.33, 0.3435919, 1.053, 0.5896614, 0.591, 1.2409958, 476, 359.2594096},
    {2, "D50", 0.24488, 0.2508936, 1.0, 0.7860646, 0.78274, 1.03003, 670, 345.9397590},
    {3, "D55", 0.32584, 0.3321221, 1.0, 0.7210791, 0.71818, 1.0422954, 531, 345.8639669},
    {4, "D65", 0.499755, 0.5054825, 1.0, 0.6361951, 0.633828, 1.1785776, 459, 352.3851372},
    {5, "D75", 0.66703, 0.6715839, 1.0, 0.5853037, 0.58324, 1.3338987, 452, 362.4131471},
    {7, "F1", 0.0187, 0.0196462, 0.1433, 0.0044797, 0.0043, 0.4367, 435, 34.1726887},
    {8, "F2", 0.0118, 0.0123791, 0.1616, 0.0028157, 0.0027, 0.3498, 435, 29.6973348},
    {9, "F3", 0.0082, 0.0085876, 0.1663, 0.0022511, 0.0021, 0.3185, 435, 27.7899302},
    {10, "F4", 0.0057, 0.0059479, 0.1633, 0.0020502, 0.0019, 0.3028, 435, 27.0108929},
    {11, "F5", 0.0187, 0.0196266, 0.1520, 0.0041368, 0.0040, 0.4076, 435, 33.1751631},
    {12, "F6", 0.0105, 0.0109986, 0.1722, 0.0021919, 0.0021, 0.3261, 435, 28.2654254},
    {13, "F7", 0.0256, 0.0268377, 0.1258, 0.0084573, 0.0081, 0.4414, 435, 39.3807348},
    {14, "F8", 0.0121, 0.0126822, 0.1176, 0.0137832, 0.0132, 0.3410, 435, 39.4226906},
    {15, "F9", 0.0090, 0.0094417, 0.1274, 0.0117338, 0.0112, 0.3262, 435, 37.1345118},
    {16, "F10", 0.0111, 0.0104395, 0.0338, 0.0009506, 0.0009, 0.7369, 545, 30.7533723},
    {17, "F11", 0.0091, 0.0085056, 0.0283, 0.0009607, 0.0009, 0.7284, 545, 29.6876398},
    {18, "F12", 0.0096, 0.0089489, 0.0308, 0.0005991, 0.0005, 0.7184590, 611, 28.3520141},
};

TEST_F(IlluminantTablesTest, DerivedRowsMatchCheckValuesExactly)
{
    for (const RowCheck& c : kDerivedRows) {
        SCOPED_TRACE(c.name);
        const Spectrum401& row = Row(c.row);
        EXPECT_EQ(row[Col(380)], c.at380);
        EXPECT_EQ(row[Col(381)], c.at381);
        EXPECT_EQ(row[Col(560)], c.at560);
        EXPECT_EQ(row[Col(779)], c.at779);
        EXPECT_EQ(row[Col(780)], c.at780);
        const auto top = std::max_element(row.begin(), row.end());
        EXPECT_EQ(*top, c.maximum);
        EXPECT_EQ(kGridStart + (top - row.begin()), c.maxNm);
        EXPECT_EQ(std::count(row.begin(), row.end(), *top), 1) << "maximum reached more than once";
        EXPECT_NEAR(std::accumulate(row.begin(), row.end(), 0.0), c.sum, 5e-8);
    }
}

TEST_F(IlluminantTablesTest, DerivedRowsHoldSevenDecimalDoubles)
{
    for (int r = 0; r <= 18; ++r)
        for (int j = 0; j < kGridSize; ++j)
            ASSERT_EQ(Row(r)[j], std::round(Row(r)[j] * 1e7) / 1e7) << "row " << r << " column " << j;
}

// A and the D-series come from their defining rules; at 5 nm they must equal the CIE 15 tables.
TEST_F(IlluminantTablesTest, RuleBasedRowsEqualPublishedTablesAtFiveNanometres)
{
    // Rows 380..780 nm; column 0 is nm.
    const auto published = ReadReferenceCsv("cie_A_D50_D55_D65_D75_5nm.csv").rows;
    const auto c = ReadReferenceCsv("cie_illuminant_C_5nm.csv").rows;
    const auto f = ReadReferenceCsv("cie_F1-F12_5nm.csv").rows;
    ASSERT_EQ(published.size(), 81u);
    ASSERT_EQ(c.size(), 81u);
    ASSERT_EQ(f.size(), 81u);
    const int rowOfColumn[] = {0, 2, 3, 4, 5}; // A, D50, D55, D65, D75
    for (int q = 0; q < 81; ++q) {
        const int j = 5 * q;
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(Row(rowOfColumn[k])[j], published[q][k + 1] / 100.0, 1e-12)
                << "row " << rowOfColumn[k] << " at " << kGridStart + j << " nm";
        EXPECT_NEAR(Row(1)[j], c[q][1] / 100.0, 1e-12);
        for (int n = 1; n <= 12; ++n)
            EXPECT_NEAR(Row(6 + n)[j], f[q][n] / 100.0, 1e-12) << "F" << n;
    }
}

TEST_F(IlluminantTablesTest, DaylightRoundingRulesAndEndExtrapolation)
{
    struct Point {
        int row, nm;
        double value;
    };
    const Point points[] = {
        {2, 385, 0.27179},   // D50: mean of the unrounded sums, half up
        {4, 385, 0.523118},  // D65: mean of the rounded sums, half down
        {4, 500, 1.09354},   // D65: 109.3545 rounded half down
        {4, 382, 0.5112928}, {4, 386, 0.524225}, {4, 771, 0.673306},
        {4, 760, 0.464182},  {5, 760, 0.42617},
        {0, 381, 0.1001276}, // not the formula of A at 381 nm (0.100096)
    };
    for (const Point& p : points)
        EXPECT_EQ(Row(p.row)[Col(p.nm)], p.value) << "row " << p.row << " at " << p.nm << " nm";

    // Maxima between tabulated points exceed the row's largest tabulated value.
    EXPECT_EQ(Row(1)[Col(475)], 1.2409);
    EXPECT_EQ(Row(3)[Col(530)], 1.0421);
    EXPECT_EQ(Row(4)[Col(460)], 1.17812);
    EXPECT_EQ(Row(5)[Col(450)], 1.3301);

    // Smallest values: D65 and D75 at 760 nm; A, C, D50, D55 at 380 nm.
    for (int r : {0, 1, 2, 3, 4, 5}) {
        const auto low = std::min_element(Row(r).begin(), Row(r).end());
        EXPECT_EQ(kGridStart + (low - Row(r).begin()), r >= 4 ? 760 : 380) << "row " << r;
    }
}

TEST_F(IlluminantTablesTest, EqualEnergyAndCustomRows)
{
    for (int j = 0; j < kGridSize; ++j) {
        EXPECT_EQ(Row(6)[j], 1.0);
        EXPECT_EQ(Row(30)[j], 0.0);
    }
}

TEST_F(IlluminantTablesTest, FluorescentTabulatedPoints)
{
    const double expected[12][5] = {
        {0.0187, 0.4367, 0.2774, 0.1433, 0.0043}, {0.0118, 0.3498, 0.2488, 0.1616, 0.0027},
        {0.0082, 0.3185, 0.2382, 0.1663, 0.0021}, {0.0057, 0.3028, 0.2259, 0.1633, 0.0019},
        {0.0187, 0.4076, 0.2778, 0.1520, 0.0040}, {0.0105, 0.3261, 0.2522, 0.1722, 0.0021},
        {0.0256, 0.4414, 0.2952, 0.1258, 0.0081}, {0.0121, 0.3410, 0.2896, 0.1176, 0.0132},
        {0.0090, 0.3262, 0.2771, 0.1274, 0.0112}, {0.0111, 0.3439, 0.7369, 0.0338, 0.0009},
        {0.0091, 0.3394, 0.7284, 0.0283, 0.0009}, {0.0096, 0.2905, 0.6540, 0.0308, 0.0005},
    };
    const int nms[5] = {380, 435, 545, 560, 780};
    for (int n = 0; n < 12; ++n)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(Row(7 + n)[Col(nms[k])], expected[n][k]) << "F" << n + 1 << " at " << nms[k] << " nm";

    const double at611[12] = {0.1090285, 0.1351264, 0.1532904, 0.1738888, 0.1022781, 0.1285336,
                              0.1154690, 0.1339078, 0.1438214, 0.4623358, 0.5789904, 0.7184590};
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(Row(7 + n)[Col(611)], at611[n]) << "F" << n + 1;
}

TEST_F(IlluminantTablesTest, ClippedPointsAreExactlyTheListedOnes)
{
    std::vector<std::pair<int, int>> zeros; // row, nm
    for (int r = 0; r < 30; ++r)
        for (int j = 0; j < kGridSize; ++j) {
            EXPECT_GE(Row(r)[j], 0.0) << "row " << r << " column " << j;
            if (Row(r)[j] == 0.0)
                zeros.emplace_back(r, kGridStart + j);
        }
    const std::vector<std::pair<int, int>> listed{
        {10, 427}, {10, 428}, {10, 429}, {16, 398}, {17, 397}, {17, 398}, {18, 397},
        {18, 398}, {18, 399}, {18, 411}, {18, 412}, {18, 427}, {18, 428}, {18, 429}};
    EXPECT_EQ(zeros, listed);

    // Neighbours of the clipped runs, and small results that stand.
    EXPECT_EQ(Row(10)[Col(426)], 0.0125589);
    EXPECT_EQ(Row(10)[Col(430)], 0.021);
    EXPECT_EQ(Row(18)[Col(410)], 0.0112);
    EXPECT_EQ(Row(18)[Col(413)], 0.0016186);
    EXPECT_EQ(Row(9)[Col(428)], 0.0003467);
    EXPECT_EQ(Row(17)[Col(399)], 0.0004192);
    EXPECT_EQ(Row(18)[Col(610)], 0.6853);
    EXPECT_EQ(Row(18)[Col(615)], 0.5302);
}

struct LedCheck {
    int row;
    const char* name;
    double at380, at381, at450, at560, at600, at780, maximum;
    int maxNm;
    double x, y;
};

// Values as published (not yet times 0.01).
const LedCheck kLedRows[] = {
    {19, "LED-B1", 0.0027488950, 0.0031375286, 7.8915999531, 14.2259957094, 20.7968883389, 0.6098845837,
     21.0149979197, 607, 0.4560, 0.4078},
    {20, "LED-B2", 0.0010212739, 0.0011938183, 10.5625414858, 14.6956389038, 19.5135837838, 0.5182585092,
     19.5947787552, 604, 0.4357, 0.4012},
    {21, "LED-B3", 0.0019185778, 0.0022562858, 18.8651211474, 15.0778388685, 16.4962093019, 0.2798521199,
     19.1833522593, 448, 0.3756, 0.3723},
    {22, "LED-B4", 0.0006646933, 0.0008050256, 25.9073826367, 16.4185414368, 14.4376489931, 0.4152642038,
     26.1705602079, 451, 0.3422, 0.3502},
    {23, "LED-B5", 0.0028253365, 0.0033178357, 32.3418639621, 16.0957924620, 13.2171729858, 0.2746873399,
     33.0160642189, 452, 0.3118, 0.3236},
    {24, "LED-BH1", 0.0031204617, 0.0036697247, 7.7448493574, 14.1879885411, 14.3106491852, 0.2488730914,
     40.8368952457, 626, 0.4474, 0.4066},
    {25, "LED-RGB1", 0.0010212459, 0.0011937856, 5.8416711932, 8.6002157765, 11.1015985609, 0.1693514912,
     62.8376801575, 636, 0.4557, 0.4211},
    {26, "LED-V1", 0.0072525726, 0.0097430698, 2.6800884665, 12.6815549045, 18.4970760129, 1.2210837373,
     23.7264476448, 637, 0.4547, 0.4044},
    {27, "LED-V2", 0.0130887918, 0.0175834176, 6.9707310891, 13.3514170976, 15.2621089840, 0.8382154061,
     21.1790312721, 413, 0.3781, 0.3775},
};

TEST_F(IlluminantTablesTest, LedRowsArePublishedValuesTimesOneHundredth)
{
    for (const LedCheck& c : kLedRows) {
        SCOPED_TRACE(c.name);
        const Spectrum401& row = Row(c.row);
        EXPECT_EQ(row[Col(380)], c.at380 * 0.01);
        EXPECT_EQ(row[Col(381)], c.at381 * 0.01);
        EXPECT_EQ(row[Col(450)], c.at450 * 0.01);
        EXPECT_EQ(row[Col(560)], c.at560 * 0.01);
        EXPECT_EQ(row[Col(600)], c.at600 * 0.01);
        EXPECT_EQ(row[Col(780)], c.at780 * 0.01);
        const auto top = std::max_element(row.begin(), row.end());
        EXPECT_EQ(*top, c.maximum * 0.01);
        EXPECT_EQ(kGridStart + (top - row.begin()), c.maxNm);
        EXPECT_EQ(std::count(row.begin(), row.end(), *top), 1);
        const auto low = std::min_element(row.begin(), row.end());
        EXPECT_EQ(low, row.begin()) << "smallest value not at 380 nm";
        EXPECT_GT(*low, 0.0);

        // Chromaticity and the common luminous normalisation, with the CIE 1931 observer.
        double x = 0, y = 0, z = 0;
        for (int j = 0; j < kGridSize; ++j) {
            x += row[j] * gCIE1931xBar[j];
            y += row[j] * gCIE1931yBar[j];
            z += row[j] * gCIE1931zBar[j];
        }
        EXPECT_NEAR(683.0 * y, 1e4, 1e4 * 1e-10);
        EXPECT_NEAR(x / (x + y + z), c.x, 5e-5);
        EXPECT_NEAR(y / (x + y + z), c.y, 5e-5);
    }

    // A product with 0.01, not a division by 100.
    EXPECT_EQ(Row(25)[Col(636)], 0.6283768015750001);
    EXPECT_NE(Row(25)[Col(636)], 62.8376801575 / 100.0);
    EXPECT_EQ(Row(22)[0], 0.0006646933 * 0.01);
    for (int r = 19; r <= 27; ++r)
        EXPECT_GE(Row(r)[0], Row(22)[0]);
    // The 1-nm data are native, not an interpolation of the 5-nm points.
    EXPECT_NE(Row(19)[Col(381)], 0.0031859323 * 0.01);
}

TEST_F(IlluminantTablesTest, SevenDecimalValuesAt560nm)
{
    const double expected[] = {1, 1.053, 1, 1, 1, 1, 1, 0.1433, 0.1616, 0.1663, 0.1633, 0.152, 0.1722, 0.1258,
                               0.1176, 0.1274, 0.0338, 0.0283, 0.0308, 0.1422600, 0.1469564, 0.1507784,
                               0.1641854, 0.1609579, 0.1418799, 0.0860022, 0.1268155, 0.1335142, 1, 1, 0};
    for (int r = 0; r < kIlluminantRows; ++r)
        EXPECT_NEAR(Row(r)[Col(560)], expected[r], 5e-8) << "row " << r;
}

struct IndoorCheck {
    int row;
    double at380, at381, at561, at779, at780, maximum;
    int maxNm;
};

TEST_F(IlluminantTablesTest, IndoorDaylightRowsAreInterpolatedAtStartUp)
{
    const IndoorCheck checks[] = {
        {28, 0.2255, 0.2320241, 0.9974808, 0.6740134, 0.6706, 1.0271525, 531},
        {29, 0.4601, 0.4673272, 0.9959547, 0.5454866, 0.543, 1.1708, 460},
    };
    for (const IndoorCheck& c : checks) {
        SCOPED_TRACE(c.row);
        const Spectrum401& row = Row(c.row);
        EXPECT_DOUBLE_EQ(row[Col(380)], c.at380);
        EXPECT_NEAR(row[Col(381)], c.at381, 5e-8);
        EXPECT_EQ(row[Col(560)], 1.0);
        EXPECT_NEAR(row[Col(561)], c.at561, 5e-8);
        EXPECT_NEAR(row[Col(779)], c.at779, 5e-8);
        EXPECT_DOUBLE_EQ(row[Col(780)], c.at780);
        const auto top = std::max_element(row.begin(), row.end());
        EXPECT_NEAR(*top, c.maximum, 5e-8);
        EXPECT_EQ(kGridStart + (top - row.begin()), c.maxNm);
    }
    // Unrounded: the interpolated values keep more than seven decimals.
    EXPECT_NE(Row(28)[Col(381)], std::round(Row(28)[Col(381)] * 1e7) / 1e7);
    EXPECT_DOUBLE_EQ(Row(28)[Col(460)], 0.9005);
    EXPECT_DOUBLE_EQ(Row(29)[Col(400)], 0.8145);
    EXPECT_GT(Row(28)[Col(531)], Row(28)[Col(530)]);
    EXPECT_DOUBLE_EQ(Row(28)[Col(530)], 1.0263);

    const auto low28 = std::min_element(Row(28).begin(), Row(28).end());
    const auto low29 = std::min_element(Row(29).begin(), Row(29).end());
    EXPECT_EQ(low28 - Row(28).begin(), Col(380));
    EXPECT_EQ(low29 - Row(29).begin(), Col(760));
    EXPECT_DOUBLE_EQ(*low29, 0.4041);
}

TEST_F(IlluminantTablesTest, IndoorDaylightIsDaylightThroughTheSameGlass)
{
    for (int j = 0; j < kGridSize; j += 5) {
        const double r50 = Row(28)[j] / Row(2)[j];
        const double r65 = Row(29)[j] / Row(4)[j];
        EXPECT_LE(std::abs(r50 - r65), 0.0003) << kGridStart + j << " nm";
    }
    const std::pair<int, double> ratios[] = {{380, 0.921}, {400, 0.984}, {460, 0.994}, {520, 1.006},
                                             {560, 1.0},   {600, 0.981}, {700, 0.916}, {780, 0.857}};
    for (const auto& [nm, ratio] : ratios) {
        EXPECT_NEAR(Row(28)[Col(nm)] / Row(2)[Col(nm)], ratio, 0.0006) << nm;
        EXPECT_NEAR(Row(29)[Col(nm)] / Row(4)[Col(nm)], ratio, 0.0006) << nm;
    }
}

TEST_F(IlluminantTablesTest, SecondBuildChangesNothing)
{
    const IlluminantTable before = gIlluminantSPD;
    BuildIlluminantTables();
    for (int r = 0; r < kIlluminantRows; ++r)
        for (int j = 0; j < kGridSize; ++j)
            ASSERT_EQ(std::memcmp(&before[r][j], &gIlluminantSPD[r][j], sizeof(double)), 0)
                << "row " << r << " column " << j;
}

} // namespace
} // namespace kv
