#pragma once
// A window manager that frames the program's windows late, and otherwise than the program can guess: a window
// has no frame until the program asks for it to be shown; from then on it has a title bar and thin borders,
// and a window the user can resize has a grip along its bottom as well, as openbox draws them. The first
// move the program asks of a window it has framed is answered late: a report of the place it mapped the
// window at comes first. That answer may be followed by one more report of the place it mapped the window at
// (its own report of the mapping, on its way when it took the move), or the move may be taken with no report
// at all (the window stands where Qt already has it, as Qt's xcb platform takes openbox's answer). The user may drag a
// window by its title bar. Without margins it is an X server with no window manager: no window ever has a
// frame.
//
// The test platform's own frames are known from the moment a window is made, and are alike for every window.
// This stands in for a real window manager between Qt and that platform, through Qt's platform interface
// (tests may reach Qt's private headers): each top-level window's platform window is wrapped as it is made,
// and given back as it goes.
#include <QApplication>
#include <QCursor>
#include <QList>
#include <QMargins>
#include <QMoveEvent>
#include <QPointer>
#include <QWindow>
#include <qpa/qplatformsurface.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>
#include <QtGui/private/qwindow_p.h>

#include <QPlatformSurfaceEvent>

#include <optional>

namespace kv::test {

class LateFrames : public QObject {
public:
    // The frames openbox draws: a fixed-size window has no grip.
    static constexpr QMargins kFixed{2, 22, 2, 2};
    static constexpr QMargins kResizable{2, 22, 2, 6};

    // How the program's first move of a window it has framed is answered.
    enum class Answer {
        Late,                // the place it mapped the window at first, then the place asked for
        LateThenMappedAgain, // as Late, then the place it mapped the window at once more, read last
        Unreported,          // nothing: the window stands as asked, where Qt already has it
    };

    explicit LateFrames(QMargins fixed = kFixed, QMargins resizable = kResizable, Answer answer = Answer::Late)
        : fixed_(fixed), resizable_(resizable), answer_(answer)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~LateFrames() override
    {
        QApplication::instance()->removeEventFilter(this);
        for (const QPointer<QWindow>& window : wrapped_)
            if (window) Unwrap(window);
    }
    LateFrames(const LateFrames&) = delete;
    LateFrames& operator=(const LateFrames&) = delete;

    // The window is one this window manager frames.
    bool frames(const QWindow* window) const
    {
        return window && dynamic_cast<const Frame*>(QWindowPrivate::get(const_cast<QWindow*>(window))->platformWindow);
    }

    // The user drags the window by its title bar until its frame's corner stands at frameTopLeft: the window
    // manager moves it there and reports the place, as it reports any move.
    static void Drag(QWindow* window, QPoint frameTopLeft)
    {
        if (auto* frame = dynamic_cast<Frame*>(QWindowPrivate::get(window)->platformWindow)) frame->drag(frameTopLeft);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && event->spontaneous())
            if (auto* window = qobject_cast<QWindow*>(watched))
                if (auto* frame = dynamic_cast<Frame*>(QWindowPrivate::get(window)->platformWindow)) {
                    if (event->type() == QEvent::Move) frame->hear(static_cast<QMoveEvent*>(event)->pos());
                    frame->draw();
                }
        if (event->type() != QEvent::PlatformSurface) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isTopLevel() || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
            return false;
        switch (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()) {
        case QPlatformSurfaceEvent::SurfaceCreated:
            if (QPlatformWindow*& handle = QWindowPrivate::get(window)->platformWindow; handle && !frames(window)) {
                handle = new Frame(window, handle, fixed_, resizable_, answer_);
                wrapped_ << window;
            }
            break;
        case QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed:
            if (frames(window)) Unwrap(window);
            break;
        }
        return false;
    }

private:
    // The platform's own window within: everything but the frame is its.
    class Frame : public QPlatformWindow {
    public:
        Frame(QWindow* window, QPlatformWindow* inner, QMargins fixed, QMargins resizable, Answer answer)
            : QPlatformWindow(window), inner_(inner), fixed_(fixed), resizable_(resizable), answer_(answer)
        {
        }
        QPlatformWindow* inner() const { return inner_; }

