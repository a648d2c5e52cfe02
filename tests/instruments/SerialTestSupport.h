#pragma once
// Shared set-up of the serial driver tests: an application object for QSerialPort's notifiers. Their tick
// clock is sim::DeviceTicks, which follows the simulated devices instead of real time.
#include "DeviceTicks.h"
#include "instruments/PortHold.h"
#include "instruments/SerialLink.h"
#include "Succeeded.h" // the refusal's words in a failed Connect

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QStringList>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The regular files this process holds open, each by its device and inode.
inline std::set<std::pair<dev_t, ino_t>> OpenRegularFiles()
{
    std::set<std::pair<dev_t, ino_t>> files;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return files;
    while (const dirent* entry = ::readdir(fds)) {
        struct stat info {};
        if (::fstatat(::dirfd(fds), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
            files.emplace(info.st_dev, info.st_ino);
    }
    ::closedir(fds);
    return files;
}

// Where Qt keeps the lock of a port, as the program works it out (PlaceOf), once it is seen to be the file
// that Qt makes: QLockFile holds its lock open, so the lock is a regular file that this process holds open
// once QSerialPort has opened the port, and did not before. Empty when the port does not open, or when the
// program's place is not the file that Qt made.
inline QString QtLockFileOf(const QString& device)
{
    const std::set<std::pair<dev_t, ino_t>> before = OpenRegularFiles();
    QSerialPort port(device);
    if (!port.open(QIODevice::ReadWrite))
        return {};
    const std::set<std::pair<dev_t, ino_t>> after = OpenRegularFiles();
    const QString lock = PlaceOf(device).lock;
    struct stat info {};
    const bool qtsOwn = !lock.isEmpty() && ::stat(QFile::encodeName(lock).constData(), &info) == 0 &&
                        after.count({info.st_dev, info.st_ino}) == 1 && before.count({info.st_dev, info.st_ino}) == 0;
    port.close();
    return qtsOwn ? lock : QString();
}

// The file name of this program as the system shows its processes (and QLockFile looks at them). Asked of
// the system, as the application object may be one made with no arguments.
inline QString ThisProgramName()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
}

// The name of this process's user, who writes the tests' lock files.
inline std::string ThisUser()
{
    const passwd* user = ::getpwuid(::geteuid());
    return user ? user->pw_name : "user " + std::to_string(::geteuid());
}

// A process of this program that does nothing until the scope ends, then is ended: a running program other
// than this one, to hold a lock written for it. It holds no file of the parent's open (not the test's
// pseudo-terminal either), so it keeps no line from being given up, and it goes when the test process goes,
// however that ends.
class SleepingChild {
public:
    SleepingChild() : parent_(::getpid()), pid_(::fork())
    {
        if (pid_ == 0) {
            // A parent that ended before the request was made is seen by the parent id that changed.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent_)
                ::_exit(1);
            ::syscall(SYS_close_range, 3u, ~0u, 0u);
            for (;;)
                ::pause();
        }
    }
    ~SleepingChild()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    SleepingChild(const SleepingChild&) = delete;
    SleepingChild& operator=(const SleepingChild&) = delete;

    pid_t pid() const { return pid_; }

private:
    pid_t parent_;
    pid_t pid_;
};

// A process of another user that does nothing until the scope ends, then is ended: a running program whose
// program (/proc/<pid>/exe) a user other than root may not see, only the short name that the system shows
// for every process. That name is this program's, cut by the system as it cuts every program's file name,
// or `shortName` where given (which the system cuts the same way). Only the administrator can start one:
// pid() is -1 otherwise.
class OtherUsersChild {
public:
    explicit OtherUsersChild(uid_t user, const QByteArray& shortName = {})
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            char said = 'n';
            // Asked after the change of user, which clears it: the child goes when the test process goes.
            if (::setuid(user) == 0 && ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 &&
                (shortName.isEmpty() || ::prctl(PR_SET_NAME, shortName.constData()) == 0))
                said = 'y';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &said, 1);
            ::syscall(SYS_close_range, 3u, ~0u, 0u);
            if (said != 'y')
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char said = 0;
        ssize_t n = 0;
        do
            n = pid_ > 0 ? ::read(ready[0], &said, 1) : 0;
        while (n < 0 && errno == EINTR);
        ::close(ready[0]);
        started_ = n == 1 && said == 'y';
    }
    ~OtherUsersChild()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    OtherUsersChild(const OtherUsersChild&) = delete;
    OtherUsersChild& operator=(const OtherUsersChild&) = delete;

    pid_t pid() const { return started_ ? pid_ : -1; }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

