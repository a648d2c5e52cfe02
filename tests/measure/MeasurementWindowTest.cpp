/*
 * Drives a MeasurementWindow by calling measure() and tick() directly, then checks the specimens
 * it files, the messages it gives and the state of its timer. A ScriptedAcquirer hands out queued
 * replies in place of an instrument, TestWindow supplies the specimen name and records the
 * window's callbacks, and Frame joins the two and opens a collection on demand. The usual reading
 * carries two conditions, so a completed series files two specimens. The front-collection provider
 * and the route hooks live outside the window object, so they are cleared before the locals they
 * capture go away. The last test sends the window through the i1Pro library to a simulated device.
 */
#include "measure/MeasurementWindow.h"

#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "model/CollectionDocument.h"

#include "MeasureTestSupport.h"
#include "SimLibrary.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <stdexcept>

namespace kv {
namespace {

// An instrument whose replies a test lines up.
class ScriptedAcquirer final : public Acquirer {
public:
    // Taken from the front, one for each Measure() or Poll(). An empty queue answers with a
    // default Acquisition, which the window does not count as a reading.
    std::deque<Acquisition> replies;
    int calls = 0;
    std::function<void()> during; // runs inside a reading, as a nested event would
    bool flushFails = false;
    QStringList labels{QStringLiteral("SCI"), QStringLiteral("SCE")};
    std::size_t bands = 3;
    QString instrument() const override { return QStringLiteral("Scripted"); }
    AcquisitionGrid grid() const override { return {400, 100, bands}; }
    QStringList conditions() const override { return labels; }
    Acquisition Measure() override { return next(); }
    Acquisition Poll() override { return next(); }
    void Flush() override
    {
        if (flushFails)
            throw std::runtime_error("The port went away");
    }
    Acquisition next()
    {
        // Counted before the nested call runs, so a reading started from inside another one would
        // show up as a second call.
        ++calls;
        if (during)
            during();
        if (replies.empty())
            return {};
        Acquisition a = replies.front();
        replies.pop_front();
        return a;
    }
};

// Repeats one value over the three default bands of each condition, so a check may look at any
// band. Two conditions by three bands must agree with the acquirer's labels and bands, or the
// window does not count the reading.
Acquisition Reading(double sci, double sce)
{
    return {Acquisition::Kind::Reading, {{sci, sci, sci}, {sce, sce, sce}}, {}};
}

// Keeps what the window reports through its overrides. The window asks for routes through
// completionRoutes(), so a test can change them between two specimens.
class TestWindow final : public MeasurementWindow {
public:
    int filed = 0;
    std::vector<bool> locks;
    std::vector<SpecimenRoute> routes;
    QString lastDate;
    SpecimenFields specimenFields() const override
    {
        SpecimenFields f;
        f.id1 = QStringLiteral("Tile");
        return f;
    }
    void afterFiling(const QString& date) override
    {
        ++filed;
        lastDate = date;
    }
    void seriesLocked(bool locked) override { locks.push_back(locked); }
    std::vector<SpecimenRoute> completionRoutes() const override { return routes; }
};

struct Frame : ::testing::Test {
    QApplication& app = test::MeasureTestApp();
    // Owns the collections, while front points at one of them. It is declared before window, so
    // the window is destroyed first; the unique_ptr keeps a collection's address fixed when the
    // vector grows.
    std::vector<std::unique_ptr<WinCollection>> opened;
    WinCollection* front = nullptr;
    TestWindow window;
    // Not owned: the window holds the acquirer, so this pointer is good only until another
    // instrument takes over.
    ScriptedAcquirer* instrument = nullptr;
    std::vector<QString> messages;
    int beeps = 0;
    void SetUp() override
    {
        // With create false and nothing open the answer is null, so the window can ask for the
        // front collection without making one.
        SetFrontCollectionProvider([this](bool create) -> WinCollection* {
            if (front == nullptr && create) {
                opened.push_back(std::make_unique<WinCollection>(std::make_shared<CollectionDocument>()));
                front = opened.back().get();
            }
            return front;
        });
        auto a = std::make_unique<ScriptedAcquirer>();
        // The address has to be taken before the move, which leaves a empty.
        instrument = a.get();
        window.setAcquirer(std::move(a));
        window.setMessageSink([this](const QString& m) { messages.push_back(m); });
        window.setBeep([this] { ++beeps; });
        window.setInstrumentFields({QStringLiteral("Scripted"), QStringLiteral("42"), {}, {}, {}, {}, SpectrumType::Reflective});
    }
    // The provider captures the fixture, which is destroyed right after this.
    void TearDown() override { SetFrontCollectionProvider(nullptr); }
    // Counts specimens, not readings: a series with SCI and SCE adds two. It is zero while no
    // collection has been opened.
    std::size_t filedCount() const { return front ? front->document()->specimens().size() : 0; }
};

// A complete series that could not be filed is held. The next press files it and takes no reading,
// so a third value cannot slip into a specimen of two.
TEST_F(Frame, ASeriesNoCollectionTookIsFiledWholeBeforeAnotherReadingJoinsIt)
{
    window.setReadingsPerSpecimen(2);
    bool refuse = true;
    SetFrontCollectionProvider([&](bool create) -> WinCollection* {
        if (refuse)
            return nullptr;
        if (front == nullptr && create) {
            opened.push_back(std::make_unique<WinCollection>(std::make_shared<CollectionDocument>()));
            front = opened.back().get();
        }
        return front;
    });
    // The readings 1 and 3 average to 2; had the 9 joined them, the mean would be 13/3 and the
    // count 3.
    instrument->replies = {Reading(1, 1), Reading(3, 3), Reading(9, 9)};
    window.measure();
    window.measure();
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("There is no collection to take the specimen.")});
    refuse = false;
    window.measure(); // files the two readings held, takes no third
    ASSERT_EQ(filedCount(), 2u);
    const auto& specimens = front->document()->specimens();
    EXPECT_EQ(specimens[0]->NMeasurements, 2);
    EXPECT_EQ(specimens[0]->DataOriginal[0], 2.0);
    // The 9 is still queued, which shows that the third press did not ask the instrument.
    EXPECT_EQ(instrument->replies.size(), 1u);
}

