#include "measure/InstrumentSession.h"

#include "SerialTestSupport.h"
#include "PRxxxSim.h"
#include "SpectrolinoSim.h"
#include "XTHSim.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using sim::PRxxxSim;
using sim::SpectrolinoSim;
using sim::XTHSim;

class SerialSessionTest : public ::testing::Test {
protected:
    SerialSessionTest()
    {
        test::EnsureCoreApplication();
        InstrumentSession::Hooks hooks;
        hooks.message = [this](const QString& text) { messages << text; };
        hooks.beep = [this] { ++beeps; };
        hooks.windowAvailable = [](const QString& name) { return name == QLatin1String("WinMeasSpecRefl"); };
        hooks.openWindow = [this](const QString& name) { opened << name; };
        session = std::make_unique<InstrumentSession>(app, QStringLiteral("/nonexistent-folder"), hooks);
        app.MeasSpecSelected = true;
    }
    void Choose(const char* name, const std::string& port)
    {
        session->Open({QString::fromStdString(port)});
        for (std::size_t i = 0; i < session->rows.size(); ++i)
            if (session->rows[i].text == QLatin1String(name)) session->ChooseInstrument(static_cast<int>(i));
        session->ChoosePort(0);
    }

    test::FastTicks ticks;
    App app;
    QStringList messages, opened;
    int beeps = 0;
    std::unique_ptr<InstrumentSession> session;
};

TEST_F(SerialSessionTest, XTHTakesWhiteThenBlackToTheMeasurementWindow)
{
    XTHSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    Choose("ColorEye XTH", device.portName());
    EXPECT_EQ(app.SpectrumType, 3);
    session->PressConnect();
    ASSERT_EQ(session->connectText, QStringLiteral("Connected to ColorEye SN 12345"));
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("White Calibrate"));
    EXPECT_EQ(session->calibrateText,
              QStringLiteral("Place the XTH on the white calibration tile, then click White Calibrate."));
    session->PressCalibrate();
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("Black Calibrate"));
    EXPECT_TRUE(opened.isEmpty());
    device.configure([&] { device.blackOk = false; });
    session->PressCalibrate();
    EXPECT_EQ(session->calibrateText, QStringLiteral("Black calibration failed."));
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("Black Calibrate")); // the next click repeats black only
    device.configure([&] { device.blackOk = true; });
    session->PressCalibrate();
    EXPECT_EQ(opened, QStringList{QStringLiteral("WinMeasSpecRefl")});
    EXPECT_EQ(app.InstrumentSerialNumber, "12345");
    EXPECT_EQ(app.InstrumentGeometry, "Sphere-SCI");
    EXPECT_EQ(app.InstrumentAperture, "5 mm");
    EXPECT_EQ(app.InstrumentIlluminant, "Xenon");
    EXPECT_EQ(session->calibrateCaption, QStringLiteral("White Calibrate"));
}

TEST_F(SerialSessionTest, ASilentSerialInstrumentLeavesTheChoiceOpen)
{
    XTHSim device;
    ASSERT_FALSE(device.portName().empty());
    device.configure([&] { device.version = ".5"; });
    Choose("ColorEye XTH", device.portName());
    session->PressConnect();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Unable to connect to the ColorEye XTH.")});
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(session->instrumentEnabled);
    EXPECT_EQ(session->connectCaption, QStringLiteral("Connect"));
    EXPECT_FALSE(app.InstrumentConnected);
}

TEST_F(SerialSessionTest, SpectrolinoConnectsWithItsLists)
{
    SpectrolinoSim device;
    ASSERT_FALSE(device.portName().empty());
    Choose("Spectrolino", device.portName());
    session->PressConnect();
    ASSERT_EQ(session->connectCaption, QStringLiteral("Disconnect"));
    EXPECT_TRUE(session->connectText.startsWith(QLatin1String("Connected to Spectrolino SN ")));
    EXPECT_EQ(session->types.size(), 3);
    EXPECT_EQ(session->filter.items.size(), 4);
    EXPECT_EQ(app.InstrumentFilter, "None");
    session->PressConnect(); // Disconnect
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
    tile->Data1nm.fill(0.8);
    app.PR_RefSpecimen = tile;
    app.PR_RefSpecDefined = true;
    Choose("Photo Research", device.portName());
    session->PressConnect();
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
    EXPECT_NEAR(session->prThreshold(), app.LightThreshold * 0.75 / 0.8, 1e-4);
}

} // namespace
} // namespace kv
