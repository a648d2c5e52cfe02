#include "instruments/PortHold.h"

#include "instruments/OpenPorts.h"
#include "instruments/PortLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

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

std::string Encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

// What stands in the way of a port when no lock is behind the refusal, as the user reads it after the
// driver's own failure.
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

PortHold Lasting(QString said) { return {PortHold::Kind::Lasting, std::move(said)}; }
PortHold Passing(QString said) { return {PortHold::Kind::Passing, std::move(said)}; }

// The refusal of a port whose lock file is no lock: said as what stands in its place, and who may remove it.
PortHold NotALock(const QString& portName, const QString& lockPath, const std::string& what, uid_t owner)
{
    return Lasting(QStringLiteral("The port %1 is locked by %2, which is not a lock file (%3). That file's owner (%4) "
                                  "or the administrator can remove it; then connect again.")
                       .arg(portName, lockPath, QString::fromStdString(what), UserName(owner)));
}

// A lock that this user may not read cannot say who holds the port, however long the user waits; Qt's own
// open cannot read it either.
PortHold Unreadable(const QString& portName, const QString& lockPath, uid_t owner)
{
    return Lasting(QStringLiteral("The port %1 is locked by the file %2, which you may not read. If no program is "
                                  "using the port, that file's owner (%3) or the administrator can remove it; then "
                                  "connect again.")
                       .arg(portName, lockPath, UserName(owner)));
}

PortHold LeftBehind(const QString& portName, const QString& lockPath, uid_t owner)
{
    return Lasting(QStringLiteral("The port %1 is locked by the file %2, left behind by a program that has ended. "
                                  "That file's owner (%3) or the administrator can remove it; then connect again.")
                       .arg(portName, lockPath, UserName(owner)));
}

PortHold AnotherWindow(const QString& portName)
{
    // Another window's link lets go only when that window disconnects, which no wait here lets happen.
    return Lasting(QStringLiteral("The port %1 is in use by another window of this program. Disconnect the instrument "
                                  "there, then connect again.")
                       .arg(portName));
}

bool RefusedForRights(int error) { return error == EACCES || error == EPERM; }

// What stands at the clearing place and is no lock: Qt's open would wait on it or read it as a lock.
PortHold HeldUpBy(const QString& portName, const QString& clearing, const std::string& what, uid_t owner)
{
    return Lasting(QStringLiteral("The port %1 is held up by %2 (%3), which stands where the port's stale lock is "
                                  "cleared. That file's owner (%4) or the administrator can remove it; then connect "
                                  "again.")
                       .arg(portName, clearing, QString::fromStdString(what), UserName(owner)));
}

