/*
 * Checks the Spectrolino driver at two levels: its parsing functions on fixed answer texts, then
 * the whole driver against a simulated instrument reached by port name. In the second half the
 * fixture connects first and empties the simulator's log, so that a test compares only the
 * requests it caused. Comparing whole logs pins the order and number of requests as well as the
 * result. The table-driven tests build a new simulator and driver for each row and arrange its
 * faults only after the connect, so a fault meets the calibration and not the handshake.
 */
#include "instruments/Spectrolino.h"

#include "SerialTestSupport.h"
#include "SpectrolinoSim.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

using sim::SimFault;
using sim::SpectrolinoSim;
using Log = std::vector<std::string>;

TEST(SpectrolinoReplies, AnswersStatusAndSpectrum)
{
    // Line breaks ahead of the answer are skipped, and the expected text need only begin what
    // follows: ": 31 05" passes for ": 31 0". Without the colon it does not match.
    EXPECT_TRUE(SpectrolinoAccepted("\r\n: 31 0\r\n", ": 31 0"));
    EXPECT_TRUE(SpectrolinoAccepted(": 31 05\r\n", ": 31 0"));
    EXPECT_FALSE(SpectrolinoAccepted(": 11 0\r\n: 31 0\r\n", ": 31 0")); // an earlier answer ahead of it
    EXPECT_FALSE(SpectrolinoAccepted("31 0\r\n", ": 31 0"));

    // Fields are counted from 1 with the colon as the first, so 182 is field 2 and the last 0 here
    // is field 14.
    std::string id = ": 182 83 112 101 99 116 114 111 108 105 110 111 0"; // fields 1 to 14
    for (int field = 15; field <= 29; ++field)
        id += " 0";
    // The serial is field 30 plus 65536 times field 31: 1234 + 2 x 65536 = 132306.
    id += " 1234 2\r\n"; // fields 30 and 31
    EXPECT_EQ(SpectrolinoSerialNumber(id), "132306");
    EXPECT_EQ(SpectrolinoSerialNumber(": 182 83 112 101 99 116 114 111 108 105 110 112 0 1 2\r\n"), "");

    // With the colon as field 1, the filter code is field 7, here 5. An answer to another request
    // gives no value rather than code 0.
    EXPECT_EQ(SpectrolinoFilterCode(": 11 1 0 0 0 5 0\r\n"), 5);
    EXPECT_FALSE(SpectrolinoFilterCode(": 31 0\r\n"));
    EXPECT_EQ(SpectrolinoFilterName(4), "Undefined");
    EXPECT_EQ(SpectrolinoFilterName(9), "");

    // A run of spaces counts as one separator, so the status is still the third field. Text that
    // is no status answer reads as 0, the same as an instrument with nothing waiting.
    EXPECT_EQ(SpectrolinoStatus(": 18    1 0\r\n"), 1);
    EXPECT_EQ(SpectrolinoStatus("\r\n: 18 0 0\r\n"), 0);
    EXPECT_EQ(SpectrolinoStatus("no answer"), 0);

    // The header may stand behind other text; the values 0.5 to 35.5 follow it, so that each value
    // tells its own position.
    std::string spectrum = "junk : 185 9 0";
    for (int i = 0; i < 36; ++i)
        spectrum += test::Cat(" ", std::to_string(i), ".5");
    const auto values = SpectrolinoSpectrum(test::Cat(spectrum, "\r\n"));
    ASSERT_TRUE(values);
    EXPECT_DOUBLE_EQ((*values)[0], 0.5);
    EXPECT_DOUBLE_EQ((*values)[35], 35.5);
    // Cutting five characters takes off exactly " 35.5", which leaves 35 of the 36 values.
    EXPECT_FALSE(SpectrolinoSpectrum(test::Cat(spectrum.substr(0, spectrum.size() - 5), "\r\n"))); // short
    EXPECT_FALSE(SpectrolinoSpectrum(": 185 9 0 1 2 # 4\r\n"));                          // garbled
    EXPECT_FALSE(SpectrolinoSpectrum(": 31 0\r\n"));
}

