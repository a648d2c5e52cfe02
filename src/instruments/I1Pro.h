#pragma once
// The i1Pro and i1Pro3 libraries: the same eleven (ten for the i1Pro3) entry points under two prefixes,
// bound once here, with each family's result-code wording and the i1Pro's calibrations by measurement mode.
#include "instruments/LibraryBinding.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kv {

using DeviceHandle = void*;

// The program keeps room for this many devices of one family; a library that reports more is cut to it.
inline constexpr std::size_t kMaxDeviceSlots = 9;
// Both libraries deliver 36 values, 380 nm to 730 nm by 10 nm.
inline constexpr std::size_t kI1SpectrumValues = 36;
// A button status of this value means "pressed".
inline constexpr std::int64_t kI1ButtonPressed = 1000;

// The message for an i1Pro result code; empty for a code the library does not document.
QString I1ProErrorText(std::int64_t code);
// The same for the i1Pro3, which adds code 9.
QString I1Pro3ErrorText(std::int64_t code);

class I1Library {
public:
    enum class Model { I1Pro, I1Pro3 };

    explicit I1Library(Model model, QString folder = {});

    Model model() const { return model_; }
    QString ErrorText(std::int64_t code) const;

    struct DeviceList {
        InstrumentResult result;
        std::vector<DeviceHandle> handles; // at most kMaxDeviceSlots
        std::int64_t reported = 0;         // the count the library gave
    };
    DeviceList GetDevices();
    InstrumentResult OpenDevice(DeviceHandle device);
    InstrumentResult CloseDevice(DeviceHandle device);
    // i1Pro only: the i1Pro3 library has no global option.
    InstrumentResult SetGlobalOption(const QString& key, const QString& value);
    InstrumentResult SetOption(DeviceHandle device, const QString& key, const QString& value);
    InstrumentResult GetOption(DeviceHandle device, const QString& key, QString& value);
    InstrumentResult Calibrate(DeviceHandle device);
    InstrumentResult TriggerMeasurement(DeviceHandle device);
    InstrumentResult GetNumberOfAvailableSamples(DeviceHandle device, std::int64_t& samples);
    // On success values(0) .. values(35) hold the spectrum (values grows to 36 when shorter); on failure
    // values are left as they were.
    InstrumentResult GetSpectrum(DeviceHandle device, std::int64_t index, std::vector<double>& values);
    InstrumentResult GetButtonStatus(DeviceHandle device, bool& pressed);

private:
    InstrumentResult Coded(std::int64_t code) const;
    QByteArray Name(const char* suffix) const;

    Model model_;
    LibraryBinding library_;
    // The libraries take every handle and integer as a 64-bit value.
    EntryPoint<std::int64_t(void**, std::int64_t*)> getDevices_;
    EntryPoint<std::uint32_t(void**, std::uint32_t*)> getDevices3_;
    EntryPoint<std::int64_t(DeviceHandle)> openDevice_, closeDevice_, calibrate_, trigger_, samples_, button_;
    EntryPoint<std::int64_t(const char*, const char*)> setGlobalOption_;
    EntryPoint<std::int64_t(DeviceHandle, const char*, const char*)> setOption_;
    EntryPoint<std::uint32_t(DeviceHandle, const char*, char*, std::uint32_t*)> getOption_;
    EntryPoint<std::int64_t(DeviceHandle, float*, std::int64_t)> getSpectrum_;
};

// A device found by discovery and accepted by its type ("i1Pro"; "i1Pro3(LA)" or "i1Pro3(SA)").
struct I1DeviceEntry {
    std::size_t slot = 0; // index in the discovery list
    DeviceHandle handle = nullptr;
    QString type, serialNumber, revision;
};
// Lists the devices of the family, opening each: a device that does not open or whose type is not the
// family's is left out. A failed or missing library gives no device and its result.
std::vector<I1DeviceEntry> DiscoverI1Devices(I1Library& lib, InstrumentResult* result = nullptr);

// Asks the chosen device for its serial number: "Connected to <type> SN <serial>" on success, otherwise
// "i1Pro error reported: ..." (or "i1Pro3 error reported: ...") with the code's wording.
InstrumentResult ConnectI1Device(I1Library& lib, const I1DeviceEntry& device, QString& serialNumber,
                                 QString& measurementModes);

// The whole minutes left of a calibration from the seconds the i1Pro3 reports under
// "TimeUntilCalibrationExpire": a whole number read exactly, a decimal one ("3599.0") by its whole seconds; 0
// for what is no number or is below zero.
std::int64_t CalibrationExpiryMinutes(const QString& seconds);

// i1Pro calibrations by measurement mode: each sets its options, calibrates, and fails at the first call
// that does not return 0, with that code's wording.
InstrumentResult i1_CalibrateReflective(I1Library& lib, DeviceHandle device, const QString& revision,
                                        const QString& label);
InstrumentResult i1_CalibrateDualReflective(I1Library& lib, DeviceHandle device);
InstrumentResult i1_CalibrateAmbient(I1Library& lib, DeviceHandle device);
InstrumentResult i1_CalibrateEmission(I1Library& lib, DeviceHandle device);
InstrumentResult i1_CalibrateAmbientScan(I1Library& lib, DeviceHandle device);

// The reset the i1Pro library wants when the program ends ("Reset" = "All"); a missing library is no error
// at that point.
void ResetI1ProLibrary(const QString& folder = {});

} // namespace kv
