// Dropping 100,000 specimens (KV_BENCH_SPECIMENS sets another count) on the 2-D graph window as one group
// and drawing the graph, against the baseline of copying the same specimens and computing their two axis values alone, measured in the same
// run: "ratio" is the drop and draw over the baseline (the target is at most 1.5, and under 0.5 s). The
// graph is drawn as the window shows it, 511 pixels square, each marker in its specimen's colour. The
// baseline and the drop take turns at going first; the first draw (no marker sprites made yet) is reported
// apart (first_draw_s) from the later ones (draw_s, in the ratio). Runs at 10,000 and 100,000 specimens (a
// tenth of KV_BENCH_SPECIMENS and all of them) with the growth between them; KV_BENCH_REPEATS repeats each
// size. The graph must hold every point, and its picture must show every marker on top as the same markers
// painted in turn by QPainter show it.
#include "BenchGoal.h"
#include "BenchPixels.h"
#include "BenchWindows.h"
#include "BenchSpectra.h"
#include "collection/SpecimenMime.h"
#include "colour/RGBSpaces.h"
#include "colour/ReferenceTables.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "graph2d/WinGraph2D.h"
#include "model/AxisQuantities.h"
#include "model/SpecimenGroup.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QMimeData>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

std::size_t SpecimenTotal() { return kv::bench::SpecimenCount("KV_BENCH_SPECIMENS", 100000); }

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_graph2d";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class Collection : public kv::SpecimenSource {
public:
    std::vector<std::shared_ptr<kv::Specimen>> specimens;
    std::uint64_t id = kv::RegisterSpecimenSource(this);
    std::shared_ptr<kv::Specimen> draggedSpecimen(std::size_t i) const override
    {
        return i < specimens.size() ? specimens[i] : nullptr;
    }
};

// Reflective specimens computed as a collection holds them, each a little different.
Collection& Specimens()
{
    static Collection* collection = [] {
        kv::BuildReferenceTables();
        auto* c = new Collection;
        kv::RGBMatrix srgb{};
        const double inv = *kv::RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, srgb);
        for (std::size_t i = 0; i < SpecimenTotal(); ++i) {
            auto s = kv::bench::MakeSpecimen(i, kv::bench::k380To780);
            s->ComputeColorimetry(0, kv::gIlluminantSPD[4], false, nullptr, false, nullptr, 64, 0.69, 1, 1, srgb, inv,
                                  kv::kCompandingSRGB);
            c->specimens.push_back(std::move(s));
        }
        return c;
    }();
    return *collection;
}

std::int64_t Larger() { return static_cast<std::int64_t>(SpecimenTotal()); }
std::int64_t Smaller() { return std::max<std::int64_t>(1, Larger() / 10); }

// Copying the first n specimens and computing their a* and b*, nothing else.
double Baseline(const Collection& c, std::size_t n)
{
    const auto start = std::chrono::steady_clock::now();
    kv::SpecimenGroup group;
    std::vector<double> values;
    values.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& s = c.specimens[i];
        group.SpecimenAdd(s.get());
        double a = 0.0, b = 0.0;
        kv::SelectColorValues(*group.Specimens.back(), kv::kAxisAStar, a);
        kv::SelectColorValues(*group.Specimens.back(), kv::kAxisBStar, b);
        values.push_back(a);
        values.push_back(b);
    }
    benchmark::DoNotOptimize(values.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CopyAndAxisValues(benchmark::State& state)
{
    const Collection& c = Specimens();
    for (auto _ : state) benchmark::DoNotOptimize(Baseline(c, c.specimens.size()));
}
BENCHMARK(BM_CopyAndAxisValues)->Unit(benchmark::kMillisecond);

void BM_DropAndDraw(benchmark::State& state)
{
    Application();
    Collection& c = Specimens();
    kv::WinGraph2D window;
    window.resize(kv::WinGraph2D::kDesignWidth, kv::WinGraph2D::kDesignHeight);
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::size_t> all(count);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const std::unique_ptr<QMimeData> drag(kv::MakeSpecimenMimeData(c.id, all, {}));
    double dropped = 0.0, drawn = 0.0, baseline = 0.0, firstDraw = 0.0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        // The baseline and the drop take turns at going first, so that neither always meets the caches
        // and heap the other left.
        state.PauseTiming();
        window.groups().Clear();
        const bool baselineFirst = runs % 2 == 0;
        if (baselineFirst)
            baseline += Baseline(c, count);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        window.dropSpecimens(drag.get());
        kv::Graph2D& graph = window.graph();
        const auto mid = std::chrono::steady_clock::now();
        graph.RenderScreenPicture(QSize(511, 511), 1.0);
        const auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (!baselineFirst)
            baseline += Baseline(c, count);
        state.ResumeTiming();
        dropped += std::chrono::duration<double>(mid - start).count();
        // The process's first draw renders the markers' sprites; later ones find them made.
        const double draw = std::chrono::duration<double>(end - mid).count();
        if (runs == 0)
            firstDraw = draw;
        else
            drawn += draw;
        ++runs;
        benchmark::DoNotOptimize(graph.ScreenPicture.constBits());
    }
    // The picture must show every marker on top as the same markers painted in turn show it.
    kv::Graph2D& graph = window.graph();
    std::size_t held = 0;
    kv::G2DPoint marker;
    for (const kv::G2DGroup& set : graph.DataGroups) {
        held += set.Group.size();
        if (!set.Group.empty())
            marker = set.Group.front();
    }
    if (held != count)
        kv::bench::FailGuard(state, "the 2-D graph holds " + std::to_string(held) + " of " + std::to_string(count) + " points");
    std::vector<kv::bench::DiagramPoint> points;
    for (std::size_t i = 0; i < count; ++i) {
        double a = 0.0, b = 0.0;
        kv::SelectColorValues(*c.specimens[i], kv::kAxisAStar, a);
        kv::SelectColorValues(*c.specimens[i], kv::kAxisBStar, b);
        points.push_back({a, b, c.specimens[i]->SpecColor.value});
    }
    kv::bench::RequirePointsAsDrawn(state, graph, points, marker.Size, marker.OutlineWidth, marker.OutlineColor.value);
    const double n = static_cast<double>(runs);
    const double laterDraw = runs > 1 ? drawn / (n - 1.0) : firstDraw;
    state.counters["ratio"] = (dropped / n + laterDraw) / (baseline / n);
    state.counters["drop_s"] = dropped / n;
    state.counters["draw_s"] = laterDraw;
    state.counters["first_draw_s"] = firstDraw;
    state.counters["baseline_s"] = baseline / n;
    const double seconds = dropped / n + laterDraw;
    kv::bench::ReportGrowth(state, "drop and draw", seconds, Smaller(), Larger());
    if (state.range(0) == Larger())
        kv::bench::ReportGoal(state, "2-D graph drop and draw", "within 0.5 s and 1.5 times the baseline",
                              kv::bench::SecondsText(seconds) + ", " + kv::bench::RatioText(seconds / (baseline / n)),
                              seconds <= 0.5 && seconds / (baseline / n) <= 1.5);
}
BENCHMARK(BM_DropAndDraw)->Arg(Smaller())->Arg(Larger())->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(
    static_cast<int>(kv::bench::SpecimenCount("KV_BENCH_REPEATS", 1)));

} // namespace
