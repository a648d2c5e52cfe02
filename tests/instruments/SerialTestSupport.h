#pragma once
// Shared set-up of the serial driver tests: an application object for QSerialPort's notifiers. Their tick
// clock is sim::DeviceTicks, which follows the simulated devices instead of real time.
#include "DeviceTicks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QStringList>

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

// Where Qt keeps the lock of a port: looked for while a port of Qt's own holds it, among the places Qt may
// choose (the first it can write to). Empty when the port does not open.
inline QString QtLockFileOf(const QString& device)
{
    QSerialPort port(device);
    if (!port.open(QIODevice::ReadWrite))
        return {};
    const QString name = QStringLiteral("LCK..") +
                         device.mid(QStringLiteral("/dev/").size()).replace(QLatin1Char('/'), QLatin1Char('_'));
    QString found;
    for (const QString& dir :
         {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
          QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
          QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"), QDir::tempPath()})
        if (found.isEmpty() && QFileInfo::exists(dir + QLatin1Char('/') + name))
            found = dir + QLatin1Char('/') + name;
    port.close();
    return found;
}

} // namespace kv::test
