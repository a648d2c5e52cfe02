/*
 * Checks the i1Pro and i1Pro3 wrappers and their calibration procedures against simulated
 * libraries, by result and by the logged calls. The two families share I1Library, with Model
 * choosing the entry points and error table, so the fixtures differ mainly in the library name and
 * the logged prefix. Tests set device options, device counts or refusals in the simulator, run a
 * procedure on the handle of slot 0 and compare sim.lines(). Faults and log last until
 * KvSim_Reset, which therefore separates the cases inside a test.
 */
#include "instruments/I1Pro.h"
#include "instruments/I1Pro3.h"

#include "SimLibrary.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using Lines = std::vector<std::string>;

TEST(I1ErrorText, TablesOfBothFamilies)
{
    struct Row {
        std::int64_t code;
        const char* i1Pro;
        const char* i1Pro3;
    };
    // Code 9 has a text in the i1Pro3 table only. Codes without an entry, negative ones included,
    // give an empty text rather than a substitute, so a caller showing the message must expect
    // nothing in it.
    for (const Row& row : std::vector<Row>{{0, "No error", "No error"},
                                           {9, "", "Invalid device handle"},
                                           {11, "Device not open", "Device not open"},
                                           {52, "Device communication error", "Device communication error"},
                                           {72, "Wavelength shift", "Wavelength shift"},
                                           {1001, "Button not pressed", "Button not pressed"},
                                           {3, "", ""},
                                           {999, "", ""},
                                           {1002, "", ""},
                                           {-1, "", ""}}) {
        EXPECT_EQ(I1ProErrorText(row.code), QString::fromLatin1(row.i1Pro)) << row.code;
        EXPECT_EQ(I1Pro3ErrorText(row.code), QString::fromLatin1(row.i1Pro3)) << row.code;
    }
}

// Member order matters: lib and device are set up after sim, and the initializer of device calls
// into sim.
class I1ProSim : public ::testing::Test {
protected:
    test::SimLibrary sim{"i1Pro64"};
    I1Library lib{I1Library::Model::I1Pro, test::SimFolder()};
    DeviceHandle device = sim.call<void*(int)>("KvSim_DeviceHandle", 0);
};

TEST_F(I1ProSim, DeviceListIsBoundedToNineSlots)
{
    // The counts run up to the limit and one past it: nine devices give nine handles, ten still
    // give nine.
    for (const auto& [count, kept] : std::vector<std::pair<int, std::size_t>>{{0, 0}, {2, 2}, {9, 9}, {10, 9}}) {
        sim.call<void(int)>("KvSim_SetDeviceCount", count);
        const I1Library::DeviceList list = lib.GetDevices();
        EXPECT_TRUE(list.result.ok);
        // The reported count is passed on uncut, so it can exceed handles.size() and must not
        // serve as the bound of a loop over the handles.
        EXPECT_EQ(list.reported, count);
        ASSERT_EQ(list.handles.size(), kept);
        for (std::size_t i = 0; i < kept; ++i)
            EXPECT_EQ(list.handles[i], sim.call<void*(int)>("KvSim_DeviceHandle", static_cast<int>(i)));
    }
    sim.refuse("I1_GetDevices", 0, 52);
    const I1Library::DeviceList refused = lib.GetDevices();
    EXPECT_FALSE(refused.result.ok);
    EXPECT_EQ(refused.result.message, QStringLiteral("Device communication error"));
    EXPECT_TRUE(refused.handles.empty());
}

