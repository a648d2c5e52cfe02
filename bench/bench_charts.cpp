// Reading a 10,000-patch reflective chart file against splitting its lines alone, and building a 100 x 100
// array in the reflective chart editor and showing it.
#include "base/TextLines.h"
#include "charts/WinDefineChartSheet.h"
#include "files/ChartFile.h"

#include <QApplication>
#include <QLineEdit>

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
        const kv::ChartReadResult r = kv::ReadChartFile(text, kv::ChartType::Reflective);
        if (!r.chart || r.chart->patches.size() != 10'000)
            state.SkipWithError("chart not read whole");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ReadChartFile)->Unit(benchmark::kMillisecond);

void BM_EditorArray100x100(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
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
            state.SkipWithError("array not built");
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
    }
}
BENCHMARK(BM_EditorArray100x100)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
