/*
 * Drives ChartRun with a scripted instrument and checks when a patch is completed, what is filed
 * and when a run ends. The fixture wires a run to callbacks that gather messages, beeps and
 * specimens; a test lines up replies, then calls measure() or tick() itself and so need not wait
 * for the timer. A good reading joins the current patch's series, and a full series is handed over
 * before the next patch becomes current. Sheet runs come first, then monitor runs, which also show
 * a colour and wait for it to settle.
 */
#include "measure/ChartRun.h"

#include "MeasureTestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <deque>

namespace kv {
namespace {

// An instrument whose replies a test lines up; `during` runs inside a reading, as an event the instrument's
// wait lets through would.
class ScriptedAcquirer final : public Acquirer {
public:
    std::deque<Acquisition> replies;
    // Counted apart, so a test can tell which of the calls a run used.
    int measures = 0, polls = 0, flushes = 0;
    std::function<void()> during;
    QStringList labels{QString()};
    QString instrument() const override { return QStringLiteral("Scripted"); }
    AcquisitionGrid grid() const override { return {400, 100, 3}; }
    QStringList conditions() const override { return labels; }
    Acquisition Measure() override
    {
        ++measures;
        return next();
    }
    Acquisition Poll() override
    {
        ++polls;
        return next();
    }
    void Flush() override { ++flushes; }
    Acquisition next()
    {
        // Runs before the reply is taken, so it can act while the run is still waiting for the
        // instrument.
        if (during)
            during();
        // With nothing lined up the reply is a default Acquisition, which a run treats as nothing
        // yet: no count, no beep, no message.
        if (replies.empty())
            return {};
        Acquisition a = replies.front();
        replies.pop_front();
        return a;
    }
};

// Three values, to match the scripted grid, and the same spectrum for each condition; `conditions`
// has to be the number of labels the acquirer has.
Acquisition Reading(double v, std::size_t conditions = 1)
{
    return {Acquisition::Kind::Reading, std::vector<std::vector<double>>(conditions, {v, v, v}), {}};
}

// Patch i differs from the others in what the tests look at: surface "S" and i, left edge i, and
// colour (10i, 20i, 30i), so the third patch is (20, 40, 60).
ChartLayout Chart(std::initializer_list<const char*> ids)
{
    ChartLayout c;
    c.sheetWidth = 10;
    c.sheetHeight = 8;
    int i = 0;
    for (const char* id : ids) {
        ChartPatch p;
        p.id = QString::fromLatin1(id);
        p.surface = QStringLiteral("S%1").arg(i);
        p.left = i;
        p.width = 1;
        p.height = 1;
        p.red = 10 * i;
        p.green = 20 * i;
        p.blue = 30 * i;
        c.patches.push_back(p);
        ++i;
    }
    return c;
}

struct Run : ::testing::Test {
    QApplication& app = test::MeasureTestApp();
    ChartRun run{ChartRun::Kind::Sheet};
    // The run owns the instrument; this pointer must not be used after another acquirer has taken
    // its place.
    ScriptedAcquirer* instrument = nullptr;
    std::vector<std::shared_ptr<Specimen>> filed;
    std::vector<QString> messages;
    int beeps = 0;
    // When false, the hand-off declines the specimens, as with no collection open.
    bool collectionOpen = true;

