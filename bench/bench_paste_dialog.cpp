// Edit > Paste of many specimen records into the lighting, search and 2-D graph windows as the user gives it:
// the program's own copy of 300,000 records on the clipboard (KV_BENCH_SPECIMENS sets another count), as
// Edit > Copy puts it there (UTF-8 bytes of the type text/plain), and Ctrl+V given through the window system
// to the shown window. Timed from the key to the progress dialog's first paint (dialog_s; goal: within 0.1 s,
// the dialog comes up as the paste starts) and to the window idle again with every record pasted (paste_s, and
// the processor seconds of every thread meanwhile, paste_cpu_s).
// Beside them, the floor: the records read alone from the same bytes on the same threads (read_alone_s).
// Lamps for the lighting window (380-780 nm at 5 nm, 81 values), reflective spectra for the others (380-780
// nm at 10 nm); KV_BENCH_REPEATS repeats each window. The key is given only once the window is active: the
// window manager takes the activation for each progress dialog, and the program has it handed back to the
// window as the dialog goes (keyboard_back_s: the longest wait for that after a dialog). A run that pastes
// less than every record, whose dialog never came up, or whose window never got the keyboard back, fails.
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/MenuBar.h"
#include "collection/SpecimenMime.h"
#include "collection/WinProgress.h"
#include "graph2d/WinGraph2D.h"
#include "lighting/WinLighting.h"
#include "model/ParallelMap.h"
#include "model/SpecimenClipboard.h"
#include "search/WinSearch.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMimeData>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

std::size_t Records() { return bench::SpecimenCount("KV_BENCH_SPECIMENS", 300000); }

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The records' text as the program's own copy puts it on the clipboard.
QByteArray Text(SpectrumType type, bench::Grid grid)
{
    const std::vector<std::shared_ptr<Specimen>> specimens = bench::MakeSpecimens(Records(), grid, type);
    const std::string text = SpecimenClipboardText(specimens, AppInstance().DecimalChar);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Notes the progress dialog's first paint.
class DialogWatch : public QObject {
public:
    DialogWatch() { WinProgressInstance()->installEventFilter(this); }
    ~DialogWatch() override { WinProgressInstance()->removeEventFilter(this); }
    std::optional<Clock::time_point> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted)
            painted = Clock::now();
        return false;
    }
};

// A shown window to paste into: the widget that has the keyboard when Ctrl+V is given, how many records it
// took, and how it is emptied again.
struct Target {
    QWidget* window = nullptr;
    QWidget* focus = nullptr;
    std::function<std::size_t()> pasted;
    std::function<void()> clear;
};

class FailingLightingDialogs : public LightingDialogs {
public:
    PatchAnswer askPatchValues(QWidget*) override { return PatchAnswer::Cancel; }
    QString chooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void showMessage(QWidget*, const QString& message) override
    {
        std::fprintf(stderr, "bench_paste_dialog: the lighting window said: %s\n", qPrintable(message));
        std::exit(1);
    }
};