TEST_F(I1ProSim, SpectrumFillsThirtySixValuesOrNothing)
{
    std::vector<float> reading(36);
    for (int i = 0; i < 36; ++i) reading[static_cast<std::size_t>(i)] = 0.01f * static_cast<float>(i);
    reading[2] = 0.5f;
    sim.setReadings(reading, 1, 36);
    // Larger than a reading and filled with 7, so that values from index 36 on show whether the
    // call wrote too far.
    std::vector<double> values(401, 7.0);
    ASSERT_TRUE(lib.GetSpectrum(device, 2, values).ok);
    EXPECT_EQ(values[2], 0.5);
    // The reading travels as float. Widening 0.35f does not give the double 0.35, so the expected
    // value takes the same way.
    EXPECT_EQ(values[35], static_cast<double>(0.35f));
    EXPECT_EQ(values[36], 7.0);
    EXPECT_EQ(values[400], 7.0);
    // The 2 is the index given to GetSpectrum, passed through to the library unchanged.
    EXPECT_EQ(sim.lines("I1_GetSpectrum"), Lines{"I1_GetSpectrum #0 2"});

    sim.refuse("I1_GetSpectrum", 0, 14);
    std::vector<double> untouched(36, 3.0);
    const InstrumentResult r = lib.GetSpectrum(device, 0, untouched);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, 14);
    EXPECT_EQ(r.message, QStringLiteral("No data available"));
    // On a refusal the caller's values stay as they were, not zeroed or partly filled.
    EXPECT_EQ(untouched, std::vector<double>(36, 3.0));
}

TEST_F(I1ProSim, OptionTextUpToTheBufferWhole)
{
    // The lengths surround the limit of 1024: a text of exactly 1024 must arrive whole, although
    // it leaves no room for a closing nul, and 3000 is cut to 1024. Length 0 must replace the old
    // value with an empty one.
    for (const std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{1023}, std::size_t{1024}, std::size_t{3000}}) {
        const std::string text(length, 'k');
        sim.call<void(int, const char*, const char*)>("KvSim_SetDeviceOption", 0, "Long", text.c_str());
        QString value = QStringLiteral("old");
        ASSERT_TRUE(lib.GetOption(device, QStringLiteral("Long"), value).ok);
        EXPECT_EQ(value.size(), static_cast<qsizetype>(std::min<std::size_t>(length, 1024))) << length;
    }
}

TEST_F(I1ProSim, ButtonIsPressedOnlyAtThousand)
{
    sim.call<void(int)>("KvSim_PressButton", 1);
    bool pressed = false;
    ASSERT_TRUE(lib.GetButtonStatus(device, pressed).ok);
    EXPECT_TRUE(pressed);
    // The first query used up the single press. A button that is not pressed is still a successful
    // query, so pressed has to be looked at apart from ok.
    ASSERT_TRUE(lib.GetButtonStatus(device, pressed).ok);
    EXPECT_FALSE(pressed);
}

TEST_F(I1ProSim, ReflectanceCalibrationOptionsByLabelAndRevision)
{
    struct Case {
        const char* revision;
        const char* label;
        Lines options;
    };
    // The measurement mode depends on label and revision together. M1 uses the dual mode on both
    // revisions, while M2 uses it on E and the single mode on D. An empty label sets no options at
    // all.
    const std::vector<Case> cases{
        {"D", "M0 (Illum. A)", {"I1_SetOption #0 MeasurementMode=ReflectanceSpot", "I1_SetOption #0 ResultIndexKey=M0"}},
        {"D", "M1 (D50)", {"I1_SetOption #0 MeasurementMode=DualReflectanceSpot", "I1_SetOption #0 ResultIndexKey=M1"}},
        {"E", "M1 (D50)", {"I1_SetOption #0 MeasurementMode=DualReflectanceSpot", "I1_SetOption #0 ResultIndexKey=M1"}},
        {"D", "M2 (UV Cut)", {"I1_SetOption #0 MeasurementMode=ReflectanceSpot", "I1_SetOption #0 ResultIndexKey=M2"}},
        {"E", "M2 (UV Cut)", {"I1_SetOption #0 MeasurementMode=DualReflectanceSpot", "I1_SetOption #0 ResultIndexKey=M2"}},
        {"D", "", {}},
    };
    for (const Case& c : cases) {
        sim.call<void()>("KvSim_Reset");
        const InstrumentResult r =
            i1_CalibrateReflective(lib, device, QString::fromLatin1(c.revision), QString::fromLatin1(c.label));
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.message.isEmpty());
        Lines expected = c.options;
        // Calibration comes last in each case, after mode and result index, and also runs when no
        // option was set.
        expected.push_back("I1_Calibrate #0");
        EXPECT_EQ(sim.lines(), expected) << c.revision << " " << c.label;
    }
}

