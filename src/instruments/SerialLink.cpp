#include "instruments/SerialLink.h"

#include "instruments/PortLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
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
QString RefusalText(const QString& portName, const PortOpenTry& refused)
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
    return text;
}

// The lock file that QSerialPort keeps for a port, by the rule it follows: "LCK.." and the device's name
// below /dev with '/' made '_', in the first of its folders that can be read and either holds that file or
// can be written to. Empty when no folder serves.
QString LockFilePath(const QString& portName)
{
    QString name = DevicePath(portName);
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.prepend(QLatin1String("/LCK.."));
    for (const QString& folder :
         {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
          QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
          QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"), QDir::tempPath()}) {
        const QFileInfo info(folder);
        if (info.isReadable() && (QFile::exists(folder + name) || info.isWritable()))
            return folder + name;
    }
    return {};
}

// The user's name for a user id; "user <id>" when the system has none.
QString UserName(uid_t uid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found && found->pw_name ? QString::fromLocal8Bit(found->pw_name)
                                   : QStringLiteral("user %1").arg(static_cast<qulonglong>(uid));
}

// The file name of a process's program, as /proc shows it; empty when the system does not show it (another
// user's process, or none of that id).
QString ProgramOf(pid_t pid)
{
    char target[4096];
    const QByteArray link = QByteArrayLiteral("/proc/") + QByteArray::number(pid) + QByteArrayLiteral("/exe");
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    if (size <= 0 || static_cast<std::size_t>(size) >= sizeof target)
        return {};
    QString path = QFile::decodeName(QByteArray(target, static_cast<qsizetype>(size)));
    // A program replaced on disk while it runs is still the same program.
    if (path.endsWith(QLatin1String(" (deleted)")))
        path.chop(10);
    return QFileInfo(path).fileName();
}

// The short name the system keeps for every process (/proc/<pid>/comm, its program's file name cut to 15
// bytes), which any user may read where the system shows other users' processes at all; empty when it
// cannot be read.
std::optional<std::string> ShortNameOf(pid_t pid)
{
    SmallFileRead comm = ReadSmallFile("/proc/" + std::to_string(pid) + "/comm", 64);
    if (comm.result != SmallFileRead::Result::Read)
        return std::nullopt;
    if (!comm.bytes.empty() && comm.bytes.back() == '\n')
        comm.bytes.pop_back();
    return std::move(comm.bytes);
}

// The name a process goes by: its program's file name, or failing that the short name the system keeps for
// every process. Empty when neither can be read.
QString ProcessName(pid_t pid)
{
    if (QString program = ProgramOf(pid); !program.isEmpty())
        return program;
    const std::optional<std::string> shortName = ShortNameOf(pid);
    if (!shortName)
        return {};
    const std::string_view whole = WholeCharacters(*shortName);
    return QString::fromUtf8(whole.data(), static_cast<qsizetype>(whole.size())).trimmed();
}

// Whether the process that wrote a lock still runs, judged as QLockFile judges it, so that a lock Qt takes
// for stale (and would have removed, had it been allowed) is said as one: a process id that no process has
// is an ended program's, and so is one whose program is not the one that wrote the lock (the id was given
// out again after that program ended). A lock that names no program cannot be checked that way.
bool StillRuns(qint64 id, const QString& appName)
{
    if (id <= 0 || id > std::numeric_limits<pid_t>::max())
        return false;
    const pid_t pid = static_cast<pid_t>(id);
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    if (appName.isEmpty())
        return true;
    QFileInfo written(appName);
    if (written.isSymLink())
        written.setFile(written.symLinkTarget());
    if (const QString program = ProgramOf(pid); !program.isEmpty())
        return program == written.fileName();
    // Another user's process does not show its program. The short name that every process shows is that
    // program's file name cut at a byte count, so the lock's program name is cut the same way, byte for
    // byte (the cut may fall inside a UTF-8 character): a different name is a different program.
    // A process whose short name cannot be read either (hidden from other users) cannot be told apart.
    const std::optional<std::string> shortName = ShortNameOf(pid);
    if (!shortName)
        return true;
    const QByteArray name = QFile::encodeName(written.fileName());
    return *shortName == CutAsProcessName(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
}

// What holds a port that QSerialPort refused although the user may open it.
struct PortHold {
    // Waiting changes nothing: the open is refused at once.
    bool lasting = false;
    // What the user reads; empty when nothing holds the port any longer.
    QString said;
};

// The refusal of a port whose lock file is no lock: said as what stands in its place, and who may remove it.
QString NotALockText(const QString& portName, const QString& lockPath, const std::string& what, uid_t owner)
{
    return QStringLiteral("The port %1 is locked by %2, which is not a lock file (%3). That file's owner (%4) or the "
                          "administrator can remove it; then connect again.")
        .arg(portName, lockPath, QString::fromStdString(what), UserName(owner));
}

// Looks at the port's lock file without opening it, before anything (QSerialPort's open included) opens or
// reads it: what is no lock refuses the port at once, as what it is. Empty when nothing in the lock's place
// stands in the way of an open.
QString NoLockInTheWay(const QString& portName)
{
    const QString lockPath = LockFilePath(portName);
    if (lockPath.isEmpty())
        return {};
    const LockPlace place = LookAtLockPlace(QFile::encodeName(lockPath).toStdString());
    if (place.kind != LockPlace::Kind::NotALock)
        return {};
    return NotALockText(portName, lockPath, place.what, place.owner);
}

// Looks for what holds the port, in the order QSerialPort meets it: the lock file first, then the device,
// opened here as QSerialPort has just opened it, with no lock in the way (open(2) alone, no setting
// changed). A device that opens here is held by nothing now: it is closed again at once, for the next try.
PortHold ExamineHold(const QString& portName)
{
    const QString lockPath = LockFilePath(portName);
    const SmallFileRead lock =
        lockPath.isEmpty() ? SmallFileRead{} : ReadSmallFile(QFile::encodeName(lockPath).toStdString(), kLockFileBound);
    // Put in the lock's place since the open looked at it.
    if (lock.result == SmallFileRead::Result::NotAFile)
        return {true, NotALockText(portName, lockPath, lock.what, lock.owner)};
    if (lock.result != SmallFileRead::Result::Missing) {
        const QString owner = UserName(lock.owner);
        const std::optional<LockHolder> holder =
            lock.result == SmallFileRead::Result::Read ? ParseLockFile(lock.bytes) : std::nullopt;
        if (!holder)
            // A lock can be read only once its program has finished writing it: tried again for a moment.
            return {false, QStringLiteral("The port %1 is locked by the file %2, which does not say which "
                                          "program holds it. If no program is using the port, that file's owner "
                                          "(%3) or the administrator can remove it; then connect again.")
                               .arg(portName, lockPath, owner)};
        const qint64 pid = holder->pid;
        const QString host = QString::fromStdString(holder->host);
        const QString appName = QString::fromStdString(holder->program);
        if (!host.isEmpty() && host != QSysInfo::machineHostName())
            return {false, QStringLiteral("The port %1 is in use by a program on the computer %2 (process %3). "
                                          "Quit that program, then connect again.")
                               .arg(portName, host)
                               .arg(pid)};
        if (pid == QCoreApplication::applicationPid())
            // Another window's link lets go only when that window disconnects, which no wait here lets happen.
            return {true, QStringLiteral("The port %1 is in use by another window of this program. Disconnect "
                                         "the instrument there, then connect again.")
                              .arg(portName)};
        if (!StillRuns(pid, appName))
            // Qt removes such a lock itself where it may, so this one is someone else's to remove.
            return {true, QStringLiteral("The port %1 is locked by the file %2, left behind by a program that has "
                                         "ended. That file's owner (%3) or the administrator can remove it; then "
                                         "connect again.")
                              .arg(portName, lockPath, owner)};
        const QString name = ProcessName(static_cast<pid_t>(pid));
        const QString holderName = name.isEmpty() ? QStringLiteral("process %1").arg(pid)
                                                  : QStringLiteral("%1, process %2").arg(name).arg(pid);
        return {false, QStringLiteral("The port %1 is in use by another program (%2). Quit that program, then "
                                      "connect again.")
                           .arg(portName, holderName)};
    }
    const QByteArray device = QFile::encodeName(DevicePath(portName));
    int fd = -1;
    do
        fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    const int refusal = errno;
    if (refusal == EBUSY) // taken for the exclusive use of another program (TIOCEXCL)
        return {false, RefusalText(portName, {PortOpenTry::Result::InUse, {}})};
    if (refusal == ENOENT || refusal == ENODEV || refusal == ENXIO)
        return {true, RefusalText(portName, {PortOpenTry::Result::NotFound, {}})};
    const QString words = QString::fromLocal8Bit(std::strerror(refusal));
    return {true, RefusalText(portName, {PortOpenTry::Result::Failed, words})};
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
    // that access(2) does not see; the link looks at which (ExamineHold).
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
    // so that the windows repaint and Cancel ends it. Every other refusal is final at the first try, and so
    // is a port held by something that a moment cannot change (a lock left behind, this program's own).
    // Each try is preceded by a look at the lock file, as QSerialPort's open reads it and would wait on a
    // lock file that is no lock: such a file is refused before the first try, or before a later one when
    // it was put there meanwhile, at once.
    if (const QString noLock = NoLockInTheWay(portName); !noLock.isEmpty())
        return SerialOutcome::Failure(noLock.toStdString());
    const TickDeadline giveUp(kInUseWaitTicks);
    for (;;) {
        const PortOpenTry tried = opener_(port_);
        if (tried.result == PortOpenTry::Result::Opened)
            break;
        if (tried.result != PortOpenTry::Result::InUse)
            return SerialOutcome::Failure(RefusalText(portName, tried).toStdString());
        PortHold hold = ExamineHold(portName);
        if (hold.lasting)
            return SerialOutcome::Failure(hold.said.toStdString());
        PauseTicks(kInUseRetryTicks);
        if (giveUp.expired()) {
            // Free at the last look and still refused: Qt's own words are all there is to say.
            if (hold.said.isEmpty())
                hold.said = RefusalText(portName, {PortOpenTry::Result::Failed, tried.detail});
            return SerialOutcome::Failure(hold.said.toStdString());
        }
        if (const QString noLock = NoLockInTheWay(portName); !noLock.isEmpty())
            return SerialOutcome::Failure(noLock.toStdString());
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
