// The clock every serial test runs on: however long the scheduler leaves a simulated device's thread
// waiting, a deadline for its answer holds, while the deadline of a device that stays silent passes.
#include "instruments/SerialLink.h"
#include "instruments/XTH.h"

#include "SerialTestSupport.h"
#include "XTHSim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace kv {
namespace {

bool EndsWithPrompt(std::string_view text) { return !text.empty() && text.back() == '>'; }

TEST(DeviceTicksTest, AnAnswerHeldUpByTheSchedulerArrivesInTimeAndSilenceReachesTheDeadline)
{
    test::EnsureCoreApplication();
    sim::DeviceTicks ticks;
    sim::XTHSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    QtSerialLink link;
    ASSERT_TRUE(link.open(QString::fromStdString(device.portName()), XTH::kBaud));

    // Another thread holds the device's settings, so the device cannot answer until it lets go: a device
    // thread the machine is too busy to run.
    std::promise<void> held, release;
    std::thread holder([&] {
        device.configure([&] {
            held.set_value();
            release.get_future().wait();
        });
    });
    held.get_future().wait();
    ASSERT_TRUE(link.write("v\r"));
    const TickDeadline deadline(10);
    ASSERT_TRUE(link.waitUntilSent(deadline));
    const std::int64_t still = Ticks();
    bool passed = false;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
         std::chrono::steady_clock::now() < until;)
        passed = passed || deadline.expired();
    EXPECT_EQ(ticks.now(), still) << "the clock stood still meanwhile";
    release.set_value();
    holder.join();
    EXPECT_FALSE(passed) << "the deadline passed while the device held the question";
    const SerialReply answer = ReadUntil(link, EndsWithPrompt, deadline);
    EXPECT_TRUE(answer.complete);
    EXPECT_EQ(answer.text, "2.14\r\n>");

    // A command the device does not answer: the deadline passes after its ticks, without real time.
    ASSERT_TRUE(link.write("x\r"));
    const SerialReply silence = ReadUntil(link, EndsWithPrompt, TickDeadline(5));
    EXPECT_FALSE(silence.complete);
    EXPECT_EQ(silence.text, "");
    device.settle();
    EXPECT_EQ(device.log(), (std::vector<std::string>{"v", "x"}));
}

} // namespace
} // namespace kv
