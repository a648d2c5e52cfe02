#include "base/TickClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kv {
namespace {

class TickClockTest : public ::testing::Test {
protected:
    void TearDown() override { TickClock::resetTickSource(); }
};

TEST_F(TickClockTest, RealClockCountsSixtiethsOfASecond) {
    const std::int64_t start = Ticks();
    EXPECT_GT(start, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::int64_t elapsed = Ticks() - start;
    EXPECT_GE(elapsed, 3);   // 60 ms is 3.6 ticks
    EXPECT_LT(elapsed, 60);  // and far less than a second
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

}  // namespace
}  // namespace kv
