#include "instruments/SerialLink.h"

#include <QFile>
#include <QSerialPortInfo>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

// The slice in which a wait blocks on the port before it looks at the tick clock again. Short enough that
// a fast test clock is honoured, long enough not to spin.
constexpr int kSliceMs = 2;
constexpr qint64 kReadBufferBytes = 1 << 20;
// The pause between two tries at a port that another program holds.
constexpr std::int64_t kInUseRetryTicks = 1;

// The device behind a port's name, by the rule QSerialPort documents for its names: a path stays as it is,
// a short name is a device of /dev.
QString DevicePath(const QString& portName)
{
    if (portName.startsWith(QLatin1Char('/')) || portName.startsWith(QLatin1String("./")) ||
        portName.startsWith(QLatin1String("../")))
        return portName;
    return QStringLiteral("/dev/") + portName;
}

// The group whose members may read and write the device (dialout for a serial port on Debian); empty when
// its group may not, or is root's.
QString GroupThatMayOpen(const QByteArray& path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || info.st_gid == 0 ||
        (info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return {};
    long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    group entry {};
    group* found = nullptr;
    while (::getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found && found->gr_name ? QString::fromLocal8Bit(found->gr_name) : QString();
}

// What stands in the way of a port, as the user reads it after the driver's own failure.
std::string RefusalText(const QString& portName, const PortOpenTry& refused)
{
    QString text;
    switch (refused.result) {
    case PortOpenTry::Result::NotPermitted:
        text = QStringLiteral("You do not have permission to use the port %1. ").arg(portName);
        text += refused.detail.isEmpty()
                    ? QStringLiteral("Ask your administrator for access to it.")
                    : QStringLiteral("Ask your administrator to add you to the %1 group, then log out and log in "
                                     "again.")
                          .arg(refused.detail);
        break;
    case PortOpenTry::Result::InUse:
        text = QStringLiteral("The port %1 is in use by another program. Quit that program, then connect again.")
                   .arg(portName);
        break;
    case PortOpenTry::Result::NotFound:
        text = QStringLiteral("The port %1 was not found. Check that the instrument is plugged in and switched on.")
                   .arg(portName);
        break;
    case PortOpenTry::Result::Failed:
    case PortOpenTry::Result::Opened:
        text = refused.detail.isEmpty()
                   ? QStringLiteral("The port %1 could not be opened.").arg(portName)
                   : QStringLiteral("The port %1 could not be opened (%2).").arg(portName, refused.detail);
        break;
    }
    return text.toStdString();
}

} // namespace

std::string WithCause(std::string_view failure, const std::string& cause)
{
    std::string text(failure);
    if (!cause.empty()) {
        text += ' ';
        text += cause;
    }
    return text;
}

PortOpenTry OpenPort(QSerialPort& port)
{
    if (port.open(QIODevice::ReadWrite))
        return {PortOpenTry::Result::Opened, {}};
    const QSerialPort::SerialPortError error = port.error();
    const QString words = port.errorString();
    port.clearError();
    if (error == QSerialPort::DeviceNotFoundError)
        return {PortOpenTry::Result::NotFound, {}};
    if (error != QSerialPort::PermissionError)
        return {PortOpenTry::Result::Failed, words};
    // QSerialPort gives PermissionError for three causes: open(2) refused for the user's rights (EACCES,
    // EPERM); the device taken for exclusive use by another program (EBUSY, after its TIOCEXCL); and the
    // lock that Qt keeps for the port ("LCK..ttyUSB0" in the system's lock folder), held by another running
    // program, which refuses the port before the device is opened at all. Only the first lasts however
    // long the user waits. Qt's words for them are translated and say nothing reliable, so the system is
    // asked itself: access(2) with the effective ids (AT_EACCESS) judges the rights as open(2) does, ACLs
    // and capabilities included, without opening the device (which could disturb a port in another
    // program's use). A port the user may open and still could not open is held by another program.
    const QByteArray path = QFile::encodeName(DevicePath(port.portName()));
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EPERM)
            return {PortOpenTry::Result::NotPermitted, GroupThatMayOpen(path)};
        if (errno == ENOENT || errno == ENODEV || errno == ENXIO)
            return {PortOpenTry::Result::NotFound, {}};
    }
    return {PortOpenTry::Result::InUse, {}};
}

