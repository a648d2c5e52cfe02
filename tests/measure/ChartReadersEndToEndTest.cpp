// Every reader of the chart windows end to end on the simulated instruments: a 2 x 3 chart, two readings a
// patch (and, on a sheet, one patch past the end), each reading's spectrum scripted in the simulator, so
// that every patch specimen is checked against what the instrument was made to say.
#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "instruments/Myiro.h"
#include "measure/ChartPatchSpecimen.h"
#include "measure/ChartReaders.h"
#include "model/CollectionDocument.h"
#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "PRxxxSim.h"
#include "SimLibrary.h"
#include "SpectrolinoTestSupport.h"
#include "XTHSim.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace kv {
namespace {

using Spectra = std::vector<std::vector<double>>;

// Must match the 2 rows of 3 that Chart2x3 lays out; it is also the number of patches after which
// a monitor run has to finish by itself.
constexpr int kPatches = 6;
// The expected figures hold for two readings only: the mean is (a + z) / 2 and the spread |a - z|
// / sqrt(2). CheckFailures also counts on the second good reading completing the patch.
constexpr int kReadingsPerPatch = 2;

// Lays out unit squares row by row with the ids A1 to A3 and B1 to B3. Patch 4 has row 4 / 3 = 1
// and column 4 % 3 = 1, so it is B2 at (1, 1) with red 160 and green 95. Id and surface differ
// from patch to patch, so a specimen filed under the wrong patch shows.
ChartLayout Chart2x3()
{
    ChartLayout c;
    c.sheetWidth = 3;
    c.sheetHeight = 2;
    for (int i = 0; i < kPatches; ++i) {
        ChartPatch p;
        p.id = QStringLiteral("%1%2").arg(QChar(u'A' + i / 3)).arg(i % 3 + 1);
        p.surface = QStringLiteral("Matte ") + p.id;
        p.left = i % 3;
        p.top = i / 3;
        p.width = p.height = 1;
        p.red = 40 * i;
        p.green = 255 - 40 * i;
        p.blue = 128;
        c.patches.push_back(p);
    }
    return c;
}

// A chart run of one reader table row, and what each of its readings must give.
struct RowRun {
    // Rows that leave this alone, such as those of the eXact, the FD-7, the MYIRO-1 and the XTH,
    // test the reflective window.
    ChartWindowKind kind = ChartWindowKind::Reflective;
    // Borrowed: the App has to outlive the row and the checks made with it.
    const App* app = nullptr;
    InstrumentDrivers drivers;
    // One entry per measuring condition, added to the patch id; their number is also how many
    // specimens a patch yields.
    QStringList suffixes;
    // The wavelengths a filed specimen must have, as start, step and number of bands: {380, 10,
    // 36} ends at 380 + 10 * 35 = 730 nm.
    AcquisitionGrid grid;
    // One reading as the user or the instrument gives it (sheet charts; a monitor run reads on its ticks).
    std::function<void(ChartRun&)> take = [](ChartRun& run) { run.measure(); };
    // The spectra (one per condition) that reading r of the run must count.
    std::function<Spectra(int r)> expected;
    // Before the run: the run needs to be started for the instrument's own button to be polled.
    bool start = false;
    // The extremes and spread of a transmissive series are the raw light's, the transmittances times this
    // reference level (1 where each reading becomes a transmittance before it counts).
    double rawLevel = 1.0;
};

// Takes a full run with the reader the row describes, then compares the filed specimens with the
// script. Readings 2p and 2p + 1 belong to patch p, and the specimens lie in the collection patch
// by patch, within a patch in the order of the suffixes. A message from the run counts as a
// failure.
void CheckChartRun(const RowRun& row)
{
    std::unique_ptr<WinCollection> collection;
    // No collection is open: the first patch opens a new untitled one.
    SetFrontCollectionProvider([&collection](bool create) -> WinCollection* {
        // The collection is made on request and just once, so later patches land in the one that
        // the first patch opened.
        if (!collection && create)
            collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
        return collection.get();
    });
    const bool sheet = row.kind != ChartWindowKind::Monitor;
    ChartRun run(sheet ? ChartRun::Kind::Sheet : ChartRun::Kind::Monitor);
    ChartReader reader = MakeChartReader(row.kind, *row.app, row.drivers);
    ASSERT_NE(reader.acquirer, nullptr) << reader.refusal.toStdString();
    EXPECT_EQ(reader.suffixes, row.suffixes);
    std::vector<QString> messages;
    run.setMessageSink([&messages](const QString& m) { messages.push_back(m); });
    run.setBeep([] {});
    // The run takes over the acquirer here, so the null check on the reader has to come before
    // this.
    run.setAcquirer(std::move(reader.acquirer));
    run.setInstrumentFields(ChartInstrumentFields(row.kind, *row.app));
    SpecimenFields window;
    window.material = QStringLiteral("Card");
    window.backing = QStringLiteral("White");
    // Material and backing come from the window's fields, id and surface from the patch; the
    // checks on the specimens cover both sources.
    run.setFiller(PatchFiller([&window] { return window; }));
    run.setReadingsPerPatch(kReadingsPerPatch);
    const ChartLayout chart = Chart2x3();
    ASSERT_TRUE(run.setChart(chart));

    // A sheet run accepts readings past its last patch, so it gets a seventh patch: 7 * 2 = 14
    // readings. A monitor run ends by itself after 6 * 2 = 12.
    const int patches = sheet ? kPatches + 1 : kPatches;
    if (sheet) {
        // Started only where the row asks for it, so the other sheet rows show that measure()
        // works on a run that has not been started.
        if (row.start) {
            ASSERT_TRUE(run.start());
        }
        for (int r = 0; r < patches * kReadingsPerPatch; ++r)
            row.take(run);
        run.stop();
    } else {
        ASSERT_TRUE(run.start());
        // The bound of 100 ticks makes a run that does not end fail at the check below instead of
        // hanging the test.
        for (int t = 0; t < 100 && run.running(); ++t)
            run.tick();
        EXPECT_TRUE(run.finished());
    }
    // The text after the check is evaluated only when the check fails, and then there is a first
    // message to show.
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    ASSERT_NE(collection, nullptr);
    const auto& filed = collection->document()->specimens();
    const auto conditions = static_cast<std::size_t>(row.suffixes.size());
    // Fatal, because the loops below index the list by patch and condition. A sheet with three
    // conditions must have 7 * 3 = 21 entries.
    ASSERT_EQ(filed.size(), static_cast<std::size_t>(patches) * conditions);
    const SpectrumType type = row.kind == ChartWindowKind::Reflective     ? SpectrumType::Reflective
                              : row.kind == ChartWindowKind::Transmissive ? SpectrumType::Transmissive
                                                                          : SpectrumType::EmissiveMonitor;
    for (int p = 0; p < patches; ++p) {
        const Spectra first = row.expected(kReadingsPerPatch * p);
        const Spectra second = row.expected(kReadingsPerPatch * p + 1);
        // The seventh patch has no id on the chart and goes by Untitled-0, but it keeps the
        // surface of the last chart patch.
        const bool extra = p >= kPatches;
        const ChartPatch& patch = chart.patches[static_cast<std::size_t>(extra ? kPatches - 1 : p)];
        for (std::size_t c = 0; c < conditions; ++c) {
            // Patch 2, condition 1 of 3 is entry 2 * 3 + 1 = 7.
            const Specimen& s = *filed[static_cast<std::size_t>(p) * conditions + c];
            const std::string name = (extra ? QStringLiteral("Untitled-0") : patch.id).toStdString() +
                                     row.suffixes[static_cast<qsizetype>(c)].toStdString();
            SCOPED_TRACE(name);
            EXPECT_EQ(s.Id1, name);
            EXPECT_EQ(s.Surface, patch.surface.toStdString());
            EXPECT_EQ(s.Material, "Card");
            EXPECT_EQ(s.Backing, "White");
            EXPECT_EQ(s.Model, "");
            EXPECT_EQ(s.Instrument, row.app->InstrumentName);
            EXPECT_EQ(s.InstrSerNum, row.app->InstrumentSerialNumber);
            EXPECT_EQ(s.Type, type);
            EXPECT_EQ(s.NMeasurements, kReadingsPerPatch);
            EXPECT_EQ(s.DataStart, row.grid.start);
            EXPECT_EQ(s.DataInc, row.grid.step);
            EXPECT_EQ(s.NumData, static_cast<std::int64_t>(row.grid.count));
            // Both sizes are settled before the band loop, which indexes the vectors without a
            // bounds check.
            ASSERT_EQ(first[c].size(), row.grid.count);
            ASSERT_EQ(s.DataOriginal.size(), row.grid.count);
            for (std::size_t b = 0; b < row.grid.count; ++b) {
                const double a = first[c][b], z = second[c][b];
                // The mean is in the units of the finished specimen even where the extremes below
                // are in raw light: 0.10 and 0.11 must give 0.105.
                EXPECT_NEAR(s.DataOriginal[b], (a + z) / 2, 1e-12) << b;
                // Within rounding: an emissive scale may multiply by 1/1000 where the script divides by 1000.
                const double raw = row.rawLevel;
                EXPECT_NEAR(s.DataMin[b], std::min(a, z) * raw, 1e-12) << b;
                EXPECT_NEAR(s.DataMax[b], std::max(a, z) * raw, 1e-12) << b;
                // The sample deviation, with n - 1 = 1 as its divisor, comes to |a - z| / sqrt(2)
                // for two values: 0.10 and 0.11 give about 0.00707.
                EXPECT_NEAR(s.DataStdDev[b], std::abs(a - z) * raw / std::sqrt(2.0), 1e-12) << b;
            }
        }
        if (!extra) {
            // A patch has one colour on the canvas but may have several specimens, and the last
            // condition's is the one shown: entry 2 for patch 0 with three conditions. The extra
            // patch has no square on the chart and is left out.
            const Colour32 c = filed[static_cast<std::size_t>(p) * conditions + conditions - 1]->SpecColor;
            EXPECT_EQ(run.colours()[static_cast<std::size_t>(p)], QColor(c.red(), c.green(), c.blue())) << p;
        }
    }
    // The provider refers to the local collection, so it is taken away before that is destroyed.
    SetFrontCollectionProvider(nullptr);
}

// A failure the instrument is made to show on the next reading.
struct Failure {
    const char* what;
    std::function<void()> inject;
    // Left empty for a failure that hits one reading and passes. One that lasts must be undone
    // here, or the good reading after it would fail too.
    std::function<void()> heal = [] {};
};

// For each failure: a run with one reading of the first patch counted, then the failure, which counts
// nothing and leaves the run going, then a good reading that completes the patch.
void CheckFailures(const RowRun& row, const std::vector<Failure>& failures)
{
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        // Each failure gets its own collection, run and reader, so a count or a half-finished
        // patch cannot carry over to the next. The instrument behind them stays the same.
        std::unique_ptr<WinCollection> collection;
        SetFrontCollectionProvider([&collection](bool create) -> WinCollection* {
            if (!collection && create)
                collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
            return collection.get();
        });
        ChartRun run(row.kind == ChartWindowKind::Monitor ? ChartRun::Kind::Monitor : ChartRun::Kind::Sheet);
        ChartReader reader = MakeChartReader(row.kind, *row.app, row.drivers);
        ASSERT_NE(reader.acquirer, nullptr);
        run.setAcquirer(std::move(reader.acquirer));
        run.setMessageSink([](const QString&) {});
        run.setBeep([] {});
        run.setReadingsPerPatch(kReadingsPerPatch);
        ASSERT_TRUE(run.setChart(Chart2x3()));
        // Started even for rows that read with measure(), because the check after the failure asks
        // whether the run is still running.
        ASSERT_TRUE(run.start());
        row.take(run);
        ASSERT_EQ(run.readingsTaken(), 1u);
        f.inject();
        row.take(run);
        EXPECT_EQ(run.readingsTaken(), 1u) << "the failed reading counted";
        EXPECT_TRUE(run.running()) << "the run stopped";
        f.heal();
        row.take(run);
        // The count is back at 0 because the second good reading completes the patch; its
        // specimens are filed, one per suffix, and the run moves on to index 1.
        EXPECT_EQ(run.readingsTaken(), 0u);
        ASSERT_NE(collection, nullptr);
        EXPECT_EQ(collection->document()->specimens().size(), static_cast<std::size_t>(row.suffixes.size()));
        EXPECT_EQ(run.currentIndex(), 1);
        run.stop();
        SetFrontCollectionProvider(nullptr);
    }
}

