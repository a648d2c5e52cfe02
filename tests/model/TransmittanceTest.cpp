#include "model/ReadingSeries.h"
#include "model/Transmittance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kv {
namespace {

struct BandCase {
    const char* name;
    double reading, level, spread, threshold;
    double expected;
};

TEST(TransmittanceTest, BandTable)
{
    const double inf = std::numeric_limits<double>::infinity();
    const BandCase cases[] = {
        {"plain quotient", 10, 40, 1, 0, 0.25},
        {"signal-to-noise exactly 5 is usable", 10, 40, 8, 0, 0.25},
        {"signal-to-noise just under 5 is weak", 10, 40, 8.0001, 0, 0.0},
        {"level equal to the threshold is usable", 10, 40, 1, 40, 0.25},
        {"level under the threshold is weak", 10, 40, 1, 40.0001, 0.0},
        {"spread 0: only the threshold rejects", 10, 40, 0, 0, 0.25},
        {"spread 0 under the threshold", 10, 40, 0, 50, 0.0},
        {"more light than the source is capped", 120, 40, 1, 0, 1.0},
        {"negative reading keeps its sign", -4, 40, 1, 0, -0.1},
        {"no light in the reference: never a zero divisor", 10, 0, 0, 0, 0.0},
        {"negative reference level", 10, -40, 0, 0, 0.0},
        {"infinite reading", inf, 40, 1, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double t = BandTransmittance(c.reading, c.level, c.spread, c.threshold);
        EXPECT_TRUE(std::isfinite(t));
        EXPECT_DOUBLE_EQ(t, c.expected);
    }
}

// Three readings of 10, 30 and 20 against a level of 40: each reading's transmittance fed to the series gives
// the running means 0.25, 0.5 and 0.5, and extremes and spread in transmittance too.
TEST(TransmittanceTest, ReadingsThroughTheSeries)
{
    Specimen ref;
    ref.DataStart = 380;
    ref.DataInc = 10;
    ref.DataOriginal = {40, 40};
    ref.DataStdDev = {1, 20}; // the second band is weak
    const auto reference = TransmittanceReference::Of(ref, 0.0);
    ReadingSeries series(1, 2);
    const double means[] = {0.25, 0.5, 0.5};
    const double readings[] = {10, 30, 20};
    for (int k = 0; k < 3; ++k) {
        const std::vector<double> reading{readings[k], readings[k]};
        ASSERT_TRUE(series.Add(std::vector<std::vector<double>>{Transmittance(reading, 380, 10, reference)}));
        EXPECT_DOUBLE_EQ(series.Mean(0)[0], means[k]);
        EXPECT_EQ(series.Mean(0)[1], 0.0);
    }
    EXPECT_DOUBLE_EQ(series.Minimum(0)[0], 0.25);
    EXPECT_DOUBLE_EQ(series.Maximum(0)[0], 0.75);
    EXPECT_DOUBLE_EQ(series.StdDev(0)[0], 0.25);
}

TEST(TransmittanceTest, ReferenceLookedUpByWavelength)
{
    Specimen ref; // 360-730 nm at 5 nm, level = the wavelength
    ref.DataStart = 360;
    ref.DataInc = 5;
    for (int w = 360; w <= 730; w += 5) {
        ref.DataOriginal.push_back(w);
        ref.DataStdDev.push_back(0.0);
    }
    const auto reference = TransmittanceReference::Of(ref, 0.0);
    EXPECT_EQ(reference.BandAt(360), 0);
    EXPECT_EQ(reference.BandAt(400), 8);
    EXPECT_EQ(reference.BandAt(402), -1);
    EXPECT_EQ(reference.BandAt(735), -1);
    EXPECT_EQ(reference.BandAt(355), -1);

    // A reading from 380 nm by 10 nm finds 380, 390 ... in the finer reference.
    const std::vector<double> reading{190, 390, 800};
    const auto t = Transmittance(reading, 380, 10, reference);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_DOUBLE_EQ(t[0], 0.5);
    EXPECT_DOUBLE_EQ(t[1], 1.0);
    EXPECT_DOUBLE_EQ(t[2], 1.0);

    struct Cover {
        std::int64_t start, step;
        std::size_t count;
        bool covered;
    } covers[] = {{380, 10, 36, true},  {360, 5, 75, true},   {360, 5, 76, false},
                  {380, 4, 101, false}, {382, 10, 3, false},  {380, 10, 0, false}};
    for (const Cover& c : covers)
        EXPECT_EQ(reference.Covers(c.start, c.step, c.count), c.covered) << c.start << "/" << c.step << "/" << c.count;

    // Past the reference's end a band has no light to divide by.
    EXPECT_EQ(Transmittance(std::vector<double>{1.0}, 740, 10, reference)[0], 0.0);
}

} // namespace
} // namespace kv
