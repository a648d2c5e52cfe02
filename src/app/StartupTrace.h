#pragma once
// KELVANDRITE_STARTUP_TRACE set: the program writes on standard output the time from its start to its first
// window on screen (exposed and painted), then quits. The start-up benchmark reads that line from this
// program and from a bare Qt window that uses this same class, so both are timed to the same event.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace kv {

class StartupTrace : public QObject {
public:
    static bool Requested() { return qEnvironmentVariableIsSet("KELVANDRITE_STARTUP_TRACE"); }

    // clock: started as the process began its main.
    explicit StartupTrace(const QElapsedTimer& clock) : clock_(clock) { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (reported_ || event->type() != QEvent::Expose)
            return false;
        const auto* window = qobject_cast<QWindow*>(watched);
        if (window == nullptr || !window->isExposed())
            return false;
        reported_ = true;
        // The window paints while it handles this expose; the report waits for the next pass of the loop.
        const QString title = window->title();
        QTimer::singleShot(0, this, [this, title] {
            std::printf("first window on screen after %lld ms: \"%s\"\n", static_cast<long long>(clock_.elapsed()),
                        title.toUtf8().constData());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    const QElapsedTimer& clock_;
    bool reported_ = false;
};

} // namespace kv
