/*
 * Runs InstrumentSession through the calls its window makes (open, choose instrument and port,
 * connect, choose type, calibrate) against simulated ColorEye XTH, Spectrolino and Photo Research
 * devices. The simulators answer on a port of their own, so requests and replies pass through the
 * real drivers, and tests compare the device's log with what the session shows and what App
 * records. The fixture's hooks collect messages, beeps and window names instead of showing
 * anything. Simulators are locals of a test or of one loop pass, while the session belongs to the
 * fixture and outlives them; loop passes that connected therefore end with a disconnect before the
 * next device is made.
 */
#include "measure/InstrumentSession.h"

#include "measure/AcquirerDispatch.h"
#include "measure/ReadingRun.h"

#include "SerialTestSupport.h"
#include "PRxxxSim.h"
#include "SpectrolinoSim.h"
#include "XTHSim.h"
#include "model/Specimen.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

using sim::PRxxxSim;
using sim::SpectrolinoSim;
using sim::SimFault;
using sim::XTHSim;

// Holds one App, one session and the records its hooks fill. A test that loops over several cases
// reuses all of them, so it must itself clear whatever list, counter or App field the next case
// checks.
class SerialSessionTest : public ::testing::Test {
protected:
    SerialSessionTest()
    {
        // Comes before the session is built, because Qt's event-driven classes, the serial port
        // among them, need an application object.
        test::EnsureCoreApplication();
        // With no library folder the i1 instruments are not offered, so the list holds only
        // instruments that need no i1 library.
        session = std::make_unique<InstrumentSession>(app, QStringLiteral("/nonexistent-folder"), Hooks());
        app.MeasSpecSelected = true;
        // The share of the average light below which a band counts as weak. The expected
        // thresholds below derive from it: an average of 0.75 gives 0.08 * 0.75 = 0.06.
        app.LightThreshold = 0.08;
        // A blank specimen rather than null, so a failed calibration can be checked for leaving
        // this very object in place.
        app.RelSpecimen = std::make_shared<Specimen>();
    }
    // Builds a fresh set of hooks on every call, so a test can add one of its own and make a
    // second session from it. The lambdas hold the fixture's address and write to its lists, so no
    // session given them may outlive the fixture.
    InstrumentSession::Hooks Hooks()
    {
        InstrumentSession::Hooks hooks;
        hooks.message = [this](const QString& text) { messages << text; };
        hooks.beep = [this] { ++beeps; };
        // Every measurement window is registered.
        hooks.windowAvailable = [](const QString&) { return true; };
        hooks.openWindow = [this](const QString& name) { opened << name; };
        hooks.closeWindow = [this](const QString& name) { closed << name; };
        return hooks;
    }
    // Opens the window with a list of one port, which is why port 0 is the simulator's. The
    // instrument is chosen before the port. A name that matches no row chooses nothing and reports
    // nothing here; the test then fails at its connect checks.
    void Choose(const char* name, const std::string& port)
    {
        session->Open({QString::fromStdString(port)});
        for (std::size_t i = 0; i < session->rows.size(); ++i)
            if (session->rows[i].text == QLatin1String(name)) session->ChooseInstrument(static_cast<int>(i));
        session->ChoosePort(0);
    }
    // Finds the row by its text, because the list of types depends on what is connected. A missing
    // type gives -1 and fails the assertion, but that leaves only this helper: the calling test
    // carries on.
    void ChooseType(const char* type)
    {
        const int row = static_cast<int>(session->types.indexOf(QLatin1String(type)));
        ASSERT_GE(row, 0) << type;
        session->ChooseType(row);
    }
    // The state a failed calibration must leave as it was.
    struct Kept {
        bool connected, defined;
        std::string specimenType;
        std::shared_ptr<Specimen> reference;
        // Compares the reference by address, not by content: two Kept are equal only if App still
        // points to the same Specimen object.
        bool operator==(const Kept&) const = default;
    };
    // The copied shared pointer also keeps the old specimen alive, so a replacement can never land
    // at the same address and pass for it.
    Kept Keep() const { return {app.InstrumentConnected, app.RelSpecDefined, app.SpecimenType, app.RelSpecimen}; }