// The lock at `lockPath` (the lock's place, or the clearing place, where Qt writes a lock of the same format)
// read, and the holder it names judged as QLockFile judges it. Free when no lock is there. `ended` is set
// when the lock was left behind by a program that has ended (the one kind Qt clears itself).
PortHold JudgeLock(const PortPlace& place, const QString& lockPath, bool* ended = nullptr)
{
    const QString& portName = place.name;
    const bool clearing = lockPath == place.clearing;
    const SmallFileRead lock = ReadSmallFile(Encoded(lockPath), kLockFileBound);
    // Put there since the last look at it.
    if (lock.result == SmallFileRead::Result::NotAFile)
        return clearing ? HeldUpBy(portName, lockPath, lock.what, lock.owner)
                        : NotALock(portName, lockPath, lock.what, lock.owner);
    if (lock.result == SmallFileRead::Result::Missing)
        return {};
    if (lock.result == SmallFileRead::Result::Unreadable && RefusedForRights(lock.error))
        return Unreadable(portName, lockPath, lock.owner);
    const QString owner = UserName(lock.owner);
    const std::optional<LockHolder> holder =
        lock.result == SmallFileRead::Result::Read ? ParseLockFile(lock.bytes) : std::nullopt;
    if (!holder)
        // A lock can be read only once its program has finished writing it: tried again for a moment.
        return Passing(QStringLiteral("The port %1 is locked by the file %2, which does not say which program holds "
                                      "it. If no program is using the port, that file's owner (%3) or the "
                                      "administrator can remove it; then connect again.")
                           .arg(portName, lockPath, owner));
    const qint64 pid = holder->pid;
    const QString host = QString::fromStdString(holder->host);
    const QString appName = QString::fromStdString(holder->program);
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return Passing(QStringLiteral("The port %1 is in use by a program on the computer %2 (process %3). Quit that "
                                      "program, then connect again.")
                           .arg(portName, host)
                           .arg(pid));
    if (pid == QCoreApplication::applicationPid()) {
        // The lock names this process, which holds the port only through a link of its own. Any other lock
        // naming it was written by a program that had this process id before (or by someone who chose it):
        // its program has ended, and the lock stays until its owner removes it.
        // Qt takes such a lock for a running program's and never goes on to the clearing place.
        if (!clearing && OpenPorts::Holds(place))
            return AnotherWindow(portName);
        return LeftBehind(portName, lockPath, lock.owner);
    }
    if (!StillRuns(pid, appName)) {
        // Qt removes such a lock itself where it may, so this one is someone else's to remove.
        if (ended)
            *ended = true;
        return LeftBehind(portName, lockPath, lock.owner);
    }
    const QString name = ProcessName(static_cast<pid_t>(pid));
    const QString holderName = name.isEmpty() ? QStringLiteral("process %1").arg(pid)
                                              : QStringLiteral("%1, process %2").arg(name).arg(pid);
    return Passing(QStringLiteral("The port %1 is in use by another program (%2). Quit that program, then connect "
                                  "again.")
                       .arg(portName, holderName));
}

// The device opened here as QSerialPort has just opened it, with no lock in the way (open(2) alone, no
// setting changed). A device that opens here is held by nothing now: it is closed again at once, for the
// next try, and Free is returned.
PortHold JudgeDevice(const PortPlace& place)
{
    const QString& portName = place.name;
    const QByteArray device = QFile::encodeName(place.device);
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
        return Passing(RefusalText(portName, {PortOpenTry::Result::InUse, {}}));
    if (refusal == ENOENT || refusal == ENODEV || refusal == ENXIO)
        return Lasting(RefusalText(portName, {PortOpenTry::Result::NotFound, {}}));
    const QString words = QString::fromLocal8Bit(std::strerror(refusal));
    return Lasting(RefusalText(portName, {PortOpenTry::Result::Failed, words}));
}

} // namespace

QString DevicePath(const QString& portName)
{
    if (portName.startsWith(QLatin1Char('/')) || portName.startsWith(QLatin1String("./")) ||
        portName.startsWith(QLatin1String("../")))
        return portName;
    return QStringLiteral("/dev/") + portName;
}

