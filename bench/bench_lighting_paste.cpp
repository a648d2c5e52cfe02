// Pasting 1,000 light sources into the lighting window, against their CIE 13.3 and TM-30 colorimetry
// alone in the same run. The paste is the user's: the text on the clipboard, Edit > Paste of the shown
// window, until the window has painted what the paste changed. It reads the records through the checked
// codec, computes each source, keeps the window's own copy and lists it; the display is built once, for the
// last source, so the paste should cost little beyond the colorimetry (target: ratio at most 1.2). The
// colorimetry alone computes the same records, as the codec hands them over, exactly as the paste computes
// them, on as many threads as the paste's own. The window must then list every source, each carrying its
// record's results as computed alone, bit for bit, and the paste must say nothing.
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "colour/ReferenceTables.h"
#include "collection/MenuBar.h"
#include "lighting/LightingExchange.h"
#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"
#include "lighting/WinLighting.h"
#include "model/ParallelMap.h"
#include "model/SpecimenClipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kv;

constexpr int kSources = 1000;

// Lamps from the fluorescent and LED illuminants, sampled every 5 nm, each a little brighter than the last:
// relative distributions whose peak lies between 0.5 and 1, as the benchmarks' emissive data are, checked.
std::vector<std::shared_ptr<Specimen>> Lamps()
{
    BuildReferenceTables();
    std::vector<std::shared_ptr<Specimen>> lamps;
    for (int i = 0; i < kSources; ++i) {
        const auto& spd = gIlluminantSPD[static_cast<std::size_t>(7 + i % 21)];
        auto s = std::make_shared<Specimen>();
        s->Id1 = "Lamp " + std::to_string(i + 1);
        s->Type = SpectrumType::EmissiveLight;
        s->DataStart = 380;
        s->DataEnd = 780;
        s->DataInc = 5;
        s->ResizeSampledData(81);
        double peak = 0.0;
        for (std::size_t k = 0; k < 81; ++k) peak = std::max(peak, spd[k * 5]);
        const double level = (0.5 + 0.5 * i / kSources) / peak;
        for (std::size_t k = 0; k < 81; ++k) s->DataOriginal[k] = spd[k * 5] * level;
        kv::bench::RequireInRange(*s, s->DataOriginal, "DataOriginal");
        lamps.push_back(std::move(s));
    }
    return lamps;
}

// Any message from the paste means records were refused or left unevaluated: a failure of the run, not a
// box that waits for a click nobody gives.
class FailingDialogs : public LightingDialogs {
public:
    explicit FailingDialogs(benchmark::State& state) : state_(state) {}
    PatchAnswer askPatchValues(QWidget*) override { return PatchAnswer::Cancel; }
    QString chooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void showMessage(QWidget*, const QString& message) override
    {
        kv::bench::FailGuard(state_, "the paste said: " + message.toStdString());
    }

private:
    benchmark::State& state_;
};

// Whether the window's source carries the results of the record computed alone, bit for bit: its
// tristimulus values and temperature, its CIE 13.3 and its TM-30 results. A lamp the paste listed without
// computing it, or computed in part, differs in one of them.
bool SameResults(const Specimen& listed, const Specimen& alone)
{
    const auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    const auto sameAll = [&](const std::vector<double>& a, const std::vector<double>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!same(a[k], b[k])) return false;
        return true;
    };
    return listed.ResultsAvailable && listed.Id1 == alone.Id1 && same(listed.Xt, alone.Xt) &&
           same(listed.Yt, alone.Yt) && same(listed.Zt, alone.Zt) && same(listed.xc, alone.xc) &&
           same(listed.yc, alone.yc) && same(listed.uprime, alone.uprime) && same(listed.vprime, alone.vprime) &&
           same(listed.CCT, alone.CCT) && same(listed.duv, alone.duv) && same(listed.CRI8, alone.CRI8) &&
           same(listed.CRI14, alone.CRI14) && sameAll(listed.CRIR, alone.CRIR) && same(listed.TMRf, alone.TMRf) &&
           same(listed.TMRg, alone.TMRg) && sameAll(listed.TMRfces, alone.TMRfces) &&
           sameAll(listed.TMlcf, alone.TMlcf);
}