    // Declared first, so it is in place before App and the session are built and goes only after
    // both are destroyed.
    sim::DeviceTicks ticks;
    App app;
    QStringList messages, opened, closed;
    int beeps = 0;
    // Declared last and so destroyed first, while App and the lists its hooks write to still
    // exist.
    std::unique_ptr<InstrumentSession> session;
};

TEST_F(SerialSessionTest, XTHTakesWhiteThenBlackToTheMeasurementWindow)
{
    XTHSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    Choose("ColorEye XTH", device.portName());
    // The spectrum type is set by choosing the instrument, before any connection is made.
    EXPECT_EQ(app.SpectrumType, 3);
    session->PressConnect();
    ASSERT_EQ(session->connectText, QStringLiteral("Connected to ColorEye SN 12345"));
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("White Calibrate"));
    EXPECT_EQ(session->calibrateText,
              QStringLiteral("Place the XTH on the white calibration tile, then click White Calibrate."));
    session->PressCalibrate();
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("Black Calibrate"));
    EXPECT_TRUE(opened.isEmpty());
    // The white step has passed by now, so the refusal meets the black step alone.
    device.configure([&] { device.blackOk = false; });
    session->PressCalibrate();
    EXPECT_EQ(session->calibrateText, QStringLiteral("Black calibration failed."));
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("Black Calibrate")); // the next click repeats black only
    device.configure([&] { device.blackOk = true; });
    session->PressCalibrate();
    // One entry after three clicks: neither the white step nor the refused black step opened a
    // window.
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    EXPECT_EQ(app.InstrumentSerialNumber, "12345");
    EXPECT_EQ(app.InstrumentGeometry, "Sphere-SCI");
    EXPECT_EQ(app.InstrumentAperture, "5 mm");
    EXPECT_EQ(app.InstrumentIlluminant, "Xenon");
    // After a full calibration the button is back at the first step, so calibrating again takes
    // both white and black.
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("White Calibrate"));
}

TEST_F(SerialSessionTest, ASilentSerialInstrumentLeavesTheChoiceOpen)
{
    XTHSim device;
    ASSERT_FALSE(device.portName().empty());
    // Set before connecting, so the connection attempt itself meets the changed version reply.
    device.configure([&] { device.version = ".5"; });
    Choose("ColorEye XTH", device.portName());
    session->PressConnect();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Unable to connect to the ColorEye XTH.")});
    EXPECT_EQ(beeps, 1);
    // The instrument list stays usable and the button still says Connect, so the user can try
    // again or choose another instrument without reopening the window.
    EXPECT_TRUE(session->instrumentEnabled);
    EXPECT_EQ(session->connectCaption, QStringLiteral("Connect"));
    EXPECT_FALSE(app.InstrumentConnected);
}

// The port's own refusal reaches the user after the instrument's: which port, what stands in the way, and
// what the user can do about it.
TEST_F(SerialSessionTest, APortTheUserMayNotOpenIsSaidWithItsCause)
{
    int tries = 0;
    InstrumentSession::Hooks hooks = Hooks();
    // Replaces the step that opens the port: no real port is touched, and the answer is always a
    // refusal that names the group to join. The count shows how often the session tried.
    hooks.serialLink = [&tries] {
        return std::make_unique<QtSerialLink>([&tries](QSerialPort&) {
            ++tries;
            return PortOpenTry{PortOpenTry::Result::NotPermitted, QStringLiteral("dialout")};
        });
    };
    // The new session is complete before the assignment destroys the fixture's first one; both
    // work on the same App.
    session = std::make_unique<InstrumentSession>(app, QStringLiteral("/nonexistent-folder"), hooks);
    for (const char* name : {kXTHConnectFailedMessage, kSpectrolinoConnectFailedMessage, kPRConnectFailedMessage}) {
        SCOPED_TRACE(name);
        messages.clear();
        beeps = tries = 0;
        // Compares addresses, not text. That works because name was copied from these same
        // constants in the loop above.
        const char* instrument = name == kXTHConnectFailedMessage          ? "ColorEye XTH"
                                 : name == kSpectrolinoConnectFailedMessage ? "Spectrolino"
                                                                            : "Photo Research";
        Choose(instrument, "ttyUSB0");
        session->PressConnect();
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(name) +
                                        QStringLiteral(" You do not have permission to use the port ttyUSB0. Ask your "
                                                       "administrator to add you to the dialout group, then log out "
                                                       "and log in again.")});
        // One press makes one attempt: a refused port is not tried again behind the user's back,
        // and the user hears one beep for it.
        EXPECT_EQ(tries, 1);
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(session->instrumentEnabled);
        EXPECT_EQ(session->connectCaption, QStringLiteral("Connect"));
        EXPECT_FALSE(app.InstrumentConnected);
    }
}

