#include "measure/WinMeasSpecEmisMon.h"

#include "measure/WinMonitorSwatch.h"
#include "settings/AppSettings.h"

#include "measure/AcquirerEmissive.h"

#include "PRxxxSim.h"
#include "SimLibrary.h"
#include "SpotWindowTestSupport.h"
#include "Succeeded.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace kv {
namespace {

// A monitor reader whose readings a test lines up: three bands, one condition.
class ScriptedMonitor final : public Acquirer {
public:
    std::deque<Acquisition> replies;
    bool release = false;
    QString instrument() const override { return QStringLiteral("i1Pro"); }
    AcquisitionGrid grid() const override { return {380, 10, 3}; }
    QStringList conditions() const override { return {QString()}; }
    Acquisition Measure() override { return next(); }
    Acquisition Poll() override { return next(); }
    bool ReleaseOnClose() override { return release; }
    Acquisition next()
    {
        if (replies.empty())
            return {};
        Acquisition a = replies.front();
        replies.pop_front();
        return a;
    }
};

Acquisition Reading(double a, double b, double c) { return {Acquisition::Kind::Reading, {{a, b, c}}, {}}; }

struct MonitorWindow : test::SpotWindowTest<WinMeasSpecEmisMon> {
    void SetUp() override
    {
        SpotWindowTest::SetUp();
        App& a = AppInstance();
        a.InstrumentName = "i1Pro";
        a.InstrumentSerialNumber = "SN9";
        a.InstrumentConnected = true;
        a.SpectrumType = 1;
    }
    void TearDown() override
    {
        SpotWindowTest::TearDown();
        if (WinMonitorSpec* swatch = WinMonitorSpecIfOpen())
            swatch->hideSwatch();
    }
    ScriptedMonitor* connect(bool release = false)
    {
        auto monitor = std::make_unique<ScriptedMonitor>();
        monitor->release = release;
        ScriptedMonitor* raw = monitor.get();
        window.connectInstrument(std::move(monitor));
        return raw;
    }
    static void Type(QLineEdit* field, const char* text)
    {
        field->setText(QString::fromLatin1(text));
        emit field->editingFinished();
    }
};

TEST_F(MonitorWindow, OpensAsDesigned)
{
    EXPECT_EQ(window.size(), QSize(340, 660));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Measure Monitor Specimens"));
    EXPECT_FALSE(window.BtnStartStop->isEnabled()) << "no instrument yet";
    EXPECT_FALSE(window.BtnMeasure->isEnabled());
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-0"));
    EXPECT_EQ(window.FldIdInc->text(), QStringLiteral("1"));
    EXPECT_EQ(window.PnlNaming->currentIndex(), 0);
    EXPECT_EQ(window.SldRed->pageStep(), 20);
    EXPECT_EQ(window.SldBlu->maximum(), 255);
}

TEST_F(MonitorWindow, ButtonsFollowTheInstrument)
{
    connect();
    EXPECT_TRUE(window.BtnStartStop->isEnabled());
    EXPECT_FALSE(window.BtnMeasure->isEnabled()) << "the Measure button belongs to a run";
    window.BtnStartStop->click();
    EXPECT_TRUE(window.BtnMeasure->isEnabled());
    EXPECT_TRUE(window.timerActive());
    window.BtnStartStop->click();
    EXPECT_FALSE(window.BtnMeasure->isEnabled());
    EXPECT_FALSE(window.timerActive());

    // A Photo Research instrument is read by the Measure button alone.
    AppInstance().InstrumentName = "PR-655";
    connect();
    EXPECT_FALSE(window.BtnStartStop->isEnabled());
    EXPECT_TRUE(window.BtnMeasure->isEnabled());
    // A connected instrument without a monitor reader is named in the refusal; nothing starts.
    AppInstance().InstrumentName = "ColorEye XTH";
    window.connectInstrument(nullptr);
    window.BtnStartStop->click();
    EXPECT_FALSE(window.polling());
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("The ColorEye XTH cannot measure display colours.")});
    // Nothing is read without a connection.
    AppInstance().InstrumentConnected = false;
    window.connectInstrument(nullptr);
    EXPECT_FALSE(window.BtnStartStop->isEnabled());
    EXPECT_FALSE(window.BtnMeasure->isEnabled());
}

