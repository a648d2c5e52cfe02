/*
 * Drives the eXact and FD-7 wrappers against simulated instrument libraries and checks both what
 * the wrappers return and which calls reached the library. A test first shapes the simulated
 * device through sim, with device counts, button presses or refused calls, then runs the wrapper
 * and compares sim.lines(), the log of calls in order. State in the simulator lasts until
 * KvSim_Reset, so a test that runs several cases resets before each injection and thereby also
 * starts from an empty log. One table test needs no simulator, as it checks the pure choice of
 * eXact spectral sets.
 */
#include "instruments/Exact.h"
#include "instruments/FD7.h"

#include "SimLibrary.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using Lines = std::vector<std::string>;

// The simulator handle and the wrapper work on the same simulated library: what a test sets
// through sim governs how lib's calls are answered, and lib's calls show up in sim.lines().
class ExactSim : public ::testing::Test {
protected:
    test::SimLibrary sim{"eXact"};
    ExactLibrary lib{test::SimFolder()};
};

TEST_F(ExactSim, ConnectSequence)
{
    const ExactConnection c = ConnectExact(lib);
    ASSERT_TRUE(c.result.ok);
    EXPECT_EQ(c.serialNumber, QStringLiteral("EX12345"));
    EXPECT_EQ(c.apertures, QStringLiteral("2 mm,4 mm,6 mm"));
    // The whole log is compared, so an extra, missing or reordered call fails here. The
    // NetProfiler option goes out before anything is read from the device.
    EXPECT_EQ(sim.lines(), (Lines{"Connect", "SetOption NetProfiler=Off", "GetSerialNum", "GetOption Measurement_Area",
                                  "Execute MEAS GET FILTERPOSITION"}));
    EXPECT_TRUE(lib.CalibrateStep(QStringLiteral("Auto")).ok);
}

TEST_F(ExactSim, NoDeviceAndRefusedCalibration)
{
    sim.call<void(int)>("KvSim_SetDeviceCount", 0);
    const ExactConnection c = ConnectExact(lib);
    EXPECT_FALSE(c.result.ok);
    EXPECT_EQ(c.result.message, QStringLiteral("Unable to connect to the eXact"));
    // The failed connect stops the sequence at once: no option is set and no serial number is
    // asked for.
    EXPECT_EQ(sim.lines(), Lines{"Connect"});
    const InstrumentResult step = lib.CalibrateStep(QStringLiteral("Auto"));
    EXPECT_FALSE(step.ok);
    // A refused step carries no text of its own, so a caller has to test ok and cannot rely on a
    // message being there.
    EXPECT_TRUE(step.message.isEmpty());
}

TEST_F(ExactSim, SpectrumInPercentBecomesReflectance)
{
    // Set 1, band 0 is given as 87.5 percent and must come back divided by 100, as 0.875.
    sim.call<void(int, int, float)>("KvSim_SetBand", 1, 0, 87.5f);
    // Longer than a spectrum and filled with -1, so that a write past the last band would show.
    // Bands 0 to 30 are filled and entries 31 to 39 keep their -1.
    std::vector<double> values(40, -1.0);
    ASSERT_TRUE(lib.GetSpectrum(1, values).ok);
    EXPECT_EQ(values[0], 0.875);
    EXPECT_EQ(values[30], 0.51);
    EXPECT_EQ(values[31], -1.0);
    EXPECT_EQ(values[39], -1.0);
    // The spectrum is fetched band by band, one library call for each of the 31 bands.
    EXPECT_EQ(sim.lines("GetSpectralData").size(), 31u);

    // Starts as true so that the false below must have been written by the call.
    bool ready = true;
    ASSERT_TRUE(lib.IsDataReady(ready).ok);
    EXPECT_FALSE(ready);
    sim.call<void(int)>("KvSim_PressButton", 1);
    ASSERT_TRUE(lib.IsDataReady(ready).ok);
    EXPECT_TRUE(ready);
}

TEST_F(ExactSim, PollReadsTheConditionsSetsOnceReady)
{
    std::vector<std::vector<double>> spectra;
    bool ready = true;
    // A poll before the button press is a success with ready false and no spectra; ok alone does
    // not mean that there is data.
    ASSERT_TRUE(PollExactMeasurement(lib, QStringLiteral("M0+M2+M3"), QStringLiteral("None"), ready, spectra).ok);
    EXPECT_FALSE(ready);
    EXPECT_TRUE(spectra.empty());
    sim.call<void(int)>("KvSim_PressButton", 1);
    ASSERT_TRUE(PollExactMeasurement(lib, QStringLiteral("M0+M2+M3"), QStringLiteral("None"), ready, spectra).ok);
    EXPECT_TRUE(ready);
    // The spectra come in set order, 0, 1 and 2, which the simulator's differing values of 0.50,
    // 0.51 and 0.52 tell apart.
    ASSERT_EQ(spectra.size(), 3u);
    EXPECT_EQ(spectra[0][0], 0.5);
    EXPECT_EQ(spectra[1][0], 0.51);
    EXPECT_EQ(spectra[2][30], 0.52);
    // One request over both polls, so repeated polling does not repeat it.
    EXPECT_EQ(sim.lines("GetSpectralSetCount").size(), 1u);
}

