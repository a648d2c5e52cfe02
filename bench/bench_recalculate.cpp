// Recalculating a large collection after its illuminant changed: as the user meets it, the illuminant
// chosen in a shown collection window with every row selected (the recalculation under the progress
// display, the list, the inspector and both graphs redrawn); beside it the recalculation alone on every
// core and on one thread (each from D65 to illuminant A), and the tristimulus integration alone over the
// same spectra.
//
// The size is 100,000 specimens (what CI runs); set KV_BENCH_SPECIMENS=1000000 for the full-size figure
// (target: 1,000,000 under 2 s). Counters: cores, seconds (every core), seconds_one_thread, speed_up,
// specimens_per_second, ratio_to_tristimulus (one thread's recalculation over one XYZFromSpectrum per
// specimen).
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"
#include "model/Recalculate.h"

#include <QComboBox>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace kv {
namespace {

std::size_t Specimens()
{
    if (const char* text = std::getenv("KV_BENCH_SPECIMENS"))
        if (const long long n = std::atoll(text); n > 0)
            return static_cast<std::size_t>(n);
    return 100000;
}

// Reflective specimens sampled at 10 nm from 380 to 780 nm, computed once under D65 as a collection holds
// them before the change.
const std::vector<std::shared_ptr<Specimen>>& Collection()
{
    static const std::vector<std::shared_ptr<Specimen>> specimens = [] {
        BuildReferenceTables();
        std::vector<std::shared_ptr<Specimen>> list;
        const std::size_t n = Specimens();
        list.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            list.push_back(bench::MakeSpecimen(i, bench::k380To780));
        }
        RecalculateCollection(list, CollectionViewing::Defaults());
        return list;
    }();
    return specimens;
}

double TristimulusSeconds(const std::vector<std::shared_ptr<Specimen>>& specimens, const Spectrum401& illuminant)
{
    const auto start = std::chrono::steady_clock::now();
    double sum = 0.0;
    for (const auto& s : specimens)
        sum += XYZFromSpectrum(0, illuminant, s->Data1nm)->Y;
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RecalculationSeconds(const CollectionViewing& viewing, unsigned threads, std::size_t& progressCalls,
                            std::size_t& computed)
{
    ParallelControl control;
    control.threads = threads;
    control.progress = [&](std::size_t, std::size_t) { ++progressCalls; };
    const auto start = std::chrono::steady_clock::now();
    computed = RecalculateCollection(Collection(), viewing, control).computed;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RecalculateAfterIlluminantChange(benchmark::State& state)
{
    const auto& specimens = Collection();
    auto viewing = CollectionViewing::Defaults();
    std::size_t progressCalls = 0, computed = 0;
    double seconds = 0.0, single = 0.0;
    const CollectionViewing before = viewing;
    for (auto _ : state) {
        // Both runs change the same illuminant to the same other one: the collection is brought back to
        // D65 (untimed) between them.
        viewing.setIlluminant(CodeOf(Illuminant::A));
        seconds = RecalculationSeconds(viewing, 0, progressCalls, computed);
        state.SetIterationTime(seconds);
        if (computed != specimens.size())
            state.SkipWithError("a specimen could not be computed");
        RecalculationSeconds(before, 0, progressCalls, computed);
        single = RecalculationSeconds(viewing, 1, progressCalls, computed);
        RecalculationSeconds(before, 0, progressCalls, computed);
    }
    state.counters["specimens"] = static_cast<double>(specimens.size());
    state.counters["cores"] = ParallelThreadCount();
    state.counters["seconds"] = seconds;
    state.counters["seconds_one_thread"] = single;
    state.counters["speed_up"] = single / seconds;
    state.counters["specimens_per_second"] = static_cast<double>(specimens.size()) / seconds;
    state.counters["ratio_to_tristimulus"] = single / TristimulusSeconds(specimens, viewing.currentIlluminant);
    benchmark::DoNotOptimize(progressCalls);
}
BENCHMARK(BM_RecalculateAfterIlluminantChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The user's path: another illuminant chosen in the window's popup with every row selected, until the
// window has painted both graphs again.
void BM_IlluminantChosenInTheWindow(benchmark::State& state)
{
    bench::WindowApplication();
    // Computed as opening a collection computes them (with their 1-nm data, as the graph draws them).
    auto window = bench::ShownCollection(bench::MakeSpecimens(Specimens(), bench::k380To780));
    bench::PaintTimer spectrum(window->spectrumGraph()), ab(window->chromaticityGraph());
    window->findChild<QTableView*>("LstId")->selectAll();
    QApplication::processEvents();
    // The user has seen the selection's graphs before choosing another illuminant.
    window->spectrumGraph().CanGraph()->repaint();
    window->chromaticityGraph().CanGraph()->repaint();
    auto* illuminant = window->findChild<QComboBox*>("PopIlluminant");
    double seconds = 0.0;
    for (auto _ : state) {
        spectrum.seconds = ab.seconds = 0.0;
        const auto start = std::chrono::steady_clock::now();
        illuminant->setCurrentIndex((illuminant->currentIndex() + 1) % illuminant->count());
        QApplication::processEvents();
        window->spectrumGraph().CanGraph()->repaint();
        window->chromaticityGraph().CanGraph()->repaint();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    state.counters["graph_paint_s"] = spectrum.seconds + ab.seconds;
    state.counters["without_paint_s"] = seconds - spectrum.seconds - ab.seconds;
    window->hide(); // not closed: closing would ask about the unsaved recalculation
}
BENCHMARK(BM_IlluminantChosenInTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace kv
