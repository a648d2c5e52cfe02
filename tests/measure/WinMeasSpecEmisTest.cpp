/*
 * Puts simulated instruments behind the light-source window, works its widgets and checks the
 * specimens it files. LightWindow prepares the shared App settings; the measuring tests then set
 * up a driver on a simulator, wrap it in an acquirer and hand that to the window. A press of
 * Measure, or a tick after the instrument's own button, gives a reading, and once the set count is
 * reached the readings become one specimen with mean, extremes and standard deviation. The tests
 * own the drivers and pass them on as raw pointers, so a driver has to outlive the window's use of
 * it.
 */
#include "measure/WinMeasSpecEmis.h"

#include "instruments/Myiro.h"
#include "settings/AppSettings.h"

#include "PRxxxSim.h"
#include "SimLibrary.h"
#include "SpectrolinoSim.h"
#include "SpotWindowTestSupport.h"
#include "Succeeded.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kv {
namespace {

// AppInstance is shared state that the tests change, so the instrument fields are put back to
// known values before each one. The connected flag is set although no acquirer exists yet, which
// is what lets a test see Start enabled for an instrument without one.
struct LightWindow : test::SpotWindowTest<WinMeasSpecEmis> {
    void SetUp() override
    {
        SpotWindowTest::SetUp();
        App& a = AppInstance();
        a.InstrumentConnected = true;
        a.InstrumentSerialNumber = "SN7";
        a.InstrumentIlluminant = "";
        a.InstrumentFilter = "None";
        a.SpectrumType = 0;
    }
    // The name is stored in App before the window receives the acquirer, so both agree when the
    // window sets up its buttons. A failed ASSERT here returns from this helper only; the calling
    // test goes on.
    void connect(const char* name, std::unique_ptr<Acquirer> acquirer)
    {
        AppInstance().InstrumentName = name;
        ASSERT_NE(acquirer, nullptr);
        window.connectInstrument(std::move(acquirer));
    }
};

// Every band of a specimen holds the same statistics.
void ExpectBands(const Specimen& s, double mean, double min, double max, double sd, double tolerance)
{
    // The ASSERT form leaves the helper at the first band that differs, so a wrong spectrum of 75
    // bands gives one failure with its index and not 75.
    for (std::size_t i = 0; i < s.DataOriginal.size(); ++i) {
        ASSERT_NEAR(s.DataOriginal[i], mean, tolerance) << i;
        ASSERT_NEAR(s.DataMin[i], min, tolerance) << i;
        ASSERT_NEAR(s.DataMax[i], max, tolerance) << i;
        ASSERT_NEAR(s.DataStdDev[i], sd, tolerance) << i;
    }
}

// Library readings of 100, 300 and 200 in every band: a lamp of 0.2 with extremes 0.1 and 0.3 and SD 0.1.
std::vector<float> ThreeReadings(int n)
{
    std::vector<float> values;
    // Readings lie one after another with all their bands together: for n = 36 that is 108 floats,
    // 36 of each value. The last value is neither extreme, so a minimum or maximum that merely
    // kept the latest reading would show. The deviations from 0.2 are -0.1, 0.1 and 0, and with
    // the divisor n - 1 the SD is sqrt(0.02 / 2) = 0.1.
    for (float v : {100.f, 300.f, 200.f})
        values.insert(values.end(), static_cast<std::size_t>(n), v);
    return values;
}

// Takes the same lamp through four instruments in one window, so that only the grid and the way of
// triggering differ. Specimens and name numbers carry over from case to case, which the checks
// after the loop rely on.
TEST_F(LightWindow, EachLibraryInstrumentMeasuresAThreeReadingLamp)
{
    test::LeapingTicks ticks;
    struct Case {
        const char* name;
        const char* library;
        std::int64_t start, step, count;
    };
    const std::vector<Case> cases{{"i1Pro", "i1Pro64", 380, 10, 36},
                                  {"i1Pro3(LA)", "i1Pro364", 380, 10, 36},
                                  {"FD-7", "libfxAPI", 360, 5, 75},
                                  {"MYIRO-1", "FDXSDK", 360, 5, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SimLibrary sim(c.library);
        const int n = static_cast<int>(c.count);
        sim.setReadings(ThreeReadings(n), 3, n);
        const QString name = QString::fromLatin1(c.name);
        // The drivers are declared outside the branches because the acquirer keeps using them
        // after its branch ends. They come after the simulator, so they are destroyed before it at
        // the end of each pass.
        std::unique_ptr<I1Library> i1;
        std::unique_ptr<FD7> fd7;
        std::unique_ptr<Myiro> myiro;
        std::function<void()> read; // one reading as a user takes it
        if (name.startsWith(QLatin1String("i1Pro"))) {
            const bool pro3 = name.startsWith(QLatin1String("i1Pro3"));
            i1 = std::make_unique<I1Library>(pro3 ? I1Library::Model::I1Pro3 : I1Library::Model::I1Pro, test::SimFolder());
            connect(c.name, MakeEmissiveI1Acquirer(EmissiveWindow::Light, i1.get(), sim.call<void*(int)>("KvSim_DeviceHandle", 0)));
            read = [this] { window.BtnMeasure->click(); };
        } else if (name == QLatin1String("FD-7")) {
            fd7 = std::make_unique<FD7>(test::SimFolder());
            ASSERT_TRUE(test::Succeeded(fd7->Connect()));
            connect(c.name, MakeEmissiveFD7Acquirer(EmissiveWindow::Light, fd7.get()));
            // The press only tells the simulator that the button went down; the window takes the
            // reading when its tick polls the acquirer.
            read = [&] { sim.call<void(int)>("KvSim_PressButton", 1); window.tick(); };
        } else {
            myiro = std::make_unique<Myiro>(test::SimFolder());
            ASSERT_TRUE(test::Succeeded(myiro->Connect()));
            // The mode is set on the driver itself, before the acquirer for lamps is made from it.
            myiro->SetMeasureMode(Instrument::EmissiveLight);
            connect(c.name, MakeEmissiveObjectAcquirer(EmissiveWindow::Light, {myiro.get(), &gMYIROMeasurementReady, {}, 600}));
            read = [&] {
                sim.call<void(std::int64_t)>("KvSim_SendEvent", 3);
                // Events have to be delivered before the tick, or the tick could look at the ready
                // flag too early and find no reading.
                sim.call<void()>("KvSim_WaitForEvents");
                window.tick();
            };
        }
        // The collection keeps the lamps of earlier cases, so each case is judged by its growth of
        // one.
        const std::size_t before = filed().size();
        window.FldNMeasure->setValue(3);
        window.FldMaterial->setText(QStringLiteral("Tungsten"));
        window.BtnStartStop->click();
        ASSERT_EQ(window.BtnStartStop->text(), QStringLiteral("Stop"));
        EXPECT_EQ(window.BtnMeasure->isEnabled(), name != QLatin1String("FD-7")) << "the FD-7 reads by its own button";
        read();
        // The label names the reading to come, not the number taken: one reading done gives 2 of
        // 3. The count field is locked meanwhile, since changing it would alter a specimen already
        // under way.
        EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 2 of 3"));
        EXPECT_FALSE(window.FldNMeasure->isEnabled());
        read();
        read();
        ASSERT_EQ(filed().size(), before + 1);
        const Specimen& s = *filed().back();
        EXPECT_EQ(s.DataStart, c.start);
        EXPECT_EQ(s.DataInc, c.step);
        EXPECT_EQ(s.NumData, c.count);
        // Both grids end at the same wavelength, start + step x (count - 1): 380 + 10 x 35 = 730
        // and 360 + 5 x 74 = 730.
        EXPECT_EQ(s.DataEnd, 730);
        ExpectBands(s, 0.2, 0.1, 0.3, 0.1, 1e-9);
        EXPECT_EQ(s.Type, SpectrumType::EmissiveLight);
        EXPECT_EQ(s.Instrument, c.name);
        // App holds SN7, so the empty field shows that a lamp specimen does not take the serial
        // number from there.
        EXPECT_EQ(s.InstrSerNum, "");
        EXPECT_EQ(s.Surface, "N/A");
        EXPECT_EQ(s.Backing, "N/A");
        EXPECT_EQ(s.Material, "Tungsten");
        EXPECT_EQ(s.NMeasurements, 3);
        EXPECT_EQ(s.Reference, "Absolute");
        EXPECT_EQ(QString::fromStdString(s.AcquireDate), window.TxtAcquireDate->text());
        // The third reading files the lamp and opens the next series at once, without another
        // press of Start.
        EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 1 of 3"));
        EXPECT_TRUE(window.FldNMeasure->isEnabled());
        window.BtnStartStop->click();
        EXPECT_FALSE(window.BtnMeasure->isEnabled());
        // The window gives up its acquirer while the driver behind it still exists; the driver
        // goes at the end of this pass.
        window.connectInstrument(nullptr);
        if (myiro)
            sim.call<void()>("KvSim_WaitForEvents");
    }
    EXPECT_EQ(filed()[0]->Id1, "Untitled-0");
    EXPECT_EQ(filed()[3]->Id1, "Untitled-3") << "the name moves on by one from the opening";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(beeps, 0);
}

// A refusal must leave the series as it stood, at one reading taken. The first reading is 0.1 and
// the two accepted after the refusals are 0.3, so a refused reading that was counted would change
// both the count and the mean.
TEST_F(LightWindow, RefusedReadingsChangeNothingAndHeldSamplesAreReadingsOfTheirOwn)
{
    test::LeapingTicks ticks;
    test::SimLibrary sim("i1Pro364");
    sim.setReadings(ThreeReadings(36), 3, 36);
    I1Library lib(I1Library::Model::I1Pro3, test::SimFolder());
    connect("i1Pro3(SA)", MakeEmissiveI1Acquirer(EmissiveWindow::Light, &lib, sim.call<void*(int)>("KvSim_DeviceHandle", 0)));
    window.FldNMeasure->setValue(3);
    window.BtnStartStop->click();
    window.BtnMeasure->click();
    // The trigger and the fetch of the spectrum are refused in turn, since a reading can fail at
    // either step. Each refusal adds one beep, two in all.
    for (const char* refused : {"I1PRO3_TriggerMeasurement", "I1PRO3_GetSpectrum"}) {
        sim.refuse(refused, 0, 5);
        window.BtnMeasure->click();
        EXPECT_EQ(window.readingsTaken(), 1u) << refused;
        EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 2 of 3"));
        // The reset lifts the refusal, and the readings are loaded again as 300 in every band, so
        // whatever is accepted from here on reads 0.3.
        sim.call<void()>("KvSim_Reset");
        sim.setReadings(std::vector<float>(36, 300.f), 1, 36);
    }
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(messages.empty()) << "a refusal is a beep";
    // Two samples after one trigger are two readings, each its own sample.
    sim.call<void(std::int64_t)>("KvSim_SetAvailableSamples", 2);
    window.BtnMeasure->click();
    // One press completes the series of three: one reading was already taken and the two held
    // samples supply the rest. The mean is 0.7 / 3, about 0.2333.
    ASSERT_EQ(filed().size(), 1u);
    EXPECT_NEAR(filed()[0]->DataOriginal[5], (0.1 + 0.3 + 0.3) / 3, 1e-9);
    EXPECT_NE(sim.log().find("I1PRO3_GetSpectrum #0 1"), std::string::npos);
    // With one reading per specimen, one trigger holding two samples files two lamps, the second on a
    // tick's follow-up as well as on a button press.
    window.FldNMeasure->setValue(1);
    sim.call<void(int)>("KvSim_PressButton", 1);
    window.tick();
    // The second sample is taken by work queued during the tick, so the event loop has to run
    // before counting: one lamp from before plus two makes three.
    QCoreApplication::processEvents();
    EXPECT_EQ(filed().size(), 3u);
    EXPECT_EQ(filed()[2]->DataStdDev[0], 0.0) << "one reading has no spread";
}

// Both routes may be ticked at once, so the order of handing over is part of what is checked. Item
// 0 of the popup sends the lamp as reference and item 1 as test; with no item chosen (-1) the
// difference window gets nothing, even when ticked.
TEST_F(LightWindow, LampsGoToTheLightingWindowFirstThenTheDifferenceWindow)
{
    test::LeapingTicks ticks;
    test::SimLibrary sim("i1Pro64");
    I1Library lib(I1Library::Model::I1Pro, test::SimFolder());
    test::RouteLog log;
    connect("i1Pro", MakeEmissiveI1Acquirer(EmissiveWindow::Light, &lib, sim.call<void*(int)>("KvSim_DeviceHandle", 0)));
    window.BtnStartStop->click();
    struct Case {
        bool lighting, difference;
        int route; // PopRouteDiff's item
        std::vector<SpecimenRoute> expected;
    };
    const std::vector<Case> cases{{false, false, 1, {}},
                                  {true, false, 1, {SpecimenRoute::Lighting}},
                                  {false, true, 0, {SpecimenRoute::DifferenceReference}},
                                  {true, true, 1, {SpecimenRoute::Lighting, SpecimenRoute::DifferenceTest}},
                                  {false, true, -1, {}}};
    for (const Case& c : cases) {
        // The log gathers across presses, so it is emptied to leave just this case's routes.
        log.handed.clear();
        window.ChkLighting->setChecked(c.lighting);
        window.ChkDifference->setChecked(c.difference);
        window.PopRouteDiff->setCurrentIndex(c.route);
        window.BtnMeasure->click();
        std::vector<SpecimenRoute> went;
        for (const auto& h : log.handed) {
            went.push_back(h.route);
            ASSERT_EQ(h.specimens.size(), 1u);
            // The specimens are compared as pointers: the receiving window must get the very
            // object in the collection, not an equal copy.
            EXPECT_EQ(h.specimens[0], filed().back()) << "the collection's own specimen, with its colorimetry";
        }
        EXPECT_EQ(went, c.expected) << c.lighting << c.difference << c.route;
    }
}

// Start depends on App's connected flag, not on an acquirer being present. An instrument that
// cannot read lamps therefore still lets the user press Start, and the press answers with its name
// and begins no polling.
TEST_F(LightWindow, ButtonsFollowTheInstrumentAndStartNamesOneItCannotRead)
{
    EXPECT_EQ(window.size(), QSize(340, 615));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Measure Light Sources"));
    EXPECT_EQ(window.FldIdInc->text(), QStringLiteral("1"));
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-0"));
    EXPECT_FALSE(window.BtnMeasure->isEnabled());
    AppInstance().InstrumentName = "ColorEye XTH";
    window.connectInstrument(nullptr);
    ASSERT_TRUE(window.BtnStartStop->isEnabled());
    window.BtnStartStop->click();
    EXPECT_FALSE(window.polling());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("The ColorEye XTH cannot measure light sources."));
    AppInstance().InstrumentConnected = false;
    // The flag alone does not refresh the buttons; connecting again makes the window look at it.
    window.connectInstrument(nullptr);
    EXPECT_FALSE(window.BtnStartStop->isEnabled()) << "nothing to measure with";
    // Switching automatic naming off hides the naming group; on again, the example is the name.
    window.ChkAutoNaming->setChecked(false);
    EXPECT_FALSE(window.GrpNaming->isVisibleTo(&window));
    EXPECT_FALSE(window.FldIdRoot->isVisibleTo(&window));
    window.FldIdentifier1->setText(QStringLiteral("Lamp A"));
    window.ChkAutoNaming->setChecked(true);
    // The typed name gives way to the example, and the number is still 0 because nothing was
    // measured.
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-0"));
}

// Covers an instrument that is read on demand and can change its wavelength step between readings.
// The window has to notice the new step from the reading itself and keep one specimen on one grid.
TEST_F(LightWindow, PhotoResearchLampsAsReceivedAndClosingLetsItGo)
{
    sim::DeviceTicks ticks;
    sim::PRxxxSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    device.accessories = {"MS-75", "CR-250"};
    device.mountedAccessory = 1;
    device.levels = {0.50, 0.52, 0.48};
    PRxxx pr;
    pr.setPromptTicks(300, 600);
    ASSERT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
    ASSERT_TRUE(pr.queryInstrumentName().ok);
    ASSERT_TRUE(pr.queryAccessories().ok);
    connect("PR-655", MakeEmissivePRAcquirer(EmissiveWindow::Light, &pr));
    EXPECT_FALSE(window.BtnStartStop->isEnabled()) << "the PR-xxx is read on demand alone";
    EXPECT_TRUE(window.BtnMeasure->isEnabled());
    window.FldNMeasure->setValue(3);
    // A refused reply in between does not advance the count.
    device.configure([&] { device.readings[1] = {0, 0}; });
    // Four presses give three readings: 0.50, a refusal that uses up 0.52, 0.48, and 0.50 again as
    // the three levels start over.
    for (int i = 0; i < 4; ++i)
        window.BtnMeasure->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QString::fromLatin1(kPRLightLensMessage));
    ASSERT_EQ(filed().size(), 1u);
    const Specimen& s = *filed()[0];
    EXPECT_EQ(s.DataStart, 380);
    EXPECT_EQ(s.DataInc, 4);
    EXPECT_EQ(s.NumData, 101);
    EXPECT_EQ(s.DataEnd, 780);
    EXPECT_EQ(s.Instrument, "PR-655");
    // Levels 0.50, 0.48 (the refused reply took 0.52) and 0.50: a value at w nm is level x (1 + (w - 380) / 400).
    for (std::size_t i : {std::size_t{0}, std::size_t{50}, std::size_t{100}}) {
        // Bands are 4 nm apart, so i = 50 is 580 nm with f = 1.5 and i = 100 is 780 nm with f = 2.
        const double f = 1.0 + 4.0 * static_cast<double>(i) / 400.0;
        EXPECT_NEAR(s.DataOriginal[i], (0.50 + 0.48 + 0.50) / 3 * f, 1e-5);
        EXPECT_NEAR(s.DataMin[i], 0.48 * f, 1e-5);
        EXPECT_NEAR(s.DataMax[i], 0.50 * f, 1e-5);
        // The mean is 1.48 / 3, so two readings lie 0.02 / 3 above it and one lies 0.04 / 3 below.
        // The squares summed and divided by n - 1 = 2 give an SD of about 0.01155 at f = 1.
        EXPECT_NEAR(s.DataStdDev[i], std::sqrt(2 * std::pow(0.02 / 3, 2) + std::pow(0.04 / 3, 2)) / std::sqrt(2.0) * f, 1e-5);
    }
    // The instrument changes its step: the window follows it, the reading counted on the new grid.
    window.FldNMeasure->setValue(1);
    device.configure([&] { device.step = 2; });
    window.BtnMeasure->click();
    ASSERT_EQ(filed().size(), 2u);
    EXPECT_EQ(filed()[1]->DataInc, 2);
    // The range stays 380 to 780 nm, so halving the step gives 400 / 2 + 1 = 201 values.
    EXPECT_EQ(filed()[1]->NumData, 201);
    EXPECT_EQ(messages.size(), 1u) << "no specimen was under way";
    // A step change within a specimen starts it again on the new grid, and says so.
    window.FldNMeasure->setValue(2);
    window.BtnMeasure->click();
    device.configure([&] { device.step = 4; });
    window.BtnMeasure->click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], QString::fromLatin1(kEmissiveGridChangedMessage));
    // The reading taken at 2 nm is dropped and the one at 4 nm counts as the first, so a single
    // further press completes the specimen of two.
    EXPECT_EQ(window.readingsTaken(), 1u);
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 2 of 2"));
    window.BtnMeasure->click();
    ASSERT_EQ(filed().size(), 3u);
    EXPECT_EQ(filed()[2]->DataInc, 4);
    window.show();
    window.close();
    // Closing disconnects the driver itself, although the test owns it, and clears App's connected
    // flag.
    EXPECT_FALSE(pr.isConnected());
    EXPECT_FALSE(AppInstance().InstrumentConnected);
    EXPECT_FALSE(window.BtnMeasure->isEnabled());
}

