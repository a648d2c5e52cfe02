// Opening a port that something holds. Qt locks a serial port with a lock file named after the device and
// removes it only after the port is closed, so a port that another program is just letting go can still be
// locked for a moment: the open tries it again for a moment, on the program's clock, and a lock that stays
// refuses the open within a moment (0.3 s at most), naming the program that holds it. A lock that no
// moment changes (left behind by a program that has ended, or this program's own) is refused at the first
// try, and a refusal with no lock behind it is said in the system's words.
//
// Each lock is a file on the test's own pseudo-terminal line, written as QLockFile writes it for a holder
// of the test's choice (a child that sleeps until the test ends, one that has ended, this process), or a
// QLockFile this process holds. Most tries stand for Qt's refusal of the lock (PermissionError while the
// user may open the device), so that the link's own look at the lock is what the test sees; the others are
// the system's own try. The tries are counted through the link's opener.
//
// The lock folder is every user's to write, so what lies in a lock's place may be no lock: put there by the
// test on its own line, and removed when the case ends, however it ends.
#include "instruments/OpenPorts.h"
#include "instruments/PortHold.h"
#include "instruments/SerialLink.h"
#include "instruments/XTH.h"

#include "SerialTestSupport.h"
#include "XTHSim.h"

#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace kv {
namespace {

using Result = PortOpenTry::Result;

// The cases' clock: a tick at each look, as the devices' clock moves (no case here talks to its device),
// but none at the looks of the wait for a try to come back (a deadline beyond the moment of tries). Those
// the scheduler paces, a look each 1/60 s of real time until the try's thread has run: on a busy machine
// one try could outlast the moment, and a case would see a single try for a cause that is the machine's
// and not the link's. With the tries' own time left out, the moment holds the link's pauses between tries
// alone, however late each try runs. A try that is not back within 10 s lets the clock move again, so that
// it ends the case as the link's give-up instead of hanging it.
class TriesTakeNoTime {
public:
    TriesTakeNoTime()
    {
        TickClock::setAwaitingTickSource([state = state_](std::int64_t awaited) {
            const std::lock_guard lock(state->mutex);
            const bool tryOut = awaited != TickClock::kNothingAwaited &&
                                awaited - state->now > QtSerialLink::kInUseWaitTicks;
            const auto t = std::chrono::steady_clock::now();
            if (!tryOut)
                state->stillSince.reset();
            else if (!state->stillSince)
                state->stillSince = t;
            if (!tryOut || t - *state->stillSince > std::chrono::seconds(10))
                ++state->now;
            return state->now;
        });
    }
    ~TriesTakeNoTime() { TickClock::resetTickSource(); }
    // The tick last given out, without moving the clock.
    std::int64_t now() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->now;
    }
    TriesTakeNoTime(const TriesTakeNoTime&) = delete;
    TriesTakeNoTime& operator=(const TriesTakeNoTime&) = delete;

private:
    struct State {
        std::mutex mutex;
        std::int64_t now = 1;
        std::optional<std::chrono::steady_clock::time_point> stillSince;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class SerialLinkLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureCoreApplication();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        lockFile = test::QtLockFileOf(port);
        ASSERT_FALSE(lockFile.isEmpty()) << "no lock file was found for " << device.portName();
        ASSERT_GT(holder.pid(), 0) << "no process to hold a lock";
    }

    std::string HolderNamed() const
    {
        return test::Cat("The port ", device.portName(), " is in use by another program (",
                         test::ThisProgramName().toStdString(), ", process ", std::to_string(holder.pid()),
                         "). Quit that program, then connect again.");
    }
    std::string NoHolderSaid(const std::string& owner) const
    {
        return test::Cat("The port ", device.portName(), " is locked by the file ", lockFile.toStdString(),
                         ", which does not say which program holds it. If no program is using the port, that file's "
                         "owner (", owner, ") or the administrator can remove it; then connect again.");
    }
    std::string LeftBehind(const std::string& owner) const
    {
        return test::Cat("The port ", device.portName(), " is locked by the file ", lockFile.toStdString(),
                         ", left behind by a program that has ended. That file's owner (", owner,
                         ") or the administrator can remove it; then connect again.");
    }

