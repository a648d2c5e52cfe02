/*
 * Drives PRxxx over a pseudo-terminal against a simulated instrument and checks both the results
 * and the commands that the simulator logged. A test first arranges the simulator, with configure
 * or injectFault, then calls the driver and compares. The handshake comes before the queries, and
 * the calibration tests read the accessory list before they measure, since a transmissive run is
 * judged by the lens named in the reply. A calibration takes four readings and either builds a new
 * reference or stops with a message at the reading that failed.
 */
#include "instruments/PRxxx.h"

#include "PRxxxSim.h"
#include "SerialTestSupport.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

using sim::PRxxxSim;
using sim::SimFault;
using Log = std::vector<std::string>;

// Gives each test a fresh simulator and a driver that is not yet connected. Tests that are not
// about connecting call ConnectAsInstrumentWindow first.
class PRxxxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureCoreApplication();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to connect
        // to an empty port name.
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        pr.setPromptTicks(300, 600);
    }

    // The instrument window's connect: handshake, then name, serial number, accessories and set-up.
    void ConnectAsInstrumentWindow()
    {
        ASSERT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
        ASSERT_TRUE(pr.queryInstrumentName().ok);
        ASSERT_TRUE(pr.querySerialNumber().ok);
        ASSERT_TRUE(pr.queryAccessories().ok);
        ASSERT_TRUE(pr.queryCurrentSetup().ok);
        // Drops the handshake and query commands from the log, so that a test compares just the
        // commands it causes itself.
        device.clearLog();
    }

    // Members are destroyed in reverse order: the driver goes first, while the simulator at the
    // other end of its port still exists, and ticks goes last.
    sim::DeviceTicks ticks;
    PRxxxSim device;
    PRxxx pr;
};

TEST_F(PRxxxTest, ConnectIdentifiesTheInstrumentAndDisconnectLeavesRemoteMode)
{
    ASSERT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
    ASSERT_TRUE(pr.queryInstrumentName().ok);
    ASSERT_TRUE(pr.querySerialNumber().ok);
    ASSERT_TRUE(pr.queryAccessories().ok);
    ASSERT_TRUE(pr.queryCurrentSetup().ok);
    EXPECT_EQ(device.nulsBeforeHandshake(), 6);
    // The order is part of the check. PHOTO and E come from connect, D111 and D110 ask for name
    // and serial number, D112, D116 and D117 all belong to queryAccessories, and D602 asks for the
    // set-up.
    EXPECT_EQ(device.log(), (Log{"PHOTO", "E", "D111", "D110", "D112", "D116", "D117", "D602"}));
    EXPECT_TRUE(pr.isConnected());
    EXPECT_EQ(pr.instrumentName(), "PR-655");
    EXPECT_EQ(pr.serialNumber(), "65012345");
    EXPECT_EQ(pr.currentSetup(), "MS-75");
    EXPECT_EQ(pr.accessoryNames(), (Log{"MS-75", "SL-1X", "CA-5"}));
    EXPECT_EQ(pr.apertureList(), "1 deg,1/2 deg,1/4 deg,1/8 deg");
    EXPECT_EQ(pr.accessoryName(3), ""); // outside the list: a lens without a name
    EXPECT_EQ(pr.accessoryName(-1), "");

    pr.disconnect();
    EXPECT_FALSE(pr.isConnected());
    EXPECT_EQ(device.log().back(), "Q");
    pr.disconnect(); // nothing open: sends nothing
    EXPECT_EQ(device.log().back(), "Q");
}

TEST_F(PRxxxTest, RefusedHandshakeClosesThePortSoThatTheNextConnectOpensIt)
{
    // The refusal has to be arranged before connect, because the handshake runs inside that call.
    device.configure([&] { device.refuseRemote = true; });
    const SerialOutcome refused = pr.connect(QString::fromStdString(device.portName()));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, kPRConnectFailedMessage);
    EXPECT_FALSE(pr.isConnected());
    EXPECT_EQ(device.log(), Log{"PHOTO"}); // no "E" after a refusal

    device.configure([&] { device.refuseRemote = false; });
    // The same driver object and the same port are used again, which works only if the refused
    // attempt left nothing open.
    EXPECT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
    // Connecting again replaces the port: the one held is released first.
    EXPECT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
    // A path that cannot be opened is reported through the outcome, also when the driver was
    // connected just before.
    EXPECT_FALSE(pr.connect("/dev/no-such-port").ok);
}