TEST_F(SerialSessionTest, SpectrolinoConnectsWithItsLists)
{
    SpectrolinoSim device;
    ASSERT_FALSE(device.portName().empty());
    Choose("Spectrolino", device.portName());
    session->PressConnect();
    ASSERT_EQ(session->connectCaption.toStdString(), "Disconnect")
        << session->connectText.toStdString() << ": " << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(session->connectText.startsWith(QLatin1String("Connected to Spectrolino SN ")));
    // The same three types that SpectrolinoCalibratesEachTypeIntoItsWindow goes through one by
    // one.
    EXPECT_EQ(session->types.size(), 3);
    EXPECT_EQ(session->filter.items.size(), 4);
    EXPECT_EQ(app.InstrumentFilter, "None");
    session->PressConnect(); // Disconnect
    // A disconnect hides the port and forgets which one was chosen. A failed connect differs:
    // there the port stays chosen for the next try.
    EXPECT_FALSE(session->portShown);
    EXPECT_EQ(session->port, -1);
}

// The white reference that a Photo Research reflective calibration measures is the one its readings are
// divided by afterwards: the session keeps it, with its weak-band level, for the measurement window.
TEST_F(SerialSessionTest, PhotoResearchCalibrationKeepsItsWhiteReferenceForTheReadings)
{
    PRxxxSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    auto tile = std::make_shared<Specimen>();
    // A flat tile makes the division a plain scaling, so the expected values do not depend on how
    // wavelengths are matched.
    tile->Edit1nm().fill(0.8);
    // The specimen and its flag are both set before Reflective is chosen, since choosing it with
    // no tile loaded raises a warning.
    app.PR_RefSpecimen = tile;
    app.PR_RefSpecDefined = true;
    Choose("Photo Research", device.portName());
    session->PressConnect();
    // Connecting alone gives no white reference; only the calibration below creates it.
    ASSERT_EQ(session->prWhiteReference(), nullptr);
    for (int row = 0; row < static_cast<int>(session->types.size()); ++row)
        if (session->types[static_cast<std::size_t>(row)] == QLatin1String("Reflective"))
            session->ChooseType(row);
    ASSERT_EQ(session->calibrateCaption, QStringLiteral("Calibrate")) << session->calibrateText.toStdString();
    session->PressCalibrate();
    ASSERT_NE(session->prWhiteReference(), nullptr) << messages.join(QLatin1Char('|')).toStdString();
    // Seeded readings 0.50, 0.52, 0.48, 0.50 at 380 nm over a tile of 0.8.
    EXPECT_NEAR(session->prWhiteReference()->DataOriginal[0], 0.50 / 0.8, 1e-12);
    EXPECT_GT(session->prThreshold(), 0.0);
    // The seeded spectrum averages 0.75, so the level is 0.08 * 0.75 / 0.8 = 0.075. The tolerance
    // is wide because the device's replies carry rounded values.
    EXPECT_NEAR(session->prThreshold(), app.LightThreshold * 0.75 / 0.8, 1e-4);
}

struct SpectrolinoTypeCase {
    const char* type;
    // Two for Transmissive, whose first click does the white tile and whose second measures the
    // light box; one for the other types.
    int clicks;
    const char* window;
    std::vector<std::string> requests; // what the first click sends after the reset
};