void RunPaste(benchmark::State& state, const char* what, const QByteArray& text, const Target& target,
              const std::function<std::size_t(std::string_view)>& readAlone)
{
    bench::ShowActive(*target.window);
    target.focus->setFocus(Qt::OtherFocusReason);
    {
        // The process's first dialog is built here, not in the first run.
        const ProgressOperation first(QStringLiteral("Pasting"), 1, true, target.window);
    }
    // Nothing here gives the window the keyboard again: the program does as the dialog goes.
    const std::string noKeyboard = std::string("the ") + what + " did not get the keyboard back after the progress dialog";
    double keyboardBack = bench::AwaitInput(*target.window, noKeyboard + " went");
    bench::ProcessEventsUntilIdle(0.05);
    double dialog = 0.0, paste = 0.0, processor = 0.0, alone = 0.0;
    for (auto _ : state) {
        QApplication::clipboard()->setMimeData(MakeTextMimeData(text));
        bench::ProcessEventsUntilIdle(0.05);
        DialogWatch watch;
        const double p0 = bench::ProcessorSeconds();
        const Clock::time_point t0 = Clock::now();
        bench::KeyThroughWindowSystem(*target.focus, Qt::Key_V, Qt::ControlModifier);
        const Clock::time_point t1 = bench::ProcessEventsUntilIdle();
        processor = bench::ProcessorSeconds() - p0;
        if (!watch.painted)
            bench::FailGuard(state, std::string("bench_paste_dialog: no progress dialog came up in the ") + what +
                                        " (the active window after the key: " +
                                        bench::WindowName(QApplication::activeWindow()) + ")");
        if (target.pasted() != Records())
            bench::FailGuard(state, std::string("bench_paste_dialog: the ") + what + " took " +
                                        std::to_string(target.pasted()) + " of " + std::to_string(Records()) +
                                        " records");
        keyboardBack = std::max(keyboardBack, bench::AwaitInput(*target.window, noKeyboard + " of the paste went"));
        dialog = Seconds(t0, *watch.painted);
        paste = Seconds(t0, t1);
        state.SetIterationTime(dialog);
        state.PauseTiming();
        target.clear();
        bench::ProcessEventsUntilIdle(0.05);
        const Clock::time_point a0 = Clock::now();
        if (readAlone(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))) != Records())
            bench::FailGuard(state, "bench_paste_dialog: the records do not read back alone");
        alone = Seconds(a0, Clock::now());
        state.ResumeTiming();
    }
    state.counters["dialog_s"] = dialog;
    state.counters["paste_s"] = paste;
    state.counters["paste_cpu_s"] = processor; // every thread's, less open to the machine's load than paste_s
    state.counters["read_alone_s"] = alone;
    state.counters["keyboard_back_s"] = keyboardBack;
    state.counters["text_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["threads"] = static_cast<double>(ParallelThreadCount());
    bench::ReportGoal(state, std::string("Edit > Paste into the ") + what,
                      "the progress dialog within 0.1 s of the key", bench::SecondsText(dialog) + " to the dialog, " +
                          bench::SecondsText(paste) + " to the paste's end",
                      dialog <= 0.1);
}

std::size_t ReadAlone(std::string_view text)
{
    return ReadSpecimenClipboardText(text, AppInstance().DecimalChar).specimens.size();
}

void BM_PasteIntoLighting(benchmark::State& state)
{
    bench::StartedApplication();
    const QByteArray text = Text(SpectrumType::EmissiveLight, bench::Grid{380, 780, 5});
    WinLighting window(std::make_shared<FailingLightingDialogs>());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    const Target target{&window, window.LstTestSrc,
                        [&window] { return static_cast<std::size_t>(window.sourceCount()); },
                        [&window] { window.Clear(); }};
    RunPaste(state, "lighting window", text, target, &ReadAlone);
}

void BM_PasteIntoSearch(benchmark::State& state)
{
    bench::StartedApplication();
    const QByteArray text = Text(SpectrumType::Reflective, bench::k380To780);
    WinSearch::SetDefaultHooks({[](QWidget*, const QString& message) {
                                    std::fprintf(stderr, "bench_paste_dialog: the search window said: %s\n",
                                                 qPrintable(message));
                                    std::exit(1);
                                },
                                [](QWidget*, const QString&) { return QString(); }});
    WinSearch* window = WinSearchInstance();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->installMenuBar(BuildMenuBar(nullptr));
    auto* references = window->findChild<QTableView*>(QStringLiteral("LstReference"));
    const Target target{window, references, [window] { return window->references().size(); },
                        [window] { window->BtnClear_Action(); }};
    RunPaste(state, "search window", text, target, &ReadAlone);
}

void BM_PasteIntoGraph2D(benchmark::State& state)
{
    bench::StartedApplication();
    const QByteArray text = Text(SpectrumType::Reflective, bench::k380To780);
    WinGraph2D window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.installMenuBar(BuildMenuBar(nullptr));
    window.resize(WinGraph2D::kDesignWidth, WinGraph2D::kDesignHeight);
    const Target target{&window, window.LstGraphSets,
                        [&window] {
                            std::size_t points = 0;
                            for (std::size_t g = 0; g < window.groups().count(); ++g)
                                points += window.groups().at(g).plot.Group.size();
                            return points;
                        },
                        [&window] { window.groups().Clear(); }};
    RunPaste(state, "2-D graph window", text, target, &ReadAlone);
}

void Configure(benchmark::internal::Benchmark* b)
{
    b->Iterations(1)
        ->Repetitions(static_cast<int>(bench::SpecimenCount("KV_BENCH_REPEATS", 1)))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PasteIntoLighting)->Apply(Configure);
BENCHMARK(BM_PasteIntoSearch)->Apply(Configure);
BENCHMARK(BM_PasteIntoGraph2D)->Apply(Configure);

} // namespace
} // namespace kv
