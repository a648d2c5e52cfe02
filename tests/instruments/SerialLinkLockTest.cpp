// Opening a port whose lock its last user has not yet let go. Qt locks a serial port with a lock file named
// after the device and removes it only after the port is closed; a pseudo-terminal's name is given out again
// as soon as it is free, so a driver can meet the lock of a port that another program has just closed. An
// open waits a moment for such a lock, and a lock that stays refuses the open.
#include "instruments/SerialLink.h"
#include "instruments/XTH.h"

#include "SerialTestSupport.h"
#include "XTHSim.h"

#include <QLockFile>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace kv {
namespace {

class SerialLinkLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureCoreApplication();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        lockFile = test::QtLockFileOf(QString::fromStdString(device.portName()));
        ASSERT_FALSE(lockFile.isEmpty()) << "no lock file was found for " << device.portName();
    }

    sim::DeviceTicks ticks;
    sim::XTHSim device;
    QString lockFile;
};

TEST_F(SerialLinkLockTest, APortWhoseLockGoesAMomentLaterOpens)
{
    QLockFile lastUser(lockFile);
    ASSERT_TRUE(lastUser.tryLock(0));
    std::promise<void> trying;
    std::thread letGo([&] {
        trying.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        lastUser.unlock();
    });
    trying.set_value();
    QtSerialLink link;
    const bool opened = link.open(QString::fromStdString(device.portName()), XTH::kBaud);
    letGo.join();
    EXPECT_TRUE(opened) << "an open met the lock its last user was letting go, and was refused";
    EXPECT_TRUE(link.isOpen());
}

TEST_F(SerialLinkLockTest, APortThatStaysLockedIsRefused)
{
    QLockFile otherProgram(lockFile);
    ASSERT_TRUE(otherProgram.tryLock(0));
    QtSerialLink link;
    EXPECT_FALSE(link.open(QString::fromStdString(device.portName()), XTH::kBaud));
    EXPECT_FALSE(link.isOpen());
    otherProgram.unlock();
    EXPECT_TRUE(link.open(QString::fromStdString(device.portName()), XTH::kBaud)) << "the lock let go";
}

} // namespace
} // namespace kv
