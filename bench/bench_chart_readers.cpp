// A 1,000-patch chart measured three readings a patch through an in-process instrument, each patch's
// specimen filed into the front collection as a user's run files it, against filing the same number of
// finished specimens alone in the same run. Target: per patch within 1.5x of the filing alone
// (counter "ratio" = chart run / filing alone).
#include "base/TickClock.h"
#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "measure/ChartPatchSpecimen.h"
#include "measure/ChartReaders.h"
#include "model/CollectionDocument.h"
#include "settings/AppSettings.h"

#include <QApplication>

#include <benchmark/benchmark.h>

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
            v[b] = 0.2 + 0.5 * static_cast<double>((n_ + b) % 17) / 17.0;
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

void BM_ChartRunAgainstFilingAlone(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_chart_readers";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    static const bool tables = (kv::BuildReferenceTables(), kv::AppInstance().ApplyStartupValues('.'), true);
    (void)tables;
    kv::TickClock::setTickSource([now = std::int64_t{1}]() mutable { return now += 30; });
    const kv::ChartLayout chart = BigChart();
    kv::App& appSettings = kv::AppInstance();
    appSettings.InstrumentName = "i1Pro";
    appSettings.InstrumentSerialNumber = "1001";
    appSettings.InstrumentIlluminant = "M1";
    const kv::InstrumentFields instrument = kv::ChartInstrumentFields(kv::ChartWindowKind::Reflective, appSettings);
    kv::SpecimenFields window;
    window.material = QStringLiteral("Card");

    double runSeconds = 0, fileSeconds = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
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
            state.SkipWithError("not every patch was filed");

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
    state.counters["us_per_patch"] = 1e6 * runSeconds / iterations / kPatches;
    state.counters["us_per_filing"] = 1e6 * fileSeconds / iterations / kPatches;
    state.counters["ratio"] = fileSeconds > 0 ? runSeconds / fileSeconds : 0.0;
    kv::TickClock::resetTickSource();
}
BENCHMARK(BM_ChartRunAgainstFilingAlone)->Unit(benchmark::kMillisecond);

} // namespace
