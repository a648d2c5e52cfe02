// The spectrum graph of a shown collection window with every specimen selected, drawn as the user makes
// it draw: Show Grid clicked on the graph page, so that the window lays out every selected curve again
// (its own scaling, colours and line width) and its canvas paints the graph at the screen's pixels.
// Beside it, the floor: the same graph's rendering alone (RenderScreenPicture of the canvas's pixels,
// nothing laid out again), where the curves' lines kept from the last rendering are laid again; and the
// first rendering, at a picture one pixel wider, where nothing kept applies. The specimens are reflective
// spectra of the shared generator on two grids (380-730 and 400-700 nm at 10 nm), computed as opening
// them computes them.
//
// Runs at 10,000 and 100,000 curves; the run at 100,000 reports its growth over the one at 10,000.
// KV_BENCH_REPEATS repeats each size (the median is reported). The run stops when the picture differs from
// the same curves drawn, each at its own pixels, from the specimens' data (each specimen in a line colour of
// its own), or when the curves covered less of the plot area than the data must (against the same graph with
// nothing selected). Goal: 100,000 curves redrawn within 0.5 s, as every window operation at that size.
//
// Counters: render_s (the floor), first_render_s, ratio_to_render, growth, spectrum_plot_covered.
#include "BenchGoal.h"
#include "BenchPixels.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "model/CollectionDocument.h"
#include "model/Recalculate.h"
#include "settings/AppSettings.h"

#include <QCheckBox>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <numeric>

namespace kv {
namespace {

using bench::SecondsSince;

std::unique_ptr<WinCollection> ShownCollection(std::size_t n)
{
    std::vector<std::shared_ptr<Specimen>> specimens;
    for (std::size_t i = 0; i < n; ++i)
        specimens.push_back(bench::MakeSpecimen(i, i % 2 == 0 ? bench::k380To730 : bench::k400To700));
    bench::ColourEachSpecimen(specimens);
    return bench::ShownCollection(std::move(specimens));
}

void BM_SpectrumGraphOfSelection(benchmark::State& state)
{
    bench::StartedApplication();
    const auto n = static_cast<std::size_t>(state.range(0));
    auto window = ShownCollection(n);
    std::vector<int> all(n);
    std::iota(all.begin(), all.end(), 0);
    window->selectRows(all);
    QApplication::processEvents();
    Graph2DView& view = window->spectrumGraph();
    Graph2D& graph = view.graph();
    auto* grid = window->findChild<QCheckBox*>(QStringLiteral("ChkShowGrid"));

    double command = 0.0, floor = 0.0, first = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        grid->click();
        QApplication::processEvents();
        view.CanGraph()->repaint();
        const double one = SecondsSince(start);
        command += one;
        state.SetIterationTime(one);

        const QSize pixels = graph.ScreenPicture.size();
        const double ratio = graph.ScreenPicture.devicePixelRatio();
        start = std::chrono::steady_clock::now();
        graph.NeedsRedrawing = true;
        graph.RenderScreenPicture(pixels, ratio);
        graph.NeedsRedrawing = false;
        floor += SecondsSince(start);

        start = std::chrono::steady_clock::now();
        graph.RenderScreenPicture(pixels + QSize(1, 0), ratio);
        first += SecondsSince(start);
        graph.RenderScreenPicture(pixels, ratio);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["render_s"] = floor / runs;
    state.counters["first_render_s"] = first / runs;
    state.counters["ratio_to_render"] = command / floor;
    bench::ReportGrowth(state, "graph", command / runs, 10000, 100000);
    if (n == 100000)
        bench::ReportGoal(state, "Spectrum graph redrawn", "100,000 curves within 0.5 s", bench::SecondsText(command / runs),
                          command / runs <= 0.5);

    // Every curve must show as its specimen's data place it.
    std::vector<const Specimen*> order;
    for (const auto& s : window->document()->specimens())
        order.push_back(s.get());
    const bool oneNm = window->findChild<QCheckBox*>(QStringLiteral("ChkDataDisplay"))->isChecked();
    const double plotScale = graph.WindowMaxV[1] > 2.0 ? 100.0 : 1.0;
    if (graph.DataGroups.size() != n)
        bench::FailGuard(state, "the spectrum graph does not hold every selected curve");
    bench::RequireCurvesAsReference(state, graph, order, oneNm, plotScale, graph.DataGroups.front().LineWidth);

    // And against the same graph with nothing selected, much of the plot area changed.
    const QImage drawn = graph.ScreenPicture.copy();
    const QRect area = bench::ScreenPlotArea(graph);
    window->deselectAll();
    QApplication::processEvents();
    view.CanGraph()->repaint();
    bench::RequireDrawn(state, bench::Coverage(bench::ChangedPixels(graph.ScreenPicture, drawn, area), area), 0.2,
                        "spectrum");
}
BENCHMARK(BM_SpectrumGraphOfSelection)->Apply([](benchmark::internal::Benchmark* b) { bench::AtTwoSizes(b, 10000, 100000); });

} // namespace
} // namespace kv
