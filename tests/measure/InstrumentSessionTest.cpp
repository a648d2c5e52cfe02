/*
 * Drives InstrumentSession the way its window would, over simulated instrument libraries, and
 * checks the lookup tables that it relies on. The table tests call the lookup functions directly.
 * The session tests share a fixture whose hooks record messages, beeps and windows opened or
 * closed. A typical test sets up the simulated devices, calls Open, then chooses an instrument, a
 * type and perhaps a condition, and presses Calibrate. Results are read from three places: the
 * session's public fields, the shared App, and the calls that the simulated libraries recorded.
 * The order matters, because rows exist only after Open, and types and conditions depend on the
 * choice before them.
 */
#include "measure/InstrumentSession.h"

#include "base/TickClock.h"
#include "measure/InstrumentTables.h"

#include "SimLibrary.h"
#include "instruments/Instrument.h"
#include "settings/AppSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

using Lines = std::vector<std::string>;

// An empty string gives an empty list, not a list with one empty field. Otherwise no field is
// dropped or trimmed: "a,,b," has three commas and so yields four fields, the second and the last
// of them empty.
TEST(InstrumentTables, CommaListKeepsFieldsAsTheyStand)
{
    EXPECT_TRUE(CommaList(QString()).isEmpty());
    EXPECT_EQ(CommaList(QStringLiteral("5 mm,10 mm")), (QStringList{QStringLiteral("5 mm"), QStringLiteral("10 mm")}));
    EXPECT_EQ(CommaList(QStringLiteral("a,,b,")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}));
    EXPECT_EQ(CommaList(QStringLiteral(" x ")), QStringList{QStringLiteral(" x ")});
}