TEST(Exact, SetsReadByCondition)
{
    using Sets = std::vector<std::int64_t>;
    struct Row {
        const char* illuminant;
        const char* filter;
        Sets sets;
    };
    // Under A the filter picks the set, and an unknown filter gives an empty list instead of a
    // default. D50 reads set 0 whatever the filter says. The combined condition lists all three
    // sets, and an unknown illuminant lists none.
    for (const Row& row : std::vector<Row>{{"A", "None", {0}},
                                           {"A", "UV-Cut", {1}},
                                           {"A", "Polarizer", {2}},
                                           {"A", "D65", {}},
                                           {"D50", "anything", {0}},
                                           {"M0+M2+M3", "None", {0, 1, 2}},
                                           {"F11", "None", {}}})
        EXPECT_EQ(ExactSetsToRead(QString::fromLatin1(row.illuminant), QString::fromLatin1(row.filter)), row.sets)
            << row.illuminant << " " << row.filter;
}

class FD7Sim : public ::testing::Test {
protected:
    test::SimLibrary sim{"libfxAPI"};
    FD7 fd7{test::SimFolder()};
};

TEST_F(FD7Sim, ConnectSequenceAndSerial)
{
    ASSERT_TRUE(test::Succeeded(fd7.Connect()));
    EXPECT_EQ(fd7.serialNumber, QStringLiteral("7007"));
    // Property 8 is the remote mode. It is written and then read back before the device
    // information is requested, because the read-back decides whether the mode was taken.
    EXPECT_EQ(sim.lines(), (Lines{"DIEnumDevice", "DISetProperty 8=1", "DIGetProperty 8", "DIGetDevInfo"}));
    ASSERT_TRUE(test::Succeeded(fd7.Disconnect()));
    // Disconnecting hands the device back by writing 0 to the same property.
    EXPECT_EQ(sim.lines("DISetProperty 8=0").size(), 1u);
}

TEST_F(FD7Sim, EveryConnectRefusalClosesWithItsMessage)
{
    struct Fault {
        std::function<void()> inject;
        const char* message;
    };
    // The rows follow the connect sequence, each breaking a later step than the rows before it or
    // the same step in another way.
    const std::vector<Fault> faults{
        {[&] { sim.call<void(int)>("KvSim_SetDeviceCount", 0); }, "FD-7 open device error"},
        // A zero code without a handle is no device either.
        {[&] { sim.call<void(int)>("KvSim_SetHandleOnEnum", 0); }, "FD-7 open device error"},
        // Remote mode read back as 0 is not set, whatever the code.
        {[&] { sim.call<void(std::int64_t)>("KvSim_SetRemoteReadBack", 0); }, "FD-7 problem setting remote mode"},
        {[&] { sim.refuse("DIGetDevInfo", 0, 4); }, "FD-7 problem getting the serial number"},
        {[&] { sim.call<void(std::uint32_t)>("KvSim_SetDeviceType", 101); }, "No FD-7 instrument was found"},
    };
    for (const Fault& f : faults) {
        // Clears the previous row's fault and log, so the single close counted below belongs to
        // this row.
        sim.call<void()>("KvSim_Reset");
        f.inject();
        // A new object for each row, so no serial number can be left over from an earlier connect.
        // It is still alive when the log is read, so the close counted there comes from Connect
        // and not from destruction.
        FD7 fresh(test::SimFolder());
        const InstrumentResult r = fresh.Connect();
        EXPECT_FALSE(r.ok) << f.message;
        EXPECT_EQ(r.message, QString::fromLatin1(f.message));
        EXPECT_EQ(sim.lines("DICloseDevice").size(), 1u) << f.message;
        EXPECT_TRUE(fresh.serialNumber.isEmpty());
    }
    // Read back as 1 with a failing code: the device did take remote mode.
    sim.call<void()>("KvSim_Reset");
    sim.refuse("DIGetProperty 8", 0, 3);
    sim.call<void(std::int64_t)>("KvSim_SetRemoteReadBack", 1);
    EXPECT_TRUE(test::Succeeded(fd7.Connect()));
}

