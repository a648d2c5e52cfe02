// The simulators' pseudo-terminals and the locks of the drivers that open them. Qt locks a port with a lock
// file named after the device and removes it just after it has closed the device, and a pseudo-terminal's
// number is given out again as soon as nobody holds either end: a line handed to a driver must never be one
// whose last user's lock still stands, whether that user was a test of this process or of another. These
// tests run beside copies of themselves: a lock of their own is only ever on a line they hold open.
#include "instruments/SerialLink.h"
#include "instruments/XTH.h"

#include "SerialTestSupport.h"
#include "XTHSim.h"
#include "Succeeded.h"

#include <QLockFile>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace kv {
namespace {

// The name of a line asked for as the devices ask for theirs, and given back at once.
std::string NextPtyName()
{
    std::string name;
    const int m = sim::OpenFreeLine(name);
    if (m < 0)
        return {};
    ::close(m);
    return name;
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

// A number just given back can still carry its last user's lock, or the lock that Qt holds beside it while it
// clears a stale one (which a try given up elsewhere can leave for good). The test makes such a line the next
// one on offer: a line of its own, which it keeps open throughout so that no other process can be given that
// number, with a lock on it, or beside its lock, as its last user would have left.
TEST(PtyDevice, ALineThatStillCarriesALockIsPassedOver)
{
    test::EnsureCoreApplication();
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "a lock where a stale lock is cleared" : "a lock");
        std::string name;
        const int held = sim::OpenFreeLine(name);
        ASSERT_GE(held, 0) << "no pseudo-terminal";
        const QString lockFile = test::QtLockFileOf(QString::fromStdString(name));
        ASSERT_FALSE(lockFile.isEmpty()) << "no lock file was found for " << name;
        QLockFile lastUser(beside ? lockFile + QStringLiteral(".rmlock") : lockFile);
        ASSERT_TRUE(lastUser.tryLock(0));
        const std::size_t earlier = sim::LinesPassedOver().size();
        sim::OfferLineFirst(::dup(held));

        {
            sim::XTHSim device;
            ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
            EXPECT_NE(device.portName(), name) << "a line was served that still carries its last user's lock";
            const std::vector<std::string> passedOver = sim::LinesPassedOver();
            EXPECT_NE(std::find(passedOver.begin() + static_cast<std::ptrdiff_t>(earlier), passedOver.end(), name),
                      passedOver.end())
                << "the line offered first was never looked at";
            QtSerialLink link;
            EXPECT_TRUE(test::Succeeded(link.open(QString::fromStdString(device.portName()), XTH::kBaud)));
        }
        lastUser.unlock();
        ::close(held);
    }
}

} // namespace
} // namespace kv