TEST_F(SerialSessionTest, SpectrolinoCalibratesEachTypeIntoItsWindow)
{
    // The first three requests are the same for all types. Reflective then ends with one more,
    // while the other two send the same further three, so on the first click Transmissive differs
    // from Emissive-Monitor only in what the session does next: it asks for the light box instead
    // of opening a window.
    const SpectrolinoTypeCase cases[] = {
        {"Reflective", 1, "WinMeasSpecRefl", {"; 90 1 4 5", "; 77 155", "; 34 9 7", "; 0"}},
        {"Emissive-Monitor", 1, "WinMeasSpecEmisMon",
         {"; 90 1 4 5", "; 77 155", "; 34 9 7", "; 77 157", "; 34 9 8", "; 77 158"}},
        {"Transmissive", 2, "WinMeasSpecTrans",
         {"; 90 1 4 5", "; 77 155", "; 34 9 7", "; 77 157", "; 34 9 8", "; 77 158"}},
    };
    for (const SpectrolinoTypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        SpectrolinoSim device;
        ASSERT_FALSE(device.portName().empty());
        opened.clear();
        // Cleared for each case, so a reference found or missing at the end is the work of this
        // case whatever the order of the table.
        app.RelSpecDefined = false;
        Choose("Spectrolino", device.portName());
        session->PressConnect();
        ChooseType(c.type);
        ASSERT_TRUE(session->calibrateEnabled) << session->calibrateText.toStdString();
        // Drops the requests made while connecting and choosing the type. The comparison after the
        // click is exact in order and number, so an extra request fails it too.
        device.clearLog();
        session->PressCalibrate();
        EXPECT_EQ(device.log(), c.requests);
        if (c.clicks == 2) {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(session->calibrateCaption, QStringLiteral("Calibrate Trans."));
            EXPECT_EQ(session->calibrateText,
                      QStringLiteral("Place the Spectrolino on the light box measurement spot then click Calibrate Trans."));
            EXPECT_TRUE(session->calibrateEnabled);
            session->PressCalibrate();
            ASSERT_TRUE(app.RelSpecDefined);
            EXPECT_EQ(app.RelSpecimen->NumData, 36);
            EXPECT_NEAR(app.RelSpecimen->DataOriginal[0], 0.50, 1e-9);
            // Checked against the average App itself holds, so the tolerance can be tight even
            // though the average is not known here.
            EXPECT_NEAR(app.RelSpecimenThreshold, 0.08 * app.RelSpecimenAverage, 1e-12);
        } else {
            EXPECT_FALSE(app.RelSpecDefined);
        }
        EXPECT_EQ(session->calibrateText, QStringLiteral("Calibrated"));
        EXPECT_EQ(opened, QStringList{QLatin1String(c.window)});
        EXPECT_EQ(app.SpecimenType, c.type);
        EXPECT_TRUE(app.InstrumentConnected);
        // Ends the connection while the simulator still exists; the next pass makes a new one on
        // its own port.
        session->PressConnect(); // Disconnect
        EXPECT_TRUE(closed.contains(QLatin1String(c.window)));
        EXPECT_FALSE(app.InstrumentConnected);
    }
}

struct SerialFailureCase {
    const char* name;
    bool pr; // else the Spectrolino
    int clicks; // the failing click
    // Takes both simulators so that one signature serves every row; a row changes only the one it
    // connects to.
    std::function<void(SpectrolinoSim&, PRxxxSim&)> arrange;
    const char* text;    // the calibration text afterwards
    const char* message; // the message box, or nullptr
    const char* caption;
    bool referenceWithdrawn; // a refused Photo Research run withdraws the reference in force
};