TEST_F(PRxxxTest, StraySplitAndSilentReplies)
{
    ConnectAsInstrumentWindow();
    // Input nobody asked for is dropped before the next command, so it cannot shift the reply's lines.
    device.sendUnasked("junk\r\n00000,WRONG\r\n>");
    ASSERT_TRUE(pr.querySerialNumber().ok);
    EXPECT_EQ(pr.serialNumber(), "65012345");

    // The fault is tied to one command, so it strikes the name query and the name must still come
    // out whole.
    device.injectFault(SimFault::Split, "D111");
    ASSERT_TRUE(pr.queryInstrumentName().ok);
    EXPECT_EQ(pr.instrumentName(), "PR-655");

    device.injectFault(SimFault::Silent, "D110");
    const SerialOutcome silent = pr.querySerialNumber();
    EXPECT_FALSE(silent.ok);
    EXPECT_EQ(silent.message, kPRNoAnswerMessage);
    // A query without an answer leaves the serial number from the earlier successful query in
    // place.
    EXPECT_EQ(pr.serialNumber(), "65012345");
}

TEST_F(PRxxxTest, ApertureAndDirectory)
{
    ConnectAsInstrumentWindow();
    EXPECT_FALSE(pr.setAperture(-1).ok);
    EXPECT_TRUE(pr.setAperture(2).ok);
    EXPECT_FALSE(pr.setAperture(9).ok);
    // Each call sends C first. The index -1 stops there and no SF command follows, 2 is sent and
    // accepted, and 9 is sent and refused by the instrument's answer.
    EXPECT_EQ(device.log(), (Log{"C", "C", "SF2", "C", "SF9"}));

    std::vector<PRStoredFile> files;
    ASSERT_TRUE(pr.queryDirectory(files).ok);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "LAMP1");
    EXPECT_EQ(files[0].count, "2");
    std::vector<PRStoredMeasurement> measurements;
    ASSERT_TRUE(pr.queryFileListing("LAMP1", 2, measurements).ok);
    ASSERT_EQ(measurements.size(), 2u);
    std::string reply;
    // The number goes back as the listing gave it, followed by the file name, which makes the
    // command R5,2,LAMP1. The answer has the form of a spectrum reply, so the same header parser
    // reads its step.
    ASSERT_TRUE(pr.recall(measurements[1].number, "LAMP1", reply).ok);
    EXPECT_EQ(ParsePRSpectrumHeader(reply).step, 4);
    EXPECT_EQ(device.log().back(), "R5,2,LAMP1");
}

TEST_F(PRxxxTest, MeasurementForTheReaders)
{
    ConnectAsInstrumentWindow();
    // The readings count from 0, so the first measurement succeeds and the second one meets the
    // error status.
    device.configure([&] { device.readings[1].status = -1; });
    PRMeasurement m;
    ASSERT_TRUE(pr.measureSpectrum(m).ok);
    EXPECT_EQ(m.values.size(), 101u);
    EXPECT_NEAR(m.values[0], 0.50, 1e-12);
    // An error status in the reply turns into a failed outcome with the text for that status.
    // Nothing is retried: the log shows one M5 for each call.
    const SerialOutcome refused = pr.measureSpectrum(m);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Error: Light source not constant.");
    EXPECT_EQ(device.log(), (Log{"M5", "M5"}));
}

// Builds a reference that cannot be mistaken for a new one: three points with values far from the
// simulator's, where a calibration yields 101 points at 4 nm.
Specimen OldReference()
{
    Specimen old;
    old.Id1 = "Old light box";
    old.ResizeSampledData(3, true);
    old.DataOriginal = {7.0, 8.0, 9.0};
    old.DataInc = 5;
    return old;
}