// The whole-number fields of the answers are read on their digits: a fraction, letters, an empty field or a
// value beyond 64 bits refuses the answer; the spellings the instrument may use ("02", "+5", "5.0") still read.
TEST(SpectrolinoReplies, WholeNumberFieldsReadOnTheirDigitsOrRefuseTheAnswer)
{
    // Builds an identity answer that differs only in fields 30 and 31, so a refusal can come only
    // from those two.
    const auto identity = [](std::string_view low, std::string_view high) {
        std::string id = ": 182 83 112 101 99 116 114 111 108 105 110 111 0";
        for (int field = 15; field <= 29; ++field)
            id += " 0";
        return test::Cat(id, " ", low, " ", high, "\r\n");
    };
    struct SerialCase {
        const char* low;
        const char* high;
        const char* serial; // empty: refused
    };
    // The largest serial is 140737488355327 x 65536 + 65535 = 9223372036854775807, the top of a
    // signed 64-bit number. One more in the high field overflows the product; in the row with high
    // field 1 the product fits and the sum overflows. "2.0000000000000001" would round to 2 if
    // read as a double, so its refusal shows that the digits themselves are examined.
    const SerialCase serials[] = {
        {"1234", "2", "132306"},
        {"01234", "+2", "132306"},
        {"1234.0", "2", "132306"},
        {"9007199254740993", "0", "9007199254740993"},    // beyond a double's whole numbers
        {"65535", "140737488355327", "9223372036854775807"}, // the largest a serial can be
        {"0", "140737488355328", ""},                      // high x 65536 beyond 64 bits
        {"9223372036854775807", "1", ""},
        {"9223372036854775808", "0", ""},
        {"1234.5", "2", ""},
        {"1234", "2.0000000000000001", ""},
        {"12a", "2", ""},
    };
    for (const SerialCase& c : serials)
        EXPECT_EQ(SpectrolinoSerialNumber(identity(c.low, c.high)), c.serial) << c.low << " " << c.high;
    EXPECT_EQ(SpectrolinoSerialNumber(": 182 83 112 101 99 116 114 111 108 105 110 111 0\r\n"), "")
        << "no serial fields: no serial, not serial 0";

    // One row type serves both tables. No code means a refused filter answer; the status rows
    // always hold a number, because a refused status reads as 0.
    struct CodeCase {
        const char* answer;
        std::optional<std::int64_t> code;
    };
    const CodeCase filters[] = {
        {": 11 1 0 0 0 5 0\r\n", 5},
        {": 11 1 0 0 0 05\r\n", 5},
        {": 11 1 0 0 0 9007199254740993 0\r\n", 9007199254740993},
        {": 11 1 0 0 0 5.5 0\r\n", std::nullopt},
        {": 11 1 0 0 0 3.0000000000000001 0\r\n", std::nullopt},
        {": 11 1 0 0 0 99999999999999999999 0\r\n", std::nullopt},
        {": 11 1 0 0 0 x 0\r\n", std::nullopt},
        {": 11 1 0 0 0\r\n", std::nullopt},
    };
    for (const CodeCase& c : filters)
        EXPECT_EQ(SpectrolinoFilterCode(c.answer), c.code) << c.answer;

    // A status that is no whole number is no measurement waiting, as an answer without ": 18" is.
    const CodeCase statuses[] = {
        {": 18 1 0\r\n", 1},   {": 18 01 0\r\n", 1},  {": 18 1.0\r\n", 1}, {": 18 1\r\n", 1},
        {": 18 1.5\r\n", 0},   {": 18 1x 0\r\n", 0},  {": 18 \r\n", 0},
    };
    for (const CodeCase& c : statuses)
        EXPECT_EQ(SpectrolinoStatus(c.answer), c.code) << c.answer;
}

// Gives each test a connected driver with its own simulator. Members are destroyed in reverse
// order, so the driver goes before the device, and the tick source outlives both.
class SpectrolinoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the connect, since QSerialPort relies on the application object for its
        // notifiers.
        test::EnsureCoreApplication();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // unconnected driver.
        ASSERT_TRUE(test::Succeeded(spectrolino.connect(QString::fromStdString(device.portName()))));
        device.clearLog();
    }

    sim::DeviceTicks ticks;
    SpectrolinoSim device;
    Spectrolino spectrolino;
};