// Reading k of a library simulator's script: level 0.1 + 0.01 k, rising 0.001 a band.
std::vector<float> LibraryScript(int readings, int bands, double scale = 1.0)
{
    // Laid out reading after reading with the bands in order, so reading k starts at index k *
    // bands.
    std::vector<float> values;
    for (int k = 0; k < readings; ++k)
        for (int b = 0; b < bands; ++b)
            values.push_back(static_cast<float>(scale * (0.1 + 0.01 * k + 0.001 * b)));
    return values;
}
// Repeats the expression of LibraryScript, including the cast to float. Without the cast the
// expected value could differ from the scripted one by several 1e-9, far more than the tolerance
// of 1e-12. Reading 3, band 5 is 0.1 + 0.03 + 0.005 = 0.135.
double LibraryValue(int k, int b, double scale = 1.0)
{
    return static_cast<float>(scale * (0.1 + 0.01 * k + 0.001 * b));
}

// Takes both models through the three windows, with a new simulator and library object for each
// case, so that a run begins at script entry 0. The full run comes before the failures because
// expected() counts from the start of the script, while CheckFailures does not compare spectra.
TEST(ChartReadersEndToEnd, I1ProAndI1Pro3InEveryChartWindow)
{
    test::MeasureTestApp();
    test::LeapingTicks ticks;
    struct Case {
        bool pro3;
        ChartWindowKind kind;
        const char* name;
        const char* illuminant;
        const char* filter;
        QStringList suffixes;
        std::vector<bool> cut; // per condition: 380 and 390 nm zeroed
    };
    const QStringList one{QString()}, triple{" M0", " M1", " M2"};
    // Zeroed bands are expected for the UV-Cut filter, for M2 as the last of three conditions and
    // for M3 on the i1Pro3(LA), but not for M3 with the polarizer on the i1Pro3(SA).
    const std::vector<Case> cases{
        {false, ChartWindowKind::Reflective, "i1Pro", "M1", "None", one, {false}},
        {false, ChartWindowKind::Reflective, "i1Pro", "M0", "UV-Cut", one, {true}},
        {false, ChartWindowKind::Reflective, "i1Pro", "M0+M1+M2", "", triple, {false, false, true}},
        {true, ChartWindowKind::Reflective, "i1Pro3(LA)", "M3", "", one, {true}},
        {true, ChartWindowKind::Reflective, "i1Pro3(SA)", "M3", "Polarizer", one, {false}},
        {true, ChartWindowKind::Reflective, "i1Pro3(LA)", "M0+M1+M2", "", triple, {false, false, true}},
        {false, ChartWindowKind::Transmissive, "i1Pro", "", "", one, {false}},
        {true, ChartWindowKind::Transmissive, "i1Pro3(LA)", "", "", one, {false}},
        {false, ChartWindowKind::Monitor, "i1Pro", "", "", one, {false}},
        {true, ChartWindowKind::Monitor, "i1Pro3(SA)", "", "", one, {false}},
    };
    auto reference = std::make_shared<Specimen>();
    reference->DataStart = 380;
    reference->DataInc = 10;
    reference->DataEnd = 730;
    reference->ResizeSampledData(36, true);
    // A flat 0.8 turns a scripted 0.1 into a transmittance of 0.125. The largest value of a
    // transmissive run, 0.1 + 0.13 + 0.035 = 0.265, gives about 0.33.
    std::fill(reference->DataOriginal.begin(), reference->DataOriginal.end(), 0.8);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.illuminant + " kind " + std::to_string(static_cast<int>(c.kind)));
        // Declared before the library object, so it is destroyed after it.
        test::SimLibrary sim(c.pro3 ? "i1Pro364" : "i1Pro64");
        I1Library lib(c.pro3 ? I1Library::Model::I1Pro3 : I1Library::Model::I1Pro, test::SimFolder());
        const int conditions = static_cast<int>(c.suffixes.size());
        // Monitor spectra are scripted 1000 times larger and must come out of the reader divided
        // by 1000: 100 becomes 0.1.
        const double scale = c.kind == ChartWindowKind::Monitor ? 1000.0 : 1.0;
        // A reading uses one scripted spectrum per condition, so a sheet run with three conditions
        // takes 14 * 3 = 42 of the 60.
        sim.setReadings(LibraryScript(20 * conditions, 36, scale), 20 * conditions, 36);
        App app;
        app.InstrumentName = c.name;
        app.InstrumentSerialNumber = "1001";
        app.InstrumentIlluminant = c.illuminant;
        app.InstrumentFilter = c.filter;
        app.RelSpecimen = reference;
        app.RelSpecDefined = true;
        RowRun row;
        row.kind = c.kind;
        row.app = &app;
        row.drivers.i1 = &lib;
        row.drivers.i1Device = sim.call<void*(int)>("KvSim_DeviceHandle", 0);
        row.suffixes = c.suffixes;
        row.grid = {380, 10, 36};
        row.rawLevel = c.kind == ChartWindowKind::Transmissive ? 0.8 : 1.0;
        // Captures the locals of this pass by reference, which holds because the row is used up
        // within the same pass.
        row.expected = [&](int r) {
            Spectra s;
            for (int k = 0; k < conditions; ++k) {
                std::vector<double> v(36);
                for (int b = 0; b < 36; ++b) {
                    // Reading r, condition k is script entry r * conditions + k: reading 2,
                    // condition 1 of 3 is entry 7. The division by scale comes after the rounding
                    // to float, since the script holds the scaled values.
                    v[static_cast<std::size_t>(b)] = c.cut[static_cast<std::size_t>(k)] && b < 2
                                                         ? 0.0
                                                         : LibraryValue(r * conditions + k, b, scale) / scale;
                    if (c.kind == ChartWindowKind::Transmissive)
                        v[static_cast<std::size_t>(b)] /= 0.8;
                }
                s.push_back(std::move(v));
            }
            return s;
        };
        CheckChartRun(row);
        const char* prefix = c.pro3 ? "I1PRO3_" : "I1_";
        auto refuse = [&sim, prefix](const char* call, int nth) {
            // The inner lambda copies the prefix, the call's name and the count, because it runs
            // after refuse() has returned and its parameters are gone.
            return [&sim, prefix, call, nth] { sim.refuse((std::string(prefix) + call).c_str(), nth, 52); };
        };
        // The read made to fail is the last of the reading's spectra: with three conditions two
        // have been read by then, and the reading must still count for nothing.
        std::vector<Failure> failures{{"refused trigger", refuse("TriggerMeasurement", 1)},
                                      {"failed read", refuse("GetSpectrum", conditions)}};
        if (conditions == 3)
            failures.push_back({"failed result choice", refuse("SetOption", 2)});
        if (c.kind == ChartWindowKind::Monitor)
            row.take = [](ChartRun& run) { run.tick(); }; // a monitor run reads on its clock
        CheckFailures(row, failures);
    }
}

