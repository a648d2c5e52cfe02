/*
 * Checks the XTH instrument code in two ways: its reply parsers are given literal strings, and a
 * whole XTH object talks over a pseudo-terminal to the simulated XTHSim. In the port tests the
 * device's settings or faults are changed first, then a call is made on xth, and the outcome, its
 * message and often the device's command log are compared. Calibrating, measuring and arming need
 * a connection, so those tests begin with Connect, which also empties the log. A button
 * measurement is polled: arm the trigger, let the device settle, press, then call gatherTriggered
 * until it returns true.
 */
#include "instruments/XTH.h"

#include "SerialTestSupport.h"
#include "XTHSim.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using sim::SimFault;
using sim::XTHSim;
using Log = std::vector<std::string>;

// Builds the 40 readings of one block as six lines of six and a last line of four, counting up by
// one from first. Block(10) runs from 10 to 49; the parser turns hundredths into fractions, so
// index 39 comes back as 0.49.
std::string Block(int first)
{
    std::string text;
    for (int k = 0; k < 7; ++k) {
        for (int f = 0; f < (k < 6 ? 6 : 4); ++f)
            text += test::Cat(f ? "," : "", std::to_string(first + 6 * k + f));
        text += "\r\n";
    }
    return text;
}

TEST(XTHReplies, IdentityCodesAndMeasurements)
{
    // A version needs a digit on both sides of the point and a line end before the prompt; each
    // refusal below takes away one of these.
    EXPECT_TRUE(XTHVersionAccepted("1.0\r\n>"));
    EXPECT_FALSE(XTHVersionAccepted(".5\r\n>"));
    EXPECT_FALSE(XTHVersionAccepted("10\r\n>"));
    EXPECT_FALSE(XTHVersionAccepted("2.1>")) << "cut short: no line end";
    EXPECT_FALSE(XTHVersionAccepted("2.\r\n>"));
    EXPECT_EQ(XTHSerialNumber("  12345\r\n>"), "12345");
    // The first line alone is the serial number, without its leading blanks; a second line before
    // the prompt does no harm.
    EXPECT_EQ(XTHSerialNumber("  12345\r\nXTH\r\n>"), "12345");
    EXPECT_EQ(XTHSerialNumber("  123>"), "") << "cut short: no line end";
    EXPECT_EQ(XTHSerialNumber("  1###5\r\n>"), "") << "garbled";
    EXPECT_EQ(XTHSerialNumber("\r\n12345\r\n>"), "") << "an answer that begins with CR";
    EXPECT_EQ(XTHMeasureCode("sphere-sci+sce", "10 MM"), 12);
    EXPECT_EQ(XTHMeasureCode("Sphere-SCE", "5 mm"), 1);
    EXPECT_EQ(XTHMeasureCode("Sphere-SCI", "8 mm"), 0);

    const std::string single = test::Cat("M2\r\n", Block(10), ">");
    const auto sci = ParseXTHMeasurement(single, 2);
    ASSERT_TRUE(sci && sci->sci);
    EXPECT_FALSE(sci->sce);
    EXPECT_DOUBLE_EQ((*sci->sci)[0], 0.10);
    EXPECT_DOUBLE_EQ((*sci->sci)[5], 0.15);
    EXPECT_DOUBLE_EQ((*sci->sci)[39], 0.49);

    // Two lines stand between the blocks and have to be skipped. The second block starts at 50, so
    // a parser that lost its place would not give 0.50 as the first SCE value.
    const std::string both = test::Cat("M3\r\n", Block(10), "x\r\ny\r\n", Block(50), ">");
    const auto pair = ParseXTHMeasurement(both, 12);
    ASSERT_TRUE(pair && pair->sci && pair->sce);
    EXPECT_DOUBLE_EQ((*pair->sce)[0], 0.50);

    std::string sevenFields = single;
    // The header "M2" and its line end take four characters, so the search from 4 finds the end of
    // the first data line. The extra field must not push the later ones along: index 6 is still
    // 16, the first number of the second line.
    sevenFields.insert(sevenFields.find("\r\n", 4), ",99");
    EXPECT_DOUBLE_EQ((*ParseXTHMeasurement(sevenFields, 2)->sci)[6], 0.16);

    // Missing lines or fields are refused rather than stored as zeros.
    EXPECT_FALSE(ParseXTHMeasurement("M8\r\n1,2,3,4,5,6\r\n1,2,3,4,5,6\r\n>", 8));
    std::string missingField = single;
    // Takes the sixth field off the first data line, which leaves 39 readings instead of 40.
    missingField.erase(missingField.find(",15"), 3);
    EXPECT_FALSE(ParseXTHMeasurement(missingField, 2));
    EXPECT_FALSE(ParseXTHMeasurement("", 1));
    // The reply that is read under code 2 gives nothing under code 5, so the requested code takes
    // part in the decision.
    EXPECT_FALSE(ParseXTHMeasurement(single, 5));
    // Code 3 calls for both blocks; one complete block is not stored as half a result.
    EXPECT_FALSE(ParseXTHMeasurement(test::Cat("M3\r\n", Block(10), ">"), 3));
}

class XTHTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureCoreApplication();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
        // port that does not exist.
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        xth.setMeasureTicks(300);
    }

    // Clearing the log at the end lets a test compare the whole log with its own commands, without
    // the "v" and "R" of the handshake.
    void Connect()
    {
        std::string serial;
        ASSERT_TRUE(test::Succeeded(xth.connect(QString::fromStdString(device.portName()), serial)));
        ASSERT_EQ(serial, "12345");
        device.clearLog();
    }

    // Members are destroyed in reverse order, so xth goes first, while the device at the other end
    // of its port still exists.
    sim::DeviceTicks ticks;
    XTHSim device;
    XTH xth;
};

TEST_F(XTHTest, ConnectAsksVersionThenResets)
{
    std::string serial;
    ASSERT_TRUE(test::Succeeded(xth.connect(QString::fromStdString(device.portName()), serial)));
    EXPECT_EQ(serial, "12345");
    EXPECT_EQ(device.log(), (Log{"v", "R"}));

    device.clearLog();
    device.configure([&] { device.version = ".5"; });
    const SerialOutcome refused = xth.connect(QString::fromStdString(device.portName()), serial);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, kXTHConnectFailedMessage);
    // The serial number is not asked for once the version is refused, and the connection made
    // earlier in this test does not survive the refusal.
    EXPECT_EQ(device.log(), Log{"v"});
    EXPECT_FALSE(xth.isConnected());
}

// An identity answer cut short or garbled is no identity: a wrong serial number would go into App and every
// specimen.
TEST_F(XTHTest, OnlyCompleteIdentityAnswersConnect)
{
    for (const auto& [command, fault] : {std::pair{"v", SimFault::Short}, std::pair{"R", SimFault::Short},
                                         std::pair{"R", SimFault::Garbled}}) {
        SCOPED_TRACE(command);
        // A fault is used up by the command it names: the last one here is for "R", yet Connect
        // after the loop succeeds without anything being reset.
        device.injectFault(fault, command);
        // The old text shows that a failed connect empties the caller's string instead of leaving
        // an earlier serial number in it.
        std::string serial = "old";
        const SerialOutcome r = xth.connect(QString::fromStdString(device.portName()), serial);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, kXTHConnectFailedMessage);
        EXPECT_TRUE(serial.empty());
        EXPECT_FALSE(xth.isConnected());
    }
    Connect(); // and a whole answer still does
}

// Input without the prompt is gathered up to a bound and then dropped as no reply; the trigger is armed
// again from a clean port.
TEST_F(XTHTest, AnArmedTriggerGathersABoundedReply)
{
    Connect();
    ASSERT_TRUE(xth.setMeasureType(2).ok);
    device.settle();
    const std::string noise(4096, '7');
    std::optional<XTHMeasurement> m;
    std::string message;
    bool done = false;
    // Sends up to twice the bound in pieces of 4096 bytes, none holding a prompt, so the limit is
    // passed even if some bytes are still on their way when gatherTriggered looks.
    for (std::size_t sent = 0; sent < 2 * kXTHMaxReplyBytes && !done; sent += noise.size()) {
        device.sendUnasked(noise);
        done = xth.gatherTriggered(m, message);
    }
    for (const TickDeadline deadline(300); !done && !deadline.expired();)
        done = xth.gatherTriggered(m, message);
    ASSERT_TRUE(done) << "the gathered text stops at its bound";
    // A return of true means that gathering has ended, not that it succeeded: here the measurement
    // is empty and the message gives the reason.
    EXPECT_FALSE(m);
    EXPECT_EQ(message, kXTHBadReplyMessage);
    EXPECT_FALSE(xth.triggerArmed());
    // Armed again, the next press is read whole.
    device.clearLog();
    ASSERT_TRUE(xth.setMeasureType(2).ok);
    device.settle();
    device.pressButton();
    done = false;
    for (const TickDeadline deadline(500); !done && !deadline.expired();)
        done = xth.gatherTriggered(m, message);
    ASSERT_TRUE(done);
    ASSERT_TRUE(m && m->sci);
    EXPECT_NEAR((*m->sci)[0], 0.10, 1e-12);
}

