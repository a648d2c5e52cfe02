// What a text field's right-click menu and its Ctrl+V cost with the clipboard as the window system holds it,
// on the program's own windows as the user has them: the collection window's description (a plain text
// edit) and its inspector's notes (a text edit, the edit lock opened with its button) with a collection of
// 100,000 specimens (KV_BENCH_SPECIMENS sets the count) open and every row selected, the Search window's
// tolerance (a line edit) and the Preferences window's first spin box. Each field is right-clicked through
// the window system (the window makes the context menu event as it does for the user's button) and timed
// from the click to its menu on screen (on X, the server's map of it, seen on a connection of the
// benchmark's own: where tools/popup-time ends its time from its own button press; elsewhere, the menu
// exposed), beside a menu of the same items popped up at the same place in the same thread (the baseline:
// the popup alone). Then Ctrl+V is given through the window system to the description and to the tolerance.
// tools/field-menu-time.sh runs the program and this benchmark on one X server for both owners.
// Run alone on X (QT_QPA_PLATFORM=xcb, under xvfb-run) while another program owns the clipboard, e.g. after
// `printf 12 | xclip -selection clipboard`, and again with that program stopped (kill -STOP): a menu asks the
// owner nothing, so it opens as fast as its popup alone whoever owns the clipboard; a paste asks it one
// question, which a stopped owner leaves unanswered for Qt's clipboard timeout (about 5 s), once. Qt's own
// menus asked it as they opened (three timeouts each, 15 s, with the owner stopped).
// Goal: every field's menu under 50 ms over its popup alone.
//
// The guard: every menu is whole, Qt's standard items in Qt's order (a spin box's Step up and Step down
// too), Paste enabled, and each item enabled as the field's state says; the fields are given a typed
// character (something to undo) and, every other round, a selection, so that a menu that left an item's
// state alone is caught.
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/MenuBar.h"
#include "collection/TextFields.h"
#include "collection/WinCollection.h"
#include "prefs/WinPreferences.h"
#include "search/WinSearch.h"
#include "settings/AppSettings.h"

#include <QAbstractSpinBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#ifdef KV_BENCH_XCB
#include <xcb/xcb.h>
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kv {
namespace {

using bench::SecondsSince;

std::size_t Specimens() { return bench::SpecimenCount("KV_BENCH_SPECIMENS", 100000); }

QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

using Clock = std::chrono::steady_clock;

#ifdef KV_BENCH_XCB
// The X server's maps of the root window's children, on a connection of the benchmark's own, read by a
// thread of its own that notes when each popup's map arrived: a popup menu is on screen when the server
// maps it, which is where tools/popup-time ends its time, so that the two figures measure the same thing
// (the main thread, busy painting the menu just mapped, would see the map only afterwards).
class ServerMaps {
public:
    ServerMaps()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        // Lives as long as the process: the connection is never closed under it.
        std::thread([this] {
            while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect)
                    lastMap_.store(Clock::now().time_since_epoch().count());
                std::free(event);
            }
        }).detach();
    }

    bool watching() const { return connection_ != nullptr; }
    // When the last popup was mapped, if after `since`.
    std::optional<Clock::time_point> mappedAfter(Clock::time_point since) const
    {
        const Clock::time_point at{Clock::duration(lastMap_.load())};
        if (at > since) return at;
        return std::nullopt;
    }

private:
    xcb_connection_t* connection_ = nullptr;
    std::atomic<Clock::rep> lastMap_{0};
};
#else
// Without X the menu is on screen once exposed.
class ServerMaps {
public:
    bool watching() const { return false; }
    std::optional<Clock::time_point> mappedAfter(Clock::time_point) const { return std::nullopt; }
};
#endif

ServerMaps& Maps()
{
    static ServerMaps* maps = new ServerMaps();
    return *maps;
}

// Handles events until the menu is on screen (on X mapped by the server, elsewhere exposed) and gives the
// milliseconds from `start`; -1 when it is not on screen within a time no load reaches.
double MillisecondsUntilShown(QMenu& menu, Clock::time_point start)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (Maps().watching()) {
            if (const auto mapped = Maps().mappedAfter(start); mapped && menu.isVisible())
                return std::chrono::duration<double, std::milli>(*mapped - start).count();
        } else if (menu.isVisible() && menu.windowHandle() && menu.windowHandle()->isExposed()) {
            return 1000.0 * SecondsSince(start);
        }
        if (waited.elapsed() > 20000) return -1.0;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}