    void SetUp() override { Wire(run); }
    void Wire(ChartRun& r)
    {
        auto a = std::make_unique<ScriptedAcquirer>();
        instrument = a.get();
        r.setAcquirer(std::move(a));
        r.setMessageSink([this](const QString& m) { messages.push_back(m); });
        r.setBeep([this] { ++beeps; });
        r.setFiller([](const ChartPatchRef&, SpecimenFields& f) { f.material = QStringLiteral("Paper"); });
        r.setHandOff([this](std::vector<std::shared_ptr<Specimen>>& s) {
            if (!collectionOpen)
                return false;
            // As a collection would, each specimen gets its own display colour.
            for (auto& sp : s) {
                // The colour follows from the order of filing: the first specimen gets (0, 100,
                // 200), the third (2, 102, 200), so a test can tell which specimen coloured a
                // patch.
                const int k = static_cast<int>(filed.size());
                sp->SpecColor = Colour32::fromRgb(k, 100 + k, 200);
                filed.push_back(sp);
            }
            return true;
        });
    }
    std::vector<std::string> FiledIds() const
    {
        std::vector<std::string> ids;
        for (const auto& s : filed)
            ids.push_back(s->Id1);
        return ids;
    }
};

// A monitor chart file may hold any whole number; the run shows each patch as a screen colour, clamped
// rather than wrapped (2^32 would otherwise show as black).
TEST(ChartLayout, MonitorValuesBecomeScreenColoursClamped)
{
    ChartDefinition chart;
    chart.type = ChartType::EmissiveMonitor;
    ChartFilePatch p;
    p.red = 4294967296LL;
    p.green = -3;
    p.blue = 128;
    chart.patches = {p};
    const ChartLayout layout = LayoutOfChart(chart);
    ASSERT_EQ(layout.patches.size(), 1u);
    EXPECT_EQ(layout.patches[0].red, 255);
    EXPECT_EQ(layout.patches[0].green, 0);
    EXPECT_EQ(layout.patches[0].blue, 128);
}

TEST_F(Run, SteppingPastTheLastPatchNamesExtraSpecimensAndKeepsTheChartsColours)
{
    ASSERT_TRUE(run.setChart(Chart({"A1", "A2"})));
    run.setReadingsPerPatch(2);
    // Two readings a patch: 0.2 and 0.4 belong to A1, 0.1 and 0.3 to A2, the rest to two extra
    // specimens.
    for (double v : {0.2, 0.4, 0.1, 0.3, 0.5, 0.7, 0.6, 0.8})
        instrument->replies.push_back(Reading(v));
    for (int i = 0; i < 8; ++i)
        run.measure();
    EXPECT_EQ(FiledIds(), (std::vector<std::string>{"A1", "A2", "Untitled-0", "Untitled-1"}));
    ASSERT_EQ(filed.size(), 4u);
    EXPECT_NEAR(filed[0]->DataOriginal[1], 0.3, 1e-12) << "the mean of the patch's two readings";
    EXPECT_EQ(filed[1]->Surface, "S1");
    EXPECT_EQ(filed[3]->Surface, "S1") << "extra specimens carry the last patch's surface";
    EXPECT_EQ(filed[0]->Material, "Paper") << "the filler's fields";
    EXPECT_EQ(filed[0]->NMeasurements, 2);
    // The index goes on past the chart's two patches, and the extra name counts from there: 4 - 2
    // gives Untitled-2.
    EXPECT_EQ(run.currentIndex(), 4);
    EXPECT_EQ(run.currentPatch().name, QStringLiteral("Untitled-2"));
    // Each chart patch has its specimen's colour; the extra specimens change none.
    EXPECT_EQ(run.colours(), (std::vector<QColor>{QColor(0, 100, 200), QColor(1, 101, 200)}));
}

TEST_F(Run, APatchWaitsForItsReadingsGoodReadingsAlone)
{
    ASSERT_TRUE(run.setChart(Chart({"A1", "A2"})));
    run.setReadingsPerPatch(2);
    Acquisition wrongShape{Acquisition::Kind::Reading, {{1.0, 1.0}}, {}};
    instrument->replies = {Reading(0.2), Acquisition::Refused(), Acquisition{}, wrongShape,
                           Acquisition::Refused(QStringLiteral("Lamp too cold.")), Reading(0.6)};
    // Only the first press counts; the four after it bring a refusal, nothing yet, the wrong shape
    // and a refusal with a text, and leave the series at one reading.
    for (int i = 0; i < 5; ++i) {
        run.measure();
        EXPECT_TRUE(filed.empty()) << "reading " << i << " must not complete the patch";
        EXPECT_EQ(run.readingsTaken(), 1u);
        EXPECT_EQ(run.progressText(), QStringLiteral("Measure 2 of 2"));
    }
    run.measure();
    ASSERT_EQ(FiledIds(), std::vector<std::string>{"A1"});
    EXPECT_NEAR(filed[0]->DataOriginal[0], 0.4, 1e-12);
    // Nothing yet makes no beep, and only the refusal that carries a text puts out a message.
    EXPECT_EQ(beeps, 3) << "two refusals and the reading of the wrong shape";
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Lamp too cold.")});
    EXPECT_EQ(run.currentIndex(), 1);
}

TEST_F(Run, APickOrAnotherChartDropsTheSeries)
{
    ASSERT_TRUE(run.setChart(Chart({"A1", "A2", "A3"})));
    run.setReadingsPerPatch(2);
    // The 9s are readings that have to be lost. The first is dropped by the pick, the second by
    // the new chart; had either joined a series, its mean would be far from 0.3 or 0.6.
    instrument->replies = {Reading(9), Reading(0.2), Reading(0.4), Reading(9), Reading(0.5), Reading(0.7)};
    run.measure();
    ASSERT_TRUE(run.pick(2));
    EXPECT_EQ(run.readingsTaken(), 0u);
    run.measure();
    run.measure();
    ASSERT_EQ(FiledIds(), std::vector<std::string>{"A3"});
    EXPECT_NEAR(filed[0]->DataOriginal[0], 0.3, 1e-12) << "the reading of A1 joined nothing";
    // White marks a patch without a specimen; A1 had a reading but was never completed.
    EXPECT_EQ(run.colours()[0], QColor(255, 255, 255));
    EXPECT_EQ(run.currentPatch().name, QStringLiteral("Untitled-0"));

    run.measure();
    ASSERT_TRUE(run.setChart(Chart({"B1"})));
    EXPECT_EQ(run.readingsTaken(), 0u);
    EXPECT_EQ(run.currentIndex(), 0);
    EXPECT_EQ(run.colours(), std::vector<QColor>{QColor(255, 255, 255)});
    run.measure();
    run.measure();
    EXPECT_EQ(FiledIds(), (std::vector<std::string>{"A3", "B1"}));
    EXPECT_NEAR(filed[1]->DataOriginal[0], 0.6, 1e-12);

    EXPECT_FALSE(run.pick(1)) << "outside the chart";
    EXPECT_FALSE(run.setChart(ChartLayout{})) << "a chart without patches";
    EXPECT_EQ(run.patchCount(), 1u);
}

TEST_F(Run, SeveralConditionsFileTogetherAndThePatchTakesTheLastOnesColour)
{
    auto a = std::make_unique<ScriptedAcquirer>();
    a->labels = {QStringLiteral("M0"), QStringLiteral("M1"), QStringLiteral("M2")};
    a->replies = {Reading(0.5, 3)};
    // Replaces the fixture's instrument, so the replies were set before the move and `instrument`
    // is not used in this test.
    run.setAcquirer(std::move(a));
    ASSERT_TRUE(run.setChart(Chart({"A1", "A2"})));
    run.measure();
    EXPECT_EQ(FiledIds(), (std::vector<std::string>{"A1 M0", "A1 M1", "A1 M2"}));
    EXPECT_EQ(run.colours()[0], QColor(2, 102, 200));
}

TEST_F(Run, NothingToTakeItKeepsTheReadingsAndFilesThemAtTheNextTry)
{
    ASSERT_TRUE(run.setChart(Chart({"A1", "A2"})));
    collectionOpen = false;
    // 0.9 is there to be left over: the second press hands over the kept series without asking the
    // instrument, or the mean would not be 0.2.
    instrument->replies = {Reading(0.2), Reading(0.9)};
    run.measure();
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("There is no collection to take the specimen.")});
    EXPECT_EQ(run.currentIndex(), 0);
    collectionOpen = true;
    run.measure();
    ASSERT_EQ(FiledIds(), std::vector<std::string>{"A1"});
    EXPECT_NEAR(filed[0]->DataOriginal[0], 0.2, 1e-12) << "no further reading joined the series";
    EXPECT_EQ(instrument->measures, 1);
}

