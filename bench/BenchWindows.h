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
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QFile>
#include <QObject>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <thread>
#include <map>
#include <utility>
#include <vector>
#include <cstddef>
#include <memory>
#include <string>

#include <unistd.h>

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

// The offscreen platform with one screen as the program is timed on (tools/time-window.sh): 1600 x 1000
// pixels at 96 dots an inch and a device pixel ratio of 1. The platform's own screen of 800 x 600 would be
// smaller than a collection window at its default size.
// The file is read as the application is made and removed at the end of the process.
inline std::string OffscreenPlatformWithScreen()
{
    static const std::string path = [] {
        std::string name = "/tmp/kv-bench-screen-" + std::to_string(QCoreApplication::applicationPid()) + ".json";
        std::ofstream(name) << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [)"
                            << R"({"name": "bench", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                            << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        std::atexit([] { std::remove(("/tmp/kv-bench-screen-" + std::to_string(getpid()) + ".json").c_str()); });
        return name;
    }();
    return "offscreen:configfile=" + path;
}

// The offscreen platform with its screen unless the environment names another.
inline void ChooseWindowPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(OffscreenPlatformWithScreen()));
}

// The application the window benchmarks need, made once (on the offscreen platform unless one is set).
inline QApplication& WindowApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // The program's own application, where a benchmark of the program made it first (BenchProgram.h).
    if (auto* made = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *made;
    ChooseWindowPlatform();
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The processor seconds of the whole process (every thread) so far.
inline double ProcessorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Counts the events the application delivers, so that a benchmark knows when the program has nothing
// left to do.
class EventCount : public QObject {
public:
    EventCount() { QCoreApplication::instance()->installEventFilter(this); }
    std::uint64_t events = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++events;
        return false;
    }
};

// Handles the application's events, posted ones and timers included, until none has come for quiet
// seconds, and gives the time the last of them that did any work was handled: the end of a command as the
// user waits for it (its handler, the selection's and the model's signals, the timers they start, the
// paints of the window into its backing store and their flush). Events that cost next to no processor time
// (under a millisecond between them), such as a widget's timer that finds nothing to do, do not end the
// command later: tools/time-window.sh times the program itself the same way, to its last processor time.
inline std::chrono::steady_clock::time_point ProcessEventsUntilIdle(double quiet = 0.25)
{
    static EventCount* count = new EventCount();
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    auto lastEvent = start;
    for (;;) {
        const std::uint64_t before = count->events;
        const double processorBefore = ProcessorSeconds();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        const auto now = std::chrono::steady_clock::now();
        const bool handled = count->events != before;
        if (handled) {
            lastEvent = now;
            if (ProcessorSeconds() - processorBefore >= 0.001)
                last = now;
        }
        if (std::chrono::duration<double>(now - start).count() > 600.0) {
            std::fprintf(stderr, "the window never came to rest: events go on 600 s after the command\n");
            std::exit(2);
        }
        if (handled)
            continue;
        if (std::chrono::duration<double>(now - lastEvent).count() >= quiet ||
            std::chrono::duration<double>(now - last).count() >= 10.0 * quiet)
            return last;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// How long a benchmark waits for a window to become active: a window manager on a loaded machine may take
// seconds, and the deadline lies far beyond any load.
inline constexpr int kActiveDeadlineMs = 120000;

inline std::string WindowName(const QWidget* window)
{
    if (!window)
        return "none";
    const QString title = window->windowTitle();
    return QStringLiteral("\"%1\"").arg(title.isEmpty() ? window->objectName() : title).toStdString();
}

// Whether what is given to window reaches it: the active window, or the popup (a menu, a combo box's list)
// that holds the keyboard and the pointer while it is open.
inline bool TakesInput(const QWidget& window)
{
    if (window.windowType() == Qt::Popup)
        return QApplication::activePopupWidget() == &window;
    return QApplication::activePopupWidget() == nullptr && QApplication::activeWindow() == &window;
}

// Waits until the window holding widget takes what is given to it, handling events meanwhile, and gives the
// seconds waited. A key or click given to a window that is not active reaches nothing of it (no shortcut, no
// focused field), and the window manager activates a window shown, or hands the keyboard back to the window
// that a progress window or message stood over, only when it gets to it. Nothing here activates the window:
// that is the program's part, or ShowActive's. A window that takes no input within the deadline ends the
// benchmark, saying which, and `otherwise` (what was then not given).
inline double AwaitInput(const QWidget& widget, const std::string& otherwise)
{
    const QWidget& window = *widget.window();
    if (TakesInput(window))
        return 0.0;
    const auto start = std::chrono::steady_clock::now();
    while (!TakesInput(window)) {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kActiveDeadlineMs)) {
            std::fprintf(stderr, "the window %s was not active within %d s, so %s (the active window: %s)\n",
                         WindowName(&window).c_str(), kActiveDeadlineMs / 1000, otherwise.c_str(),
                         WindowName(QApplication::activeWindow()).c_str());
            std::exit(2);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        if (!TakesInput(window))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline std::string KeyName(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return QStringLiteral("the key %1").arg(QKeySequence(QKeyCombination(modifiers, key)).toString()).toStdString();
}

// A key given through the window system to the window holding widget (the keyboard's focus decides where
// it goes, and the window's shortcuts see it first), as a key on the keyboard arrives: once the window is
// active.
inline void KeyThroughWindowSystem(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    AwaitInput(widget, KeyName(key, modifiers) + " was not given");
    QTest::keyClick(widget.window()->windowHandle(), key, modifiers);
}

// A click of the left button at a point of widget, through the window system, once its window is active.
inline void ClickThroughWindowSystem(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    AwaitInput(widget, QStringLiteral("a click on %1 %2 was not given")
                           .arg(QLatin1String(widget.metaObject()->className()), QString::fromStdString(WindowName(&widget)))
                           .toStdString());
    QTest::mouseClick(widget.window()->windowHandle(), button, Qt::NoModifier, widget.mapTo(widget.window(), at));
}

// Shows a top-level window and makes it the active one, as the window system does with a window that
// opens; its events handled until it is idle. A window never made active ends the benchmark, saying so.
inline void ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window, kActiveDeadlineMs)) {
        std::fprintf(stderr, "the window %s was not made active within %d s\n", WindowName(&window).c_str(),
                     kActiveDeadlineMs / 1000);
        std::exit(2);
    }
    ProcessEventsUntilIdle();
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

// A click on a row in the middle of what a list shows (a row at the top may be half scrolled out, and a
// click on its upper half would land on the heading and sort the list): one row selected and the list
// focused, as the user starts.
inline void ClickShownRow(QTableView& list)
{
    const int shown = list.rowAt(list.viewport()->height() / 2);
    const QRect row = list.visualRect(list.model()->index(shown >= 0 ? shown : 0, 1));
    ClickThroughWindowSystem(*list.viewport(), row.center());
    ProcessEventsUntilIdle();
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

} // namespace kv::bench
