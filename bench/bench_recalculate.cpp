// Recalculating a large collection after its illuminant changed: as the user meets it, the illuminant
// chosen in the Colorimetry popup of a collection window opened from a file and shown at its default size,
// with every row selected (the recalculation under the progress display, the list, the inspector and both
// graphs redrawn), every key and click through the window system; beside it the recalculation alone on every
// core and on one thread (each from D65 to illuminant A), and the tristimulus integration alone over the
// same spectra.
//
// Each runs at 10,000 and 100,000 specimens and reports the growth between them (KV_BENCH_SPECIMENS sets
// the larger size, 1000000 for the full-size figure, the smaller a tenth of it); KV_BENCH_REPEATS repeats
// each size. Goals: the recalculation at 500,000 specimens a second at least (1,000,000 under 2 s), the
// user's path at 100,000 within 0.25 s and at 1,000,000 within 1.5 s. Counters: cores, seconds (every
// core), seconds_one_thread, speed_up, specimens_per_second, ratio_to_tristimulus (one thread's
// recalculation over one XYZFromSpectrum per specimen); of the user's path, processor_s (every thread).
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "BenchProgram.h"
#include "BenchWindows.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "model/Recalculate.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

std::int64_t Larger() { return static_cast<std::int64_t>(bench::SpecimenCount("KV_BENCH_SPECIMENS", 100000)); }
std::int64_t Smaller() { return std::max<std::int64_t>(1, Larger() / 10); }

// Reflective specimens sampled at 10 nm from 380 to 780 nm, computed once under D65 as a collection holds
// them before the change; the collection of one size at a time.
const std::vector<std::shared_ptr<Specimen>>& Collection(std::size_t n)
{
    static std::size_t held = 0;
    static std::vector<std::shared_ptr<Specimen>> specimens;
    if (held != n) {
        BuildReferenceTables();
        specimens.clear();
        specimens.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            specimens.push_back(bench::MakeSpecimen(i, bench::k380To780));
        RecalculateCollection(specimens, CollectionViewing::Defaults());
        held = n;
    }
    return specimens;
}