TEST_F(Run, StartPollsUntilStopAndStopHoldsDuringAReading)
{
    EXPECT_FALSE(run.start()) << "no chart yet";
    ASSERT_TRUE(run.setChart(Chart({"A1", "A2"})));
    run.setReadingsPerPatch(2);
    ASSERT_TRUE(run.start());
    EXPECT_EQ(instrument->flushes, 1) << "what the instrument held before the run is thrown away";
    EXPECT_TRUE(run.timerActive());
    instrument->replies = {Reading(0.1), Reading(0.3)};
    run.tick();
    run.tick();
    EXPECT_EQ(instrument->polls, 2);
    EXPECT_EQ(FiledIds(), std::vector<std::string>{"A1"});
    EXPECT_TRUE(run.timerActive());

    // Everything that arrives while the instrument works: a second reading, a pick, another chart, a Stop.
    instrument->replies = {Reading(0.5)};
    bool nestedRefused = false;
    instrument->during = [&] {
        instrument->during = nullptr;
        // The run is inside its own tick here, so these two must return without reaching the
        // instrument, and the pick and the chart are refused, as the reading under way belongs to
        // the current patch.
        run.tick();
        run.measure();
        nestedRefused = !run.pick(0) && !run.setChart(Chart({"B1"}));
        run.stop();
    };
    run.tick();
    EXPECT_TRUE(nestedRefused);
    EXPECT_EQ(instrument->polls, 3) << "no second reading inside the first";
    EXPECT_EQ(instrument->measures, 0);
    EXPECT_FALSE(run.running());
    EXPECT_FALSE(run.timerActive()) << "Stop holds after the reading comes back";
    EXPECT_EQ(run.readingsTaken(), 0u) << "the reading that came back after Stop is dropped";
    EXPECT_EQ(instrument->flushes, 2) << "and the instrument's leftovers with it";
    EXPECT_EQ(run.currentIndex(), 1) << "the patch stays current";
}