void CloseMenu()
{
    if (QMenu* menu = OpenMenu()) menu->close();
    bench::ProcessEventsUntilIdle(0.05);
}

// An item's words without its mnemonic and its shortcut text.
QString Words(const QAction& item)
{
    QString text = item.text().section(QLatin1Char('\t'), 0, 0);
    return text.remove(QLatin1Char('&'));
}

enum class Kind { LineEdit, SpinBox, TextEdit, PlainTextEdit };

// The field a case right-clicks and the widget that takes the click.
struct FieldCase {
    QWidget* window;
    QWidget* field; // the line edit, spin box, text edit or plain text edit
    QWidget* clicked;
    Kind kind;
    std::string counter;
};

struct Expected {
    const char* words;
    bool enabled;
};

// Qt's standard items of the field's menu in Qt's order, each enabled as the field's state says.
std::vector<Expected> ExpectedItems(const FieldCase& c)
{
    switch (c.kind) {
    case Kind::LineEdit:
    case Kind::SpinBox: {
        auto* spin = c.kind == Kind::SpinBox ? static_cast<QSpinBox*>(c.field) : nullptr;
        const QLineEdit* line = spin ? spin->findChild<QLineEdit*>() : static_cast<QLineEdit*>(c.field);
        const bool selected = line->hasSelectedText();
        const bool shown = line->echoMode() == QLineEdit::Normal;
        std::vector<Expected> items = {
            {"Undo", line->isUndoAvailable()},
            {"Redo", line->isRedoAvailable()},
            {"Cut", selected && shown},
            {"Copy", selected && shown},
            {"Paste", true},
            {"Delete", selected && !line->text().isEmpty()},
        };
        if (spin) {
            items.push_back({"Select All", true});
            items.push_back({"Step up", spin->wrapping() || spin->value() < spin->maximum()});
            items.push_back({"Step down", spin->wrapping() || spin->value() > spin->minimum()});
        } else {
            const bool all = selected && line->selectedText().size() == line->text().size();
            items.push_back({"Select All", !line->text().isEmpty() && !all});
        }
        return items;
    }
    case Kind::TextEdit:
    case Kind::PlainTextEdit: {
        auto* text = qobject_cast<QTextEdit*>(c.field);
        auto* plain = qobject_cast<QPlainTextEdit*>(c.field);
        const QTextDocument* document = text ? text->document() : plain->document();
        const bool selected = text ? text->textCursor().hasSelection() : plain->textCursor().hasSelection();
        return {
            {"Undo", document->isUndoAvailable()},
            {"Redo", document->isRedoAvailable()},
            {"Cut", selected},
            {"Copy", selected},
            {"Paste", true},
            {"Delete", selected},
            {"Select All", !document->isEmpty()},
        };
    }
    }
    return {};
}

// What is wrong with the menu shown for the field; empty when it is whole.
std::string MenuFault(const QMenu& menu, const std::vector<Expected>& expected)
{
    std::vector<const QAction*> items;
    for (const QAction* item : menu.actions())
        if (!item->isSeparator()) items.push_back(item);
    if (items.size() != expected.size())
        return "the menu has " + std::to_string(items.size()) + " items, not " + std::to_string(expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string words = Words(*items[i]).toStdString();
        if (words != expected[i].words) return "item " + std::to_string(i + 1) + " is " + words + ", not " + expected[i].words;
        if (items[i]->isEnabled() != expected[i].enabled)
            return words + (expected[i].enabled ? " is disabled, the field's state enables it"
                                                : " is enabled, the field's state disables it");
    }
    return {};
}

QString TextOf(const FieldCase& c)
{
    if (auto* line = qobject_cast<QLineEdit*>(c.clicked)) return line->text();
    if (auto* text = qobject_cast<QTextEdit*>(c.field)) return text->toPlainText();
    return static_cast<QPlainTextEdit*>(c.field)->toPlainText();
}