    struct Opened {
        SerialOutcome outcome;
        int tries = 0;
        std::int64_t ticks = 0; // moved while it opened
    };
    // The system's own try, through a link of its own, run on a thread of its own with a deadline far beyond
    // any load, so that an open that waits on what the test placed fails the test instead of hanging it:
    // what was placed is then let go, which lets a wait on a pipe go on to its end. A wait that nothing can
    // end (a read without end) ends the run, as a failure, with what the case put in the lock folder removed
    // first.
    Opened OpenOnItsOwnThread(test::InLocksPlace& placed, const char* what, bool canBeLetGo)
    {
        std::future<Opened> opening = std::async(std::launch::async, [&] {
            Opened opened;
            QtSerialLink own([&](QSerialPort& p) {
                ++opened.tries;
                return OpenPort(p);
            });
            const std::int64_t start = ticks.now();
            opened.outcome = own.open(port, XTH::kBaud);
            opened.ticks = ticks.now() - start;
            return opened;
        });
        if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the open waited on " << what << " for 10 s";
            placed.remove();
            if (!canBeLetGo) {
                // Nor is a lock written for the case left in the lock folder.
                for (const QString& name : {lockFile, lockFile + QStringLiteral(".rmlock")})
                    ::unlink(QFile::encodeName(name).constData());
                std::fprintf(stderr, "The open waited on %s in the lock folder for 10 s: stopped.\n", what);
                std::abort();
            }
        }
        return opening.get();
    }

    TriesTakeNoTime ticks;
    sim::XTHSim device;
    const QString port = QString::fromStdString(device.portName());
    const test::SleepingChild holder; // a running program, other than this one
    QString lockFile;
    int tries = 0;
    bool refusedAsLocked = false; // each try ends as Qt's refusal of a lock
    std::function<void()> beforeTry;
    QtSerialLink link{[this](QSerialPort& p) {
        ++tries;
        if (beforeTry)
            beforeTry();
        return refusedAsLocked ? PortOpenTry{Result::InUse, QStringLiteral("Permission error while locking")}
                               : OpenPort(p);
    }};
};

TEST_F(SerialLinkLockTest, APortWhoseLockGoesAMomentLaterOpens)
{
    test::WrittenLock lastUser(lockFile, holder.pid());
    ASSERT_TRUE(lastUser.written());
    // The last user lets go between the second try and the third.
    beforeTry = [&] {
        if (tries == 3)
            lastUser.remove();
    };
    const SerialOutcome opened = link.open(port, XTH::kBaud);
    EXPECT_TRUE(opened.ok) << "an open met the lock its last user was letting go, and was refused: " << opened.message;
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(tries, 3);
}

TEST_F(SerialLinkLockTest, APortThatStaysLockedIsRefusedWithinAMomentNamingItsHolder)
{
    test::WrittenLock held(lockFile, holder.pid());
    ASSERT_TRUE(held.written());
    const std::int64_t start = ticks.now();
    const SerialOutcome refused = link.open(port, XTH::kBaud);
    const std::int64_t waited = ticks.now() - start;
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(refused.message, HolderNamed());
    EXPECT_GT(tries, 1) << "a lock can be on its way: it is tried again";
    EXPECT_LE(waited, TickClock::kTicksPerSecond * 3 / 10) << "refused within 0.3 s";
    // A tick at least between two tries: the wait is on the program's clock, not the machine's.
    EXPECT_LE(tries, waited + 1);

    held.remove();
    tries = 0;
    EXPECT_TRUE(test::Succeeded(link.open(port, XTH::kBaud))) << "the lock let go";
    EXPECT_EQ(tries, 1);
}

// A clock that stands still while the link only looks at it, and moves a tick at a look that repeats the
// one before it: the same deadline looked at again with no try made between, which is a wait for time to
// pass. A look at the deadline of a try under way (further off than the whole moment of tries) neither
// moves it nor counts as the look before, so that how soon the try's thread runs counts for nothing. An
// open that tries again without waiting between its tries therefore makes them all at one tick.
class MovedOnlyByWaits {
public:
    MovedOnlyByWaits()
    {
        TickClock::setAwaitingTickSource([state = state_](std::int64_t awaited) {
            const std::lock_guard lock(state->mutex);
            if (awaited == TickClock::kNothingAwaited || awaited - state->now > QtSerialLink::kInUseWaitTicks)
                return state->now;
            if (state->lastAwaited == awaited && state->now < awaited)
                ++state->now;
            state->lastAwaited = awaited;
            return state->now;
        });
    }
    ~MovedOnlyByWaits() { TickClock::resetTickSource(); }
    MovedOnlyByWaits(const MovedOnlyByWaits&) = delete;
    MovedOnlyByWaits& operator=(const MovedOnlyByWaits&) = delete;

