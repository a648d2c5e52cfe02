#pragma once
// Return and keypad Enter as the user gives them: the window in front with the keyboard in a control, and
// the key given to the window as the window system gives it, so that it reaches the control with the
// keyboard (or an open popup) and goes on from there as Qt hands it on.
#include "HeldInput.h"
#include "KeyboardReport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace kv::test {

enum class ReturnKey { Return, KeypadEnter };

inline const char* NameOf(ReturnKey key) { return key == ReturnKey::Return ? "Return" : "keypad Enter"; }

// The window shown in front, with the keyboard.
inline void InFront(QWidget* window)
{
    // A window hidden and shown again while it still had the keyboard (a dialog that put itself away) is
    // given the keyboard anew: the offscreen platform tells nothing of the hide, so Qt's widgets would wait
    // for an activation it never sends.
    if (QGuiApplication::focusWindow() != nullptr && QGuiApplication::focusWindow() == window->windowHandle() &&
        !window->isActiveWindow()) {
        ReportKeyboardIn(static_cast<QWindow*>(nullptr));
        QWindowSystemInterface::flushWindowSystemEvents();
        QApplication::processEvents();
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->windowHandle()->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QApplication::processEvents();
}

// Whether Tab in the control moves the keyboard on (a text area writes a tab, a table walks its cells).
inline bool TabLeaves(const QWidget* control)
{
    if (const auto* text = qobject_cast<const QTextEdit*>(control))
        return text->tabChangesFocus();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return text->tabChangesFocus();
    if (const auto* list = qobject_cast<const QAbstractItemView*>(control))
        return !list->tabKeyNavigation();
    return true;
}

// The keyboard brought to a push button as the user brings it, by Tab from the control before it in its
// window's tab order, or by Backtab from the one after it (a push button takes the keyboard by Tab only).
inline bool TabTo(QPushButton* button)
{
    QWidget* window = button->window();
    for (bool forward : {true, false}) {
        for (QWidget* from = forward ? button->previousInFocusChain() : button->nextInFocusChain();
             from != nullptr && from != button; from = forward ? from->previousInFocusChain() : from->nextInFocusChain()) {
            if (from->window() != window || (from->focusPolicy() & Qt::TabFocus) == 0 || !from->isEnabled() ||
                !from->isVisibleTo(window) || !TabLeaves(from))
                continue;
            from->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            if (QApplication::focusWidget() != from)
                continue;
            QTest::keyClick(window->windowHandle(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
            QApplication::processEvents();
            if (QApplication::focusWidget() == button)
                return true;
            break; // the next control on is another: Tab from the other side
        }
    }
    return false;
}

// The keyboard put in the control (its window brought in front first); false when it did not go there. A push
// button is reached by Tab, also when it has the keyboard already.
inline bool KeyboardIn(QWidget* control)
{
    // What the window system said last (a window hidden and shown again) is taken in first.
    QApplication::processEvents();
    if (!control->window()->isActiveWindow())
        InFront(control->window());
    if (auto* button = qobject_cast<QPushButton*>(control))
        return TabTo(button);
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return QApplication::focusWidget() == control;
}

// The key pressed and released in the window in front of the widget.
inline void Press(QWidget* inWindow, ReturnKey key)
{
    QWindow* window = inWindow->window()->windowHandle();
    if (key == ReturnKey::Return)
        QTest::keyClick(window, Qt::Key_Return);
    else
        QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::processEvents();
    LetGoOfKeys(); // QTest's release leaves the keypad held
}

// The key given with the keyboard in the control.
inline bool PressIn(QWidget* control, ReturnKey key)
{
    if (!KeyboardIn(control))
        return false;
    Press(control, key);
    return true;
}

} // namespace kv::test