// Refused steps and instruments that stop answering: no window opens, App keeps its type and its light
// reference object, and the button stays usable for another try.
TEST_F(SerialSessionTest, TransmissiveFailuresLeaveTheWindowUsable)
{
    // Rows with two clicks put the fault in after the white tile step has passed, so it strikes
    // the light box measurement. Rows with one click fail at the first step.
    const SerialFailureCase cases[] = {
        {"Spectrolino reset refused", false, 1, [](SpectrolinoSim& d, PRxxxSim&) { d.refused.insert("; 90 1 4 5"); },
         "Reset error", nullptr, "Calibrate", false},
        {"Spectrolino silent at the light box", false, 2,
         [](SpectrolinoSim& d, PRxxxSim&) { d.injectFault(SimFault::Silent, "; 7"); }, "Calibration failed.", nullptr,
         "Calibrate", false},
        {"Spectrolino short light box spectrum", false, 2,
         [](SpectrolinoSim& d, PRxxxSim&) { d.injectFault(SimFault::Short, "; 184"); }, "Calibration failed.", nullptr,
         "Calibrate", false},
        {"PR without its lens", true, 1, [](SpectrolinoSim&, PRxxxSim& d) { d.mountedAccessory = 1; },
         "Calibration failed.", kPRTransmissiveLensMessage, "Calibrate", true},
        {"PR silent", true, 1, [](SpectrolinoSim&, PRxxxSim& d) { d.injectFault(SimFault::Silent, "M5"); },
         "Calibration failed.", kPRNoAnswerMessage, "Calibrate", true},
    };
    for (const SerialFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpectrolinoSim spectrolino;
        PRxxxSim pr;
        messages.clear();
        opened.clear();
        app.SpecimenType.clear();
        // Starts as true so that both outcomes can be seen: the Spectrolino rows must keep it, and
        // the Photo Research rows must turn it to false.
        app.RelSpecDefined = true; // a reference from an earlier calibration
        Choose(c.pr ? "Photo Research" : "Spectrolino", c.pr ? pr.portName() : spectrolino.portName());
        session->PressConnect();
        ASSERT_EQ(session->connectCaption.toStdString(), "Disconnect")
            << session->connectText.toStdString() << ": " << messages.join(QLatin1Char('\n')).toStdString();
        ChooseType("Transmissive");
        // Makes the clicks that succeed: none when clicks is 1, one when it is 2.
        for (int k = 1; k < c.clicks; ++k) session->PressCalibrate();
        // Taken after the successful clicks and just before the fault, so the comparison covers
        // the failing click alone.
        const Kept before = Keep();
        if (c.pr) pr.configure([&] { c.arrange(spectrolino, pr); });
        else spectrolino.configure([&] { c.arrange(spectrolino, pr); });
        session->PressCalibrate();

        EXPECT_EQ(session->calibrateText, QLatin1String(c.text));
        EXPECT_EQ(session->calibrateTone, InstrumentSession::Tone::Failed);
        EXPECT_EQ(messages, c.message ? QStringList{QLatin1String(c.message)} : QStringList{});
        // Also holds where the light box step failed: the caption goes back from Calibrate Trans.
        // to Calibrate, and the next try starts again at the white tile. The XTH differs and
        // repeats only its black step.
        EXPECT_EQ(session->calibrateCaption, QLatin1String(c.caption));
        EXPECT_TRUE(session->calibrateEnabled);
        EXPECT_TRUE(opened.isEmpty());
        // Only the flag may differ; the type, the connected state and the address of the reference
        // object must be as before.
        Kept expected = before;
        if (c.referenceWithdrawn) expected.defined = false; // its values stay, but no longer count
        EXPECT_TRUE(Keep() == expected);
        session->PressConnect(); // Disconnect
    }
}

