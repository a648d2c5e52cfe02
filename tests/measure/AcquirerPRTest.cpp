/*
 * Tests reflective reading with a PR instrument against a simulated device on a pseudo-terminal.
 * The fixture connects the driver and queries name, serial number, accessories and setup before an
 * acquirer is made from the driver, a white reference and a threshold. A reading is divided by the
 * reference band by band, weak bands become zero, and faults come back as refusals with a message.
 * The last test hands an acquirer to a measurement window and checks what closing it does to the
 * connection.
 */
#include "measure/Acquirer.h"
#include "measure/WinMeasSpecRefl.h"
#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "PRxxxSim.h"
#include "Succeeded.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace kv {
namespace {

using Kind = Acquisition::Kind;

// A white reference of 1.0 with a small spread, weak at 420 nm (spread too large) and at 460 nm (too dim).
std::shared_ptr<Specimen> WhiteReference()
{
    auto ref = std::make_shared<Specimen>();
    ref->DataStart = 380;
    ref->DataEnd = 780;
    ref->DataInc = 4;
    // (780 - 380) / 4 + 1 = 101 points. This comes before the spread is filled and indexed below,
    // which needs its elements to exist.
    ref->ResizeSampledData(101, true);
    ref->Edit1nm().fill(1.0);
    ref->Data1nmAvailable = true;
    std::fill(ref->DataStdDev.begin(), ref->DataStdDev.end(), 0.01);
    ref->DataStdDev[10] = 0.3;  // 420 nm: 1.0 / 0.3 < 5
    // This data runs in steps of 1 nm, so 460 nm is index 80 here but band 20 on the 4 nm grid.
    ref->Edit1nm()[80] = 0.05;    // 460 nm: below the threshold
    ref->DataStdDev[30] = 0.2;  // 500 nm: exactly five times the spread, kept
    ref->DataStdDev[40] = 0.0;  // 540 nm: no spread, kept
    return ref;
}

class PRAcquirerSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::MeasureTestApp();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        pr.setPromptTicks(300, 600);
        ASSERT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
        ASSERT_TRUE(pr.queryInstrumentName().ok);
        ASSERT_TRUE(pr.querySerialNumber().ok);
        ASSERT_TRUE(pr.queryAccessories().ok);
        ASSERT_TRUE(pr.queryCurrentSetup().ok);
    }
    // The 0.1 is the threshold that makes the reference's 0.05 at 460 nm too dim.
    std::unique_ptr<Acquirer> acquirer(std::shared_ptr<Specimen> ref = WhiteReference())
    {
        return MakePRAcquirer({&pr, std::move(ref), 0.1, QStringLiteral("D65")});
    }
    sim::DeviceTicks ticks;
    sim::PRxxxSim device;
    // Declared after device and so destroyed before it, while the port it is connected to still
    // exists.
    PRxxx pr;
};

TEST_F(PRAcquirerSim, DividesByTheWhiteReferenceAndZeroesWeakBands)
{
    auto a = acquirer();
    EXPECT_EQ(a->grid().count, 101u);
    EXPECT_EQ(a->grid().end(), 780);
    EXPECT_EQ(a->instrument(), QStringLiteral("PR-655"));
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet) << "only the Measure button reads";
    const Acquisition r = a->Measure(); // level 0.50: 0.5 x (1 + (w - 380) / 400)
    ASSERT_EQ(r.kind, Kind::Reading) << r.message.toStdString();
    const auto& v = r.spectra[0];
    ASSERT_EQ(v.size(), 101u);
    EXPECT_NEAR(v[0], 0.5, 1e-4);
    EXPECT_EQ(v[10], 0.0);
    EXPECT_EQ(v[20], 0.0);
    // Band 30 is 380 + 30 x 4 = 500 nm: 0.5 x 1.3 = 0.65, divided by a reference of 1.0. At 540 nm
    // the zero spread likewise leaves the value, 0.70, in place.
    EXPECT_NEAR(v[30], 0.5 * (1 + 120.0 / 400), 1e-4);
    EXPECT_NEAR(v[40], 0.5 * (1 + 160.0 / 400), 1e-4);
    EXPECT_NEAR(v[100], 1.0, 1e-4);
}

TEST_F(PRAcquirerSim, EveryFaultIsAMessageAndNoReading)
{
    EXPECT_EQ(acquirer(nullptr)->Measure().message, QString::fromLatin1(kPRNoWhiteReferenceMessage));
    EXPECT_EQ(device.measurementsTaken(), 0) << "no reading without a reference";
    auto partial = WhiteReference();
    partial->ResizeSampledData(50, true); // spread for the first 50 points only
    // Set after the resize, so the reference claims 101 points while its spread covers 50. The
    // reading reaches bands that have no spread to be judged by and has to be refused.
    partial->NumData = 101;
    const Acquisition past = acquirer(partial)->Measure();
    EXPECT_EQ(past.kind, Kind::Refused);
    EXPECT_TRUE(past.message.contains(QStringLiteral("past the white reference"))) << past.message.toStdString();

    struct Case {
        sim::PRSimReading reading;
        QString message;
    };
    const std::vector<Case> cases{
        {{0, 1, 0}, QString::fromLatin1(kPRReflectiveLensMessage)},
        {{0, 9, 0}, QStringLiteral("The instrument reports an accessory it did not list (code 9).")},
        {{0, -1, 5}, QString::fromLatin1(kPRGridChangedMessage)},
    };
    auto a = acquirer();
    for (const Case& c : cases) {
        // The device looks its readings up by number, so the count taken so far is the index of
        // the next one.
        const int next = device.measurementsTaken();
        device.configure([&] { device.readings[next] = c.reading; });
        const Acquisition r = a->Measure();
        EXPECT_EQ(r.kind, Kind::Refused);
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(a->Measure().kind, Kind::Reading) << "the next good reading is taken";
}

TEST_F(PRAcquirerSim, ClosingTheWindowLetsThePRGoAndSaysSo)
{
    WinMeasSpecRefl window;
    window.connectInstrument(acquirer());
    // Set by hand, so that the false expected after closing shows a real change.
    AppInstance().InstrumentConnected = true;
    window.show();
    window.close();
    EXPECT_FALSE(pr.isConnected());
    EXPECT_FALSE(AppInstance().InstrumentConnected);
    EXPECT_EQ(window.acquirer(), nullptr);
    EXPECT_FALSE(window.BtnMeasure->isEnabled());
}

} // namespace
} // namespace kv