TEST_F(I1ProSim, CalibrationStopsAtTheFirstFailureWithItsWording)
{
    // The fault is matched by the beginning of the logged call, here the setting of the
    // measurement mode whatever its value.
    sim.refuse("I1_SetOption #0 MeasurementMode", 0, 11);
    InstrumentResult r = i1_CalibrateEmission(lib, device);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Device not open"));
    // Without the right mode the device must not be calibrated at all.
    EXPECT_TRUE(sim.lines("I1_Calibrate").empty());

    sim.call<void()>("KvSim_Reset");
    sim.refuse("I1_Calibrate", 0, 5);
    r = i1_CalibrateAmbient(lib, device);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, 5);
    // Code 5 has no entry in the error table, so the failure shows only in ok and code.
    EXPECT_TRUE(r.message.isEmpty());

    // The flash scan sets its recognition key after calibrating; a refusal there still fails the whole.
    sim.call<void()>("KvSim_Reset");
    sim.refuse("I1_SetOption #0 RecognitionKey", 0, 10);
    r = i1_CalibrateAmbientScan(lib, device);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Invalid argument"));
    // The refused call is logged too, which proves that calibration had already run when the key
    // was turned down.
    EXPECT_EQ(sim.lines(), (Lines{"I1_SetOption #0 MeasurementMode=AmbientLightScan", "I1_Calibrate #0",
                                  "I1_SetOption #0 RecognitionKey=RecognitionFlash"}));
}

TEST_F(I1ProSim, DiscoveryAndConnection)
{
    // Of the slots 0 to 8 that are kept, slot 1 becomes another family and slot 2 refuses to open,
    // which leaves 0 and 3 to 8, seven entries.
    sim.call<void(int)>("KvSim_SetDeviceCount", 10);
    sim.call<void(int, const char*, const char*)>("KvSim_SetDeviceOption", 1, "DeviceTypeKey", "i1Pro3(LA)");
    sim.refuse("I1_OpenDevice #2", 0, 51);
    const std::vector<I1DeviceEntry> found = DiscoverI1Devices(lib);
    ASSERT_EQ(found.size(), 7u); // ten reported, nine slots, one busy, one of another family
    EXPECT_EQ(found[0].slot, 0u);
    // An entry keeps the slot it had in the device list, not its position among the found ones:
    // the second entry is slot 3, with the simulator's serial number 1003.
    EXPECT_EQ(found[1].slot, 3u);
    EXPECT_EQ(found[1].serialNumber, QStringLiteral("1003"));
    EXPECT_EQ(found[1].revision, QStringLiteral("D"));
    // The tenth reported device has no slot, so nothing may try to open it.
    EXPECT_TRUE(sim.lines("I1_OpenDevice #9").empty());

    QString serial, modes;
    InstrumentResult r = ConnectI1Device(lib, found[0], serial, modes);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Connected to i1Pro SN 1000"));
    EXPECT_TRUE(modes.contains(QLatin1String("Ambient")));

    sim.refuse("I1_GetOption #0 SerialNumber", 0, 52);
    // Emptied so that the check below shows the failed connect left no serial number behind.
    serial.clear();
    r = ConnectI1Device(lib, found[0], serial, modes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("i1Pro error reported: Device communication error"));
    EXPECT_TRUE(serial.isEmpty());

    sim.call<void(int)>("KvSim_SetDeviceCount", 0);
    EXPECT_TRUE(DiscoverI1Devices(lib).empty());
}