TEST_F(SerialSessionTest, PhotoResearchConnectsAndSetsUpEachType)
{
    PRxxxSim device;
    ASSERT_FALSE(device.portName().empty());
    Choose("Photo Research", device.portName());
    EXPECT_TRUE(session->portShown);
    EXPECT_FALSE(session->baudShown);
    session->PressConnect();
    ASSERT_EQ(session->connectCaption.toStdString(), "Disconnect")
        << session->connectText.toStdString() << ": " << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(session->connectText, QStringLiteral("Connected to PR-655"));
    EXPECT_EQ(app.InstrumentName, "PR-655");
    EXPECT_EQ(app.InstrumentSerialNumber, "65012345");
    EXPECT_EQ(session->types, (QStringList{QStringLiteral("Emissive-Monitor"), QStringLiteral("Reflective"),
                                           QStringLiteral("Transmissive")}));
    EXPECT_EQ(session->aperture.items.size(), 4);

    // The monitor needs no calibration: "Next" goes straight to its window without a reading.
    ChooseType("Emissive-Monitor");
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("Next"));
    session->PressCalibrate();
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecEmisMon")});
    // The device counts over the whole test, so the four readings expected further down all belong
    // to the light box calibration.
    EXPECT_EQ(device.measurementsTaken(), 0);
    EXPECT_EQ(app.SpecimenType, "Emissive-Monitor");

    ChooseType("Transmissive");
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("Calibrate"));
    EXPECT_EQ(session->calibrateText,
              QStringLiteral("Aim the PR instrument at the light box measurement spot, then click Calibrate."));
    EXPECT_TRUE(messages.isEmpty()); // the white tile warning is for reflective work only
    session->PressCalibrate();
    ASSERT_EQ(session->calibrateText, QStringLiteral("Calibrated")) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(device.measurementsTaken(), 4);
    // The list still holds the monitor's window from the step before, so only the last entry is
    // compared.
    EXPECT_EQ(opened.back(), QStringLiteral("WinMeasSpecTrans"));
    EXPECT_EQ(app.SpecimenType, "Transmissive");
    ASSERT_TRUE(app.RelSpecDefined);
    EXPECT_EQ(app.RelSpecimen->Type, SpectrumType::Transmissive);
    EXPECT_EQ(app.RelSpecimen->NumData, 101); // 380 to 780 nm by the instrument's 4 nm
    EXPECT_NEAR(app.RelSpecimen->DataOriginal[0], 0.50, 1e-12);
    EXPECT_NEAR(app.RelSpecimenAverage, 0.75, 1e-5); // the replies carry rounded values
    EXPECT_NEAR(app.RelSpecimenThreshold, 0.08 * app.RelSpecimenAverage, 1e-12);
    EXPECT_EQ(session->prWhiteReference(), nullptr); // the light box is no white tile

    ChooseType("Reflective");
    EXPECT_EQ(messages.size(), 1); // no tile reference loaded: calculations will be relative

    session->PressConnect(); // Disconnect
    EXPECT_EQ(session->connectCaption, QStringLiteral("Connect"));
    EXPECT_FALSE(app.InstrumentConnected);
    EXPECT_TRUE(app.InstrumentName.empty());
    EXPECT_TRUE(closed.contains(QStringLiteral("WinMeasSpecRefl")));
    EXPECT_TRUE(session->instrumentEnabled);
}

TEST_F(SerialSessionTest, PhotoResearchWithACosineReceptorMeasuresLightSources)
{
    PRxxxSim device;
    ASSERT_FALSE(device.portName().empty());
    // Changed before connecting, because the list of types follows from what the device reports
    // then.
    device.configure([&] { device.setup = "CR-250,1 deg"; });
    Choose("Photo Research", device.portName());
    session->PressConnect();
    ASSERT_EQ(session->types, QStringList{QStringLiteral("Emissive-Light")});
    // With a single type on offer, connecting also selects it, so the test calibrates without
    // choosing a type.
    EXPECT_EQ(session->TypeText(), QStringLiteral("Emissive-Light")); // chosen at once
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("Next"));
    session->PressCalibrate();
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecEmis")});
    EXPECT_EQ(app.SpectrumType, 0);
    EXPECT_TRUE(messages.isEmpty()); // no ambient filter on a PR
}

