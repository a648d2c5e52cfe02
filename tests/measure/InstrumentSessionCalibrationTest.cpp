// The emissive and transmissive calibrations of the i1Pro and i1Pro3, with every measurement window
// registered: each type ends in its own window with App holding the type, and a transmissive set-up also
// holds the light box reference its window divides by.
#include "measure/InstrumentSession.h"

#include "measure/AcquirerDispatch.h"

#include "SimLibrary.h"
#include "instruments/Instrument.h"
#include "model/Specimen.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

class CalibrationTest : public ::testing::Test {
protected:
    CalibrationTest()
    {
        InstrumentSession::Hooks hooks;
        hooks.message = [this](const QString& text) { messages << text; };
        hooks.windowAvailable = [](const QString&) { return true; };
        hooks.openWindow = [this](const QString& name) { opened << name; };
        hooks.closeWindow = [this](const QString& name) { closed << name; };
        session = std::make_unique<InstrumentSession>(app, test::SimFolder(), hooks);
        app.MeasSpecSelected = true;
        app.LightThreshold = 0.08;
        // The reference in force before any calibration: a failure must leave exactly this one.
        app.RelSpecimen = std::make_shared<Specimen>();
        app.RelSpecimen->Id1 = "Light box A";
        i1.setReadings(test::SeededReadings(36), 4, 36);
        i13.setReadings(test::SeededReadings(36), 4, 36);
    }

    // Chooses the first device of the family (the other family has none) and the type.
    void Connect(bool pro3, const char* type)
    {
        i1.call<void(int)>("KvSim_SetDeviceCount", pro3 ? 0 : 1);
        i13.call<void(int)>("KvSim_SetDeviceCount", pro3 ? 1 : 0);
        app.MeasSpecSelected = true; // closing the session clears it
        app.SpecimenType.clear();
        session->Open({});
        session->ChooseInstrument(0);
        ASSERT_EQ(session->connectCaption.toStdString(), "Disconnect")
            << session->connectText.toStdString() << ": " << messages.join(QLatin1Char('\n')).toStdString();
        const int row = static_cast<int>(session->types.indexOf(QLatin1String(type)));
        ASSERT_GE(row, 0) << type;
        session->ChooseType(row);
        ASSERT_TRUE(session->calibrateEnabled) << session->calibrateText.toStdString();
    }
    test::SimLibrary& Sim(bool pro3) { return pro3 ? i13 : i1; }

    App app;
    test::SimLibrary i1{"i1Pro64"};
    test::SimLibrary i13{"i1Pro364"};
    QStringList messages, opened, closed;
    std::unique_ptr<InstrumentSession> session;
};

struct TypeCase {
    bool pro3;
    const char* type;
    std::int64_t spectrumType;
    const char* mode; // the measurement mode the calibration (or, for the i1Pro3, the finish) sets
    const char* window;
    const char* prompt; // the ambient filter reminder, or nullptr
};

