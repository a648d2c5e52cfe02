/*
 * Checks the way from a chosen instrument to a filed specimen. MakeChartReader turns the
 * instrument named in an App and a set of drivers into an acquirer with name suffixes, or into a
 * refusal; WholeReadings wraps an acquirer and lets through just the readings that fit its grid
 * and conditions. These are tested with a table and a scripted acquirer, then the i1Pro3 and
 * Spectrolino readers run against simulated devices. The last test joins the parts: a ChartRun
 * takes guarded readings, fills in patch and instrument fields and hands over specimens, which are
 * compared field by field.
 */
#include "measure/ChartPatchSpecimen.h"
#include "measure/ChartReaders.h"
#include "instruments/Myiro.h"
#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "SimLibrary.h"
#include "SpectrolinoTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <cmath>
#include <limits>

namespace kv {
namespace {

using Kind = Acquisition::Kind;

// An acquirer whose every reading is set by the test.
class ScriptedAcquirer final : public Acquirer {
public:
    // Four bands from 380 in steps of 10, so up to 410. The guard test changes the count through a
    // reference after the acquirer has been handed over.
    AcquisitionGrid g{380, 10, 4};
    QStringList labels{QStringLiteral("SCI"), QStringLiteral("SCE")};
    QStringList geometry;
    Acquisition next;               // every reading, once the queue is empty
    std::deque<Acquisition> queue;  // readings in turn
    QString instrument() const override { return QStringLiteral("Scripted"); }
    AcquisitionGrid grid() const override { return g; }
    QStringList conditions() const override { return labels; }
    QStringList geometries() const override { return geometry; }
    Acquisition Measure() override { return Take(); }
    Acquisition Poll() override { return Take(); }
    // Counts Measure and Poll together; a test that expects 0 here proves that neither call
    // reached the instrument.
    int asked = 0;
    Acquisition Take()
    {
        ++asked;
        if (queue.empty())
            return next;
        Acquisition a = queue.front();
        queue.pop_front();
        return a;
    }
};

// The drivers of every instrument, none connected: the table only builds acquirers over them.
struct Drivers {
    I1Library i1{I1Library::Model::I1Pro3, QStringLiteral("/nonexistent")};
    ExactLibrary exact{QStringLiteral("/nonexistent")};
    FD7 fd7{QStringLiteral("/nonexistent")};
    Spectrolino spectrolino;
    XTH xth;
    PRxxx pr;
    Myiro myiro{QStringLiteral("/nonexistent")};
    std::atomic<bool> ready{false};
    // The instrument object only where the instrument is one, as the instrument window leaves it.
    InstrumentDrivers all(const char* name = "")
    {
        // Holds plain pointers to this struct's members, so the Drivers object has to outlive the
        // acquirers built from the result.
        InstrumentDrivers d;
        d.i1 = &i1;
        d.exact = &exact;
        d.fd7 = &fd7;
        d.spectrolino = &spectrolino;
        d.xth = &xth;
        d.pr = &pr;
        if (QString::fromLatin1(name) == QLatin1String("MYIRO-1")) {
            d.object = &myiro;
            d.objectReady = &ready;
        }
        return d;
    }
};

// Sets the four fields that vary between the tests. Several tests dereference the result inside
// the MakeChartReader call, which destroys the App at the end of that statement, so an acquirer
// used afterwards must not lean on it.
std::unique_ptr<App> AppFor(const char* name, const char* illuminant, const char* geometry = "",
                            const char* aperture = "")
{
    auto app = std::make_unique<App>();
    app->InstrumentName = name;
    app->InstrumentIlluminant = illuminant;
    app->InstrumentGeometry = geometry;
    app->InstrumentAperture = aperture;
    return app;
}

TEST(ChartReadersTest, TablePicksTheReaderAndItsSuffixes)
{
    Drivers drivers;
    struct Case {
        ChartWindowKind kind;
        const char* name;
        const char* illuminant;
        const char* geometry;
        const char* aperture;
        QStringList suffixes; // empty: the window refuses the instrument
        // Among the accepted rows only the FD-7 expects false.
        bool measureButton;
        // Among the accepted rows only the PR instruments expect false, in all three kinds of
        // window.
        bool polls;
    };
    // One suffix that is a null string: a single condition that adds nothing to the patch name.
    // Not the same as an empty list, which marks a refusal in this table.
    const QStringList one{QString()};
    // A combined setting expects one suffix per condition, in the order of the setting: "M0+M2+M3"
    // gives M0, M2 and M3. The window matters as much as the instrument: the MYIRO-1 is taken for
    // reflective and monitor charts and refused for transmissive ones. The i1Pro3 rows vary the
    // case of the name, and each spelling must be recognised.
    const std::vector<Case> cases{
        {ChartWindowKind::Reflective, "i1Pro", "M1", "", "", one, true, true},
        {ChartWindowKind::Reflective, "i1Pro", "M0+M1+M2", "", "", {" M0", " M1", " M2"}, true, true},
        {ChartWindowKind::Reflective, "i1pro3(la)", "M3", "", "", one, true, true},
        {ChartWindowKind::Reflective, "i1Pro3(SA)", "M0+M1+M2", "", "", {" M0", " M1", " M2"}, true, true},
        {ChartWindowKind::Reflective, "eXact", "M0+M2+M3", "", "", {" M0", " M2", " M3"}, true, true},
        {ChartWindowKind::Reflective, "eXact", "D50", "", "", one, true, true},
        {ChartWindowKind::Reflective, "FD-7", "M1", "", "", one, false, true},
        {ChartWindowKind::Reflective, "Spectrolino", "D65", "", "", one, true, true},
        {ChartWindowKind::Reflective, "ColorEye XTH", "", "Sphere-SCI+SCE", "10 mm", {" SCI", " SCE"}, true, true},
        {ChartWindowKind::Reflective, "ColorEye XTH", "", "Sphere-SCE", "5 mm", one, true, true},
        {ChartWindowKind::Reflective, "PR-655", "", "", "", one, true, false},
        {ChartWindowKind::Reflective, "SpectroScan", "D65", "", "", {}, false, false},
        {ChartWindowKind::Reflective, "", "", "", "", {}, false, false},
        {ChartWindowKind::Reflective, "MYIRO-1", "M0+M1+M2", "", "", {" M0", " M1", " M2"}, true, true},
        {ChartWindowKind::Transmissive, "i1Pro", "", "", "", one, true, true},
        {ChartWindowKind::Transmissive, "i1Pro3(SA)", "", "", "", one, true, true},
        {ChartWindowKind::Transmissive, "Spectrolino", "", "", "", one, true, true},
        {ChartWindowKind::Transmissive, "PR-730", "", "", "", one, true, false},
        {ChartWindowKind::Transmissive, "eXact", "", "", "", {}, false, false},
        {ChartWindowKind::Transmissive, "MYIRO-1", "", "", "", {}, false, false},
        {ChartWindowKind::Monitor, "i1Pro", "", "", "", one, true, true},
        {ChartWindowKind::Monitor, "i1Pro3(LA)", "", "", "", one, true, true},
        {ChartWindowKind::Monitor, "Spectrolino", "", "", "", one, true, true},
        {ChartWindowKind::Monitor, "PR-655", "", "", "", one, true, false},
        {ChartWindowKind::Monitor, "MYIRO-1", "", "", "", one, true, true},
        {ChartWindowKind::Monitor, "FD-7", "", "", "", {}, false, false},
        {ChartWindowKind::Monitor, "ColorEye XTH", "", "Sphere-SCI", "5 mm", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.illuminant + c.geometry);
        const auto app = AppFor(c.name, c.illuminant, c.geometry, c.aperture);
        const ChartReader r = MakeChartReader(c.kind, *app, drivers.all(c.name));
        if (c.suffixes.isEmpty()) {
            EXPECT_EQ(r.acquirer, nullptr);
            EXPECT_TRUE(r.refusal.contains(QLatin1String(c.name))) << r.refusal.toStdString();
            EXPECT_FALSE(r.refusal.isEmpty());
            continue;
        }
        ASSERT_NE(r.acquirer, nullptr) << r.refusal.toStdString();
        EXPECT_TRUE(r.refusal.isEmpty());
        EXPECT_EQ(r.suffixes, c.suffixes);
        EXPECT_EQ(r.acquirer->conditions().size(), c.suffixes.size());
        EXPECT_EQ(r.measureButton, c.measureButton);
        EXPECT_EQ(r.polls, c.polls);
    }
    // A missing driver object is refused by name too, not handed over as an acquirer of nothing.
    InstrumentDrivers none;
    const ChartReader missing = MakeChartReader(ChartWindowKind::Reflective, *AppFor("Spectrolino", "D65"), none);
    EXPECT_EQ(missing.acquirer, nullptr);
    EXPECT_EQ(missing.refusal, QStringLiteral("The Spectrolino cannot measure reflective charts."));
}

// The guard's rules: as many spectra as conditions, as many values as the grid counts, each value
// finite and within the range of a Single, and a grid of 1 to 3001 values. A reading that breaks
// one of the first three becomes a refusal, which a run may ask for again; a grid outside its
// range is an error.
TEST(ChartReadersTest, OnlyWholeReadingsPassTheGuard)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> four{0.1, 0.2, 0.3, 0.4};
    struct Case {
        const char* what;
        std::size_t gridCount;
        Acquisition given;
        Kind expected;
    };
    // The two spectra of "no grid" are empty and those of the 3002 row are full length, so both
    // fit their grid and only the bounds can turn them down. The value 1e39 is past the largest
    // Single, about 3.4e38. The literal -3.4028235e38 is, as a double, slightly beyond that limit
    // but rounds to it, so a plain comparison with the limit would drop it.
    const std::vector<Case> cases{
        {"whole", 4, {Kind::Reading, {four, four}, {}}, Kind::Reading},
        {"one condition missing", 4, {Kind::Reading, {four}, {}}, Kind::Refused},
        {"a short spectrum", 4, {Kind::Reading, {four, {0.1, 0.2, 0.3}}, {}}, Kind::Refused},
        {"a long spectrum", 4, {Kind::Reading, {four, {0.1, 0.2, 0.3, 0.4, 0.5}}, {}}, Kind::Refused},
        {"a value not a number", 4, {Kind::Reading, {four, {0.1, nan, 0.3, 0.4}}, {}}, Kind::Refused},
        {"a value beyond a Single", 4, {Kind::Reading, {four, {0.1, 1e39, 0.3, 0.4}}, {}}, Kind::Refused},
        {"the largest Single", 4, {Kind::Reading, {four, {0.1, -3.4028235e38, 0.3, 0.4}}, {}}, Kind::Reading},
        {"no grid", 0, {Kind::Reading, {{}, {}}, {}}, Kind::Error},
        {"a grid past 3001 values", 3002, {Kind::Reading, {std::vector<double>(3002), std::vector<double>(3002)}, {}},
         Kind::Error},
        {"the largest grid", 3001, {Kind::Reading, {std::vector<double>(3001), std::vector<double>(3001)}, {}},
         Kind::Reading},
        {"refused", 4, Acquisition::Refused(QStringLiteral("beep")), Kind::Refused},
        {"nothing yet", 4, {}, Kind::NothingYet},
        {"error", 4, Acquisition::Error(QStringLiteral("gone")), Kind::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scripted = std::make_unique<ScriptedAcquirer>();
        // Kept because the guard takes ownership in the next statement while the test still has to
        // set the grid and the reading.
        ScriptedAcquirer& inner = *scripted;
        auto guarded = WholeReadings(std::move(scripted));
        // Changed after the guard was made, so the cases with another count pass only if the guard
        // looks at the grid when a reading is asked for, not when it is built.
        inner.g.count = c.gridCount;
        inner.next = c.given;
        // Both calls are made, Measure first, before the body runs for the first time, so an
        // `asked` of 0 in the first pass already covers Poll. The queue stays empty, so whichever
        // call gets through is answered with `next`.
        for (const Acquisition& a : {guarded->Measure(), guarded->Poll()}) {
            if (c.gridCount < 1 || c.gridCount > 3001) {
                EXPECT_EQ(a.kind, Kind::Error);
                EXPECT_EQ(a.message, QString::fromLatin1(kChartGridTooLargeMessage));
                EXPECT_EQ(inner.asked, 0) << "an instrument with such a range is not read at all";
                continue;
            }
            EXPECT_EQ(a.kind, c.expected);
            // A reading passes with its spectra unchanged; whatever else comes back carries none,
            // so the values of a dropped one cannot be filed by mistake.
            if (c.expected == Kind::Reading)
                EXPECT_EQ(a.spectra, c.given.spectra);
            else
                EXPECT_TRUE(a.spectra.empty());
            // Only a refusal made by the guard itself gets a new text. What the instrument said,
            // "beep" or "gone", has to come through word for word.
            if (c.given.kind == Kind::Reading && c.expected == Kind::Refused)
                EXPECT_FALSE(a.message.isEmpty()) << "a dropped reading says why";
            else
                EXPECT_EQ(a.message, c.given.message);
        }
    }
}

// The i1Pro3 chart reader puts the instrument in its mode and picks the result before every reading, so a
// three-condition reading never leaves a later single one reading M2; the small aperture has no M3 mode.
TEST(ChartReadersTest, I1Pro3SetsItsModeAndResultBeforeEveryReading)
{
    test::LeapingTicks ticks;
    test::SimLibrary sim("i1Pro364");
    I1Library lib(I1Library::Model::I1Pro3, test::SimFolder());
    InstrumentDrivers d;
    d.i1 = &lib;
    d.i1Device = sim.call<void*(int)>("KvSim_DeviceHandle", 0);
    sim.setReadings(std::vector<float>(36, 0.25f), 1, 36);
    struct Case {
        const char* name;
        const char* illuminant;
        std::vector<std::string> options; // of two readings
        bool cut;                         // 380 and 390 nm zeroed
    };
    // Two readings per case, so the list must show each option twice; a reader that set its mode
    // once would give a shorter list. An M3 reading picks no result, on either aperture.
    const std::vector<Case> cases{
        {"i1Pro3(LA)", "M0+M1+M2",
         {"MeasurementMode=DualReflectanceSpot", "ResultIndexKey=M0", "ResultIndexKey=M1", "ResultIndexKey=M2",
          "MeasurementMode=DualReflectanceSpot", "ResultIndexKey=M0", "ResultIndexKey=M1", "ResultIndexKey=M2"},
         true},
        {"i1Pro3(LA)", "M0",
         {"MeasurementMode=ReflectanceSpot", "ResultIndexKey=M0", "MeasurementMode=ReflectanceSpot",
          "ResultIndexKey=M0"},
         false},
        {"i1Pro3(LA)", "M3", {"MeasurementMode=ReflectanceM3Spot", "MeasurementMode=ReflectanceM3Spot"}, true},
        {"i1Pro3(SA)", "M3", {"MeasurementMode=ReflectanceSpot", "MeasurementMode=ReflectanceSpot"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.illuminant);
        sim.call<void()>("KvSim_Reset");
        sim.setReadings(std::vector<float>(36, 0.25f), 1, 36);
        const ChartReader r = MakeChartReader(ChartWindowKind::Reflective, *AppFor(c.name, c.illuminant), d);
        ASSERT_NE(r.acquirer, nullptr);
        for (int reading = 0; reading < 2; ++reading) {
            const Acquisition a = r.acquirer->Measure();
            ASSERT_EQ(a.kind, Kind::Reading);
            // The last spectrum is M2 for the combined setting and the sole one otherwise. The
            // simulated values are all 0.25, so a 0 at index 0 can only come from the cut, and
            // index 2, at 400 nm, must be untouched.
            EXPECT_EQ(a.spectra.back()[0], c.cut ? 0.0 : 0.25);
            EXPECT_EQ(a.spectra.back()[2], 0.25);
        }
        std::vector<std::string> options;
        for (const std::string& line : sim.lines("I1PRO3_SetOption #0 "))
            options.push_back(line.substr(std::string("I1PRO3_SetOption #0 ").size()));
        // Compares order and number as well: making the reader may set no option, and the mode has
        // to come before the result is picked.
        EXPECT_EQ(options, c.options);
    }
}

// The chart window starts the Spectrolino's measurement and waits for its status to say it is done, with a
// deadline: a measurement that never ends is refused, and the next one is read whole.
using ChartReadersSpectrolinoTest = test::SpectrolinoOnSim;

TEST_F(ChartReadersSpectrolinoTest, IsStartedAndAwaited)
{
    // The first measurement is never reported ready; each measurement has its own level, 0.25 and
    // then 0.75.
    device.configure([this] {
        device.notReady = {0};
        device.levels = {0.25, 0.75};
    });
    InstrumentDrivers d;
    d.spectrolino = &spectrolino;
    const ChartReader r = MakeChartReader(ChartWindowKind::Reflective, *AppFor("Spectrolino", "D65"), d);
    ASSERT_NE(r.acquirer, nullptr);
    const Acquisition silent = r.acquirer->Measure();
    EXPECT_EQ(silent.kind, Kind::Refused);
    EXPECT_EQ(silent.message, QString::fromLatin1(kChartSpectrolinoSilentMessage));
    const Acquisition read = r.acquirer->Measure();
    ASSERT_EQ(read.kind, Kind::Reading);
    // 0.75 is the second level; 0.25 here would mean that the abandoned measurement had been taken
    // for the new one.
    EXPECT_NEAR(read.spectra[0][0], 0.75, 1e-6);
    EXPECT_EQ(device.readingsStarted(), 2);
    spectrolino.disconnect();
    // A closed connection is an error, which ends a run, while the timeout above was a refusal,
    // which does not.
    EXPECT_EQ(r.acquirer->Measure().kind, Kind::Error);
}

// A sheet run of two patches and one reading past the chart's end, two readings each of two conditions:
// every patch specimen named, described and averaged from the readings the instrument gave, in order.
TEST(ChartPatchSpecimenTest, PatchSpecimensCarryThePatchTheWindowAndTheInstrument)
{
    test::MeasureTestApp();
    // What the user typed, to be merged with the patch's own data. The ids and the surface must
    // give way to the patch, the production date is the untouched placeholder and must come out
    // empty, and the material keeps its blanks and line break.
    SpecimenFields window;
    window.id1 = QStringLiteral("typed name");
    window.id2 = QStringLiteral("kept out");
    window.id3 = QStringLiteral("kept out");
    window.model = QStringLiteral("Display X"); // as the monitor window offers it
    window.surface = QStringLiteral("typed surface");
    window.material = QStringLiteral("  Paper \n");
    window.manufacturer = QStringLiteral("Mill");
    window.productionDate = QStringLiteral("YYYY-MM-DD");
    window.backing = QStringLiteral("Grey felt");
    window.acquireNote = QStringLiteral("second run");

    const auto owned = AppFor("ColorEye XTH", "D65", "Sphere-SCI+SCE", "10 mm");
    App& app = *owned;
    app.InstrumentSerialNumber = "12345";
    app.InstrumentFilter = "None";

    ChartLayout chart;
    chart.sheetWidth = chart.sheetHeight = 10;
    for (const char* id : {"A-01", "A-02"}) {
        ChartPatch p;
        p.id = QString::fromLatin1(id);
        p.surface = QStringLiteral("Gloss ") + p.id;
        p.width = p.height = 1;
        chart.patches.push_back(p);
    }
    // Reading r: SCI band b is r + b / 10, SCE is 0.5 throughout.
    auto reading = [](int r) {
        std::vector<double> sci(4);
        for (std::size_t b = 0; b < 4; ++b)
            sci[b] = r + static_cast<double>(b) / 10.0;
        return Acquisition{Kind::Reading, {sci, std::vector<double>(4, 0.5)}, {}};
    };

    for (const auto& [kind, type] : {std::pair{ChartWindowKind::Reflective, SpectrumType::Reflective},
                                     std::pair{ChartWindowKind::Transmissive, SpectrumType::Transmissive},
                                     std::pair{ChartWindowKind::Monitor, SpectrumType::EmissiveMonitor}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // A fresh run for each window kind, but of the Sheet kind each time: the window kind under
        // test reaches the specimens only through ChartInstrumentFields.
        ChartRun run(ChartRun::Kind::Sheet);
        auto scripted = std::make_unique<ScriptedAcquirer>();
        // One geometry per condition, in the order of the labels. The specimens' separate
        // geometries come from here, as the App has just the combined "Sphere-SCI+SCE".
        scripted->geometry = {QStringLiteral("Sphere-SCI"), QStringLiteral("Sphere-SCE")};
        // A refused reading between the good ones counts nothing.
        for (int r : {0, 1, -1, 2, 3, 4, 5})
            scripted->queue.push_back(r < 0 ? Acquisition::Refused() : reading(r));
        run.setAcquirer(WholeReadings(std::move(scripted)));
        run.setBeep([] {});
        run.setMessageSink([](const QString&) {});
        run.setReadingsPerPatch(2);
        run.setInstrumentFields(ChartInstrumentFields(kind, app));
        run.setFiller(PatchFiller([&window] { return window; }));
        std::vector<std::shared_ptr<Specimen>> filed;
        // Returning true tells the run that the specimens were taken, upon which it moves on to
        // the next patch.
        run.setHandOff([&filed](std::vector<std::shared_ptr<Specimen>>& s) {
            filed.insert(filed.end(), s.begin(), s.end());
            return true;
        });
        ASSERT_TRUE(run.setChart(chart));
        // Seven presses for six good readings: 0 and 1 complete A-01, the third press is refused,
        // 2 and 3 complete A-02, 4 and 5 go to the extra specimen.
        for (int press = 0; press < 7; ++press)
            run.measure();

        const std::vector<std::string> names{"A-01 SCI", "A-01 SCE", "A-02 SCI", "A-02 SCE", "Untitled-0 SCI",
                                             "Untitled-0 SCE"};
        ASSERT_EQ(filed.size(), names.size());
        for (std::size_t k = 0; k < filed.size(); ++k) {
            SCOPED_TRACE(names[k]);
            const Specimen& s = *filed[k];
            // Specimens are filed in pairs, SCI before SCE: k = 5 is the SCE specimen of patch 2,
            // the one past the chart.
            const bool sci = k % 2 == 0;
            const int patch = static_cast<int>(k / 2);
            EXPECT_EQ(s.Id1, names[k]);
            EXPECT_EQ(s.Id2, "");
            EXPECT_EQ(s.Id3, "");
            EXPECT_EQ(s.Model, "Display X") << "never the instrument's name";
            // Patch 2 has no entry in the chart, so it is not looked up; it carries the surface of
            // the last real patch.
            EXPECT_EQ(s.Surface, patch < 2 ? "Gloss " + chart.patches[static_cast<std::size_t>(patch)].id.toStdString()
                                            : "Gloss A-02");
            EXPECT_EQ(s.Material, "  Paper \n");
            EXPECT_EQ(s.Manufacturer, "Mill");
            EXPECT_EQ(s.ProductionDate, "") << "the placeholder is no date";
            EXPECT_EQ(s.Backing, "Grey felt");
            EXPECT_EQ(s.AcquireNote, "second run");
            EXPECT_EQ(s.Instrument, "ColorEye XTH");
            EXPECT_EQ(s.InstrSerNum, "12345");
            EXPECT_EQ(s.Filter, "None");
            EXPECT_EQ(s.Aperture, "10 mm");
            EXPECT_EQ(s.Geometry, sci ? "Sphere-SCI" : "Sphere-SCE");
            EXPECT_EQ(s.InstrIlluminant, "D65") << "the instrument's illuminant, never the geometry";
            EXPECT_EQ(s.Reference, "Absolute");
            EXPECT_EQ(s.Type, type);
            EXPECT_EQ(s.NMeasurements, 2);
            EXPECT_EQ(s.DataStart, 380);
            EXPECT_EQ(s.DataEnd, 410);
            EXPECT_EQ(s.NumData, 4);
            EXPECT_EQ(s.AcquireDate, filed[k - k % 2]->AcquireDate) << "one date for a patch's specimens";
            EXPECT_EQ(s.AcquireDate.size(), 19u);
            // The patch's readings are 2p and 2p + 1: mean 2p + 0.5 + b / 10, extremes one apart, SD 1/sqrt 2.
            for (std::size_t b = 0; b < 4; ++b) {
                // For patch 1 and band 2 the SCI readings are 2.2 and 3.2: mean 2.7, and with n -
                // 1 = 1 as divisor the deviation is sqrt(0.25 + 0.25), about 0.707. The SCE
                // readings are alike, so their deviation is 0.
                const double low = sci ? 2 * patch + b / 10.0 : 0.5;
                const double high = sci ? low + 1 : 0.5;
                EXPECT_NEAR(s.DataOriginal[b], (low + high) / 2, 1e-15);
                EXPECT_EQ(s.DataMin[b], low);
                EXPECT_EQ(s.DataMax[b], high);
                EXPECT_NEAR(s.DataStdDev[b], sci ? std::sqrt(0.5) : 0.0, 1e-15);
            }
        }
    }
}

} // namespace
} // namespace kv