// Without the instrument's library the reading says so; nothing is counted, and the run does not go on
// polling an instrument it cannot reach while it still looks started.
TEST(ChartReadersEndToEnd, MissingLibraryIsSaidAndCountsNothing)
{
    test::MeasureTestApp();
    // The object can be built without a library behind it, a reader is still made and the run
    // starts; what is missing comes out through the message sink.
    I1Library lib(I1Library::Model::I1Pro, QStringLiteral("/nonexistent"));
    App app;
    app.InstrumentName = "i1Pro";
    app.InstrumentIlluminant = "M1";
    InstrumentDrivers d;
    d.i1 = &lib;
    ChartRun run(ChartRun::Kind::Sheet);
    ChartReader reader = MakeChartReader(ChartWindowKind::Reflective, app, d);
    ASSERT_NE(reader.acquirer, nullptr);
    run.setAcquirer(std::move(reader.acquirer));
    std::vector<QString> messages;
    run.setMessageSink([&messages](const QString& m) { messages.push_back(m); });
    run.setBeep([] {});
    // Fails the test if specimens are handed over at all, beside the count of readings checked
    // below.
    run.setHandOff([](std::vector<std::shared_ptr<Specimen>>&) {
        ADD_FAILURE() << "nothing is filed";
        return true;
    });
    ASSERT_TRUE(run.setChart(Chart2x3()));
    ASSERT_TRUE(run.start());
    run.measure();
    // Fatal, since the next line reads the first message. Exactly one also means that the same
    // failure is not reported twice.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].isEmpty());
    EXPECT_EQ(run.readingsTaken(), 0u);
    EXPECT_EQ(run.currentIndex(), 0);
    // Stopped and still polling are both accepted, as long as the run's state and its timer agree.
    EXPECT_EQ(run.running(), run.timerActive()) << "a run that looks started polls, one that polls looks started";
}

