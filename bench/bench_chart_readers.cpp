// A 1,000-patch reflective chart measured patch by patch in the shown chart window, three readings a
// patch from an in-process instrument that answers at once (the audio tone off): the chart opened from
// its file, Start, then Measure pressed for every reading with the events it posts handled, each patch's
// specimen filed into the shown front collection window (which lists it and draws it). Beside it, the
// floors: the chart run alone filing into a front collection that is not shown, and filing the same
// finished specimens alone.
//
// The window measures the chart's first 200 patches (a few seconds); KV_BENCH_CHART_PATCHES=1000 measures
// the whole chart, as the run alone always does.
//
// The instrument has no latency here, so nothing in the window's figure is waiting: it is all work on the
// user-interface thread. window_us_per_patch splits into handling_us_per_patch (the Measure presses: the
// reading, the run, filing and the front collection's handling of the new specimen) and repaint_us_per_patch
// (the events handled after each press: both windows repainting what changed).
//
// Counters: window_us_per_patch, handling_us_per_patch, repaint_us_per_patch, run_us_per_patch (the run
// alone), us_per_filing, ratio_to_run.
#include "BenchGoal.h"
#include "base/TickClock.h"
#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "measure/ChartPatchSpecimen.h"
#include "measure/ChartReaders.h"
#include "measure/WinMeasChartRefl.h"
#include "files/ChartFile.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "model/CollectionDocument.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kPatches = 1000;
constexpr int kReadings = 3;

// An instrument that answers at once with a reflectance that changes from reading to reading.
class InProcessAcquirer final : public kv::Acquirer {
public:
    QString instrument() const override { return QStringLiteral("i1Pro"); }
    kv::AcquisitionGrid grid() const override { return {380, 10, 36}; }
    QStringList conditions() const override { return {QStringLiteral("M1")}; }
    kv::Acquisition Measure() override
    {
        std::vector<double> v(36);
        for (std::size_t b = 0; b < v.size(); ++b)
            v[b] = kv::bench::Factor(n_ / kReadings, 380.0 + 10.0 * static_cast<double>(b));
        ++n_;
        return {kv::Acquisition::Kind::Reading, {std::move(v)}, {}};
    }
    kv::Acquisition Poll() override { return {}; }

private:
    std::size_t n_ = 0;
};

