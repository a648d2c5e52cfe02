// The simulators' pseudo-terminals and the locks of the drivers that open them. Qt locks a port with a lock
// file named after the device and removes it just after it has closed the device, and a pseudo-terminal's
// number is given out again as soon as nobody holds either end: a line handed to a driver must never be one
// whose last user's lock still stands, whether that user was a test of this process or of another.
#include "instruments/SerialLink.h"
#include "instruments/XTH.h"

#include "SerialTestSupport.h"
#include "XTHSim.h"

#include <QLockFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace kv {
namespace {

// The name the next pseudo-terminal asked of the system gets, asked for and given back at once.
std::string NextPtyName()
{
    const int m = posix_openpt(O_RDWR | O_NOCTTY);
    if (m < 0)
        return {};
    const char* name = grantpt(m) == 0 && unlockpt(m) == 0 ? ptsname(m) : nullptr;
    const std::string text = name ? name : "";
    ::close(m);
    return text;
}

// A test's device often goes before the window that holds its driver. The driver's close comes later and
// removes its lock only after it has closed the device: the line must stay given out until then, or a test
// process asking for a line in between meets that lock.
TEST(PtyDevice, ALineADriverStillHoldsStaysGivenOutUntilTheDriverHasClosedIt)
{
    std::string name;
    int driverEnd = -1;
    {
        sim::XTHSim device;
        name = device.portName();
        ASSERT_FALSE(name.empty()) << "no pseudo-terminal";
        driverEnd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(driverEnd, 0);
    }
    // The first step of QSerialPort's close; its lock file goes after it.
    ::close(driverEnd);
    EXPECT_NE(NextPtyName(), name) << "the line was given out again while its driver's lock could still stand";
}

TEST(PtyDevice, ALineThatStillCarriesALockIsPassedOver)
{
    test::EnsureCoreApplication();
    // The number the next device would get, with the lock of a user that has just closed it.
    const int probe = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    ASSERT_TRUE(grantpt(probe) == 0 && unlockpt(probe) == 0);
    const std::string name = ptsname(probe);
    const QString lockFile = test::QtLockFileOf(QString::fromStdString(name));
    ::close(probe);
    ASSERT_FALSE(lockFile.isEmpty()) << "no lock file was found for " << name;
    QLockFile lastUser(lockFile);
    ASSERT_TRUE(lastUser.tryLock(0));

    sim::XTHSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    EXPECT_NE(device.portName(), name) << "a line was served that still carries its last user's lock";
    QtSerialLink link;
    EXPECT_TRUE(link.open(QString::fromStdString(device.portName()), XTH::kBaud).ok);
    lastUser.unlock();
}

} // namespace
} // namespace kv
