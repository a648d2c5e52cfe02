#include "model/ReadingSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {
namespace {

struct SeriesCase {
    const char* name;
    std::vector<double> readings; // one band, one condition
    double mean, minimum, maximum, sd;
};

TEST(ReadingSeriesTest, OneBandTable)
{
    const SeriesCase cases[] = {
        {"worked 0.2/0.5/0.3", {0.2, 0.5, 0.3}, 1.0 / 3.0, 0.2, 0.5, 0.152753},
        {"worked 1/2/4", {1, 2, 4}, 7.0 / 3.0, 1, 4, 1.5275},
        {"one reading", {0.42}, 0.42, 0.42, 0.42, 0.0},
        {"equal readings", {0.1, 0.1, 0.1, 0.1, 0.1}, 0.1, 0.1, 0.1, 0.0},
        {"negative values", {-3, -1}, -2, -3, -1, 1.414214},
        {"large offset, tiny spread", {1e8 + 0.1, 1e8 + 0.2, 1e8 + 0.3}, 1e8 + 0.2, 1e8 + 0.1, 1e8 + 0.3, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingSeries s(1, 1);
        for (double v : c.readings)
            ASSERT_TRUE(s.Add(std::vector<double>{v}));
        EXPECT_EQ(s.count(), c.readings.size());
        EXPECT_NEAR(s.Mean(0)[0], c.mean, 1e-12 * std::max(1.0, std::abs(c.mean)));
        EXPECT_EQ(s.Minimum(0)[0], c.minimum);
        EXPECT_EQ(s.Maximum(0)[0], c.maximum);
        if (c.sd == 0.0)
            EXPECT_EQ(s.StdDev(0)[0], 0.0); // exactly, never a rounding residue
        else
            EXPECT_NEAR(s.StdDev(0)[0], c.sd, 5e-5);
    }
}

TEST(ReadingSeriesTest, MeanIsThePlainSumOverN)
{
    ReadingSeries s(1, 1);
    for (double v : {0.2, 0.5, 0.3})
        s.Add(std::vector<double>{v});
    EXPECT_EQ(s.Mean(0)[0], (0.2 + 0.5 + 0.3) / 3.0);
}

TEST(ReadingSeriesTest, ThreeConditionsKeepTheirOwnStatistics)
{
    ReadingSeries s(3, 2);
    // condition c, band k of reading r: (c + 1) * 10 + k + r * (c + 1)
    for (int r = 0; r < 3; ++r) {
        std::vector<std::vector<double>> reading(3, std::vector<double>(2));
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 2; ++k)
                reading[c][k] = (c + 1) * 10 + k + r * (c + 1);
        ASSERT_TRUE(s.Add(reading));
    }
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        for (int k = 0; k < 2; ++k) {
            EXPECT_DOUBLE_EQ(s.Mean(c)[k], (c + 1) * 10 + k + (c + 1));
            EXPECT_EQ(s.Minimum(c)[k], (c + 1) * 10 + k);
            EXPECT_EQ(s.Maximum(c)[k], (c + 1) * 10 + k + 2 * (c + 1));
            EXPECT_DOUBLE_EQ(s.StdDev(c)[k], c + 1.0); // spacing (c + 1): SD of 0,1,2 times (c + 1)
        }
    }
}

TEST(ReadingSeriesTest, RestartForgetsEverythingAndWrongShapesAreNotCounted)
{
    ReadingSeries s(2, 3);
    EXPECT_TRUE(s.Mean(0).empty());
    EXPECT_TRUE(s.StdDev(1).empty());
    EXPECT_FALSE(s.Add(std::vector<double>(5, 1.0)));                             // short
    EXPECT_FALSE(s.Add(std::vector<std::vector<double>>{{1, 2, 3}}));              // one condition missing
    EXPECT_FALSE(s.Add(std::vector<std::vector<double>>{{1, 2, 3}, {1, 2}}));      // one band missing
    EXPECT_EQ(s.count(), 0u);
    s.Add(std::vector<double>{9, 9, 9, 9, 9, 9});
    s.Add(std::vector<double>{7, 7, 7, 7, 7, 7});
    s.Restart();
    EXPECT_EQ(s.count(), 0u);
    s.Add(std::vector<double>{1, 2, 3, 4, 5, 6});
    EXPECT_EQ(s.Mean(1), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(s.Maximum(0), (std::vector<double>{1, 2, 3})); // no 9 left over from before the restart
    EXPECT_EQ(s.StdDev(0), (std::vector<double>{0, 0, 0}));
}

TEST(ReadingSeriesTest, BandsAreBoundedAt3001)
{
    ReadingSeries s(1, 5000);
    EXPECT_EQ(s.bands(), kMaxReadingBands);
    EXPECT_TRUE(s.Add(std::vector<double>(kMaxReadingBands, 0.5)));
}

} // namespace
} // namespace kv
