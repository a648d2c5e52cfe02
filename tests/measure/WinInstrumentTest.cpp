/*
 * Drives the instrument window through its own widgets against simulator libraries and checks what
 * a user would see: the groups shown, the texts in them and the measurement window asked for. A
 * test sets device counts on the simulators, then builds the window, then works on widgets found
 * by object name, while the openWindow hook writes each requested name into a list instead of
 * opening anything. Settings travel through an App object that the window both reads and writes.
 * The tests near the end work on process-wide state, two environment variables and the shared
 * window's setup, so they save or clear it and put it back before they finish.
 */
#include "measure/WinInstrument.h"

#include "measure/InstrumentTables.h"

#include "SerialTestSupport.h"
#include "SimLibrary.h"
#include "XTHSim.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The window is a raw pointer that TearDown deletes. It is built on app, and its hooks capture the
// fixture to write into opened, so it has to go before those members do, which TearDown guarantees
// because it runs ahead of the fixture's destructor.
class WinInstrumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps a reference to argc and uses argv for its whole life, so all three
        // are static. The object is created once per process and left alive, since later suites
        // may find it through instance().
        static int argc = 1;
        static char name[] = "test_measure";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // Gives null when no child has both this object name and the type T, and needs window to be
    // set. Most callers use the result unchecked, so a renamed widget shows up as a crash unless
    // the name list in the step-by-step test reports it first.
    template <class T> T* Child(const char* name) { return window->findChild<T*>(QLatin1String(name)); }

    test::SimLibrary i1{"i1Pro64"};
    test::SimLibrary i13{"i1Pro364"};
    App app;
    // Names passed to openWindow, in the order they were asked for. It only grows, so a test that
    // looks at one action by itself has to clear it or compare with an earlier size.
    QStringList opened;
    WinInstrument* window = nullptr;

    // Only the reflective spot window counts as available here. MeasSpecSelected is set before the
    // constructor runs, so that the window starts with a measurement already chosen. Device counts
    // belong before this call, because the tests expect the list to be filled as soon as it
    // returns.
    void Open()
    {
        InstrumentSession::Hooks hooks;
        hooks.windowAvailable = [](const QString& n) { return n == QLatin1String("WinMeasSpecRefl"); };
        hooks.openWindow = [this](const QString& n) { opened << n; };
        app.MeasSpecSelected = true;
        window = new WinInstrument(app, test::SimFolder(), hooks);
        window->show();
    }
    void TearDown() override { delete window; }
};

// Moves a closed chooser to the first row beginning with text by the arrow keys, as a user does.
void ChooseByKeys(QComboBox* combo, const QString& text)
{
    // The prefix match takes the first row that fits. The ASSERT calls leave only this helper, not
    // the calling test, which goes on after a failure.
    const int target = combo->findText(text, Qt::MatchStartsWith);
    ASSERT_GE(target, 0) << text.toStdString();
    // Bounds the presses, so that a combo that ignores the keys ends in a failed check and not in
    // an endless loop. The longest way is from no selection (-1) to the last row: with 7 rows that
    // is 7 presses, and the guard allows 8. Every row on the way becomes current for a moment, and
    // the window reacts to it as to a real choice.
    for (int guard = combo->count() + 1; combo->currentIndex() != target && guard > 0; --guard)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(combo->currentIndex(), target) << text.toStdString();
}