TEST_F(Frame, NReadingsFileBothConditionsTogetherIntoANewCollection)
{
    window.setReadingsPerSpecimen(3);
    // Drops whatever was recorded during setup, so the comparison below sees just this series.
    window.locks.clear();
    EXPECT_EQ(window.progressText(), QStringLiteral("Measure 1 of 3"));
    instrument->replies = {Reading(0.2, 1), Reading(0.5, 2), Reading(0.3, 4)};
    window.measure();
    window.measure();
    EXPECT_EQ(window.progressText(), QStringLiteral("Measure 3 of 3"));
    EXPECT_EQ(filedCount(), 0u);
    window.measure();
    ASSERT_EQ(opened.size(), 1u) << "no collection was open: a new untitled one takes the specimens";
    const auto& specimens = front->document()->specimens();
    ASSERT_EQ(specimens.size(), 2u);
    EXPECT_EQ(specimens[0]->Id1, "Tile SCI");
    EXPECT_EQ(specimens[1]->Id1, "Tile SCE");
    // The sample deviation, divided by n - 1. For 0.2, 0.5 and 0.3 the squared deviations sum to
    // 0.046667; half of that is 0.023333, whose root is 0.152753. Dividing by 3 would give 0.1247.
    EXPECT_NEAR(specimens[0]->DataStdDev[1], 0.152753, 5e-7);
    EXPECT_NEAR(specimens[1]->DataStdDev[1], 1.527525, 5e-7);
    EXPECT_EQ(specimens[1]->DataMin[2], 1.0);
    EXPECT_EQ(specimens[1]->DataMax[2], 4.0);
    EXPECT_EQ(specimens[0]->AcquireDate, specimens[1]->AcquireDate);
    EXPECT_EQ(specimens[0]->AcquireDate, window.lastDate.toStdString());
    EXPECT_EQ(specimens[0]->InstrSerNum, "42");
    EXPECT_TRUE(front->listModified());
    EXPECT_EQ(front->selectedSpecimenIndices(), std::vector<std::size_t>{1}) << "the last row is selected";
    EXPECT_EQ(window.filed, 1);
    EXPECT_EQ(window.locks, (std::vector<bool>{true, false})) << "locked at the first reading, free when filed";
    EXPECT_EQ(window.progressText(), QStringLiteral("Measure 1 of 3"));
    EXPECT_TRUE(messages.empty());
}

