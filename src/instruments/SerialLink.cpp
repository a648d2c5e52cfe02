#include "instruments/SerialLink.h"

#include "instruments/OpenPorts.h"
#include "instruments/PortHold.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPortInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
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
// The real time a try is waited for between two looks at the clock: a tick's, so that a clock moved on by
// its looks (a test's) gives a try no less time than the real clock does.
constexpr std::chrono::milliseconds kTryLook{1000 / TickClock::kTicksPerSecond};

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

// One try at a port, made on a thread of its own: QSerialPort's open reads the port's lock through
// QLockFile, and a file that another user puts in the lock folder can keep that read waiting for good. The
// thread makes the port, opens it and, once it is open, hands it to the thread that asked (moveToThread
// carries its notifiers), so that the link's reads and writes stay where they always were. A try that
// nobody waits for any longer ("left behind") ends by itself once it can: its port is closed, which lets
// its lock go, and goes on the thread it lives on, and nothing of the link or of the windows is touched.
struct TryState {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;    // the thread is on its way to the try
    bool back = false;       // the try has returned and its outcome is handed over
    bool leftBehind = false; // nobody waits for the try any longer
    PortOpenTry tried;
    std::unique_ptr<QSerialPort> port; // Opened: the port, now of the asking thread
};

struct TryBack {
    bool back = false;
    PortOpenTry tried;
    std::unique_ptr<QSerialPort> port;
};

// The threads of tries left behind, until they have ended, each with the port it tries: a QThread that
// still runs is never destroyed (Qt warns and waits for it). Never destroyed itself, so that one still
// running at the program's end simply ends with the program.
struct TryOut {
    QThread* thread;
    PortPlace place;
};
struct LeftBehind {
    std::mutex mutex;
    std::vector<TryOut> threads;
};
LeftBehind& LeftBehindTries()
{
    static auto* tries = new LeftBehind;
    return *tries;
}

void ForgetEndedTries()
{
    LeftBehind& left = LeftBehindTries();
    const std::lock_guard lock(left.mutex);
    std::erase_if(left.threads, [](const TryOut& out) {
        if (!out.thread->isFinished())
            return false;
        out.thread->wait();
        delete out.thread;
        return true;
    });
}

// Whether a try left behind at the same device has not ended yet.
bool TryStillOut(const PortPlace& place)
{
    ForgetEndedTries();
    LeftBehind& left = LeftBehindTries();
    const std::lock_guard lock(left.mutex);
    return std::any_of(left.threads.begin(), left.threads.end(),
                       [&](const TryOut& out) { return out.place.sameDevice(place); });
}

TryBack TryOnItsOwnThread(const PortOpener& opener, const PortPlace& place, std::int64_t tryTicks)
{
    ForgetEndedTries();
    auto state = std::make_shared<TryState>();
    QThread* const asking = QThread::currentThread();
    QThread* const thread = QThread::create([state, opener, portName = place.name, asking] {
        {
            const std::lock_guard lock(state->mutex);
            state->started = true;
        }
        state->changed.notify_all();
        auto port = std::make_unique<QSerialPort>();
        port->setPortName(portName);
        // A device that streams without pause must not grow the program: what the port holds for the
        // program is bounded far above any reply, and the rest waits at the line until it is read or dropped.
        port->setReadBufferSize(kReadBufferBytes);
        PortOpenTry tried = opener(*port);
        std::unique_lock lock(state->mutex);
        if (state->leftBehind) {
            lock.unlock();
            port.reset(); // closed, on its own thread: its lock goes with it
            return;
        }
        if (tried.result == PortOpenTry::Result::Opened)
            port->moveToThread(asking);
        else
            port.reset(); // never open: nothing to hand over
        state->tried = std::move(tried);
        state->port = std::move(port);
        state->back = true;
        lock.unlock();
        state->changed.notify_all();
    });
    thread->start();
    if (!thread->isRunning() && !thread->isFinished()) {
        // The system gave no thread: nothing was tried.
        delete thread;
        return {true, {PortOpenTry::Result::Failed, QStringLiteral("the system could not start a thread for it")}, {}};
    }
    // A thread of this program's own is under way within moments: its try's time counts from its start.
    {
        std::unique_lock lock(state->mutex);
        state->changed.wait(lock, [&] { return state->started; });
    }
    // The wait is an instrument wait: each look at the deadline lets the windows repaint and offer Cancel.
    const TickDeadline due(tryTicks);
    for (;;) {
        {
            std::unique_lock lock(state->mutex);
            if (state->changed.wait_for(lock, kTryLook, [&] { return state->back; }))
                break;
        }
        if (due.expired()) {
            const std::lock_guard lock(state->mutex);
            if (state->back)
                break;
            state->leftBehind = true;
            LeftBehind& left = LeftBehindTries();
            const std::lock_guard keep(left.mutex);
            left.threads.push_back({thread, place});
            return {};
        }
    }
    thread->wait();
    delete thread;
    const std::lock_guard lock(state->mutex);
    return {true, std::move(state->tried), std::move(state->port)};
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
    // program's use). A port the user may open and still could not open is held, or refused for a cause
    // that access(2) does not see; the link looks at which (JudgeRefusal, PortHold.h).
    const QByteArray path = QFile::encodeName(DevicePath(port.portName()));
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EPERM)
            return {PortOpenTry::Result::NotPermitted, GroupThatMayOpen(path)};
        if (errno == ENOENT || errno == ENODEV || errno == ENXIO)
            return {PortOpenTry::Result::NotFound, {}};
    }
    return {PortOpenTry::Result::InUse, words};
}