kv::ChartLayout BigChart()
{
    kv::ChartLayout c;
    c.sheetWidth = 40;
    c.sheetHeight = 25;
    for (int i = 0; i < kPatches; ++i) {
        kv::ChartPatch p;
        p.id = QStringLiteral("P%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        p.surface = QStringLiteral("Matte");
        p.left = i % 40;
        p.top = i / 40;
        p.width = p.height = 1;
        c.patches.push_back(p);
    }
    return c;
}

// The patches the window measures.
int WindowPatches()
{
    return static_cast<int>(std::min<std::size_t>(kv::bench::SpecimenCount("KV_BENCH_CHART_PATCHES", 200), kPatches));
}

// The same chart as a chart file holds it.
kv::ChartDefinition BigChartFile()
{
    kv::ChartDefinition c;
    c.type = kv::ChartType::Reflective;
    c.name = "Big chart";
    c.inches = false;
    c.width = "40";
    c.height = "25";
    c.manufacturer = "Acme";
    c.material = "Card";
    for (const kv::ChartPatch& patch : BigChart().patches) {
        kv::ChartFilePatch p;
        p.id = patch.id.toStdString();
        p.surface = "Matte";
        p.left = std::to_string(static_cast<int>(patch.left));
        p.top = std::to_string(static_cast<int>(patch.top));
        p.width.assign(1, '1'); // assign: a literal here trips a false overlap warning of GCC 12
        p.height = p.width;
        c.patches.push_back(p);
    }
    return c;
}

void BM_ChartRunAgainstFilingAlone(benchmark::State& state)
{
    kv::bench::StartedApplication();
    kv::TickClock::setTickSource([now = std::int64_t{1}]() mutable { return now += 30; });
    const kv::ChartLayout chart = BigChart();
    kv::App& appSettings = kv::AppInstance();
    appSettings.InstrumentName = "i1Pro";
    appSettings.InstrumentSerialNumber = "1001";
    appSettings.InstrumentIlluminant = "M1";
    const kv::InstrumentFields instrument = kv::ChartInstrumentFields(kv::ChartWindowKind::Reflective, appSettings);
    kv::SpecimenFields window;
    window.material = QStringLiteral("Card");

    QTemporaryDir dir;
    const QString chartPath = dir.filePath(QStringLiteral("big-chart.txt"));
    if (kv::WriteChartFile(chartPath, BigChartFile())) {
        kv::bench::FailGuard(state, "the chart file was not written");
        return;
    }
    appSettings.InstrumentConnected = true;

    double windowSeconds = 0, handlingSeconds = 0, repaintSeconds = 0, runSeconds = 0, fileSeconds = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        {
            // The chart window and the front collection, both shown, as the user has them.
            auto front = std::make_unique<kv::WinCollection>(std::make_shared<kv::CollectionDocument>());
            front->setAttribute(Qt::WA_DeleteOnClose, false);
            front->show();
            kv::SetFrontCollectionProvider([&](bool) { return front.get(); });
            kv::WinMeasChartRefl chartWindow;
            chartWindow.setAttribute(Qt::WA_DeleteOnClose, false);
            chartWindow.ChkAudio->setChecked(false);
            chartWindow.setMessageSink([](const QString&) {});
            chartWindow.setCue([](int) {});
            chartWindow.run().setBeep([] {});
            chartWindow.connectInstrument(std::make_unique<InProcessAcquirer>());
            chartWindow.show();
            QApplication::processEvents();
            const auto windowStart = Clock::now();
            const bool opened = chartWindow.openChartFile(chartPath);
            chartWindow.FldNMeasure->setValue(kReadings);
            chartWindow.BtnStartStop->click();
            for (int r = 0; r < WindowPatches() * kReadings && opened; ++r) {
                const auto pressed = Clock::now();
                chartWindow.BtnMeasure->click();
                const auto handled = Clock::now();
                QApplication::processEvents();
                handlingSeconds += std::chrono::duration<double>(handled - pressed).count();
                repaintSeconds += std::chrono::duration<double>(Clock::now() - handled).count();
            }
            windowSeconds += std::chrono::duration<double>(Clock::now() - windowStart).count();
            chartWindow.BtnStartStop->click();
            if (front->document()->specimens().size() != static_cast<std::size_t>(WindowPatches()))
                kv::bench::FailGuard(state, "the chart window did not file every patch");
            kv::SetFrontCollectionProvider(nullptr);
        }

        // The chart run: every reading through the guard, the series, completion, the filler and filing.
        auto collection = std::make_unique<kv::WinCollection>(std::make_shared<kv::CollectionDocument>());
        kv::SetFrontCollectionProvider([&](bool) { return collection.get(); });
        kv::ChartRun run(kv::ChartRun::Kind::Sheet);
        run.setMessageSink([](const QString&) {});
        run.setBeep([] {});
        run.setAcquirer(kv::WholeReadings(std::make_unique<InProcessAcquirer>()));
        run.setInstrumentFields(instrument);
        run.setFiller(kv::PatchFiller([&window] { return window; }));
        run.setReadingsPerPatch(kReadings);
        run.setChart(chart);
        const auto runStart = Clock::now();
        for (int r = 0; r < kPatches * kReadings; ++r)
            run.measure();
        runSeconds += std::chrono::duration<double>(Clock::now() - runStart).count();
        if (collection->document()->specimens().size() != static_cast<std::size_t>(kPatches))
            kv::bench::FailGuard(state, "not every patch was filed");

        // Filing alone: the same specimens, finished beforehand, filed one at a time.
        std::vector<std::shared_ptr<kv::Specimen>> finished;
        for (const auto& s : collection->document()->specimens())
            finished.push_back(std::make_shared<kv::Specimen>(*s));
        auto alone = std::make_unique<kv::WinCollection>(std::make_shared<kv::CollectionDocument>());
        kv::SetFrontCollectionProvider([&](bool) { return alone.get(); });
        const auto fileStart = Clock::now();
        for (auto& s : finished)
            kv::AddToFrontCollection({s});
        fileSeconds += std::chrono::duration<double>(Clock::now() - fileStart).count();
        kv::SetFrontCollectionProvider(nullptr);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["window_us_per_patch"] = 1e6 * windowSeconds / iterations / WindowPatches();
    state.counters["handling_us_per_patch"] = 1e6 * handlingSeconds / iterations / WindowPatches();
    state.counters["repaint_us_per_patch"] = 1e6 * repaintSeconds / iterations / WindowPatches();
    state.counters["window_patches"] = WindowPatches();
    state.counters["run_us_per_patch"] = 1e6 * runSeconds / iterations / kPatches;
    state.counters["us_per_filing"] = 1e6 * fileSeconds / iterations / kPatches;
    state.counters["ratio_to_run"] =
        runSeconds > 0 ? (windowSeconds / WindowPatches()) / (runSeconds / kPatches) : 0.0; // per patch
    state.counters["run_ratio_to_filing"] = fileSeconds > 0 ? runSeconds / fileSeconds : 0.0;
    kv::TickClock::resetTickSource();
}
BENCHMARK(BM_ChartRunAgainstFilingAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