// Gives the field a state of its own through the window system: its last character typed again (one step
// to undo, none to redo, and a value the field still takes: a tolerance out of range would be refused as
// the field loses the keyboard to its menu) or a first one in an empty field, and, when `select`, that
// character selected.
void PrepareField(const FieldCase& c, bool select)
{
    bench::ShowActive(*c.window);
    if (c.kind == Kind::SpinBox) {
        auto* spin = static_cast<QSpinBox*>(c.field);
        spin->setValue((spin->minimum() + spin->maximum()) / 2); // both steps have room
    }
    bench::ClickThroughWindowSystem(*c.clicked, c.clicked->rect().center());
    c.field->setFocus(Qt::MouseFocusReason);
    bench::ProcessEventsUntilIdle(0.05);
    bench::AwaitInput(*c.window, "the keys that give " + c.counter + " its state were not given");
    QWindow* window = c.window->windowHandle();
    const bool text = c.kind == Kind::TextEdit || c.kind == Kind::PlainTextEdit;
    QTest::keyClick(window, Qt::Key_End, text ? Qt::ControlModifier : Qt::NoModifier);
    const QString before = TextOf(c);
    const char last = before.isEmpty() ? '1' : before.back().toLatin1();
    if (!before.isEmpty()) QTest::keyClick(window, Qt::Key_Backspace);
    QTest::keyClick(window, last);
    if (select) QTest::keyClick(window, Qt::Key_Left, Qt::ShiftModifier);
    bench::ProcessEventsUntilIdle(0.05);
}

struct MenuTimes {
    double shownMs = -1.0; // the right-click to the field's menu on screen
    double popupMs = -1.0; // a menu of the same items popped up at the same place
};

