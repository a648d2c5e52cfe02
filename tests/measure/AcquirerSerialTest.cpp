/*
 * Tests the acquirers of two serial instruments against simulated devices: the Spectrolino through
 * its reflective, transmissive, monitor and chart readers, and the XTH with one or two sphere
 * conditions. The Spectrolino tests follow the commands the device logs, because each reader has
 * to put the shared instrument into its own mode before it starts a reading. The XTH tests follow
 * the button: a first poll arms the trigger, later polls gather the reply, and Flush drops both. A
 * refused or damaged reply ends as a refusal, not as a reading.
 */
#include "measure/Acquirer.h"
#include "measure/AcquirerDispatch.h"
#include "measure/ChartReaders.h"
#include "measure/MeasurementWindow.h"
#include "model/ReadingSeries.h"

#include "MeasureTestSupport.h"
#include "SpectrolinoTestSupport.h"
#include "XTHSim.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using Kind = Acquisition::Kind;

using SpectrolinoAcquirerTest = test::SpectrolinoOnSim;

// Both acquirers use one driver, so the device numbers their readings together from 0: plain gets
// reading 0, fails on reading 1, and cut gets reading 2. Only the two delivered spectra go into
// the series, hence its count of 2.
TEST_F(SpectrolinoAcquirerTest, MeasuresAndRefusesWhatTheInstrumentDoesNotDeliver)
{
    device.configure([this] { device.notReady = {1}; });
    auto plain = MakeSpectrolinoAcquirer(&spectrolino, QStringLiteral("D65"), QStringLiteral("None"));
    auto cut = MakeSpectrolinoAcquirer(&spectrolino, QStringLiteral("D65"), QStringLiteral("UV-Cut"));
    EXPECT_EQ(plain->grid().end(), 730);
    ReadingSeries series(1, 36);
    const Acquisition first = plain->Measure(); // level 0.50
    ASSERT_EQ(first.kind, Kind::Reading);
    EXPECT_NEAR(first.spectra[0][0], 0.50, 1e-6);
    // The simulated spectrum rises by 1/36 of its level per band, so band 35 is 0.50 x (1 + 35 /
    // 36), about 0.986.
    EXPECT_NEAR(first.spectra[0][35], 0.50 * (1 + 35 / 36.0), 1e-6);
    series.Add(first.spectra);
    EXPECT_EQ(plain->Measure().kind, Kind::Refused) << "started but never ready";
    const Acquisition third = cut->Measure(); // level 0.48
    ASSERT_EQ(third.kind, Kind::Reading);
    // UV-Cut zeroes bands 0 and 1, which are 380 and 390 nm. Band 2 keeps its value, 0.48 x (1 + 2
    // / 36), about 0.507.
    EXPECT_EQ(third.spectra[0][0], 0.0);
    EXPECT_EQ(third.spectra[0][1], 0.0);
    EXPECT_NEAR(third.spectra[0][2], 0.48 * (1 + 2 / 36.0), 1e-6);
    series.Add(third.spectra);
    EXPECT_EQ(series.count(), 2u);
    // This command comes after the mode command in the logs expected below, so here the mode is
    // accepted and the start of the reading is what fails.
    device.configure([this] { device.refused.insert("; 32"); });
    EXPECT_EQ(plain->Measure().kind, Kind::Refused);
}

