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

// The series gathers the raw light and only its mean is divided and capped: a reading brighter than the
// source counts in full against the darker ones, and the extremes and spread stay in the instrument's units.
TEST(TransmittanceTest, MeanOfRawReadingsOverTheReference)
{
    Specimen ref;
    ref.DataStart = 380;
    ref.DataInc = 10;
    ref.DataOriginal = {40, 120, 40};
    ref.DataStdDev = {1, 1, 20}; // the third band is weak
    const auto reference = TransmittanceReference::Of(ref, 0.0);
    struct Case {
        const char* name;
        std::vector<double> readings; // one per reading, the same at every band
        double first, second;         // transmittance of the mean at bands 0 and 1
        double min, max, sd;          // raw, at band 1
    };
    const Case cases[] = {
        {"running means of 10, 30, 20", {10, 30, 20}, 0.5, 20.0 / 120, 10, 30, 10},
        {"a reading over the source still counts in full", {130, 100, 110}, 1.0, 340.0 / 360, 100, 130, std::sqrt(700.0 / 3)},
        {"a mean over the source is capped", {130, 150}, 1.0, 1.0, 130, 150, std::sqrt(200.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingSeries series(1, 3);
        for (double v : c.readings)
            ASSERT_TRUE(series.Add(std::vector<std::vector<double>>{{v, v, v}}));
        const auto t = Transmittance(series.Mean(0), 380, 10, reference);
        EXPECT_DOUBLE_EQ(t[0], c.first);
        EXPECT_DOUBLE_EQ(t[1], c.second);
        EXPECT_EQ(t[2], 0.0) << "weak band";
        EXPECT_DOUBLE_EQ(series.Minimum(0)[1], c.min);
        EXPECT_DOUBLE_EQ(series.Maximum(0)[1], c.max);
        EXPECT_NEAR(series.StdDev(0)[1], c.sd, 1e-12);
    }
    // The figure as a user reads it: 130, 100 and 110 over 120 is 0.944, not the 0.917 of capping each.
    ReadingSeries series(1, 1);
    for (double v : {130.0, 100.0, 110.0})
        series.Add(std::vector<std::vector<double>>{{v}});
    Specimen single;
    single.DataStart = 480;
    single.DataInc = 10;
    single.DataOriginal = {120};
    single.DataStdDev = {1};
    EXPECT_NEAR(Transmittance(series.Mean(0), 480, 10, TransmittanceReference::Of(single, 0.0))[0], 0.944, 5e-4);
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
