// The clock every serial test runs on: however long the scheduler leaves a simulated device's thread
// waiting, a deadline for its answer holds, while the deadline of a device that stays silent passes; and an
// answer takes the instrument's time, so that a deadline shorter than that passes first.
#include "instruments/SerialLink.h"
#include "instruments/XTH.h"

#include "SerialTestSupport.h"
#include "XTHSim.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace kv {
namespace {

bool EndsWithPrompt(std::string_view text) { return !text.empty() && text.back() == '>'; }

class DeviceTicksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureCoreApplication();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        ASSERT_TRUE(test::Succeeded(link.open(QString::fromStdString(device.portName()), XTH::kBaud)));
    }

    sim::DeviceTicks ticks;
    sim::XTHSim device;
    QtSerialLink link;
};

TEST_F(DeviceTicksTest, AnAnswerHeldUpByTheSchedulerArrivesInTimeAndSilenceReachesTheDeadline)
{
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

// The white calibration takes three seconds and its answer a tick on the line: a wait bound short of that
// ends, at its own deadline, with nothing read; a pause of the driver counts toward the instrument's time;
// and a wait bound beyond it sees the answer at the tick it falls due, without waiting out its deadline.
TEST_F(DeviceTicksTest, AnAnswerTakesTheInstrumentsTime)
{
    const std::string answer = "1000000000000000\r\n>";
    const std::int64_t took = device.whiteTicks + device.lineTicks(answer.size());
    ASSERT_EQ(took, 181);

    ASSERT_TRUE(link.write("C\r"));
    ASSERT_TRUE(link.waitUntilSent(TickDeadline(10)));
    device.settle();
    const std::int64_t asked = ticks.now(); // the clock stood still from the command's arrival

    const TickDeadline early(took - 10);
    const SerialReply cut = ReadUntil(link, EndsWithPrompt, early);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.text, "");
    EXPECT_EQ(ticks.now(), early.dueAt());

    PauseTicks(5);
    EXPECT_LT(ticks.now(), asked + took);
    const SerialReply answered = ReadUntil(link, EndsWithPrompt, TickDeadline(600));
    EXPECT_TRUE(answered.complete);
    EXPECT_EQ(answered.text, answer);
    EXPECT_GE(ticks.now(), asked + took);
    EXPECT_LE(ticks.now(), asked + took + 1);
    EXPECT_EQ(device.log(), std::vector<std::string>{"C"});
}

} // namespace
} // namespace kv
