// What a key that is one of the menu bar's shortcuts costs before it acts: the bar of the window that takes
// it is brought up to date first (automatic enabling, the window's own enabling, the application's), on
// every such key, so it must not walk the window's specimens. Timed in shown windows of 100,000 specimens
// (KV_BENCH_SPECIMENS sets the count), each with its bar as the program builds it: a collection window with
// every row selected, a difference window with every test selected, and the 2-D graph window with the
// records of as many specimens on the clipboard. A key is given through the window system to the focused
// list: Ctrl+X (Cut, a shortcut none of these windows answers, so that the key goes on to the list as any
// other) against Ctrl+J (no shortcut); the difference between the two is the enabling.
// Goal: under 0.1 ms a key. Beside it, the floor that a count of the selected rows would cost (the item
// selection listing its rows), which the difference window's Copy enabling asked before.
//
// The 2-D graph window once more with the clipboard left as the window system holds it, for a run on X
// (QT_QPA_PLATFORM=xcb, under xvfb-run) while another program owns the clipboard, e.g. after
// `printf text | xclip -selection clipboard`, and again with that program stopped (kill -STOP), run alone
// (--benchmark_filter=ClipboardOfTheWindowSystem: the benchmark before it takes the clipboard): a key that
// asked the owner whether it holds text would cost a round trip to it, or Qt's clipboard timeout of
// seconds to one that answers no more.
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/MenuBar.h"
#include "collection/WinCollection.h"
#include "difference/WinDifference.h"
#include "graph2d/WinGraph2D.h"
#include "model/SpecimenClipboard.h"

#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace kv {
namespace {

using bench::SecondsSince;

constexpr int kKeys = 200;

std::size_t Specimens() { return bench::SpecimenCount("KV_BENCH_SPECIMENS", 100000); }

// A bar as the program's factory makes it: brought up to date once, then the window binds its commands.
void InstallBar(QWidget& window, const std::function<void(QMenuBar*)>& install)
{
    QMenuBar* bar = BuildMenuBar(&window);
    RunMenuEnabling(bar);
    install(bar);
}

// Seconds a key takes through the window system to the focused widget of the window, on average.
double SecondsPerKey(QWidget& window, Qt::Key key)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kKeys; ++i) {
        bench::KeyThroughWindowSystem(window, key, Qt::ControlModifier);
        QApplication::processEvents();
    }
    return SecondsSince(start) / kKeys;
}

void Measure(benchmark::State& state, QWidget& window, QWidget& focus, const std::string& what)
{
    bench::ShowActive(window);
    focus.setFocus(Qt::MouseFocusReason);
    bench::ProcessEventsUntilIdle();
    if (QApplication::focusWidget() != &focus) bench::FailGuard(state, what + ": the list has no keyboard");
    double shortcut = 0.0, plain = 0.0;
    for (auto _ : state) {
        plain += SecondsPerKey(window, Qt::Key_J);
        const double one = SecondsPerKey(window, Qt::Key_X);
        shortcut += one;
        state.SetIterationTime(one);
    }
    const double runs = static_cast<double>(state.iterations());
    const double enabling = (shortcut - plain) / runs;
    state.counters["shortcut_key_ms"] = 1000.0 * shortcut / runs;
    state.counters["plain_key_ms"] = 1000.0 * plain / runs;
    state.counters["enabling_ms"] = 1000.0 * enabling;
    bench::ReportGoal(state, what + ": the enabling before a shortcut", "under 0.1 ms a key",
                      std::to_string(1000.0 * enabling) + " ms", enabling < 0.0001);
}

void BM_CollectionAllSelected(benchmark::State& state)
{
    std::unique_ptr<WinCollection> window = bench::ShownCollection(bench::MakeSpecimens(Specimens(), bench::k380To730));
    InstallBar(*window, [&window](QMenuBar* bar) { window->installMenuBar(bar); });
    window->selectAllSpecimens();
    auto* list = window->findChild<QTableView*>(QStringLiteral("LstId"));
    if (list->selectionModel()->selectedRows().size() != static_cast<qsizetype>(Specimens()))
        bench::FailGuard(state, "not every row is selected");
    Measure(state, *window, *list, "Collection of " + std::to_string(Specimens()) + ", all selected");
}
BENCHMARK(BM_CollectionAllSelected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DifferenceAllTestsSelected(benchmark::State& state)
{
    bench::StartedApplication();
    auto window = std::make_unique<WinDifference>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    InstallBar(*window, [&window](QMenuBar* bar) { window->installMenuBar(bar); });
    const auto specimens = bench::MakeSpecimens(Specimens(), bench::k380To730);
    window->AddReference(*specimens.front());
    window->addTests(specimens);
    window->LstTest->selectAll();
    window->setSelectedList(1);
    const auto start = std::chrono::steady_clock::now();
    const qsizetype rows = window->LstTest->selectionModel()->selectedRows().size();
    state.counters["listing_selected_rows_ms"] = 1000.0 * SecondsSince(start);
    if (rows != static_cast<qsizetype>(Specimens())) bench::FailGuard(state, "not every test is selected");
    Measure(state, *window, *window->LstTest, "Difference of " + std::to_string(Specimens()) + " tests, all selected");
}
BENCHMARK(BM_DifferenceAllTestsSelected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Graph2DLargeClipboard(benchmark::State& state)
{
    bench::StartedApplication();
    auto window = std::make_unique<WinGraph2D>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    InstallBar(*window, [&window](QMenuBar* bar) { window->installMenuBar(bar); });
    QApplication::clipboard()->setText(
        QString::fromStdString(SpecimenClipboardText(bench::MakeSpecimens(Specimens(), bench::k380To730))));
    Measure(state, *window, *window->LstGraphSets,
            "2-D graph, " + std::to_string(Specimens()) + " records on the clipboard");
    QApplication::clipboard()->clear();
}
BENCHMARK(BM_Graph2DLargeClipboard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Graph2DClipboardOfTheWindowSystem(benchmark::State& state)
{
    bench::StartedApplication();
    auto window = std::make_unique<WinGraph2D>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    InstallBar(*window, [&window](QMenuBar* bar) { window->installMenuBar(bar); });
    // Known here without asking anyone: whether this program is the clipboard's owner.
    const bool ours = QApplication::clipboard()->ownsClipboard();
    state.counters["clipboard_ours"] = ours ? 1.0 : 0.0;
    Measure(state, *window, *window->LstGraphSets,
            std::string("2-D graph, the clipboard ") + (ours ? "this program's" : "as the window system holds it"));
}
BENCHMARK(BM_Graph2DClipboardOfTheWindowSystem)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kv