// One good reading is followed by five replies that must neither add to the series nor stop the
// timer; the next good reading then completes it.
TEST_F(Frame, RefusalsAndErrorsCountNothingAndLeavePollingAsSet)
{
    window.setReadingsPerSpecimen(2);
    window.startPolling();
    ASSERT_TRUE(window.timerActive());
    instrument->replies = {Reading(1, 1), Acquisition::Refused(), Acquisition::Refused(QStringLiteral("Lamp failure")),
                           Acquisition::Error(QStringLiteral("Lost the instrument")),
                           Acquisition{Acquisition::Kind::Reading, {{1, 2}}, {}}, // wrong shape
                           {}, Reading(3, 3)};
    for (int i = 0; i < 6; ++i) {
        window.tick();
        EXPECT_TRUE(window.timerActive()) << "after reply " << i;
        EXPECT_EQ(window.readingsTaken(), 1u) << "after reply " << i;
    }
    EXPECT_EQ(beeps, 3);
    // The refusal without a text, the misshaped reading and the empty reply leave no message. Only
    // the two replies that carry a text are said, in order.
    EXPECT_EQ(messages, (std::vector<QString>{QStringLiteral("Lamp failure"), QStringLiteral("Lost the instrument")}));
    // The seventh reply, 3, joins the 1 from before the failures, giving the mean of 2 checked
    // below.
    window.tick();
    ASSERT_EQ(filedCount(), 2u);
    EXPECT_EQ(front->document()->specimens()[0]->DataOriginal[0], 2.0);

    // A button press with polling stopped is a reading too, and leaves polling off.
    window.stopPolling();
    instrument->replies = {Reading(1, 1)};
    window.measure();
    EXPECT_FALSE(window.timerActive());
    EXPECT_EQ(window.readingsTaken(), 1u);
}

// Covers two guards: one against events that arrive while a reading runs, and one against a
// half-done series leaking into the next after startPolling().
TEST_F(Frame, AReadingIsNeverReenteredAndStartRestartsTheSpecimen)
{
    window.setReadingsPerSpecimen(3);
    window.startPolling();
    instrument->replies = {Reading(9, 9), Reading(1, 1), Reading(2, 2), Reading(3, 3)};
    // A tick and a press while the instrument works are ignored.
    bool timerDuring = true;
    // Runs from inside the acquirer's next(), at the point where a real event loop could deliver a
    // timer tick or a button press.
    instrument->during = [&] {
        timerDuring = window.timerActive();
        window.tick();
        window.measure();
    };
    window.measure();
    EXPECT_EQ(instrument->calls, 1);
    EXPECT_FALSE(timerDuring) << "no tick during a reading";
    instrument->during = nullptr;
    // The timer was off during the reading and must be running again afterwards, since polling was
    // on when the press came.
    EXPECT_TRUE(window.timerActive());
    EXPECT_EQ(window.readingsTaken(), 1u);
    window.startPolling(); // mid-specimen: the 9 must not reach the next specimen
    EXPECT_EQ(window.readingsTaken(), 0u);
    for (int i = 0; i < 3; ++i)
        window.tick();
    ASSERT_EQ(filedCount(), 2u);
    // With the 9 kept, the series would have closed on 9, 1 and 2, for a maximum of 9 and a mean
    // of 4. A clean restart gives 1, 2 and 3.
    EXPECT_EQ(front->document()->specimens()[0]->DataMax[0], 3.0);
    EXPECT_EQ(front->document()->specimens()[0]->DataOriginal[0], 2.0);
}

