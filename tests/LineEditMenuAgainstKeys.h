#pragma once
// A line edit's right-click menu held against the keys its items stand for, by real input. From the same
// start (a text typed, then a part of it selected with the arrow keys), each item chosen in the menu leaves
// the field as its key leaves it, and Ctrl+Z after it too; the menu's Undo and Redo are enabled as the
// field's own isUndoAvailable() and isRedoAvailable() say as the menu opens; the menu's Delete chosen with
// the keys in the menu (Up to it, then Return) acts as the Delete key does; and a menu opened and closed with Escape
// leaves the field as it was, its history and its selection too.
#include "FieldInput.h"
#include "HeldInput.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace kv::test {

// What of a line edit the user sees, can undo or redo, and what the clipboard holds.
struct LineEditState {
    QString text;
    QString selected;
    int cursor = 0;
    bool undo = false;
    bool redo = false;
    QString clipboard;
    bool operator==(const LineEditState&) const = default;
};

inline LineEditState StateOf(const QLineEdit* field)
{
    return {field->text(),        field->selectedText(),        field->cursorPosition(),
            field->isUndoAvailable(), field->isRedoAvailable(), QApplication::clipboard()->text()};
}

inline std::string Describe(const LineEditState& s)
{
    return QStringLiteral("\"%1\" selected \"%2\" cursor %3%4%5 clipboard \"%6\"")
        .arg(s.text, s.selected, QString::number(s.cursor), s.undo ? QStringLiteral(" undo") : QString(),
             s.redo ? QStringLiteral(" redo") : QString(), s.clipboard)
        .toStdString();
}

inline void PrintTo(const LineEditState& s, std::ostream* os) { *os << Describe(s); }

// One field to try: the line edit whose state is read and which is right-clicked, and the start put
// into it afresh by the keyboard (its window in front with the keyboard in the field, the text typed, a
// part of it selected with the arrow keys).
struct LineEditUnderTest {
    QLineEdit* edit;
    std::function<void()> start;
};

// The window of the widget in front with the keyboard, as the window manager gives it back once a menu
// closes.
inline void ActivateWindowOf(QWidget* widget)
{
    QWidget* window = widget->window();
    window->show();
    window->windowHandle()->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QApplication::processEvents();
}

// The key given to the widget with the keyboard, as the user presses it.
inline void PressKey(const QKeySequence& key)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the keyboard";
    QTest::keySequence(focus, key);
    QApplication::processEvents();
}

// The start typed into a line edit (its text emptied with its history, then typed key by key) and `length`
// characters from `from` on selected with Home, Right and Shift+Right; the clipboard then holds "77" for
// Paste.
inline void TypeAndSelectWithArrows(QLineEdit* edit, const QString& typed, int from, int length)
{
    ActivateWindowOf(edit);
    QWidget* taker = edit;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit->parentWidget())) taker = spin;
    taker->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    edit->setText(QString());
    QTest::keyClicks(QApplication::focusWidget(), typed);
    PressKey(QKeySequence(Qt::Key_Home));
    for (int i = 0; i < from; ++i) PressKey(QKeySequence(Qt::Key_Right));
    for (int i = 0; i < length; ++i) PressKey(QKeySequence(Qt::SHIFT | Qt::Key_Right));
    QApplication::clipboard()->setText(QStringLiteral("77"));
}

// A key pressed in the open menu and released, given through the window system as the user's are: the
// release goes to the window with the keyboard once the press has closed the menu.
inline void MenuKeyClick(QMenu* menu, Qt::Key key)
{
    const QPointer<QMenu> open = menu;
    QTest::keyPress(menu->windowHandle(), key);
    QApplication::processEvents();
    QWindow* release = open && open->isVisible() ? open->windowHandle() : QGuiApplication::focusWindow();
    if (release != nullptr) QTest::keyRelease(release, key);
    QApplication::processEvents();
}

// Acts on the menu that a right-click on the field opens, while it is up, and closes it after; false when
// no menu came up.
inline bool WithFieldMenu(QLineEdit* edit, const std::function<void(QMenu*)>& act)
{
    bool seen = false, shown = false;
    QTimer::singleShot(0, [&] {
        if (QMenu* menu = OpenMenu()) {
            shown = true;
            const QPointer<QMenu> open = menu;
            // What the window system said of the menu's showing is taken while it is up, before the user acts
            // on it (the offscreen platform activates the menu's window when it shows, which a menu that has
            // gone again would take from the field's window).
            QApplication::processEvents();
            if (open) act(menu);
            if (open && open->isVisible()) open->close();
        }
        seen = true;
    });
    RightClick(edit);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen; })) << "the right-click was never taken";
    QApplication::processEvents();
    ActivateWindowOf(edit);
    return shown;
}