TEST_F(SpectrolinoTest, ConnectAndIdentify)
{
    EXPECT_EQ(spectrolino.checkDeviceName(), "132306");
    EXPECT_EQ(device.log(), Log{"; 181"});

    // Answers left over from before are dropped ahead of a request.
    device.sendUnasked(": 31 1\r\n");
    EXPECT_TRUE(spectrolino.setReflectiveMode());

    // An instrument that does not answer the handshake is not connected. The port is let go first: held,
    // it would refuse the second driver before any handshake.
    spectrolino.disconnect();
    device.clearLog();
    device.injectFault(SimFault::Silent, "; 0");
    Spectrolino other;
    const SerialOutcome silent = other.connect(QString::fromStdString(device.portName()));
    EXPECT_FALSE(silent.ok);
    EXPECT_EQ(silent.message, kSpectrolinoConnectFailedMessage);
    // A single "; 0" in the log shows that the handshake is not repeated after silence.
    EXPECT_EQ(device.log(), Log{"; 0"});
    EXPECT_FALSE(other.isConnected());
}

struct SequenceCase {
    const char* name;
    SpectrumType type;
    std::string illuminant, filter;
    std::function<void(SpectrolinoSim&)> arrange;
    std::string message; // empty: success
    // The complete list, in order: a request sent after the failing step fails the case too.
    Log requests;
};

