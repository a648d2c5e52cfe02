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
#include "collection/CollectionDialogs.h"
#include "collection/MenuBar.h"
#include "collection/WinCollection.h"
#include "difference/WinDifference.h"
#include "graph2d/WinGraph2D.h"
#include "model/SpecimenClipboard.h"

#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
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

// Takes the message a refused paste shows, which would otherwise wait for a click.
class SilentDialogs : public QtCollectionDialogs {
public:
    void showMessage(QWidget*, const QString&) override {}
};

// Milliseconds from a click on the menu's title (or, for a submenu, on its item in the open menu) to the
// menu on screen; the menus are closed again with Escape.
double MillisecondsToOpen(QMenuBar& bar, QMenu& menu, QMenu* submenu)
{
    const QPoint title = bar.actionGeometry(menu.menuAction()).center();
    QTest::mouseMove(&bar, title);
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, title);
    QMenu* shown = &menu;
    if (submenu) {
        if (!menu.isVisible()) return -1.0;
        const QPoint at = menu.actionGeometry(submenu->menuAction()).center();
        QTest::mouseMove(&menu, at);
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, at);
        shown = submenu;
    }
    const double ms = shown->isVisible() ? 1000.0 * SecondsSince(start) : -1.0;
    QTest::keyClick(shown, Qt::Key_Escape);
    if (shown != &menu) QTest::keyClick(&menu, Qt::Key_Escape);
    bench::ProcessEventsUntilIdle();
    return ms;
}

double MillisecondsToPaste(QWidget& window, QWidget& focus)
{
    bench::ShowActive(window);
    focus.setFocus(Qt::MouseFocusReason);
    bench::ProcessEventsUntilIdle();
    const auto start = std::chrono::steady_clock::now();
    bench::KeyThroughWindowSystem(window, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    return 1000.0 * SecondsSince(start);
}

// The menus of the 2-D graph window opened, and Ctrl+V given to it and to a collection window, with the
// clipboard as the window system holds it: run alone on X while another program owns the clipboard, and
// again with that program stopped (--benchmark_filter=MenusAndPaste). Every menu but Edit asks the owner
// nothing; the Edit menu and a paste ask it one question, which a stopped owner leaves unanswered for Qt's
// clipboard timeout (about 5 s), once.
void BM_Graph2DMenusAndPasteOfTheWindowSystemsClipboard(benchmark::State& state)
{
    bench::StartedApplication();
    const auto silent = std::make_shared<SilentDialogs>();
    auto graph = std::make_unique<WinGraph2D>(silent);
    graph->setAttribute(Qt::WA_DeleteOnClose, false);
    QMenuBar* bar = nullptr;
    InstallBar(*graph, [&graph, &bar](QMenuBar* b) {
        graph->installMenuBar(b);
        bar = b;
    });
    bench::ShowActive(*graph);
    struct Opened {
        const char* menu;
        const char* submenu;
        const char* counter;
    };
    const Opened menus[] = {{"FileMenu", nullptr, "file_ms"},     {"FileMenu", "FileImport", "import_ms"},
                            {"EditMenu", nullptr, "edit_ms"},     {"WindowMenu", nullptr, "window_ms"},
                            {"HelpMenu", nullptr, "help_ms"}};
    std::unique_ptr<WinCollection> collection = bench::ShownCollection({});
    collection->setDialogs(silent);
    InstallBar(*collection, [&collection](QMenuBar* b) { collection->installMenuBar(b); });
    auto* list = collection->findChild<QTableView*>(QStringLiteral("LstId"));
    double others = 0.0;
    for (auto _ : state) {
        double slowestOther = 0.0;
        for (const Opened& m : menus) {
            QMenu* menu = FindMenu(bar, QString::fromLatin1(m.menu));
            QAction* sub = m.submenu ? FindMenuItem(bar, QString::fromLatin1(m.submenu)) : nullptr;
            bench::ShowActive(*graph);
            const double ms = MillisecondsToOpen(*bar, *menu, sub ? sub->menu() : nullptr);
            if (ms < 0.0) bench::FailGuard(state, std::string(m.menu) + " did not open");
            state.counters[m.counter] = ms;
            if (std::string(m.counter) != "edit_ms") slowestOther = std::max(slowestOther, ms);
        }
        others = std::max(others, slowestOther);
        state.counters["graph_paste_ms"] = MillisecondsToPaste(*graph, *graph->LstGraphSets);
        state.counters["collection_paste_ms"] = MillisecondsToPaste(*collection, *list);
        state.SetIterationTime(slowestOther / 1000.0);
    }
    bench::ReportGoal(state, "2-D graph, every menu but Edit", "opens in under 50 ms whoever owns the clipboard",
                      std::to_string(others) + " ms", others < 50.0);
}
BENCHMARK(BM_Graph2DMenusAndPasteOfTheWindowSystemsClipboard)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace kv
