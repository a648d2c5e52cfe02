#pragma once
// Shared set-up of the serial driver tests: an application object for QSerialPort's notifiers, and a
// tick clock faster than real time so that the instruments' pauses pass quickly.
#include "base/TickClock.h"

#include <QCoreApplication>

#include <chrono>
#include <string>

namespace kv::test {

// Joins texts by appending (GCC 12 warns falsely on a literal + std::string under -O3).
template <class... Parts>
std::string Cat(const Parts&... parts)
{
    std::string text;
    (text.append(parts), ...);
    return text;
}

inline void EnsureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_measure";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// One tick per `msPerTick` milliseconds while it lives (a real tick lasts 16.7 ms). A device must still
// answer within the request's deadline, so instruments with short deadlines get longer test ticks.
class FastTicks {
public:
    explicit FastTicks(int msPerTick = 1)
    {
        const auto start = std::chrono::steady_clock::now();
        TickClock::setTickSource([start, msPerTick] {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            return 1 + elapsed.count() / msPerTick;
        });
    }
    ~FastTicks() { TickClock::resetTickSource(); }
    FastTicks(const FastTicks&) = delete;
    FastTicks& operator=(const FastTicks&) = delete;
};

} // namespace kv::test
