#include "model/Helpers.h"
#include "model/MonitorChart.h"
#include "model/TypeName.h"

#include "base/TickClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace kv {
namespace {

struct ClockAndYieldGuard {
    ~ClockAndYieldGuard()
    {
        SetBackgroundYield({});
        TickClock::resetTickSource();
    }
};

TEST(HelpersTest, DelayTicksWaitsOnTheTickClockWhileBackgroundWorkRuns)
{
    ClockAndYieldGuard guard;
    ManualTicks clock(1000);
    TickClock::setTickSource(clock.source());
    int turns = 0;
    SetBackgroundYield([&] {
        ++turns;
        clock.advance(1); // the background work takes one tick per turn
    });
    DelayTicks(60);
    EXPECT_GE(clock.now() - 1000, 60);
    EXPECT_LE(clock.now() - 1000, 61);
    EXPECT_GE(turns, 60);

    turns = 0;
    DelayTicks(0); // one reading and one turn
    EXPECT_EQ(turns, 1);
    turns = 0;
    DelayTicks(-5);
    EXPECT_EQ(turns, 1);
}

TEST(HelpersTest, DelayTicksTakesRealTimeOnTheDefaultClock)
{
    ClockAndYieldGuard guard;
    const auto start = Ticks();
    DelayTicks(6);
    EXPECT_GE(Ticks() - start, 6);
}

TEST(HelpersTest, SplitAtKeepsEveryPartIncludingEmptyOnes)
{
    using Parts = std::vector<std::string_view>;
    struct Case {
        std::string_view text;
        Parts expected;
    };
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\tb", {"a", "b"}},
        {"\t", {"", ""}},
        {"a\t\tb\t", {"a", "", "b", ""}},
        {"\tx", {"", "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitAt(c.text, '\t'), c.expected) << c.text;
    EXPECT_EQ(SplitAt("2020-5-07", '-'), (Parts{"2020", "5", "07"}));
}

TEST(HelpersTest, LastDotPositionCountsCharacters)
{
    struct Case {
        const char* text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"graph.v2.1.png", 11}, // dots at 6, 9 and 11
        {"abcdefg.ij.lm", 11},  // 13 characters, dots at 8 and 11
        {"no extension", 0},
        {"", 0},
        {".", 1},
        {"Gr\xC3\xBC\xC3\x9F" "e.pdf", 6}, // "Grüße.pdf": the dot is the sixth character
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastDotPosition(c.text), c.expected) << c.text;
}

TEST(HelpersTest, Log10)
{
    EXPECT_NEAR(Log10(1000.0), 3.0, 1e-15);
    EXPECT_EQ(Log10(1.0), 0.0);
    EXPECT_NEAR(Log10(0.01), -2.0, 1e-15);
    EXPECT_TRUE(std::isinf(Log10(0.0)));
    EXPECT_TRUE(std::isnan(Log10(-1.0)));
}

TEST(HelpersTest, TransformPointMapsEachAxisLinearly)
{
    double u = -7, v = -7;
    ASSERT_TRUE(TransformPoint(10, 5, 10, 20, 0, 10, 0, 1, 100, 200, u, v));
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 150.0);
    ASSERT_TRUE(TransformPoint(20, 0, 10, 20, 0, 10, 0, 1, 1, 0, u, v));
    EXPECT_EQ(u, 1.0);
    EXPECT_EQ(v, 1.0); // v runs backwards: y = yFrom maps to vFrom = 1
    ASSERT_TRUE(TransformPoint(15, 20, 10, 20, 0, 10, 0, 1, 0, 1, u, v));
    EXPECT_EQ(u, 0.5);
    EXPECT_EQ(v, 2.0); // outside the source maps outside the target

    u = -7, v = -7;
    EXPECT_FALSE(TransformPoint(15, 5, 10, 10, 0, 10, 0, 1, 0, 1, u, v));
    EXPECT_FALSE(TransformPoint(15, 5, 10, 20, 3, 3, 0, 1, 0, 1, u, v));
    EXPECT_EQ(u, -7);
    EXPECT_EQ(v, -7);
}

// Empties the program-wide patch arrays when the test ends, however it ends: they begin empty in every
// program, and a test that left them filled would be met by the next run of this one.
struct RGBChartArraysEmptiedAtEnd {
    RGBChartArraysEmptiedAtEnd() = default;
    RGBChartArraysEmptiedAtEnd(const RGBChartArraysEmptiedAtEnd&) = delete;
    RGBChartArraysEmptiedAtEnd& operator=(const RGBChartArraysEmptiedAtEnd&) = delete;
    ~RGBChartArraysEmptiedAtEnd()
    {
        gRGBChartRed.clear(), gRGBChartGreen.clear(), gRGBChartBlue.clear();
        gRGBChartLabels.clear();
    }
};

TEST(HelpersTest, MonitorChartStorageHasOneSpareElement)
{
    const RGBChartArraysEmptiedAtEnd emptied;
    EXPECT_TRUE(gRGBChartRed.empty());
    EXPECT_TRUE(gRGBChartLabels.empty());
    ASSERT_TRUE(AllocateRGBChartStorage(3));
    EXPECT_EQ(gRGBChartRed.size(), 4u);
    EXPECT_EQ(gRGBChartGreen.size(), 4u);
    EXPECT_EQ(gRGBChartBlue.size(), 4u);
    EXPECT_EQ(gRGBChartLabels.size(), 4u);
    gRGBChartRed[2] = 255;
    gRGBChartLabels[2] = "White";

    ASSERT_TRUE(AllocateRGBChartStorage(5));
    EXPECT_EQ(gRGBChartRed[2], 255);
    EXPECT_EQ(gRGBChartLabels[2], "White");

    EXPECT_FALSE(AllocateRGBChartStorage(-2));
    EXPECT_FALSE(AllocateRGBChartStorage(std::numeric_limits<std::int64_t>::max() / 2)); // cannot be had
    EXPECT_EQ(gRGBChartRed.size(), 6u); // refusals leave every array as it was
    EXPECT_EQ(gRGBChartLabels.size(), 6u);
}

namespace outer {
struct Failure : std::runtime_error {
    Failure() : std::runtime_error("x") {}
};
} // namespace outer

TEST(HelpersTest, TypeNameOfNamesTheRunTimeClass)
{
    const std::exception* none = nullptr;
    EXPECT_EQ(TypeNameOf(none), "");
    const outer::Failure failure;
    const std::exception* asBase = &failure;
    EXPECT_EQ(TypeNameOf(asBase), "kv::(anonymous namespace)::outer::Failure");
    const std::out_of_range range("r");
    EXPECT_EQ(TypeNameOf(static_cast<const std::exception*>(&range)), "std::out_of_range");
}

} // namespace
} // namespace kv
