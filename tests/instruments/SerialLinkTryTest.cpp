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
#include "instruments/SerialLink.h"
#include "instruments/XTH.h"

#include "SerialTestSupport.h"
#include "XTHSim.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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
    std::unique_ptr<test::InLocksPlace> pipe;

    // The test's word given, and the pipe let go and removed.
    void release()
    {
        std::unique_ptr<test::InLocksPlace> placed;
        {
            const std::lock_guard lock(mutex);
            letGo = true;
            placed = std::move(pipe);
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
    // A link whose try does not come back until the test lets it go: a pipe put in the lock's place as the
    // try starts holds Qt's read of the lock, or the try waits for the test before it opens the port.
    std::unique_ptr<QtSerialLink> LinkThatIsHeld(Kind kind)
    {
        return std::make_unique<QtSerialLink>([kind, lock = lockFile, held = held](QSerialPort& p) {
            std::unique_lock wait(held->mutex);
            if (kind == Kind::PipeInTheLocksPlace)
                held->pipe = std::make_unique<test::InLocksPlace>(
                    lock, [](const char* path) { return ::mkfifo(path, 0644) == 0; });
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

    // A pipe in the lock folder, named with its owner; or else nothing there to name.
    std::string NotBack(const char* owner) const
    {
        return owner ? test::Cat("The port ", device.portName(), " did not open within 2 seconds: ",
                                 lockFile.toStdString(), " in the lock folder holds its opening up (a named pipe, "
                                 "owned by ", owner, "). That file's owner or the administrator can remove it; then "
                                 "connect again.")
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