TEST(InstrumentTables, TypesPickTheirWindowByAppSpectrumType)
{
    // A null chart means that the type has a spot window but no chart window, as for
    // Emissive-Light.
    struct Case { const char* type; std::int64_t spectrum; const char* spot; const char* chart; };
    const Case cases[] = {{"Emissive-Monitor", 1, "WinMeasSpecEmisMon", "WinMeasChartEmisMon"},
                          {"Emissive-Light", 0, "WinMeasSpecEmis", nullptr},
                          {"Emissive-Flash", 0, "WinMeasSpecEmis", nullptr},
                          {"Reflective", 3, "WinMeasSpecRefl", "WinMeasChartRefl"},
                          {"Transmissive", 4, "WinMeasSpecTrans", "WinMeasChartTrans"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const MeasurementTypeRow* row = MeasurementTypeFor(QString::fromLatin1(c.type));
        // An assertion rather than an expectation, because the lines below dereference the row and
        // would crash on null.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->spectrumType, c.spectrum);
        EXPECT_STREQ(row->spot.name, c.spot);
        EXPECT_EQ(row->chart.name == nullptr, c.chart == nullptr);
        // The same window must be found from the spectrum number alone. Emissive-Light and
        // Emissive-Flash both use 0, which works because they share one spot window.
        const MeasurementWindowPlace* spot = MeasurementWindowFor(c.spectrum, false);
        ASSERT_NE(spot, nullptr);
        EXPECT_STREQ(spot->name, c.spot);
    }
    EXPECT_EQ(MeasurementTypeFor(QString()), nullptr);
    EXPECT_EQ(MeasurementWindowFor(2, false), nullptr); // observer data are never measured
    // Spectrum 0 has a spot window but no chart window, so asking for the chart gives null
    // although the number itself is known.
    EXPECT_EQ(MeasurementWindowFor(0, true), nullptr);
}

TEST(InstrumentTables, FinishConditionTable)
{
    // A null filter marks a condition that the column does not offer, so no result is expected. An
    // empty illuminant marks a result that carries a filter but leaves the illuminant unset.
    struct Case { FinishColumn column; const char* condition; const char* illuminant; const char* filter; };
    const Case cases[] = {
        {FinishColumn::Object, "M2 (UV Cut)", "A", "UV-Cut"},
        {FinishColumn::Object, "M3 (Polarized)", nullptr, nullptr},
        {FinishColumn::I1ProE, "M0+M1+M2", "M0+M1+M2", "None"},
        {FinishColumn::I1Pro3LA, "M2 (UV Cut)", "", "None"}, // "" = kept
        {FinishColumn::I1Pro3LA, "M3 (Polarized)", "M3", "Polarizer"},
        {FinishColumn::I1Pro3SA, "M3 (Polarized)", nullptr, nullptr},
        {FinishColumn::Exact, "M0+M2+M3", "M0+M2+M3", "None"},
        {FinishColumn::Exact, "M3 (Polarized)", "A", "Polarizer"},
        {FinishColumn::FD7, "M1 (D50)", "D50", "None"},
        {FinishColumn::FD7, "M0+M1+M2", nullptr, nullptr},
        {FinishColumn::FD7, "Xenon", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        const std::optional<FinishCondition> f = FinishConditionFor(c.column, QString::fromLatin1(c.condition));
        ASSERT_EQ(f.has_value(), c.filter != nullptr);
        // Must come before the illuminant is read: rows without a result have a null illuminant,
        // and the next check dereferences that pointer.
        if (!f) continue;
        EXPECT_EQ(f->filter, QString::fromLatin1(c.filter));
        // For "M2 (UV Cut)" in the I1Pro3LA column the illuminant is "", so the optional must be
        // empty. For "M3 (Polarized)" in the same column it must hold "M3".
        if (*c.illuminant) EXPECT_EQ(f->illuminant.value_or(QString()), QString::fromLatin1(c.illuminant));
        else EXPECT_FALSE(f->illuminant.has_value());
    }
}

// M1 has to be absent from both the list that is offered and the effect lookup. If only the list
// left it out, a condition set by another route could still take effect.
TEST(InstrumentTables, ExactNeverOffersM1)
{
    EXPECT_FALSE(CommaList(ExactConditions()).contains(QStringLiteral("M1 (D50)")));
    EXPECT_FALSE(ConditionEffectFor(QStringLiteral("eXact"), QStringLiteral("M1 (D50)")).has_value());
    // The FD-7 session test expects this same 160 in fdmeasmode and in the call that reaches the
    // library.
    EXPECT_EQ(ConditionEffectFor(QStringLiteral("FD-7"), QStringLiteral("M2 (UV Cut)"))->fd7Code, 160);
}

// A session over the simulated libraries that records what the user would see and hear.
class SessionTest : public ::testing::Test {
protected:
    // Only WinMeasSpecRefl is reported as available, so in these tests Reflective is the type that
    // can go through to an open window. Transmissive has a table row but is refused for want of
    // its window.
    SessionTest()
    {
        InstrumentSession::Hooks hooks;
        hooks.message = [this](const QString& text) { messages << text; };
        hooks.beep = [this] { ++beeps; };
        hooks.windowAvailable = [](const QString& name) { return name == QLatin1String("WinMeasSpecRefl"); };
        hooks.openWindow = [this](const QString& name) { opened << name; };
        hooks.closeWindow = [this](const QString& name) { closed << name; };
        session = std::make_unique<InstrumentSession>(app, folder, hooks);
        app.MeasSpecSelected = true;
    }

    // Finds the first row whose text starts with the prefix, or -1. The match is case-sensitive,
    // and a prefix of "i1Pro" would also match an i1Pro3 row, so tests that list both kinds ask
    // for "i1Pro3". Rows are filled by Open, so call it after that.
    int Row(const QString& prefix) const
    {
        for (std::size_t i = 0; i < session->rows.size(); ++i)
            if (session->rows[i].text.startsWith(prefix)) return static_cast<int>(i);
        return -1;
    }
    // Gives -1 when the type is not offered. The list belongs to the chosen instrument, so the
    // index is looked up after ChooseInstrument and must not be kept across a new choice.
    int TypeRow(const char* type) const { return static_cast<int>(session->types.indexOf(QLatin1String(type))); }
    int ConditionRow(const char* c) const { return static_cast<int>(session->condition.items.indexOf(QLatin1String(c))); }

    QString folder = test::SimFolder();
    App app;
    // Each of these stands for one instrument library: call runs one of its functions by name,
    // refuse makes a named call fail with a given code, and lines returns the matching calls that
    // it recorded.
    test::SimLibrary i1{"i1Pro64"};
    test::SimLibrary i13{"i1Pro364"};
    test::SimLibrary exact{"eXact"};
    test::SimLibrary fd7{"libfxAPI"};
    test::SimLibrary myiro{"FDXSDK"};
    QStringList messages, opened, closed;
    int beeps = 0;
    // Declared last so that it is destroyed first. Its hooks write to the lists above and it works
    // on app, so all of those must outlive it.
    std::unique_ptr<InstrumentSession> session;
};

TEST_F(SessionTest, RowsCarryTheirDeviceAndBusyDevicesAreLeftOut)
{
    // Three i1Pro devices with the first one busy leave two rows. One i1Pro3 and the six rows that
    // need no detected device follow, which makes nine.
    i1.call<void(int)>("KvSim_SetDeviceCount", 3);
    i1.refuse("I1_OpenDevice #0", 0, 51); // the first is busy
    i13.call<void(int)>("KvSim_SetDeviceCount", 1);
    session->Open({});
    ASSERT_EQ(session->rows.size(), 2u + 1u + 6u);
    EXPECT_TRUE(session->rows[0].text.startsWith(QLatin1String("i1Pro ")));
    // Row 0 carries the handle of device 1, because device 0 was left out. A row number is
    // therefore not a device number, and code must take the handle from the row.
    EXPECT_EQ(session->rows[0].handle, i1.call<void*(int)>("KvSim_DeviceHandle", 1));
    EXPECT_EQ(session->rows[2].family, InstrumentSession::Row::Family::I1Pro3);
    EXPECT_EQ(session->rows[2].handle, i13.call<void*(int)>("KvSim_DeviceHandle", 0));
    EXPECT_EQ(session->rows.back().text, QStringLiteral("Photo Research"));

    // The i1Pro3 row reaches its own device although an i1Pro before it was left out.
    session->ChooseInstrument(2);
    EXPECT_EQ(app.i1Pro3Device, i13.call<void*(int)>("KvSim_DeviceHandle", 0));
    EXPECT_TRUE(session->connectText.startsWith(QLatin1String("Connected to i1Pro3(")));
    EXPECT_EQ(session->connectCaption.toStdString(), "Disconnect")
        << session->connectText.toStdString() << ": " << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(session->instrumentEnabled);
    EXPECT_EQ(session->types.size(), 4);
}

TEST_F(SessionTest, BeyondNineDevicesTheFirstNineAreListed)
{
    // Twelve devices are reported but nine are kept, so the list has 9 + 6 = 15 rows and app holds
    // the capped count, not the reported one.
    i1.call<void(int)>("KvSim_SetDeviceCount", 12);
    i13.call<void(int)>("KvSim_SetDeviceCount", 0);
    session->Open({});
    EXPECT_EQ(app.ni1Devices, 9);
    EXPECT_EQ(session->rows.size(), 9u + 6u);
}

TEST_F(SessionTest, AMissingLibraryLeavesOnlyItsFamilyOut)
{
    i13.call<void(int)>("KvSim_SetDeviceCount", 1);
    // A folder holding only the i1Pro3 library: the i1Pro family is absent, the rest listed.
    const QTemporaryDir onlyDir;
    ASSERT_TRUE(onlyDir.isValid());
    const QString only = onlyDir.path();
    ASSERT_TRUE(QFile::copy(QDir(folder).filePath(QStringLiteral("libi1Pro364.so")),
                            QDir(only).filePath(QStringLiteral("libi1Pro364.so"))));
    // The fixture still has its own i1Pro simulation, but this session looks in the folder it was
    // given. The hooks are left unset here, so Open must work without them.
    InstrumentSession partial(app, only, {});
    partial.Open({});
    ASSERT_EQ(partial.rows.size(), 1u + 6u);
    EXPECT_EQ(partial.rows[0].family, InstrumentSession::Row::Family::I1Pro3);

    // With no library at all, the six fixed rows are still listed. A missing library shows up for
    // those only when the instrument is chosen or connected.
    InstrumentSession none(app, QStringLiteral("/nonexistent-folder"), {});
    none.Open({});
    EXPECT_EQ(none.rows.size(), 6u);
}

TEST_F(SessionTest, I1ProReflectiveToTheMeasurementWindow)
{
    i1.call<void(int)>("KvSim_SetDeviceCount", 1);
    // Set before Open and before the instrument is chosen, so that the session meets the device
    // with these properties from the start.
    i1.call<void(int, const char*, const char*)>("KvSim_SetDeviceOption", 0, "HWRevision", "E");
    i1.call<void(int, const char*, const char*)>("KvSim_SetDeviceOption", 0, "HasUVcutFilter", "0");
    session->Open({});
    session->ChooseInstrument(0);
    ASSERT_EQ(app.InstrumentName, "i1Pro");
    session->ChooseType(TypeRow("Reflective"));
    EXPECT_EQ(app.SpectrumType, 3);
    EXPECT_TRUE(session->calibrateEnabled);
    EXPECT_EQ(session->calibrateText, QStringLiteral("Place the i1Pro on the white calibration tile, then click Calibrate."));
    // Checked first because ConditionRow would give -1 if the list had not been filled.
    ASSERT_EQ(session->condition.items.size(), 4);
    session->ChooseCondition(ConditionRow("M1 (D50)"));
    session->PressCalibrate();
    EXPECT_EQ(session->calibrateText, QStringLiteral("Calibrated"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    // InstrumentConnected stands for a finished set-up, not for an open device: after a refused
    // calibration it is still false although the i1Pro was connected.
    EXPECT_TRUE(app.InstrumentConnected);
    EXPECT_EQ(app.SpecimenType, "Reflective");
    EXPECT_EQ(app.InstrumentIlluminant, "D50");
    EXPECT_EQ(app.InstrumentFilter, "None");
    EXPECT_EQ(app.InstrumentGeometry, "45:0");
    EXPECT_EQ(app.InstrumentAperture, "4 mm");
    EXPECT_FALSE(app.InstrumentSerialNumber.empty());
}

TEST_F(SessionTest, TypesWithoutAWindowCannotBeCalibrated)
{
    i1.call<void(int)>("KvSim_SetDeviceCount", 1);
    session->Open({});
    session->ChooseInstrument(0);
    session->ChooseType(TypeRow("Transmissive"));
    // The type is still recorded in app although it cannot be measured here, so SpectrumType alone
    // does not show that a window exists.
    EXPECT_EQ(app.SpectrumType, 4);
    EXPECT_FALSE(session->calibrateEnabled);
    EXPECT_TRUE(session->calibrateText.contains(QLatin1String("not available")));
    // Pressed although the button is disabled: PressCalibrate has to check for itself, and neither
    // a window nor a call to the library may follow.
    session->PressCalibrate();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(i1.lines("I1_Calibrate").empty());
}

TEST_F(SessionTest, I1Pro3DisconnectClosesTheI1Pro3Device)
{
    i1.call<void(int)>("KvSim_SetDeviceCount", 1);
    i13.call<void(int)>("KvSim_SetDeviceCount", 1);
    session->Open({});
    // With one device of each kind the i1Pro stands before the i1Pro3, so a session that mixed up
    // the two families would close the wrong one below.
    session->ChooseInstrument(Row(QStringLiteral("i1Pro3")));
    session->PressConnect(); // reads "Disconnect"
    EXPECT_EQ(i13.lines("I1PRO3_CloseDevice").size(), 1u);
    EXPECT_TRUE(i1.lines("I1_CloseDevice").empty());
    EXPECT_EQ(session->connectCaption, QStringLiteral("Connect"));
    EXPECT_TRUE(session->instrumentEnabled);
    EXPECT_FALSE(session->optionsShown);
    // Chosen again after the disconnect, it is opened again and answers.
    session->ChooseInstrument(Row(QStringLiteral("i1Pro3")));
    EXPECT_EQ(session->connectCaption.toStdString(), "Disconnect")
        << session->connectText.toStdString() << ": " << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SessionTest, I1Pro3CalibrationSetsTheFlagAndAValidOneIsNotRepeated)
{
    i13.call<void(int)>("KvSim_SetDeviceCount", 1);
    // 1799 seconds are just under 30 minutes. Whole minutes are rounded down, 1799 / 60 = 29, so
    // the user is never promised more time than is left.
    i13.call<void(int, const char*, const char*)>("KvSim_SetDeviceOption", 0, "TimeUntilCalibrationExpire", "1799");
    session->Open({});
    session->ChooseInstrument(Row(QStringLiteral("i1Pro3")));
    ASSERT_EQ(app.InstrumentName.substr(0, 6), "i1Pro3");
    session->ChooseType(TypeRow("Reflective"));
    // The device already reports time left, yet the flag stays false until a calibration has been
    // made in this session.
    EXPECT_FALSE(session->calibrationSuccessful);
    session->PressCalibrate();
    EXPECT_TRUE(session->calibrationSuccessful);
    ASSERT_EQ(opened.size(), 1);
    // The expiry checks apply to the LA device, so they run only if the simulated device reports
    // itself as one.
    if (app.InstrumentName == "i1Pro3(LA)") {
        EXPECT_EQ(session->expireMinutes, 29);
        EXPECT_EQ(session->expiryText, QStringLiteral("Expires in 29 min."));
        // Choosing the type again finishes at once, without a new calibration.
        const std::size_t calibrations = i13.lines("I1PRO3_Calibrate").size();
        session->ChooseType(TypeRow("Reflective"));
        // An unchanged count shows that the library was not asked to calibrate again, while the
        // second entry in opened shows that the window was opened all the same.
        EXPECT_EQ(i13.lines("I1PRO3_Calibrate").size(), calibrations);
        EXPECT_EQ(opened.size(), 2);
    }
}

// A refused mode is said with the option it concerns, even when the library has no text for its code, and
// the calibration is never shown as done: the device would measure in another mode than the one shown.
TEST_F(SessionTest, ARefusedI1Pro3ModeNamesTheOptionAndIsNoCalibration)
{
    // The first code has a text in the library, which must appear in the message. The second has
    // none, so the message falls back to the number itself.
    struct Case { std::int64_t code; const char* why; };
    for (const Case c : {Case{9, "Invalid device handle"}, Case{987, "error 987"}}) {
        SCOPED_TRACE(c.code);
        // The reset removes the refusal armed in the round before, and messages is cleared so that
        // exactly one can be expected. The opened list needs no clearing, as both rounds must
        // leave it empty.
        i13.call<void()>("KvSim_Reset");
        i13.call<void(int)>("KvSim_SetDeviceCount", 1);
        messages.clear();
        session->Open({});
        session->ChooseInstrument(Row(QStringLiteral("i1Pro3")));
        session->ChooseType(TypeRow("Reflective"));
        // Emptied just before the calibration, so that anything found in it afterwards was written
        // by the refused set-up.
        app.SpecimenType.clear();
        // The mode is set again when the calibration is finished, after the white tile has calibrated it.
        i13.refuse("I1PRO3_SetOption #0 MeasurementMode=ReflectanceSpot", 2, c.code);
        session->PressCalibrate();
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QLatin1String("ReflectanceSpot"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QLatin1String(c.why))) << messages[0].toStdString();
        EXPECT_NE(session->calibrateText, QStringLiteral("Calibrated"));
        EXPECT_EQ(session->calibrateTone, InstrumentSession::Tone::Failed);
        EXPECT_TRUE(session->calibrateEnabled);
        EXPECT_FALSE(app.InstrumentConnected);
        EXPECT_TRUE(app.SpecimenType.empty()) << "nothing of the refused set-up is recorded";
        session->PressConnect(); // Disconnect
    }
}

TEST_F(SessionTest, MyiroThenDisconnectThenI1ProTakesTheI1ProPath)
{
    i1.call<void(int)>("KvSim_SetDeviceCount", 1);
    session->Open({});
    // The MYIRO-1 is driven through the object in app.currentInstrument, while the i1Pro has its
    // own path. The second half of the test shows that nothing of the first path is left to catch
    // the i1Pro's calls.
    session->ChooseInstrument(Row(QStringLiteral("MYIRO-1")));
    ASSERT_NE(app.currentInstrument, nullptr);
    EXPECT_EQ(session->connectText, QStringLiteral("Connected to MYIRO-1 SN 123456"));
    session->ChooseType(TypeRow("Reflective"));
    EXPECT_EQ(session->calibrateText,
              QStringLiteral("Place the calibration tile on the MYIRO's aperture, then click Calibrate."));
    session->PressCalibrate();
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    // No condition was chosen in this test, so this comes from the one that the session starts
    // with.
    EXPECT_EQ(app.InstrumentIlluminant, "A");

    session->PressConnect(); // Disconnect
    EXPECT_EQ(app.currentInstrument, nullptr);
    EXPECT_FALSE(app.InstrumentConnected);
    EXPECT_FALSE(session->calibrationSuccessful);
    // Every measurement window lets go of its reader before the drivers go, whatever type it measures: a
    // window of another type may still hold one over them.
    for (const char* window : {"WinMeasSpecRefl", "WinMeasSpecTrans", "WinMeasSpecEmis", "WinMeasSpecEmisMon",
                               "WinMeasChartRefl", "WinMeasChartTrans", "WinMeasChartEmisMon"})
        EXPECT_TRUE(closed.contains(QLatin1String(window))) << window;
    EXPECT_FALSE(myiro.lines("FDX_Disconnect").empty());

    session->ChooseInstrument(0);
    session->ChooseType(TypeRow("Reflective"));
    EXPECT_EQ(session->calibrateText, QStringLiteral("Place the i1Pro on the white calibration tile, then click Calibrate."));
    session->PressCalibrate();
    // The call arrived at the i1Pro library itself. A leftover currentInstrument could have taken
    // the calibration in its place.
    EXPECT_FALSE(i1.lines("I1_Calibrate").empty());
}

// The disconnect count follows the objects: the second MYIRO-1 choice ends the first object, which
// makes one, and the FD-7 choice ends the second, which makes two.
TEST_F(SessionTest, AnotherChoiceEndsTheMyiroObject)
{
    session->Open({});
    session->ChooseInstrument(Row(QStringLiteral("MYIRO-1")));
    ASSERT_NE(app.currentInstrument, nullptr);
    session->ChooseInstrument(Row(QStringLiteral("MYIRO-1"))); // a fresh one, the old disconnected first
    EXPECT_EQ(myiro.lines("FDX_Disconnect").size(), 1u);
    session->ChooseInstrument(Row(QStringLiteral("FD-7")));
    EXPECT_EQ(app.currentInstrument, nullptr);
    EXPECT_EQ(myiro.lines("FDX_Disconnect").size(), 2u);
}

TEST_F(SessionTest, ClosingClearsTheObjectAndClosesEveryI1Device)
{
    i1.call<void(int)>("KvSim_SetDeviceCount", 2);
    session->Open({});
    session->ChooseInstrument(Row(QStringLiteral("MYIRO-1")));
    session->Close();
    EXPECT_EQ(app.currentInstrument, nullptr);
    // Both devices are closed although neither was chosen. Listing opens each i1Pro, so Close has
    // to release them all and not only the one in use.
    EXPECT_EQ(i1.lines("I1_CloseDevice").size(), 2u);
}

TEST_F(SessionTest, FD7ConnectsCalibratesWithItsConditionCode)
{
    session->Open({});
    session->ChooseInstrument(Row(QStringLiteral("FD-7")));
    EXPECT_FALSE(session->portShown);
    EXPECT_TRUE(session->connectEnabled);
    // Unlike the i1Pro and the eXact, the FD-7 is not connected by being chosen, and Connect has
    // to be pressed as well.
    session->PressConnect();
    ASSERT_EQ(session->connectCaption.toStdString(), "Disconnect")
        << session->connectText.toStdString() << ": " << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(session->connectText.startsWith(QLatin1String("Connected to FD-7 SN ")));
    session->ChooseType(TypeRow("Reflective"));
    session->ChooseCondition(ConditionRow("M2 (UV Cut)"));
    EXPECT_EQ(session->fdmeasmode, 160);
    // The button is pressed in advance, because calibration waits for it and would otherwise not
    // go on.
    fd7.call<void(int)>("KvSim_PressButton", 1);
    session->PressCalibrate();
    // The condition is sent to the device once, at calibration, and the call must carry the 160
    // chosen above.
    EXPECT_EQ(fd7.lines("DISetProperty 4").size(), 1u);
    EXPECT_EQ(fd7.lines("DISetProperty 4").front().find("160") != std::string::npos, true);
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    EXPECT_EQ(app.InstrumentIlluminant, "A");
    EXPECT_EQ(app.InstrumentFilter, "UV-Cut");
}

// The FD-7 calibrates when its button is pressed. Cancel in the progress window ends that wait at once:
// nothing is calibrated or said, and the window offers the same calibration again.
TEST_F(SessionTest, CancellingTheFD7ButtonWaitLeavesEverythingAsItWas)
{
    session->Open({});
    session->ChooseInstrument(Row(QStringLiteral("FD-7")));
    session->PressConnect();
    session->ChooseType(TypeRow("Reflective"));
    // What app and the window hold before the wait is kept here, so that the cancelled attempt can
    // be compared with it afterwards.
    const bool connected = app.InstrumentConnected;
    const std::string type = app.SpecimenType, illuminant = app.InstrumentIlluminant;
    const QString text = session->calibrateText, caption = session->calibrateCaption;
    ASSERT_TRUE(session->calibrateEnabled);

    // The user's half of the wait, on a clock that moves only as the wait goes on: Cancel at half a second.
    ManualTicks clock(1);
    TickClock::setTickSource(clock.source());
    std::vector<std::string> awaited;
    // Called again and again during the wait; returning true cancels it. Each call moves the clock
    // on by 10 ticks, so if the first reports 0, the calls see 0, 10, 20 and 30, and the fourth
    // one cancels.
    InstrumentWait::setPump([&](std::int64_t waited, const std::string& what) {
        awaited.push_back(what);
        clock.advance(10);
        return waited >= 30;
    });
    session->PressCalibrate();
    // Both replacements are undone before any check. They are not tied to this session, the pump
    // refers to local variables, and a failed ASSERT would leave the test at once with them still
    // in place.
    InstrumentWait::setPump({});
    TickClock::resetTickSource();

    ASSERT_FALSE(awaited.empty());
    EXPECT_EQ(awaited.back(), kPressButtonText);
    // Four calls are expected from the clock steps, and one more is allowed. A wait that ignored
    // the cancel would go on calling far beyond that.
    EXPECT_LE(awaited.size(), 5u) << "the wait ends at the Cancel, not at its deadline";
    EXPECT_TRUE(fd7.lines("DIDoCalibration").empty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(session->calibrateText, text);
    EXPECT_EQ(session->calibrateCaption, caption);
    EXPECT_TRUE(session->calibrateEnabled);
    EXPECT_FALSE(session->calibrationSuccessful);
    EXPECT_EQ(app.InstrumentConnected, connected);
    EXPECT_EQ(app.SpecimenType, type);
    EXPECT_EQ(app.InstrumentIlluminant, illuminant);

    // Pressed this time, the same calibration goes through.
    fd7.call<void(int)>("KvSim_PressButton", 1);
    session->PressCalibrate();
    EXPECT_EQ(fd7.lines("DIDoCalibration").size(), 1u);
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
}

TEST_F(SessionTest, FailedConnectsKeepTheChoiceOpenAndAppUnchanged)
{
    // The refusal is kept as a function, so that it can be armed in the middle of a round, after
    // the successful connection.
    struct Case { const char* name; std::function<void()> refuse; const char* message; };
    const Case cases[] = {
        {"FD-7", [&] { fd7.refuse("DIEnumDevice", 0, 3); }, "FD-7 open device error"},
        {"FD-7", [&] { fd7.refuse("DIGetDevInfo", 0, 4); }, "FD-7 problem getting the serial number"},
        {"eXact", [&] { exact.refuse("Connect", 0, 1); }, "Unable to connect to the eXact"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fd7.call<void()>("KvSim_Reset");
        exact.call<void()>("KvSim_Reset");
        messages.clear();
        beeps = 0;
        session->Open({});
        // A first successful FD-7 connection leaves its types behind, which must not return.
        session->ChooseInstrument(Row(QStringLiteral("FD-7")));
        // The first press connects and the second disconnects, so the failure below meets a
        // session that has already held a list of types.
        session->PressConnect();
        session->PressConnect();
        // Armed only now: any earlier, it would hit the connection that is meant to succeed.
        c.refuse();
        session->ChooseInstrument(Row(QString::fromLatin1(c.name)));
        // The eXact connects when chosen, so its failure has already happened here. The FD-7 still
        // needs the press.
        if (session->connectCaption == QLatin1String("Connect") && QString::fromLatin1(c.name) == QLatin1String("FD-7"))
            session->PressConnect();
        // value returns an empty string for an index out of range, so with no message at all this
        // check fails instead of crashing.
        EXPECT_EQ(messages.value(messages.size() - 1), QString::fromLatin1(c.message));
        // Exactly one beep: the failure makes it, and the good connection and the disconnect
        // before it make none.
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(session->instrumentEnabled);
        EXPECT_TRUE(session->types.isEmpty());
        EXPECT_FALSE(session->optionsShown);
        EXPECT_FALSE(app.InstrumentConnected);
        EXPECT_EQ(session->connectCaption, QStringLiteral("Connect"));
    }
}

TEST_F(SessionTest, ExactConnectsOnChoiceWithoutM1)
{
    session->Open({});
    session->ChooseInstrument(Row(QStringLiteral("eXact")));
    ASSERT_TRUE(session->connectText.startsWith(QLatin1String("Connected to eXact SN ")));
    // The type is already selected after connecting, which is why no ChooseType call comes before
    // the condition.
    EXPECT_EQ(session->TypeText(), QStringLiteral("Reflective"));
    EXPECT_FALSE(session->condition.items.contains(QStringLiteral("M1 (D50)")));
    session->ChooseCondition(ConditionRow("M0+M2+M3"));
    session->PressCalibrate();
    EXPECT_EQ(exact.lines("CalibrateStep").size(), 1u);
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    EXPECT_EQ(app.InstrumentIlluminant, "M0+M2+M3");
}

TEST_F(SessionTest, ARefusedCalibrationLeavesAppUnchanged)
{
    i1.call<void(int)>("KvSim_SetDeviceCount", 1);
    session->Open({});
    session->ChooseInstrument(0);
    session->ChooseType(TypeRow("Reflective"));
    // Armed after the instrument and the type are chosen, so only the calibration itself can fail.
    i1.refuse("I1_Calibrate", 0, 52);
    session->PressCalibrate();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(app.InstrumentConnected);
    EXPECT_TRUE(app.SpecimenType.empty());
    EXPECT_EQ(session->calibrateTone, InstrumentSession::Tone::Failed);
    EXPECT_TRUE(session->calibrateEnabled); // another try is possible
}

TEST_F(SessionTest, PortIsRequiredForSerialInstruments)
{
    // Open is given the ports to offer, but none is chosen in this test.
    session->Open({QStringLiteral("ttyS0")});
    session->ChooseInstrument(Row(QStringLiteral("Spectrolino")));
    EXPECT_TRUE(session->portShown);
    EXPECT_TRUE(session->baudShown);
    EXPECT_FALSE(session->connectEnabled);
    // A baud rate alone is not enough. Connect is then pressed although it is disabled, and the
    // session answers with a message but no beep, as nothing was tried on a device.
    session->ChooseBaud(3);
    session->PressConnect();
    EXPECT_EQ(messages, QStringList{QStringLiteral("A port must be selected before connecting to the instrument.")});
    EXPECT_EQ(beeps, 0);
}

// A device may report its type in any case: it is the same instrument, with its options and calibration.
TEST_F(SessionTest, InstrumentNamesAreComparedIgnoringCase)
{
    i13.call<void(int)>("KvSim_SetDeviceCount", 1);
    i13.call<void(int, const char*, const char*)>("KvSim_SetDeviceOption", 0, "DeviceTypeKey", "I1PRO3(SA)");
    session->Open({});
    // The row keeps the spelling that the device reported, and Row compares case. The usual
    // spelling appears only in app.InstrumentName, once the device is chosen.
    const int row = Row(QStringLiteral("I1PRO3(SA)"));
    ASSERT_GE(row, 0) << "listed";
    session->ChooseInstrument(row);
    EXPECT_EQ(app.InstrumentName, "i1Pro3(SA)");
    session->ChooseType(TypeRow("Reflective"));
    EXPECT_EQ(session->aperture.label, QStringLiteral("4 mm"));
    EXPECT_EQ(session->condition.items.size(), 4);
    session->ChooseCondition(ConditionRow("M1 (D50)"));
    // Already recorded when the condition is chosen, before any calibration. The i1Pro3 gives "M1"
    // here, where the i1Pro test ends with "D50" for the same condition.
    EXPECT_EQ(app.InstrumentIlluminant, "M1");
    session->PressCalibrate();
    EXPECT_FALSE(i13.lines("I1PRO3_Calibrate").empty());
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    // The usual name may differ from the given one only in case. It never turns one instrument
    // into another.
    for (const char* name : {"i1pro", "MYIRO-1", "colorEye xth", "PHOTO RESEARCH", "spectroscan t"})
        EXPECT_EQ(CanonicalInstrumentName(QLatin1String(name)).compare(QLatin1String(name), Qt::CaseInsensitive), 0);
    EXPECT_EQ(CanonicalInstrumentName(QStringLiteral("colorEye xth")), QStringLiteral("ColorEye XTH"));
    // InstrumentKey goes further than the spelling and maps a single model to the family that it
    // is listed under, whereas CanonicalInstrumentName passes an unknown name through unchanged.
    EXPECT_EQ(InstrumentKey(QStringLiteral("pr-655")), QStringLiteral("Photo Research"));
    EXPECT_EQ(CanonicalInstrumentName(QStringLiteral("Other")), QStringLiteral("Other"));
}

// A type that hides the illuminant row (transmission) must not hide it for the next instrument.
TEST_F(SessionTest, TheIlluminantRowReturnsForTheNextInstrument)
{
    i1.call<void(int)>("KvSim_SetDeviceCount", 1);
    session->Open({});
    session->ChooseInstrument(0);
    session->ChooseType(TypeRow("Transmissive"));
    // Hiding the row is the state that must not leak. The disconnect and the new choice below have
    // to bring it back.
    EXPECT_FALSE(session->illuminantCaptionShown);
    session->PressConnect(); // Disconnect
    session->ChooseInstrument(Row(QStringLiteral("MYIRO-1")));
    session->ChooseType(TypeRow("Reflective"));
    EXPECT_TRUE(session->illuminantCaptionShown);
    ASSERT_TRUE(session->condition.chooserShown());
    session->ChooseCondition(ConditionRow("M2 (UV Cut)"));
    EXPECT_EQ(app.InstrumentIlluminant, "M2");
}

// Choosing an instrument starts from a clean window: no status left from another choice, and no empty
// chooser standing where there is nothing to choose.
TEST_F(SessionTest, AChoiceClearsWhatAnEarlierOneLeft)
{
    i1.call<void(int)>("KvSim_SetDeviceCount", 1);
    myiro.refuse("FDX_Connect", 0, 3);
    session->Open({});
    session->ChooseInstrument(Row(QStringLiteral("MYIRO-1")));
    // The failure text is put there on purpose, so that the next choice has something to clear.
    EXPECT_EQ(session->connectText, QStringLiteral("Failed to connect to MYIRO-1"));
    session->ChooseInstrument(Row(QStringLiteral("FD-7")));
    EXPECT_EQ(session->connectText, QStringLiteral("No instrument connected"));
    session->ChooseInstrument(0);
    EXPECT_TRUE(session->connectText.startsWith(QLatin1String("Connected to i1Pro SN ")));
    // With a single possible value there is nothing to choose, so the value is shown as a label,
    // as with "45:0" for the geometry below.
    for (const InstrumentSession::OptionList* list : {&session->filter, &session->geometry, &session->aperture})
        EXPECT_FALSE(list->chooserShown());
    session->ChooseType(TypeRow("Emissive-Monitor")); // no geometry for a monitor
    // The whole row goes, not just its chooser, and the Reflective type must bring it back
    // together with its label.
    EXPECT_FALSE(session->geometry.shown);
    EXPECT_TRUE(session->aperture.shown);
    session->ChooseType(TypeRow("Reflective"));
    EXPECT_TRUE(session->geometry.shown);
    EXPECT_EQ(session->geometry.label, QStringLiteral("45:0"));
}

// Without its library no MYIRO-1 can be found: the user learns which library, where it was looked for,
// and what to do about it.
TEST_F(SessionTest, AMissingMyiroLibraryIsNamedWithItsFolder)
{
    // This session has its own hooks and leaves the window ones unset, since a failed connection
    // never gets as far as opening a window.
    InstrumentSession::Hooks hooks;
    hooks.message = [this](const QString& text) { messages << text; };
    hooks.beep = [this] { ++beeps; };
    InstrumentSession none(app, QStringLiteral("/nonexistent-folder"), hooks);
    none.Open({});
    // Row searches the fixture's own session, so the rows of this one are searched here.
    for (std::size_t i = 0; i < none.rows.size(); ++i)
        if (none.rows[i].text == QLatin1String("MYIRO-1")) none.ChooseInstrument(static_cast<int>(i));
    EXPECT_EQ(none.connectText, QStringLiteral("Failed to connect to MYIRO-1"));
    ASSERT_EQ(messages.size(), 1);
    for (const char* part : {"FDXSDK", "/nonexistent-folder", "Preferences > Miscellaneous"})
        EXPECT_TRUE(messages[0].contains(QLatin1String(part))) << messages[0].toStdString();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(app.currentInstrument, nullptr);
}

} // namespace
} // namespace kv