double TristimulusSeconds(const std::vector<std::shared_ptr<Specimen>>& specimens, const Spectrum401& illuminant)
{
    // Reading each specimen's 1-nm data (made from its samples) and integrating them: the least any
    // recalculation does.
    const auto start = std::chrono::steady_clock::now();
    double sum = 0.0;
    Spectrum401 scratch;
    for (const auto& s : specimens)
        sum += XYZFromSpectrum(0, illuminant, s->Read1nm(scratch))->Y;
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RecalculationSeconds(const std::vector<std::shared_ptr<Specimen>>& specimens, const CollectionViewing& viewing,
                            unsigned threads, std::size_t& progressCalls, std::size_t& computed)
{
    ParallelControl control;
    control.threads = threads;
    control.progress = [&](std::size_t, std::size_t) { ++progressCalls; };
    const auto start = std::chrono::steady_clock::now();
    computed = RecalculateCollection(specimens, viewing, control).computed;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each specimen's X and Z as it holds them now.
std::vector<std::pair<double, double>> XAndZ(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    std::vector<std::pair<double, double>> values;
    values.reserve(specimens.size());
    for (const auto& s : specimens)
        values.emplace_back(s->Xt, s->Zt);
    return values;
}

// Stops the benchmark unless every specimen was computed again under the other illuminant: its X and Z no
// longer those it had under D65 (no illuminant of another colour leaves both alone) and, where given, the
// same, bit for bit, as another run's.
void RequireRecalculated(benchmark::State& state, const std::vector<std::shared_ptr<Specimen>>& specimens,
                         const std::vector<std::pair<double, double>>& underD65,
                         const std::vector<std::pair<double, double>>* sameAs, const char* run)
{
    for (std::size_t i = 0; i < specimens.size(); ++i) {
        const Specimen& s = *specimens[i];
        const std::pair<double, double> now{s.Xt, s.Zt};
        if (!s.ResultsAvailable || now == underD65[i] || (sameAs != nullptr && now != (*sameAs)[i]))
            bench::FailGuard(state, std::string("the recalculation ") + run + " left specimen " + std::to_string(i) +
                                        " without its results under the new illuminant");
    }
}

void BM_RecalculateAfterIlluminantChange(benchmark::State& state)
{
    const auto& specimens = Collection(static_cast<std::size_t>(state.range(0)));
    auto viewing = CollectionViewing::Defaults();
    std::size_t progressCalls = 0, computed = 0;
    double seconds = 0.0, single = 0.0;
    const CollectionViewing before = viewing;
    const std::vector<std::pair<double, double>> underD65 = XAndZ(specimens);
    for (auto _ : state) {
        // Both runs change the same illuminant to the same other one: the collection is brought back to
        // D65 (untimed) between them.
        viewing.setIlluminant(CodeOf(Illuminant::A));
        seconds = RecalculationSeconds(specimens, viewing, 0, progressCalls, computed);
        state.SetIterationTime(seconds);
        if (computed != specimens.size())
            kv::bench::FailGuard(state, "a specimen could not be computed");
        RequireRecalculated(state, specimens, underD65, nullptr, "on every core");
        const std::vector<std::pair<double, double>> everyCore = XAndZ(specimens);
        RecalculationSeconds(specimens, before, 0, progressCalls, computed);
        single = RecalculationSeconds(specimens, viewing, 1, progressCalls, computed);
        if (computed != specimens.size())
            kv::bench::FailGuard(state, "a specimen could not be computed on one thread");
        RequireRecalculated(state, specimens, underD65, &everyCore, "on one thread");
        RecalculationSeconds(specimens, before, 0, progressCalls, computed);
    }
    state.counters["specimens"] = static_cast<double>(specimens.size());
    state.counters["cores"] = ParallelThreadCount();
    state.counters["seconds"] = seconds;
    state.counters["seconds_one_thread"] = single;
    state.counters["speed_up"] = single / seconds;
    state.counters["specimens_per_second"] = static_cast<double>(specimens.size()) / seconds;
    state.counters["ratio_to_tristimulus"] = single / TristimulusSeconds(specimens, viewing.currentIlluminant);
    benchmark::DoNotOptimize(progressCalls);
    bench::ReportGrowth(state, "recalculation", seconds, Smaller(), Larger());
    if (state.range(0) == Larger()) {
        const double rate = static_cast<double>(specimens.size()) / seconds;
        bench::ReportGoal(state, "Recalculation", "500,000 specimens a second at least (1,000,000 under 2 s)",
                          std::to_string(static_cast<long long>(rate)) + " a second", rate >= 500000.0);
    }
}
BENCHMARK(BM_RecalculateAfterIlluminantChange)->Apply([](benchmark::internal::Benchmark* b) {
    bench::AtTwoSizes(b, Smaller(), Larger());
});

// The user's path: the collection file opened in a window shown at its default size, a click on the list and
// Ctrl+A, then another illuminant chosen in the Colorimetry page's popup (opened with a click, the next
// illuminant marked with the arrow key), timed from Return until the window has handled and painted all
// that follows (the recalculation, the list, the inspector and both graphs), every key and click given
// through the window system. The curves are drawn in their line colours (first argument 0), which no
// illuminant changes, or in the specimens' own colours (1; the Spectral Graph preference "Specimen colour" as
// the file is opened), which every curve changes with; the second argument is the number of specimens.
void BM_IlluminantChosenInTheWindow(benchmark::State& state)
{
    bench::ProgramShell();
    const auto n = static_cast<std::size_t>(state.range(1));
    const bool ownColours = state.range(0) == 1;
    const bool preference = AppInstance().CollSpecDrawWithSpecimenColor;
    AppInstance().CollSpecDrawWithSpecimenColor = ownColours;
    WinCollection* window = &bench::OpenedCollection(n);
    AppInstance().CollSpecDrawWithSpecimenColor = preference;
    bench::PaintTimer spectrum(window->spectrumGraph()), ab(window->chromaticityGraph());
    auto& list = *window->findChild<QTableView*>("LstId");
    bench::ClickShownRow(list);
    bench::KeyThroughWindowSystem(list, Qt::Key_A, Qt::ControlModifier);
    bench::ProcessEventsUntilIdle();
    auto* illuminant = window->findChild<QComboBox*>("PopIlluminant");
    std::vector<std::pair<double, double>> before;
    for (const auto& s : window->document()->specimens())
        before.emplace_back(s->astar, s->bstar);
    double seconds = 0.0, processor = 0.0;
    std::uint64_t spectrumRenderings = 0;
    int chosen = illuminant->currentIndex();
    for (auto _ : state) {
        bench::ClickThroughWindowSystem(*illuminant, illuminant->rect().center());
        bench::ProcessEventsUntilIdle();
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) {
            bench::FailGuard(state, "a click on the illuminant popup did not open it");
            return;
        }
        const bool forward = chosen + 1 < illuminant->count();
        bench::KeyThroughWindowSystem(*popup, forward ? Qt::Key_Down : Qt::Key_Up);
        bench::ProcessEventsUntilIdle();
        chosen += forward ? 1 : -1;
        const std::uint64_t renderedBefore = window->spectrumGraph().graph().Renderings;
        spectrum.seconds = ab.seconds = 0.0;
        const double processorBefore = bench::ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        bench::KeyThroughWindowSystem(*popup, Qt::Key_Return);
        seconds = std::chrono::duration<double>(bench::ProcessEventsUntilIdle() - start).count();
        processor = bench::ProcessorSeconds() - processorBefore;
        state.SetIterationTime(seconds);
        spectrumRenderings = window->spectrumGraph().graph().Renderings - renderedBefore;
    }
    state.counters["graph_paint_s"] = spectrum.seconds + ab.seconds;
    state.counters["without_paint_s"] = seconds - spectrum.seconds - ab.seconds;
    state.counters["spectrum_paint_s"] = spectrum.seconds;
    state.counters["ab_paint_s"] = ab.seconds;
    state.counters["processor_s"] = processor;
    // 0 where no curve changed.
    state.counters["spectrum_renderings"] = static_cast<double>(spectrumRenderings);
    if (illuminant->currentIndex() != chosen)
        bench::FailGuard(state, "the illuminant marked in the popup was not chosen");
    // Every selected specimen has its curve, recomputed under the new illuminant.
    if (window->spectrumGraph().graph().DataGroups.size() != n)
        bench::FailGuard(state, "the spectrum graph does not hold every selected curve");
    std::size_t changed = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Specimen& s = *window->document()->specimens()[i];
        changed += s.ResultsAvailable && (s.astar != before[i].first || s.bstar != before[i].second) ? 1 : 0;
    }
    if (changed < n - n / 100)
        bench::FailGuard(state, "only " + std::to_string(changed) + " of " + std::to_string(n) +
                                    " specimens changed their a*, b* under the chosen illuminant");
    bench::ReportGrowth(state, "illuminant chosen, colours " + std::to_string(state.range(0)), seconds, Smaller(),
                        Larger(), state.range(1));
    if (state.range(1) == Larger()) {
        const auto goal = bench::WindowGoalFor(n);
        bench::ReportGoal(state, state.range(0) == 0 ? "Illuminant chosen, line colours" : "Illuminant chosen, specimens' colours",
                          goal.words, bench::SecondsText(seconds), seconds <= goal.seconds);
    }
    delete window; // not closed: closing would ask about the unsaved recalculation
}
BENCHMARK(BM_IlluminantChosenInTheWindow)->Apply([](benchmark::internal::Benchmark* b) {
    for (const std::int64_t colours : {0, 1})
        b->Args({colours, Smaller()})->Args({colours, Larger()});
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(
        static_cast<int>(bench::SpecimenCount("KV_BENCH_REPEATS", 1)));
});

} // namespace
} // namespace kv
