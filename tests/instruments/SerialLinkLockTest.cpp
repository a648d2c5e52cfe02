// Opening a port that another program holds. Qt locks a serial port with a lock file named after the device
// and removes it only after the port is closed, so a port that another program is just letting go can
// still be locked for a moment: the open tries it again for a moment, on the program's clock, and a lock
// that stays refuses the open within a moment (0.3 s at most), saying which port is held. Each test's lock is
// real (a QLockFile on the pseudo-terminal's own lock file, held as another program would hold it); the
// tries are counted through the link's opener, around the system's own try.
#include "instruments/SerialLink.h"
#include "instruments/XTH.h"

#include "SerialTestSupport.h"
#include "XTHSim.h"

#include <QLockFile>

#include <gtest/gtest.h>

namespace kv {
namespace {

class SerialLinkLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureCoreApplication();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        lockFile = test::QtLockFileOf(port);
        ASSERT_FALSE(lockFile.isEmpty()) << "no lock file was found for " << device.portName();
    }

    sim::DeviceTicks ticks;
    sim::XTHSim device;
    const QString port = QString::fromStdString(device.portName());
    QString lockFile;
    int tries = 0;
    std::function<void()> beforeTry;
    QtSerialLink link{[this](QSerialPort& p) {
        ++tries;
        if (beforeTry)
            beforeTry();
        return OpenPort(p);
    }};
};

TEST_F(SerialLinkLockTest, APortWhoseLockGoesAMomentLaterOpens)
{
    QLockFile lastUser(lockFile);
    ASSERT_TRUE(lastUser.tryLock(0));
    // The last user lets go between the second try and the third.
    beforeTry = [&] {
        if (tries == 3)
            lastUser.unlock();
    };
    const SerialOutcome opened = link.open(port, XTH::kBaud);
    EXPECT_TRUE(opened.ok) << "an open met the lock its last user was letting go, and was refused: " << opened.message;
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(tries, 3);
}

TEST_F(SerialLinkLockTest, APortThatStaysLockedIsRefusedAtOnceNamingThePort)
{
    QLockFile held(lockFile);
    ASSERT_TRUE(held.tryLock(0));
    const std::int64_t start = ticks.now();
    const SerialOutcome refused = link.open(port, XTH::kBaud);
    const std::int64_t waited = ticks.now() - start;
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(refused.message, test::Cat("The port ", device.portName(),
                                         " is in use by another program. Quit that program, then connect again."));
    EXPECT_GT(tries, 1) << "a lock can be on its way: it is tried again";
    EXPECT_LE(waited, TickClock::kTicksPerSecond * 3 / 10) << "refused within 0.3 s";
    // A tick at least between two tries: the wait is on the program's clock, not the machine's.
    EXPECT_LE(tries, waited + 1);

    held.unlock();
    tries = 0;
    EXPECT_TRUE(link.open(port, XTH::kBaud).ok) << "the lock let go";
    EXPECT_EQ(tries, 1);
}

} // namespace
} // namespace kv