// Every Spectrolino reader sets its own mode just before its trigger, whatever another type's window or
// calibration left the instrument in; a mode the instrument does not take starts no reading.
TEST_F(SpectrolinoAcquirerTest, EveryReaderReadsInItsOwnMode)
{
    // The light box reference of transmissive work, as its calibration measures it.
    SerialCalibrationSettings transmissive;
    transmissive.spectrumType = SpectrumType::Transmissive;
    const SerialCalibration light = spectrolino.calibrateTransmissive(transmissive);
    ASSERT_TRUE(light.ok) << light.message;
    App app;
    app.InstrumentName = "Spectrolino";
    app.InstrumentIlluminant = "D65";
    // Put into the app before the readers are made, so that the transmissive ones find the
    // reference just measured.
    app.RelSpecimen = light.reference;
    app.RelSpecDefined = true;
    InstrumentDrivers d;
    d.spectrolino = &spectrolino;

    struct Reader {
        const char* name;
        std::unique_ptr<Acquirer> acquirer;
        SpectrolinoMode mode;
    };
    // A plain array, because a vector filled from a braced list would have to copy its elements,
    // and the unique_ptr member cannot be copied.
    Reader readers[] = {
        {"reflective", MakeReflectiveAcquirer(app, d), SpectrolinoMode::Reflectance},
        {"transmissive", MakeTransmissiveAcquirer(app, d), SpectrolinoMode::Emission},
        {"monitor", MakeEmissiveAcquirer(app, d, EmissiveWindow::Monitor), SpectrolinoMode::Emission},
        {"reflective chart", MakeChartReader(ChartWindowKind::Reflective, app, d).acquirer,
         SpectrolinoMode::Reflectance},
        {"transmissive chart", MakeChartReader(ChartWindowKind::Transmissive, app, d).acquirer,
         SpectrolinoMode::Emission},
        {"monitor chart", MakeChartReader(ChartWindowKind::Monitor, app, d).acquirer, SpectrolinoMode::Emission},
    };
    const std::vector<std::string> reflectance{"; 77 155", "; 32"};
    // Emission takes two mode commands, 157 and then 158, before the reading is started; the
    // device then records the reading under 158.
    const std::vector<std::string> emission{"; 77 157", "; 77 158", "; 32"};
    for (Reader& r : readers) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.acquirer, nullptr);
        const bool reflective = r.mode == SpectrolinoMode::Reflectance;
        // Another type's window read last, or its calibration ran: the instrument is in the other mode.
        if (reflective) {
            ASSERT_TRUE(spectrolino.setMode(SpectrolinoMode::Emission));
        } else {
            SerialCalibrationSettings reflectiveCalibration;
            reflectiveCalibration.spectrumType = SpectrumType::Reflective;
            reflectiveCalibration.illuminant = "D65";
            reflectiveCalibration.filter = "None";
            ASSERT_TRUE(spectrolino.calibrate(reflectiveCalibration).ok);
        }
        // Cleared after the instrument was put in the other mode, so the log holds only what
        // Measure itself sends.
        device.clearLog();
        const Acquisition a = r.acquirer->Measure();
        ASSERT_EQ(a.kind, Kind::Reading) << a.message.toStdString();
        const std::vector<std::string>& expected = reflective ? reflectance : emission;
        const std::vector<std::string> log = device.log();
        // Only the start of the log is compared, since further requests may follow the trigger.
        // The length is asserted first, because the range taken below would otherwise run past the
        // log's end.
        ASSERT_GE(log.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(expected.size())),
                  expected);
        EXPECT_EQ(device.readingModes().back(), reflective ? 155 : 158);
        // The driver's record has to agree with the mode the device used, because a poll goes by
        // that record when it decides whether to send the mode again.
        EXPECT_EQ(spectrolino.mode(), r.mode);
    }

    // A window polling for the instrument's button after another one changed the mode puts its own back
    // before it takes any reading; in its own mode a poll asks only for the status.
    auto& poller = readers[0].acquirer;
    ASSERT_TRUE(spectrolino.setMode(SpectrolinoMode::Emission));
    device.clearLog();
    // This poll is spent on the mode alone: the log holds "; 77 155" and no status request, so
    // nothing read in the other mode can be returned.
    EXPECT_EQ(poller->Poll().kind, Kind::NothingYet);
    EXPECT_EQ(device.log(), std::vector<std::string>{"; 77 155"});
    device.clearLog();
    poller->Poll();
    ASSERT_FALSE(device.log().empty());
    EXPECT_EQ(device.log().front(), "; 7");

    // Refused mode: nothing is started, and the reader says why.
    device.configure([this] { device.refused = {"; 77 158"}; });
    const int started = device.readingsStarted();
    const Acquisition refused = readers[2].acquirer->Measure();
    EXPECT_EQ(refused.kind, Kind::Refused);
    EXPECT_EQ(refused.message, QString::fromLatin1(kSpectrolinoModeRefusedMessage));
    EXPECT_EQ(device.readingsStarted(), started);
    // The device refuses only 158, the second of the two emission commands. With the change left
    // half done, the driver reports no mode rather than the earlier one.
    EXPECT_FALSE(spectrolino.mode().has_value());
    // After a reset the driver knows of no mode, so the next poll sets its reader's again.
    ASSERT_TRUE(spectrolino.setMode(SpectrolinoMode::Reflectance));
    ASSERT_TRUE(spectrolino.reset());
    EXPECT_FALSE(spectrolino.mode().has_value());
}

// The code is a sum: 4 gives SCI, 8 gives SCE, 12 gives both and 0 gives an empty list. The rest
// uses an aperture the acquirer does not know, which Measure and the first poll refuse while the
// next poll stays quiet.
TEST(XTHAcquirerTest, ConditionsByCodeAndUnknownSettingsSaySo)
{
    EXPECT_EQ(XTHConditions(12), (QStringList{"SCI", "SCE"}));
    EXPECT_EQ(XTHConditions(4), QStringList{"SCI"});
    EXPECT_EQ(XTHConditions(8), QStringList{"SCE"});
    EXPECT_TRUE(XTHConditions(0).isEmpty());
    // Never connected, yet the message names the aperture, so the settings are judged without the
    // instrument.
    XTH unconnected;
    auto unknown = MakeXTHAcquirer(&unconnected, QStringLiteral("Sphere-SCI"), QStringLiteral("8 mm"));
    const Acquisition m = unknown->Measure();
    EXPECT_EQ(m.kind, Kind::Refused);
    EXPECT_TRUE(m.message.contains(QStringLiteral("8 mm")));
    EXPECT_EQ(unknown->Poll().kind, Kind::Refused);
    EXPECT_EQ(unknown->Poll().kind, Kind::NothingYet) << "said once, not every second";
}

class XTHAcquirerSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::MeasureTestApp();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        xth.setMeasureTicks(300);
        std::string serial;
        ASSERT_TRUE(test::Succeeded(xth.connect(QString::fromStdString(device.portName()), serial)));
        // Drops what was logged while connecting, so each test starts from an empty log.
        device.clearLog();
    }
    sim::DeviceTicks ticks;
    sim::XTHSim device;
    XTH xth;
};

// One Measure gives a spectrum for each condition, in the order of conditions(): index 0 is SCI
// and index 1 is SCE. Band 39 is the last one, at 360 + 39 x 10 = 750 nm.
TEST_F(XTHAcquirerSim, SciAndSceAreTwoConditionsOfOneReading)
{
    auto a = MakeXTHAcquirer(&xth, QStringLiteral("Sphere-SCI+SCE"), QStringLiteral("10 mm"));
    EXPECT_EQ(a->conditions(), (QStringList{"SCI", "SCE"}));
    EXPECT_EQ(a->geometries(), (QStringList{"Sphere-SCI", "Sphere-SCE"}));
    EXPECT_EQ(a->grid().start, 360);
    EXPECT_EQ(a->grid().end(), 750);
    const Acquisition r = a->Measure();
    ASSERT_EQ(r.kind, Kind::Reading);
    ASSERT_EQ(r.spectra.size(), 2u);
    EXPECT_NEAR(r.spectra[0][0], 0.10, 1e-12);
    EXPECT_NEAR(r.spectra[1][39], 0.44, 1e-12);

    // A reply that comes back short has to give the bad-reply message, not a reading with missing
    // bands.
    device.injectFault(sim::SimFault::Short, "M");
    const Acquisition bad = a->Measure();
    EXPECT_EQ(bad.kind, Kind::Refused);
    EXPECT_EQ(bad.message, QString::fromLatin1(kXTHBadReplyMessage));
}

// Old text is on the line before the first poll, which has to drop it while arming. Otherwise its
// 1, 2, 3 would be taken for the start of the button's reading, and the first value would not be
// 0.05.
TEST_F(XTHAcquirerSim, PollingArmsThenGathersTheButtonsReading)
{
    auto a = MakeXTHAcquirer(&xth, QStringLiteral("Sphere-SCE"), QStringLiteral("5 mm"));
    device.sendUnasked("1,2,3\r\n4,5,6\r\n"); // remains of an earlier measurement
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet); // arms
    EXPECT_TRUE(xth.triggerArmed());
    // Stands between arming and the press, so that the device has dealt with what the poll sent
    // before its button is pressed.
    device.settle();
    device.pressButton();
    Acquisition r;
    // A poll does not wait for the whole reply, so it is repeated until something other than
    // NothingYet comes back. The loop relies on a new Acquisition being NothingYet, and the
    // deadline keeps an unfinished reply from hanging the test.
    for (const TickDeadline deadline(500); r.kind == Kind::NothingYet && !deadline.expired();)
        r = a->Poll();
    ASSERT_EQ(r.kind, Kind::Reading);
    // Sphere-SCE alone is one condition, hence one spectrum.
    ASSERT_EQ(r.spectra.size(), 1u);
    EXPECT_NEAR(r.spectra[0][0], 0.05, 1e-12);
}

// Stops a run in the middle of a reply and starts another on the same acquirer. If Flush kept the
// two gathered lines, they would be joined to the next reply and spoil its first value.
TEST_F(XTHAcquirerSim, FlushDropsAHalfGatheredReply)
{
    auto a = MakeXTHAcquirer(&xth, QStringLiteral("Sphere-SCE"), QStringLiteral("5 mm"));
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet); // arms
    device.settle();
    // A reply cut short when the run was stopped: gathered, but no prompt yet.
    device.sendUnasked("1,2,3\r\n4,5,6\r\n");
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet);
    a->Flush();
    // Flush has to disarm as well as drop the text, because the next run's first poll is expected
    // to arm again.
    EXPECT_FALSE(xth.triggerArmed());
    // The next run arms afresh and reads the button's reading whole.
    device.clearLog();
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet);
    device.settle();
    device.pressButton();
    Acquisition r;
    for (const TickDeadline deadline(500); r.kind == Kind::NothingYet && !deadline.expired();)
        r = a->Poll();
    ASSERT_EQ(r.kind, Kind::Reading);
    EXPECT_NEAR(r.spectra[0][0], 0.05, 1e-12);
}

} // namespace
} // namespace kv
