#include "measure/WinInstrument.h"

#include "SerialTestSupport.h"
#include "SimLibrary.h"
#include "XTHSim.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kv {
namespace {

class WinInstrumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_measure";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    template <class T> T* Child(const char* name) { return window->findChild<T*>(QLatin1String(name)); }

    test::SimLibrary i1{"i1Pro64"};
    test::SimLibrary i13{"i1Pro364"};
    App app;
    QStringList opened;
    WinInstrument* window = nullptr;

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

TEST_F(WinInstrumentTest, GroupsAppearStepByStepUpToTheMeasurementWindow)
{
    i1.call<void(int)>("KvSim_SetDeviceCount", 1);
    i13.call<void(int)>("KvSim_SetDeviceCount", 0);
    Open();
    EXPECT_EQ(window->size(), QSize(330, 415));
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
    ASSERT_EQ(instruments->count(), 7);
    EXPECT_EQ(instruments->currentIndex(), -1);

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
    Child<QPushButton>("BtnCalibrate")->click();
    EXPECT_EQ(Child<QLabel>("TxtCalibrate")->text(), QStringLiteral("Calibrated"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    EXPECT_EQ(app.SpecimenType, "Reflective");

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
    window = new WinInstrument(app, test::SimFolder(), hooks, {QString::fromStdString(device.portName())});
    window->show();
    auto* instruments = Child<QComboBox>("PopInstrument");
    instruments->setCurrentIndex(instruments->findText(QStringLiteral("ColorEye XTH")));
    auto* ports = Child<QComboBox>("PopPort");
    ports->setCurrentIndex(ports->findText(QString::fromStdString(device.portName())));
    Child<QPushButton>("BtnConnect")->click();
    ASSERT_EQ(Child<QPushButton>("BtnConnect")->text(), QStringLiteral("Disconnect"));
    auto* geometry = Child<QComboBox>("CmbGeometry");
    ASSERT_TRUE(geometry->isVisible());
    EXPECT_FALSE(Child<QLabel>("TxtGeometry")->isVisible());
    geometry->setCurrentIndex(geometry->findText(QStringLiteral("Sphere-SCI+SCE")));
    auto* calibrate = Child<QPushButton>("BtnCalibrate");
    calibrate->click();
    EXPECT_EQ(geometry->currentText(), QStringLiteral("Sphere-SCI+SCE")) << "after the white step";
    calibrate->click();
    ASSERT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    EXPECT_EQ(geometry->currentText(), QStringLiteral("Sphere-SCI+SCE")) << "after the black step";
    EXPECT_EQ(app.InstrumentGeometry, "Sphere-SCI+SCE");

    geometry->setEditText(QStringLiteral("Sphere-SCE"));
    calibrate->click();
    calibrate->click();
    EXPECT_EQ(geometry->currentText(), QStringLiteral("Sphere-SCE"));
    EXPECT_EQ(app.InstrumentGeometry, "Sphere-SCE");
    EXPECT_EQ(geometry->completer(), nullptr);
}

TEST_F(WinInstrumentTest, PositionIsKeptInApp)
{
    Open();
    window->move(222, 111);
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
            window->session().calibrateText = text;
            window->session().calibrateTone = tone;
            window->session().expiryText = text;
            window->Refresh();
            for (const char* name : {"TxtCalibrate", "TxtCalExpire"}) {
                auto* label = Child<QLabel>(name);
                const QRect needed = QFontMetrics(label->font())
                                         .boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, text);
                if (QLatin1String(name) == QLatin1String("TxtCalExpire") && text.size() > 20) continue;
                EXPECT_LE(needed.height(), label->height()) << name;
                EXPECT_GE(label->font().pointSize(), 8) << name;
            }
        }
    }
}

// The environment names the simulators' folder and ports for tests; without it the settings do.
TEST(InstrumentPlaces, EnvironmentOverridesTheSettings)
{
    const QByteArray oldFolder = qgetenv("KV_SIM_DIR"), oldPorts = qgetenv("KV_SERIAL_PORTS");
    App app;
    app.InstrumentLibraryFolder = "/opt/instruments";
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
    qunsetenv("KV_SIM_DIR");
    qunsetenv("KV_SERIAL_PORTS");
    i1.call<void(int)>("KvSim_SetDeviceCount", 2);
    i13.call<void(int)>("KvSim_SetDeviceCount", 0);
    app.InstrumentLibraryFolder = test::SimFolder().toStdString();
    app.InstrumentSerialPorts = "/dev/kv-sim-port";
    WinInstrumentSetup setup;
    setup.app = &app;
    SetWinInstrumentSetup(setup);
    WinInstrument* shared = WinInstrumentInstance();
    EXPECT_EQ(shared->session().rows.size(), 2u + 6u);
    EXPECT_TRUE(shared->session().ports.contains(QStringLiteral("/dev/kv-sim-port")));
    delete shared;
    SetWinInstrumentSetup({});
    qputenv("KV_SIM_DIR", oldFolder);
    qputenv("KV_SERIAL_PORTS", oldPorts);
}

} // namespace
} // namespace kv