    // A try is made: the next look is a new one. Returns the tick it is made at.
    std::int64_t tried()
    {
        const std::lock_guard lock(state_->mutex);
        state_->lastAwaited.reset();
        return state_->now;
    }
    void advance(std::int64_t ticks)
    {
        const std::lock_guard lock(state_->mutex);
        state_->now += ticks;
    }

private:
    struct State {
        std::mutex mutex;
        std::int64_t now = 1;
        std::optional<std::int64_t> lastAwaited;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Between two tries at a held port the link waits on the clock: it never tries again at the tick of its
// last try, however fast the machine, so that the moment of tries is a handful of tries, not a spin that
// holds a core and the port's lock folder for a quarter of a second.
TEST_F(SerialLinkLockTest, TriesAtAHeldPortAreATickApartAtLeast)
{
    const test::WrittenLock held(lockFile, holder.pid());
    ASSERT_TRUE(held.written());
    MovedOnlyByWaits clock; // in place of the fixture's, until the case ends
    refusedAsLocked = true;
    std::int64_t lastTry = -1;
    int atTheSameTick = 0;
    beforeTry = [&] {
        const std::int64_t at = clock.tried();
        if (at == lastTry && ++atTheSameTick >= 50)
            clock.advance(QtSerialLink::kInUseWaitTicks); // lets an open that never waits end its moment
        lastTry = at;
    };
    const SerialOutcome refused = link.open(port, XTH::kBaud);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, HolderNamed());
    EXPECT_EQ(atTheSameTick, 0) << "tried again at the tick of the try before, " << tries << " tries in all";
    EXPECT_GT(tries, 1) << "a lock can be on its way: it is tried again";
    EXPECT_LE(tries, QtSerialLink::kInUseWaitTicks + 1);
}

// What the lock says of its holder decides whether a moment can change it, and what the user is told.
TEST_F(SerialLinkLockTest, ALockSaysWhoHoldsThePortAndOnlyOneThatMayGoIsTriedAgain)
{
    struct Case {
        const char* name;
        QByteArray lock;
        std::string said;
        bool triedAgain;
    };
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray program = test::ThisProgramName().toUtf8();
    const QByteArray child = QByteArray::number(holder.pid());
    const pid_t ended = test::EndedProcessId();
    ASSERT_GT(ended, 0);
    const std::string me = test::ThisUser(); // the test writes the lock files
    const Case cases[] = {
        {"a running program", child + '\n' + program + '\n' + host + '\n', HolderNamed(), true},
        {"a running program that names no computer", child + '\n' + program + "\n\n", HolderNamed(), true},
        {"a program that has ended", QByteArray::number(ended) + '\n' + program + '\n' + host + '\n',
         LeftBehind(me), false},
        // Its process id has since been given to another program.
        {"a program whose id runs another", child + "\nkv-ended-program\n" + host + '\n', LeftBehind(me), false},
        {"another computer", child + '\n' + program + "\nkv-elsewhere\n",
         test::Cat("The port ", device.portName(), " is in use by a program on the computer kv-elsewhere (process ",
                   child.toStdString(), "). Quit that program, then connect again."),
         true},
        // Written by a Qt before 5.10, three lines; and with a carriage return before each line feed.
        {"three lines", child + '\n' + program + '\n' + host + '\n', HolderNamed(), true},
        {"lines ended by CR LF", child + "\r\n" + program + "\r\n" + host + "\r\n", HolderNamed(), true},
        {"no holder written", QByteArray(), NoHolderSaid(me), true},
        // Still being written (Qt writes it in one go): the process id's line unfinished.
        {"an unfinished first line", child, NoHolderSaid(me), true},
        {"a process id that is no number", "42x\n" + program + '\n' + host + '\n', NoHolderSaid(me), true},
    };
    refusedAsLocked = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::WrittenLock lock(lockFile, c.lock);
        ASSERT_TRUE(lock.written());
        tries = 0;
        const std::int64_t start = ticks.now();
        const SerialOutcome refused = link.open(port, XTH::kBaud);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, c.said);
        if (c.triedAgain) {
            EXPECT_GT(tries, 1);
            EXPECT_LE(ticks.now() - start, TickClock::kTicksPerSecond * 3 / 10);
        } else {
            EXPECT_EQ(tries, 1) << "tried again for a lock that no moment lifts";
        }
    }
}

