/*
 * Drives the transmissive measuring window against simulated instruments and checks what it shows,
 * files and routes. A fixture calibrates a simulated i1, copies the resulting reference into the
 * shared App, and leaves each test to connect an acquirer built from that App and a set of
 * drivers. The tests then click the window's own buttons or call its tick, and read the outcome
 * from its fields, the filed specimens, the collected messages and the App. Calibration has to
 * come before connecting, since the acquirer is made from the App that the calibration filled.
 */
#include "measure/WinMeasSpecTrans.h"

#include "measure/AcquirerDispatch.h"
#include "settings/AppSettings.h"

#include "PRxxxSim.h"
#include "SpotWindowTestSupport.h"
#include "Succeeded.h"

#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace kv {
namespace {

struct TransWindow : test::SpotWindowTest<WinMeasSpecTrans, test::SimulatedI1> {
    InstrumentDrivers drivers;

    // Leaves the App describing a connected, calibrated i1Pro, but gives the window no acquirer
    // yet, so a test can look at the unconnected window or choose another instrument first.
    void SetUp() override
    {
        SpotWindowTest::SetUp();
        sim.setReadings(test::SeededReadings(36), 4, 36);
        drivers.i1 = &lib;
        drivers.i1Device = sim.call<void*(int)>("KvSim_DeviceHandle", 0);
        App& a = AppInstance();
        const ReferenceCalibration cal = CalibrateTransmissiveI1(lib, drivers.i1Device, nullptr, 0.08);
        // A fatal failure here ends SetUp and keeps the test body from running, so cal.reference
        // is read below only after a calibration that succeeded.
        ASSERT_TRUE(cal.result.ok);
        a.RelSpecimen = cal.reference->specimen;
        a.RelSpecDefined = true;
        a.RelSpecimenThreshold = cal.reference->threshold;
        a.InstrumentName = "i1Pro";
        a.InstrumentConnected = true;
        a.SpectrumType = 4;
    }
    // Builds the acquirer from the App as it stands at the call, so changes to the instrument's
    // name or state belong before it.
    void connect() { window.connectInstrument(MakeTransmissiveAcquirer(AppInstance(), drivers)); }
};

TEST_F(TransWindow, OpensAsDesigned)
{
    EXPECT_EQ(window.size(), QSize(340, 622));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Measure Transmissive Specimens"));
    EXPECT_EQ(window.FldIdNum->text(), QStringLiteral("0"));
    EXPECT_EQ(window.FldIdInc->text(), QStringLiteral("1"));
    EXPECT_EQ(window.TxtExampleId->text(), QStringLiteral("Untitled-0"));
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-0"));
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 1 of 1"));
    EXPECT_TRUE(window.CheckBox1->isChecked());
    EXPECT_FALSE(window.ChkDifference->isChecked());
    EXPECT_EQ(window.PopRouteDiff->currentText(), QStringLiteral("Test"));
    EXPECT_EQ(window.FldProdDate->placeholderText(), QStringLiteral("YYYY-MM-DD"));

    App& a = AppInstance();
    // A value that differs from the 500 of the next move, so a position stored while the window is
    // hidden would show up.
    a.WMeasSpecTransLeft = 151;
    window.move(500, 300);
    EXPECT_EQ(a.WMeasSpecTransLeft, 151) << "placing a hidden window stores nothing";
    window.show();
    // The user moves the window once it is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.move(220, 140);
    // Lets pending move events reach the window before the stored position is read.
    QApplication::processEvents();
    EXPECT_EQ(a.WMeasSpecTransLeft, 220);
    EXPECT_EQ(a.WMeasSpecTransTop, 140);
    window.close();
}

// Start and Measure follow the instrument: none connected, both idle; a PR-xxx reads from Measure only; a
// connected instrument without a transmissive reader is named in the refusal of either button.
TEST_F(TransWindow, ButtonsAndRefusalsByInstrument)
{
    struct Row {
        const char* name;
        // The two flags are separate because an instrument can be connected and still yield no
        // acquirer, as in the FD-7 row.
        bool connected, reader;
        bool start, measure;
    } rows[] = {{"i1Pro", false, false, false, false},
                {"i1Pro", true, true, true, true},
                {"PR-655", true, true, false, true},
                {"FD-7", true, false, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        App& a = AppInstance();
        a.InstrumentName = r.name;
        a.InstrumentConnected = r.connected;
        PRxxx pr; // unconnected: only its reader's presence matters here
        // Both the i1 and the PR driver are on offer in every row, so the rows differ by the App's
        // name and state and by whether an acquirer is made at all.
        InstrumentDrivers d = drivers;
        d.pr = &pr;
        window.connectInstrument(r.reader ? MakeTransmissiveAcquirer(a, d) : nullptr);
        EXPECT_EQ(window.BtnStartStop->isEnabled(), r.start);
        EXPECT_EQ(window.BtnMeasure->isEnabled(), r.measure);
        // Takes the acquirer away before pr and d, from which it was made, go out of scope. After
        // the last row the App still names a connected FD-7, which is the state the clicks below
        // rely on.
        window.connectInstrument(nullptr);
    }
    messages.clear();
    window.BtnStartStop->click();
    window.BtnMeasure->click();
    const QString refusal = QStringLiteral("Transmissive specimens cannot be measured with the FD-7.");
    // Comparing the whole list also proves that each click gives exactly one message.
    EXPECT_EQ(messages, (std::vector<QString>{refusal, refusal}));
    EXPECT_FALSE(window.polling());
    EXPECT_EQ(window.BtnStartStop->text(), QStringLiteral("Start"));
    EXPECT_TRUE(filed().empty());
}

TEST_F(TransWindow, NamingMovesOnAfterEachSpecimenAndHidesWithAutoNamingOff)
{
    connect();
    // With a step of 2 the number runs 0, 2, 4: two specimens are filed as Untitled-0 and
    // Untitled-2, and the field already offers Untitled-4.
    window.FldIdInc->setText(QStringLiteral("2"));
    window.FldIdentifier2->setText(QStringLiteral("Blue"));
    // Enters the hint's wording as real text, which must be filed as an empty date.
    window.FldProdDate->setText(QStringLiteral("YYYY-MM-DD"));
    window.BtnMeasure->click();
    window.BtnMeasure->click();
    ASSERT_EQ(filed().size(), 2u);
    EXPECT_EQ(filed()[0]->Id1, "Untitled-0");
    EXPECT_EQ(filed()[1]->Id1, "Untitled-2");
    EXPECT_EQ(filed()[1]->Id2, "Blue");
    EXPECT_EQ(filed()[1]->ProductionDate, "") << "the placeholder is no date";
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-4"));
    EXPECT_EQ(window.FldIdentifier1->selectedText(), QStringLiteral("Untitled-4")) << "one reading: ready to type over";

    // A child of a hidden window is never visible, so without showing the window the two
    // visibility checks below would pass whatever the check box did.
    window.show();
    window.ChkAutoNaming->setChecked(false);
    EXPECT_FALSE(window.findChild<QGroupBox*>(QStringLiteral("GrpNaming"))->isVisible());
    EXPECT_FALSE(window.FldIdRoot->isVisible());
    window.FldIdentifier1->setText(QStringLiteral("Filter A"));
    window.BtnMeasure->click();
    ASSERT_EQ(filed().size(), 3u);
    EXPECT_EQ(filed()[2]->Id1, "Filter A");
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Filter A"));
    EXPECT_EQ(window.idNumber(), 4) << "the number stands still";
    window.ChkAutoNaming->setChecked(true);
    // Turning automatic naming back on replaces the typed Filter A with the name made from the
    // unchanged number 4.
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-4"));
    window.close();
}

TEST_F(TransWindow, TickedDifferenceRoutesTheSpecimenAsChosen)
{
    test::RouteLog log;
    connect();
    struct Row {
        bool ticked;
        int route;
        std::vector<std::pair<SpecimenRoute, std::string>> expected; // route, Id1 of each specimen handed
    };
    // Each row measures one specimen and the number rises by 1, so the rows produce Untitled-0 to
    // Untitled-3. Only the two ticked rows hand theirs on; the last row shows that unticking stops
    // the routing again.
    for (const Row& r : std::vector<Row>{{false, 1, {}},
                                         {true, 1, {{SpecimenRoute::DifferenceTest, "Untitled-1"}}},
                                         {true, 0, {{SpecimenRoute::DifferenceReference, "Untitled-2"}}},
                                         {false, 0, {}}}) {
        // The log gathers across measurements, so it is emptied to leave only this row's specimen.
        log.handed.clear();
        window.ChkDifference->setChecked(r.ticked);
        window.PopRouteDiff->setCurrentIndex(r.route);
        window.BtnMeasure->click();
        std::vector<std::pair<SpecimenRoute, std::string>> handed;
        for (const auto& h : log.handed)
            for (const auto& s : h.specimens)
                handed.push_back({h.route, s->Id1});
        EXPECT_EQ(handed, r.expected) << r.ticked << " " << r.route;
    }
    EXPECT_EQ(filed().size(), 4u) << "the collection takes every specimen, routed or not";
}

TEST_F(TransWindow, StopDropsAnUnfinishedSpecimen)
{
    connect();
    window.FldNMeasure->setValue(3);
    window.BtnStartStop->click();
    EXPECT_EQ(window.BtnStartStop->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(window.timerActive());
    sim.call<void(int)>("KvSim_PressButton", 2);
    window.tick();
    window.tick();
    EXPECT_EQ(window.readingsTaken(), 2u);
    // The label names the reading to come, not the last one taken: 2 taken gives 3 of 3, and after
    // Stop 0 taken gives 1 of 3.
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 3 of 3"));
    // The number of readings is locked while a specimen is under way and opens again once Stop has
    // dropped it.
    EXPECT_FALSE(window.FldNMeasure->isEnabled());
    window.BtnStartStop->click();
    EXPECT_FALSE(window.timerActive());
    EXPECT_EQ(window.readingsTaken(), 0u);
    EXPECT_TRUE(window.FldNMeasure->isEnabled());
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 1 of 3"));
    EXPECT_TRUE(filed().empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(TransWindow, ClosingLetsThePRGoAndClearsTheConnectedMark)
{
    sim::DeviceTicks ticks;
    sim::PRxxxSim device;
    // The simulated device is reached through a port name, so without one there is nothing to
    // connect to.
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    PRxxx pr;
    ASSERT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
    App& a = AppInstance();
    // InstrumentConnected is still true from SetUp, so finding it false at the end shows that
    // closing the window cleared it.
    a.InstrumentName = "PR-655";
    InstrumentDrivers d;
    d.pr = &pr;
    window.connectInstrument(MakeTransmissiveAcquirer(a, d));
    window.show();
    window.close();
    EXPECT_FALSE(pr.isConnected());
    EXPECT_FALSE(a.InstrumentConnected);
    // The window gives up its acquirer, while the driver object belongs to the test and can still
    // be asked for its state.
    EXPECT_EQ(window.acquirer(), nullptr);
    EXPECT_FALSE(window.BtnMeasure->isEnabled());
}

} // namespace
} // namespace kv
