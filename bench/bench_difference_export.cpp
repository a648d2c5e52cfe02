// Export Differences as the user runs it: the shown difference window holding one reference and the tests
// (reflective, 36 bands of 380-730 nm, computed under the window's settings), the export window with All
// chosen, and its Done button writing every test to a real file through the safe writer (a temporary
// file beside the target, flushed to disk, renamed over it). Beside it, the floor: the export text of the
// same tests and options made in memory, with no file.
//
// Runs at 10,000 and 100,000 tests; the run at 100,000 reports its growth over the one at 10,000.
// KV_BENCH_REPEATS repeats each size (the median is reported).
//
// Counters: text_s (the floor), ratio_to_text, megabytes (the file written), growth.
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "colour/ReferenceTables.h"
#include "difference/WinDiffExport.h"
#include "difference/WinDifference.h"
#include "model/DifferenceExport.h"
#include "settings/AppSettings.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <numeric>

namespace kv {
namespace {

using bench::SecondsSince;

// The file dialog answered with the benchmark's file; any message counts as a failure of the run.
class FileDialogs : public DifferenceDialogs {
public:
    QString path;
    int messages = 0;
    void showMessage(QWidget*, const QString&) override { ++messages; }
    QString chooseExportFileToSave(QWidget*, const QString&) override { return path; }
};

void BM_ExportDifferences(benchmark::State& state)
{
    bench::StartedApplication();
    const auto n = static_cast<std::size_t>(state.range(0));

    QTemporaryDir dir;
    auto dialogs = std::make_shared<FileDialogs>();
    dialogs->path = dir.filePath(QStringLiteral("Differences.txt"));
    delete ExistingWinDifference();
    WinDifference* window = WinDifferenceInstance();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setDialogs(dialogs);
    window->addReferences({bench::MakeSpecimen(n + 1, bench::k380To730)});
    window->addTests(bench::MakeSpecimens(n, bench::k380To730));
    window->show();
    QApplication::processEvents();

    double command = 0.0, floor = 0.0;
    qint64 fileBytes = 0;
    std::size_t textBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->showExportDialog();
        WinDiffExport* dialog = WinDiffExportInstance();
        dialog->BtnAll->click();
        QApplication::processEvents();
        QFile::remove(dialogs->path);
        const DiffExportOptions options = dialog->options(); // Done closes the dialog, which then goes
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        dialog->BtnDone->click();
        QApplication::processEvents();
        const double one = SecondsSince(start);
        command += one;
        state.SetIterationTime(one);
        fileBytes = QFileInfo(dialogs->path).size();

        state.PauseTiming();
        std::vector<std::size_t> rows(window->engine().tests().size());
        std::iota(rows.begin(), rows.end(), std::size_t{0});
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        textBytes = 0;
        auto counts = WriteDifferenceExport(ExportInputOf(window->engine(), rows), options, '.',
                                            [&](std::string_view piece) {
                                                textBytes += piece.size();
                                                return true;
                                            });
        benchmark::DoNotOptimize(counts);
        floor += SecondsSince(start);
    }
    delete ExistingWinDifference();
    if (dialogs->messages != 0 || fileBytes <= 0 || static_cast<std::size_t>(fileBytes) != textBytes) {
        kv::bench::FailGuard(state, "the export did not write the file whole");
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["text_s"] = floor / runs;
    state.counters["ratio_to_text"] = command / floor;
    state.counters["megabytes"] = static_cast<double>(fileBytes) / 1e6;
    bench::ReportGrowth(state, "export", command / runs, 10000, 100000);
    if (state.range(0) == 100000)
        bench::ReportGoal(state, "Export Differences", "100,000 tests within 0.5 s", bench::SecondsText(command / runs),
                          command / runs <= 0.5);
}
BENCHMARK(BM_ExportDifferences)->Apply([](benchmark::internal::Benchmark* b) { bench::AtTwoSizes(b, 10000, 100000); });

} // namespace
} // namespace kv