// The process id of a program that has ended: a child that exits at once, waited for.
inline pid_t EndedProcessId()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return pid;
}

// A lock file as QLockFile writes it (process id, program, computer, then the machine's and the boot's
// ids), written for a holder of the test's choice where none is; removed when the scope ends.
class WrittenLock {
public:
    WrittenLock(QString path, qint64 pid, const QString& program = ThisProgramName(),
                const QString& host = QSysInfo::machineHostName())
        : WrittenLock(std::move(path), QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() +
                                           '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
                                           '\n')
    {
    }
    WrittenLock(QString path, const QByteArray& contents) : path_(std::move(path))
    {
        QFile file(path_);
        created_ = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        written_ = created_ && file.write(contents) == contents.size();
    }
    ~WrittenLock() { remove(); }
    WrittenLock(const WrittenLock&) = delete;
    WrittenLock& operator=(const WrittenLock&) = delete;

    bool written() const { return written_; }
    const QString& path() const { return path_; }
    // The holder lets go. A file that was there before is not this lock's to remove.
    void remove()
    {
        if (created_)
            QFile::remove(path_);
        created_ = written_ = false;
    }

private:
    QString path_;
    bool created_ = false;
    bool written_ = false;
};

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

// Whether the line's lock is gone and the line opens again at the first try, as another user would open it
// (root passes a line kept for another's use, so the check leaves that capability aside).
inline ::testing::AssertionResult OpensAgainAtTheFirstTry(const QString& port, const QString& lockFile,
                                                          std::int32_t baud)
{
    if (QFileInfo::exists(lockFile))
        return ::testing::AssertionFailure() << "the lock " << lockFile.toStdString() << " was left in the lock folder";
    int tries = 0;
    QtSerialLink next([&](QSerialPort& p) {
        ++tries;
        return OpenPort(p);
    });
    const WithoutCapabilities asAnyUser({CAP_SYS_ADMIN});
    if (!asAnyUser.active())
        return ::testing::AssertionFailure() << "the test could not leave root's capabilities aside";
    const SerialOutcome opened = next.open(port, baud);
    if (!opened.ok)
        return ::testing::AssertionFailure() << "the line did not open again: " << opened.message;
    if (tries != 1)
        return ::testing::AssertionFailure() << "the line opened only at try " << tries;
    return ::testing::AssertionSuccess();
}

// Something other than a lock in a lock's place, for the length of a scope: what `place` made there is
// removed when the scope ends (a folder as a folder, anything else as a name).
class InLocksPlace {
public:
    InLocksPlace(QString path, const std::function<bool(const char*)>& place)
        : path_(QFile::encodeName(path)), placed_(place(path_.constData()))
    {
    }
    ~InLocksPlace() { remove(); }
    InLocksPlace(const InLocksPlace&) = delete;
    InLocksPlace& operator=(const InLocksPlace&) = delete;

    bool placed() const { return placed_; }

    // An open that waits on a pipe put here is let go: one waiting for a writer (a read of the lock) and one
    // waiting for a reader (an open of it for writing) both go on, and the read meets the end of the file.
    // Both ends are held open until the name has gone, so that an open that reaches the pipe meanwhile goes
    // on as well instead of waiting on a pipe that nobody can open any more.
    void remove()
    {
        struct stat info {};
        if (!placed_ || ::lstat(path_.constData(), &info) != 0)
            return;
        int reader = -1;
        int writer = -1;
        if (S_ISFIFO(info.st_mode)) {
            reader = ::open(path_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            writer = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        }
        S_ISDIR(info.st_mode) ? ::rmdir(path_.constData()) : ::unlink(path_.constData());
        for (const int fd : {writer, reader})
            if (fd >= 0)
                ::close(fd);
        placed_ = false;
    }

private:
    QByteArray path_;
    bool placed_;
};

} // namespace kv::test
