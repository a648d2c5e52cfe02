#include "instruments/Myiro.h"

#include "SerialTestSupport.h"
#include "SimLibrary.h"
#include "Succeeded.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

namespace kv {
namespace {

using Lines = std::vector<std::string>;

enum EventMode : int { kSameThread = 0, kForeignThreadJoined = 1, kNever = 2, kForeignThreadLater = 3 };

class MyiroSim : public ::testing::Test {
protected:
    void TearDown() override { sim.call<void()>("KvSim_WaitForEvents"); }
    test::SimLibrary sim{"FDXSDK"};
    Myiro myiro{test::SimFolder()};
};

TEST(Instrument, BaseDefaultsAndModeList)
{
    Instrument base;
    EXPECT_EQ(base.Name, QStringLiteral("Unknown"));
    EXPECT_TRUE(base.AvailableMeasureModesString().isEmpty());
    std::vector<double> values{1.0};
    EXPECT_TRUE(base.GetSpecimenReflective(0, values).ok);
    EXPECT_EQ(values, std::vector<double>{1.0});
    base.SetMeasureMode(7);
    EXPECT_EQ(base.CurrentMeasureMode, 7);
    EXPECT_EQ(MeasureModeFromText(QStringLiteral("emissive-light")), Instrument::EmissiveLight);
    EXPECT_EQ(MeasureModeFromText(QStringLiteral("Flash")), -1);
    EXPECT_EQ(Myiro().AvailableMeasureModesString(), QStringLiteral("Emissive-Monitor,Emissive-Light,Reflective"));
}

TEST_F(MyiroSim, ConnectSequenceAndSerialNumber)
{
    ASSERT_TRUE(test::Succeeded(myiro.Connect()));
    EXPECT_EQ(sim.lines(), (Lines{"FDX_RegisterDeviceEventHandler", "FDX_GetDevicePortList 0",
                                  "FDX_GetDevicePortList 1", "FDX_Connect 10", "FDX_SetSoundSetting 0"}));
    EXPECT_EQ(myiro.SerialNumber, QStringLiteral("123456"));

    sim.call<void(std::uint32_t)>("KvSim_SetSerial", 0xFFFFFFFFu);
    Myiro second(test::SimFolder());
    ASSERT_TRUE(test::Succeeded(second.Connect()));
    EXPECT_EQ(second.SerialNumber, QStringLiteral("4294967295"));
}

TEST_F(MyiroSim, ConnectFailuresAndTheSoundSetting)
{
    sim.refuse("FDX_Connect", 0, 5);
    InstrumentResult r = myiro.Connect();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, 5);
    EXPECT_TRUE(myiro.SerialNumber.isEmpty());
    EXPECT_TRUE(sim.lines("FDX_SetSoundSetting").empty());

    // A refused beeper setting does not turn a made connection into a failure.
    sim.call<void()>("KvSim_Reset");
    sim.refuse("FDX_SetSoundSetting", 0, 3);
    EXPECT_TRUE(test::Succeeded(myiro.Connect()));
    EXPECT_EQ(myiro.SerialNumber, QStringLiteral("123456"));

