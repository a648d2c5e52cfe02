#pragma once
// What the benchmarks of shown windows share: the application, the time a graph's canvas spends painting
// wherever the paint happens (a shown window paints its graphs while it handles the events after a
// command), and File > Import as the user meets it.
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "model/CollectionDocument.h"
#include "model/Recalculate.h"
#include "settings/AppSettings.h"
#include "graph/widgets/Graph2DView.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <cstddef>
#include <memory>
#include <string>

namespace kv::bench {

// Stands first among the canvas's event filters and hands each paint on to the graph view's own, timing it.
class PaintTimer : public QObject {
public:
    explicit PaintTimer(Graph2DView& view) : view_(view) { view.CanGraph()->installEventFilter(this); }
    double seconds = 0.0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || inside_)
            return false;
        inside_ = true;
        const auto start = std::chrono::steady_clock::now();
        const bool handled = static_cast<QObject&>(view_).eventFilter(watched, event);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        inside_ = false;
        return handled;
    }

private:
    Graph2DView& view_;
    bool inside_ = false;
};

// The application the window benchmarks need, made once (on the offscreen platform unless one is set).
inline QApplication& WindowApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The application as the program starts it: reference tables built, program-wide settings at their
// start-up values.
inline QApplication& StartedApplication()
{
    static const bool started = [] {
        WindowApplication();
        BuildReferenceTables();
        AppInstance().ApplyStartupValues('.');
        return true;
    }();
    (void)started;
    return WindowApplication();
}

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A shown collection window holding the specimens, computed under its viewing settings as opening a
// collection computes them.
inline std::unique_ptr<WinCollection> ShownCollection(std::vector<std::shared_ptr<Specimen>> specimens)
{
    StartedApplication();
    auto document = std::make_shared<CollectionDocument>();
    document->setViewing(CollectionViewing::Defaults());
    document->specimens() = std::move(specimens);
    const CollectionViewing viewing = document->viewing();
    ComputeSpecimens(document->specimens(), [&viewing](Specimen& s) { return ComputeAsAdded(s, viewing); });
    auto window = std::make_unique<WinCollection>(document);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QApplication::processEvents();
    return window;
}

// Runs a benchmark of a user's operation at two sizes, each once per repetition (KV_BENCH_REPEATS
// repetitions, one by default), timed by the benchmark itself.
inline benchmark::internal::Benchmark* AtTwoSizes(benchmark::internal::Benchmark* b, std::int64_t smaller,
                                                  std::int64_t larger)
{
    return b->Arg(smaller)
        ->Arg(larger)
        ->Iterations(1)
        ->Repetitions(static_cast<int>(SpecimenCount("KV_BENCH_REPEATS", 1)))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Keeps the seconds of this run's size under what, and at the larger size reports the growth over the
// smaller one's last run (about 10 for work in proportion to the data at sizes ten times apart). The size is
// the benchmark's first argument unless given.
inline void ReportGrowth(benchmark::State& state, const std::string& what, double seconds, std::int64_t smaller,
                         std::int64_t larger, std::int64_t size)
{
    static std::map<std::pair<std::string, std::int64_t>, double> last;
    last[{what, size}] = seconds;
    if (size == larger && smaller != larger && last.count({what, smaller}) != 0)
        state.counters["growth"] = seconds / last[{what, smaller}];
}

inline void ReportGrowth(benchmark::State& state, const std::string& what, double seconds, std::int64_t smaller,
                         std::int64_t larger)
{
    ReportGrowth(state, what, seconds, smaller, larger, state.range(0));
}

// Writes bytes to a file on disk, as an import finds it.
inline bool WriteFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

struct ImportTimes {
    double seconds = 0.0;     // from the command to the window shown with its first row and graphs painted
    double graphPaint = 0.0;  // of which the two graphs' paints
    std::size_t specimens = 0;
};

// File > Import into a new window: the window made and shown, the file on disk read and its specimens
// computed under the progress window, attached to the window, and the window painted.
inline ImportTimes ImportIntoNewWindow(const QString& path, const WinCollection::TextImportReader& reader)
{
    WindowApplication();
    ImportTimes times;
    const auto start = std::chrono::steady_clock::now();
    auto window = std::make_unique<WinCollection>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    PaintTimer spectrum(window->spectrumGraph()), ab(window->chromaticityGraph());
    window->show();
    const bool imported = window->importText(path, reader);
    QApplication::processEvents();
    window->spectrumGraph().CanGraph()->repaint();
    window->chromaticityGraph().CanGraph()->repaint();
    times.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.graphPaint = spectrum.seconds + ab.seconds;
    times.specimens = imported ? window->document()->count() : 0;
    window->hide(); // not closed: an imported collection is unsaved, and closing would ask about it
    return times;
}

// One run of a benchmark of File > Import at the size state.range(0): the command timed on the file at
// path, and beside it the reader alone on the same bytes (readerSeconds). The run at 100,000 reports its
// growth over the one at 10,000 (about 10 for work in proportion to the specimens).
inline void TimeImportCommand(benchmark::State& state, const QString& path, const WinCollection::TextImportReader& reader,
                              const std::function<double()>& readerSeconds)
{
    static double smallSeconds = 0.0;
    const auto n = static_cast<std::size_t>(state.range(0));
    ImportTimes last;
    for (auto _ : state) {
        last = ImportIntoNewWindow(path, reader);
        state.SetIterationTime(last.seconds);
    }
    state.counters["reader_s"] = readerSeconds();
    state.counters["graph_paint_s"] = last.graphPaint;
    if (n == 10000)
        smallSeconds = last.seconds;
    else if (n == 100000 && smallSeconds > 0.0)
        state.counters["growth_from_10k"] = last.seconds / smallSeconds;
    if (last.specimens != n)
        FailGuard(state, "the file was not imported whole");
    if (n == 100000)
        ReportGoal(state, "File > Import", "100,000 specimens into a shown window within 0.5 s",
                   SecondsText(last.seconds), last.seconds <= 0.5);
}

} // namespace kv::bench