TEST(I1Pro3Expiry, MinutesTruncated)
{
    // Seconds are divided by 60 and the remainder dropped: 3599 gives 59, not 60, and 1e3 gives
    // 16. A negative time counts as expired and gives 0 rather than -2, and text that is no number
    // gives 0 as well.
    const struct {
        const char* seconds;
        std::int64_t minutes;
    } cases[] = {
        {"3599", 59},
        {"60", 1},
        {"3599.0", 59},                                 // a decimal number: its whole seconds
        {" 1799 ", 29},                                 // spaces around
        {"9007199254740993", 150119987579016},          // above 2^53: read exactly, not through a double
        {"9223372036854775807", 153722867280912930},    // the largest whole number
        {"1e3", 16},
        {"-120", 0},
        {"", 0},
        {"soon", 0},
        {"nan", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalibrationExpiryMinutes(QString::fromLatin1(c.seconds)), c.minutes) << c.seconds;
}

TEST_F(I1ProSim, QuitResetsTheLibrary)
{
    ResetI1ProLibrary(test::SimFolder());
    // The reset is a single global option; no device is listed or opened for it.
    EXPECT_EQ(sim.lines(), Lines{"I1_SetGlobalOption Reset=All"});
    // Without the library the reset is skipped quietly.
    ResetI1ProLibrary(QStringLiteral("/nonexistent-folder"));
}

class I1Pro3Sim : public ::testing::Test {
protected:
    test::SimLibrary sim{"i1Pro364"};
    I1Library lib{I1Library::Model::I1Pro3, test::SimFolder()};
    DeviceHandle device = sim.call<void*(int)>("KvSim_DeviceHandle", 0);

    // Replaces the mode list of device 0, a text with semicolons between the names. KvSim_Reset
    // comes before this call where both are used, so that the list set here is the one in force.
    void setModes(const char* modes)
    {
        sim.call<void(int, const char*, const char*)>("KvSim_SetDeviceOption", 0, "AvailableMeasurementModes", modes);
    }
};

TEST_F(I1Pro3Sim, DevicesUseTheThirtyTwoBitCount)
{
    sim.call<void(int)>("KvSim_SetDeviceCount", 10);
    const I1Library::DeviceList list = lib.GetDevices();
    EXPECT_EQ(list.reported, 10);
    // The count stays at ten while the handles stop at the slot limit, as with the i1Pro.
    ASSERT_EQ(list.handles.size(), kMaxDeviceSlots);
    EXPECT_EQ(list.handles[2], sim.call<void*(int)>("KvSim_DeviceHandle", 2));
}

TEST_F(I1Pro3Sim, DiscoveryAcceptsBothVariantsAnyCase)
{
    sim.call<void(int)>("KvSim_SetDeviceCount", 3);
    // Slot 0 keeps its default type and slot 1 has the other variant in capitals; both are
    // accepted. Slot 2 names the family without a variant in brackets and is left out, so two of
    // three are found.
    sim.call<void(int, const char*, const char*)>("KvSim_SetDeviceOption", 1, "DeviceTypeKey", "I1PRO3(SA)");
    sim.call<void(int, const char*, const char*)>("KvSim_SetDeviceOption", 2, "DeviceTypeKey", "i1Pro3");
    const std::vector<I1DeviceEntry> found = DiscoverI1Devices(lib);
    ASSERT_EQ(found.size(), 2u);
    QString serial, modes;
    // The success message repeats the type in the device's own spelling, whereas the error message
    // below uses a fixed family name.
    EXPECT_EQ(ConnectI1Device(lib, found[1], serial, modes).message, QStringLiteral("Connected to I1PRO3(SA) SN 1001"));
    sim.refuse("I1PRO3_GetOption #0 SerialNumber", 0, 9);
    EXPECT_EQ(ConnectI1Device(lib, found[0], serial, modes).message,
              QStringLiteral("i1Pro3 error reported: Invalid device handle"));
}

TEST_F(I1Pro3Sim, ReflectiveCalibratesEveryListedModeInOrder)
{
    ASSERT_TRUE(i1Pro3_CalibrateReflective(lib, device).ok);
    // The precision option is set once, before the mode list is read. Then each listed mode is set
    // and calibrated before the next is set, since a calibration applies to the mode in force.
    EXPECT_EQ(sim.lines(), (Lines{"I1PRO3_SetOption #0 PrecisionCalibration=1",
                                  "I1PRO3_GetOption #0 AvailableMeasurementModes",
                                  "I1PRO3_SetOption #0 MeasurementMode=ReflectanceSpot", "I1PRO3_Calibrate #0",
                                  "I1PRO3_SetOption #0 MeasurementMode=ReflectanceScan", "I1PRO3_Calibrate #0",
                                  "I1PRO3_SetOption #0 MeasurementMode=EmissionSpot", "I1PRO3_Calibrate #0",
                                  "I1PRO3_SetOption #0 MeasurementMode=AmbientLightSpot", "I1PRO3_Calibrate #0"}));
}

TEST_F(I1Pro3Sim, AFailureInAnyModeFailsTheCalibration)
{
    // Only the first mode fails: every mode is still calibrated, but the device is not reported ready.
    sim.refuse("I1PRO3_Calibrate", 1, 54);
    const InstrumentResult r = i1Pro3_CalibrateReflective(lib, device);
    EXPECT_FALSE(r.ok);
    // The later modes succeed, yet the result still carries the first mode's failure; a success
    // must not overwrite it.
    EXPECT_EQ(r.message, QStringLiteral("Not on white tile"));
    EXPECT_EQ(sim.lines("I1PRO3_Calibrate").size(), 4u);

    sim.call<void()>("KvSim_Reset");
    sim.refuse("I1PRO3_GetOption #0 AvailableMeasurementModes", 0, 12);
    EXPECT_FALSE(i1Pro3_CalibrateReflective(lib, device).ok);
    // With the mode list refused there is nothing to go through, and the procedure fails instead
    // of guessing modes.
    EXPECT_TRUE(sim.lines("I1PRO3_Calibrate").empty());
}

TEST_F(I1Pro3Sim, M3CalibratesOnlyPolarisedModes)
{
    // M3 modes are mixed with others, so the test shows that they are picked by name and keep
    // their order in the list.
    setModes("ReflectanceSpot;ReflectanceM3Spot;EmissionSpot;ReflectanceM3Scan");
    ASSERT_TRUE(i1Pro3_CalibrateM3(lib, device).ok);
    EXPECT_EQ(sim.lines("I1PRO3_SetOption #0 MeasurementMode"),
              (Lines{"I1PRO3_SetOption #0 MeasurementMode=ReflectanceM3Spot",
                     "I1PRO3_SetOption #0 MeasurementMode=ReflectanceM3Scan"}));
    EXPECT_EQ(sim.lines("I1PRO3_Calibrate").size(), 2u);

    sim.call<void()>("KvSim_Reset");
    setModes("ReflectanceSpot;EmissionSpot");
    // A device without M3 modes is no failure: the result is ok though nothing was calibrated.
    EXPECT_TRUE(i1Pro3_CalibrateM3(lib, device).ok);
    EXPECT_TRUE(sim.lines("I1PRO3_Calibrate").empty());
}

TEST_F(I1Pro3Sim, EmissionRefusedModeNeverCalibrates)
{
    // The refusal names the full mode, so it hits the emission setting and no other option.
    sim.refuse("I1PRO3_SetOption #0 MeasurementMode=EmissionSpot", 0, 15);
    const InstrumentResult r = i1Pro3_CalibrateEmission(lib, device);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("No measure mode set"));
    EXPECT_TRUE(sim.lines("I1PRO3_Calibrate").empty());
}

TEST_F(I1Pro3Sim, HeadSensorNeedsTheFlagAndAnM3Key)
{
    const auto set = [&](const char* key, const char* value) {
        sim.call<void(int, const char*, const char*)>("KvSim_SetDeviceOption", 0, key, value);
    };
    set("HasHeadSensor", "");
    EXPECT_FALSE(i1Pro3_HasHeadSensor(lib, device));
    // One option read only: an empty flag settles the answer before the sensor key is asked for.
    EXPECT_EQ(sim.lines("I1PRO3_GetOption").size(), 1u);
    set("HasHeadSensor", "1");
    set("DeviceHeadSensorKey", "Head-M2");
    // The flag is set now, but a key without M3 in it is not enough; both conditions must hold.
    EXPECT_FALSE(i1Pro3_HasHeadSensor(lib, device));
    set("DeviceHeadSensorKey", "Head-M3-Pol");
    EXPECT_TRUE(i1Pro3_HasHeadSensor(lib, device));
}

} // namespace
} // namespace kv