// The eXact and the FD-7 read what was measured at the instrument: a press of its button, found on the
// run's next tick. The MYIRO-1, reached as an object, measures on the Measure button.
TEST(ChartReadersEndToEnd, EXactFD7AndMyiro)
{
    test::MeasureTestApp();
    test::LeapingTicks ticks;
    const QStringList one{QString()};
    // The App is made on the heap and owned by the caller, so its address stays put for the row
    // that points to it.
    auto appFor = [](const char* name, const char* illuminant, const char* filter) {
        auto app = std::make_unique<App>();
        app->InstrumentName = name;
        app->InstrumentSerialNumber = "S-77";
        app->InstrumentIlluminant = illuminant;
        app->InstrumentFilter = filter;
        return app;
    };
    {
        SCOPED_TRACE("eXact");
        test::SimLibrary sim("eXact");
        ExactLibrary lib(test::SimFolder());
        // One connection serves both illuminants; without it the readings below could not succeed,
        // so a failure ends the test here.
        ASSERT_TRUE(ConnectExact(lib).result.ok);
        // Percent, three sets of 31 bands a reading.
        sim.setReadings(LibraryScript(20, 93, 100.0), 20, 93);
        // The first row expects all three sets of a reading, while D50 expects just the first 31
        // of its 93 values.
        for (const auto& [illuminant, suffixes] :
             {std::pair{"M0+M2+M3", QStringList{" M0", " M2", " M3"}}, std::pair{"D50", one}}) {
            SCOPED_TRACE(illuminant);
            // Loaded again in each pass, so that expected(0) is the first reading for the second
            // illuminant too.
            sim.setReadings(LibraryScript(20, 93, 100.0), 20, 93);
            const auto app = appFor("eXact", illuminant, "None");
            RowRun row;
            row.app = app.get();
            row.drivers.exact = &lib;
            row.suffixes = suffixes;
            row.grid = {400, 10, 31};
            row.start = true;
            // One press followed by one tick makes one reading, so the loop in CheckChartRun
            // counts the same way as with measure().
            row.take = [&sim](ChartRun& run) {
                sim.call<void(int)>("KvSim_PressButton", 1);
                run.tick();
            };
            // The init capture copies the number of sets; before C++20 a lambda cannot capture a
            // structured binding by its plain name.
            row.expected = [n = suffixes.size()](int r) {
                Spectra s;
                for (qsizetype set = 0; set < n; ++set) {
                    std::vector<double> v;
                    // Set 2, band 4 of reading 0 is value 2 * 31 + 4 = 66 of the script: 100 *
                    // (0.1 + 0.066) = 16.6 percent, expected as 0.166.
                    for (int b = 0; b < 31; ++b)
                        v.push_back(LibraryValue(r, static_cast<int>(set) * 31 + b, 100.0) / 100.0);
                    s.push_back(std::move(v));
                }
                return s;
            };
            CheckChartRun(row);
        }
    }
    {
        SCOPED_TRACE("FD-7");
        test::SimLibrary sim("libfxAPI");
        FD7 fd7(test::SimFolder());
        ASSERT_TRUE(test::Succeeded(fd7.Connect()));
        for (const auto& [filter, cut] : {std::pair{"None", false}, std::pair{"UV-Cut", true}}) {
            SCOPED_TRACE(filter);
            // Loaded for each filter, as the run and the failures of the previous pass have used
            // readings of the script.
            sim.setReadings(LibraryScript(20, 36), 20, 36);
            const auto app = appFor("FD-7", "M1", filter);
            RowRun row;
            row.app = app.get();
            row.drivers.fd7 = &fd7;
            row.suffixes = one;
            row.grid = {380, 10, 36};
            row.start = true;
            row.take = [&sim](ChartRun& run) {
                sim.call<void(int)>("KvSim_PressButton", 1);
                run.tick();
            };
            // With UV-Cut, bands 0 and 1 (380 and 390 nm) must be zero; the other bands stay as
            // scripted.
            row.expected = [cut = cut](int r) {
                std::vector<double> v;
                for (int b = 0; b < 36; ++b)
                    v.push_back(cut && b < 2 ? 0.0 : LibraryValue(r, b));
                return Spectra{v};
            };
            CheckChartRun(row);
            // These refusals have no heal, so the reading right after each must succeed unaided.
            CheckFailures(row, {{"refused trigger", [&sim] { sim.refuse("DIDoMeasurement", 1, 2); }},
                                {"failed read", [&sim] { sim.refuse("DIGetSpectrum", 1, 2); }}});
        }
    }
    {
        SCOPED_TRACE("MYIRO-1");
        test::SimLibrary sim("FDXSDK");
        Myiro myiro(test::SimFolder());
        ASSERT_TRUE(test::Succeeded(myiro.Connect()));
        myiro.SetMeasureMode(Instrument::Reflective);
        for (const auto& [illuminant, suffixes] :
             {std::pair{"M0+M1+M2", QStringList{" M0", " M1", " M2"}}, std::pair{"M1", one}}) {
            SCOPED_TRACE(illuminant);
            sim.setReadings(LibraryScript(60, 36), 60, 36);
            const auto app = appFor("MYIRO-1", illuminant, "None");
            RowRun row;
            row.app = app.get();
            // This instrument is handed over as an object together with a pointer to its ready
            // flag, which is not a local and so stays valid after the run.
            row.drivers.object = &myiro;
            row.drivers.objectReady = &gMYIROMeasurementReady;
            row.suffixes = suffixes;
            row.grid = {380, 10, 36};
            // Reading 4, condition 2 of 3 is script entry 4 * 3 + 2 = 14. Only the run with three
            // conditions has a cut spectrum: its last, M2, starts with two zero bands.
            row.expected = [n = static_cast<int>(suffixes.size())](int r) {
                Spectra s;
                for (int k = 0; k < n; ++k) {
                    std::vector<double> v;
                    for (int b = 0; b < 36; ++b)
                        v.push_back(n == 3 && k == 2 && b < 2 ? 0.0 : LibraryValue(r * n + k, b));
                    s.push_back(std::move(v));
                }
                return s;
            };
            CheckChartRun(row);
            // The event mode stays as set, so silence needs a heal that switches it back to 1; the
            // refused read passes without one.
            CheckFailures(row, {{"failed read", [&sim] { sim.refuse("FDX_GetMeasureData", 1, 6); }},
                                {"silence", [&sim] { sim.call<void(int)>("KvSim_SetEventMode", 2); },
                                 [&sim] { sim.call<void(int)>("KvSim_SetEventMode", 1); }}});
        }
        // Delivers what is still queued for Qt's event loop while the driver and the simulator
        // exist; both are destroyed at the end of this block.
        QCoreApplication::processEvents();
    }
}