TEST_F(MonitorWindow, TypedChannelsAreBoundedBeforeTheSwatchAndTheName)
{
    window.ChkRGBName->setChecked(true);
    EXPECT_EQ(window.PnlNaming->currentIndex(), 1);
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("R0-G0-B0")) << "the names take the fields as they stand";
    struct Row {
        const char* typed;
        int value;
    };
    for (const Row& r : std::vector<Row>{{"128", 128}, {"300", 255}, {"-5", 0}, {"12.9", 12}, {"abc", 0},
                                         {"255", 255}, {"1e9", 255}}) {
        Type(window.FldGrn, r.typed);
        EXPECT_EQ(window.SldGrn->value(), r.value) << r.typed;
        EXPECT_EQ(window.FldGrn->text(), QString::number(r.value)) << r.typed;
        EXPECT_EQ(window.TxtNameG->text(), QStringLiteral("G%1").arg(r.value)) << r.typed;
        ASSERT_NE(WinMonitorSpecIfOpen(), nullptr);
        EXPECT_EQ(WinMonitorSpecIfOpen()->colour(), QColor(0, r.value, 0)) << r.typed;
    }
    window.SldRed->setValue(255);
    window.CmbSeparatorRG->setCurrentText(QStringLiteral("space"));
    window.CmbSeparatorGB->setCurrentText(QStringLiteral("none"));
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("R255 G255B0"));
    EXPECT_EQ(WinMonitorSpecIfOpen()->colour(), QColor(255, 255, 0));
    EXPECT_TRUE(WinMonitorSpecIfOpen()->isVisible());
    EXPECT_EQ(WinMonitorSpecIfOpen()->grab().toImage().pixelColor(5, 5), QColor(255, 255, 0)) << "what the display shows";

    // Another kind of measurement leaves the swatch alone.
    WinMonitorSpecIfOpen()->hideSwatch();
    AppInstance().SpectrumType = 0;
    window.SldBlu->setValue(9);
    EXPECT_FALSE(WinMonitorSpecIfOpen()->isVisible());
    EXPECT_EQ(WinMonitorSpecIfOpen()->colour(), QColor(255, 255, 0));
}

TEST_F(MonitorWindow, ReturnInTheProductionDateWritesItBack)
{
    for (const auto& [typed, shown] : std::vector<std::pair<const char*, const char*>>{
             {"20210704", "2021-07-04"}, {"2021-7", "2021-07"}, {"1000", "YYYY-MM-DD"}, {"2021-13", "YYYY-MM-DD"}}) {
        Type(window.FldProdDate, typed);
        EXPECT_EQ(window.FldProdDate->text(), QString::fromLatin1(shown)) << typed;
    }
}

TEST_F(MonitorWindow, ThreeReadingsMakeOneSpecimenAndMoveTheNameOn)
{
    ScriptedMonitor* monitor = connect();
    window.FldNMeasure->setValue(3);
    window.FldProdDate->setText(QStringLiteral("2021-7"));
    window.FldModel->setText(QStringLiteral("Panel 27"));
    monitor->replies = {Reading(1, 10, 100), Acquisition::Refused(QStringLiteral("Weak light")), Reading(2, 20, 100),
                        Reading(6, 30, 100)};
    window.BtnStartStop->click();
    for (int i = 0; i < 4; ++i)
        window.tick();
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Weak light")}) << "a refusal counts nothing";
    ASSERT_EQ(filed().size(), 1u);
    const Specimen& s = *filed()[0];
    EXPECT_EQ(s.Type, SpectrumType::EmissiveMonitor);
    EXPECT_EQ(s.Id1, "Untitled-0");
    EXPECT_EQ(s.Instrument, "i1Pro");
    EXPECT_EQ(s.InstrSerNum, "SN9");
    EXPECT_EQ(s.Model, "Panel 27");
    EXPECT_EQ(s.Surface, "N/A");
    EXPECT_EQ(s.Backing, "N/A");
    EXPECT_EQ(s.ProductionDate, "2021-7") << "the field's text as it stands; leaving the field normalises it";
    EXPECT_EQ(s.NMeasurements, 3);
    EXPECT_EQ(s.DataStart, 380);
    EXPECT_EQ(s.DataInc, 10);
    EXPECT_EQ(s.NumData, 3);
    EXPECT_DOUBLE_EQ(s.DataOriginal[0], 3.0);
    EXPECT_DOUBLE_EQ(s.DataOriginal[1], 20.0);
    EXPECT_DOUBLE_EQ(s.DataMin[0], 1.0);
    EXPECT_DOUBLE_EQ(s.DataMax[0], 6.0);
    EXPECT_DOUBLE_EQ(s.DataStdDev[0], std::sqrt(7.0));
    EXPECT_DOUBLE_EQ(s.DataStdDev[1], 10.0);
    EXPECT_DOUBLE_EQ(s.DataStdDev[2], 0.0);
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-1"));
    EXPECT_EQ(QString::fromStdString(s.AcquireDate), window.TxtAcquireDate->text());

    // In RGB naming the counter moves on unseen and shows again with counter naming.
    window.FldNMeasure->setValue(1);
    window.ChkRGBName->setChecked(true);
    monitor->replies = {Reading(1, 1, 1)};
    window.BtnMeasure->click();
    ASSERT_EQ(filed().size(), 2u);
    EXPECT_EQ(filed()[1]->Id1, "R0-G0-B0");
    window.ChkRGBName->setChecked(false);
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-2"));
}

