// A try at a port that does not come back. QSerialPort's open reads the port's lock, and a named pipe that
// another user puts in the lock's place just after the link's look at it keeps that read waiting for good.
// Each try is made on a thread of its own and waited for as an instrument is: the windows repaint (the wait's
// pump is called), Cancel ends it at once, and a try that has not come back within its time ends the Connect
// with words that name what holds it where that can be seen. The try left behind ends by itself once it can:
// it closes its port, which lets its lock go, and touches nothing of the link that gave it up. While it is
// out, a Connect to the same device is refused at once and starts no thread.
//
// The pipe is the test's own, in the lock's place of the test's own line, put there as the try starts; a
// second kind of try waits for the test before it opens the port as the system does. Both are let go when
// the case ends. The waits that the test means to pass run on a clock that each look moves on a few ticks;
// those it means to hold, on a clock that stands still (a try's time never passes while the machine is busy).
#include "instruments/PortLock.h"
#include "instruments/SerialLink.h"
#include "instruments/XTH.h"

#include "SerialTestSupport.h"
#include "XTHSim.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kv {
namespace {

// A clock that each look moves `step` ticks on, so that a try's time passes after a fixed number of looks.
class SteppingTicks {
public:
    explicit SteppingTicks(std::int64_t step)
    {
        TickClock::setTickSource([now = now_, step] { return *now += step; });
    }
    ~SteppingTicks() { TickClock::resetTickSource(); }
    SteppingTicks(const SteppingTicks&) = delete;
    SteppingTicks& operator=(const SteppingTicks&) = delete;

    std::int64_t now() const { return *now_; }

private:
    std::shared_ptr<std::int64_t> now_ = std::make_shared<std::int64_t>(1);
};

// A clock that stands still, so that a try's time passes only if the try has not come back for far longer
// than any load explains (then it moves on at once, and the test fails instead of hanging).
class TicksStandingStill {
public:
    TicksStandingStill()
    {
        TickClock::setTickSource([giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20)] {
            return std::chrono::steady_clock::now() < giveUp ? std::int64_t{1} : std::int64_t{1} << 40;
        });
    }
    ~TicksStandingStill() { TickClock::resetTickSource(); }
    TicksStandingStill(const TicksStandingStill&) = delete;
    TicksStandingStill& operator=(const TicksStandingStill&) = delete;
};

// The threads of this process.
int ThreadsNow()
{
    int threads = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks))
            threads += entry->d_name[0] != '.';
        ::closedir(tasks);
    }
    return threads;
}

// Up to a bound far beyond any load: false when `done` never held.
bool WithinAFarBound(const std::function<bool()>& done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// What holds a try: a pipe that the try put in the lock's place, or the test's word.
struct HeldTry {
    std::mutex mutex;
    std::condition_variable changed;
    bool letGo = false;
    bool tryUnderWay = false; // the try is about to open the port
    bool openedWithItsLock = false; // the try opened the port, and Qt's lock was there as it came back
    std::unique_ptr<test::InLocksPlace> pipe; // or whatever else the try put in the lock folder

    // What the try put in the lock folder let go and removed, then the test's word given: a try held before
    // the open meets a lock folder with nothing of the test's in it.
    void release()
    {
        std::unique_ptr<test::InLocksPlace> placed;
        {
            const std::lock_guard lock(mutex);
            placed = std::move(pipe);
        }
        placed.reset();
        {
            const std::lock_guard lock(mutex);
            letGo = true;
        }
        changed.notify_all();
    }
    // For the test's clock: until the try is under way, the try's time does not pass.
    void awaitTheTry()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return tryUnderWay; });
    }
};

// Up to a bound far beyond any load: the test fails instead of hanging.
bool EveryTryLeftBehindHasEnded()
{
    return WithinAFarBound([] { return QtSerialLink::TriesLeftBehind() == 0; });
}

class SerialLinkTryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureCoreApplication();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        lockFile = test::QtLockFileOf(port);
        ASSERT_FALSE(lockFile.isEmpty()) << "no lock file was found for " << device.portName();
    }
    void TearDown() override
    {
        InstrumentWait::setPump({});
        // Whatever the case's end, nothing it started waits on.
        held->release();
        EXPECT_TRUE(EveryTryLeftBehindHasEnded()) << "a try left behind did not end once let go";
    }

    enum class Kind { PipeInTheLocksPlace, HeldBeforeTheOpen };
    using Make = std::function<bool(const char*)>;
    // A link whose try does not come back until the test lets it go: a pipe put in the lock's place as the
    // try starts holds Qt's read of the lock, or the try waits for the test before it opens the port. A try
    // held before the open may put `make`'s file at `at` in the lock folder as it starts, after the link's
    // look before the try.
    std::unique_ptr<QtSerialLink> LinkThatIsHeld(Kind kind, const QString& at = {}, const Make& make = {})
    {
        return std::make_unique<QtSerialLink>([kind, lock = lockFile, held = held, at, make](QSerialPort& p) {
            std::unique_lock wait(held->mutex);
            if (kind == Kind::PipeInTheLocksPlace)
                held->pipe = std::make_unique<test::InLocksPlace>(
                    lock, [](const char* path) { return ::mkfifo(path, 0644) == 0; });
            else if (make)
                held->pipe = std::make_unique<test::InLocksPlace>(at, make);
            held->tryUnderWay = true;
            held->changed.notify_all();
            if (kind == Kind::HeldBeforeTheOpen)
                held->changed.wait(wait, [&] { return held->letGo; });
            wait.unlock();
            const PortOpenTry tried = OpenPort(p);
            const std::lock_guard back(held->mutex);
            held->openedWithItsLock = tried.result == PortOpenTry::Result::Opened && QFileInfo::exists(lock);
            return tried;
        });
    }

    // What holds the opening up in the lock folder (a pipe in the lock's place unless told), named with its
    // owner; or else nothing there to name.
    std::string NotBack(const char* owner, const QString& at = {}, const char* what = "a named pipe") const
    {
        return owner ? test::Cat("The port ", device.portName(), " did not open within 2 seconds: ",
                                 (at.isEmpty() ? lockFile : at).toStdString(), " in the lock folder holds its "
                                 "opening up (", what, ", owned by ", owner, "). That file's owner or the "
                                 "administrator can remove it; then connect again.")
                     : test::Cat("The port ", device.portName(),
                                 " did not answer within 2 seconds. If it is on a USB adapter, unplug the adapter and "
                                 "plug it in again; then connect again.");
    }

    sim::XTHSim device;
    const QString port = QString::fromStdString(device.portName());
    QString lockFile;
    std::shared_ptr<HeldTry> held = std::make_shared<HeldTry>();
};