TEST_F(Frame, AnInstrumentHandedOverDuringAReadingTakesOverWhenTheReadingIsBack)
{
    // The reading in progress runs on the old instrument to its end and is filed with its two conditions;
    // the new one (one condition, five bands) takes over for the next specimen.
    auto next = std::make_unique<ScriptedAcquirer>();
    ScriptedAcquirer* old = instrument;
    next->labels = {QStringLiteral("M1")};
    next->bands = 5;
    next->replies = {{Acquisition::Kind::Reading, {{7, 7, 7, 7, 7}}, {}}};
    instrument->replies = {Reading(1, 2)};
    // The handover happens once, as the move empties next. acquirer() must go on naming the old
    // instrument until its reading has returned.
    instrument->during = [&] {
        if (next)
            window.setAcquirer(std::move(next));
        EXPECT_EQ(window.acquirer(), old) << "not while the old one works";
    };
    window.measure();
    // No series length is set in this test, and a single reading completes a specimen.
    ASSERT_EQ(filedCount(), 2u);
    EXPECT_EQ(front->document()->specimens()[1]->DataOriginal[0], 2.0);
    ASSERT_NE(window.acquirer(), nullptr);
    auto* now = dynamic_cast<ScriptedAcquirer*>(window.acquirer());
    ASSERT_NE(now, nullptr);
    // Taking over does not itself trigger a reading on the new instrument.
    EXPECT_EQ(now->calls, 0);
    window.measure();
    EXPECT_EQ(now->calls, 1);
    ASSERT_EQ(filedCount(), 3u);
    // Index 4 exists only on the five-band grid, so the specimen was built with the new
    // instrument's shape, not the three bands of the old one.
    EXPECT_EQ(front->document()->specimens()[2]->DataOriginal[4], 7.0);
    EXPECT_TRUE(messages.empty());
}

// startPolling() flushes the instrument first. An exception from that flush becomes a message with
// its text, and the timer is started all the same.
TEST_F(Frame, AFailingFlushAtStartIsSaidAndPollingStillStarts)
{
    instrument->flushFails = true;
    window.startPolling();
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("The port went away")});
    EXPECT_TRUE(window.polling());
    EXPECT_TRUE(window.timerActive());
}

TEST_F(Frame, EachRouteGetsAllSpecimensOfAReadingOnceAsFiled)
{
    std::vector<std::pair<SpecimenRoute, std::vector<std::shared_ptr<Specimen>>>> handed;
    // Captures r by value, so each hook records its own route, and handed by reference, which is
    // why the hooks must be cleared at the end of the test.
    for (SpecimenRoute r : {SpecimenRoute::DifferenceReference, SpecimenRoute::DifferenceTest})
        MeasurementWindow::SetRouteHook(r, [&handed, r](const auto& specimens) { handed.push_back({r, specimens}); });
    MeasurementWindow::SetRouteHook(SpecimenRoute::Lighting, [](const auto&) { throw std::runtime_error("No room"); });

    window.setReadingsPerSpecimen(2);
    instrument->replies = {Reading(1, 1), Reading(2, 2), Reading(3, 3), Reading(4, 4), Reading(5, 5), Reading(6, 6)};
    window.measure(); // no route chosen
    window.measure();
    EXPECT_TRUE(handed.empty());

    window.routes = {SpecimenRoute::DifferenceTest};
    window.measure();
    EXPECT_TRUE(handed.empty()) << "nothing goes before the reading is complete";
    window.measure();
    // A hook is set for DifferenceReference too, yet there is a single entry: having a hook is not
    // enough, the route must also be chosen.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].first, SpecimenRoute::DifferenceTest);
    const auto& specimens = front->document()->specimens();
    ASSERT_EQ(specimens.size(), 4u);
    ASSERT_EQ(handed[0].second.size(), 2u) << "both conditions, in the order filed";
    // Compares shared_ptr addresses, so a copy with equal values would fail here.
    EXPECT_EQ(handed[0].second[0], specimens[2]) << "the collection's own objects, colorimetry included";
    EXPECT_EQ(handed[0].second[1], specimens[3]);

    // A receiving window's failure is said; the specimens stay filed and the next route still runs.
    window.routes = {SpecimenRoute::Lighting, SpecimenRoute::DifferenceReference};
    // The throwing route stands first in the list, so the entry for the second one proves that the
    // exception did not end the loop over the routes.
    window.measure();
    window.measure();
    EXPECT_EQ(specimens.size(), 6u);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1].first, SpecimenRoute::DifferenceReference);
    EXPECT_EQ(handed[1].second[1], specimens[5]);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("No room")});
    EXPECT_EQ(window.readingsTaken(), 0u);
    // The hooks belong to the class, not to this window, and two of them refer to the local
    // handed.
    for (SpecimenRoute r : {SpecimenRoute::DifferenceReference, SpecimenRoute::DifferenceTest, SpecimenRoute::Lighting})
        MeasurementWindow::SetRouteHook(r, nullptr);
}

