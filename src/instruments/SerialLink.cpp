#include "instruments/SerialLink.h"

#include <QSerialPortInfo>

#include <chrono>
#include <thread>

namespace kv {
namespace {

// The slice in which a wait blocks on the port before it looks at the tick clock again. Short enough that
// a fast test clock is honoured, long enough not to spin.
constexpr int kSliceMs = 2;
constexpr qint64 kReadBufferBytes = 1 << 20;
// How long an open refused for the port's lock is tried again: the lock of the port's last user goes a moment
// after that user closed the port.
constexpr auto kLockWait = std::chrono::milliseconds(2000);
constexpr auto kLockRetry = std::chrono::milliseconds(5);

} // namespace

bool QtSerialLink::open(const QString& portName, std::int32_t baud)
{
    if (port_.isOpen())
        port_.close();
    port_.setPortName(portName);
    // A device that streams without pause must not grow the program: what the port holds for the program
    // is bounded far above any reply, and the rest waits at the line until it is read or dropped.
    port_.setReadBufferSize(kReadBufferBytes);
    // Qt locks a port with a lock file named after the device, which its last user removes only after it
    // has closed the port: a port just let go by another program (or a pseudo-terminal whose name was just
    // given up and given out again) can still be locked for a moment. A refusal that lasts is a refusal.
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    while (!port_.open(QIODevice::ReadWrite)) {
        if (port_.error() != QSerialPort::PermissionError || std::chrono::steady_clock::now() >= giveUp)
            return false;
        port_.clearError();
        std::this_thread::sleep_for(kLockRetry);
    }
    if (!port_.setBaudRate(baud)) {
        port_.close();
        return false;
    }
    return true;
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