// A number as a serial simulator prints it and the driver reads it back.
double Printed(const char* format, double v)
{
    char buffer[64];
    // The format drops digits that do not reach the driver, so an expectation kept at full
    // precision could miss the 1e-12 tolerance.
    std::snprintf(buffer, sizeof buffer, format, v);
    return std::strtod(buffer, nullptr);
}

// Makes a flat light-source reference from 380 nm; 101 bands of 4 nm end at 380 + 4 * 100 = 780.
// The resize has to come before the fill, which covers just the elements that exist at that
// moment.
std::shared_ptr<Specimen> LightReference(std::int64_t step, std::int64_t count, double level)
{
    auto reference = std::make_shared<Specimen>();
    reference->DataStart = 380;
    reference->DataInc = step;
    reference->DataEnd = 380 + step * (count - 1);
    reference->ResizeSampledData(count, true);
    std::fill(reference->DataOriginal.begin(), reference->DataOriginal.end(), level);
    return reference;
}

using ChartReadersEndToEndSpectrolino = test::SpectrolinoOnSim;

// One simulated device serves the three windows in turn, and its levels are not wound back between
// them. The expected spectra therefore start from the number of readings the device had already
// begun when the window's run was set up.
TEST_F(ChartReadersEndToEndSpectrolino, InEveryChartWindow)
{
    device.configure([this] {
        device.levels.clear();
        // Twenty levels from 0.2 to 0.58. The largest value they can give, 0.58 * (1 + 35 / 36) =
        // 1.144, is halved by the reference of 2.0 and stays below the cap.
        for (int r = 0; r < 20; ++r)
            device.levels.push_back(0.2 + 0.02 * r);
    });
    for (const auto kind : {ChartWindowKind::Reflective, ChartWindowKind::Transmissive, ChartWindowKind::Monitor}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Taken before the run, and copied into expected(), since the device's own count moves on
        // with each reading.
        const int first = device.readingsStarted();
        App app;
        app.InstrumentName = "Spectrolino";
        app.InstrumentSerialNumber = "2-1234";
        app.InstrumentIlluminant = "D65";
        app.RelSpecimen = LightReference(10, 36, 2.0); // transmittances below the cap of 1
        app.RelSpecDefined = true;
        RowRun row;
        row.kind = kind;
        row.app = &app;
        row.drivers.spectrolino = &spectrolino;
        row.suffixes = {QString()};
        row.grid = {380, 10, 36};
        row.rawLevel = kind == ChartWindowKind::Transmissive ? 2.0 : 1.0;
        row.expected = [this, first, kind](int r) {
            // The levels repeat after 20: with first at 35, reading 6 uses level 41 % 20 = 1,
            // which is 0.22.
            const double level = device.levels[static_cast<std::size_t>(first + r) % device.levels.size()];
            std::vector<double> v;
            for (int i = 0; i < 36; ++i) {
                // Six decimals are sent: level 0.2 at band 1 is 0.20555..., received as 0.205556.
                const double value = Printed("%.6f", level * (1.0 + i / 36.0));
                v.push_back(kind == ChartWindowKind::Monitor        ? value / 1000.0
                            : kind == ChartWindowKind::Transmissive ? value / 2.0
                                                                    : value);
            }
            return Spectra{v};
        };
        CheckChartRun(row);
        // The refusal lasts until it is cleared, so it has a heal. Not being ready is tied to the
        // index of the next reading alone, so the reading after that succeeds.
        std::vector<Failure> failures{
            {"refused trigger", [this] { device.configure([this] { device.refused = {"; 32"}; }); },
             [this] { device.configure([this] { device.refused.clear(); }); }},
            {"silence", [this] {
                 device.configure([this] { device.notReady = {device.readingsStarted()}; });
             }}};
        if (kind == ChartWindowKind::Monitor) {
            // A monitor run reads on its clock, and a refusal that says why ends it (the chart run's rule),
            // so only the silent refusal is one it goes on after.
            row.take = [](ChartRun& run) { run.tick(); };
            // Removes the last entry, silence, so the order of the list above matters.
            failures.pop_back();
        }
        CheckFailures(row, failures);
    }
}

