#pragma once
// The screen tests' application: on a virtual X server of the test program's own, started once for the
// program (the platform is chosen when the application is made), and a way to wait until the program has
// handled everything the server sent it up to a moment.
#include "StartedApplication.h"
#include "display/VirtualDisplay.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv::test {

// The display the application runs on; empty when the server could not be started. The first call chooses
// the server's screen (its size and depth, as Xvfb takes them), for the program.
inline std::string ScreenApplication(const char* screen = "1600x1000x24")
{
    static const std::string display = [screen] {
        const StartedXvfb started = StartXvfb(30, screen);
        if (started.display.empty()) {
            std::fprintf(stderr, "%s\n", started.failure.c_str());
            return std::string();
        }
        qputenv("DISPLAY", QByteArray::fromStdString(started.display));
        qputenv("QT_QPA_PLATFORM", "xcb");
        EnsureStartedApplication();
        return started.display;
    }();
    return display;
}

// Handles events until the program has handled every event the server sent it before now: a property of
// `window` is changed by nothing, and the server's report of it, which follows all it sent before, is
// waited for (at most a generous while; false when it never came).
inline bool HandledAllTheServerSent(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    static const xcb_atom_t atom = [connection] {
        static constexpr char kName[] = "_KELVANDRITE_TEST_MARK";
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
        xcb_atom_t made = XCB_ATOM_NONE;
        if (reply)
            made = reply->atom;
        std::free(reply);
        return made;
    }();
    struct Mark : QAbstractNativeEventFilter {
        xcb_window_t window = XCB_WINDOW_NONE;
        bool seen = false;
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
        {
            if (type != "xcb_generic_event_t")
                return false;
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == window &&
                reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == atom)
                seen = true;
            return false;
        }
    } mark;
    mark.window = static_cast<xcb_window_t>(window->winId());
    qApp->installNativeEventFilter(&mark);
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, mark.window, atom, XCB_ATOM_CARDINAL, 32, 0, nullptr);
    xcb_flush(connection);
    QElapsedTimer waited;
    waited.start();
    while (!mark.seen && waited.elapsed() < 10000) {
        QCoreApplication::processEvents();
        if (!mark.seen)
            QThread::msleep(1);
    }
    qApp->removeNativeEventFilter(&mark);
    // What the last report brought: the window system's events queued behind it and what they posted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return mark.seen;
}

// What the server's screen shows at a place, read back from it.
inline QImage OnScreen(const QRect& global)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// How many pixels of the part of the window at `local` the screen shows otherwise than the window draws them
// now.
inline int Differing(QWidget* window, const QRect& local)
{
    const QImage screen = OnScreen(QRect(window->mapToGlobal(local.topLeft()), local.size()));
    const QImage drawn = window->grab(local).toImage().convertToFormat(QImage::Format_RGB32);
    if (screen.size() != drawn.size())
        return local.width() * local.height();
    int differing = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            differing += screen.pixel(x, y) != drawn.pixel(x, y) ? 1 : 0;
    return differing;
}

// A list box that repaints alone draws the corner pixel of its frame otherwise than the whole window draws
// it (the Properties page's two boxes do when the illuminant changes, hold or no hold): a few single pixels
// are allowed. A window left unpainted where a popup list or a dialog stood differs in thousands.
inline constexpr int kStrayPixels = 4;

} // namespace kv::test
