/*
 * Checks how four readings of a light source become the reference for transmissive measurements.
 * MakeLightReference does the statistics from given readings, and CalibrateTransmissiveI1 collects
 * the readings from a device before building the reference. The device tests run for both i1
 * families and compare the logged calls. A calibration returns either a complete reference or a
 * failure without one, and never alters the earlier reference it is given.
 */
#include "instruments/LightReference.h"

#include "SimLibrary.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using Lines = std::vector<std::string>;

// A reference in force from an earlier calibration with another instrument: 75 values, named.
std::shared_ptr<Specimen> EarlierReference()
{
    // Its grid of 360 to 730 in steps of 5 has 75 points, unlike the 36 of an i1 reading, so a
    // leftover grid or size would show in the new reference.
    auto old = std::make_shared<Specimen>();
    old->Id1 = "Light box A";
    old->Type = SpectrumType::Transmissive;
    old->DataStart = 360;
    old->DataEnd = 730;
    old->DataInc = 5;
    old->ResizeSampledData(75, true);
    for (std::size_t i = 0; i < 75; ++i) old->DataOriginal[i] = 2.0;
    return old;
}

TEST(LightReference, SeededReadingsGiveMeanSpreadAverageAndThreshold)
{
    std::array<std::vector<double>, 4> readings;
    // The mean is 0.50 and the squared deviations are 0, 0.0004, 0.0004 and 0. Their sum of 0.0008
    // is divided by 3, one less than the number of readings, and the root is about 0.01633.
    const double seeds[4] = {0.50, 0.52, 0.48, 0.50};
    for (int k = 0; k < 4; ++k) readings[static_cast<std::size_t>(k)].assign(36, seeds[k]);
    readings[0][5] = readings[1][5] = readings[2][5] = readings[3][5] = 0.7; // four equal readings
    const LightReference ref = MakeLightReference(readings, kI1ReferenceGrid, nullptr, 0.08);
    // The grid runs from 380 to 730 in steps of 10, which makes 36 points.
    ASSERT_EQ(ref.specimen->NumData, 36);
    EXPECT_EQ(ref.specimen->Type, SpectrumType::Transmissive);
    EXPECT_EQ(ref.specimen->DataStart, 380);
    EXPECT_EQ(ref.specimen->DataEnd, 730);
    EXPECT_EQ(ref.specimen->DataInc, 10);
    EXPECT_DOUBLE_EQ(ref.specimen->DataOriginal[0], 0.5);
    EXPECT_NEAR(ref.specimen->DataStdDev[0], 0.016330, 5e-7);
    EXPECT_NEAR(ref.specimen->DataStdDev[0], std::sqrt(0.0008 / 3.0), 1e-12);
    EXPECT_EQ(ref.specimen->DataStdDev[5], 0.0);
    EXPECT_EQ(ref.specimen->DataMin[0], 0.48);
    EXPECT_EQ(ref.specimen->DataMax[0], 0.52);
    // The average runs over the bands of the mean spectrum: 35 bands at 0.5 and one at 0.7 give
    // 18.2 / 36, about 0.5056. The threshold is 0.08 of that, about 0.0404.
    EXPECT_DOUBLE_EQ(ref.average, (35 * 0.5 + 0.7) / 36);
    EXPECT_DOUBLE_EQ(ref.threshold, 0.08 * ref.average);
}

// The parameter is the library name. pro3 is declared before lib and p because their initializers
// read it.
class I1TransmissiveCalibration : public ::testing::TestWithParam<const char*> {
protected:
    test::SimLibrary sim{GetParam()};
    bool pro3 = std::string(GetParam()) == "i1Pro364";
    I1Library lib{pro3 ? I1Library::Model::I1Pro3 : I1Library::Model::I1Pro, test::SimFolder()};
    DeviceHandle device = sim.call<void*(int)>("KvSim_DeviceHandle", 0);
    std::string p = pro3 ? "I1PRO3_" : "I1_";
};