// An i1Pro3 whose calibration holds for 5 minutes or more goes straight to the measurement window when a
// type is chosen, and the window asks for nothing; with less left, or after the white tile of a
// transmissive set-up whose light box was never measured, the prompt asks for a calibration.
TEST_F(WinInstrumentTest, AnI1Pro3CalibrationStillValidAsksForNothingWhenATypeIsChosen)
{
    const QString whiteTile = QStringLiteral("Place the i1Pro3 on the white calibration tile, then click Calibrate.");
    struct Case {
        const char* secondsLeft;
        const char* firstType; // calibrated for first
        const char* nextType;  // then chosen
        bool opensAtOnce;
    };
    // 300 seconds is exactly the 5-minute limit and still counts as valid; 299 is the first value
    // that does not. The last three rows leave plenty of time, so there only the kind of
    // calibration decides.
    const Case cases[] = {
        {"300", "Reflective", "Emissive-Monitor", true},
        {"299", "Reflective", "Emissive-Monitor", false},
        {"3599", "Emissive-Light", "Reflective", true},
        {"3599", "Transmissive", "Reflective", true}, // the light box step left undone
        {"3599", "Reflective", "Transmissive", false}, // no light box reference yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.secondsLeft) + " s, " + c.firstType + " then " + c.nextType);
        i1.call<void(int)>("KvSim_SetDeviceCount", 0);
        // The reset comes ahead of the count and the expiry option, so that it cannot undo either
        // of them for this case.
        i13.call<void()>("KvSim_Reset");
        i13.call<void(int)>("KvSim_SetDeviceCount", 1);
        i13.call<void(int, const char*, const char*)>("KvSim_SetDeviceOption", 0, "TimeUntilCalibrationExpire",
                                                      c.secondsLeft);
        // The App and the list serve all the cases, so what the previous case left in them is
        // cleared first.
        app.RelSpecDefined = false;
        opened.clear();
        InstrumentSession::Hooks hooks;
        hooks.windowAvailable = [](const QString&) { return true; };
        hooks.openWindow = [this](const QString& n) { opened << n; };
        delete window; // its closing leaves no measurement chosen
        // Has to follow the delete: set earlier, it would be cleared again by the old window's
        // closing, and the new window would start with no measurement chosen.
        app.MeasSpecSelected = true;
        window = new WinInstrument(app, test::SimFolder(), hooks);
        window->show();

        ChooseByKeys(Child<QComboBox>("PopInstrument"), QStringLiteral("i1Pro3"));
        auto* types = Child<QComboBox>("PopType");
        ChooseByKeys(types, QLatin1String(c.firstType));
        auto* text = Child<QLabel>("TxtCalibrate");
        auto* calibrate = Child<QPushButton>("BtnCalibrate");
        EXPECT_EQ(text->text().toStdString(), whiteTile.toStdString()) << "a first calibration is always asked for";
        QTest::mouseClick(calibrate, Qt::LeftButton);
        // One click completes a reflective or emissive calibration and opens that type's window. A
        // transmissive one has only its white tile step done by then, with the light box step to
        // come, so nothing has been opened.
        ASSERT_EQ(opened.size(), QLatin1String(c.firstType) == QLatin1String("Transmissive") ? 0 : 1);
        // The simulator logs its calls, so an unchanged number of these lines after the next
        // choice proves that choosing a type did not calibrate by itself.
        const std::size_t calibrations = i13.lines("I1PRO3_Calibrate").size();

        ChooseByKeys(types, QLatin1String(c.nextType));
        EXPECT_EQ(i13.lines("I1PRO3_Calibrate").size(), calibrations) << "choosing a type calibrates nothing";
        EXPECT_TRUE(calibrate->isEnabled());
        EXPECT_EQ(calibrate->text(), QStringLiteral("Calibrate"));
        if (c.opensAtOnce) {
            // Looks for the name rather than counting, because the arrow keys may pass other types
            // on the way and those can open windows too.
            EXPECT_TRUE(opened.contains(QLatin1String(MeasurementTypeFor(QLatin1String(c.nextType))->spot.name)));
            EXPECT_EQ(text->text().toStdString(), "Calibrated");
        } else {
            // The count is the one seen after the first calibration, so the second choice opened
            // nothing.
            EXPECT_EQ(opened.size(), QLatin1String(c.firstType) == QLatin1String("Transmissive") ? 0 : 1);
            EXPECT_EQ(text->text().toStdString(), whiteTile.toStdString());
        }
    }
}

