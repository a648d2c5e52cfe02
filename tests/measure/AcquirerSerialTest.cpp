#include "measure/Acquirer.h"
#include "measure/MeasurementWindow.h"
#include "model/ReadingSeries.h"

#include "MeasureTestSupport.h"
#include "SpectrolinoSim.h"
#include "XTHSim.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kv {
namespace {

using Kind = Acquisition::Kind;

using test::PacedTicks;

TEST(SpectrolinoAcquirerTest, MeasuresAndRefusesWhatTheInstrumentDoesNotDeliver)
{
    test::MeasureTestApp();
    PacedTicks ticks{5};
    sim::SpectrolinoSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    Spectrolino spectrolino;
    ASSERT_TRUE(spectrolino.connect(QString::fromStdString(device.portName())).ok);
    device.notReady = {1};
    auto plain = MakeSpectrolinoAcquirer(&spectrolino, QStringLiteral("D65"), QStringLiteral("None"));
    auto cut = MakeSpectrolinoAcquirer(&spectrolino, QStringLiteral("D65"), QStringLiteral("UV-Cut"));
    EXPECT_EQ(plain->grid().end(), 730);
    ReadingSeries series(1, 36);
    const Acquisition first = plain->Measure(); // level 0.50
    ASSERT_EQ(first.kind, Kind::Reading);
    EXPECT_NEAR(first.spectra[0][0], 0.50, 1e-6);
    EXPECT_NEAR(first.spectra[0][35], 0.50 * (1 + 35 / 36.0), 1e-6);
    series.Add(first.spectra);
    EXPECT_EQ(plain->Measure().kind, Kind::Refused) << "started but never ready";
    const Acquisition third = cut->Measure(); // level 0.48
    ASSERT_EQ(third.kind, Kind::Reading);
    EXPECT_EQ(third.spectra[0][0], 0.0);
    EXPECT_EQ(third.spectra[0][1], 0.0);
    EXPECT_NEAR(third.spectra[0][2], 0.48 * (1 + 2 / 36.0), 1e-6);
    series.Add(third.spectra);
    EXPECT_EQ(series.count(), 2u);
    device.refused.insert("; 32");
    EXPECT_EQ(plain->Measure().kind, Kind::Refused);
}

TEST(XTHAcquirerTest, ConditionsByCodeAndUnknownSettingsSaySo)
{
    EXPECT_EQ(XTHConditions(12), (QStringList{"SCI", "SCE"}));
    EXPECT_EQ(XTHConditions(4), QStringList{"SCI"});
    EXPECT_EQ(XTHConditions(8), QStringList{"SCE"});
    EXPECT_TRUE(XTHConditions(0).isEmpty());
    XTH unconnected;
    auto unknown = MakeXTHAcquirer(&unconnected, QStringLiteral("Sphere-SCI"), QStringLiteral("8 mm"));
    const Acquisition m = unknown->Measure();
    EXPECT_EQ(m.kind, Kind::Refused);
    EXPECT_TRUE(m.message.contains(QStringLiteral("8 mm")));
    EXPECT_EQ(unknown->Poll().kind, Kind::Refused);
    EXPECT_EQ(unknown->Poll().kind, Kind::NothingYet) << "said once, not every second";
}

class XTHAcquirerSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::MeasureTestApp();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        xth.setMeasureTicks(300);
        std::string serial;
        ASSERT_TRUE(xth.connect(QString::fromStdString(device.portName()), serial).ok);
        device.clearLog();
    }
    PacedTicks ticks;
    sim::XTHSim device;
    XTH xth;
};

TEST_F(XTHAcquirerSim, SciAndSceAreTwoConditionsOfOneReading)
{
    auto a = MakeXTHAcquirer(&xth, QStringLiteral("Sphere-SCI+SCE"), QStringLiteral("10 mm"));
    EXPECT_EQ(a->conditions(), (QStringList{"SCI", "SCE"}));
    EXPECT_EQ(a->geometries(), (QStringList{"Sphere-SCI", "Sphere-SCE"}));
    EXPECT_EQ(a->grid().start, 360);
    EXPECT_EQ(a->grid().end(), 750);
    const Acquisition r = a->Measure();
    ASSERT_EQ(r.kind, Kind::Reading);
    ASSERT_EQ(r.spectra.size(), 2u);
    EXPECT_NEAR(r.spectra[0][0], 0.10, 1e-12);
    EXPECT_NEAR(r.spectra[1][39], 0.44, 1e-12);

    device.injectFault(sim::SimFault::Short, "M");
    const Acquisition bad = a->Measure();
    EXPECT_EQ(bad.kind, Kind::Refused);
    EXPECT_EQ(bad.message, QString::fromLatin1(kXTHBadReplyMessage));
}

TEST_F(XTHAcquirerSim, PollingArmsThenGathersTheButtonsReading)
{
    auto a = MakeXTHAcquirer(&xth, QStringLiteral("Sphere-SCE"), QStringLiteral("5 mm"));
    device.sendUnasked("1,2,3\r\n4,5,6\r\n"); // remains of an earlier measurement
    PauseTicks(20);
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet); // arms
    EXPECT_TRUE(xth.triggerArmed());
    for (const TickDeadline armed(500); device.log().empty() && !armed.expired();)
        PauseTicks(1);
    device.pressButton();
    Acquisition r;
    for (const TickDeadline deadline(500); r.kind == Kind::NothingYet && !deadline.expired();)
        r = a->Poll();
    ASSERT_EQ(r.kind, Kind::Reading);
    ASSERT_EQ(r.spectra.size(), 1u);
    EXPECT_NEAR(r.spectra[0][0], 0.05, 1e-12);
}

TEST_F(XTHAcquirerSim, FlushDropsAHalfGatheredReply)
{
    auto a = MakeXTHAcquirer(&xth, QStringLiteral("Sphere-SCE"), QStringLiteral("5 mm"));
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet); // arms
    for (const TickDeadline armed(500); device.log().empty() && !armed.expired();)
        PauseTicks(1);
    // A reply cut short when the run was stopped: gathered, but no prompt yet.
    device.sendUnasked("1,2,3\r\n4,5,6\r\n");
    PauseTicks(20);
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet);
    a->Flush();
    EXPECT_FALSE(xth.triggerArmed());
    // The next run arms afresh and reads the button's reading whole.
    device.clearLog();
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet);
    for (const TickDeadline armed(500); device.log().empty() && !armed.expired();)
        PauseTicks(1);
    device.pressButton();
    Acquisition r;
    for (const TickDeadline deadline(500); r.kind == Kind::NothingYet && !deadline.expired();)
        r = a->Poll();
    ASSERT_EQ(r.kind, Kind::Reading);
    EXPECT_NEAR(r.spectra[0][0], 0.05, 1e-12);
}

} // namespace
} // namespace kv
