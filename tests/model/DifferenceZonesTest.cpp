// The zone-limit rule shared by the preferences and the chart difference map.
#include "model/DifferenceZones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv {
namespace {

TEST(DifferenceZones, ARaisedLimitPushesTheLaterOnesUpKeepingTheirGaps)
{
    const struct {
        DiffZoneLimits before;
        int k;
        double value;
        std::optional<DiffZoneLimits> after;
    } cases[] = {
        {{1, 3, 6, 10}, 0, 5, DiffZoneLimits{5, 7, 10, 14}}, // each reached limit keeps its gap to the one below
        {{1, 2, 3, 4}, 0, 2.5, DiffZoneLimits{2.5, 3.5, 4.5, 5.5}},
        {{1, 2, 3, 4}, 0, 2.0, DiffZoneLimits{2, 3, 4, 5}}, // reaching the next limit counts as passing it
        {{1, 2, 3, 4}, 0, 10, DiffZoneLimits{10, 11, 12, 13}},
        {{1, 2, 3, 4}, 0, 1.5, DiffZoneLimits{1.5, 2, 3, 4}},
        {{1, 2, 3, 4}, 0, 0.5, DiffZoneLimits{0.5, 2, 3, 4}}, // lowering a limit moves no other
        {{1, 2, 3, 4}, 1, 3.5, DiffZoneLimits{1, 3.5, 4.5, 5.5}},
        {{1, 2, 3, 6}, 1, 3.5, DiffZoneLimits{1, 3.5, 4.5, 6}}, // the chain stops at a limit not reached
        {{1, 2, 3, 4}, 1, 2, DiffZoneLimits{1, 2, 3, 4}},       // its own value again
        {{1, 2, 3, 4}, 3, 10, DiffZoneLimits{1, 2, 3, 10}},
        {{0, 0, 0, 0}, 0, 1, DiffZoneLimits{1, 1, 1, 1}}, // gaps of 0 are carried over too
        {{1, 2, 3, 4}, 3, 3, std::nullopt},               // not above the limit below
        {{1, 2, 3, 4}, 2, 1.5, std::nullopt},
        {{1, 2, 3, 4}, 0, 0, std::nullopt},
        {{1, 2, 3, 4}, 0, -1, std::nullopt},
        {{1, 2, 3, 4}, 3, std::nan(""), std::nullopt},
        {{1, 2, 3, 4}, 3, std::numeric_limits<double>::infinity(), std::nullopt},
        {{1, 2, 3, 4}, 4, 5, std::nullopt}, // no such field
    };
    for (const auto& c : cases)
        EXPECT_EQ(PushUpZoneLimits(c.before, c.k, c.value), c.after) << c.k << " " << c.value;
}

TEST(DifferenceZones, RefusalNamesTheBound)
{
    const DiffZoneLimits limits = {1, 2.5, 3, 4};
    EXPECT_EQ(ZoneRefusalMessage(limits, 0, '.'), "The difference zone value must be greater than 0.");
    EXPECT_EQ(ZoneRefusalMessage(limits, 2, ','), "The difference zone value must be greater than 2,50");
    EXPECT_EQ(ZoneRefusalMessage(limits, 3, '.'), "The difference zone value must be greater than 3.00");
}

TEST(DifferenceZones, OnlyRisingLimitsAreUsable)
{
    EXPECT_TRUE(ZoneLimitsRise({0.5, 1, 2, 8}));
    EXPECT_FALSE(ZoneLimitsRise({0, 1, 2, 3}));
    EXPECT_FALSE(ZoneLimitsRise({1, 1, 2, 3}));
    EXPECT_FALSE(ZoneLimitsRise({1, 2, 4, 3}));
    EXPECT_FALSE(ZoneLimitsRise({1, 2, 3, std::nan("")}));
}

} // namespace
} // namespace kv
