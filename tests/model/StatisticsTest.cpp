#include "model/Statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kv {
namespace {

TEST(StatisticsTest, StdDevIsThePopulationForm)
{
    const std::vector<double> v{2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_DOUBLE_EQ(StdDev(v), 2.0); // the sample form would give about 2.138
    EXPECT_EQ(StdDev(std::vector<double>{3.5}), 0.0);
    EXPECT_EQ(StdDev(std::vector<double>{}), 0.0);
    // Only the values given count.
    const std::vector<double> longer{2, 4, 4, 4, 5, 5, 7, 9, 1000};
    EXPECT_DOUBLE_EQ(StdDev(std::span<const double>(longer).first(8)), 2.0);
}

TEST(StatisticsTest, CalcStatisticsDescribesTheFirstNValues)
{
    const std::vector<double> v{3.0, -1.0, 8.0, 2.0, 100.0};
    ListStatistics s;
    ASSERT_EQ(CalcStatistics(4, v, s), StatisticsOutcome::Done);
    EXPECT_DOUBLE_EQ(s.mean, 3.0);
    EXPECT_EQ(s.minimum, -1.0);
    EXPECT_EQ(s.maximum, 8.0);
    EXPECT_DOUBLE_EQ(s.stdDev, std::sqrt(10.5)); // population: (0 + 16 + 25 + 1) / 4
}

TEST(StatisticsTest, ExtremesAreTheValuesThemselvesWhateverTheirSize)
{
    const std::vector<double> big{2e7, 3e7};
    const std::vector<double> small{-2e8, -3e8};
    ListStatistics s;
    ASSERT_EQ(CalcStatistics(2, big, s), StatisticsOutcome::Done);
    EXPECT_EQ(s.minimum, 2e7); // no starting bound of 9999999.9 leaks into the result
    ASSERT_EQ(CalcStatistics(2, small, s), StatisticsOutcome::Done);
    EXPECT_EQ(s.maximum, -2e8);
}

TEST(StatisticsTest, OneValueHasNoSpreadAndNoValuesGiveNothing)
{
    const std::vector<double> five{5.0};
    ListStatistics s;
    ASSERT_EQ(CalcStatistics(1, five, s), StatisticsOutcome::Done);
    EXPECT_EQ(s.mean, 5.0);
    EXPECT_EQ(s.minimum, 5.0);
    EXPECT_EQ(s.maximum, 5.0);
    EXPECT_EQ(s.stdDev, 0.0);

    const ListStatistics marker{1, 2, 3, 4};
    ListStatistics untouched = marker;
    EXPECT_EQ(CalcStatistics(0, five, untouched), StatisticsOutcome::Empty);
    EXPECT_EQ(CalcStatistics(2, five, untouched), StatisticsOutcome::OutOfBounds);
    EXPECT_EQ(CalcStatistics(-1, five, untouched), StatisticsOutcome::OutOfBounds);
    EXPECT_EQ(untouched.mean, 1);
    EXPECT_EQ(untouched.minimum, 2);
    EXPECT_EQ(untouched.maximum, 3);
    EXPECT_EQ(untouched.stdDev, 4);
    EXPECT_STREQ(kStatisticsOutOfBoundsMessage, "Out of bounds error in statistics calculations");
}

TEST(StatisticsTest, Stats4UsesTheSampleForm)
{
    const ListStatistics s = Stats4(1, 2, 3, 4);
    EXPECT_DOUBLE_EQ(s.mean, 2.5);
    EXPECT_EQ(s.minimum, 1);
    EXPECT_EQ(s.maximum, 4);
    EXPECT_DOUBLE_EQ(s.stdDev, std::sqrt(5.0 / 3.0));

    // Readings of a calibration tile: 0.50, 0.52, 0.48, 0.50 give 0.016330 (sqrt(0.0008 / 3)).
    EXPECT_NEAR(Stats4(0.50, 0.52, 0.48, 0.50).stdDev, 0.016330, 5e-7);

    // Four equal readings have no spread; never the square root of a cancelled negative number.
    for (const double v : {0.1, 0.7, 1e-3, 12345.678, 0.3333333333333333}) {
        const ListStatistics e = Stats4(v, v, v, v);
        EXPECT_EQ(e.stdDev, 0.0) << v;
        EXPECT_EQ(e.mean, v) << v;
    }
}

} // namespace
} // namespace kv