// Whatever lies in a lock's place and is no lock is refused at once, before any try (QSerialPort's open reads
// the lock and would wait on it: a pipe until a writer comes, a link to /dev/zero until memory runs out),
// said as what it is. Each open runs on a thread of its own with a deadline far beyond any load, so that an
// open that waits on a pipe fails the test instead of hanging it: the pipe is then given a writer, which
// lets the open go on to its end.
TEST_F(SerialLinkLockTest, WhatIsNoLockInTheLocksPlaceIsRefusedAtOnceAsWhatItIs)
{
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QByteArray aLock = QFile::encodeName(elsewhere.filePath(QStringLiteral("LCK..elsewhere")));
    const test::WrittenLock lockElsewhere(QFile::decodeName(aLock), holder.pid());
    ASSERT_TRUE(lockElsewhere.written());
    const QByteArray nowhere = QFile::encodeName(elsewhere.filePath(QStringLiteral("gone")));
    struct Case {
        const char* what; // as the refusal says it
        std::function<bool(const char*)> place;
        bool pipe = false;
    };
    const Case cases[] = {
        {"a named pipe", [](const char* path) { return ::mkfifo(path, 0644) == 0; }, true},
        {"a file of 67108864 bytes, larger than any lock",
         [](const char* path) {
             const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
             const bool sized = fd >= 0 && ::ftruncate(fd, off_t{64} << 20) == 0; // sparse: no disk taken
             if (fd >= 0)
                 ::close(fd);
             return sized;
         }},
        {"a link to nothing", [&](const char* path) { return ::symlink(nowhere.constData(), path) == 0; }},
        {"a folder", [](const char* path) { return ::mkdir(path, 0755) == 0; }},
        // A lock of a running holder, but through a link, which no QLockFile makes.
        {"a link to a file", [&](const char* path) { return ::symlink(aLock.constData(), path) == 0; }},
        // Last, as nothing could end an open that read it.
        {"a link to a device", [](const char* path) { return ::symlink("/dev/zero", path) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::InLocksPlace noLock(lockFile, c.place);
        ASSERT_TRUE(noLock.placed()) << std::strerror(errno);
        const Opened opened = OpenOnItsOwnThread(noLock, c.what, c.pipe);
        EXPECT_FALSE(opened.outcome.ok);
        EXPECT_EQ(opened.outcome.message,
                  test::Cat("The port ", device.portName(), " is locked by ", lockFile.toStdString(),
                            ", which is not a lock file (", c.what, "). That file's owner (", test::ThisUser(),
                            ") or the administrator can remove it; then connect again."));
        // Refused by the look: no try that could read the file, no pause and no deadline on the clock.
        EXPECT_EQ(opened.tries, 0);
        EXPECT_EQ(opened.ticks, 0) << "waited on the program's clock";
    }
    EXPECT_FALSE(QFileInfo::exists(lockFile) || QFileInfo(lockFile).isSymLink()) << "left in the lock's place";
    EXPECT_TRUE(test::Succeeded(link.open(port, XTH::kBaud))) << "the line opens once its lock's place is clear";
}

// While Qt clears a lock it takes for stale (an ended program's), it takes a lock of its own beside it, at the
// lock's name and ".rmlock", and reads what stands there as it reads a lock: a pipe there holds its open for
// good. Whatever stands there and is no lock is refused at once, before any try, said as what it is and whose
// it is.
TEST_F(SerialLinkLockTest, WhatStandsWhereAStaleLockIsClearedIsRefusedAtOnceAsWhatItIs)
{
    const pid_t ended = test::EndedProcessId();
    ASSERT_GT(ended, 0);
    const QString clearing = lockFile + QStringLiteral(".rmlock");
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QByteArray aLock = QFile::encodeName(elsewhere.filePath(QStringLiteral("LCK..elsewhere")));
    const test::WrittenLock lockElsewhere(QFile::decodeName(aLock), ended);
    ASSERT_TRUE(lockElsewhere.written());
    struct Case {
        const char* what;
        std::function<bool(const char*)> place;
    };
    const Case cases[] = {
        {"a named pipe", [](const char* path) { return ::mkfifo(path, 0644) == 0; }},
        {"a file of 67108864 bytes, larger than any lock",
         [](const char* path) {
             const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
             const bool sized = fd >= 0 && ::ftruncate(fd, off_t{64} << 20) == 0; // sparse: no disk taken
             if (fd >= 0)
                 ::close(fd);
             return sized;
         }},
        {"a folder", [](const char* path) { return ::mkdir(path, 0755) == 0; }},
        {"a link to a file", [&](const char* path) { return ::symlink(aLock.constData(), path) == 0; }},
        {"a link to a device", [](const char* path) { return ::symlink("/dev/zero", path) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::WrittenLock leftBehind(lockFile, ended);
        ASSERT_TRUE(leftBehind.written());
        test::InLocksPlace beside(clearing, c.place);
        ASSERT_TRUE(beside.placed()) << std::strerror(errno);
        const Opened opened = OpenOnItsOwnThread(beside, c.what, std::string_view(c.what) != "a link to a device");
        EXPECT_FALSE(opened.outcome.ok);
        EXPECT_EQ(opened.outcome.message,
                  test::Cat("The port ", device.portName(), " is held up by ", clearing.toStdString(), " (", c.what,
                            "), which stands where the port's stale lock is cleared. That file's owner (", test::ThisUser(),
                            ") or the administrator can remove it; then connect again."));
        EXPECT_EQ(opened.tries, 0) << "a try met what stands beside the lock";
        EXPECT_EQ(opened.ticks, 0) << "waited on the program's clock";
        beside.remove();
        EXPECT_FALSE(QFileInfo::exists(clearing + QStringLiteral(".rmlock"))) << "Qt went on to a name beyond";
    }
    EXPECT_TRUE(test::Succeeded(link.open(port, XTH::kBaud))) << "the line opens once the lock folder is clear";
}

// What Qt leaves at the clearing place is a lock of its own, in the lock's format: judged as a lock is. One
// of an ended program is cleared by Qt's own open where the user may remove it, and is named with its owner
// where the user may not (another user's file, which this thread's rights do not reach); one that a
// running program holds while it clears the lock is one a moment may lift. Each beside a lock left behind by
// an ended program of the user's own, met by the system's own try.
TEST_F(SerialLinkLockTest, ALockAtTheClearingPlaceIsJudgedAsALock)
{
    const pid_t ended = test::EndedProcessId();
    ASSERT_GT(ended, 0);
    const QString clearing = lockFile + QStringLiteral(".rmlock");
    constexpr uid_t kOtherUser = 65534;
    const passwd* other = ::getpwuid(kOtherUser);
    const std::string otherUser = other ? other->pw_name : "user 65534";
    struct Case {
        const char* name;
        pid_t holder;
        bool othersFile;
        std::string said; // empty: the port opens
    };
    const Case cases[] = {
        {"the user's own, of an ended program", ended, false, {}},
        {"another user's, of an ended program", ended, true,
         test::Cat("The port ", device.portName(), " is locked by the file ", clearing.toStdString(),
                   ", left behind by a program that has ended. That file's owner (", otherUser,
                   ") or the administrator can remove it; then connect again.")},
        {"a running program's", holder.pid(), false, HolderNamed()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WrittenLock leftBehind(lockFile, ended);
        ASSERT_TRUE(leftBehind.written());
        test::WrittenLock beside(clearing, c.holder);
        ASSERT_TRUE(beside.written());
        if (c.othersFile && ::chown(QFile::encodeName(clearing).constData(), kOtherUser, static_cast<gid_t>(-1)) != 0)
            GTEST_SKIP() << "only the administrator can give the file to another user";
        tries = 0;
        const std::int64_t start = ticks.now();
        SerialOutcome outcome;
        {
            const test::WithoutCapabilities asAnyUser({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER});
            ASSERT_TRUE(asAnyUser.active());
            outcome = link.open(port, XTH::kBaud);
        }
        if (c.said.empty()) {
            EXPECT_TRUE(test::Succeeded(outcome)) << "a stale lock at the clearing place barred the port";
            EXPECT_EQ(tries, 1);
            link.close();
            // Qt cleared both, and its own lock went with the close.
            EXPECT_FALSE(QFileInfo::exists(lockFile));
            EXPECT_FALSE(QFileInfo::exists(clearing));
            leftBehind.remove();
            beside.remove();
        } else {
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.message, c.said);
            if (c.holder == ended)
                EXPECT_EQ(tries, 1) << "tried again for a lock that no moment lifts";
            else
                EXPECT_GT(tries, 1) << "a running program clearing the lock may be done in a moment";
            EXPECT_LE(ticks.now() - start, TickClock::kTicksPerSecond * 3 / 10);
            EXPECT_TRUE(QFileInfo::exists(clearing));
        }
    }
}

// At its end the program removes what its tries left at the clearing place in its own name (a try given up
// while Qt held its lock there), and nothing else: neither a file naming another program nor another user's
// file naming this process.
TEST_F(SerialLinkLockTest, AtTheEndTheProgramRemovesItsOwnLockAtTheClearingPlaceOnly)
{
    const QString clearing = lockFile + QStringLiteral(".rmlock");
    constexpr uid_t kOtherUser = 65534;
    struct Case {
        const char* name;
        qint64 pid;
        bool othersFile;
        bool removed;
    };
    const Case cases[] = {
        {"this process's", QCoreApplication::applicationPid(), false, true},
        {"another program's", holder.pid(), false, false},
        {"another user's naming this process", QCoreApplication::applicationPid(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::Succeeded(link.open(port, XTH::kBaud)));
        test::WrittenLock left(clearing, c.pid);
        ASSERT_TRUE(left.written());
        if (c.othersFile && ::chown(QFile::encodeName(clearing).constData(), kOtherUser, static_cast<gid_t>(-1)) != 0)
            GTEST_SKIP() << "only the administrator can give the file to another user";
        OpenPorts::CloseAll();
        EXPECT_FALSE(link.isOpen());
        EXPECT_FALSE(QFileInfo::exists(lockFile)) << "the port's lock outlived the end";
        EXPECT_EQ(QFileInfo::exists(clearing), !c.removed);
    }
}

// The program works out a port's device and lock files by Qt's rule once for each Connect; held here against
// the file that Qt itself makes as it opens the port, for each name of one device: its path, its short name
// below /dev, and a link of another name to it.
TEST(PortPlace, IsWhereQtKeepsTheLockForEveryNameOfTheDevice)
{
    test::EnsureCoreApplication();
    sim::XTHSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    const QString path = QString::fromStdString(device.portName());
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString linked = folder.filePath(QStringLiteral("kv-port"));
    ASSERT_EQ(::symlink(device.portName().c_str(), QFile::encodeName(linked).constData()), 0);
    struct stat info {};
    ASSERT_EQ(::stat(device.portName().c_str(), &info), 0);
    const PortPlace first = PlaceOf(path);
    for (const QString& name : {path, path.mid(5), linked}) {
        SCOPED_TRACE(name.toStdString());
        const PortPlace place = PlaceOf(name);
        EXPECT_EQ(place.name, name);
        EXPECT_EQ(place.device, name == linked ? linked : path);
        EXPECT_EQ(place.number, info.st_rdev);
        EXPECT_TRUE(place.sameDevice(first));
        EXPECT_EQ(place.clearing, place.lock + QStringLiteral(".rmlock"));
        // The one file that Qt's open leaves this process holding.
        const std::set<std::pair<dev_t, ino_t>> before = test::OpenRegularFiles();
        QSerialPort qts(name);
        ASSERT_TRUE(qts.open(QIODevice::ReadWrite)) << qts.errorString().toStdString();
        std::set<std::pair<dev_t, ino_t>> made = test::OpenRegularFiles();
        for (const auto& file : before)
            made.erase(file);
        struct stat lock {};
        ASSERT_EQ(::stat(QFile::encodeName(place.lock).constData(), &lock), 0) << "no file at " << place.lock.toStdString();
        EXPECT_EQ(made, (std::set<std::pair<dev_t, ino_t>>{{lock.st_dev, lock.st_ino}}))
            << place.lock.toStdString() << " is not the file Qt made";
        qts.close();
    }
}

// "Another window of this program" is said only where a window of this program holds the port: a lock that
// names this process and that no link of this program holds was written by a program that had this process
// id before (or by someone who chose it), and is judged as any other lock left behind, file and owner named.
TEST_F(SerialLinkLockTest, OnlyAPortAWindowOfThisProgramHoldsIsSaidToBeInUseByAnotherWindow)
{
    {
        QtSerialLink otherWindow;
        ASSERT_TRUE(test::Succeeded(otherWindow.open(port, XTH::kBaud)));
        const SerialOutcome refused = link.open(port, XTH::kBaud);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message,
                  test::Cat("The port ", device.portName(),
                            " is in use by another window of this program. Disconnect the instrument there, then "
                            "connect again."));
        EXPECT_EQ(tries, 0) << "tried a port this program holds";
        otherWindow.close();
        tries = 0;
        EXPECT_TRUE(test::Succeeded(link.open(port, XTH::kBaud))) << "the other window let go";
        EXPECT_EQ(tries, 1);
        link.close();
    }
    // Qt's own lock, taken in this process by no link; and a lock naming this process, made by another user.
    constexpr uid_t kOtherUser = 65534;
    struct Case {
        const char* name;
        bool otherUsers;
    };
    for (const Case c : {Case{"Qt's lock of no window", false}, Case{"another user's lock naming this process", true}}) {
        SCOPED_TRACE(c.name);
        QLockFile qtLock(lockFile);
        std::unique_ptr<test::WrittenLock> written;
        std::string owner = test::ThisUser();
        if (!c.otherUsers) {
            ASSERT_TRUE(qtLock.tryLock(0));
        } else {
            written = std::make_unique<test::WrittenLock>(lockFile, QCoreApplication::applicationPid());
            ASSERT_TRUE(written->written());
            if (::chown(lockFile.toLocal8Bit().constData(), kOtherUser, static_cast<gid_t>(-1)) != 0)
                GTEST_SKIP() << "only the administrator can give the lock file to another user";
            const passwd* other = ::getpwuid(kOtherUser);
            owner = other ? other->pw_name : "user 65534";
        }
        tries = 0;
        const SerialOutcome refused = link.open(port, XTH::kBaud);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, LeftBehind(owner));
        EXPECT_EQ(tries, 1) << "tried again for a lock that no moment lifts";
    }
}

// With no lock file, what refused the device is asked of the device itself.
TEST_F(SerialLinkLockTest, ARefusalWithNoLockBehindItIsSaidInTheSystemsWords)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    refusedAsLocked = true;
    struct Case {
        QString port;
        std::string said;
    };
    const Case cases[] = {
        {folder.path(), test::Cat("The port ", folder.path().toStdString(), " could not be opened (Is a directory).")},
        {folder.filePath(QStringLiteral("gone")),
         test::Cat("The port ", folder.filePath(QStringLiteral("gone")).toStdString(),
                   " was not found. Check that the instrument is plugged in and switched on.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        tries = 0;
        const SerialOutcome refused = link.open(c.port, XTH::kBaud);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, c.said);
        EXPECT_EQ(tries, 1);
    }
}

// Another program took the line for its own use (TIOCEXCL), with no lock of Qt's: the system's own try
// meets it as a user does (root passes it), and it is tried again as a lock is, however late the machine
// runs the try: the first is held up here for longer than the whole moment of tries.
TEST_F(SerialLinkLockTest, ALineTakenForAnotherProgramsOwnUseIsInUse)
{
    struct TakenLine {
        int fd;
        ~TakenLine()
        {
            if (fd >= 0) {
                ::ioctl(fd, TIOCNXCL);
                ::close(fd);
            }
        }
    } const taken{::open(device.portName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)};
    ASSERT_GE(taken.fd, 0);
    ASSERT_EQ(::ioctl(taken.fd, TIOCEXCL), 0);
    beforeTry = [this] {
        if (tries == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(
                1000 * QtSerialLink::kInUseWaitTicks / TickClock::kTicksPerSecond + 100));
    };
    SerialOutcome refused;
    {
        const test::WithoutCapabilities asAnyUser({CAP_SYS_ADMIN});
        ASSERT_TRUE(asAnyUser.active());
        refused = link.open(port, XTH::kBaud);
    }
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, test::Cat("The port ", device.portName(),
                                         " is in use by another program. Quit that program, then connect again."));
    EXPECT_GT(tries, 1) << "a line in another program's use may be let go a moment later: it is tried again";
}

// The case met in use: a program run by the administrator was killed and left its lock, which Qt finds
// stale and may not remove (another user's file in the shared, sticky lock folder). The system's own try.
TEST_F(SerialLinkLockTest, ALockLeftBehindThatTheUserMayNotRemoveIsSaidAsOneAtTheFirstTry)
{
    const pid_t ended = test::EndedProcessId();
    ASSERT_GT(ended, 0);
    const test::WrittenLock leftBehind(lockFile, ended);
    ASSERT_TRUE(leftBehind.written());
    constexpr uid_t kOtherUser = 65534;
    if (::chown(lockFile.toLocal8Bit().constData(), kOtherUser, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only the administrator can give the lock file to another user";
    const passwd* other = ::getpwuid(kOtherUser);
    const std::string owner = other ? other->pw_name : "user 65534";
    SerialOutcome refused;
    {
        const test::WithoutCapabilities asAnyUser({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER});
        if (!asAnyUser.active())
            GTEST_SKIP() << "the administrator's rights could not be left aside";
        refused = link.open(port, XTH::kBaud);
    }
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, LeftBehind(owner));
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(QFile::exists(lockFile)) << "the lock was someone else's to remove";
}

// A lock that another user made and that this user may not read cannot say who holds the port, however long
// the user waits, and Qt's open cannot read it either: it is said at once as such, file and owner named. This
// thread leaves aside the rights by which root reads every file.
TEST_F(SerialLinkLockTest, ALockTheUserMayNotReadIsSaidAtOnceNamingItsOwner)
{
    const test::WrittenLock held(lockFile, holder.pid());
    ASSERT_TRUE(held.written());
    constexpr uid_t kOtherUser = 65534;
    if (::chown(lockFile.toLocal8Bit().constData(), kOtherUser, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only the administrator can give the lock file to another user";
    ASSERT_EQ(::chmod(lockFile.toLocal8Bit().constData(), 0), 0);
    const passwd* other = ::getpwuid(kOtherUser);
    const std::string owner = other ? other->pw_name : "user 65534";
    SerialOutcome refused;
    const std::int64_t start = ticks.now();
    {
        const test::WithoutCapabilities asAnyUser({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER});
        if (!asAnyUser.active())
            GTEST_SKIP() << "the administrator's rights could not be left aside";
        refused = link.open(port, XTH::kBaud);
    }
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message,
              test::Cat("The port ", device.portName(), " is locked by the file ", lockFile.toStdString(),
                        ", which you may not read. If no program is using the port, that file's owner (", owner,
                        ") or the administrator can remove it; then connect again."));
    EXPECT_EQ(tries, 0) << "tried a port whose lock cannot be read";
    EXPECT_EQ(ticks.now() - start, 0) << "waited on the program's clock";
}

// What is put in the lock's place after a try was refused is looked at before it is read: by the judgement of
// a later try's refusal, and by the look before a later try, which each meet the pipe without waiting on it.
// The pipe is renamed over a running holder's lock, as another user would swap it in.
TEST_F(SerialLinkLockTest, APipeSwappedInAfterTheFirstTryIsRefusedWithoutAWait)
{
    refusedAsLocked = true;
    const std::string pipeSaid =
        test::Cat("The port ", device.portName(), " is locked by ", lockFile.toStdString(),
                  ", which is not a lock file (a named pipe). That file's owner (", test::ThisUser(),
                  ") or the administrator can remove it; then connect again.");
    struct Case {
        const char* name;
        bool duringThePause; // else as the second try starts
        int tries;
    };
    for (const Case c : {Case{"as the second try starts", false, 2}, Case{"during the pause after the first", true, 1}}) {
        SCOPED_TRACE(c.name);
        const test::WrittenLock held(lockFile, holder.pid()); // until the pipe is renamed over it
        ASSERT_TRUE(held.written());
        std::unique_ptr<test::InLocksPlace> pipe;
        const auto swapIn = [&] {
            if (pipe)
                return;
            const QString aside = lockFile + QStringLiteral(".kv-%1").arg(::getpid());
            pipe = std::make_unique<test::InLocksPlace>(lockFile, [&](const char* path) {
                const QByteArray made = QFile::encodeName(aside);
                return ::mkfifo(made.constData(), 0644) == 0 && ::rename(made.constData(), path) == 0;
            });
        };
        tries = 0;
        beforeTry = [&] {
            if (!c.duringThePause && tries == 2)
                swapIn();
        };
        InstrumentWait::setPump([&](std::int64_t, const std::string&) {
            if (c.duringThePause && tries == 1)
                swapIn();
            return false;
        });
        std::future<SerialOutcome> opening = std::async(std::launch::async, [&] {
            const InstrumentWait wait("Connecting...");
            return link.open(port, XTH::kBaud);
        });
        if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the open waited on the pipe for 10 s";
            pipe->remove(); // lets the read go on
        }
        const SerialOutcome refused = opening.get();
        InstrumentWait::setPump({});
        beforeTry = {};
        ASSERT_TRUE(pipe) << "the pipe was never swapped in";
        EXPECT_TRUE(pipe->placed());
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, pipeSaid);
        EXPECT_EQ(tries, c.tries);
    }
}

// A user cannot see which program another user's process runs (/proc/<pid>/exe), only the short name that the
// system shows for every process: a lock whose process id has since been given to another user's program
// of another name is one left behind, said so at the first try; one whose name is the holder's, cut as the
// system cuts it, is held. The child is another user's (nobody), and this thread leaves aside the rights by
// which root sees every process's program and signals every process.
TEST_F(SerialLinkLockTest, AHolderOfAnotherUserIsJudgedByTheShortNameOfItsProcess)
{
    constexpr uid_t kNobody = 65534;
    const QByteArray program = test::ThisProgramName().toUtf8();
    // The system cuts a short name at 15 bytes, here inside the "ü".
    const QByteArray cutInsideACharacter = QStringLiteral("kv-abcdefghijk\u00fc-meter").toUtf8();
    struct Case {
        const char* name;
        QByteArray shortName; // the child's own, empty: this program's as forked
        QByteArray lockNames; // the program the lock names
        const char* shown;    // the holder as the refusal names it; null: left behind
    };
    const std::string programCut = program.left(15).toStdString();
    const Case cases[] = {
        {"a program of another name", {}, "kv-other-program", nullptr},
        {"the holder, its name cut", {}, program, programCut.c_str()},
        {"the holder, its name cut inside a character", cutInsideACharacter, cutInsideACharacter, "kv-abcdefghijk"},
    };
    refusedAsLocked = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::OtherUsersChild child(kNobody, c.shortName);
        if (child.pid() <= 0)
            GTEST_SKIP() << "only the administrator can start a process of another user";
        QFile comm(QStringLiteral("/proc/%1/comm").arg(child.pid()));
        ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
        ASSERT_EQ(comm.readAll(), (c.shortName.isEmpty() ? program : c.shortName).left(15) + '\n')
            << "the system shows the short name cut as it cuts a program's file name";
        const test::WrittenLock lock(lockFile, child.pid(), QString::fromUtf8(c.lockNames));
        ASSERT_TRUE(lock.written());
        tries = 0;
        SerialOutcome refused;
        {
            const test::WithoutCapabilities asAnotherUser({CAP_SYS_PTRACE, CAP_KILL});
            ASSERT_TRUE(asAnotherUser.active());
            char target[256];
            ASSERT_LT(::readlink(QByteArray("/proc/" + QByteArray::number(child.pid()) + "/exe").constData(), target,
                                 sizeof target),
                      0)
                << "another user's program is in sight";
            refused = link.open(port, XTH::kBaud);
        }
        EXPECT_FALSE(refused.ok);
        if (c.shown) {
            EXPECT_EQ(refused.message, test::Cat("The port ", device.portName(), " is in use by another program (",
                                                 c.shown, ", process ", std::to_string(child.pid()),
                                                 "). Quit that program, then connect again."));
            EXPECT_GT(tries, 1) << "a running holder may be letting go";
        } else {
            EXPECT_EQ(refused.message, LeftBehind(test::ThisUser()));
            EXPECT_EQ(tries, 1) << "tried again for a lock that no moment lifts";
        }
    }
}

} // namespace
} // namespace kv