// Each item against its key, in turn, as the header says.
inline void HoldMenuAgainstKeys(const LineEditUnderTest& field)
{
    const LetGoOfKeysAtEnd letGo;
    QLineEdit* edit = field.edit;
    const QKeySequence undoKey(QKeySequence::Undo);
    struct Row {
        const char* item;
        QKeySequence key;
    };
    const Row rows[] = {{"Undo", undoKey},
                        {"Redo", QKeySequence(QKeySequence::Redo)},
                        {"Cut", QKeySequence(QKeySequence::Cut)},
                        {"Copy", QKeySequence(QKeySequence::Copy)},
                        {"Paste", QKeySequence(QKeySequence::Paste)},
                        {"Delete", QKeySequence(Qt::Key_Delete)},
                        {"Select All", QKeySequence(QKeySequence::SelectAll)}};
    // The field after the item's key (or the item), then after Ctrl+Z.
    const auto after = [&](const std::function<void()>& choose) {
        choose();
        const LineEditState chosen = StateOf(edit);
        PressKey(undoKey);
        return std::pair{chosen, StateOf(edit)};
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        field.start();
        const LineEditState before = StateOf(edit);
        ASSERT_FALSE(before.selected.isEmpty()) << "the start selects nothing: " << Describe(before);
        const auto byKey = after([&] { PressKey(row.key); });

        field.start();
        ASSERT_EQ(StateOf(edit), before) << "the start is not the same twice";
        const auto byMenu = after([&] {
            const bool shown = WithFieldMenu(edit, [&](QMenu* menu) {
                QAction* undo = MenuItem(menu, QStringLiteral("Undo"));
                QAction* redo = MenuItem(menu, QStringLiteral("Redo"));
                ASSERT_TRUE(undo && redo) << "the menu has no Undo or no Redo";
                EXPECT_EQ(undo->isEnabled(), before.undo) << "Undo against the field's isUndoAvailable()";
                EXPECT_EQ(redo->isEnabled(), before.redo) << "Redo against the field's isRedoAvailable()";
                QAction* item = MenuItem(menu, QString::fromLatin1(row.item));
                ASSERT_NE(item, nullptr) << "no " << row.item << " in the menu";
                ClickItem(menu, item);
            });
            ASSERT_TRUE(shown) << "no menu opened";
        });
        EXPECT_EQ(byMenu.first, byKey.first) << "the menu's item, then its key";
        EXPECT_EQ(byMenu.second, byKey.second) << "then Ctrl+Z, after the menu's item and after its key";
    }

    // Delete chosen with the keys in the menu, as the click chose it; and Escape, which changes nothing.
    SCOPED_TRACE("Delete by Up to it and Return in the menu");
    field.start();
    const auto byKey = after([] { PressKey(QKeySequence(Qt::Key_Delete)); });
    field.start();
    const auto byMenuKeys = after([&] {
        const bool shown = WithFieldMenu(edit, [](QMenu* menu) {
            // Up, Up from the menu's end in a line edit's menu; past the steps in a spin box's.
            QAction* del = MenuItem(menu, QStringLiteral("Delete"));
            ASSERT_NE(del, nullptr);
            for (qsizetype i = 0; i < menu->actions().size() && menu->activeAction() != del; ++i)
                MenuKeyClick(menu, Qt::Key_Up);
            ASSERT_EQ(menu->activeAction(), del) << "Up does not reach Delete";
            MenuKeyClick(menu, Qt::Key_Return);
        });
        ASSERT_TRUE(shown) << "no menu opened";
    });
    EXPECT_EQ(byMenuKeys.first, byKey.first) << "the menu's Delete, then the key";
    EXPECT_EQ(byMenuKeys.second, byKey.second) << "then Ctrl+Z";

    field.start();
    const LineEditState before = StateOf(edit);
    ASSERT_TRUE(WithFieldMenu(edit, [](QMenu* menu) { MenuKeyClick(menu, Qt::Key_Escape); })) << "no menu opened";
    EXPECT_EQ(StateOf(edit), before) << "a menu opened and closed changed the field";
}

} // namespace kv::test