TEST_F(SerialLinkTryTest, ATryThatDoesNotComeBackEndsTheConnectInItsTimeAndEndsByItselfOnceLetGo)
{
    const std::string me = test::ThisUser();
    struct Case {
        const char* name;
        Kind kind;
        std::string said;
        std::string againWhileOut; // a second Connect while the try is out
    };
    const Case cases[] = {
        {"a pipe in the lock's place", Kind::PipeInTheLocksPlace, NotBack(me.c_str()),
         test::Cat("The port ", device.portName(), " is locked by ", lockFile.toStdString(),
                   ", which is not a lock file (a named pipe). That file's owner (", me,
                   ") or the administrator can remove it; then connect again.")},
        // Nothing in the lock folder: the device itself holds the open, as a USB adapter that stopped answering.
        {"a try held in the device", Kind::HeldBeforeTheOpen, NotBack(nullptr),
         test::Cat("The port ", device.portName(),
                   " cannot be opened now: its last opening has not come back. If it is on a USB adapter, unplug the "
                   "adapter and plug it in again; then connect again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        held = std::make_shared<HeldTry>();
        {
            constexpr std::int64_t kStep = 6;
            const SteppingTicks ticks(kStep);
            int pumped = 0;
            InstrumentWait::setPump([&](std::int64_t, const std::string& awaited) {
                EXPECT_EQ(awaited, "Connecting...");
                if (++pumped == 1)
                    held->awaitTheTry();
                return false;
            });
            SerialOutcome refused;
            std::int64_t waited = 0;
            {
                std::unique_ptr<QtSerialLink> link = LinkThatIsHeld(c.kind);
                const InstrumentWait wait("Connecting...");
                const std::int64_t start = ticks.now();
                refused = link->open(port, XTH::kBaud);
                waited = ticks.now() - start;
                EXPECT_FALSE(wait.cancelled());
                EXPECT_FALSE(link->isOpen());
            } // the link goes before its try is let go
            EXPECT_FALSE(refused.ok);
            EXPECT_EQ(refused.message, c.said);
            // Two seconds, as the message says: held against the user's figure, not the constant it comes from.
            const std::int64_t twoSeconds = 2 * TickClock::kTicksPerSecond;
            EXPECT_GE(waited, twoSeconds);
            EXPECT_LE(waited, twoSeconds + 3 * kStep) << "waited beyond the try's time";
            EXPECT_GE(pumped, twoSeconds / kStep - 1) << "the windows did not repaint while the try was out";
            EXPECT_EQ(QtSerialLink::TriesLeftBehind(), 1);

            // Connect again while the try is out: refused at once, with no try, no thread and no wait.
            int tries = 0;
            QtSerialLink second([&](QSerialPort& p) {
                ++tries;
                return OpenPort(p);
            });
            const int threads = ThreadsNow();
            const std::int64_t before = ticks.now();
            const SerialOutcome whileOut = second.open(port, XTH::kBaud);
            EXPECT_FALSE(whileOut.ok);
            EXPECT_EQ(whileOut.message, c.againWhileOut);
            EXPECT_EQ(tries, 0) << "tried a device whose last try is still out";
            EXPECT_EQ(ThreadsNow(), threads) << "a thread was started";
            EXPECT_EQ(ticks.now(), before) << "waited on the program's clock";
            EXPECT_EQ(QtSerialLink::TriesLeftBehind(), 1);

            const int pumpedBefore = pumped;
            held->release();
            if (c.kind == Kind::HeldBeforeTheOpen) {
                // The try comes back with the port open: it closes it and removes its lock by itself, with no
                // call into any link (which would end a try that has ended).
                EXPECT_TRUE(WithinAFarBound([&] {
                    const std::lock_guard lock(held->mutex);
                    return held->openedWithItsLock;
                })) << "the try let go did not open the port";
                EXPECT_TRUE(WithinAFarBound([&] {
                    return !QFileInfo::exists(lockFile) && !QFileInfo(lockFile).isSymLink();
                })) << "the try that came back kept its lock";
            }
            ASSERT_TRUE(EveryTryLeftBehindHasEnded()) << "a try left behind did not end once let go";
            EXPECT_EQ(pumped, pumpedBefore) << "a try left behind reached the windows";
            InstrumentWait::setPump({});
        }
        // The try that opened the port once let go closed it again, and its lock went with it.
        EXPECT_FALSE(QFileInfo::exists(lockFile) || QFileInfo(lockFile).isSymLink()) << "left in the lock's place";
        int tries = 0;
        QtSerialLink again([&](QSerialPort& p) {
            ++tries;
            return OpenPort(p);
        });
        const TicksStandingStill clock;
        EXPECT_TRUE(test::Succeeded(again.open(port, XTH::kBaud))) << "the line did not open again";
        EXPECT_EQ(tries, 1);
    }
}

// A try that did not come back names what stands in the lock folder only where Qt's read of a lock could be
// waiting on it: a named pipe, a device other than the null device, or a link to one. Whatever else stands at
// the lock's place or at the clearing place is met and passed by that read, and then it was the device itself
// that did not answer: the user is told what helps with that. Each file is put there as the try starts, after
// the link's look before the try, and removed before the try is let go. Device files only the administrator
// can make; without those rights the rows of devices are left out here (LookAtLockPlace's own test looks at
// the system's devices where they stand).
TEST_F(SerialLinkTryTest, AGivenUpTryNamesOnlyWhatInTheLockFolderCanHoldItsOpeningUp)
{
    const std::string me = test::ThisUser();
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QByteArray pipe = QFile::encodeName(elsewhere.filePath(QStringLiteral("pipe")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
    const QByteArray nowhere = QFile::encodeName(elsewhere.filePath(QStringLiteral("gone")));
    struct stat zero {};
    struct stat null {};
    ASSERT_EQ(::stat("/dev/zero", &zero), 0);
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    const QByteArray probe = QFile::encodeName(elsewhere.filePath(QStringLiteral("device")));
    const bool makesDevices = ::mknod(probe.constData(), S_IFCHR | 0600, zero.st_rdev) == 0;
    ::unlink(probe.constData());
    const auto deviceOf = [](dev_t number) {
        return [number](const char* path) { return ::mknod(path, S_IFCHR | 0600, number) == 0; };
    };
    const auto fileOf = [](std::size_t bytes) {
        return [bytes](const char* path) {
            const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const std::string text(bytes, '1');
            const bool written = fd >= 0 && ::write(fd, text.data(), bytes) == static_cast<ssize_t>(bytes);
            if (fd >= 0)
                ::close(fd);
            return written;
        };
    };
    const auto linkTo = [](const char* target) {
        return [target](const char* path) { return ::symlink(target, path) == 0; };
    };
    struct Case {
        const char* name;
        Make make;
        const char* holdsUp; // what the words call it where it holds the opening up; null where it cannot
        bool device = false;
    };
    const Case cases[] = {
        {"a named pipe", [](const char* path) { return ::mkfifo(path, 0644) == 0; }, "a named pipe"},
        {"a folder", [](const char* path) { return ::mkdir(path, 0755) == 0; }, nullptr},
        {"a device", deviceOf(zero.st_rdev), "a device", true},
        {"the null device", deviceOf(null.st_rdev), nullptr, true},
        {"a link to a named pipe", linkTo(pipe.constData()), "a link to a named pipe"},
        {"a link to a device", linkTo("/dev/zero"), "a link to a device"},
        {"a link to nothing", linkTo(nowhere.constData()), nullptr},
        {"a link to /dev/null", linkTo("/dev/null"), nullptr},
        {"a socket",
         [](const char* path) {
             sockaddr_un address {};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             const bool bound =
                 fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             if (fd >= 0)
                 ::close(fd); // the socket's file stays
             return bound;
         },
         nullptr},
        {"a file larger than any lock", fileOf(kLockFileBound + 1), nullptr},
        {"a small file", fileOf(12), nullptr},
        {"an empty file", fileOf(0), nullptr},
    };
    for (const QString& at : {lockFile, lockFile + QStringLiteral(".rmlock")}) {
        for (const Case& c : cases) {
            if (c.device && !makesDevices)
                continue;
            SCOPED_TRACE(test::Cat(c.name, " at ", at.toStdString()));
            held = std::make_shared<HeldTry>();
            const SteppingTicks ticks(20);
            int pumped = 0;
            InstrumentWait::setPump([&](std::int64_t, const std::string&) {
                if (++pumped == 1)
                    held->awaitTheTry();
                return false;
            });
            std::unique_ptr<QtSerialLink> link = LinkThatIsHeld(Kind::HeldBeforeTheOpen, at, c.make);
            SerialOutcome refused;
            {
                const InstrumentWait wait("Connecting...");
                refused = link->open(port, XTH::kBaud);
            }
            bool placed = false;
            {
                const std::lock_guard lock(held->mutex);
                placed = held->pipe && held->pipe->placed();
            }
            EXPECT_TRUE(placed) << "the try did not put it there";
            EXPECT_FALSE(refused.ok);
            EXPECT_EQ(refused.message, c.holdsUp ? NotBack(me.c_str(), at, c.holdsUp) : NotBack(nullptr));
            link.reset();
            held->release();
            ASSERT_TRUE(EveryTryLeftBehindHasEnded()) << "a try left behind did not end once let go";
            InstrumentWait::setPump({});
        }
    }
}

// A try that has not come back holds its device by whatever name a Connect gives it: its path, its short
// name below /dev, or a link of another name to it. Each is refused at once as the first name is, with no
// try, no thread and no wait.
TEST_F(SerialLinkTryTest, WhileATryIsOutEveryNameOfItsDeviceIsRefusedAtOnce)
{
    ASSERT_TRUE(port.startsWith(QLatin1String("/dev/"))) << port.toStdString();
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString linked = folder.filePath(QStringLiteral("kv-port"));
    ASSERT_EQ(::symlink(device.portName().c_str(), QFile::encodeName(linked).constData()), 0);
    const SteppingTicks ticks(20);
    InstrumentWait::setPump([&, pumped = 0](std::int64_t, const std::string&) mutable {
        if (++pumped == 1)
            held->awaitTheTry();
        return false;
    });
    std::unique_ptr<QtSerialLink> link = LinkThatIsHeld(Kind::HeldBeforeTheOpen);
    {
        const InstrumentWait wait("Connecting...");
        ASSERT_EQ(link->open(port, XTH::kBaud).message, NotBack(nullptr));
    }
    ASSERT_EQ(QtSerialLink::TriesLeftBehind(), 1);
    for (const QString& name : {port, port.mid(5), linked}) {
        SCOPED_TRACE(name.toStdString());
        int tries = 0;
        QtSerialLink again([&](QSerialPort& p) {
            ++tries;
            return OpenPort(p);
        });
        const int threads = ThreadsNow();
        const std::int64_t before = ticks.now();
        const SerialOutcome refused = again.open(name, XTH::kBaud);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message,
                  test::Cat("The port ", name.toStdString(),
                            " cannot be opened now: its last opening has not come back. If it is on a USB adapter, "
                            "unplug the adapter and plug it in again; then connect again."));
        EXPECT_EQ(tries, 0) << "tried a device whose last try is still out";
        EXPECT_EQ(ThreadsNow(), threads) << "a thread was started";
        EXPECT_EQ(ticks.now(), before) << "waited on the program's clock";
    }
    InstrumentWait::setPump({});
}

TEST_F(SerialLinkTryTest, CancelEndsATryThatDoesNotComeBackAtOnce)
{
    const SteppingTicks ticks(1);
    int pumped = 0;
    InstrumentWait::setPump([&](std::int64_t, const std::string&) {
        if (++pumped == 1)
            held->awaitTheTry();
        return pumped == 3;
    });
    std::unique_ptr<QtSerialLink> link = LinkThatIsHeld(Kind::PipeInTheLocksPlace);
    const InstrumentWait wait("Connecting...");
    const std::int64_t start = ticks.now();
    EXPECT_FALSE(link->open(port, XTH::kBaud).ok);
    EXPECT_TRUE(wait.cancelled());
    EXPECT_EQ(pumped, 3) << "the wait went on after Cancel";
    EXPECT_LE(ticks.now() - start, 6) << "the wait went on after Cancel";
    EXPECT_FALSE(link->isOpen());
}

// The program ends while a try is still left behind, its thread blocked for good: it ends at once and as it
// always does, through its application object's event loop, with no word from Qt (a thread that still runs
// is never destroyed).
TEST(SerialLinkTryEnd, QuittingWhileATryIsLeftBehindEndsTheProgramAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::EnsureCoreApplication();
            const SteppingTicks ticks(10);
            QtSerialLink link([](QSerialPort&) {
                for (;;)
                    ::pause();
                return PortOpenTry{};
            });
            if (link.open(QStringLiteral("/nonexistent/kv-port"), XTH::kBaud).ok ||
                QtSerialLink::TriesLeftBehind() != 1)
                std::_Exit(2);
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            QCoreApplication::exec();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

} // namespace
} // namespace kv