TEST_F(CalibrationTest, EachTypeCalibratesIntoItsWindow)
{
    const TypeCase cases[] = {
        {false, "Emissive-Monitor", 1, "EmissionSpot", "WinMeasSpecEmisMon", nullptr},
        {false, "Emissive-Light", 0, "AmbientLightSpot", "WinMeasSpecEmis", "Attach the ambient filter to the i1Pro"},
        {false, "Emissive-Flash", 0, "AmbientLightScan", "WinMeasSpecEmis", "Attach the ambient filter to the i1Pro"},
        {true, "Emissive-Monitor", 1, "EmissionSpot", "WinMeasSpecEmisMon", nullptr},
        {true, "Emissive-Light", 0, "AmbientLightSpot", "WinMeasSpecEmis", "Attach the ambient filter to the i1Pro3"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(std::string(c.pro3 ? "i1Pro3 " : "i1Pro ") + c.type);
        session->Close();
        i1.call<void()>("KvSim_Reset");
        i13.call<void()>("KvSim_Reset");
        messages.clear();
        opened.clear();
        Connect(c.pro3, c.type);
        EXPECT_EQ(app.SpectrumType, c.spectrumType);
        session->PressCalibrate();
        EXPECT_EQ(session->calibrateText, QStringLiteral("Calibrated"));
        EXPECT_EQ(opened, QStringList{QLatin1String(c.window)});
        EXPECT_EQ(messages, c.prompt ? QStringList{QLatin1String(c.prompt)} : QStringList{});
        EXPECT_TRUE(app.InstrumentConnected);
        EXPECT_EQ(app.SpecimenType, c.type);
        const std::string prefix = c.pro3 ? "I1PRO3_SetOption #0 MeasurementMode=" : "I1_SetOption #0 MeasurementMode=";
        EXPECT_FALSE(Sim(c.pro3).lines(prefix + c.mode).empty());
        const std::size_t flash = std::string(c.type) == "Emissive-Flash" ? 1u : 0u;
        EXPECT_EQ(i1.lines("I1_SetOption #0 RecognitionKey=RecognitionFlash").size(), flash);
        EXPECT_FALSE(app.RelSpecDefined); // only the light box gives a reference
    }
}

TEST_F(CalibrationTest, TransmissiveTakesTheLightBoxInASecondClick)
{
    for (const bool pro3 : {false, true}) {
        SCOPED_TRACE(pro3 ? "i1Pro3" : "i1Pro");
        session->Close();
        Sim(pro3).call<void()>("KvSim_Reset");
        Sim(pro3).setReadings(test::SeededReadings(36), 4, 36);
        app.RelSpecDefined = false;
        opened.clear();
        Connect(pro3, "Transmissive");
        EXPECT_EQ(app.SpectrumType, 4);

        session->PressCalibrate();
        EXPECT_EQ(session->calibrateCaption, QStringLiteral("Calibrate Trans."));
        EXPECT_EQ(session->calibrateText,
                  QStringLiteral("Place the %1 on the light box measurement spot then click Calibrate Trans.")
                      .arg(pro3 ? QStringLiteral("i1Pro3") : QStringLiteral("i1Pro")));
        EXPECT_TRUE(session->calibrateEnabled);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_FALSE(app.InstrumentConnected);
        EXPECT_TRUE(Sim(pro3).lines(pro3 ? "I1PRO3_TriggerMeasurement" : "I1_TriggerMeasurement").empty());

        session->PressCalibrate();
        EXPECT_EQ(session->calibrateText, QStringLiteral("Calibrated"));
        EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecTrans")});
        EXPECT_EQ(app.SpecimenType, "Transmissive");
        EXPECT_EQ(Sim(pro3).lines(pro3 ? "I1PRO3_TriggerMeasurement" : "I1_TriggerMeasurement").size(), 4u);
        ASSERT_TRUE(app.RelSpecDefined);
        ASSERT_NE(app.RelSpecimen, nullptr);
        EXPECT_EQ(app.RelSpecimen->Id1, "Light box A"); // the reference keeps its name
        EXPECT_EQ(app.RelSpecimen->NumData, 36);
        EXPECT_NEAR(app.RelSpecimen->DataOriginal[0], 0.5, 1e-7);
        EXPECT_NEAR(app.RelSpecimen->DataStdDev[0], 0.016330, 5e-7);
        EXPECT_NEAR(app.RelSpecimenAverage, 0.5, 1e-7);
        EXPECT_NEAR(app.RelSpecimenThreshold, 0.04, 1e-8);
        if (pro3) {
            // The light box is read in emission, and the i1Pro3 is left measuring emission.
            const auto modes = i13.lines("I1PRO3_SetOption #0 MeasurementMode=");
            ASSERT_FALSE(modes.empty());
            EXPECT_EQ(modes.back(), "I1PRO3_SetOption #0 MeasurementMode=EmissionSpot");
        }
    }
}

// Calibrated for reflectance with the reflective window open, then calibrated for transmission: the
// reflective windows close at the type change, and a reflective reader still holding the instrument sets its
// own mode before it triggers, so nothing is read in the emission mode the light box left.
TEST_F(CalibrationTest, ATypeChangeClosesTheOtherTypesWindowsAndEveryReaderSetsItsMode)
{
    session->Close();
    app.RelSpecDefined = false;
    Connect(false, "Reflective");
    session->PressCalibrate();
    ASSERT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    InstrumentDrivers drivers;
    drivers.i1 = session->i1Pro();
    drivers.i1Device = app.i1Device;
    const std::unique_ptr<Acquirer> reflective = MakeReflectiveAcquirer(app, drivers);
    ASSERT_NE(reflective, nullptr);

    closed.clear();
    session->ChooseType(static_cast<int>(session->types.indexOf(QLatin1String("Transmissive"))));
    EXPECT_TRUE(closed.contains(QLatin1String("WinMeasSpecRefl")));
    EXPECT_TRUE(closed.contains(QLatin1String("WinMeasChartRefl")));
    EXPECT_FALSE(closed.contains(QLatin1String("WinMeasSpecTrans"))) << "the new type's window stays";
    EXPECT_FALSE(closed.contains(QLatin1String("WinMeasChartTrans")));
    closed.clear();
    session->ChooseType(session->type);
    EXPECT_TRUE(closed.isEmpty()) << "choosing the same type again closes nothing";

    session->PressCalibrate();
    session->PressCalibrate();
    ASSERT_EQ(session->calibrateText, QStringLiteral("Calibrated"));
    ASSERT_EQ(i1.lines("I1_SetOption #0 MeasurementMode=").back(), "I1_SetOption #0 MeasurementMode=EmissionSpot");

    const std::size_t logged = i1.log().size();
    const Acquisition a = reflective->Measure();
    ASSERT_EQ(a.kind, Acquisition::Kind::Reading) << a.message.toStdString();
    const std::string after = i1.log().substr(logged);
    const std::size_t mode = after.find("I1_SetOption #0 MeasurementMode=ReflectanceSpot");
    ASSERT_NE(mode, std::string::npos) << after;
    EXPECT_LT(mode, after.find("I1_TriggerMeasurement")) << after;
}

struct FailureCase {
    const char* name;
    bool pro3;
    int clicks; // the failing click; those before it succeed
    const char* refuse;
    int nth; // the matching call refused, counted from 1
    std::int64_t code;
    const char* text;      // what the calibration text shows; empty for the library's wording of code
    const char* caption;   // the caption afterwards
    std::size_t calibrations; // library calibrations made by the failing click
};

// Refusals at every step: nothing opens, App keeps its type, flags and reference, and the next click tries
// again from where the caption says.
TEST_F(CalibrationTest, EveryRefusalLeavesAppAndItsReferenceUnchanged)
{
    const FailureCase cases[] = {
        {"i1Pro emission step", false, 1, "I1_Calibrate", 1, 52, "", "Calibrate", 1},
        {"i1Pro light box reading 3", false, 2, "I1_TriggerMeasurement", 3, 52, "Calibration failed.", "Calibrate", 0},
        {"i1Pro light box spectrum", false, 2, "I1_GetSpectrum", 1, 14, "Calibration failed.", "Calibrate", 0},
        // A failed white tile ends the click: its four modes are calibrated, but no emission step follows.
        {"i1Pro3 white tile", true, 1, "I1PRO3_Calibrate", 1, 52, "Calibration failed.", "Calibrate", 4},
        // Four white-tile modes calibrate before the emission step.
        {"i1Pro3 emission step", true, 1, "I1PRO3_Calibrate", 5, 53, "", "Calibrate", 5},
        {"i1Pro3 light box reading 4", true, 2, "I1PRO3_GetSpectrum", 4, 14, "Calibration failed.", "Calibrate", 0},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        session->Close();
        Sim(c.pro3).call<void()>("KvSim_Reset");
        opened.clear();
        app.RelSpecDefined = false;
        const std::shared_ptr<Specimen> before = app.RelSpecimen;
        Connect(c.pro3, "Transmissive");
        for (int k = 1; k < c.clicks; ++k) session->PressCalibrate();
        const std::string calibrate = c.pro3 ? "I1PRO3_Calibrate" : "I1_Calibrate";
        const std::size_t calibrationsBefore = Sim(c.pro3).lines(calibrate).size();
        Sim(c.pro3).refuse(c.refuse, c.nth, c.code);
        session->PressCalibrate();

        const QString text = *c.text ? QString::fromLatin1(c.text)
                                     : (c.pro3 ? I1Pro3ErrorText(c.code) : I1ProErrorText(c.code));
        EXPECT_EQ(session->calibrateText, text);
        EXPECT_EQ(session->calibrateTone, InstrumentSession::Tone::Failed);
        EXPECT_EQ(session->calibrateCaption, QLatin1String(c.caption));
        EXPECT_EQ(Sim(c.pro3).lines(calibrate).size() - calibrationsBefore, c.calibrations);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_FALSE(app.InstrumentConnected);
        EXPECT_TRUE(app.SpecimenType.empty());
        EXPECT_EQ(app.SpectrumType, 4);
        EXPECT_FALSE(app.RelSpecDefined);
        EXPECT_EQ(app.RelSpecimen, before);

        // Still usable: the steps run again from the first and reach the window.
        ASSERT_TRUE(session->calibrateEnabled);
        session->PressCalibrate();
        session->PressCalibrate();
        EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecTrans")});
        EXPECT_TRUE(app.RelSpecDefined);
        EXPECT_NE(app.RelSpecimen, before);
    }
}

TEST_F(CalibrationTest, AValidI1Pro3CalibrationStillAsksForTheLightBoxWithoutAReference)
{
    Connect(true, "Reflective");
    session->PressCalibrate();
    ASSERT_TRUE(session->calibrationSuccessful);
    ASSERT_GE(session->expireMinutes, 5);
    opened.clear();

    const int transmissive = static_cast<int>(session->types.indexOf(QStringLiteral("Transmissive")));
    session->ChooseType(transmissive);
    EXPECT_TRUE(opened.isEmpty()); // no reference yet: the light box must be measured first
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("Calibrate"));
    session->PressCalibrate();
    session->PressCalibrate();
    ASSERT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecTrans")});

    // With the reference taken, the still valid calibration finishes at once.
    const std::size_t calibrations = i13.lines("I1PRO3_Calibrate").size();
    session->ChooseType(transmissive);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(i13.lines("I1PRO3_Calibrate").size(), calibrations);
}