TEST_F(WinInstrumentTest, GroupsAppearStepByStepUpToTheMeasurementWindow)
{
    i1.call<void(int)>("KvSim_SetDeviceCount", 1);
    i13.call<void(int)>("KvSim_SetDeviceCount", 0);
    Open();
    EXPECT_EQ(window->size(), QSize(330, 415));
    // Object names are what the lookups in these tests depend on, so each is checked for existence
    // before any is used.
    const char* names[] = {"GrpConnection", "TxtPort", "BtnConnect", "PopPort", "TxtConnect", "Separator1",
                           "TxtBaud", "PopBaud", "GrpInstrument", "PopInstrument", "StaticText1", "GrpOptions",
                           "TxtGeometry", "TxtIlluminant", "LbLIlluminantLabel", "LblGeometry", "PopAperture",
                           "LblAperture", "PopFilter", "LblFilter", "PopType", "LblType", "TxtAperture",
                           "CmbIlluminant", "StaticText21", "LblInstrSerNum", "TxtFilter", "CmbGeometry",
                           "GrpCalibration", "TxtCalibrate", "BtnCalibrate", "TxtCalExpire"};
    for (const char* name : names) EXPECT_NE(Child<QWidget>(name), nullptr) << name;
    EXPECT_TRUE(Child<QGroupBox>("GrpInstrument")->isVisible());
    EXPECT_FALSE(Child<QGroupBox>("GrpConnection")->isVisible());
    EXPECT_FALSE(Child<QGroupBox>("GrpOptions")->isVisible());
    auto* instruments = Child<QComboBox>("PopInstrument");
    // One row for the single i1Pro plus six that are listed without any i1 device. With two i1Pros
    // the shared window below lists 2 + 6 = 8, and with no i1 library in the folder 6 remain.
    ASSERT_EQ(instruments->count(), 7);
    EXPECT_EQ(instruments->currentIndex(), -1);

    // Choosing the i1Pro connects it without a click on Connect, which is why the button already
    // reads Disconnect. The list is locked while connected, so another instrument can only be
    // chosen after disconnecting.
    instruments->setCurrentIndex(0); // the i1Pro
    EXPECT_TRUE(Child<QGroupBox>("GrpConnection")->isVisible());
    EXPECT_TRUE(Child<QGroupBox>("GrpOptions")->isVisible());
    EXPECT_FALSE(Child<QGroupBox>("GrpCalibration")->isVisible());
    EXPECT_EQ(Child<QPushButton>("BtnConnect")->text(), QStringLiteral("Disconnect"));
    EXPECT_FALSE(instruments->isEnabled());

    auto* types = Child<QComboBox>("PopType");
    types->setCurrentIndex(types->findText(QStringLiteral("Reflective")));
    EXPECT_TRUE(Child<QGroupBox>("GrpCalibration")->isVisible());
    EXPECT_TRUE(Child<QLabel>("TxtAperture")->isVisible());
    EXPECT_EQ(Child<QLabel>("TxtAperture")->text(), QStringLiteral("4 mm"));
    // A single click is enough for a reflective calibration on the i1Pro, and finishing it is what
    // asks for the measurement window and records the type in App.
    Child<QPushButton>("BtnCalibrate")->click();
    EXPECT_EQ(Child<QLabel>("TxtCalibrate")->text(), QStringLiteral("Calibrated"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    EXPECT_EQ(app.SpecimenType, "Reflective");

    // The same button now disconnects, and the window returns to its first state: list unlocked,
    // no row chosen, options hidden.
    Child<QPushButton>("BtnConnect")->click();
    EXPECT_TRUE(instruments->isEnabled());
    EXPECT_EQ(instruments->currentIndex(), -1);
    EXPECT_FALSE(Child<QGroupBox>("GrpOptions")->isVisible());
}

// The geometry picked in the box is the one recorded: it stays in the box through both calibration steps,
// and a typed one counts as much as a picked one.
TEST_F(WinInstrumentTest, TheGeometryBoxKeepsTheChoiceThroughCalibration)
{
    sim::DeviceTicks ticks;
    sim::XTHSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    InstrumentSession::Hooks hooks;
    hooks.windowAvailable = [](const QString&) { return true; };
    hooks.openWindow = [this](const QString& n) { opened << n; };
    app.MeasSpecSelected = true;
    // The simulated device listens on a pseudo-terminal. Its name goes in as an extra port, so
    // that it is listed in PopPort, where it is then chosen.
    window = new WinInstrument(app, test::SimFolder(), hooks, {QString::fromStdString(device.portName())});
    window->show();
    auto* instruments = Child<QComboBox>("PopInstrument");
    instruments->setCurrentIndex(instruments->findText(QStringLiteral("ColorEye XTH")));
    auto* ports = Child<QComboBox>("PopPort");
    ports->setCurrentIndex(ports->findText(QString::fromStdString(device.portName())));
    Child<QPushButton>("BtnConnect")->click();
    ASSERT_EQ(Child<QPushButton>("BtnConnect")->text(), QStringLiteral("Disconnect"));
    auto* geometry = Child<QComboBox>("CmbGeometry");
    // This instrument lets the user choose the geometry, so the combo box takes the place of the
    // plain label.
    ASSERT_TRUE(geometry->isVisible());
    EXPECT_FALSE(Child<QLabel>("TxtGeometry")->isVisible());
    geometry->setCurrentIndex(geometry->findText(QStringLiteral("Sphere-SCI+SCE")));
    auto* calibrate = Child<QPushButton>("BtnCalibrate");
    calibrate->click();
    EXPECT_EQ(geometry->currentText(), QStringLiteral("Sphere-SCI+SCE")) << "after the white step";
    // The first click did the white step and this one does the black. Only after both is the
    // measurement window asked for and the geometry written to App.
    calibrate->click();
    ASSERT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    EXPECT_EQ(geometry->currentText(), QStringLiteral("Sphere-SCI+SCE")) << "after the black step";
    EXPECT_EQ(app.InstrumentGeometry, "Sphere-SCI+SCE");

    // setEditText fills the edit line without selecting a row, so this covers a text that the
    // window can only get from currentText.
    geometry->setEditText(QStringLiteral("Sphere-SCE"));
    calibrate->click();
    calibrate->click();
    EXPECT_EQ(geometry->currentText(), QStringLiteral("Sphere-SCE"));
    EXPECT_EQ(app.InstrumentGeometry, "Sphere-SCE");
    // An editable QComboBox has a completer by default, which could turn a partly typed name into
    // a longer listed one.
    EXPECT_EQ(geometry->completer(), nullptr);
}

TEST_F(WinInstrumentTest, PositionIsKeptInApp)
{
    Open();
    // The user moves the window once it is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->move(222, 111);
    // Delivers the move event that makes the window store its place. The checks compare with x()
    // and y() instead of 222 and 111, because a window manager may put the window somewhere else.
    QApplication::processEvents();
    EXPECT_EQ(app.WInstrumentLeft, window->x());
    EXPECT_EQ(app.WInstrumentTop, window->y());
}

// The calibration texts wrap inside fixed frames: the longest of them keeps its last line.
TEST_F(WinInstrumentTest, CalibrationTextsFitTheirFrames)
{
    Open();
    const QString texts[] = {
        QStringLiteral("Place the i1Pro3 on the light box measurement spot then click Calibrate Trans."),
        QStringLiteral("Place the Spectrolino on the light box measurement spot then click Calibrate Trans."),
        QStringLiteral("Remove the white tile, point the opening toward a dark area, then click Black Calibrate."),
        QStringLiteral("Aim the PR instrument at the light box measurement spot, then click Calibrate."),
        QStringLiteral("Expires in 59 min."),
    };
    for (const InstrumentSession::Tone tone : {InstrumentSession::Tone::Plain, InstrumentSession::Tone::Failed}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            // Writes the session's texts directly and lets Refresh carry them to the labels, so no
            // instrument has to be brought into each state.
            window->session().calibrateText = text;
            window->session().calibrateTone = tone;
            window->session().expiryText = text;
            window->Refresh();
            for (const char* name : {"TxtCalibrate", "TxtCalExpire"}) {
                auto* label = Child<QLabel>(name);
                // The height of 10000 is far more than needed, so only the label's width decides
                // where lines break and the result is the full height of the wrapped text.
                const QRect needed = QFontMetrics(label->font())
                                         .boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, text);
                // Of these texts only "Expires in 59 min.", with 18 characters, is meant for the
                // expiry label; the longer ones are measured for the calibration label alone.
                if (QLatin1String(name) == QLatin1String("TxtCalExpire") && text.size() > 20) continue;
                EXPECT_LE(needed.height(), label->height()) << name;
                // Keeps the fit from being reached by shrinking the font below 8 points.
                EXPECT_GE(label->font().pointSize(), 8) << name;
            }
        }
    }
}