TEST_F(MonitorWindow, ClosingLetsGoOfAnInstrumentItHoldsAndHidesTheSwatch)
{
    window.show();
    ASSERT_NE(WinMonitorSpecIfOpen(), nullptr);
    EXPECT_TRUE(WinMonitorSpecIfOpen()->isVisible()) << "monitor measurement shows the swatch";
    connect(/*release=*/true);
    window.BtnStartStop->click();
    window.close();
    EXPECT_FALSE(AppInstance().InstrumentConnected);
    EXPECT_FALSE(window.timerActive());
    EXPECT_FALSE(window.BtnStartStop->isEnabled());
    EXPECT_FALSE(WinMonitorSpecIfOpen()->isVisible());

    AppInstance().InstrumentConnected = true;
    window.show();
    connect(/*release=*/false);
    window.close();
    EXPECT_TRUE(AppInstance().InstrumentConnected) << "an instrument the window does not hold stays connected";
}

// The simulated Photo Research instrument on its pseudo-terminal, read by the Measure button: its levels
// 0.50, 0.52 and 0.48 of a spectrum rising to twice its value at 780 nm, taken as received.
TEST(MonitorWindowSim, PhotoResearchSpecimenAndAReplyInANewStep)
{
    test::MeasureTestApp();
    sim::DeviceTicks ticks;
    sim::PRxxxSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    PRxxx pr;
    pr.setPromptTicks(300, 600);
    ASSERT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
    ASSERT_TRUE(pr.queryInstrumentName().ok);
    ASSERT_TRUE(pr.queryAccessories().ok);
    auto collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    SetFrontCollectionProvider([&](bool) { return collection.get(); });
    App& app = AppInstance();
    app.InstrumentName = "PR-655";
    app.InstrumentSerialNumber = "65012345";
    app.InstrumentConnected = true;
    app.SpectrumType = 1;
    std::vector<QString> messages;
    {
        WinMeasSpecEmisMon window;
        window.setMessageSink([&](const QString& m) { messages.push_back(m); });
        window.setBeep([] {});
        window.ChkAudio->setChecked(false);
        window.connectInstrument(MakeEmissiveAcquirer(app, [&] {
            InstrumentDrivers d;
            d.pr = &pr;
            return d;
        }(), EmissiveWindow::Monitor));
        EXPECT_FALSE(window.BtnStartStop->isEnabled());
        window.FldNMeasure->setValue(3);
        for (int i = 0; i < 3; ++i)
            window.BtnMeasure->click();
        ASSERT_EQ(collection->document()->specimens().size(), 1u);
        const Specimen& s = *collection->document()->specimens()[0];
        EXPECT_EQ(s.Type, SpectrumType::EmissiveMonitor);
        EXPECT_EQ(s.Instrument, "PR-655");
        EXPECT_EQ(s.InstrSerNum, "65012345");
        EXPECT_EQ(s.NMeasurements, 3);
        EXPECT_EQ(s.DataInc, 4);
        EXPECT_EQ(s.NumData, 101);
        EXPECT_NEAR(s.DataOriginal[0], 0.5, 1e-9);
        EXPECT_NEAR(s.DataMin[0], 0.48, 1e-9);
        EXPECT_NEAR(s.DataMax[0], 0.52, 1e-9);
        EXPECT_NEAR(s.DataStdDev[0], 0.02, 1e-9);
        EXPECT_NEAR(s.DataOriginal[100], 1.0, 1e-9);
        EXPECT_NEAR(s.DataStdDev[100], 0.04, 1e-9);
        EXPECT_TRUE(messages.empty());

        // One reading on the 4-nm grid, then a reply in 2-nm steps: the specimen starts again on the new
        // grid with that reading as its first.
        window.BtnMeasure->click();
        EXPECT_EQ(window.readingsTaken(), 1u);
        device.configure([&] { device.step = 2; });
        window.BtnMeasure->click();
        EXPECT_EQ(messages, std::vector<QString>{QString::fromLatin1(kEmissiveGridChangedMessage)});
        EXPECT_EQ(window.readingsTaken(), 1u);
        EXPECT_EQ(window.acquirer()->grid().count, 201u);
        EXPECT_EQ(device.measurementsTaken(), 5) << "the held reply is not measured again";

        window.close();
        EXPECT_FALSE(pr.isConnected()) << "closing lets the instrument go";
        EXPECT_FALSE(app.InstrumentConnected);
    }
    SetFrontCollectionProvider(nullptr);
}

