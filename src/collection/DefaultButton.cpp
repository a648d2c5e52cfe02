#include "collection/DefaultButton.h"

#include "collection/ApplicationRule.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kv {
namespace {

// Return, or Enter on the keypad, with no other modifier held: Shift+Return and the like belong to the
// control (a cell editor walks backwards with it).
bool PressesDefault(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && held == Qt::NoModifier;
}

// Modal windows shown so far (a message that refuses what a field holds, a file dialog), and how many had
// been shown when each Return still under way reached its window. A Return whose control answered it with
// such a window of its own presses nothing more once that window is over: the user has had the answer to
// the key. Keys given inside that window (the Return that closes a message) are keys of their own.
std::uint64_t modalWindowsShown = 0;
std::vector<std::pair<const QEvent*, std::uint64_t>> returnsUnderWay;

std::pair<const QEvent*, std::uint64_t>* ReturnUnderWay(const QEvent* key)
{
    for (auto& r : returnsUnderWay)
        if (r.first == key)
            return &r;
    return nullptr;
}

// Set while the Return now given was the key of an open popup. The popup takes it as a shortcut override,
// chooses its row and closes, and Qt then delivers the press itself to the control that had the keyboard
// before the popup opened (the popup's own combo box), which hands it on to the window.
bool returnOfAPopup = false;

// Tells the default buttons of the button's window that the user brought the keyboard to the button (by Tab
// or Backtab), or that it left it.
void KeyboardMoved(QPushButton* button, bool in);

// Set while a Tab or Backtab press is being handled: a push button that takes the keyboard meanwhile, with
// the key's reason, was reached by the user. A window gives the keyboard with the same reason when the
// control that had it is hidden or disabled; then no key is under way.
bool tabKeyUnderWay = false;

// The push buttons that the user brought the keyboard to by Tab or Backtab, at most one a window, each for as
// long as the keyboard stays with it in its window: while another window has it too (a message, a file
// dialog, the progress window), but not once the window is put away or another control of it takes the
// keyboard, nor after a click elsewhere in the window, which leaves the keyboard on the button.
// The keyboard that a window gives a push button by itself (its first control as it opens, the next control
// when the one with the keyboard goes) leaves Return to the default button.
std::vector<QPointer<QPushButton>> reachedByTab;

bool ReachedByTab(const QPushButton* button)
{
    return button != nullptr &&
           std::any_of(reachedByTab.begin(), reachedByTab.end(), [button](const auto& b) { return b == button; });
}

// The user's button of the window no more: the default buttons are drawn as such again.
void ForgetReachedByTab(const QWidget* window, const QWidget* except = nullptr)
{
    std::vector<QPointer<QPushButton>> gone;
    const auto leaves = [&](const QPointer<QPushButton>& b) {
        if (b == nullptr)
            return true;
        if (b == except || b->window() != window)
            return false;
        gone.push_back(b);
        return true;
    };
    reachedByTab.erase(std::remove_if(reachedByTab.begin(), reachedByTab.end(), leaves), reachedByTab.end());
    for (const QPointer<QPushButton>& b : gone)
        if (b != nullptr)
            KeyboardMoved(b, false);
}

// The keyboard came to the widget, or left it, for the reason given.
void KeyboardWent(QWidget* widget, bool in, Qt::FocusReason reason)
{
    // The keyboard that goes to another window (a message, a popup the button opens) and comes back leaves
    // the user's button as it was.
    const bool windowChange = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    auto* button = qobject_cast<QPushButton*>(widget);
    if (!in) {
        if (!windowChange && ReachedByTab(button))
            ForgetReachedByTab(button->window());
        return;
    }
    if (button != nullptr && tabKeyUnderWay && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
        ForgetReachedByTab(button->window(), button);
        if (!ReachedByTab(button)) {
            reachedByTab.emplace_back(button);
            KeyboardMoved(button, true);
        }
        return;
    }
    if (windowChange && ReachedByTab(button))
        return;
    ForgetReachedByTab(widget->window());
}

// Whether the window has default buttons that this file presses (a dialog presses its own).
bool Served(const QWidget* window);

// A push button of such a window takes the keyboard by Tab only: a click leaves the keyboard where it was, so
// that the next Return presses the default button again (Start clicked, then Return measures).
void TakesKeyboardByTabOnly(QPushButton* button)
{
    button->setFocusPolicy((button->focusPolicy() & Qt::TabFocus) != 0 ? Qt::TabFocus : Qt::NoFocus);
}

// The list around a control (the list's cell editor), if any, inside its window.
QAbstractItemView* ListAround(const QWidget* control)
{
    const QWidget* window = control->window();
    for (QWidget* p = control->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
        if (auto* list = qobject_cast<QAbstractItemView*>(p))
            return list;
    return nullptr;
}

// A click on a push button takes what the control with the keyboard holds, as the keyboard's leaving it did
// while a click gave the button the keyboard (a field's typed value, a cell editor's cell, a date put in its
// normal form), and the keyboard then stays there (in the list, for a cell editor that closes as it leaves).
// Whether a window came up meanwhile (the field refusing what it holds with a message).
bool ControlTookWhatItHolds(QPushButton* clicked)
{
    QWidget* control = QApplication::focusWidget();
    if (control == nullptr || control == clicked || control->window() != clicked->window() ||
        qobject_cast<QPushButton*>(control) != nullptr)
        return false;
    const std::uint64_t shown = modalWindowsShown;
    const QPointer<QWidget> in(control);
    const QPointer<QAbstractItemView> list(ListAround(control));
    control->clearFocus();
    if (in != nullptr && in->isVisible())
        in->setFocus(Qt::OtherFocusReason);
    else if (list != nullptr && list->isVisible())
        list->setFocus(Qt::OtherFocusReason);
    return modalWindowsShown != shown;
}

// Follows each Return from its override to its release, in every window, counts the modal windows shown,
// tells each window with default buttons where the keyboard goes among its push buttons, gives each push
// button shown in such a window the keyboard by Tab only, and has a click there take what the control with
// the keyboard holds. The window
// system gives the key to a window (a QWindow) first, which hands it on to the control with the keyboard,
// and the control to the widgets that hold it: only that first delivery tells whether a popup was open, and
// which modal windows came up while the key was handled. Focus changes go to the widget alone, so only a
// watch of the whole program sees each push button's.
class ReturnAndFocusWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
            if (watched->isWidgetType())
                KeyboardWent(static_cast<QWidget*>(watched), type == QEvent::FocusIn,
                             static_cast<const QFocusEvent*>(event)->reason());
            return false;
        }
        if (type == QEvent::Hide) {
            // A window put away by the program opens anew with the keyboard its window gives (a window
            // minimised keeps it).
            if (watched->isWidgetType() && static_cast<const QWidget*>(watched)->isWindow() && !event->spontaneous())
                ForgetReachedByTab(static_cast<const QWidget*>(watched));
            return false;
        }
        if (type == QEvent::Show) {
            if (watched->isWidgetType() && static_cast<const QWidget*>(watched)->isWindow() &&
                static_cast<const QWidget*>(watched)->isModal())
                ++modalWindowsShown;
            // A button made or moved into its window after the default button: it is shown there before
            // anyone can click it.
            if (auto* button = qobject_cast<QPushButton*>(watched); button != nullptr && Served(button->window()))
                TakesKeyboardByTabOnly(button);
            return false;
        }
        if (type == QEvent::MouseButtonPress) {
            // A click elsewhere leaves the keyboard on the user's button, and Return to the default button.
            if (watched->isWidgetType()) {
                const auto* at = static_cast<const QWidget*>(watched);
                auto* withKeyboard = qobject_cast<QPushButton*>(QApplication::focusWidget());
                if (ReachedByTab(withKeyboard) && withKeyboard->window() == at->window() && withKeyboard != at &&
                    !withKeyboard->isAncestorOf(at))
                    ForgetReachedByTab(at->window());
            }
            // A press that the control's refusal answered presses nothing behind the message.
            auto* button = qobject_cast<QPushButton*>(watched);
            return button != nullptr && static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton &&
                   button->isEnabled() && Served(button->window()) && ControlTookWhatItHolds(button);
        }
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        const int key = static_cast<const QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // The press moves the keyboard as it is handled; what comes after it is not the key's doing.
            if (type == QEvent::KeyPress && !std::exchange(tabKeyUnderWay, true))
                QMetaObject::invokeMethod(this, [] { tabKeyUnderWay = false; }, Qt::QueuedConnection);
            else if (type == QEvent::KeyRelease)
                tabKeyUnderWay = false;
            return false;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (type == QEvent::KeyPress && watched->isWindowType()) {
            // The same event goes on to the control and up to its window; one that a control took is
            // never seen again, so only the last few are kept (a nested key stands after the one it is in).
            if (auto* r = ReturnUnderWay(event)) {
                r->second = modalWindowsShown;
            } else {
                if (returnsUnderWay.size() >= 8)
                    returnsUnderWay.erase(returnsUnderWay.begin());
                returnsUnderWay.emplace_back(event, modalWindowsShown);
            }
        }
        if (type == QEvent::KeyRelease)
            returnOfAPopup = false;
        else if (QApplication::activePopupWidget() != nullptr)
            returnOfAPopup = true;
        else if (type == QEvent::ShortcutOverride && watched->isWindowType())
            returnOfAPopup = false; // a new key, given while no popup was open
        return false;
    }
};