// The environment names the simulators' folder and ports for tests; without it the settings do.
TEST(InstrumentPlaces, EnvironmentOverridesTheSettings)
{
    // qgetenv gives an empty value for an unset variable too, so one that was unset comes back at
    // the end as set but empty. The third case below shows that empty counts the same as unset.
    const QByteArray oldFolder = qgetenv("KV_SIM_DIR"), oldPorts = qgetenv("KV_SERIAL_PORTS");
    App app;
    app.InstrumentLibraryFolder = "/opt/instruments";
    // The space after the first comma and the two commas at the end are deliberate: entries are
    // trimmed and empty ones dropped, which leaves exactly two ports.
    app.InstrumentSerialPorts = "/dev/ttyUSB7, /dev/pts/9,,";
    struct Case { const char* folder; const char* ports; QString expectFolder; QStringList expectPorts; };
    const Case cases[] = {
        {nullptr, nullptr, QStringLiteral("/opt/instruments"),
         {QStringLiteral("/dev/ttyUSB7"), QStringLiteral("/dev/pts/9")}},
        {"/tmp/sims", "/dev/pts/3", QStringLiteral("/tmp/sims"), {QStringLiteral("/dev/pts/3")}},
        {"", "", QStringLiteral("/opt/instruments"), {QStringLiteral("/dev/ttyUSB7"), QStringLiteral("/dev/pts/9")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder ? c.folder : "(unset)");
        if (c.folder) qputenv("KV_SIM_DIR", c.folder);
        else qunsetenv("KV_SIM_DIR");
        if (c.ports) qputenv("KV_SERIAL_PORTS", c.ports);
        else qunsetenv("KV_SERIAL_PORTS");
        EXPECT_EQ(InstrumentLibraryFolder(app), c.expectFolder);
        EXPECT_EQ(ExtraSerialPorts(app), c.expectPorts);
    }
    app.InstrumentLibraryFolder.clear();
    app.InstrumentSerialPorts.clear();
    qunsetenv("KV_SIM_DIR");
    qunsetenv("KV_SERIAL_PORTS");
    EXPECT_TRUE(InstrumentLibraryFolder(app).isEmpty()); // the system's library path
    EXPECT_TRUE(ExtraSerialPorts(app).isEmpty());
    qputenv("KV_SIM_DIR", oldFolder);
    qputenv("KV_SERIAL_PORTS", oldPorts);
}

TEST_F(WinInstrumentTest, TheSharedWindowLoadsTheLibrariesFromTheFolderSetting)
{
    const QByteArray oldFolder = qgetenv("KV_SIM_DIR"), oldPorts = qgetenv("KV_SERIAL_PORTS");
    // Both variables would win over the settings under test, so they have to be absent before the
    // window is made.
    qunsetenv("KV_SIM_DIR");
    qunsetenv("KV_SERIAL_PORTS");
    i1.call<void(int)>("KvSim_SetDeviceCount", 2);
    i13.call<void(int)>("KvSim_SetDeviceCount", 0);
    app.InstrumentLibraryFolder = test::SimFolder().toStdString();
    app.InstrumentSerialPorts = "/dev/kv-sim-port";
    WinInstrumentSetup setup;
    setup.app = &app;
    // The setup is stored for the shared window, which WinInstrumentInstance then builds from it,
    // so it must be set first.
    SetWinInstrumentSetup(setup);
    WinInstrument* shared = WinInstrumentInstance();
    EXPECT_EQ(shared->session().rows.size(), 2u + 6u);
    EXPECT_TRUE(shared->session().ports.contains(QStringLiteral("/dev/kv-sim-port")));
    delete shared;
    // The stored setup points to this fixture's app and must not outlive it.
    SetWinInstrumentSetup({});
    qputenv("KV_SIM_DIR", oldFolder);
    qputenv("KV_SERIAL_PORTS", oldPorts);
}

// The libraries' folder chosen in the preferences (which store it in App at once) serves the next
// connection without a restart: the open instrument window lists the instruments again from it when the
// user comes back to it, an instrument whose library was missing connects from it, and a connected
// instrument keeps its library until it is disconnected.
TEST_F(WinInstrumentTest, ALibraryFolderChosenInThePreferencesServesTheNextConnection)
{
    const QByteArray oldFolder = qgetenv("KV_SIM_DIR"), oldPorts = qgetenv("KV_SERIAL_PORTS");
    qunsetenv("KV_SIM_DIR");
    qunsetenv("KV_SERIAL_PORTS");
    i1.call<void(int)>("KvSim_SetDeviceCount", 1);
    i13.call<void(int)>("KvSim_SetDeviceCount", 0);
    test::SimLibrary fd7("libfxAPI");
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    app.InstrumentLibraryFolder = empty.path().toStdString();
    QStringList messages;
    WinInstrumentSetup setup;
    setup.app = &app;
    setup.hooks.message = [&](const QString& text) { messages << text; };
    setup.hooks.windowAvailable = [](const QString&) { return true; };
    SetWinInstrumentSetup(setup);
    // Held in the fixture's pointer so that Child works on it and TearDown deletes it.
    window = WinInstrumentInstance();
    window->show();
    QWidget elsewhere; // the preferences window, say
    elsewhere.show();
    // Events are processed after each activation, so that the window really sees itself left and
    // entered again. That return is what makes it look at the folder setting; storing a new folder
    // changes nothing on screen by itself.
    const auto comeBack = [&] {
        // The user goes to another window and back, as the window manager reports it.
        elsewhere.activateWindow();
        QApplication::processEvents();
        window->activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), window);
    };
    auto* instruments = Child<QComboBox>("PopInstrument");
    auto* connect = Child<QPushButton>("BtnConnect");
    EXPECT_EQ(instruments->count(), 6) << "no i1 library in the folder";

    ChooseByKeys(instruments, QStringLiteral("FD-7")); // the arrow passes the MYIRO-1 and the eXact, in vain
    // Drops the complaints from the rows passed on the way, whose libraries are missing as well,
    // so that the next count covers the FD-7's click alone.
    messages.clear();
    QTest::mouseClick(connect, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("libfxAPI was not found in the folder ") +
                                     QDir::toNativeSeparators(empty.path())))
        << messages[0].toStdString();
    EXPECT_EQ(connect->text().toStdString(), "Connect");

    app.InstrumentLibraryFolder = test::SimFolder().toStdString();
    comeBack();
    EXPECT_EQ(instruments->count(), 7) << "the i1Pro is found in the new folder";
    // Compared by text, not by row, because the i1Pro heads the rebuilt list and pushes the FD-7
    // down by one.
    EXPECT_EQ(instruments->currentText().toStdString(), "FD-7") << "the choice stays";
    QTest::mouseClick(connect, Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(connect->text().toStdString(), "Disconnect");

    // Connected, the FD-7 keeps its library; the folder counts once it is disconnected.
    app.InstrumentLibraryFolder = empty.path().toStdString();
    comeBack();
    EXPECT_EQ(connect->text().toStdString(), "Disconnect");
    // The folder is empty now, yet the list still has the i1Pro: it is not read again while an
    // instrument is connected. The disconnecting click below does that, and 7 rows become 6.
    EXPECT_EQ(instruments->count(), 7);
    QTest::mouseClick(connect, Qt::LeftButton);
    EXPECT_EQ(instruments->count(), 6);

    app.InstrumentLibraryFolder = test::SimFolder().toStdString();
    comeBack();
    // The i1Pro connects on being chosen, so Disconnect appears without a click, and the message
    // count of 1 shows that nothing failed since the first attempt.
    ChooseByKeys(instruments, QStringLiteral("i1Pro"));
    EXPECT_EQ(connect->text().toStdString(), "Disconnect");
    EXPECT_EQ(messages.size(), 1);

    SetWinInstrumentSetup({});
    qputenv("KV_SIM_DIR", oldFolder);
    qputenv("KV_SERIAL_PORTS", oldPorts);
}

} // namespace
} // namespace kv