// The geometry chosen is the one the instrument is armed with and every specimen records, through both
// calibration steps: "Sphere-SCI+SCE" arms the trigger with code 12 (10 mm) and files an SCI and an SCE
// specimen, each named by its geometry and keeping the instrument's illuminant.
TEST_F(SerialSessionTest, XTHGeometryChosenIsArmedAndRecorded)
{
    XTHSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    Choose("ColorEye XTH", device.portName());
    session->PressConnect();
    ASSERT_EQ(session->geometry.items.size(), 3);
    // Differs from the 5 mm that the XTH reports when nothing is chosen, so the aperture and
    // trigger code checked below can only come from this choice.
    session->ChooseAperture(static_cast<int>(session->aperture.items.indexOf(QStringLiteral("10 mm"))));
    session->SetGeometry(QStringLiteral("Sphere-SCI+SCE")); // as the box reports the user's choice
    EXPECT_EQ(session->geometry.chosen, 2);
    // White first, then black; the window opens only after the second.
    session->PressCalibrate();
    session->PressCalibrate();
    ASSERT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    EXPECT_EQ(session->geometry.current(), QStringLiteral("Sphere-SCI+SCE")) << "the choice stays after calibrating";
    EXPECT_EQ(app.InstrumentGeometry, "Sphere-SCI+SCE");
    EXPECT_EQ(app.InstrumentAperture, "10 mm");

    InstrumentDrivers drivers;
    // Readings go through the driver the session connected and calibrated, so they use the
    // geometry and aperture chosen there.
    drivers.xth = session->xth();
    ReadingRun run;
    run.setAcquirer(MakeReflectiveAcquirer(app, drivers));
    ASSERT_NE(run.acquirer(), nullptr);
    // Filled from App, as the calibration left it, so the specimens below show what was recorded
    // there and not what the test chose.
    InstrumentFields f;
    f.instrument = QString::fromStdString(app.InstrumentName);
    f.geometry = QString::fromStdString(app.InstrumentGeometry);
    f.aperture = QString::fromStdString(app.InstrumentAperture);
    f.illuminant = QString::fromStdString(app.InstrumentIlluminant);
    f.geometryInName = true;
    run.setInstrumentFields(f);
    // Leaves only the trigger request in the log, so the comparison below can be exact.
    device.clearLog();
    EXPECT_EQ(run.take(ReadingRun::Source::Poll).outcome, ReadingRun::Outcome::NothingYet); // arms the trigger
    // The request still has to reach the simulator, so the log is read only after it has settled.
    device.settle();
    EXPECT_EQ(device.log(), std::vector<std::string>{"T 12"});
    device.pressButton();
    // Polls until the reading counts. The deadline ends the loop if the device never delivers, and
    // the assertion after it then fails instead of the test hanging.
    ReadingRun::Outcome outcome = ReadingRun::Outcome::NothingYet;
    // Two readings, SCI and SCE, about two seconds.
    for (const TickDeadline deadline(500); outcome == ReadingRun::Outcome::NothingYet && !deadline.expired();)
        outcome = run.take(ReadingRun::Source::Poll).outcome;
    ASSERT_EQ(outcome, ReadingRun::Outcome::Counted);
    SpecimenFields fields;
    fields.id1 = QStringLiteral("Tile");
    const auto specimens = run.makeSpecimens(fields, QStringLiteral("2026-01-01 00:00:00"));
    ASSERT_EQ(specimens.size(), 2u);
    EXPECT_EQ(specimens[0]->Id1, "Tile SCI");
    EXPECT_EQ(specimens[1]->Id1, "Tile SCE");
    // The combined geometry is split, one part to each specimen, while App keeps the combined
    // name.
    EXPECT_EQ(specimens[0]->Geometry, "Sphere-SCI");
    EXPECT_EQ(specimens[1]->Geometry, "Sphere-SCE");
    EXPECT_EQ(specimens[0]->InstrIlluminant, "Xenon");
    EXPECT_EQ(specimens[1]->InstrIlluminant, "Xenon");
    EXPECT_NEAR(specimens[1]->DataOriginal[0], 0.05, 1e-9);
}