// A list's cell editor hands Return on to the list once it has committed its cell (Qt's delegate closes the
// editor afterwards); the key was the editor's all the same. The program's own cell editors keep it to walk
// from cell to cell.
bool InCellEditor(const QWidget* window)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && focus->window() == window && ListAround(focus) != nullptr;
}

// The push button of the window that has the keyboard, if any: Return is its own key.
QPushButton* ButtonWithKeyboard(const QWidget* window)
{
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    return button != nullptr && button->window() == window && button->isEnabled() ? button : nullptr;
}

// The default buttons of one window, on which it is installed: it sees only the keys that reach the window
// itself, that is those that the control with the keyboard (and each widget that holds it) left.
//
// A push button with the keyboard (reached by Tab) presses itself at Return, as a dialog's buttons do, and is
// drawn as the default button for as long as it has the keyboard: Qt's button clicks at Return while it is default, so
// the button is made default while it has the keyboard and the window's own default buttons are drawn
// plain meanwhile. When the keyboard leaves it, the window's default buttons are drawn as such again.
class DefaultButtons final : public QObject {
public:
    explicit DefaultButtons(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(QStringLiteral("kvDefaultButtons"));
        window->installEventFilter(this);
    }

    void add(QPushButton* button)
    {
        if (registered(button))
            return;
        buttons_.emplace_back(button);
        if (withKeyboard_ != nullptr && withKeyboard_ != button)
            button->setDefault(false);
    }

