// Dropping reflective tests sampled in 36 bands (380-730 nm) from a shown collection window onto the test
// list of a shown difference window that holds one reference, as the user drags them: the drop event
// handled on the list (each test copied and computed under the window's settings under the progress
// window, the pairs, verdicts and statistics), then both lists and the statistics shown again and painted.
// Beside it, the floor: the difference engine alone taking the same tests and giving its statistics, on
// the same cores.
//
// Runs at 10,000 and 100,000 tests; the run at 100,000 reports its growth over the one at 10,000 (about
// 10 for work in proportion to the tests). KV_BENCH_REPEATS repeats each size (the median is reported).
//
// Counters: engine_s (the floor), ratio_to_engine, growth.
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "colour/ReferenceTables.h"
#include "collection/SpecimenMime.h"
#include "difference/WinDifference.h"
#include "model/DifferenceEngine.h"
#include "model/CollectionDocument.h"
#include "model/Recalculate.h"
#include "settings/AppSettings.h"

#include <QDropEvent>
#include <QMimeData>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace kv {
namespace {

constexpr std::size_t kMostTests = 100000;

using bench::SecondsSince;

// The shown collection window the tests are dragged from, holding the most tests any run drops.
WinCollection& Source()
{
    static WinCollection* window = [] {
        return bench::ShownCollection(bench::MakeSpecimens(kMostTests, bench::k380To730)).release();
    }();
    return *window;
}

// The drag of the first n rows as the collection list gives it when the drag begins.
std::unique_ptr<QMimeData> DragOfFirst(std::size_t n)
{
    std::vector<std::size_t> indices(n);
    for (std::size_t i = 0; i < n; ++i)
        indices[i] = i;
    return std::unique_ptr<QMimeData>(MakeSpecimenMimeData(Source().specimenSourceId(), indices, QString()));
}

void BM_DropTests(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    WinCollection& source = Source();
    const auto mime = DragOfFirst(n);
    std::vector<std::shared_ptr<const Specimen>> tests;
    for (std::size_t i = 0; i < n; ++i)
        tests.push_back(source.document()->specimens()[i]);
    const Specimen& reference = *source.document()->specimens()[kMostTests / 2];

    double drop = 0.0, floor = 0.0;
    std::size_t taken = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<WinDifference>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->AddReference(reference);
        window->show();
        QApplication::processEvents();
        QWidget* list = window->LstTest->viewport();
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        // The list takes a drop only after the drag entered it, as a real drag does.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &event);
        QApplication::processEvents();
        window->LstReference->viewport()->repaint();
        list->repaint();
        const double one = SecondsSince(start);
        drop += one;
        state.SetIterationTime(one);
        taken = window->engine().tests().size();

        // The window goes before the floor runs, so that both find the memory the other freed.
        state.PauseTiming();
        window.reset();
        DifferenceEngine engine;
        engine.addReference(reference);
        start = std::chrono::steady_clock::now();
        engine.addTests(tests);
        benchmark::DoNotOptimize(engine.statistics());
        floor += SecondsSince(start);
        state.ResumeTiming();
    }
    if (taken != n) {
        std::fprintf(stderr, "the drop took %zu of %zu tests\n", taken, n);
        kv::bench::FailGuard(state, "the drop did not take every test");
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["engine_s"] = floor / runs;
    state.counters["ratio_to_engine"] = drop / floor;
    bench::ReportGrowth(state, "drop", drop / runs, 10000, kMostTests);
    if (state.range(0) == 100000)
        bench::ReportGoal(state, "Drop on the difference window", "100,000 tests within 0.5 s", bench::SecondsText(drop / runs),
                          drop / runs <= 0.5);
}
BENCHMARK(BM_DropTests)->Apply([](benchmark::internal::Benchmark* b) { bench::AtTwoSizes(b, 10000, kMostTests); });

} // namespace
} // namespace kv