    // No instrument attached: the port list is empty and the connection fails.
    sim.call<void()>("KvSim_Reset");
    sim.call<void(int)>("KvSim_SetDeviceCount", 0);
    Myiro none(test::SimFolder());
    EXPECT_FALSE(none.Connect().ok);
    // Ten attached: the port records are bounded to the driver's buffer.
    sim.call<void()>("KvSim_Reset");
    sim.call<void(int)>("KvSim_SetDeviceCount", 10);
    Myiro ten(test::SimFolder());
    EXPECT_TRUE(test::Succeeded(ten.Connect()));
    EXPECT_EQ(sim.lines("FDX_GetDevicePortList"), (Lines{"FDX_GetDevicePortList 0", "FDX_GetDevicePortList 4"}));
}

TEST_F(MyiroSim, MeasureModeSetsGridAndCondition)
{
    struct Row {
        std::int64_t mode, count, start, end, inc;
        const char* condition;
    };
    for (const Row& row : std::vector<Row>{{0, 36, 380, 730, 10, "FDX_SetMeasureCondition 0,0"},
                                           {1, 75, 360, 730, 5, "FDX_SetMeasureCondition 2,0"},
                                           {2, 75, 360, 730, 5, "FDX_SetMeasureCondition 3,0"},
                                           {3, 75, 360, 730, 5, "FDX_SetMeasureCondition 3,0"},
                                           {7, 75, 360, 730, 5, "FDX_SetMeasureCondition 0,0"}}) {
        sim.call<void()>("KvSim_Reset");
        myiro.SetMeasureMode(row.mode);
        EXPECT_EQ(myiro.CurrentMeasureMode, row.mode);
        EXPECT_EQ(myiro.SamplesCount, row.count);
        EXPECT_EQ(myiro.SamplesNmStart, row.start);
        EXPECT_EQ(myiro.SamplesNmEnd, row.end);
        EXPECT_EQ(myiro.SamplesNmIncrement, row.inc);
        EXPECT_EQ(sim.lines(), Lines{row.condition});
    }
    myiro.SetMeasureMode(Instrument::Reflective);
    EXPECT_EQ(myiro.AvailableGeometriesString(), QStringLiteral("45:0"));
    myiro.SetMeasureMode(Instrument::EmissiveLight);
    EXPECT_TRUE(myiro.AvailableGeometriesString().isEmpty());
}

TEST_F(MyiroSim, ReadsKeepTheirLengthAndNeverWritePastIt)
{
    std::vector<double> values{9.0};
    // Before any mode the grid is empty: zeros of the read's length.
    ASSERT_TRUE(myiro.GetSpecimenEmissive(values).ok);
    EXPECT_EQ(values, std::vector<double>(75, 0.0));
    // A reflective read while the grid says 75 values copies only its 36.
    myiro.SetMeasureMode(Instrument::EmissiveMonitor);
    sim.call<void()>("KvSim_Reset");
    sim.setReadings(std::vector<float>(75, 0.25f), 1, 75);
    ASSERT_TRUE(myiro.GetSpecimenReflective(1, values).ok);
    EXPECT_EQ(values, std::vector<double>(36, 0.25));
    EXPECT_EQ(sim.lines("FDX_GetMeasureData"),
              (Lines{"FDX_GetMeasureData kind=10 condition=1 requested=0 sizing",
                     "FDX_GetMeasureData kind=10 condition=1 requested=1 buffer=75"}));
}

TEST_F(MyiroSim, FailedReadsLeaveZerosAndClearTheFlag)
{
    myiro.SetMeasureMode(Instrument::Reflective);
    gMYIROMeasurementReady.store(true);
    sim.refuse("FDX_GetMeasureData", 0, 6);
    std::vector<double> values;
    const InstrumentResult r = myiro.GetSpecimenReflective(0, values);
    EXPECT_EQ(r.code, 6);
    EXPECT_EQ(values, std::vector<double>(36, 0.0));
    EXPECT_FALSE(gMYIROMeasurementReady.load());
    EXPECT_EQ(sim.lines("FDX_GetMeasureData").size(), 1u); // no fetch after a failed sizing call
}

TEST_F(MyiroSim, AReadWithNothingAvailableFailsInEveryMode)
{
    // The library answers without an error but with no measurement: no spectrum of zeros may pass as read.
    sim.call<void(int)>("KvSim_SetHoldsData", 0);
    std::vector<double> values;
    myiro.SetMeasureMode(Instrument::EmissiveLight);
    EXPECT_FALSE(myiro.GetSpecimenEmissive(values).ok);
    EXPECT_FALSE(myiro.GetSpecimenTransmissive(values).ok);
    myiro.SetMeasureMode(Instrument::EmissiveMonitor);
    EXPECT_FALSE(myiro.GetSpecimenEmissiveMonitor(values).ok);
    myiro.SetMeasureMode(Instrument::Reflective);
    EXPECT_FALSE(myiro.GetSpecimenReflective(0, values).ok);
    sim.call<void(int)>("KvSim_SetHoldsData", 1);
    EXPECT_TRUE(myiro.GetSpecimenReflective(0, values).ok);
}

TEST_F(MyiroSim, EventThreeFromAForeignThreadSetsTheFlagAndPostsToTheUiThread)
{
    // The program's own application object: one of the test's own would end with it, and leave every later
    // test without an event dispatcher.
    test::EnsureCoreApplication();
    QCoreApplication::processEvents(); // announcements left by earlier tests
    int announced = 0;
    // The connection ends with the test, before the counter it adds to goes.
    QObject receiver;
    QObject::connect(MyiroEvents::Instance(), &MyiroEvents::measurementReady, &receiver, [&] { ++announced; });
    ASSERT_TRUE(test::Succeeded(myiro.Connect()));
    myiro.PrepareToMeasure();
    EXPECT_FALSE(gMYIROMeasurementReady.load());
    for (std::int64_t other : {0, 2, 5, 7, 10}) sim.call<void(std::int64_t)>("KvSim_SendEvent", other);
    EXPECT_FALSE(gMYIROMeasurementReady.load());

    sim.call<void(int)>("KvSim_SetEventMode", kForeignThreadLater);
    myiro.Measure();
    sim.call<void()>("KvSim_WaitForEvents");
    EXPECT_TRUE(gMYIROMeasurementReady.load());
    // The queued call runs on this thread, through its event loop, never on the library's.
    EXPECT_EQ(announced, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, 1);

    // Two events without a read leave one ready flag; the read clears it.
    std::thread([&] { sim.call<void(std::int64_t)>("KvSim_SendEvent", 3); }).join();
    std::vector<double> values;
    myiro.GetSpecimenEmissiveMonitor(values);
    EXPECT_FALSE(gMYIROMeasurementReady.load());
    QCoreApplication::processEvents();
}

TEST_F(MyiroSim, TransmissiveCalibrationWaitsForEachEvent)
{
    ASSERT_TRUE(test::Succeeded(myiro.Connect()));
    myiro.SetMeasureMode(Instrument::Reflective); // the grid the window left: the calibration uses its own
    sim.setReadings(test::SeededReadings(75), 4, 75);
    const auto old = std::make_shared<Specimen>();
    old->Id1 = "Light box";
    old->ResizeSampledData(36, true);
    const ReferenceCalibration out = myiro.Calibrate(Instrument::Transmissive, old.get(), 0.08);
    ASSERT_TRUE(out.result.ok) << out.result.message.toStdString();
    ASSERT_TRUE(out.reference.has_value());
    const Specimen& ref = *out.reference->specimen;
    EXPECT_EQ(ref.NumData, 75);
    EXPECT_EQ(ref.DataStart, 360);
    EXPECT_EQ(ref.DataInc, 5);
    EXPECT_EQ(ref.Id1, "Light box");
    EXPECT_NEAR(ref.DataOriginal[74], 0.5, 1e-7);
    EXPECT_NEAR(ref.DataStdDev[74], 0.016330, 5e-7);
    EXPECT_NEAR(out.reference->threshold, 0.04, 1e-8);
    Lines expected{"FDX_SetCalibration 2", "FDX_Calibration 2", "FDX_SetMeasureCondition 3,0", "FDX_SetCalibration 2"};
    for (int k = 0; k < 4; ++k) {
        expected.push_back("FDX_StartMeasurement");
        expected.push_back("FDX_GetMeasureData kind=13 condition=0 requested=1 buffer=75");
    }
    const Lines log = sim.lines();
    EXPECT_EQ(Lines(log.end() - static_cast<std::ptrdiff_t>(expected.size()), log.end()), expected);
}

TEST_F(MyiroSim, TransmissiveCalibrationFaultsGiveNoReference)
{
    ASSERT_TRUE(test::Succeeded(myiro.Connect()));
    {
        // The instrument's own calibration fails: no light-source reading is taken.
        sim.refuse("FDX_Calibration", 0, 8);
        const ReferenceCalibration out = myiro.Calibrate(Instrument::Transmissive, nullptr, 0.08);
        EXPECT_EQ(out.result.code, 8);
        EXPECT_FALSE(out.reference.has_value());
        EXPECT_TRUE(sim.lines("FDX_StartMeasurement").empty());
    }
    {
        // No event 3 ever comes: the wait ends at its deadline with a message, and nothing is stored.
        sim.call<void()>("KvSim_Reset");
        sim.call<void(int)>("KvSim_SetEventMode", kNever);
        test::LeapingTicks ticks;
        const ReferenceCalibration out = myiro.Calibrate(Instrument::Transmissive, nullptr, 0.08);
        EXPECT_FALSE(out.result.ok);
        EXPECT_FALSE(out.result.message.isEmpty());
        EXPECT_FALSE(out.reference.has_value());
        EXPECT_EQ(sim.lines("FDX_StartMeasurement").size(), 1u);
    }
    {
        // A refused third reading.
        sim.call<void()>("KvSim_Reset");
        sim.call<void(int)>("KvSim_SetEventMode", kSameThread);
        sim.refuse("FDX_GetMeasureData", 3, 21);
        const ReferenceCalibration out = myiro.Calibrate(Instrument::Transmissive, nullptr, 0.08);
        EXPECT_EQ(out.result.code, 21);
        EXPECT_FALSE(out.reference.has_value());
        EXPECT_EQ(sim.lines("FDX_StartMeasurement").size(), 3u);
    }
    {
        // Other modes calibrate with their own code and build no reference.
        sim.call<void()>("KvSim_Reset");
        const ReferenceCalibration out = myiro.Calibrate(Instrument::EmissiveLight, nullptr, 0.08);
        EXPECT_TRUE(out.result.ok);
        EXPECT_FALSE(out.reference.has_value());
        EXPECT_EQ(sim.lines(), (Lines{"FDX_SetCalibration 1", "FDX_Calibration 1"}));
        sim.call<void()>("KvSim_Reset");
        EXPECT_TRUE(myiro.Calibrate(9, nullptr, 0.08).result.ok);
        EXPECT_TRUE(sim.lines().empty());
    }
}

} // namespace
} // namespace kv