MenuTimes TimeFieldMenu(benchmark::State& state, const FieldCase& c, bool select)
{
    PrepareField(c, select);
    const std::vector<Expected> expected = ExpectedItems(c);
    MenuTimes times;
    QWidget& window = *c.window;
    const QPoint at = c.clicked->mapTo(&window, c.clicked->rect().center());
    bench::AwaitInput(window, "the right click on " + c.counter + " was not given");
    auto start = Clock::now();
    QTest::mousePress(window.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    QMenu* menu = OpenMenu();
    times.shownMs = menu ? MillisecondsUntilShown(*menu, start) : -1.0;
    if (times.shownMs < 0.0) bench::FailGuard(state, c.counter + ": the menu did not open");
    QTest::mouseRelease(window.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    if (const std::string fault = MenuFault(*menu, expected); !fault.empty())
        bench::FailGuard(state, c.counter + (select ? " (text selected)" : "") + ": " + fault);
    QMenu same;
    for (const QAction* item : menu->actions())
        item->isSeparator() ? same.addSeparator() : same.addAction(item->text());
    const QPoint where = menu->pos();
    CloseMenu();
    start = Clock::now();
    same.popup(where);
    times.popupMs = MillisecondsUntilShown(same, start);
    if (times.popupMs < 0.0) bench::FailGuard(state, c.counter + ": the baseline's menu did not open");
    same.close();
    bench::ProcessEventsUntilIdle(0.05);
    return times;
}

// Ctrl+V through the window system to the field, its text cleared first; the milliseconds and the
// characters it then holds. A line edit gets its text back afterwards, so that a tolerance is not refused
// with a message as the field loses the keyboard.
std::pair<double, qsizetype> TimePaste(const FieldCase& c)
{
    bench::ShowActive(*c.window);
    c.field->setFocus(Qt::MouseFocusReason);
    auto* line = qobject_cast<QLineEdit*>(c.field);
    auto* plain = qobject_cast<QPlainTextEdit*>(c.field);
    const QString before = line ? line->text() : QString();
    if (line) line->clear();
    if (plain) plain->clear();
    bench::ProcessEventsUntilIdle(0.05);
    const auto start = std::chrono::steady_clock::now();
    bench::KeyThroughWindowSystem(*c.window, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    const double ms = 1000.0 * SecondsSince(start);
    const qsizetype chars = line ? line->text().size() : plain->toPlainText().size();
    if (line) line->setText(before);
    bench::ProcessEventsUntilIdle(0.05);
    return {ms, chars};
}

// The window's bar as the program's factory makes it, which places its fields where the user has them.
template <class Window>
void InstallBar(Window& window)
{
    QMenuBar* bar = BuildMenuBar(&window);
    RunMenuEnabling(bar);
    window.installMenuBar(bar);
}

// The first spin box of the Preferences window, its page shown with a click on its segment.
QSpinBox* ShownSpinBox(WinPreferences& preferences)
{
    for (int page = 0;; ++page) {
        auto* segment = preferences.findChild<QPushButton*>(QStringLiteral("Segment%1").arg(page));
        if (segment == nullptr) return nullptr;
        bench::ClickThroughWindowSystem(*segment, segment->rect().center());
        bench::ProcessEventsUntilIdle(0.05);
        for (QSpinBox* spin : preferences.findChildren<QSpinBox*>())
            if (spin->isVisible() && spin->isEnabled()) return spin;
    }
}

void BM_FieldMenusAndPasteOfTheWindowSystemsClipboard(benchmark::State& state)
{
    QApplication& app = bench::StartedApplication();
    InstallTextFieldClipboardRule(&app);
    Maps(); // watching before the first menu
    std::unique_ptr<WinCollection> collection =
        bench::ShownCollection(bench::MakeSpecimens(Specimens(), bench::k380To730));
    InstallBar(*collection);
    // At the size the program opens it at: its design, its bar's height added.
    collection->resize(WinCollection::kDesignWidth,
                       WinCollection::kDesignHeight + collection->menuBar()->sizeHint().height());
    bench::ShowActive(*collection);
    collection->selectAllSpecimens();
    auto* list = collection->findChild<QTableView*>(QStringLiteral("LstId"));
    if (list->selectionModel()->selectedRows().size() != static_cast<qsizetype>(Specimens()))
        bench::FailGuard(state, "not every row is selected");
    auto* description = collection->findChild<QPlainTextEdit*>(QStringLiteral("FldDescription"));
    auto* notes = collection->findChild<QTextEdit*>(QStringLiteral("FldInfoNotes"));
    auto* edit = collection->findChild<QPushButton*>(QStringLiteral("BtnEdit"));
    bench::ClickThroughWindowSystem(*edit, edit->rect().center());
    bench::ProcessEventsUntilIdle(0.05);

    WinSearch search;
    search.setAttribute(Qt::WA_DeleteOnClose, false);
    InstallBar(search);
    bench::ShowActive(search);
    auto* tolerance = search.findChild<QLineEdit*>(QStringLiteral("FldTolerance"));

    WinPreferences preferences(AppInstance());
    bench::ShowActive(preferences);
    QSpinBox* spin = ShownSpinBox(preferences);
    if (spin == nullptr) bench::FailGuard(state, "the Preferences window shows no spin box");

    const std::vector<FieldCase> fields = {
        {collection.get(), description, description->viewport(), Kind::PlainTextEdit, "collection_description"},
        {collection.get(), notes, notes->viewport(), Kind::TextEdit, "collection_notes"},
        {&search, tolerance, tolerance, Kind::LineEdit, "search_tolerance"},
        {&preferences, spin, spin->findChild<QLineEdit*>(), Kind::SpinBox, "preferences_spin_box"},
    };
    if (std::getenv("KV_BENCH_SHOW_FIELDS"))
        for (const FieldCase& c : fields) {
            // Where the field is in its window, for a tool that right-clicks the program's own windows.
            const QPoint at = c.clicked->mapTo(c.window, c.clicked->rect().center());
            std::fprintf(stderr, "%s at %d,%d of a window of %dx%d\n", c.counter.c_str(), at.x(), at.y(),
                         c.window->width(), c.window->height());
        }
    for (const FieldCase& c : fields)
        if (!c.clicked->isVisible() || !c.clicked->isEnabled() ||
            (c.kind == Kind::TextEdit && static_cast<QTextEdit*>(c.field)->isReadOnly()))
            bench::FailGuard(state, c.counter + ": the field is not shown ready for typing");

    double slowestOverPopup = 0.0;
    int round = 0;
    for (auto _ : state) {
        double iteration = 0.0;
        const bool select = round++ % 2 == 1;
        for (const FieldCase& c : fields) {
            const MenuTimes times = TimeFieldMenu(state, c, select);
            state.counters[c.counter + "_menu_ms"] = times.shownMs;
            state.counters[c.counter + "_popup_ms"] = times.popupMs;
            slowestOverPopup = std::max(slowestOverPopup, times.shownMs - times.popupMs);
            iteration += times.shownMs;
        }
        for (const FieldCase& c : {fields[0], fields[2]}) {
            const auto [ms, chars] = TimePaste(c);
            state.counters[c.counter + "_paste_ms"] = ms;
            state.counters[c.counter + "_pasted_chars"] = static_cast<double>(chars);
        }
        state.SetIterationTime(iteration / 1000.0);
    }
    state.counters["slowest_menu_over_its_popup_ms"] = slowestOverPopup;
    bench::ReportGoal(state, "Every field's menu, over its popup alone", "under 50 ms whoever owns the clipboard",
                      std::to_string(slowestOverPopup) + " ms", slowestOverPopup < 50.0);
}
BENCHMARK(BM_FieldMenusAndPasteOfTheWindowSystemsClipboard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kv