TEST_F(CalibrationTest, ChoosingTheTypeAgainStartsOverFromTheFirstStep)
{
    Connect(false, "Transmissive");
    session->PressCalibrate();
    ASSERT_EQ(session->calibrateCaption, QStringLiteral("Calibrate Trans."));
    session->ChooseType(static_cast<int>(session->types.indexOf(QStringLiteral("Transmissive"))));
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("Calibrate"));
    EXPECT_EQ(session->calibrateText, QStringLiteral("Place the i1Pro on the white calibration tile, then click Calibrate."));
}

// Without the instrument's library the choice fails with the library's own words, and the window stays
// open for another choice with nothing recorded in App.
TEST(MissingLibrary, LeavesTheChoiceOpenAndAppUnchanged)
{
    struct Case { const char* name; bool pressConnect; const char* library; };
    const Case cases[] = {{"FD-7", true, "libfxAPI"}, {"eXact", false, "eXact"}, {"MYIRO-1", false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        QStringList messages;
        int beeps = 0;
        InstrumentSession::Hooks hooks;
        hooks.message = [&](const QString& text) { messages << text; };
        hooks.beep = [&] { ++beeps; };
        hooks.windowAvailable = [](const QString&) { return true; };
        InstrumentSession session(app, QStringLiteral("/nonexistent-folder"), hooks);
        session.Open({});
        ASSERT_EQ(session.rows.size(), 6u); // no i1 family without its library
        for (std::size_t i = 0; i < session.rows.size(); ++i)
            if (session.rows[i].text == QLatin1String(c.name)) session.ChooseInstrument(static_cast<int>(i));
        if (c.pressConnect) session.PressConnect();
        EXPECT_EQ(beeps, 1);
        if (c.library) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.front().contains(QLatin1String(c.library))) << messages.front().toStdString();
        }
        EXPECT_TRUE(session.instrumentEnabled);
        EXPECT_FALSE(session.optionsShown);
        EXPECT_FALSE(session.calibrateEnabled);
        EXPECT_FALSE(app.InstrumentConnected);
        EXPECT_EQ(app.currentInstrument, nullptr);
        EXPECT_TRUE(app.InstrumentSerialNumber.empty());
    }
}