TEST_F(Run, AnInstrumentErrorEndsTheRun)
{
    ASSERT_TRUE(run.setChart(Chart({"A1"})));
    ASSERT_TRUE(run.start());
    instrument->replies = {Acquisition::Error(QStringLiteral("Connection lost."))};
    run.tick();
    EXPECT_FALSE(run.running());
    EXPECT_FALSE(run.timerActive());
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Connection lost.")});
}

TEST_F(Run, AnInstrumentHandedOverDuringAReadingTakesOverWhenTheReadingIsBack)
{
    ASSERT_TRUE(run.setChart(Chart({"A1", "A2"})));
    run.setReadingsPerPatch(2);
    ASSERT_TRUE(run.start());

    // Another instrument: the reading counts on the old one, then the series starts afresh on the new.
    auto next = std::make_unique<ScriptedAcquirer>();
    ScriptedAcquirer* fresh = next.get();
    fresh->labels = {QStringLiteral("SCI"), QStringLiteral("SCE")};
    instrument->replies = {Reading(0.1)};
    instrument->during = [&] {
        run.setAcquirer(std::move(next));
        EXPECT_EQ(run.acquirer(), instrument) << "not while the old one works";
    };
    run.tick();
    ASSERT_EQ(run.acquirer(), fresh);
    // The old instrument has been replaced by now, so the fixture's pointer has to follow.
    instrument = fresh;
    // The reading of 0.1 has one spectrum and cannot be averaged with readings of two conditions.
    EXPECT_EQ(run.readingsTaken(), 0u);
    EXPECT_TRUE(run.running());
    EXPECT_TRUE(run.timerActive());
    fresh->replies = {Reading(0.2, 2), Reading(0.4, 2)};
    run.tick();
    run.tick();
    EXPECT_EQ(FiledIds(), (std::vector<std::string>{"A1 SCI", "A1 SCE"}));

    // No instrument: the reply is read as the run stood (a reason already said is not said again), then
    // the run ends.
    fresh->replies = {Acquisition::Refused(QStringLiteral("Lamp failure")),
                      Acquisition::Refused(QStringLiteral("Lamp failure"))};
    run.tick();
    // The null takes effect after the reply: the second refusal still beeps, its text is held back
    // as already said, and only then does the run end.
    fresh->during = [&] { run.setAcquirer(nullptr); };
    run.tick();
    EXPECT_EQ(run.acquirer(), nullptr);
    EXPECT_FALSE(run.running());
    EXPECT_FALSE(run.timerActive());
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Lamp failure")});
    EXPECT_EQ(beeps, 2);
}

// Uses the fixture's callbacks for a run of the monitor kind. SetUp wires `monitor` in place of
// `run`, so `instrument` is the monitor's and the inherited `run` is left without one.
struct MonitorRun : Run {
    ChartRun monitor{ChartRun::Kind::Monitor};
    std::vector<std::array<int, 3>> shown;
    void SetUp() override
    {
        Wire(monitor);
        monitor.setSwatch([this](int r, int g, int b) { shown.push_back({r, g, b}); });
        monitor.setTickInterval(100);
        monitor.setSettleSeconds(0.25); // two ticks
    }
};