TEST_F(XTHTest, CalibrationJoinsSplitAnswersAndBoundsTheWait)
{
    Connect();
    device.sendUnasked("0000000000000000\r\n>"); // stray input is not taken as the answer
    device.injectFault(SimFault::Split, "C");
    EXPECT_TRUE(xth.calibrateWhite().ok);
    EXPECT_TRUE(xth.calibrateBlack().ok);
    // These settings stay until they are changed again, unlike an injected fault, so whiteOk has
    // to be put back below before the slow answer can be the sole cause of failure.
    device.configure([&] { device.whiteOk = false; });
    EXPECT_EQ(xth.calibrateWhite().message, kXTHWhiteFailedMessage);
    device.configure([&] { device.blackOk = false; });
    EXPECT_EQ(xth.calibrateBlack().message, kXTHBlackFailedMessage);
    device.injectFault(SimFault::Silent, "B");
    EXPECT_EQ(xth.calibrateBlack().message, kXTHNoAnswerMessage);
    // An instrument that takes ten seconds over the white tile is no answer either: the wait is bound.
    device.configure([&] {
        device.whiteOk = true;
        device.whiteTicks = 600;
    });
    EXPECT_EQ(xth.calibrateWhite().message, kXTHNoAnswerMessage);
    // Six calls leave six commands, in order: a failed or unanswered calibration is not tried
    // again.
    EXPECT_EQ(device.log(), (Log{"C", "B", "C", "B", "B", "C"}));
}

TEST_F(XTHTest, MeasureOnCommandAndItsFaults)
{
    Connect();
    XTHMeasurement m;
    ASSERT_TRUE(xth.measure(12, m).ok);
    ASSERT_TRUE(m.sci && m.sce);
    EXPECT_NEAR((*m.sci)[0], 0.10, 1e-12);
    EXPECT_NEAR((*m.sce)[39], 0.44, 1e-12);
    EXPECT_EQ(device.log(), Log{"M 12"});

    device.injectFault(SimFault::Split, "M");
    EXPECT_TRUE(xth.measure(2, m).ok);
    // A damaged answer and a missing one are told apart by their messages, while an answer that
    // merely arrives in pieces is joined and accepted.
    device.injectFault(SimFault::Short, "M");
    EXPECT_EQ(xth.measure(2, m).message, kXTHBadReplyMessage);
    device.injectFault(SimFault::Garbled, "M");
    EXPECT_EQ(xth.measure(2, m).message, kXTHBadReplyMessage);
    device.injectFault(SimFault::Silent, "M");
    EXPECT_EQ(xth.measure(2, m).message, kXTHNoAnswerMessage);
}

TEST_F(XTHTest, ButtonPressAfterArmingTheTrigger)
{
    Connect();
    // Remains of an earlier, stopped measurement do not become the head of the next reply.
    device.sendUnasked("1,2,3\r\n4,5,6\r\n");
    // Arming has to discard what the port already holds; otherwise the reply would start with
    // "1,2,3" in place of its header.
    ASSERT_TRUE(xth.setMeasureType(8).ok);
    EXPECT_TRUE(xth.triggerArmed());
    std::optional<XTHMeasurement> m;
    std::string message;
    EXPECT_FALSE(xth.gatherTriggered(m, message)); // nothing pressed yet
    // The button is pressed once the instrument has taken the arming command.
    device.settle();
    device.pressButton();
    const TickDeadline deadline(500);
    bool done = false;
    while (!done && !deadline.expired())
        done = xth.gatherTriggered(m, message);
    ASSERT_TRUE(done);
    ASSERT_TRUE(m && m->sce);
    // Type 8 yields SCE alone, so the SCI half must stay empty and not be filled with zeros.
    EXPECT_FALSE(m->sci);
    EXPECT_NEAR((*m->sce)[0], 0.05, 1e-12);
    EXPECT_FALSE(xth.triggerArmed());
    EXPECT_EQ(device.log(), (Log{"T 8", "button"}));
}

} // namespace
} // namespace kv