QtSerialLink::QtSerialLink() : opener_(OpenPort) {}

QtSerialLink::QtSerialLink(PortOpener opener) : opener_(std::move(opener)) {}

SerialOutcome QtSerialLink::open(const QString& portName, std::int32_t baud)
{
    if (port_.isOpen())
        port_.close();
    port_.setPortName(portName);
    // A device that streams without pause must not grow the program: what the port holds for the program
    // is bounded far above any reply, and the rest waits at the line until it is read or dropped.
    port_.setReadBufferSize(kReadBufferBytes);
    // A port that another program holds is tried again for a moment, as its lock may be on its way: that
    // wait is an instrument wait like any other, on the tick clock and under the caller's InstrumentWait,
    // so that the windows repaint and Cancel ends it. Every other refusal is final at the first try.
    const TickDeadline giveUp(kInUseWaitTicks);
    for (;;) {
        const PortOpenTry tried = opener_(port_);
        if (tried.result == PortOpenTry::Result::Opened)
            break;
        if (tried.result != PortOpenTry::Result::InUse)
            return SerialOutcome::Failure(RefusalText(portName, tried));
        PauseTicks(kInUseRetryTicks);
        if (giveUp.expired())
            return SerialOutcome::Failure(RefusalText(portName, tried));
    }
    if (!port_.setBaudRate(baud)) {
        port_.close();
        return SerialOutcome::Failure(
            QStringLiteral("The port %1 does not support %2 baud.").arg(portName).arg(baud).toStdString());
    }
    return SerialOutcome::Success();
}

bool QtSerialLink::isOpen() const { return port_.isOpen(); }

void QtSerialLink::close()
{
    if (port_.isOpen())
        port_.close();
}

void QtSerialLink::discardInput()
{
    if (!port_.isOpen())
        return;
    // Take in whatever the device has already handed over, then drop both that and the driver's queue.
    while (port_.waitForReadyRead(0)) {
    }
    port_.readAll();
    port_.clear(QSerialPort::Input);
}

bool QtSerialLink::write(std::string_view bytes)
{
    if (!port_.isOpen())
        return false;
    const qint64 n = static_cast<qint64>(bytes.size());
    return port_.write(bytes.data(), n) == n;
}

bool QtSerialLink::waitUntilSent(const TickDeadline& deadline)
{
    if (!port_.isOpen())
        return false;
    while (port_.bytesToWrite() > 0) {
        if (deadline.expired())
            return false;
        port_.waitForBytesWritten(kSliceMs);
    }
    return true;
}

std::string QtSerialLink::read()
{
    if (!port_.isOpen())
        return {};
    while (port_.waitForReadyRead(0)) {
    }
    const QByteArray bytes = port_.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool QtSerialLink::waitForInput(const TickDeadline& deadline)
{
    if (!port_.isOpen())
        return false;
    if (port_.bytesAvailable() > 0)
        return true;
    do {
        if (port_.waitForReadyRead(kSliceMs))
            return true;
    } while (!deadline.expired());
    return port_.bytesAvailable() > 0;
}

std::unique_ptr<SerialLink> MakeQtSerialLink() { return std::make_unique<QtSerialLink>(); }

QStringList ListSerialPorts()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.push_back(info.portName());
    return names;
}

void PauseTicks(std::int64_t ticks)
{
    const TickDeadline deadline(ticks);
    while (!deadline.expired())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

SerialReply ReadUntil(SerialLink& link, const std::function<bool(std::string_view)>& complete,
                      const TickDeadline& deadline, std::string initial)
{
    SerialReply reply{std::move(initial), false};
    for (;;) {
        reply.text += link.read();
        if (complete(reply.text)) {
            reply.complete = true;
            return reply;
        }
        if (deadline.expired())
            return reply;
        link.waitForInput(deadline);
    }
}

} // namespace kv