// End to end on the simulated i1Pro: five readings by Measure and by the instrument's button.
TEST(MeasurementWindowSim, I1ProFiveReadingSpecimens)
{
    test::MeasureTestApp();
    test::LeapingTicks ticks;
    test::SimLibrary sim("i1Pro64");
    I1Library lib(I1Library::Model::I1Pro, test::SimFolder());
    const DeviceHandle device = sim.call<void*(int)>("KvSim_DeviceHandle", 0);
    sim.setReadings(test::SeededReadings(36), 4, 36);
    std::unique_ptr<WinCollection> collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    SetFrontCollectionProvider([&](bool) { return collection.get(); });
    TestWindow window;
    // Turns any message into a failure, so the refused trigger below has to pass without a text.
    window.setMessageSink([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    window.setBeep([] {});
    window.setAcquirer(MakeI1Acquirer({&lib, device, QStringLiteral("M1"), {}}));
    window.setInstrumentFields({QStringLiteral("i1Pro"), QStringLiteral("SN1"), {}, {}, {}, QStringLiteral("M1"),
                                SpectrumType::Reflective});
    window.setReadingsPerSpecimen(5);
    window.startPolling(); // flushes the sample the simulator holds
    EXPECT_EQ(sim.lines("I1_GetSpectrum").size(), 1u);
    sim.setReadings(test::SeededReadings(36), 4, 36); // from the first seeded reading again
    sim.refuse("I1_TriggerMeasurement", 2, 52); // refused: not counted
    // One of the three triggers is refused, so two readings count here. The three button presses
    // add three more and complete the series of five.
    for (int i = 0; i < 3; ++i)
        window.measure();
    sim.call<void(int)>("KvSim_PressButton", 3);
    for (int i = 0; i < 4; ++i)
        window.tick(); // three presses, then nothing
    const auto& specimens = collection->document()->specimens();
    ASSERT_EQ(specimens.size(), 1u);
    const Specimen& s = *specimens[0];
    // Readings 0.50 0.52 0.48 0.50 0.50 (the refused trigger read nothing).
    const double r[] = {0.50f, 0.52f, 0.48f, 0.50f, 0.50f};
    // The readings start as float and are widened. Comparing with the double 0.48 instead of the
    // widened 0.48f would fail the exact checks below.
    const double mean = (r[0] + r[1] + r[2] + r[3] + r[4]) / 5;
    // Index 20 is 580 nm: 36 bands from 380 to 730 nm lie 10 nm apart.
    EXPECT_DOUBLE_EQ(s.DataOriginal[20], mean);
    EXPECT_EQ(s.DataMin[20], static_cast<double>(0.48f));
    EXPECT_EQ(s.DataMax[20], static_cast<double>(0.52f));
    double ss = 0;
    for (double v : r)
        ss += (v - mean) * (v - mean);
    // Four is n - 1 for five readings. The squares sum to about 0.0008, so the deviation is about
    // 0.01414.
    EXPECT_NEAR(s.DataStdDev[20], std::sqrt(ss / 4), 1e-9);
    EXPECT_EQ(s.NMeasurements, 5);
    EXPECT_EQ(s.Instrument, "i1Pro");
    EXPECT_EQ(s.InstrIlluminant, "M1");
    EXPECT_EQ(s.DataStart, 380);
    EXPECT_EQ(s.DataEnd, 730);
    EXPECT_TRUE(s.ResultsAvailable);
    EXPECT_EQ(window.readingsTaken(), 0u);
    window.stopPolling();
    // The provider refers to the local collection, so it must be gone before this function
    // returns.
    SetFrontCollectionProvider(nullptr);
}

} // namespace
} // namespace kv