// The XTH's SCI and SCE of one reading become two specimens of each patch (" SCI", " SCE").
TEST(ChartReadersEndToEnd, ColorEyeXTH)
{
    test::MeasureTestApp();
    sim::DeviceTicks ticks;
    sim::XTHSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    device.configure([&device] {
        // An entry pairs an SCI base with an SCE base in percent. Entry 1 is 10.5 and 5.25, so
        // swapping the two would show.
        for (int r = 0; r < 20; ++r)
            device.script.emplace_back(10.0 + 0.5 * r, 5.0 + 0.25 * r);
    });
    XTH xth;
    xth.setMeasureTicks(300);
    std::string serial;
    // connect() also supplies the serial number, which goes into the App and must reappear in the
    // specimens.
    ASSERT_TRUE(test::Succeeded(xth.connect(QString::fromStdString(device.portName()), serial)));
    // Readings already used up; the script goes on from one geometry to the next without being
    // reloaded.
    int taken = 0;
    for (const auto& [geometry, aperture, suffixes] :
         {std::tuple{"Sphere-SCI+SCE", "10 mm", QStringList{" SCI", " SCE"}},
          std::tuple{"Sphere-SCE", "5 mm", QStringList{QString()}}}) {
        SCOPED_TRACE(geometry);
        App app;
        app.InstrumentName = "ColorEye XTH";
        app.InstrumentSerialNumber = serial;
        app.InstrumentGeometry = geometry;
        app.InstrumentAperture = aperture;
        RowRun row;
        row.app = &app;
        row.drivers.xth = &xth;
        row.suffixes = suffixes;
        row.grid = {360, 10, 40};
        const bool both = suffixes.size() == 2;
        // Copies the count as it stands before this run. The second geometry starts at 14, so its
        // reading 6 is entry 20 % 20 = 0.
        row.expected = [&device, taken, both](int r) {
            const auto [sci, sce] = device.script[static_cast<std::size_t>(taken + r) % device.script.size()];
            Spectra s;
            // SCI comes before SCE, in the order of the suffixes; the SCE geometry expects the
            // second number of the pair alone.
            for (const double base : both ? std::vector<double>{sci, sce} : std::vector<double>{sce}) {
                std::vector<double> v;
                // Band i lies i percent above the base, so an SCI base of 10.5 is 13.50 at band 3,
                // expected as 0.135.
                for (int i = 0; i < 40; ++i)
                    v.push_back(0.01 * Printed("%.2f", base + i));
                s.push_back(std::move(v));
            }
            return s;
        };
        CheckChartRun(row);
        // A sheet run takes (6 + 1) * 2 = 14 readings, the extra patch included.
        taken += (kPatches + 1) * kReadingsPerPatch;
        // Last, as failures use up readings of the script.
        if (!both)
            CheckFailures(row, {{"cut reply", [&device] { device.injectFault(sim::SimFault::Short, "M"); }},
                            {"garbled reply", [&device] { device.injectFault(sim::SimFault::Garbled, "M"); }},
                            {"silence", [&device] { device.injectFault(sim::SimFault::Silent, "M"); }}});
    }
}