void BM_PasteLightSources(benchmark::State& state)
{
    // The window benchmarks' application, on the screen the program is timed on.
    kv::bench::WindowApplication();
    const auto lamps = Lamps();
    const std::string text = SpecimenClipboardText(lamps);
    QApplication::clipboard()->setText(QString::fromStdString(text));
    WinLighting window(std::make_shared<FailingDialogs>(state));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QApplication::processEvents();
    const std::vector<Graph2DView*> graphs{window.GraphSource, window.GraphCSF, window.GraphCV,
                                           window.GraphLCS,    window.GraphLHS, window.GraphLCF};
    QAction* paste = FindMenuItem(window.menuBar(), QStringLiteral("EditPaste"));
    if (paste == nullptr) kv::bench::FailGuard(state, "the window has no Edit > Paste");
    RunMenuEnabling(window.menuBar());
    // The records as the codec hands them over, to be computed afresh in each run.
    const ClipboardReadResult records = ReadSpecimenClipboardText(text);
    if (!records.ok() || records.specimens.size() != lamps.size())
        kv::bench::FailGuard(state, "the clipboard text does not read back");
    const LightingPasteConditions conditions = window.pasteConditions();
    // What each listed source must carry: its record computed alone, once, outside the timed part.
    std::vector<Specimen> alone(records.specimens.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        alone[i] = *records.specimens[i];
        if (!ComputePastedLightSource(alone[i], conditions) || alone[i].CRIR.empty() || alone[i].TMRfces.empty())
            kv::bench::FailGuard(state, "a lamp cannot be computed alone");
    }
    double pasteSeconds = 0, paintSeconds = 0, colorimetrySeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        paste->trigger();
        const auto handled = std::chrono::steady_clock::now();
        QApplication::processEvents(); // the list, the values and the six graphs painted
        const auto t1 = std::chrono::steady_clock::now();
        // The same sources' colorimetry alone: each record computed as the paste computes it, on as many
        // threads as the paste computes them.
        ParallelFor(records.specimens.size(), [&](std::size_t i) {
            Specimen s = *records.specimens[i];
            benchmark::DoNotOptimize(ComputePastedLightSource(s, conditions));
        });
        const auto t2 = std::chrono::steady_clock::now();
        pasteSeconds += std::chrono::duration<double>(t1 - t0).count();
        paintSeconds += std::chrono::duration<double>(t1 - handled).count();
        colorimetrySeconds += std::chrono::duration<double>(t2 - t1).count();
        state.PauseTiming();
        if (window.sourceCount() != kSources) kv::bench::FailGuard(state, "the paste did not add every source");
        for (int i = 0; i < kSources; ++i)
            if (!SameResults(window.source(i), alone[static_cast<std::size_t>(i)]))
                kv::bench::FailGuard(state, "source " + std::to_string(i + 1) + " does not carry its computed results");
        for (Graph2DView* view : graphs)
            if (view->graph().NeedsRedrawing) kv::bench::FailGuard(state, "a graph was not drawn after the paste");
        window.Clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["sources_per_s"] =
        benchmark::Counter(static_cast<double>(kSources) * state.iterations() / pasteSeconds);
    state.counters["colorimetry_per_s"] =
        benchmark::Counter(static_cast<double>(kSources) * state.iterations() / colorimetrySeconds);
    state.counters["ratio"] = benchmark::Counter(pasteSeconds / colorimetrySeconds);
    // Beside it, the handler's own share and the painting that follows it.
    state.counters["handler_ratio"] = benchmark::Counter((pasteSeconds - paintSeconds) / colorimetrySeconds);
    state.counters["paint_ms"] = benchmark::Counter(1000.0 * paintSeconds / static_cast<double>(state.iterations()));
    kv::bench::ReportGoal(state, "Paste of light sources", "at most 1.2 times their colorimetry alone",
                          kv::bench::RatioText(pasteSeconds / colorimetrySeconds),
                          pasteSeconds / colorimetrySeconds <= 1.2);
    state.counters["threads"] = static_cast<double>(ParallelThreadCount());
}
BENCHMARK(BM_PasteLightSources)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
