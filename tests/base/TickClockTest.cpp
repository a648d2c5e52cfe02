#include "base/TickClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace kv {
namespace {

class TickClockTest : public ::testing::Test {
protected:
    void TearDown() override { TickClock::resetTickSource(); }
};

TEST_F(TickClockTest, RealClockCountsSixtiethsOfASecond) {
    const auto before = std::chrono::steady_clock::now();
    const std::int64_t start = Ticks();
    EXPECT_GT(start, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::int64_t elapsed = Ticks() - start;
    const auto passed = std::chrono::steady_clock::now() - before;
    EXPECT_GE(elapsed, 3);  // 60 ms is 3.6 ticks
    // However long a busy machine kept this thread asleep, no more ticks than sixtieths of the time that
    // passed (a clock in milliseconds would count 60 for the 60 ms alone).
    const auto sixtieths = std::chrono::duration_cast<std::chrono::microseconds>(passed).count() * 60 / 1'000'000;
    EXPECT_LE(elapsed, sixtieths + 1);
}

TEST_F(TickClockTest, ReplacedSourceDrivesDeadlines) {
    ManualTicks fake(1000);
    TickClock::setTickSource(fake.source());
    EXPECT_EQ(Ticks(), 1000);

    TickDeadline deadline(60);
    EXPECT_EQ(deadline.dueAt(), 1060);
    EXPECT_FALSE(deadline.expired());
    EXPECT_EQ(deadline.remaining(), 60);
    fake.advance(59);
    EXPECT_FALSE(deadline.expired());
    EXPECT_EQ(deadline.remaining(), 1);
    fake.advance(1);
    EXPECT_TRUE(deadline.expired());
    EXPECT_EQ(deadline.remaining(), 0);

    EXPECT_TRUE(TickDeadline(0).expired());
    EXPECT_TRUE(TickDeadline(-5).expired());

    TickClock::resetTickSource();
    EXPECT_LT(Ticks(), 1000000);  // back on the process clock
}

// A wait's look tells the source the tick the wait is bound by, so that a test's clock may move straight on
// to it; a plain look tells it nothing.
TEST_F(TickClockTest, AWaitsLookTellsTheSourceItsDeadline) {
    std::vector<std::int64_t> awaited;
    std::int64_t now = 100;
    TickClock::setAwaitingTickSource([&](std::int64_t until) {
        awaited.push_back(until);
        if (until != TickClock::kNothingAwaited)
            now = std::max(now, until - 2);  // skips ahead, short of the deadline
        return now;
    });
    const TickDeadline deadline(50);
    EXPECT_FALSE(deadline.expired());
    EXPECT_EQ(Ticks(), 148);
    EXPECT_EQ(awaited, (std::vector<std::int64_t>{TickClock::kNothingAwaited, 150, TickClock::kNothingAwaited}));
}

}  // namespace
}  // namespace kv
