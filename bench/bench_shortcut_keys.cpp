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
#include <vector>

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

// A menu of a window's bar as the user opens it: a click on its title, or for a submenu the Right key on
// its item in the menu open above it, reached with Down (a click there waits for the pointer to have moved,
// which a pointer that a test gives the window system does not always show); closed again with Escape.
struct MenuCase {
    const char* menu;
    const char* submenu;
    const char* counter;
    const char* enabledItem; // an item the window's own enabling enables, disabled before each opening
};

struct MenuTimes {
    double shownMs = 0.0; // the click to the menu on screen
    double popupMs = 0.0; // the same with the menu's enabling held back: its popup alone
    double enablingMs = 0.0; // the enabling alone, called as the menu's opening calls it
};

// Milliseconds from the click to the menu shown, -1 when it did not show; with `quiet` the menu's own
// signals are held back, so that only its popup is timed.
double MillisecondsToOpen(QMenuBar& bar, const MenuCase& c, bool quiet)
{
    QMenu* menu = FindMenu(&bar, QString::fromLatin1(c.menu));
    QAction* item = c.submenu ? FindMenuItem(&bar, QString::fromLatin1(c.submenu)) : nullptr;
    QMenu* shown = item ? item->menu() : menu;
    const QPoint title = bar.actionGeometry(menu->menuAction()).center();
    bench::AwaitInput(bar, std::string("the click on the menu ") + c.menu + " was not given");
    QTest::mouseMove(&bar, title);
    if (item) {
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, title);
        if (!menu->isVisible()) return -1.0;
        // Down to the item, as the keyboard moves there: that alone opens no submenu.
        for (int keys = 0; menu->activeAction() != item && keys < menu->actions().size(); ++keys)
            QTest::keyClick(menu, Qt::Key_Down);
        if (menu->activeAction() != item || shown->isVisible()) return -1.0;
    }
    const bool wasBlocked = shown->blockSignals(quiet);
    const auto start = std::chrono::steady_clock::now();
    if (item)
        QTest::keyClick(menu, Qt::Key_Right);
    else
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, title);
    const double ms = shown->isVisible() ? 1000.0 * SecondsSince(start) : -1.0;
    shown->blockSignals(wasBlocked);
    QTest::keyClick(shown, Qt::Key_Escape);
    if (shown != menu) QTest::keyClick(menu, Qt::Key_Escape);
    bench::ProcessEventsUntilIdle();
    return ms;
}

