#include "measure/ChartPatchSpecimen.h"
#include "measure/ChartReaders.h"
#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "SimLibrary.h"
#include "SpectrolinoSim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace kv {
namespace {

using Kind = Acquisition::Kind;

// An acquirer whose every reading is set by the test.
class ScriptedAcquirer final : public Acquirer {
public:
    AcquisitionGrid g{380, 10, 4};
    QStringList labels{QStringLiteral("SCI"), QStringLiteral("SCE")};
    QStringList geometry;
    Acquisition next;
    QString instrument() const override { return QStringLiteral("Scripted"); }
    AcquisitionGrid grid() const override { return g; }
    QStringList conditions() const override { return labels; }
    QStringList geometries() const override { return geometry; }
    Acquisition Measure() override { return next; }
    Acquisition Poll() override { return next; }
};

// The drivers of every instrument, none connected: the table only builds acquirers over them.
struct Drivers {
    I1Library i1{I1Library::Model::I1Pro3, QStringLiteral("/nonexistent")};
    ExactLibrary exact{QStringLiteral("/nonexistent")};
    FD7 fd7{QStringLiteral("/nonexistent")};
    Spectrolino spectrolino;
    XTH xth;
    PRxxx pr;
    InstrumentDrivers all()
    {
        InstrumentDrivers d;
        d.i1 = &i1;
        d.exact = &exact;
        d.fd7 = &fd7;
        d.spectrolino = &spectrolino;
        d.xth = &xth;
        d.pr = &pr;
        return d;
    }
};

std::unique_ptr<App> AppFor(const char* name, const char* illuminant, const char* geometry = "", const char* aperture = "")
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
        bool measureButton;
        bool polls;
    };
    const QStringList one{QString()};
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.illuminant + c.geometry);
        const ChartReader r = MakeChartReader(c.kind, *AppFor(c.name, c.illuminant, c.geometry, c.aperture), drivers.all());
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
        EXPECT_TRUE(ChartReaderInstruments(c.kind).contains(QString::fromLatin1(c.name), Qt::CaseInsensitive) ||
                    QString::fromLatin1(c.name).startsWith(QLatin1String("PR")));
    }
    // A missing driver object is refused by name too, not handed over as an acquirer of nothing.
    InstrumentDrivers none;
    const ChartReader missing = MakeChartReader(ChartWindowKind::Reflective, *AppFor("Spectrolino", "D65"), none);
    EXPECT_EQ(missing.acquirer, nullptr);
    EXPECT_EQ(missing.refusal, QStringLiteral("The Spectrolino cannot measure reflective charts."));
}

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
    const std::vector<Case> cases{
        {"whole", 4, {Kind::Reading, {four, four}, {}}, Kind::Reading},
        {"one condition missing", 4, {Kind::Reading, {four}, {}}, Kind::Refused},
        {"a short spectrum", 4, {Kind::Reading, {four, {0.1, 0.2, 0.3}}, {}}, Kind::Refused},
        {"a long spectrum", 4, {Kind::Reading, {four, {0.1, 0.2, 0.3, 0.4, 0.5}}, {}}, Kind::Refused},
        {"a value not a number", 4, {Kind::Reading, {four, {0.1, nan, 0.3, 0.4}}, {}}, Kind::Refused},
        {"no grid", 0, {Kind::Reading, {{}, {}}, {}}, Kind::Refused},
        {"a grid past 3001 values", 3002, {Kind::Reading, {std::vector<double>(3002), std::vector<double>(3002)}, {}},
         Kind::Refused},
        {"the largest grid", 3001, {Kind::Reading, {std::vector<double>(3001), std::vector<double>(3001)}, {}},
         Kind::Reading},
        {"refused", 4, Acquisition::Refused(QStringLiteral("beep")), Kind::Refused},
        {"nothing yet", 4, {}, Kind::NothingYet},
        {"error", 4, Acquisition::Error(QStringLiteral("gone")), Kind::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scripted = std::make_unique<ScriptedAcquirer>();
        ScriptedAcquirer& inner = *scripted;
        auto guarded = WholeReadings(std::move(scripted));
        inner.g.count = c.gridCount;
        inner.next = c.given;
        for (const Acquisition& a : {guarded->Measure(), guarded->Poll()}) {
            EXPECT_EQ(a.kind, c.expected);
            if (c.expected == Kind::Reading)
                EXPECT_EQ(a.spectra, c.given.spectra);
            else
                EXPECT_TRUE(a.spectra.empty());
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
    test::FastTicks ticks;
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
    const std::vector<Case> cases{
        {"i1Pro3(LA)", "M0+M1+M2",
         {"MeasurementMode=DualReflectanceSpot", "ResultIndexKey=M0", "ResultIndexKey=M1", "ResultIndexKey=M2",
          "MeasurementMode=DualReflectanceSpot", "ResultIndexKey=M0", "ResultIndexKey=M1", "ResultIndexKey=M2"},
         true},
        {"i1Pro3(LA)", "M0",
         {"MeasurementMode=ReflectanceSpot", "ResultIndexKey=M0", "MeasurementMode=ReflectanceSpot", "ResultIndexKey=M0"},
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
            EXPECT_EQ(a.spectra.back()[0], c.cut ? 0.0 : 0.25);
            EXPECT_EQ(a.spectra.back()[2], 0.25);
        }
        std::vector<std::string> options;
        for (const std::string& line : sim.lines("I1PRO3_SetOption #0 "))
            options.push_back(line.substr(std::string("I1PRO3_SetOption #0 ").size()));
        EXPECT_EQ(options, c.options);
    }
}

// The chart window starts the Spectrolino's measurement and waits for its status to say it is done, with a
// deadline: a measurement that never ends is refused, and the next one is read whole.
TEST(ChartReadersTest, SpectrolinoIsStartedAndAwaited)
{
    test::MeasureTestApp();
    TickClock::setTickSource([start = std::chrono::steady_clock::now()] {
        return 1 + std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    });
    sim::SpectrolinoSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    Spectrolino spectrolino;
    ASSERT_TRUE(spectrolino.connect(QString::fromStdString(device.portName())).ok);
    device.notReady = {0};
    device.levels = {0.25, 0.75};
    InstrumentDrivers d;
    d.spectrolino = &spectrolino;
    const ChartReader r = MakeChartReader(ChartWindowKind::Reflective, *AppFor("Spectrolino", "D65"), d);
    ASSERT_NE(r.acquirer, nullptr);
    const Acquisition silent = r.acquirer->Measure();
    EXPECT_EQ(silent.kind, Kind::Refused);
    EXPECT_EQ(silent.message, QString::fromLatin1(kChartSpectrolinoSilentMessage));
    const Acquisition read = r.acquirer->Measure();
    ASSERT_EQ(read.kind, Kind::Reading);
    EXPECT_NEAR(read.spectra[0][0], 0.75, 1e-6);
    EXPECT_EQ(device.readingsStarted(), 2);
    spectrolino.disconnect();
    EXPECT_EQ(r.acquirer->Measure().kind, Kind::Error);
    TickClock::resetTickSource();
}

TEST(ChartPatchSpecimenTest, PatchSpecimensCarryThePatchTheWindowAndTheInstrument)
{
    ScriptedAcquirer acquirer;
    acquirer.geometry = {QStringLiteral("Sphere-SCI"), QStringLiteral("Sphere-SCE")};
    ReadingSeries series(2, 4);
    ASSERT_TRUE(series.Add(std::vector<std::vector<double>>{{0.1, 0.2, 0.3, 0.4}, {0.5, 0.5, 0.5, 0.5}}));
    ASSERT_TRUE(series.Add(std::vector<std::vector<double>>{{0.3, 0.2, 0.1, 0.0}, {0.5, 0.5, 0.5, 0.5}}));

    SpecimenFields window;
    window.id1 = QStringLiteral("typed name");
    window.id2 = QStringLiteral("kept out");
    window.id3 = QStringLiteral("kept out");
    window.model = QStringLiteral("typed model");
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
    for (const auto& [kind, type] : {std::pair{ChartWindowKind::Reflective, SpectrumType::Reflective},
                                     std::pair{ChartWindowKind::Transmissive, SpectrumType::Transmissive},
                                     std::pair{ChartWindowKind::Monitor, SpectrumType::EmissiveMonitor}}) {
        const auto made = CompletePatchSpecimens(series, acquirer, {QStringLiteral("A-01"), QStringLiteral("Gloss")},
                                                 window, ChartInstrumentFields(kind, app),
                                                 QStringLiteral("2026-12-18 00:30:00"));
        ASSERT_EQ(made.size(), 2u);
        const Specimen& sci = *made[0];
        const Specimen& sce = *made[1];
        EXPECT_EQ(sci.Id1, "A-01 SCI");
        EXPECT_EQ(sce.Id1, "A-01 SCE");
        for (const Specimen* s : {&sci, &sce}) {
            EXPECT_EQ(s->Id2, "");
            EXPECT_EQ(s->Id3, "");
            EXPECT_EQ(s->Model, "");
            EXPECT_EQ(s->Surface, "Gloss");
            EXPECT_EQ(s->Material, "  Paper \n");
            EXPECT_EQ(s->Manufacturer, "Mill");
            EXPECT_EQ(s->ProductionDate, "") << "the placeholder is no date";
            EXPECT_EQ(s->Backing, "Grey felt");
            EXPECT_EQ(s->AcquireNote, "second run");
            EXPECT_EQ(s->Instrument, "ColorEye XTH");
            EXPECT_EQ(s->InstrSerNum, "12345");
            EXPECT_EQ(s->Filter, "None");
            EXPECT_EQ(s->Aperture, "10 mm");
            EXPECT_EQ(s->Reference, "Absolute");
            EXPECT_EQ(s->Type, type);
            EXPECT_EQ(s->NMeasurements, 2);
            EXPECT_EQ(s->DataStart, 380);
            EXPECT_EQ(s->DataEnd, 410);
            EXPECT_EQ(s->DataInc, 10);
            EXPECT_EQ(s->NumData, 4);
            EXPECT_EQ(s->AcquireDate, "2026-12-18 00:30:00");
        }
        EXPECT_EQ(sci.Geometry, "Sphere-SCI");
        EXPECT_EQ(sce.Geometry, "Sphere-SCE");
        EXPECT_EQ(sci.InstrIlluminant, "SCI");
        const std::vector<double> mean{0.2, 0.2, 0.2, 0.2}, low{0.1, 0.2, 0.1, 0.0}, high{0.3, 0.2, 0.3, 0.4};
        for (std::size_t b = 0; b < 4; ++b) {
            EXPECT_NEAR(sci.DataOriginal[b], mean[b], 1e-15);
            EXPECT_EQ(sci.DataMin[b], low[b]);
            EXPECT_EQ(sci.DataMax[b], high[b]);
            EXPECT_NEAR(sci.DataStdDev[b], std::abs(high[b] - low[b]) / std::sqrt(2.0), 1e-15);
            EXPECT_EQ(sce.DataStdDev[b], 0.0) << "equal readings spread by nothing";
        }
    }
    // A patch of one condition keeps its name bare.
    ScriptedAcquirer single;
    single.labels = {QStringLiteral("M1")};
    ReadingSeries one(1, 4);
    ASSERT_TRUE(one.Add(std::vector<std::vector<double>>{{0.1, 0.2, 0.3, 0.4}}));
    const auto made = CompletePatchSpecimens(one, single, {QStringLiteral("Untitled-0"), QStringLiteral("Gloss")},
                                             window, ChartInstrumentFields(ChartWindowKind::Reflective, app), {});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->Id1, "Untitled-0");
    EXPECT_EQ(made[0]->InstrIlluminant, "D65");
    EXPECT_EQ(made[0]->DataStdDev, std::vector<double>(4, 0.0)) << "one reading has no spread";
}

} // namespace
} // namespace kv
