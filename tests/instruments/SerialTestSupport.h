#pragma once
// Shared set-up of the serial driver tests: an application object for QSerialPort's notifiers. Their tick
// clock is sim::DeviceTicks, which follows the simulated devices instead of real time.
#include "DeviceTicks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QStringList>

#include <initializer_list>
#include <string>

#include <linux/capability.h>
#include <sys/syscall.h>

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

// Root opens any device whatever its mode, removes any file and takes any line another program keeps for
// its own use. For the length of a scope the calling thread (and only that thread: capabilities are a
// thread's own) leaves the given capabilities aside, so that it meets what any user meets.
class WithoutCapabilities {
public:
    explicit WithoutCapabilities(std::initializer_list<int> capabilities)
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (const int cap : capabilities)
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutCapabilities()
    {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutCapabilities(const WithoutCapabilities&) = delete;
    WithoutCapabilities& operator=(const WithoutCapabilities&) = delete;

    bool active() const { return active_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

} // namespace kv::test