TEST_P(I1TransmissiveCalibration, FourReadingsInOneSequence)
{
    sim.setReadings(test::SeededReadings(36), 4, 36);
    const auto old = EarlierReference();
    const ReferenceCalibration out = CalibrateTransmissiveI1(lib, device, old.get(), 0.08);
    ASSERT_TRUE(out.result.ok);
    ASSERT_TRUE(out.reference.has_value());
    // The mode is set once, and each trigger is followed by its own read, so a later trigger
    // cannot replace a reading not yet fetched.
    Lines expected{p + "SetOption #0 MeasurementMode=EmissionSpot"};
    for (int k = 0; k < 4; ++k) {
        expected.push_back(p + "TriggerMeasurement #0");
        expected.push_back(p + "GetSpectrum #0 0");
    }
    EXPECT_EQ(sim.lines(), expected);
    const Specimen& ref = *out.reference->specimen;
    EXPECT_EQ(ref.NumData, 36);
    EXPECT_EQ(ref.DataStart, 380);
    EXPECT_EQ(ref.Id1, "Light box A"); // the reference's name stays
    EXPECT_FALSE(ref.ResultsAvailable);
    EXPECT_EQ(ref.DataOriginal.size(), 36u);
    for (std::size_t i = 0; i < 36; ++i) {
        // The readings pass through float, so the mean is compared with a tolerance instead of
        // exactly.
        EXPECT_NEAR(ref.DataOriginal[i], 0.5, 1e-7);
        EXPECT_NEAR(ref.DataStdDev[i], 0.016330, 5e-7);
    }
    EXPECT_NEAR(out.reference->average, 0.5, 1e-7);
    EXPECT_NEAR(out.reference->threshold, 0.04, 1e-8);
    // The earlier reference is not touched: the caller installs the new one.
    EXPECT_EQ(old->NumData, 75);
    EXPECT_EQ(old->DataOriginal[0], 2.0);
}

TEST_P(I1TransmissiveCalibration, EveryInjectedFaultStopsAndBuildsNothing)
{
    struct Fault {
        std::string call;
        int nth;
        std::int64_t code;
        std::size_t triggers, reads;
    };
    // The middle number says which matching call fails, and refused calls are logged too. A
    // refused third trigger thus leaves three triggers but two reads, and a refused fourth read
    // leaves four of each. The mode row uses 0 and fails on its first call, before any trigger.
    for (const Fault& f : std::vector<Fault>{{p + "SetOption #0 MeasurementMode", 0, 15, 0, 0},
                                             {p + "TriggerMeasurement", 3, 52, 3, 2},
                                             {p + "GetSpectrum", 4, 14, 4, 4}}) {
        sim.call<void()>("KvSim_Reset");
        sim.refuse(f.call.c_str(), f.nth, f.code);
        // No earlier reference is passed, so the procedure must also manage without one.
        const ReferenceCalibration out = CalibrateTransmissiveI1(lib, device, nullptr, 0.08);
        EXPECT_FALSE(out.result.ok) << f.call;
        EXPECT_EQ(out.result.code, f.code);
        EXPECT_EQ(out.result.message, lib.ErrorText(f.code));
        EXPECT_FALSE(out.reference.has_value());
        EXPECT_EQ(sim.lines(p + "TriggerMeasurement").size(), f.triggers) << f.call;
        EXPECT_EQ(sim.lines(p + "GetSpectrum").size(), f.reads) << f.call;
    }
}

// Runs each TEST_P above once with either library.
INSTANTIATE_TEST_SUITE_P(BothFamilies, I1TransmissiveCalibration, ::testing::Values("i1Pro64", "i1Pro364"));

TEST(LightReference, MissingLibraryIsAFailureNotAnException)
{
    I1Library lib(I1Library::Model::I1Pro, QStringLiteral("/nonexistent-folder"));
    // The null handle plays no part: the library cannot be loaded, and the result says so through
    // missingLibrary and a message naming library and folder.
    const ReferenceCalibration out = CalibrateTransmissiveI1(lib, nullptr, nullptr, 0.08);
    EXPECT_FALSE(out.result.ok);
    EXPECT_TRUE(out.result.missingLibrary);
    EXPECT_TRUE(out.result.message.contains(QLatin1String("i1Pro64")));
    EXPECT_TRUE(out.result.message.contains(QLatin1String("/nonexistent-folder")));
    EXPECT_FALSE(out.reference.has_value());
}

} // namespace
} // namespace kv
