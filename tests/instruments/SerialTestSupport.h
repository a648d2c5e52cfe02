#pragma once
// Shared set-up of the serial driver tests: an application object for QSerialPort's notifiers. Their tick
// clock is sim::DeviceTicks, which follows the simulated devices instead of real time.
#include "DeviceTicks.h"

#include <QCoreApplication>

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
    static char name[] = "test_instruments";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

} // namespace kv::test