TEST_F(MonitorRun, ARunShowsEachPatchSettlesAndEndsFinishedAtTheChartsEnd)
{
    ASSERT_TRUE(monitor.setChart(Chart({"R", "G", "B"})));
    EXPECT_EQ(monitor.settleTicks(), 2);
    monitor.setReadingsPerPatch(2);
    // A refused trigger (a beep, nothing said) is asked again: the patch waits for two good readings.
    instrument->replies = {Reading(1), Acquisition::Refused(), Reading(3), Reading(5), Reading(7), Reading(9),
                           Reading(11)};
    ASSERT_TRUE(monitor.start());
    EXPECT_FALSE(monitor.setChart(Chart({"X"}))) << "no other chart during a run";
    EXPECT_FALSE(monitor.pick(1));
    // Ticks 0 and 1 settle R, 2 to 4 read it with one refusal, 5 and 6 settle G, 7 and 8 read it,
    // 9 and 10 settle B, 11 and 12 read it. A refusal does not start the settling again.
    std::vector<int> measuresAt;
    for (int tick = 0; tick < 40 && monitor.running(); ++tick) {
        const int before = instrument->measures;
        monitor.tick();
        if (instrument->measures != before)
            measuresAt.push_back(tick);
    }
    EXPECT_EQ(FiledIds(), (std::vector<std::string>{"R", "G", "B"}));
    EXPECT_NEAR(filed[0]->DataOriginal[0], 2.0, 1e-12);
    // One entry per patch: the swatch is told when the patch changes, not at each tick or reading.
    EXPECT_EQ(shown, (std::vector<std::array<int, 3>>{{0, 0, 0}, {10, 20, 30}, {20, 40, 60}}));
    // Two settle ticks before the first reading of each patch.
    EXPECT_EQ(measuresAt, (std::vector<int>{2, 3, 4, 7, 8, 11, 12}));
    EXPECT_FALSE(monitor.running());
    EXPECT_FALSE(monitor.timerActive());
    EXPECT_TRUE(monitor.finished());
    // A finished run goes back to the first patch.
    EXPECT_EQ(monitor.currentIndex(), 0);
    EXPECT_EQ(beeps, 1);
}

TEST_F(MonitorRun, MeasureTakesTheCurrentPatchAloneAndARefusalThatSaysWhyLeavesTheRunGoing)
{
    ASSERT_TRUE(monitor.setChart(Chart({"R", "G"})));
    monitor.setSettleSeconds(0);
    instrument->replies = {Reading(1)};
    ASSERT_TRUE(monitor.measure());
    monitor.tick();
    EXPECT_EQ(FiledIds(), std::vector<std::string>{"R"});
    // With its single patch done the run is over, but the next patch is current for another press.
    EXPECT_FALSE(monitor.running());
    EXPECT_EQ(monitor.currentIndex(), 1);

    const QString place = QStringLiteral("Place the instrument on the display.");
    instrument->replies = {Acquisition::Refused(place)};
    ASSERT_TRUE(monitor.start(true));
    EXPECT_EQ(shown.back(), (std::array<int, 3>{10, 20, 30})) << "a button run goes on at the current patch";
    monitor.tick();
    // A button run asks by Poll, where the automatic run in the test above used Measure.
    EXPECT_EQ(instrument->polls, 1);
    EXPECT_TRUE(monitor.running()) << "a button run waits for the next press";
    monitor.stop();

    // An automatic run: refusals count nothing, the patch keeps its good reading, the run goes on to the
    // chart's end, and the same reason is said once until a reading counts.
    messages.clear();
    monitor.setReadingsPerPatch(2);
    // R gets 2 and 4 with three refusals between them, and G gets 6 and 8 after one more. The
    // reading of 4 is what lets the reason be said a second time, so two messages come from four
    // refusals.
    instrument->replies = {Reading(2), Acquisition::Refused(place), Acquisition::Refused(place),
                           Acquisition::Refused(place), Reading(4), Acquisition::Refused(place), Reading(6),
                           Reading(8)};
    ASSERT_TRUE(monitor.start());
    for (int tick = 0; tick < 40 && monitor.running(); ++tick)
        monitor.tick();
    // The first R is from the single measurement above; start() began again at the first patch
    // although the second was current.
    EXPECT_EQ(FiledIds(), (std::vector<std::string>{"R", "R", "G"}));
    EXPECT_NEAR(filed[1]->DataOriginal[0], 3.0, 1e-12) << "the refusals joined no series";
    EXPECT_NEAR(filed[2]->DataOriginal[0], 7.0, 1e-12);
    EXPECT_TRUE(monitor.finished());
    EXPECT_EQ(messages, (std::vector<QString>{place, place}));
}

} // namespace
} // namespace kv
