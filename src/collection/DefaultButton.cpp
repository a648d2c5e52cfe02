#include "collection/DefaultButton.h"

#include "collection/ApplicationRule.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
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

// Follows each Return from its override to its release, in every window, and counts the modal windows
// shown. The window system gives the key to a window (a QWindow) first, which hands it on to the control
// with the keyboard, and the control to the widgets that hold it: only that first delivery tells whether a
// popup was open, and which modal windows came up while the key was handled.
class ReturnWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show) {
            if (watched->isWidgetType() && static_cast<const QWidget*>(watched)->isWindow() &&
                static_cast<const QWidget*>(watched)->isModal())
                ++modalWindowsShown;
            return false;
        }
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        const int key = static_cast<const QKeyEvent*>(event)->key();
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
    if (focus == nullptr || focus->window() != window)
        return false;
    for (const QWidget* p = focus->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) != nullptr)
            return true;
    return false;
}

// The default buttons of one window, on which it is installed: it sees only the keys that reach the window
// itself, that is those that the control with the keyboard (and each widget that holds it) left.
class DefaultButtons final : public QObject {
public:
    explicit DefaultButtons(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(QStringLiteral("kvDefaultButtons"));
        window->installEventFilter(this);
    }

    void add(QPushButton* button)
    {
        const auto same = [button](const QPointer<QPushButton>& b) { return b == button; };
        if (std::none_of(buttons_.begin(), buttons_.end(), same))
            buttons_.emplace_back(button);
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
    QWidget* window_;
    std::vector<QPointer<QPushButton>> buttons_;
};

void Register(QPushButton* button)
{
    QWidget* window = button->window();
    auto* buttons = dynamic_cast<DefaultButtons*>(
        window->findChild<QObject*>(QStringLiteral("kvDefaultButtons"), Qt::FindDirectChildrenOnly));
    if (buttons == nullptr)
        buttons = new DefaultButtons(window);
    buttons->add(button);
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
    InstallApplicationRule<ReturnWatch>(QCoreApplication::instance(), QStringLiteral("kvReturnWatch"));
    Register(button);
    button->installEventFilter(new DefaultButtonHome(button));
}

} // namespace kv
