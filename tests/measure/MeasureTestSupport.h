#pragma once
// The application object the window tests need, with the reference tables and start-up settings the
// collections compute under, and a paced tick clock for the waits of serial instruments.
#include "base/TickClock.h"
#include "colour/ReferenceTables.h"
#include "settings/AppSettings.h"

#include <QApplication>

#include <chrono>

namespace kv::test {

inline QApplication& MeasureTestApp()
{
    static int argc = 1;
    static char name[] = "test_measure";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static QApplication* app = new QApplication(argc, argv);
    BuildReferenceTables();
    AppInstance().ApplyStartupValues('.');
    return *app;
}

// One tick per msPerTick real milliseconds while it lives: the serial instruments' waits pass quickly, yet
// the simulated devices still answer within them, and gaps measured in ticks stand for real ones.
class PacedTicks {
public:
    explicit PacedTicks(int msPerTick = 1)
    {
        const auto start = std::chrono::steady_clock::now();
        TickClock::setTickSource([start, msPerTick] {
            return 1 + std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count() /
                           msPerTick;
        });
    }
    ~PacedTicks() { TickClock::resetTickSource(); }
    PacedTicks(const PacedTicks&) = delete;
    PacedTicks& operator=(const PacedTicks&) = delete;
};

} // namespace kv::test