// A lamp read by the Spectrolino through the window, as the user starts it and presses Measure: three
// readings in the instrument's own values, with the UV-cut filter chosen in the instrument window zeroing
// 380 and 390 nm of every statistic.
TEST_F(LightWindow, SpectrolinoLampsAsReceivedWithTheUVCutBandsZero)
{
    sim::DeviceTicks ticks;
    sim::SpectrolinoSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    device.levels = {0.50, 0.52, 0.48};
    Spectrolino spectrolino;
    ASSERT_TRUE(test::Succeeded(spectrolino.connect(QString::fromStdString(device.portName()))));
    App& a = AppInstance();
    a.InstrumentName = "Spectrolino";
    // Name and filter are set before the acquirer is made, because MakeEmissiveAcquirer works from
    // App and the drivers given to it.
    a.InstrumentFilter = "UV-Cut";
    InstrumentDrivers drivers;
    drivers.spectrolino = &spectrolino;
    window.connectInstrument(MakeEmissiveAcquirer(a, drivers, EmissiveWindow::Light));
    window.show();

    // This test sends real key and mouse events to a shown window instead of calling click(). Two
    // steps up take the count from 1 to 3.
    window.FldNMeasure->setFocus();
    QTest::keyClick(window.FldNMeasure, Qt::Key_Up);
    QTest::keyClick(window.FldNMeasure, Qt::Key_Up);
    ASSERT_EQ(window.FldNMeasure->value(), 3);
    ASSERT_TRUE(window.BtnStartStop->isEnabled());
    QTest::mouseClick(window.BtnStartStop, Qt::LeftButton);
    ASSERT_TRUE(window.BtnMeasure->isEnabled());
    QTest::mouseClick(window.BtnMeasure, Qt::LeftButton);
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 2 of 3"));
    QTest::mouseClick(window.BtnMeasure, Qt::LeftButton);
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 3 of 3"));
    QTest::mouseClick(window.BtnMeasure, Qt::LeftButton);
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 1 of 3"));
    QTest::mouseClick(window.BtnStartStop, Qt::LeftButton);

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(beeps, 0);
    // Each press started exactly one reading on the device, with no repeats behind the window's
    // back.
    EXPECT_EQ(device.readingsStarted(), 3);
    ASSERT_EQ(filed().size(), 1u);
    const Specimen& s = *filed()[0];
    EXPECT_EQ(s.DataStart, 380);
    EXPECT_EQ(s.DataInc, 10);
    EXPECT_EQ(s.NumData, 36);
    EXPECT_EQ(s.NMeasurements, 3);
    // The value at 380 + 10 i nm is level x (1 + i / 36), taken as the instrument gives it.
    for (std::size_t i = 0; i < 36; ++i) {
        // The first two bands, 380 and 390 nm, are zero; at 400 nm f is 1 + 2 / 36, about 1.056.
        // The levels have the mean 0.50 and deviations 0, 0.02 and -0.02, so the SD is sqrt(0.0008
        // / 2) = 0.02.
        const double f = i < 2 ? 0.0 : 1.0 + static_cast<double>(i) / 36.0;
        EXPECT_NEAR(s.DataOriginal[i], 0.50 * f, 1e-6) << i;
        EXPECT_NEAR(s.DataMin[i], 0.48 * f, 1e-6) << i;
        EXPECT_NEAR(s.DataMax[i], 0.52 * f, 1e-6) << i;
        EXPECT_NEAR(s.DataStdDev[i], 0.02 * f, 1e-6) << i;
    }
}

} // namespace
} // namespace kv