PortPlace PlaceOf(const QString& portName)
{
    PortPlace place;
    place.name = portName;
    place.device = DevicePath(portName);
    if (struct stat info {}; ::stat(Encoded(place.device).c_str(), &info) == 0 && S_ISCHR(info.st_mode))
        place.number = info.st_rdev;
    QString name = place.device;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.prepend(QLatin1String("/LCK.."));
    for (const QString& folder :
         {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
          QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
          QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"), QDir::tempPath()}) {
        const QFileInfo info(folder);
        if (info.isReadable() && (QFile::exists(folder + name) || info.isWritable())) {
            place.lock = folder + name;
            place.clearing = place.lock + QStringLiteral(".rmlock");
            break;
        }
    }
    return place;
}

bool PortPlace::sameDevice(const PortPlace& other) const
{
    return device == other.device || (number != 0 && number == other.number);
}

PortHold LookBeforeTry(const PortPlace& place)
{
    const QString& portName = place.name;
    if (OpenPorts::Holds(place))
        return AnotherWindow(portName);
    if (place.lock.isEmpty())
        return {};
    // QSerialPort's open reads the lock through QLockFile, which waits for a writer on a named pipe and reads
    // a file whole, however large, or a device without end: what is no lock is refused before it is opened.
    const LockPlace lock = LookAtLockPlace(Encoded(place.lock));
    if (lock.kind == LockPlace::Kind::NotALock)
        return NotALock(portName, place.lock, lock.what, lock.owner);
    // While Qt clears a lock it takes for stale, it takes a lock of its own beside it and reads what stands
    // there as it reads a lock, waiting on a pipe as well. A small file there is a lock of that kind, which
    // Qt clears as it clears any stale lock (and which is judged once a try is refused); anything else
    // holds the open up.
    const LockPlace beside = LookAtLockPlace(Encoded(place.clearing));
    if (beside.kind == LockPlace::Kind::NotALock)
        return HeldUpBy(portName, place.clearing, beside.what, beside.owner);
    if (lock.kind == LockPlace::Kind::LockFile) {
        // Qt goes to the clearing place only from a lock it has read.
        for (const QString& path : {place.lock, place.clearing}) {
            const SmallFileRead read = ReadSmallFile(Encoded(path), kLockFileBound);
            if (read.result == SmallFileRead::Result::Unreadable && RefusedForRights(read.error))
                return Unreadable(portName, path, read.owner);
        }
    }
    return {};
}

PortHold JudgeRefusal(const PortPlace& place, const PortOpenTry& refused)
{
    if (refused.result != PortOpenTry::Result::InUse)
        return Lasting(RefusalText(place.name, refused));
    // Looked for in the order QSerialPort meets it: the lock file first, then the device.
    if (!place.lock.isEmpty()) {
        bool ended = false;
        if (PortHold lock = JudgeLock(place, place.lock, &ended); lock.kind != PortHold::Kind::Free) {
            // Qt clears an ended program's lock through a lock of its own at the clearing place: what it met
            // there (a lock it could not clear either, or one that a running program holds while it clears)
            // is what held the port.
            if (ended)
                if (PortHold beside = JudgeLock(place, place.clearing); beside.kind != PortHold::Kind::Free)
                    return beside;
            return lock;
        }
    }
    if (PortHold device = JudgeDevice(place); device.kind != PortHold::Kind::Free)
        return device;
    // Free at this look and still refused: Qt's own words are all there is to say.
    return Passing(RefusalText(place.name, {PortOpenTry::Result::Failed, refused.detail}));
}

QString TryNotBackText(const PortPlace& place, int seconds)
{
    // Named only where it is seen now, with the owner of what stands there now.
    for (const QString& path : {place.lock, place.clearing}) {
        if (path.isEmpty())
            continue;
        const LockPlace seen = LookAtLockPlace(Encoded(path));
        if (seen.kind == LockPlace::Kind::NotALock && seen.holdsUp)
            return QStringLiteral("The port %1 did not open within %2 seconds: %3 in the lock folder holds its "
                                  "opening up (%4, owned by %5). That file's owner or the administrator can remove "
                                  "it; then connect again.")
                .arg(place.name)
                .arg(seconds)
                .arg(path, QString::fromStdString(seen.what), UserName(seen.owner));
    }
    return QStringLiteral("The port %1 did not answer within %2 seconds. If it is on a USB adapter, unplug the adapter "
                          "and plug it in again; then connect again.")
        .arg(place.name)
        .arg(seconds);
}

QString TryStillOutText(const PortPlace& place)
{
    return QStringLiteral("The port %1 cannot be opened now: its last opening has not come back. If it is on a USB "
                          "adapter, unplug the adapter and plug it in again; then connect again.")
        .arg(place.name);
}

void RemoveOwnClearingLock(const PortPlace& place)
{
    if (place.clearing.isEmpty())
        return;
    const std::string path = Encoded(place.clearing);
    // Read without following a link and without waiting. In the sticky lock folder nobody but its owner (and
    // the administrator) can remove or replace this user's file, so the file read is the one removed.
    const SmallFileRead read = ReadSmallFile(path, kLockFileBound);
    if (read.result != SmallFileRead::Result::Read || read.owner != ::geteuid())
        return;
    const std::optional<LockHolder> holder = ParseLockFile(read.bytes);
    if (!holder || holder->pid != QCoreApplication::applicationPid() ||
        (!holder->host.empty() && QString::fromStdString(holder->host) != QSysInfo::machineHostName()))
        return;
    ::unlink(path.c_str());
}

} // namespace kv
