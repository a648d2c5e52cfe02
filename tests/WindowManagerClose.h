#pragma once
// The close a window manager sends when the user clicks a window's close box: a spontaneous close event
// delivered to the window's handle. It is posted, so that it arrives with whatever events the program hands
// out next (a progress window coming up, a wait's turn of the event loop).
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace kv::test {

class WindowManagerClose : public QObject {
public:
    explicit WindowManagerClose(QWidget* target) : target_(target) {}
    void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    // How many closes were delivered, and how many of them the window took.
    int sent = 0;
    int accepted = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (QWindow* handle = target_ ? target_->windowHandle() : nullptr) {
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(handle, &close);
            ++sent;
            accepted += close.isAccepted() ? 1 : 0;
        }
        return true;
    }

private:
    QPointer<QWidget> target_;
};

} // namespace kv::test