QtSerialLink::QtSerialLink() : opener_(OpenPort) {}

QtSerialLink::QtSerialLink(PortOpener opener) : opener_(std::move(opener)) {}

QtSerialLink::~QtSerialLink() { close(); }

int QtSerialLink::TriesLeftBehind()
{
    ForgetEndedTries();
    LeftBehind& left = LeftBehindTries();
    const std::lock_guard lock(left.mutex);
    return static_cast<int>(left.threads.size());
}

SerialOutcome QtSerialLink::open(const QString& portName, std::int32_t baud)
{
    close();
    // The port's device and lock files, worked out once: every look, try and word below speaks of them.
    const PortPlace place = PlaceOf(portName);
    // A port that another program holds is tried again for a moment, as its lock may be on its way: that
    // wait is an instrument wait like any other, on the tick clock and under the caller's InstrumentWait,
    // so that the windows repaint and Cancel ends it. What stands in the way is judged before each try and
    // after each refused one (PortHold.h): anything that a moment cannot change is final at once.
    if (const PortHold before = LookBeforeTry(place); before.kind != PortHold::Kind::Free)
        return SerialOutcome::Failure(before.said.toStdString());
    // A device that does not answer keeps one try waiting, however often the user connects again.
    if (TryStillOut(place))
        return SerialOutcome::Failure(TryStillOutText(place).toStdString());
    OpenPorts::Tried(place);
    const TickDeadline giveUp(kInUseWaitTicks);
    for (;;) {
        TryBack tried = TryOnItsOwnThread(opener_, place, kTryTicks);
        if (!tried.back)
            return SerialOutcome::Failure(
                TryNotBackText(place, static_cast<int>(kTryTicks / TickClock::kTicksPerSecond)).toStdString());
        if (tried.port) {
            port_ = std::move(tried.port);
            break;
        }
        const PortHold hold = JudgeRefusal(place, tried.tried);
        if (hold.kind == PortHold::Kind::Lasting)
            return SerialOutcome::Failure(hold.said.toStdString());
        PauseTicks(kInUseRetryTicks);
        if (giveUp.expired())
            return SerialOutcome::Failure(hold.said.toStdString());
        if (const PortHold again = LookBeforeTry(place); again.kind != PortHold::Kind::Free)
            return SerialOutcome::Failure(again.said.toStdString());
    }
    OpenPorts::Add(this, place);
    if (!port_->setBaudRate(baud)) {
        close();
        return SerialOutcome::Failure(
            QStringLiteral("The port %1 does not support %2 baud.").arg(portName).arg(baud).toStdString());
    }
    return SerialOutcome::Success();
}

bool QtSerialLink::isOpen() const { return port_ && port_->isOpen(); }

void QtSerialLink::close()
{
    OpenPorts::Remove(this);
    // Closing the port removes its lock.
    port_.reset();
}

void QtSerialLink::discardInput()
{
    if (!isOpen())
        return;
    // Take in whatever the device has already handed over, then drop both that and the driver's queue.
    while (port_->waitForReadyRead(0)) {
    }
    port_->readAll();
    port_->clear(QSerialPort::Input);
}

bool QtSerialLink::write(std::string_view bytes)
{
    if (!isOpen())
        return false;
    const qint64 n = static_cast<qint64>(bytes.size());
    return port_->write(bytes.data(), n) == n;
}

bool QtSerialLink::waitUntilSent(const TickDeadline& deadline)
{
    if (!isOpen())
        return false;
    while (port_->bytesToWrite() > 0) {
        if (deadline.expired())
            return false;
        port_->waitForBytesWritten(kSliceMs);
    }
    return true;
}

std::string QtSerialLink::read()
{
    if (!isOpen())
        return {};
    while (port_->waitForReadyRead(0)) {
    }
    const QByteArray bytes = port_->readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool QtSerialLink::waitForInput(const TickDeadline& deadline)
{
    if (!isOpen())
        return false;
    if (port_->bytesAvailable() > 0)
        return true;
    do {
        if (port_->waitForReadyRead(kSliceMs))
            return true;
    } while (!deadline.expired());
    return port_->bytesAvailable() > 0;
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
