#pragma once
// The FD-7 spectrodensitometer through its maker's library (libfxAPI). Every entry point answers an
// unsigned 32-bit code, 0 for success, widened without sign.
#include "instruments/LibraryBinding.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

class FD7 {
public:
    explicit FD7(QString folder = {});

    // The bindings, each handing back the library's code.
    InstrumentResult DIEnumDevice();
    InstrumentResult DICloseDevice();
    InstrumentResult DIGetDevInfo(std::array<unsigned char, 128>& info);
    InstrumentResult DISetProperty(std::int64_t property, std::int64_t& value);
    InstrumentResult DIGetProperty(std::int64_t property, std::int64_t& value);
    // The four status fields, copied whatever the code; field 1 non-zero means the button was pressed.
    InstrumentResult DIGetButtonStatus(std::array<std::uint32_t, 4>& status);
    InstrumentResult DIDoCalibration(std::int64_t mode);
    InstrumentResult DIDoMeasurement();
    // On success values(0) .. values(count - 1) (values grows to count); on failure untouched. count is
    // bounded to the program's largest spectrum.
    InstrumentResult DIGetSpectrum(std::int64_t index, std::vector<double>& values, std::int64_t count);

    void* device() const { return device_; }

    // The connection sequence; on success serialNumber holds the instrument's number. Every refusal closes
    // the device and gives its message.
    InstrumentResult Connect();
    InstrumentResult Disconnect();
    // "Reflective" (condition: 0 M0, 2 M1, 160 M2) or "Emissive-Light". The wait for the device's button has
    // a deadline and ends also on a failing status call or when cancelled() answers true.
    InstrumentResult Calibrate(const QString& measurementType, std::int64_t condition,
                               const std::function<bool()>& cancelled = {});
    // One reading after a button press: false with nothing read when the button was not pressed.
    InstrumentResult ReadOnButton(std::int64_t count, std::vector<double>& values, bool& read);

    QString serialNumber;
    static constexpr std::int64_t kButtonWaitTicks = 60 * 60;
    static constexpr std::int64_t kMaxSpectrumValues = 401;

private:
    InstrumentResult Coded(std::uint32_t code) const;

    LibraryBinding library_;
    void* device_ = nullptr; // the open FD-7; null until a handle was obtained
    EntryPoint<std::uint32_t(void**)> enumDevice_, closeDevice_;
    EntryPoint<std::uint32_t(void*, unsigned char*)> devInfo_;
    EntryPoint<std::uint32_t(void*, std::int64_t, std::int64_t*)> setProperty_, getProperty_;
    EntryPoint<std::uint32_t(void*, std::uint32_t*)> buttonStatus_;
    EntryPoint<std::uint32_t(void*, std::int64_t)> calibration_;
    EntryPoint<std::uint32_t(void*)> measurement_;
    EntryPoint<std::uint32_t(void*, std::int64_t, float*, std::int64_t)> spectrum_;
};

} // namespace kv
