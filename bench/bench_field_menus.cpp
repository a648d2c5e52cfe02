// What a text field's right-click menu and its Ctrl+V cost with the clipboard as the window system holds it:
// a line edit, a spin box and a text edit under the program's rule for text fields, each right-clicked
// through the window system (the window makes the context menu event as it does for the user's button), the
// time from the click to its menu on screen, beside a menu of the same items popped up at the same place
// (the baseline: the popup alone); then Ctrl+V given to the line edit through the window system.
// Run alone on X (QT_QPA_PLATFORM=xcb, under xvfb-run) while another program owns the clipboard, e.g. after
// `printf 12 | xclip -selection clipboard`, and again with that program stopped (kill -STOP): a menu asks the
// owner nothing, so it opens as fast as its popup alone whoever owns the clipboard; a paste asks it one
// question, which a stopped owner leaves unanswered for Qt's clipboard timeout (about 5 s), once. Qt's own
// menus asked it as they opened (three timeouts each, 15 s, with the owner stopped).
// Goal: every field's menu under 50 ms over its popup alone.
#include "BenchGoal.h"
#include "BenchWindows.h"
#include "collection/TextFields.h"

#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace kv {
namespace {

using bench::SecondsSince;

QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

void CloseMenu()
{
    if (QMenu* menu = OpenMenu()) menu->close();
    bench::ProcessEventsUntilIdle(0.05);
}

struct MenuTimes {
    double shownMs = -1.0; // the right-click to the field's menu on screen
    double popupMs = -1.0; // a menu of the same items popped up at the same place
};

MenuTimes TimeFieldMenu(QWidget& window, QWidget& clicked)
{
    MenuTimes times;
    clicked.setFocus(Qt::MouseFocusReason);
    bench::ProcessEventsUntilIdle(0.05);
    const QPoint at = clicked.mapTo(&window, clicked.rect().center());
    auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    QMenu* menu = OpenMenu();
    if (menu == nullptr || !menu->isVisible()) return times;
    times.shownMs = 1000.0 * SecondsSince(start);
    QMenu same;
    for (const QAction* item : menu->actions())
        item->isSeparator() ? same.addSeparator() : same.addAction(item->text());
    const QPoint where = menu->pos();
    CloseMenu();
    start = std::chrono::steady_clock::now();
    same.popup(where);
    if (same.isVisible()) times.popupMs = 1000.0 * SecondsSince(start);
    same.close();
    bench::ProcessEventsUntilIdle(0.05);
    bench::ShowActive(window);
    return times;
}

void BM_FieldMenusAndPasteOfTheWindowSystemsClipboard(benchmark::State& state)
{
    QApplication& app = bench::StartedApplication();
    InstallTextFieldClipboardRule(&app);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit(&window);
    auto* spin = new QSpinBox(&window);
    spin->setRange(0, 100000);
    auto* text = new QTextEdit(&window);
    for (QWidget* field : {static_cast<QWidget*>(line), static_cast<QWidget*>(spin), static_cast<QWidget*>(text)})
        layout->addWidget(field);
    window.resize(320, 300);
    bench::ShowActive(window);

    struct FieldCase {
        QWidget* clicked;
        const char* counter;
    };
    const FieldCase fields[] = {
        {line, "line_edit"}, {spin->findChild<QLineEdit*>(), "spin_box"}, {text->viewport(), "text_edit"}};
    double slowestOverPopup = 0.0;
    for (auto _ : state) {
        double iteration = 0.0;
        for (const FieldCase& f : fields) {
            const MenuTimes times = TimeFieldMenu(window, *f.clicked);
            if (times.shownMs < 0.0 || times.popupMs < 0.0)
                bench::FailGuard(state, std::string(f.counter) + ": the menu did not open");
            state.counters[std::string(f.counter) + "_menu_ms"] = times.shownMs;
            state.counters[std::string(f.counter) + "_popup_ms"] = times.popupMs;
            slowestOverPopup = std::max(slowestOverPopup, times.shownMs - times.popupMs);
            iteration += times.shownMs;
        }
        line->clear();
        line->setFocus(Qt::MouseFocusReason);
        bench::ProcessEventsUntilIdle(0.05);
        const auto start = std::chrono::steady_clock::now();
        bench::KeyThroughWindowSystem(window, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        state.counters["line_edit_paste_ms"] = 1000.0 * SecondsSince(start);
        state.counters["line_edit_pasted_chars"] = static_cast<double>(line->text().size());
        state.SetIterationTime(iteration / 1000.0);
    }
    state.counters["slowest_menu_over_its_popup_ms"] = slowestOverPopup;
    bench::ReportGoal(state, "Every field's menu, over its popup alone", "under 50 ms whoever owns the clipboard",
                      std::to_string(slowestOverPopup) + " ms", slowestOverPopup < 50.0);
}
BENCHMARK(BM_FieldMenusAndPasteOfTheWindowSystemsClipboard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kv