MenuTimes TimeMenu(benchmark::State& state, QWidget& window, QWidget& focus, QMenuBar& bar, const MenuCase& c)
{
    bench::ShowActive(window);
    focus.setFocus(Qt::MouseFocusReason);
    bench::ProcessEventsUntilIdle();
    MenuTimes times;
    QAction* item = c.enabledItem ? FindMenuItem(&bar, QString::fromLatin1(c.enabledItem)) : nullptr;
    if (item) item->setEnabled(false);
    times.shownMs = MillisecondsToOpen(bar, c, false);
    times.popupMs = MillisecondsToOpen(bar, c, true);
    if (times.shownMs < 0.0 || times.popupMs < 0.0)
        bench::FailGuard(state, std::string(c.counter) + ": the menu did not open");
    if (item && !item->isEnabled())
        bench::FailGuard(state, std::string(c.counter) + ": the opening did not bring " + c.enabledItem + " up to date");
    const bool edit = c.submenu == nullptr && std::string(c.menu) == "EditMenu";
    const auto start = std::chrono::steady_clock::now();
    RunMenuEnabling(&bar, edit ? MenuEnabling::BeforeEditMenuOpens : MenuEnabling::FromWhatIsKnown);
    times.enablingMs = 1000.0 * SecondsSince(start);
    return times;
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

// The menus of the 2-D graph window and of a collection of 100,000 specimens, all selected, opened with a
// click, and Ctrl+V given to each window, with the clipboard as the window system holds it. Each opening is
// timed beside the same menu's popup with its enabling held back (the baseline) and beside the enabling
// alone (the floor). Run alone on X while another program owns the clipboard, and again with that program
// stopped (--benchmark_filter=MenusAndPaste): every menu but Edit asks the owner nothing; the Edit menu and
// a paste ask it one question, which a stopped owner leaves unanswered for Qt's clipboard timeout (about
// 5 s), once.
void BM_MenusAndPasteOfTheWindowSystemsClipboard(benchmark::State& state)
{
    bench::StartedApplication();
    const auto silent = std::make_shared<SilentDialogs>();
    auto graph = std::make_unique<WinGraph2D>(silent);
    graph->setAttribute(Qt::WA_DeleteOnClose, false);
    QMenuBar* graphBar = nullptr;
    InstallBar(*graph, [&graph, &graphBar](QMenuBar* b) {
        graph->installMenuBar(b);
        graphBar = b;
    });
    std::unique_ptr<WinCollection> collection = bench::ShownCollection(bench::MakeSpecimens(Specimens(), bench::k380To730));
    collection->setDialogs(silent);
    QMenuBar* collectionBar = nullptr;
    InstallBar(*collection, [&collection, &collectionBar](QMenuBar* b) {
        collection->installMenuBar(b);
        collectionBar = b;
    });
    collection->selectAllSpecimens();
    auto* list = collection->findChild<QTableView*>(QStringLiteral("LstId"));
    if (list->selectionModel()->selectedRows().size() != static_cast<qsizetype>(Specimens()))
        bench::FailGuard(state, "not every row is selected");

    struct WindowMenus {
        QWidget* window;
        QWidget* focus; // the list that has the keyboard, as the user leaves it
        QMenuBar* bar;
        std::vector<MenuCase> menus;
    };
    const WindowMenus windows[] = {
        {graph.get(), graph->LstGraphSets, graphBar,
         {{"FileMenu", nullptr, "graph_file", "FilePrint"},
          {"FileMenu", "FileImport", "graph_import", nullptr},
          {"EditMenu", nullptr, "graph_edit", nullptr},
          {"WindowMenu", nullptr, "graph_window", nullptr},
          {"HelpMenu", nullptr, "graph_help", nullptr}}},
        {collection.get(), list, collectionBar,
         {{"FileMenu", nullptr, "collection_file", nullptr},
          {"EditMenu", nullptr, "collection_edit", "EditPaste"},
          {"HelpMenu", nullptr, "collection_help", nullptr}}},
    };
    double slowestEnabling = 0.0; // the opening over its popup alone, for every menu but Edit
    for (auto _ : state) {
        double iteration = 0.0;
        for (const WindowMenus& w : windows)
            for (const MenuCase& m : w.menus) {
                const MenuTimes times = TimeMenu(state, *w.window, *w.focus, *w.bar, m);
                state.counters[std::string(m.counter) + "_ms"] = times.shownMs;
                state.counters[std::string(m.counter) + "_popup_ms"] = times.popupMs;
                state.counters[std::string(m.counter) + "_enabling_ms"] = times.enablingMs;
                iteration += times.shownMs;
                if (std::string(m.menu) != "EditMenu" || m.submenu)
                    slowestEnabling = std::max(slowestEnabling, times.shownMs - times.popupMs);
            }
        state.counters["graph_paste_ms"] = MillisecondsToPaste(*graph, *graph->LstGraphSets);
        state.counters["collection_paste_ms"] = MillisecondsToPaste(*collection, *list);
        state.SetIterationTime(iteration / 1000.0);
    }
    state.counters["slowest_other_menu_over_its_popup_ms"] = slowestEnabling;
    // A wait on the clipboard's owner is what the goal is for: a popup's own time varies by a millisecond
    // on X, more than the enabling costs (its floor is reported beside it).
    bench::ReportGoal(state, "Every menu but Edit, over its popup alone", "under 50 ms whoever owns the clipboard",
                      std::to_string(slowestEnabling) + " ms", slowestEnabling < 50.0);
}
BENCHMARK(BM_MenusAndPasteOfTheWindowSystemsClipboard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kv