TEST_F(PRxxxTest, ReflectiveCalibrationAveragesFourReadingsAndDividesByTheTile)
{
    ConnectAsInstrumentWindow();
    Specimen tile;
    // A flat tile of 0.8 makes the expected result simple: each mean divided by 0.8, so 0.50
    // becomes 0.625.
    tile.Edit1nm().fill(0.8);
    const Specimen old = OldReference();
    SerialCalibrationSettings settings;
    settings.instrumentName = "PR-655";
    settings.spectrumType = SpectrumType::Reflective;
    settings.geometry = "0/45";
    settings.tileReflectance = &tile;
    settings.currentReference = &old;

    const SerialCalibration result = pr.calibrateReflective(settings);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(device.log(), (Log{"M5", "M5", "M5", "M5"}));
    const Specimen& ref = *result.reference;
    EXPECT_EQ(ref.NumData, 101);
    EXPECT_EQ(ref.DataInc, 4);
    EXPECT_EQ(ref.DataStart, 380);
    EXPECT_EQ(ref.DataEnd, 780);
    EXPECT_EQ(ref.Type, SpectrumType::Reflective);
    // Seeded readings 0.50, 0.52, 0.48, 0.50 at 380 nm.
    EXPECT_NEAR(ref.DataOriginal[0], 0.50 / 0.8, 1e-12);
    // The deviations are 0, 0.02, -0.02 and 0. Their squares add up to 0.0008, and the root of
    // 0.0008 / 3 is 0.01633, the deviation of a sample. It is not divided by the tile, and neither
    // are the minimum and maximum below: only the mean is.
    EXPECT_NEAR(ref.DataStdDev[0], 0.016330, 5e-7);
    EXPECT_DOUBLE_EQ(ref.DataMin[0], 0.48);
    EXPECT_DOUBLE_EQ(ref.DataMax[0], 0.52);
    EXPECT_NEAR(ref.DataOriginal[100], 1.0 / 0.8, 1e-12); // 780 nm: level x 2
    // The level rises evenly from 0.50 to 1.00 across the range, so its mean is 0.75 and the
    // average 0.9375. The threshold is 8 percent of that, 0.075.
    EXPECT_NEAR(result.average, 0.75 / 0.8, 1e-5); // the rows carry four digits
    EXPECT_NEAR(result.threshold, 0.08 * result.average, 1e-12);
    EXPECT_EQ(ref.Id1, "Calibration tile");
    EXPECT_EQ(ref.Reference, "Absolute");
    EXPECT_EQ(ref.Geometry, "0/45");
    // The four readings count as one measurement in the finished reference.
    EXPECT_EQ(ref.NMeasurements, 1);
    EXPECT_TRUE(ref.Data1nmAvailable);
    // Index 0 of the 1 nm data is 380 nm, which is also a measured point, so the value must equal
    // the measured one there.
    EXPECT_NEAR(ref.Copy1nm()[0], 0.50 / 0.8, 1e-9);

    // Without a tile the means stay undivided and the reference is marked as relative instead of
    // absolute.
    settings.tileReflectance = nullptr;
    const SerialCalibration relative = pr.calibrateReflective(settings);
    ASSERT_TRUE(relative.ok);
    EXPECT_NEAR(relative.reference->DataOriginal[0], 0.50, 1e-12);
    EXPECT_EQ(relative.reference->Reference, "Relative");
}

TEST_F(PRxxxTest, TransmissiveCalibrationKeepsTheMeans)
{
    ConnectAsInstrumentWindow();
    // The grid follows the step in the reply: (780 - 380) / 5 + 1 = 81 points, which the driver
    // reports as its own point count afterwards.
    device.configure([&] { device.step = 5; });
    SerialCalibrationSettings settings;
    settings.spectrumType = SpectrumType::Transmissive;
    const SerialCalibration result = pr.calibrateTransmissive(settings);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.reference->NumData, 81);
    EXPECT_EQ(result.reference->Type, SpectrumType::Transmissive);
    EXPECT_NEAR(result.reference->DataOriginal[0], 0.50, 1e-12);
    EXPECT_NEAR(result.reference->DataStdDev[0], 0.016330, 5e-7);
    EXPECT_EQ(pr.numPoints(), 81);
}

// One way to spoil a calibration, with the message it must give. The number of measurements shows
// that the run stops at the bad reading instead of finishing all four.
struct CalibrationFault {
    const char* name;
    std::function<void(PRxxxSim&)> arrange;
    std::string message;
    int measurements; // "M5" commands sent before the run stopped
};

// The simulator's spectrum reply through the MS-75 lens with one piece of it written otherwise.
std::string Edited(const PRxxxSim& d, std::string_view from, std::string_view to)
{
    std::string reply = PRxxxSim::SpectrumReply(0, 0, d.step, 1.0);
    // A piece that does not occur in the reply makes replace throw, so a case cannot run with an
    // unedited reply by mistake.
    return reply.replace(reply.find(from), from.size(), to);
}

