#include "instruments/Myiro.h"

#include "base/TickClock.h"
#include "model/Helpers.h"

#include <QMetaObject>

#include <algorithm>
#include <array>

namespace kv {

std::atomic<bool> gMYIROMeasurementReady{false};

namespace {

std::atomic<MyiroEvents*> gEvents{nullptr};

constexpr std::int32_t kKindReflective = 10;
constexpr std::int32_t kKindEmissiveLight = 12;
constexpr std::int32_t kKindEmissiveMonitor = 13;
constexpr std::size_t kReflectiveValues = 36;
constexpr std::size_t kEmissiveValues = 75;

} // namespace

MyiroEvents* MyiroEvents::Instance()
{
    MyiroEvents* events = gEvents.load();
    if (!events) {
        // Never deleted: the library may call the handler until the program ends.
        events = new MyiroEvents;
        gEvents.store(events);
    }
    return events;
}

void MYIRO_DeviceEventHandler(std::int64_t code, std::int64_t, std::int64_t)
{
    if (code != 3) return;
    gMYIROMeasurementReady.store(true);
    if (MyiroEvents* events = gEvents.load())
        QMetaObject::invokeMethod(events, &MyiroEvents::measurementReady, Qt::QueuedConnection);
}

namespace {
// The library calls with three 64-bit integers and expects nothing back.
void DeviceEventTrampoline(std::int64_t code, std::int64_t second, std::int64_t third)
{
    MYIRO_DeviceEventHandler(code, second, third);
}
} // namespace

Myiro::Myiro(QString folder)
    : library_(QStringLiteral("FDXSDK"), std::move(folder)),
      registerHandler_(library_, "FDX_RegisterDeviceEventHandler"),
      getDevicePortList_(library_, "FDX_GetDevicePortList"),
      connect_(library_, "FDX_Connect"),
      setSoundSetting_(library_, "FDX_SetSoundSetting"),
      disconnect_(library_, "FDX_Disconnect"),
      setMeasureCondition_(library_, "FDX_SetMeasureCondition"),
      setCalibration_(library_, "FDX_SetCalibration"),
      calibration_(library_, "FDX_Calibration"),
      startMeasurement_(library_, "FDX_StartMeasurement"),
      getMeasureData_(library_, "FDX_GetMeasureData")
{
    Name = QStringLiteral("MYIRO-1");
}

InstrumentResult Myiro::Coded(std::int64_t code) const
{
    return code == 0 ? InstrumentResult::Success()
                     : InstrumentResult::Failure(code, QStringLiteral("MYIRO-1 error %1").arg(code));
}

// A read the library answers without an error but with no measurement available: were it taken as a
// success, a spectrum of zeros would pass as measured.
InstrumentResult Myiro::NothingToRead()
{
    return InstrumentResult::Failure(0, QStringLiteral("The MYIRO-1 holds no measurement to read."));
}

QString Myiro::AvailableGeometriesString() const
{
    return CurrentMeasureMode == Reflective ? QStringLiteral("45:0") : QString();
}

bool Myiro::IsMeasureModeAvailable(std::int64_t mode) const
{
    return mode == Reflective || mode == EmissiveLight || mode == EmissiveMonitor;
}

InstrumentResult Myiro::Connect()
{
    MyiroEvents::Instance();
    // Room for more port records than the one the program uses: the library writes as many as the
    // capacity it is given, and that capacity is bounded here.
    constexpr std::int32_t kPortCapacity = 4;
    std::array<unsigned char, kDevicePortRecordSize * kPortCapacity> ports{};
    if (!registerHandler_(&DeviceEventTrampoline)) return library_.missing();
    std::int32_t count = 0;
    if (!getDevicePortList_(ports.data(), &count, 0)) return library_.missing();
    const std::int32_t capacity = std::clamp<std::int32_t>(count, 0, kPortCapacity);
    if (!getDevicePortList_(ports.data(), &count, capacity)) return library_.missing();
    const auto connected = connect_(ports.data(), 10);
    if (!connected) return library_.missing();
    if (*connected != 0) return Coded(*connected);
    SerialNumber = QString::number(LittleEndian32(ports.data(), 40));
    // The sound setting only silences the instrument's beeper: its refusal does not undo a connection that
    // was made, which the instrument window would otherwise report as failed while the device is in use.
    const unsigned char silent = 0;
    if (!setSoundSetting_(&silent)) return library_.missing();
    return InstrumentResult::Success();
}

InstrumentResult Myiro::Disconnect()
{
    if (!disconnect_()) return library_.missing();
    return InstrumentResult::Success();
}

void Myiro::SetMeasureMode(std::int64_t mode)
{
    Instrument::SetMeasureMode(mode);
    std::array<std::int32_t, 2> condition{0, 0};
    switch (mode) {
    case Reflective:
        SamplesCount = 36, SamplesNmStart = 380, SamplesNmEnd = 730, SamplesNmIncrement = 10;
        break;
    case EmissiveLight:
        SamplesCount = 75, SamplesNmStart = 360, SamplesNmEnd = 730, SamplesNmIncrement = 5;
        condition[0] = 2;
        break;
    case EmissiveMonitor:
    case Transmissive:
        SamplesCount = 75, SamplesNmStart = 360, SamplesNmEnd = 730, SamplesNmIncrement = 5;
        condition[0] = 3;
        break;
    default: break;
    }
    setMeasureCondition_(condition.data());
}

void Myiro::ConfigureMeasurementType()
{
    const std::array<std::int32_t, 2> condition{0, 0};
    setMeasureCondition_(condition.data());
}

ReferenceCalibration Myiro::Calibrate(std::int64_t mode, const Specimen* previous, double lightThreshold)
{
    ReferenceCalibration out;
    if (mode < Reflective || mode > Transmissive) return out;
    const std::int32_t code = mode == Transmissive ? 2 : static_cast<std::int32_t>(mode);
    if (!setCalibration_(code)) {
        out.result = library_.missing();
        return out;
    }
    const auto calibrated = calibration_(code);
    if (!calibrated) {
        out.result = library_.missing();
        return out;
    }
    out.result = Coded(*calibrated);
    // A failed instrument calibration ends here: the light-source reference would be measured by an
    // uncalibrated instrument.
    if (!out.result.ok || mode != Transmissive) return out;
    return CalibrateTransmissive(previous, lightThreshold);
}

void Myiro::Measure()
{
    gMYIROMeasurementReady.store(false);
    startMeasurement_();
}

void Myiro::PrepareToMeasure() { gMYIROMeasurementReady.store(false); }

InstrumentResult Myiro::ReadOnce(std::int32_t kind, std::size_t length, bool copyOnlyOnData,
                                 std::vector<double>& values)
{
    values.assign(length, 0.0);
    gMYIROMeasurementReady.store(false);
    std::array<unsigned char, kMeasureDataRequestSize> request{};
    PutLittleEndian32(request.data(), 16, static_cast<std::uint32_t>(kind));
    // The library fills what the descriptor says; the copy is bounded by the array as well, so a mode that
    // does not match the read cannot write past it.
    const std::size_t samples = static_cast<std::size_t>(std::max<std::int64_t>(SamplesCount, 0));
    std::vector<float> buffer(samples, 0.0f);
    const SpectrumBufferDescriptor descriptor{buffer.empty() ? nullptr : buffer.data(),
                                              static_cast<std::int32_t>(samples)};
    std::int32_t available = 0, second = 0;
    const auto code = getMeasureData_(&descriptor, &available, &second, 1, request.data());
    if (!code) return library_.missing();
    // A read that succeeds with nothing available would otherwise hand over a spectrum of zeros as if it
    // had been measured.
    if (*code == 0 && available <= 0) return NothingToRead();
    if (copyOnlyOnData && *code != 0) return Coded(*code);
    const std::size_t n = std::min(samples, length);
    for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<double>(buffer[i]);
    return Coded(*code);
}

InstrumentResult Myiro::GetSpecimenEmissive(std::vector<double>& values)
{
    return ReadOnce(kKindEmissiveLight, kEmissiveValues, false, values);
}

InstrumentResult Myiro::GetSpecimenTransmissive(std::vector<double>& values)
{
    return ReadOnce(kKindEmissiveMonitor, kEmissiveValues, false, values);
}

InstrumentResult Myiro::GetSpecimenEmissiveMonitor(std::vector<double>& values)
{
    return ReadOnce(kKindEmissiveMonitor, kEmissiveValues, true, values);
}

InstrumentResult Myiro::GetSpecimenReflective(std::int64_t condition, std::vector<double>& values)
{
    values.assign(kReflectiveValues, 0.0);
    gMYIROMeasurementReady.store(false);
    std::array<unsigned char, kMeasureDataRequestSize> request{};
    PutLittleEndian32(request.data(), 0, static_cast<std::uint32_t>(condition));
    PutLittleEndian32(request.data(), 16, static_cast<std::uint32_t>(kKindReflective));
    const SpectrumBufferDescriptor none{nullptr, 0};
    std::int32_t available = 0, second = 0;
    const auto query = getMeasureData_(&none, &available, &second, 0, request.data());
    if (!query) return library_.missing();
    if (*query != 0) return Coded(*query);
    if (available <= 0) return NothingToRead();
    const std::size_t samples = static_cast<std::size_t>(std::max<std::int64_t>(SamplesCount, 0));
    std::vector<float> buffer(samples, 0.0f);
    const SpectrumBufferDescriptor descriptor{buffer.empty() ? nullptr : buffer.data(),
                                              static_cast<std::int32_t>(samples)};
    const auto fetch = getMeasureData_(&descriptor, &available, &second, available, request.data());
    if (!fetch) return library_.missing();
    const std::size_t n = std::min(samples, kReflectiveValues);
    for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<double>(buffer[i]);
    return Coded(*fetch);
}

ReferenceCalibration Myiro::CalibrateTransmissive(const Specimen* previous, double lightThreshold)
{
    ReferenceCalibration out;
    // The readings must lie on the reference's 75-value grid whatever mode was set before (the window
    // offers no transmissive mode of its own, so the grid could still be the reflective one).
    SetMeasureMode(Transmissive);
    const auto prepared = setCalibration_(2);
    if (!prepared) {
        out.result = library_.missing();
        return out;
    }
    out.result = Coded(*prepared);
    if (!out.result.ok) return out;
    std::array<std::vector<double>, 4> readings;
    for (auto& reading : readings) {
        Measure();
        // The reading is complete only once the library has sent event 3; a calibration that stops waiting
        // stores nothing and says so, rather than passing for "Calibrated".
        const TickDeadline deadline(kEventWaitTicks);
        while (!gMYIROMeasurementReady.load() && !deadline.expired()) DelayTicks(1);
        if (!gMYIROMeasurementReady.load()) {
            out.result = InstrumentResult::Failure(-2, QStringLiteral("The MYIRO-1 did not report its measurement."));
            return out;
        }
        out.result = GetSpecimenEmissiveMonitor(reading);
        if (!out.result.ok) return out;
    }
    out.reference = MakeLightReference(readings, kMyiroReferenceGrid, previous, lightThreshold);
    return out;
}

} // namespace kv