    void keyboardIn(QPushButton* button)
    {
        if (button->window() != window_ || inDialog())
            return;
        if (withKeyboard_ == button)
            return;
        keyboardOut(withKeyboard_);
        withKeyboard_ = button;
        wasDefault_ = button->isDefault();
        // A button deleted while it has the keyboard tells nothing of the keyboard's leaving.
        gone_ = connect(button, &QObject::destroyed, this, [this] { giveBack(); });
        for (const QPointer<QPushButton>& b : buttons_)
            if (b != nullptr && b != button)
                b->setDefault(false);
        button->setDefault(true);
    }

    void keyboardOut(QPushButton* button)
    {
        if (button == nullptr || withKeyboard_ != button)
            return;
        if (!registered(button))
            button->setDefault(wasDefault_);
        giveBack();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        bool answered = false;
        if (auto* r = ReturnUnderWay(event)) {
            answered = r->second != modalWindowsShown;
            returnsUnderWay.erase(returnsUnderWay.begin() + (r - returnsUnderWay.data()));
        }
        if (!PressesDefault(*key) || std::exchange(returnOfAPopup, false) || answered || InCellEditor(window_) ||
            QApplication::activePopupWidget() != nullptr)
            return false;
        // A push button that the user brought the keyboard to takes Return itself once it is drawn as the
        // one Return presses; one reached before its window had default buttons is pressed here. A push
        // button that the window gave the keyboard leaves Return to the default button.
        QPushButton* focused = inDialog() ? nullptr : ButtonWithKeyboard(window_);
        if (focused != nullptr && ReachedByTab(focused)) {
            keyboardIn(focused);
            key->accept();
            focused->click();
            return true;
        }
        for (const QPointer<QPushButton>& button : buttons_) {
            // A button since moved to another window answers there.
            if (button == nullptr || button->window() != window_ || !button->isEnabled() ||
                !button->isVisibleTo(window_))
                continue;
            key->accept();
            button->click();
            return true;
        }
        return false;
    }

private:
    // A dialog draws its own buttons as the one Return presses, and presses them.
    bool inDialog() const { return qobject_cast<const QDialog*>(window_) != nullptr; }

    // The window's default buttons drawn as such again.
    void giveBack()
    {
        disconnect(gone_);
        withKeyboard_ = nullptr;
        for (const QPointer<QPushButton>& b : buttons_)
            if (b != nullptr)
                b->setDefault(true);
    }

    bool registered(const QPushButton* button) const
    {
        const auto same = [button](const QPointer<QPushButton>& b) { return b == button; };
        return std::any_of(buttons_.begin(), buttons_.end(), same);
    }

    QWidget* window_;
    std::vector<QPointer<QPushButton>> buttons_;
    QPointer<QPushButton> withKeyboard_;
    bool wasDefault_ = false; // the button's own setting, given back when the keyboard leaves it
    QMetaObject::Connection gone_;
};

DefaultButtons* DefaultButtonsOf(const QWidget* window)
{
    return dynamic_cast<DefaultButtons*>(
        window->findChild<QObject*>(QStringLiteral("kvDefaultButtons"), Qt::FindDirectChildrenOnly));
}

void KeyboardMoved(QPushButton* button, bool in)
{
    DefaultButtons* buttons = DefaultButtonsOf(button->window());
    if (buttons == nullptr)
        return;
    if (in)
        buttons->keyboardIn(button);
    else
        buttons->keyboardOut(button);
}

bool Served(const QWidget* window)
{
    return qobject_cast<const QDialog*>(window) == nullptr && DefaultButtonsOf(window) != nullptr;
}

void Register(QPushButton* button)
{
    QWidget* window = button->window();
    DefaultButtons* buttons = DefaultButtonsOf(window);
    if (buttons == nullptr)
        buttons = new DefaultButtons(window);
    buttons->add(button);
    if (!Served(window))
        return;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->window() == window)
            TakesKeyboardByTabOnly(b);
}

// Registers the button again with the window it lies in whenever it is shown.
class DefaultButtonHome final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            Register(static_cast<QPushButton*>(watched));
        return false;
    }
};

} // namespace

void MakeDefaultButton(QPushButton* button)
{
    button->setDefault(true);
    InstallApplicationRule<ReturnAndFocusWatch>(QCoreApplication::instance(),
                                                QStringLiteral("kvReturnAndFocusWatch"));
    Register(button);
    button->installEventFilter(new DefaultButtonHome(button));
}

} // namespace kv