// The simulated i1Pro in a run: each press of its button on a tick is a reading, the library's values in
// thousandths of the window's unit.
TEST(MonitorWindowSim, I1ProRunOfThreeReadings)
{
    test::MeasureTestApp();
    test::LeapingTicks ticks;
    test::SimLibrary sim("i1Pro64");
    I1Library lib(I1Library::Model::I1Pro, test::SimFolder());
    std::vector<float> readings;
    for (float v : {1000.f, 3000.f, 2000.f})
        readings.insert(readings.end(), 36, v);
    sim.setReadings(readings, 3, 36);
    auto collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    SetFrontCollectionProvider([&](bool) { return collection.get(); });
    App& app = AppInstance();
    app.InstrumentName = "i1Pro";
    app.InstrumentSerialNumber = "SN1";
    app.InstrumentConnected = true;
    app.SpectrumType = 1;
    {
        WinMeasSpecEmisMon window;
        window.setBeep([] {});
        window.ChkAudio->setChecked(false);
        InstrumentDrivers d;
        d.i1 = &lib;
        d.i1Device = sim.call<void*(int)>("KvSim_DeviceHandle", 0);
        window.connectInstrument(MakeEmissiveAcquirer(app, d, EmissiveWindow::Monitor));
        window.FldNMeasure->setValue(3);
        window.BtnStartStop->click();
        window.tick();
        EXPECT_EQ(window.readingsTaken(), 0u) << "no press, no reading";
        for (int i = 0; i < 3; ++i) {
            sim.call<void(int)>("KvSim_PressButton", 1);
            window.tick();
        }
        ASSERT_EQ(collection->document()->specimens().size(), 1u);
        const Specimen& s = *collection->document()->specimens()[0];
        EXPECT_EQ(s.Type, SpectrumType::EmissiveMonitor);
        EXPECT_EQ(s.Instrument, "i1Pro");
        EXPECT_EQ(s.InstrSerNum, "SN1");
        EXPECT_EQ(s.DataStart, 380);
        EXPECT_EQ(s.DataEnd, 730);
        EXPECT_EQ(s.NumData, 36);
        for (std::size_t k : {std::size_t{0}, std::size_t{35}}) {
            EXPECT_DOUBLE_EQ(s.DataOriginal[k], 2.0);
            EXPECT_DOUBLE_EQ(s.DataMin[k], 1.0);
            EXPECT_DOUBLE_EQ(s.DataMax[k], 3.0);
            EXPECT_DOUBLE_EQ(s.DataStdDev[k], 1.0);
        }
        window.close();
        EXPECT_TRUE(app.InstrumentConnected) << "the i1Pro stays the instrument window's";
    }
    SetFrontCollectionProvider(nullptr);
}

TEST(MonitorSwatch, PaintsItsWholeAreaInTheBoundedColour)
{
    test::MeasureTestApp();
    WinMonitorSpec swatch;
    swatch.showColour(300, -4, 128);
    EXPECT_EQ(swatch.colour(), QColor(255, 0, 128));
    for (const QSize size : {QSize(400, 400), QSize(64, 64), QSize(10, 10)}) {
        swatch.showSized(size);
        EXPECT_EQ(swatch.size(), size.expandedTo(QSize(64, 64)));
        const QImage image = swatch.grab().toImage();
        EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 128));
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(255, 0, 128));
    }
    swatch.hideSwatch();
    EXPECT_FALSE(swatch.isVisible());
    EXPECT_EQ(swatch.colour(), QColor(255, 0, 128)) << "hidden, it keeps its colour";
}

} // namespace
} // namespace kv
