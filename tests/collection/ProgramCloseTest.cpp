// A window that the program itself closes in the middle of long work, while something else is still on its
// way to it, goes once the handler that closed it has returned: it is neither deleted under that handler's
// code nor kept for ever.
#include "TestApplication.h"

#include "collection/InputHold.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace kv {
namespace {

// What is on its way to the window when the work closes it, and when it was sent: while the work ran (the
// end of the work hands it out), or as the work ends, to be handed out by the event loop afterwards.
struct Pending {
    const char* what;
    bool atTheEnd;
    std::function<void(QWidget&)> give;
};

void QueueCall(QWidget& w)
{
    QMetaObject::invokeMethod(&w, [] {}, Qt::QueuedConnection);
}

void PostEvent(QWidget& w)
{
    QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
}

TEST(ProgramClose, AWindowClosedUnderLongWorkIsDeletedOnceTheEventLoopHasItBack)
{
    test::EnsureApplication();
    const Pending cases[] = {
        {"a queued call", false, QueueCall},
        {"a posted event", false, PostEvent},
        {"a call queued as the work ends", true, QueueCall},
        {"an event posted as the work ends", true, PostEvent},
        // Showing a window posts its layout and its first paint.
        {"its own showing", false, [](QWidget& w) { w.show(); }},
    };
    for (const Pending& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(200, 100);
        if (std::string_view(c.what) != "its own showing")
            window->show();
        bool closed = false;
        bool thereWhenHandled = false;
        QEventLoop loop;
        // The close comes from a handler run by the event loop, as a menu command's does.
        QTimer::singleShot(0, &loop, [&] {
            SetWorkEndPhaseObserver([&](WorkEndPhase phase) {
                if (c.atTheEnd && phase == WorkEndPhase::DialogDown && window)
                    c.give(*window);
            });
            {
                const LongWork work;
                if (!c.atTheEnd)
                    c.give(*window);
                closed = CloseByProgram(window);
            } // the end of the work reads the window system's queue
            SetWorkEndPhaseObserver({});
            thereWhenHandled = !window.isNull();
            // Queued after the delete: the loop carries out both in one pass, the delete first.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();

        EXPECT_TRUE(closed);
        EXPECT_TRUE(thereWhenHandled) << "deleted while the handler that closed it still ran";
        EXPECT_TRUE(window.isNull()) << "never deleted";
        delete window.data();
    }
}

// A window whose close is refused stays, and still deletes itself when it closes later.
TEST(ProgramClose, AWindowThatRefusesItsCloseStaysAndGoesWhenItClosesLater)
{
    test::EnsureApplication();
    class Refusing : public QWidget {
    public:
        bool refuse = true;

    protected:
        void closeEvent(QCloseEvent* event) override
        {
            if (refuse)
                event->ignore();
            else
                QWidget::closeEvent(event);
        }
    };
    QPointer<Refusing> window = new Refusing;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    EXPECT_FALSE(CloseByProgram(window));
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));

    window->refuse = false;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        window->close();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    EXPECT_TRUE(window.isNull());
    delete window.data();
}

} // namespace
} // namespace kv
