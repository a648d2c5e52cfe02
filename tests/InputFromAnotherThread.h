#pragma once
// Input that reaches the program while its user-interface thread is busy, as the window system's reader
// thread hands it over: a thread of the test's own puts it in the window system's queue when the work it is
// meant for is seen under way, by a sign of that work itself (a model's signal, the copy beginning to write),
// not by the hold on input, so that work which holds nothing is seen carrying the input out afterwards.
//
// The input is made ready on the user-interface thread (the window and the positions worked out there); the
// other thread only calls the window system's interface, whose asynchronous delivery may be called from any
// thread.
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

namespace kv::test {

// One piece of input, ready to be given from any thread.
using ReadyInput = std::function<void()>;

// A left click in the middle of a widget, as QueueClick gives it.
inline ReadyInput ReadyClick(QWidget* widget)
{
    QWidget* top = widget->window();
    const QPoint centre = widget->rect().center();
    const QPointF local = widget->mapTo(top, centre);
    const QPointF global = widget->mapToGlobal(centre);
    return [window = QPointer<QWindow>(top->windowHandle()), local, global] {
        using Delivery = QWindowSystemInterface::AsynchronousDelivery;
        QWindowSystemInterface::handleMouseEvent<Delivery>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                           QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<Delivery>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                           QEvent::MouseButtonRelease);
    };
}

// A key pressed and released in a window, as QueueKey gives it.
inline ReadyInput ReadyKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [handle = QPointer<QWindow>(window->window()->windowHandle()), key, modifiers] {
        using Delivery = QWindowSystemInterface::AsynchronousDelivery;
        QWindowSystemInterface::handleKeyEvent<Delivery>(handle, QEvent::KeyPress, key, modifiers);
        QWindowSystemInterface::handleKeyEvent<Delivery>(handle, QEvent::KeyRelease, key, modifiers);
    };
}

// The close a window manager sends when the user clicks the window's close box.
inline ReadyInput ReadyClose(QWidget* window)
{
    return [handle = QPointer<QWindow>(window->window()->windowHandle())] {
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(handle);
    };
}

// The thread that gives the input, each time it is asked to, for as long as it lives.
class InputFromAnotherThread {
public:
    explicit InputFromAnotherThread(std::vector<ReadyInput> input)
        : input_(std::move(input)), thread_([this] { run(); })
    {
    }
    ~InputFromAnotherThread()
    {
        stop_ = true;
        asked_.release();
        thread_.join();
    }
    InputFromAnotherThread(const InputFromAnotherThread&) = delete;
    InputFromAnotherThread& operator=(const InputFromAnotherThread&) = delete;

    // Called on the user-interface thread in the midst of the work: the other thread gives the input, and
    // this returns once the input is in the window system's queue, so that the work cannot end before it.
    void giveNow()
    {
        asked_.release();
        if (given_.try_acquire_for(std::chrono::seconds(30)))
            ++times;
        else
            ADD_FAILURE() << "the input thread did not give its input";
    }
    // How often the input was given.
    int times = 0;

private:
    void run()
    {
        for (;;) {
            asked_.acquire();
            if (stop_)
                return;
            for (const ReadyInput& give : input_)
                give();
            given_.release();
        }
    }

    std::vector<ReadyInput> input_;
    std::atomic<bool> stop_{false};
    std::binary_semaphore asked_{0};
    std::binary_semaphore given_{0};
    std::thread thread_;
};

} // namespace kv::test