TEST_F(PRxxxTest, EveryCalibrationFaultGivesItsMessageAndLeavesTheOldReference)
{
    // The first reading is checked for its lens and its step, and the later ones must agree with
    // it. Accessory 1 in reading 1 therefore gives the lens message, while a switch to accessory 2
    // in reading 4 gives the message about changed readings.
    const std::vector<CalibrationFault> faults = {
        {"other lens", [](PRxxxSim& d) { d.mountedAccessory = 1; }, kPRTransmissiveLensMessage, 1},
        {"accessory outside the list", [](PRxxxSim& d) { d.readings[0].accessory = 7; }, kPRTransmissiveLensMessage, 1},
        {"error status in reading 2", [](PRxxxSim& d) { d.readings[1].status = -8; },
         "Error: Weak light \u2013 insufficient signal.", 2},
        {"step changed in reading 3", [](PRxxxSim& d) { d.readings[2].step = 5; }, kPRReadingsChangedMessage, 3},
        {"lens changed in reading 4", [](PRxxxSim& d) { d.readings[3].accessory = 2; }, kPRReadingsChangedMessage, 4},
        {"step not resampled", [](PRxxxSim& d) { d.step = 7; }, PRStepNotResampledMessage(7), 1},
        {"short reply", [](PRxxxSim& d) { d.injectFault(SimFault::Short, "M5"); }, kPRNoDataMessage, 1},
        {"garbled reply", [](PRxxxSim& d) { d.injectFault(SimFault::Garbled, "M5"); }, kPRNoDataMessage, 1},
        {"silent instrument", [](PRxxxSim& d) { d.injectFault(SimFault::Silent, "M5"); }, kPRNoAnswerMessage, 1},
        // A whole-number field holding a fraction is a garbled reply, never a truncated number.
        {"status with a fraction", [](PRxxxSim& d) { d.replies[0] = Edited(d, "00000,", "0.5,"); },
         kPRNoDataMessage, 1},
        {"accessory code with a fraction", [](PRxxxSim& d) { d.replies[0] = Edited(d, "00000,0,", "00000,0.5,"); },
         kPRNoDataMessage, 1},
        {"accessory code with a fraction in reading 3",
         [](PRxxxSim& d) { d.replies[2] = Edited(d, "00000,0,", "00000,0.5,"); }, kPRNoDataMessage, 3},
        {"second wavelength with a fraction", [](PRxxxSim& d) { d.replies[0] = Edited(d, " 384,", " 384.5,"); },
         kPRNoDataMessage, 1},
    };
    const Specimen old = OldReference();
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        // These hide the fixture's members of the same names. Each case needs its own pair, so
        // that the measurement count starts at 0 and an injected fault does not reach the next
        // case.
        PRxxxSim device;
        PRxxx pr;
        pr.setPromptTicks(300, 300);
        ASSERT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
        ASSERT_TRUE(pr.queryAccessories().ok);
        // The fault is arranged after connecting and reading the accessories, so it strikes the
        // calibration and not the preparation for it.
        device.configure([&] { fault.arrange(device); });
        SerialCalibrationSettings settings;
        settings.currentReference = &old;
        const SerialCalibration result = pr.calibrateTransmissive(settings);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, fault.message);
        EXPECT_FALSE(result.reference);
        // The flag is false for each of these faults, although the values of the old reference are
        // left untouched, as the last check shows.
        EXPECT_FALSE(result.oldReferenceStaysValid);
        EXPECT_EQ(device.measurementsTaken(), fault.measurements);
        EXPECT_EQ(old.DataOriginal, (std::vector<double>{7.0, 8.0, 9.0}));
    }
}

TEST_F(PRxxxTest, ZeroTileValueFails)
{
    ConnectAsInstrumentWindow();
    Specimen tile;
    tile.Edit1nm().fill(0.8);
    // Index 8 of the 1 nm data is 380 + 8 = 388 nm, which lies on the simulator's 4 nm grid, so
    // the division by the tile would meet this zero. One such value fails the whole calibration,
    // and the message names its wavelength.
    tile.Edit1nm()[8] = 0.0;
    SerialCalibrationSettings settings;
    settings.tileReflectance = &tile;
    const SerialCalibration result = pr.calibrateReflective(settings);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, PRTileZeroMessage(388));
}

} // namespace
} // namespace kv
