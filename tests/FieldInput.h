#pragma once
// Input to a text field as the window system gives it, and the clipboard that counts what is asked of it.
// A right-click given to a widget with QTest goes to the widget alone; the context menu event comes from the
// window as it takes the button from the window system, so the click is given there.
#include "CountedMime.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <utility>

namespace kv::test {

// A right-click at a point of the widget (its middle when none is given), pressed and released. Each click
// is stamped well after the one before, so that two at one place never make a double click (whose second
// press opens no menu).
inline void RightClick(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    static ulong stamp = 0;
    stamp += 60000;
    if (at.x() < 0) at = widget->rect().center();
    QWidget* top = widget->window();
    const QPointF local = widget->mapTo(top, at);
    const QPointF global = widget->mapToGlobal(at);
    using Delivery = QWindowSystemInterface::SynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Delivery>(top->windowHandle(), stamp, local, global,
                                                       Qt::RightButton,
                                                       Qt::RightButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Delivery>(top->windowHandle(), stamp + 1, local, global,
                                                       Qt::NoButton,
                                                       Qt::RightButton, QEvent::MouseButtonRelease);
    QApplication::processEvents();
}

// The menu key, pressed and released in the widget's window, as the X platform gives it: the key, and with
// its press the request for a context menu, which the window gives to the widget that has the keyboard.
inline void MenuKey(QWidget* widget)
{
    QWindow* window = widget->window()->windowHandle();
    const QPoint at = widget->rect().center();
    using Delivery = QWindowSystemInterface::SynchronousDelivery;
    QWindowSystemInterface::handleKeyEvent<Delivery>(window, QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
    QWindowSystemInterface::handleContextMenuEvent(window, false, widget->mapTo(widget->window(), at),
                                                   widget->mapToGlobal(at), Qt::NoModifier);
    QWindowSystemInterface::flushWindowSystemEvents();
    QWindowSystemInterface::handleKeyEvent<Delivery>(window, QEvent::KeyRelease, Qt::Key_Menu, Qt::NoModifier);
    QApplication::processEvents();
}

// The menu open in front, or nullptr.
inline QMenu* OpenMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The item of the open menu whose text, its mnemonic and shortcut text left out, is `text`.
inline QAction* MenuItem(QMenu* menu, const QString& text)
{
    if (menu == nullptr) return nullptr;
    for (QAction* item : menu->actions()) {
        QString shown = item->text().section(QLatin1Char('\t'), 0, 0);
        shown.remove(QLatin1Char('&'));
        if (shown == text) return item;
    }
    return nullptr;
}

// A click on an item of the open menu.
inline void ClickItem(QMenu* menu, QAction* item)
{
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

// The clipboard holding a text in data that count what is asked of them: as a QString, or as the bytes of
// one form alone; held by an owner that answers, or by one that has stopped answering.
inline std::shared_ptr<MimeQuestions> SetCountedText(const QString& text, const char* form = nullptr,
                                                     const QByteArray& bytes = QByteArray(), bool answers = true)
{
    auto asked = std::make_shared<MimeQuestions>();
    auto* mime = new CountedMime(asked);
    if (form)
        mime->setData(QString::fromLatin1(form), bytes);
    else
        mime->setText(text);
    if (!answers) mime->stopAnswering();
    QApplication::clipboard()->setMimeData(mime);
    *asked = {};
    return asked;
}

} // namespace kv::test