        QMargins frameMargins() const override { return margins_; }
        void setVisible(bool visible) override
        {
            if (visible && !mapped_ && !(window()->flags() & Qt::FramelessWindowHint)) {
                // Framed once the window system has taken the request to map it: Qt hears of the frame with
                // its report of the window's place that follows, before the window is exposed. The report
                // compared with the one before must differ for Qt to take it.
                mapped_ = true;
                QPlatformWindow::setGeometry(QRect());
                QWindowSystemInterface::handleGeometryChange(window(), inner_->geometry());
            }
            inner_->setVisible(visible);
        }
        // The report of the mapped window is on its way: the frame is drawn, as its size hints say whether
        // the user can resize it.
        void draw()
        {
            if (!mapped_ || drawn_) return;
            drawn_ = true;
            margins_ = window()->minimumSize() == window()->maximumSize() ? fixed_ : resizable_;
        }

        QSurfaceFormat format() const override { return inner_->format(); }
        void setGeometry(const QRect& rect) override
        {
            said_.reset();
            staleOnItsWay_.reset();
            if (drawn_ && !answered_) {
                // The report of the place it mapped the window at, sent before it took the program's first
                // move of it, is read once that move has been asked for.
                answered_ = true;
                if (answer_ == Answer::Unreported) {
                    said_ = rect;
                    return;
                }
                const QRect mapped = inner_->geometry();
                QPlatformWindow::setGeometry(QRect());
                QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
                    window(), mapped);
                inner_->setGeometry(rect);
                if (answer_ == Answer::LateThenMappedAgain) {
                    // Read after the answer, which the platform has queued already: as Qt's xcb platform
                    // reads a report, the window's geometry is the one it gives while Qt takes it (hear).
                    staleOnItsWay_ = mapped;
                    QWindowSystemInterface::handleGeometryChange(window(), mapped);
                }
                return;
            }
            inner_->setGeometry(rect);
        }
        // The window manager's own move, never taken for the program's.
        void drag(QPoint frameTopLeft)
        {
            const QRect now = geometry();
            answered_ = true;
            said_.reset();
            staleOnItsWay_.reset();
            inner_->setGeometry(QRect(frameTopLeft + QPoint(margins_.left(), margins_.top()), now.size()));
        }
        // A report of a move to `place` is being read.
        void hear(QPoint place)
        {
            if (staleOnItsWay_ && staleOnItsWay_->topLeft() == place) {
                said_ = staleOnItsWay_;
                staleOnItsWay_.reset();
            }
        }
        QRect geometry() const override { return said_ ? *said_ : inner_->geometry(); }
        QRect normalGeometry() const override { return inner_->normalGeometry(); }
        void setWindowFlags(Qt::WindowFlags flags) override { inner_->setWindowFlags(flags); }
        void setWindowState(Qt::WindowStates state) override { inner_->setWindowState(state); }
        WId winId() const override { return inner_->winId(); }
        void setWindowTitle(const QString& title) override { inner_->setWindowTitle(title); }
        // Stacking is not this window manager's concern.
        void raise() override {}
        void lower() override {}
        bool isExposed() const override { return inner_->isExposed(); }
        bool isActive() const override { return inner_->isActive(); }
        void propagateSizeHints() override {}
        void requestActivateWindow() override { inner_->requestActivateWindow(); }
        bool setKeyboardGrabEnabled(bool grab) override { return inner_->setKeyboardGrabEnabled(grab); }
        bool setMouseGrabEnabled(bool grab) override { return inner_->setMouseGrabEnabled(grab); }

    private:
        QPlatformWindow* inner_; // the window's own, given back to it before it goes
        QMargins fixed_, resizable_;
        QMargins margins_;
        Answer answer_;
        std::optional<QRect> said_;         // where the last report read put the window, where that is not its place
        std::optional<QRect> staleOnItsWay_; // a report of the mapped place, queued after the answer
        bool mapped_ = false;
        bool drawn_ = false;
        bool answered_ = false;
    };

    static void Unwrap(QWindow* window)
    {
        QPlatformWindow*& handle = QWindowPrivate::get(window)->platformWindow;
        auto* frame = dynamic_cast<Frame*>(handle);
        if (!frame) return;
        handle = frame->inner();
        // The platform remembers the window under the pointer by its platform window: it learns the window's
        // own again before the frame goes.
        if (window->geometry().contains(QCursor::pos())) QCursor::setPos(QCursor::pos());
        delete frame;
    }

    QMargins fixed_, resizable_;
    Answer answer_;
    QList<QPointer<QWindow>> wrapped_;
};

} // namespace kv::test