TEST_F(FD7Sim, CalibrationWaitsForTheButton)
{
    ASSERT_TRUE(test::Succeeded(fd7.Connect()));
    // Drops the connect calls from the log, so the comparison below sees the calibration alone.
    sim.call<void()>("KvSim_Reset");
    // The press becomes visible only after two polls, so the log holds three status reads: two
    // unpressed and one pressed. The calibration must not start before the third.
    sim.call<void(int)>("KvSim_PressButtonAfter", 2);
    sim.call<void(int)>("KvSim_PressButton", 1);
    ASSERT_TRUE(fd7.Calibrate(QStringLiteral("Reflective"), 160).ok);
    EXPECT_EQ(sim.lines(), (Lines{"DISetProperty 4=160", "DIGetButtonStatus", "DIGetButtonStatus", "DIGetButtonStatus",
                                  "DIDoCalibration 37", "DISetProperty 0=0"}));

    sim.call<void()>("KvSim_Reset");
    sim.call<void(int)>("KvSim_PressButton", 1);
    ASSERT_TRUE(fd7.Calibrate(QStringLiteral("Emissive-Light"), 2).ok);
    // The reset also removed the delay, so one status read is enough. The 2 passed as condition
    // appears nowhere in the log: this mode writes no property 4, and it ends with its own
    // calibration and mode values.
    EXPECT_EQ(sim.lines(), (Lines{"DIGetButtonStatus", "DIDoCalibration 7", "DISetProperty 0=3"}));
}

TEST_F(FD7Sim, CalibrationFaultsEndWithTheirMessages)
{
    ASSERT_TRUE(test::Succeeded(fd7.Connect()));
    struct Fault {
        std::function<void()> inject;
        const char* message;
    };
    const std::vector<Fault> faults{
        {[&] { sim.refuse("DISetProperty 4", 0, 2); }, "Unable to set the measurement condition."},
        {[&] { sim.call<void(int)>("KvSim_PressButton", 1), sim.refuse("DIDoCalibration", 0, 12); },
         "Calibration failed with error: 12"},
        {[&] { sim.call<void(int)>("KvSim_PressButton", 1), sim.refuse("DISetProperty 0", 0, 1); },
         "Calibration failed setting the measurement mode."},
        // The device stops answering while the user is to press its button.
        {[&] { sim.refuse("DIGetButtonStatus", 0, 7); }, "Calibration failed with error: 7"},
        // The button is never pressed: the wait ends at its deadline.
        {[] {}, "The FD-7 button was not pressed in time."},
    };
    // The same connected fd7 serves all rows; a failed calibration must leave it able to run the
    // next one.
    for (const Fault& f : faults) {
        sim.call<void()>("KvSim_Reset");
        f.inject();
        test::LeapingTicks ticks;
        const InstrumentResult r = fd7.Calibrate(QStringLiteral("Reflective"), 0);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromLatin1(f.message));
    }
    sim.call<void()>("KvSim_Reset");
    int asked = 0;
    // The callback cancels at its third question. Three status reads by then mean that each round
    // reads the button first and asks about cancelling afterwards.
    const InstrumentResult cancelled = fd7.Calibrate(QStringLiteral("Reflective"), 0, [&] { return ++asked == 3; });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(sim.lines("DIGetButtonStatus").size(), 3u);
    EXPECT_TRUE(sim.lines("DIDoCalibration").empty());
}

TEST_F(FD7Sim, ReadingOnTheButton)
{
    ASSERT_TRUE(test::Succeeded(fd7.Connect()));
    // A marker value: without a press the call succeeds, but it must leave the vector and its
    // length alone.
    std::vector<double> values{4.0};
    bool read = true;
    ASSERT_TRUE(fd7.ReadOnButton(36, values, read).ok);
    EXPECT_FALSE(read);
    EXPECT_EQ(values, std::vector<double>{4.0});

    sim.setReadings(std::vector<float>(75, 0.125f), 1, 75);
    sim.call<void(int)>("KvSim_PressButton", 1);
    ASSERT_TRUE(fd7.ReadOnButton(75, values, read).ok);
    EXPECT_TRUE(read);
    // The vector grows from one value to 75. The value 0.125 is exact in float and double, so
    // plain equality holds.
    EXPECT_EQ(values, std::vector<double>(75, 0.125));

    // A failed spectrum read is reported, not passed off as zeros.
    sim.call<void(int)>("KvSim_PressButton", 1);
    sim.refuse("DIGetSpectrum", 0, 2);
    const InstrumentResult r = fd7.ReadOnButton(36, values, read);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, 2);
    // read was true after the previous reading, so the failed call must have set it back.
    EXPECT_FALSE(read);
}

} // namespace
} // namespace kv
