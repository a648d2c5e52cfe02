#include "model/ReadingSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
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

// The same formulas as the series, written the plain way: one value at a time, in reading order.
struct ReferenceSeries {
    std::size_t n = 0;
    std::vector<double> first, sum, s1, s2, lo, hi;

    void Add(const std::vector<double>& x)
    {
        if (n++ == 0) {
            first = sum = lo = hi = x;
            s1.assign(x.size(), 0.0);
            s2.assign(x.size(), 0.0);
            return;
        }
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double d = x[i] - first[i];
            sum[i] += x[i];
            s1[i] += d;
            s2[i] += d * d;
            lo[i] = x[i] < lo[i] ? x[i] : lo[i];
            hi[i] = x[i] > hi[i] ? x[i] : hi[i];
        }
    }
    double Mean(std::size_t i) const { return sum[i] / static_cast<double>(n); }
    double StdDev(std::size_t i) const
    {
        if (n < 2)
            return 0.0;
        const double c = static_cast<double>(n);
        const double residue = (s2[i] - s1[i] * s1[i] / c) / (c - 1.0);
        return residue > 0.0 ? std::sqrt(residue) : 0.0;
    }
};

// Every statistic of every value, bit for bit: the series may store and walk its values in any order it
// likes, but each value must see the same operations in the same order as the plain formulas.
TEST(ReadingSeriesTest, EveryStatisticHasTheBitsOfThePlainFormulas)
{
    struct Shape {
        std::size_t conditions, bands;
    };
    // Single values, shapes shorter than, equal to and not a multiple of any block width, conditions that
    // start in the middle of a block, and the full instrument shape.
    const Shape shapes[] = {{1, 1}, {1, 7}, {2, 8}, {3, 13}, {5, 31}, {2, 64}, {3, 401}, {1, kMaxReadingBands}};
    std::mt19937_64 random(20261218);
    for (const Shape& shape : shapes) {
        const std::size_t values = shape.conditions * shape.bands;
        SCOPED_TRACE(testing::Message() << shape.conditions << " x " << shape.bands);
        ReadingSeries series(shape.conditions, shape.bands);
        for (int round = 0; round < 2; ++round) { // the second round after a restart, over the old sums
            ReferenceSeries ref;
            for (int r = 0; r < 23; ++r) {
                // Kinds of reading: ordinary reflectances; a repeat of the previous one (equal readings);
                // signed values around zero; large magnitudes with a small spread; wide dynamic range.
                std::vector<double> x(values);
                const int kind = static_cast<int>(random() % 5);
                for (std::size_t i = 0; i < values; ++i) {
                    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
                    switch (kind) {
                    case 0: x[i] = u; break;
                    case 1: x[i] = ref.n > 0 && random() % 4 != 0 ? ref.first[i] : u; break;
                    case 2: x[i] = 2.0 * u - 1.0; break;
                    case 3: x[i] = 1e9 + u * 1e-3; break;
                    default: x[i] = (u - 0.5) * std::ldexp(1.0, static_cast<int>(random() % 120) - 60); break;
                    }
                }
                if (r % 3 == 1) { // the per-condition form takes the same reading in pieces
                    std::vector<std::vector<double>> perCondition;
                    for (std::size_t c = 0; c < shape.conditions; ++c)
                        perCondition.emplace_back(x.begin() + static_cast<std::ptrdiff_t>(c * shape.bands),
                                                  x.begin() + static_cast<std::ptrdiff_t>((c + 1) * shape.bands));
                    ASSERT_TRUE(series.Add(perCondition));
                } else {
                    ASSERT_TRUE(series.Add(x));
                }
                ref.Add(x);
                if (r > 5 && r != 22) // every number of held-back readings, and the end
                    continue;
                ASSERT_EQ(series.count(), ref.n);
                for (std::size_t c = 0; c < shape.conditions; ++c) {
                    const auto mean = series.Mean(c), lo = series.Minimum(c), hi = series.Maximum(c),
                               sd = series.StdDev(c);
                    ASSERT_EQ(mean.size(), shape.bands);
                    ASSERT_EQ(sd.size(), shape.bands);
                    for (std::size_t k = 0; k < shape.bands; ++k) {
                        const std::size_t i = c * shape.bands + k;
                        SCOPED_TRACE(testing::Message() << "reading " << r << ", value " << i);
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(mean[k]), std::bit_cast<std::uint64_t>(ref.Mean(i)));
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(lo[k]), std::bit_cast<std::uint64_t>(ref.lo[i]));
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(hi[k]), std::bit_cast<std::uint64_t>(ref.hi[i]));
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(sd[k]), std::bit_cast<std::uint64_t>(ref.StdDev(i)));
                    }
                }
            }
            series.Restart();
        }
    }
}

} // namespace
} // namespace kv