TEST_F(SpectrolinoTest, CalibrationSequenceByMeasurementType)
{
    // The illuminant request "; 22" appears only in reflective runs, and not for D50 or an empty
    // illuminant; the emissive run skips it even with "A". Filter names match whatever their case,
    // as "polarizer" passes with code 2. A wrong filter is found only by the closing "; 0", after
    // the white reference. Messages are compared exactly, including the space that ends "Determine
    // filter error ".
    const std::vector<SequenceCase> cases = {
        {"reflective D65", SpectrumType::Reflective, "D65", "None", [](SpectrolinoSim&) {}, "",
         {"; 90 1 4 5", "; 77 155", "; 22 0 1 2 0", "; 34 9 7", "; 0"}},
        {"reflective D50 needs no illuminant", SpectrumType::Reflective, "D50", "polarizer",
         [](SpectrolinoSim& d) { d.filterCode = 2; }, "", {"; 90 1 4 5", "; 77 155", "; 34 9 7", "; 0"}},
        {"wrong filter", SpectrumType::Reflective, "A", "Polarizer", [](SpectrolinoSim& d) { d.filterCode = 5; },
         "Wrong filter installed error", {"; 90 1 4 5", "; 77 155", "; 22 0 1 0 0", "; 34 9 7", "; 0"}},
        {"emissive monitor", SpectrumType::EmissiveMonitor, "A", "None", [](SpectrolinoSim&) {}, "",
         {"; 90 1 4 5", "; 77 155", "; 34 9 7", "; 77 157", "; 34 9 8", "; 77 158"}},
        {"reset refused", SpectrumType::Reflective, "A", "None",
         [](SpectrolinoSim& d) { d.refused.insert("; 90 1 4 5"); }, "Reset error", {"; 90 1 4 5"}},
        {"dark reference garbled", SpectrumType::Transmissive, "", "",
         [](SpectrolinoSim& d) { d.injectFault(SimFault::Garbled, "; 34 9 8"); }, "Measure dark reference error",
         {"; 90 1 4 5", "; 77 155", "; 34 9 7", "; 77 157", "; 34 9 8"}},
        {"filter query silent", SpectrumType::Reflective, "", "None",
         [](SpectrolinoSim& d) { d.injectFault(SimFault::Silent, "; 0"); }, "Determine filter error ",
         {"; 90 1 4 5", "; 77 155", "; 34 9 7", "; 0"}},
        {"split answer", SpectrumType::Reflective, "", "None",
         [](SpectrolinoSim& d) { d.injectFault(SimFault::Split, "; 34 9 7"); }, "",
         {"; 90 1 4 5", "; 77 155", "; 34 9 7", "; 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These hide the fixture's members of the same names; the fixture's tick source still
        // serves them.
        SpectrolinoSim device;
        Spectrolino spectrolino;
        ASSERT_TRUE(test::Succeeded(spectrolino.connect(QString::fromStdString(device.portName()))));
        device.clearLog();
        // Has to follow the connect: the handshake also sends "; 0", so the silent filter query
        // would otherwise fail there.
        device.configure([&] { c.arrange(device); });
        SerialCalibrationSettings settings;
        settings.spectrumType = c.type;
        settings.illuminant = c.illuminant;
        settings.filter = c.filter;
        const SerialOutcome outcome = spectrolino.calibrate(settings);
        EXPECT_EQ(outcome.ok, c.message.empty());
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(device.log(), c.requests);
    }
}

TEST_F(SpectrolinoTest, TransmissionCalibrationAveragesFourReadings)
{
    SerialCalibrationSettings settings;
    settings.instrumentName = "Spectrolino";
    const SerialCalibration result = spectrolino.calibrateTransmissive(settings);
    ASSERT_TRUE(result.ok) << result.message;
    // The two mode requests go out once, ahead of the loop; each reading then takes a start, a
    // status query and a spectrum query.
    Log expected{"; 77 157", "; 77 158"};
    for (int k = 0; k < 4; ++k)
        expected.insert(expected.end(), {"; 32", "; 7", "; 184 9 0"});
    EXPECT_EQ(device.log(), expected);
    // A failed run carries no reference, so the ASSERT on ok must come before this dereference.
    const Specimen& ref = *result.reference;
    EXPECT_EQ(ref.Type, SpectrumType::Transmissive);
    EXPECT_EQ(ref.NumData, 36);
    EXPECT_EQ(ref.DataInc, 10);
    // 36 values at steps of 10 that end at 730 start at 380, as 730 - 35 x 10 = 380.
    EXPECT_EQ(ref.DataEnd, 730);
    EXPECT_NEAR(ref.DataOriginal[0], 0.50, 1e-9);
    // The sample deviation, divided by n - 1: readings of 0.50, 0.52, 0.48 and 0.50 give
    // sqrt(0.0008 / 3) = 0.016330, where dividing by 4 would give 0.014142.
    EXPECT_NEAR(ref.DataStdDev[0], 0.016330, 5e-7);
    EXPECT_TRUE(ref.Data1nmAvailable);
    EXPECT_NEAR(ref.Copy1nm()[0], 0.50, 1e-9);
    EXPECT_NEAR(result.threshold, 0.08 * result.average, 1e-12);
}

struct TransmissionFault {
    const char* name;
    std::function<void(SpectrolinoSim&)> arrange;
    int measures; // "; 32" requests sent before the run stopped
};

TEST_F(SpectrolinoTest, FailedTransmissionCalibrationKeepsTheOldReference)
{
    // Readings are numbered from 0 in notReady, so 2 stops the third. A fault's text need only
    // begin the request: "; 184" catches "; 184 9 0". A refused mode ends the run before any
    // reading starts.
    const std::vector<TransmissionFault> faults = {
        {"not ready after reading 3", [](SpectrolinoSim& d) { d.notReady.insert(2); }, 3},
        {"short spectrum", [](SpectrolinoSim& d) { d.injectFault(SimFault::Short, "; 184"); }, 1},
        {"garbled spectrum", [](SpectrolinoSim& d) { d.injectFault(SimFault::Garbled, "; 184"); }, 1},
        {"silent status", [](SpectrolinoSim& d) { d.injectFault(SimFault::Silent, "; 7"); }, 1},
        {"emissive mode refused", [](SpectrolinoSim& d) { d.refused.insert("; 77 157"); }, 0},
    };
    // Two values no reading would produce, so that any write to the old reference shows in the
    // last check.
    Specimen old;
    old.ResizeSampledData(2, true);
    old.DataOriginal = {1.0, 2.0};
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        SpectrolinoSim device;
        Spectrolino spectrolino;
        ASSERT_TRUE(test::Succeeded(spectrolino.connect(QString::fromStdString(device.portName()))));
        device.configure([&] { fault.arrange(device); });
        SerialCalibrationSettings settings;
        // The settings take only a pointer, so the driver could reach the caller's own object; the
        // test holds it to leaving that untouched on failure.
        settings.currentReference = &old;
        const SerialCalibration result = spectrolino.calibrateTransmissive(settings);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.message.empty());
        EXPECT_FALSE(result.reference);
        EXPECT_TRUE(result.oldReferenceStaysValid);
        EXPECT_EQ(device.readingsStarted(), fault.measures);
        EXPECT_EQ(old.DataOriginal, (std::vector<double>{1.0, 2.0}));
    }
}

} // namespace
} // namespace kv