// The Spectrolino's illuminant is the label the window shows; it follows the filter.
TEST_F(SerialSessionTest, SpectrolinoRecordsTheIlluminantItShows)
{
    SpectrolinoSim device;
    ASSERT_FALSE(device.portName().empty());
    Choose("Spectrolino", device.portName());
    session->PressConnect();
    ChooseType("Reflective");
    EXPECT_EQ(session->condition.label, QStringLiteral("M0 (Illum. A)"));
    session->PressCalibrate();
    ASSERT_EQ(opened.size(), 1);
    // App takes the label shown at the moment the calibration finishes, so it is checked after the
    // click.
    EXPECT_EQ(app.InstrumentIlluminant, "M0 (Illum. A)");
    // The device's filter changes first and the session's choice follows, so the second
    // calibration finds both on D65.
    device.configure([&] { device.filterCode = 3; }); // the D65 filter put on
    ChooseType("Reflective");
    session->ChooseFilter(static_cast<int>(session->filter.items.indexOf(QStringLiteral("D65"))));
    EXPECT_EQ(session->condition.label, QStringLiteral("D65"));
    session->PressCalibrate();
    // A second entry shows that the calibration with the new filter ran through and opened the
    // window again.
    ASSERT_EQ(opened.size(), 2) << session->calibrateText.toStdString();
    EXPECT_EQ(app.InstrumentIlluminant, "D65");
    EXPECT_EQ(app.InstrumentFilter, "D65");
}

// A wrong instrument tried on a port is no dead end: the next serial instrument chosen can be connected on
// the port still chosen.
TEST_F(SerialSessionTest, AnotherInstrumentConnectsAfterAFailedConnect)
{
    PRxxxSim device;
    ASSERT_FALSE(device.portName().empty());
    Choose("Spectrolino", device.portName());
    session->PressConnect(); // a PR does not speak the Spectrolino's protocol
    ASSERT_EQ(session->connectCaption, QStringLiteral("Connect"));
    EXPECT_FALSE(app.InstrumentConnected);
    // Chooses the row directly and not through Choose, which would open the window afresh and pick
    // the port itself, hiding whether the port was kept.
    for (std::size_t i = 0; i < session->rows.size(); ++i)
        if (session->rows[i].text == QLatin1String("Photo Research")) session->ChooseInstrument(static_cast<int>(i));
    EXPECT_EQ(session->port, 0);
    EXPECT_TRUE(session->connectEnabled);
    EXPECT_TRUE(session->connectShown);
    // The text is back to its neutral state: the failure of the first instrument does not carry
    // over to the next.
    EXPECT_EQ(session->connectText, QStringLiteral("No instrument connected"));
    session->PressConnect();
    EXPECT_EQ(session->connectCaption.toStdString(), "Disconnect")
        << session->connectText.toStdString() << ": " << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(session->connectText, QStringLiteral("Connected to PR-655"));
}

// The lens and apertures come from the accessory queries: an instrument that does not answer them is not
// connected, and the user hears it at once, not at the first reading.
TEST_F(SerialSessionTest, APhotoResearchWhoseAccessoriesDoNotAnswerIsNotConnected)
{
    // Each pass silences one query on a new device, so every one of the three is shown to be
    // enough to refuse the connection.
    for (const char* query : {"D112", "D116", "D602"}) {
        SCOPED_TRACE(query);
        PRxxxSim device;
        ASSERT_FALSE(device.portName().empty());
        // Put in before connecting, since the accessories are asked for during the connection.
        device.injectFault(SimFault::Silent, query);
        messages.clear();
        beeps = 0;
        Choose("Photo Research", device.portName());
        session->PressConnect();
        ASSERT_EQ(messages.size(), 1);
        // Compares only the start, so the message may go on to give a cause.
        EXPECT_TRUE(messages[0].startsWith(QLatin1String(kPRConnectFailedMessage))) << messages[0].toStdString();
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(session->connectCaption, QStringLiteral("Connect"));
        EXPECT_TRUE(session->types.isEmpty());
        EXPECT_FALSE(session->optionsShown);
        // Asks the driver itself: the refused connection must be closed there too, not only shown
        // as closed by the session.
        EXPECT_FALSE(session->prxxx()->isConnected());
        EXPECT_FALSE(app.InstrumentConnected);
    }
}

} // namespace
} // namespace kv
