// Reading a 10,000-patch reflective chart file against splitting its lines alone, building a 100 x 100
// array in the reflective chart editor and showing it, and deleting selected rows from a shown editor's
// patch list (the user's Delete) against the patch model's removal alone.
#include "BenchGoal.h"
#include "BenchWindows.h"
#include "base/TextLines.h"
#include "charts/WinDefineChartSheet.h"
#include "files/ChartFile.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string ChartText(int patches)
{
    kv::ChartDefinition c;
    c.name = "bench";
    c.width = "100";
    c.height = "100";
    for (int k = 0; k < patches; ++k)
        c.patches.push_back({"P-" + std::to_string(k), "matte", std::to_string(k % 100) + ".5",
                             std::to_string(k / 100) + ".25", "0.9", "0.9"});
    return kv::ChartFileText(c);
}

void BM_SplitChartLines(benchmark::State& state)
{
    const std::string text = ChartText(10'000);
    for (auto _ : state) {
        kv::TextLineReader reader{std::string_view(text)};
        std::string line;
        std::size_t n = 0;
        while (reader.readLine(line))
            n += line.size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SplitChartLines)->Unit(benchmark::kMillisecond);

void BM_ReadChartFile(benchmark::State& state)
{
    const std::string text = ChartText(10'000);
    for (auto _ : state) {
        kv::ChartReadResult r = kv::ReadChartFile(text, kv::ChartType::Reflective);
        if (!r.chart || r.chart->patches.size() != 10'000)
            kv::bench::FailGuard(state, "chart not read whole");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ReadChartFile)->Unit(benchmark::kMillisecond);

// The editor's window needs an application, on the offscreen platform where no display is given.
QApplication* App() { return &kv::bench::WindowApplication(); }

void BM_EditorArray100x100(benchmark::State& state)
{
    QApplication* app = App();
    for (auto _ : state) {
        auto* w = new kv::WinDefineChartRefl;
        w->FldChartSizeH->setText("100");
        w->FldChartSizeV->setText("100");
        w->FldRectNumH->setText("100");
        w->FldRectNumV->setText("100");
        w->FldRectSizeW->setText("0.9");
        w->FldRectSizeH->setText("0.9");
        w->show();
        w->addPatches();
        app->processEvents();
        if (w->patches().size() != 10'000)
            kv::bench::FailGuard(state, "array not built");
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
    }
}
BENCHMARK(BM_EditorArray100x100)->Unit(benchmark::kMillisecond)->Iterations(5);

std::vector<kv::ChartFilePatch> Patches(int n)
{
    std::vector<kv::ChartFilePatch> patches;
    patches.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        patches.push_back({"P-" + std::to_string(k), "matte", std::to_string(k % 100) + ".5",
                           std::to_string(k / 100) + ".25", "0.9", "0.9"});
    return patches;
}

// The rows a user selects: all of them (one run), or every other row (as many runs as rows deleted).
enum Selection { All = 0, EveryOther = 1 };
bool Selected(int row, int selection) { return selection == All || row % 2 == 1; }

// The user's Delete on a shown reflective editor holding n patches.
void BM_EditorDeleteRows(benchmark::State& state)
{
    QApplication* app = App();
    const int n = static_cast<int>(state.range(0));
    const int selection = static_cast<int>(state.range(1));
    const std::vector<kv::ChartFilePatch> patches = Patches(n);
    std::size_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* w = new kv::WinDefineChartRefl;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->patchModel().append(patches);
        w->show();
        QItemSelection rows;
        for (int r = 0; r < n; ++r)
            if (Selected(r, selection)) {
                int last = r;
                while (last + 1 < n && Selected(last + 1, selection))
                    ++last;
                rows.select(w->patchModel().index(r, 0), w->patchModel().index(last, 5));
                r = last;
            }
        w->LstPatches->selectionModel()->select(rows, QItemSelectionModel::Select);
        app->processEvents();
        state.ResumeTiming();
        w->deleteSelectedPatches();
        app->processEvents(); // the list repaints
        state.PauseTiming();
        left = w->patches().size();
        delete w;
        state.ResumeTiming();
    }
    if (left != (selection == All ? 0u : static_cast<std::size_t>(n - n / 2)))
        kv::bench::FailGuard(state, "the wrong rows were deleted");
}
BENCHMARK(BM_EditorDeleteRows)
    ->ArgsProduct({{10'000, 40'000, 100'000}, {All, EveryOther}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The floor: the patch model's removal of the same rows, no view attached.
void BM_ModelRemoveRows(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int selection = static_cast<int>(state.range(1));
    const std::vector<kv::ChartFilePatch> patches = Patches(n);
    std::vector<int> rows;
    for (int r = 0; r < n; ++r)
        if (Selected(r, selection))
            rows.push_back(r);
    for (auto _ : state) {
        state.PauseTiming();
        kv::ChartPatchModel model(kv::ChartType::Reflective);
        model.append(patches);
        state.ResumeTiming();
        model.removeRowsAt(rows);
        benchmark::DoNotOptimize(model.patches().data());
    }
}
BENCHMARK(BM_ModelRemoveRows)
    ->ArgsProduct({{10'000, 40'000, 100'000}, {All, EveryOther}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