// The PR-xxx reads on the Measure button only: reflectance over the white reference of its calibration,
// transmittance over the light-source reference, display radiance as received.
TEST(ChartReadersEndToEnd, PhotoResearchInEveryChartWindow)
{
    test::MeasureTestApp();
    sim::DeviceTicks ticks;
    sim::PRxxxSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    device.configure([&device] {
        device.levels.clear();
        // The levels run from 0.40 to 0.59, and a spectrum doubles from 380 to 780 nm, so the
        // largest value of 1.18 is 0.59 after division by a reference of 2.0.
        for (int r = 0; r < 20; ++r)
            device.levels.push_back(0.4 + 0.01 * r);
    });
    PRxxx pr;
    pr.setPromptTicks(300, 600);
    ASSERT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
    // Name, serial number, accessories and current setup are asked for once after connecting, and
    // each answer must arrive before the readings begin.
    ASSERT_TRUE(pr.queryInstrumentName().ok);
    ASSERT_TRUE(pr.querySerialNumber().ok);
    ASSERT_TRUE(pr.queryAccessories().ok);
    ASSERT_TRUE(pr.queryCurrentSetup().ok);
    auto white = std::make_shared<Specimen>();
    white->DataStart = 380;
    white->DataEnd = 780;
    white->DataInc = 4;
    white->ResizeSampledData(101, true);
    // Just the 1 nm data is given the level of 2.0, and the flag below marks it as available;
    // reflectances are expected to be halved by it.
    white->Edit1nm().fill(2.0);
    white->Data1nmAvailable = true;
    for (const auto kind : {ChartWindowKind::Reflective, ChartWindowKind::Transmissive, ChartWindowKind::Monitor}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // As with the Spectrolino, the device is shared by the windows, so the count so far gives
        // the level at which this run starts.
        const int first = device.measurementsTaken();
        App app;
        app.InstrumentName = "PR-655";
        app.InstrumentSerialNumber = "65012345";
        app.RelSpecimen = LightReference(4, 101, 2.0); // transmittances below the cap of 1
        app.RelSpecDefined = true;
        RowRun row;
        row.kind = kind;
        row.app = &app;
        row.drivers.pr = &pr;
        row.drivers.prWhiteReference = white;
        row.suffixes = {QString()};
        row.grid = {380, 4, 101};
        // The raw level keeps its default of 1 for the transmissive window too: a reading here is
        // divided by the reference before it counts, so the extremes are transmittances.
        row.expected = [&device, first, kind](int r) {
            const double level = device.levels[static_cast<std::size_t>(first + r) % device.levels.size()];
            std::vector<double> v;
            for (int w = 380; w <= 780; w += 4) {
                // Four significant digits are sent: level 0.53 at 768 nm is 0.53 * 1.97 = 1.0441,
                // received as 1.044.
                const double value = Printed("%.3e", level * (1.0 + (w - 380) / 400.0));
                // One halving serves both the reflective and the transmissive window, because the
                // white reference and the light source are both at 2.0.
                v.push_back(kind == ChartWindowKind::Monitor ? value : value / 2.0);
            }
            return Spectra{v};
        };
        CheckChartRun(row);
        // Every PR refusal says why, which ends a monitor run (the chart run's rule).
        if (kind == ChartWindowKind::Monitor)
            continue;
        // The departure is stored under the count at the moment of injection, so it hits the next
        // reading alone and needs no heal.
        auto next = [&device](sim::PRSimReading departure) {
            return [&device, departure] {
                device.configure([&device, departure] { device.readings[device.measurementsTaken()] = departure; });
            };
        };
        // An entry with a departure changes one of the numbers 0, -1, 0 or adds a fourth, so the
        // refusals are tested one cause at a time.
        CheckFailures(row, {{"instrument status", next({5, -1, 0})},
                            {"another lens", next({0, 1, 0})},
                            {"another step", next({0, -1, 5})},
                            {"past 780 nm", next({0, -1, 0, 800})},
                            {"a reply cut short", next({0, -1, 0, 600})},
                            {"silence", [&device] { device.injectFault(sim::SimFault::Silent, "M5"); }}});
    }
}

} // namespace
} // namespace kv
