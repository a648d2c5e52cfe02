// Search in the shown search window as the user runs it: two shown collection windows of reflective
// spectra (380-780 nm at 10 nm, computed as opening them computes them) hold the candidates half each, ten
// references stand in the reference list, and the Search button gathers the checked windows' specimens in
// their list order, compares every pair under the progress window, lists the first reference's matches
// and draws them. Beside it, the floor: the search function alone on the same references and specimens,
// gathered beforehand; both sides run on every core the program uses.
//
// Runs at 10,000 and 100,000 candidates; the run at 100,000 reports its growth over the one at 10,000.
// KV_BENCH_REPEATS repeats each size (the median is reported).
//
// Counters: search_s (the floor), ratio_to_search, matches (of all references), growth.
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/SpecimenListModel.h"
#include "colour/ReferenceTables.h"
#include "model/CollectionDocument.h"
#include "model/ParallelMap.h"
#include "model/Recalculate.h"
#include "model/SpectralSearch.h"
#include "search/WinSearch.h"
#include "settings/AppSettings.h"

#include <QPushButton>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace kv {
namespace {

constexpr std::size_t kReferences = 10;

using bench::SecondsSince;

std::unique_ptr<WinCollection> ShownCollection(std::size_t first, std::size_t count)
{
    std::vector<std::shared_ptr<Specimen>> specimens;
    for (std::size_t i = first; i < first + count; ++i)
        specimens.push_back(bench::MakeSpecimen(i, bench::k380To780));
    return bench::ShownCollection(std::move(specimens));
}

// The candidates as the Search button gathers them: each window's specimens in its list's order.
SearchSource Gathered(WinCollection& window)
{
    SearchSource source;
    source.title = window.documentTitle().toStdString();
    SpecimenListModel& model = window.specimenModel();
    for (int r = 0; r < model.rowCount(); ++r)
        if (auto s = window.document()->specimen(model.index(r, 0).data(SpecimenListModel::IndexRole).toULongLong()))
            source.specimens.push_back(std::move(s));
    return source;
}

std::size_t Matches(const SearchOutcome& outcome)
{
    std::size_t all = 0;
    for (const auto& group : outcome.groups)
        all += group.Specimens.size();
    return all;
}

void BM_Search(benchmark::State& state)
{
    bench::StartedApplication();
    const auto n = static_cast<std::size_t>(state.range(0));

    auto paints = ShownCollection(0, n / 2);
    auto inks = ShownCollection(n / 2, n - n / 2);
    WinSearch window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QApplication::processEvents();
    // References near some of the candidates, under other names, so that every one finds matches.
    std::vector<std::shared_ptr<Specimen>> references;
    for (std::size_t r = 0; r < kReferences; ++r) {
        auto s = bench::MakeSpecimen((r * 9973 + 5) % n, bench::k380To780);
        s->Id1 = "Reference " + std::to_string(r);
        references.push_back(std::move(s));
    }
    window.addReferences(references);
    QApplication::processEvents();
    auto* results = window.findChild<QTableView*>(QStringLiteral("LstResults"));
    auto* search = window.findChild<QPushButton*>(QStringLiteral("BtnSearch"));

    double command = 0.0, floor = 0.0;
    std::size_t shown = 0, found = 0, floorFound = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        search->click();
        QApplication::processEvents();
        results->viewport()->repaint();
        window.spectrumGraph().CanGraph()->repaint();
        const double one = SecondsSince(start);
        command += one;
        state.SetIterationTime(one);
        shown = static_cast<std::size_t>(results->model()->rowCount());
        found = window.outcome() ? Matches(*window.outcome()) : 0;

        state.PauseTiming();
        const std::vector<SearchSource> sources{Gathered(*paints), Gathered(*inks)};
        const std::vector<std::shared_ptr<const Specimen>> refs(window.references().begin(),
                                                               window.references().end());
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        const SearchOutcome out = SearchSpectralMatches(refs, sources, window.tolerance(), [](std::int64_t, std::int64_t) {});
        floor += SecondsSince(start);
        floorFound = Matches(out);
    }
    if (found == 0 || found != floorFound || shown == 0) {
        kv::bench::FailGuard(state, "the search window found no matches or others than the search itself");
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["search_s"] = floor / runs;
    state.counters["ratio_to_search"] = command / floor;
    state.counters["matches"] = static_cast<double>(found);
    state.counters["threads"] = static_cast<double>(ParallelThreadCount());
    bench::ReportGrowth(state, "search", command / runs, 10000, 100000);
    if (state.range(0) == 100000)
        bench::ReportGoal(state, "Search", "100,000 candidates against 10 references within 0.2 s",
                          bench::SecondsText(command / runs), command / runs <= 0.2);
}
BENCHMARK(BM_Search)->Apply([](benchmark::internal::Benchmark* b) { bench::AtTwoSizes(b, 10000, 100000); });

} // namespace
} // namespace kv