// A driver object whose transmissive calibration measures the light box hands its reference back; the
// session installs it as the program's light reference.
class LightBoxInstrument : public Instrument {
public:
    std::int64_t calibratedMode = -1;
    ReferenceCalibration Calibrate(std::int64_t mode, const Specimen* previous, double lightThreshold) override
    {
        calibratedMode = mode;
        ReferenceCalibration r;
        if (mode != Transmissive) return r;
        const std::vector<double> reading(36, 0.25);
        r.reference = MakeLightReference({reading, reading, reading, reading}, kI1ReferenceGrid, previous,
                                         lightThreshold);
        return r;
    }
};

TEST(ObjectCalibration, ATransmissiveReferenceIsInstalled)
{
    App app;
    app.LightThreshold = 0.1;
    auto object = std::make_shared<LightBoxInstrument>();
    app.currentInstrument = object;
    app.InstrumentName = "MYIRO-1";
    InstrumentSession::Hooks hooks;
    hooks.windowAvailable = [](const QString&) { return true; };
    QStringList opened;
    hooks.openWindow = [&](const QString& name) { opened << name; };
    app.MeasSpecSelected = true;
    InstrumentSession session(app, QStringLiteral("/nonexistent-folder"), hooks);
    // The state a connected object with a transmissive type leaves.
    session.optionsShown = true;
    session.types = QStringList{QStringLiteral("Transmissive")};
    session.ChooseType(0);
    ASSERT_TRUE(session.calibrateEnabled);
    EXPECT_EQ(object->CurrentMeasureMode, Instrument::Reflective); // choosing the type sets no mode
    session.PressCalibrate();
    EXPECT_EQ(object->calibratedMode, Instrument::Transmissive);
    EXPECT_EQ(object->CurrentMeasureMode, Instrument::Transmissive); // set when the calibration finished
    EXPECT_EQ(session.calibrateText, QStringLiteral("Calibrated"));
    ASSERT_TRUE(app.RelSpecDefined);
    EXPECT_DOUBLE_EQ(app.RelSpecimen->DataOriginal[0], 0.25);
    EXPECT_DOUBLE_EQ(app.RelSpecimenAverage, 0.25);
    EXPECT_DOUBLE_EQ(app.RelSpecimenThreshold, 0.025);
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecTrans")});
    app.currentInstrument.reset();
}

} // namespace
} // namespace kv
