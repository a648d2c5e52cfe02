#include "instruments/FD7.h"

#include "base/TickClock.h"
#include "model/Helpers.h"

#include <algorithm>

namespace kv {

FD7::FD7(QString folder)
    : library_(QStringLiteral("libfxAPI"), std::move(folder)),
      enumDevice_(library_, "DIEnumDevice"),
      closeDevice_(library_, "DICloseDevice"),
      devInfo_(library_, "DIGetDevInfo"),
      setProperty_(library_, "DISetProperty"),
      getProperty_(library_, "DIGetProperty"),
      buttonStatus_(library_, "DIGetButtonStatus"),
      calibration_(library_, "DIDoCalibration"),
      measurement_(library_, "DIDoMeasurement"),
      spectrum_(library_, "DIGetSpectrum")
{
}

InstrumentResult FD7::Coded(std::uint32_t code) const
{
    return code == 0 ? InstrumentResult::Success()
                     : InstrumentResult::Failure(static_cast<std::int64_t>(code),
                                                 QStringLiteral("FD-7 error %1").arg(code));
}

InstrumentResult FD7::DIEnumDevice()
{
    void* block = nullptr;
    const auto code = enumDevice_(&block);
    if (!code) return library_.missing();
    if (block) device_ = block;
    return Coded(*code);
}

InstrumentResult FD7::DICloseDevice()
{
    const auto code = closeDevice_(&device_);
    if (!code) return library_.missing();
    return Coded(*code);
}

InstrumentResult FD7::DIGetDevInfo(std::array<unsigned char, 128>& info)
{
    const auto code = devInfo_(device_, info.data());
    if (!code) return library_.missing();
    return Coded(*code);
}

InstrumentResult FD7::DISetProperty(std::int64_t property, std::int64_t& value)
{
    const auto code = setProperty_(device_, property, &value);
    if (!code) return library_.missing();
    return Coded(*code);
}

InstrumentResult FD7::DIGetProperty(std::int64_t property, std::int64_t& value)
{
    const auto code = getProperty_(device_, property, &value);
    if (!code) return library_.missing();
    return Coded(*code);
}

InstrumentResult FD7::DIGetButtonStatus(std::array<std::uint32_t, 4>& status)
{
    std::array<std::uint32_t, 4> block{};
    const auto code = buttonStatus_(device_, block.data());
    if (!code) return library_.missing();
    status = block;
    return Coded(*code);
}

InstrumentResult FD7::DIDoCalibration(std::int64_t mode)
{
    const auto code = calibration_(device_, mode);
    if (!code) return library_.missing();
    return Coded(*code);
}

InstrumentResult FD7::DIDoMeasurement()
{
    const auto code = measurement_(device_);
    if (!code) return library_.missing();
    return Coded(*code);
}

InstrumentResult FD7::DIGetSpectrum(std::int64_t index, std::vector<double>& values, std::int64_t count)
{
    const std::int64_t n = std::clamp<std::int64_t>(count, 0, kMaxSpectrumValues);
    std::vector<float> buffer(static_cast<std::size_t>(n), 0.0f);
    const auto code = spectrum_(device_, index, buffer.data(), n);
    if (!code) return library_.missing();
    if (*code != 0) return Coded(*code);
    FloatsToDoubles(buffer.data(), buffer.size(), values);
    return InstrumentResult::Success();
}

InstrumentResult FD7::Connect()
{
    const auto refuse = [this](const char* text) {
        DICloseDevice();
        return InstrumentResult::Failure(0, QString::fromLatin1(text));
    };
    InstrumentResult r = DIEnumDevice();
    if (r.missingLibrary) return r;
    // Without a handle there is no device to talk to, whatever the code says.
    if (!device_) return refuse("FD-7 open device error");
    std::int64_t remote = 1;
    r = DISetProperty(8, remote);
    if (r.missingLibrary) return r;
    remote = 0;
    r = DIGetProperty(8, remote);
    if (r.missingLibrary) return r;
    // Remote mode is on only when the device reads it back as 1.
    if (remote != 1) return refuse("FD-7 problem setting remote mode");
    std::array<unsigned char, 128> info{};
    r = DIGetDevInfo(info);
    if (r.missingLibrary) return r;
    if (!r.ok) return refuse("FD-7 problem getting the serial number");
    if (LittleEndian32(info.data(), 100) != 100) return refuse("No FD-7 instrument was found");
    serialNumber = QString::number(LittleEndian32(info.data(), 8));
    return InstrumentResult::Success();
}

InstrumentResult FD7::Disconnect()
{
    std::int64_t remote = 0;
    InstrumentResult r = DISetProperty(8, remote);
    if (r.missingLibrary) return r;
    r = DICloseDevice();
    if (r.missingLibrary) return r;
    return InstrumentResult::Success();
}

InstrumentResult FD7::Calibrate(const QString& measurementType, std::int64_t condition,
                                const std::function<bool()>& cancelled)
{
    const bool reflective = measurementType.compare(QLatin1String("Reflective"), Qt::CaseInsensitive) == 0;
    InstrumentResult r;
    if (reflective) {
        r = DISetProperty(4, condition);
        if (r.missingLibrary) return r;
        if (!r.ok) return InstrumentResult::Failure(r.code, QStringLiteral("Unable to set the measurement condition."));
    }
    // The device calibrates once its button is pressed; the wait also ends on a status error, on Cancel
    // and at the deadline, so an unplugged device cannot hold the window forever.
    const TickDeadline deadline(kButtonWaitTicks);
    std::array<std::uint32_t, 4> status{};
    for (;;) {
        r = DIGetButtonStatus(status);
        if (r.missingLibrary) return r;
        if (!r.ok) return InstrumentResult::Failure(r.code, QStringLiteral("Calibration failed with error: %1").arg(r.code));
        if (status[1] != 0) break;
        if (cancelled && cancelled()) return InstrumentResult::Failure(0, QStringLiteral("Calibration cancelled."));
        if (deadline.expired())
            return InstrumentResult::Failure(0, QStringLiteral("The FD-7 button was not pressed in time."));
        DelayTicks(1);
    }
    r = DIDoCalibration(reflective ? 37 : 7);
    if (r.missingLibrary) return r;
    if (!r.ok) return InstrumentResult::Failure(r.code, QStringLiteral("Calibration failed with error: %1").arg(r.code));
    std::int64_t mode = reflective ? 0 : 3;
    r = DISetProperty(0, mode);
    if (r.missingLibrary) return r;
    if (!r.ok) return InstrumentResult::Failure(r.code, QStringLiteral("Calibration failed setting the measurement mode."));
    return InstrumentResult::Success();
}

InstrumentResult FD7::ReadOnButton(std::int64_t count, std::vector<double>& values, bool& read)
{
    read = false;
    std::array<std::uint32_t, 4> status{};
    InstrumentResult r = DIGetButtonStatus(status);
    if (r.missingLibrary) return r;
    if (status[1] == 0) return InstrumentResult::Success();
    r = DIDoMeasurement();
    if (!r.ok) return r;
    values.assign(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kMaxSpectrumValues)), 0.0);
    r = DIGetSpectrum(0, values, count);
    // A failed read must not pass for a spectrum of zeros.
    if (!r.ok) return r;
    read = true;
    return InstrumentResult::Success();
}

} // namespace kv
