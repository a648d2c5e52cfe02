#include "instruments/I1Pro.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kv {
namespace {

struct CodeText {
    std::int64_t code;
    const char* text;
};

constexpr std::array<CodeText, 29> kCodeTexts{{
    {0, "No error"},
    {1, "Exception"},
    {2, "Bad buffer"},
    {9, "Invalid device handle"},
    {10, "Invalid argument"},
    {11, "Device not open"},
    {12, "Device not connected"},
    {13, "Device not calibrated"},
    {14, "No data available"},
    {15, "No measure mode set"},
    {16, "Invalid result filter"},
    {17, "No reference chart line"},
    {18, "No substrate white"},
    {51, "Device already in use"},
    {52, "Device communication error"},
    {53, "USB power problem"},
    {54, "Not on white tile"},
    {60, "Strip recognition error"},
    {61, "Chart correlation failed"},
    {62, "Insufficient movement"},
    {63, "Excessive movement"},
    {64, "Early scan start"},
    {65, "User timeout"},
    {66, "Incomplete scan"},
    {67, "Device not moved"},
    {71, "Device corrupt"},
    {72, "Wavelength shift"},
    {1000, "Button is pressed"},
    {1001, "Button not pressed"},
}};

QString LookUp(std::int64_t code)
{
    for (const CodeText& row : kCodeTexts)
        if (row.code == code) return QString::fromLatin1(row.text);
    return {};
}

constexpr std::uint32_t kOptionBufferSize = 1024;

} // namespace

QString I1ProErrorText(std::int64_t code)
{
    // The i1Pro library has no code 9 of its own.
    return code == 9 ? QString() : LookUp(code);
}

QString I1Pro3ErrorText(std::int64_t code) { return LookUp(code); }

I1Library::I1Library(Model model, QString folder)
    : model_(model),
      library_(model == Model::I1Pro ? QStringLiteral("i1Pro64") : QStringLiteral("i1Pro364"), std::move(folder)),
      getDevices_(library_, "I1_GetDevices"),
      getDevices3_(library_, "I1PRO3_GetDevices"),
      openDevice_(library_, Name("OpenDevice")),
      closeDevice_(library_, Name("CloseDevice")),
      calibrate_(library_, Name("Calibrate")),
      trigger_(library_, Name("TriggerMeasurement")),
      samples_(library_, Name("GetNumberOfAvailableSamples")),
      button_(library_, Name("GetButtonStatusD")),
      setGlobalOption_(library_, "I1_SetGlobalOption"),
      setOption_(library_, Name("SetOption")),
      getOption_(library_, Name("GetOption")),
      getSpectrum_(library_, Name("GetSpectrum"))
{
}

QByteArray I1Library::Name(const char* suffix) const
{
    return QByteArray(model_ == Model::I1Pro ? "I1_" : "I1PRO3_") + suffix;
}

QString I1Library::ErrorText(std::int64_t code) const
{
    return model_ == Model::I1Pro ? I1ProErrorText(code) : I1Pro3ErrorText(code);
}

InstrumentResult I1Library::Coded(std::int64_t code) const
{
    return code == 0 ? InstrumentResult::Success() : InstrumentResult::Failure(code, ErrorText(code));
}

I1Library::DeviceList I1Library::GetDevices()
{
    DeviceList list;
    void* cell = nullptr;
    std::uint64_t count = 0;
    if (model_ == Model::I1Pro) {
        std::int64_t n = 0;
        const auto code = getDevices_(&cell, &n);
        if (!code) return {library_.missing(), {}, 0};
        list.result = Coded(*code);
        count = n > 0 ? static_cast<std::uint64_t>(n) : 0;
        list.reported = n;
    } else {
        std::uint32_t n = 0;
        const auto code = getDevices3_(&cell, &n);
        if (!code) return {library_.missing(), {}, 0};
        list.result = Coded(*code);
        count = n;
        list.reported = n;
    }
    // The program has nine slots: more devices than that are left out rather than written past the list.
    if (!cell) count = 0;
    if (count > kMaxDeviceSlots) count = kMaxDeviceSlots;
    const auto* handles = static_cast<DeviceHandle const*>(cell);
    for (std::uint64_t i = 0; i < count; ++i) list.handles.push_back(handles[i]);
    return list;
}

#define KV_I1_CALL(entry, ...)                                                                             \
    do {                                                                                                   \
        const auto code = entry(__VA_ARGS__);                                                              \
        if (!code) return library_.missing();                                                              \
        return Coded(static_cast<std::int64_t>(*code));                                                    \
    } while (false)

InstrumentResult I1Library::OpenDevice(DeviceHandle device) { KV_I1_CALL(openDevice_, device); }
InstrumentResult I1Library::CloseDevice(DeviceHandle device) { KV_I1_CALL(closeDevice_, device); }
InstrumentResult I1Library::Calibrate(DeviceHandle device) { KV_I1_CALL(calibrate_, device); }
InstrumentResult I1Library::TriggerMeasurement(DeviceHandle device) { KV_I1_CALL(trigger_, device); }

InstrumentResult I1Library::SetGlobalOption(const QString& key, const QString& value)
{
    KV_I1_CALL(setGlobalOption_, key.toLatin1().constData(), value.toLatin1().constData());
}

InstrumentResult I1Library::SetOption(DeviceHandle device, const QString& key, const QString& value)
{
    KV_I1_CALL(setOption_, device, key.toLatin1().constData(), value.toLatin1().constData());
}

#undef KV_I1_CALL

InstrumentResult I1Library::GetOption(DeviceHandle device, const QString& key, QString& value)
{
    // One byte more than the library is told, always NUL, so a full buffer still ends.
    std::array<char, kOptionBufferSize + 1> buffer{};
    std::uint32_t size = kOptionBufferSize;
    const auto code = getOption_(device, key.toLatin1().constData(), buffer.data(), &size);
    if (!code) return library_.missing();
    value = TextFromBuffer(buffer.data(), kOptionBufferSize);
    return Coded(*code);
}

InstrumentResult I1Library::GetNumberOfAvailableSamples(DeviceHandle device, std::int64_t& samples)
{
    const auto n = samples_(device);
    if (!n) return library_.missing();
    // A count is what the callers loop over: a negative one means nothing to read.
    samples = *n > 0 ? *n : 0;
    return InstrumentResult::Success();
}

InstrumentResult I1Library::GetSpectrum(DeviceHandle device, std::int64_t index, std::vector<double>& values)
{
    // Read only after the library reported it filled.
    std::array<float, kI1SpectrumValues> buffer;
    const auto code = getSpectrum_(device, buffer.data(), index);
    if (!code) return library_.missing();
    if (*code != 0) return Coded(*code);
    FloatsToDoubles(buffer.data(), buffer.size(), values);
    return InstrumentResult::Success();
}

InstrumentResult I1Library::GetButtonStatus(DeviceHandle device, bool& pressed)
{
    const auto status = button_(device);
    if (!status) return library_.missing();
    pressed = *status == kI1ButtonPressed;
    return InstrumentResult::Success();
}

namespace {

// Sets each option in turn and calibrates; the first call that does not return 0 ends the run.
InstrumentResult SetOptionsAndCalibrate(I1Library& lib, DeviceHandle device,
                                        std::initializer_list<std::pair<const char*, const char*>> before,
                                        std::initializer_list<std::pair<const char*, const char*>> after = {})
{
    for (const auto& [key, value] : before) {
        InstrumentResult r = lib.SetOption(device, QString::fromLatin1(key), QString::fromLatin1(value));
        if (!r.ok) return r;
    }
    InstrumentResult r = lib.Calibrate(device);
    if (!r.ok) return r;
    for (const auto& [key, value] : after) {
        r = lib.SetOption(device, QString::fromLatin1(key), QString::fromLatin1(value));
        if (!r.ok) return r;
    }
    return InstrumentResult::Success();
}

} // namespace

InstrumentResult i1_CalibrateReflective(I1Library& lib, DeviceHandle device, const QString& revision,
                                        const QString& label)
{
    if (label == QLatin1String("M0 (Illum. A)"))
        return SetOptionsAndCalibrate(lib, device, {{"MeasurementMode", "ReflectanceSpot"}, {"ResultIndexKey", "M0"}});
    if (label == QLatin1String("M1 (D50)"))
        return SetOptionsAndCalibrate(lib, device,
                                      {{"MeasurementMode", "DualReflectanceSpot"}, {"ResultIndexKey", "M1"}});
    if (label == QLatin1String("M2 (UV Cut)"))
        return SetOptionsAndCalibrate(
            lib, device,
            {{"MeasurementMode", revision == QLatin1String("E") ? "DualReflectanceSpot" : "ReflectanceSpot"},
             {"ResultIndexKey", "M2"}});
    return SetOptionsAndCalibrate(lib, device, {});
}

InstrumentResult i1_CalibrateDualReflective(I1Library& lib, DeviceHandle device)
{
    return SetOptionsAndCalibrate(lib, device, {{"MeasurementMode", "DualReflectanceSpot"}});
}

InstrumentResult i1_CalibrateAmbient(I1Library& lib, DeviceHandle device)
{
    return SetOptionsAndCalibrate(lib, device, {{"MeasurementMode", "AmbientLightSpot"}});
}

InstrumentResult i1_CalibrateEmission(I1Library& lib, DeviceHandle device)
{
    return SetOptionsAndCalibrate(lib, device, {{"MeasurementMode", "EmissionSpot"}});
}

InstrumentResult i1_CalibrateAmbientScan(I1Library& lib, DeviceHandle device)
{
    return SetOptionsAndCalibrate(lib, device, {{"MeasurementMode", "AmbientLightScan"}},
                                  {{"RecognitionKey", "RecognitionFlash"}});
}

std::vector<I1DeviceEntry> DiscoverI1Devices(I1Library& lib, InstrumentResult* result)
{
    std::vector<I1DeviceEntry> found;
    const I1Library::DeviceList list = lib.GetDevices();
    if (result) *result = list.result;
    if (!list.result.ok) return found;
    for (std::size_t slot = 0; slot < list.handles.size(); ++slot) {
        I1DeviceEntry entry;
        entry.slot = slot;
        entry.handle = list.handles[slot];
        if (!lib.OpenDevice(entry.handle).ok) continue;
        if (!lib.GetOption(entry.handle, QStringLiteral("DeviceTypeKey"), entry.type).ok) continue;
        const auto is = [&](const char* type) {
            return entry.type.compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
        };
        if (lib.model() == I1Library::Model::I1Pro ? !is("i1Pro") : !(is("i1Pro3(LA)") || is("i1Pro3(SA)")))
            continue;
        lib.GetOption(entry.handle, QStringLiteral("SerialNumber"), entry.serialNumber);
        lib.GetOption(entry.handle, QStringLiteral("HWRevision"), entry.revision);
        found.push_back(entry);
    }
    return found;
}

InstrumentResult ConnectI1Device(I1Library& lib, const I1DeviceEntry& device, QString& serialNumber,
                                 QString& measurementModes)
{
    const bool pro3 = lib.model() == I1Library::Model::I1Pro3;
    QString serial;
    InstrumentResult r = lib.GetOption(device.handle, QStringLiteral("SerialNumber"), serial);
    if (r.missingLibrary) return r;
    if (!r.ok) {
        r.message = (pro3 ? QStringLiteral("i1Pro3 error reported: ") : QStringLiteral("i1Pro error reported: ")) +
                    lib.ErrorText(r.code);
        return r;
    }
    serialNumber = serial;
    lib.GetOption(device.handle, QStringLiteral("AvailableMeasurementModes"), measurementModes);
    r.message = QStringLiteral("Connected to %1 SN %2").arg(pro3 ? device.type : QStringLiteral("i1Pro"), serial);
    return r;
}

std::int64_t CalibrationExpiryMinutes(const QString& seconds)
{
    const QString text = seconds.trimmed();
    bool whole = false;
    std::int64_t count = text.toLongLong(&whole);
    if (!whole) {
        bool number = false;
        const double value = text.toDouble(&number);
        // Beyond 2^62 seconds a calibration never expires in any sense a user sees.
        constexpr double kLongest = 4611686018427387904.0;
        count = number && std::isfinite(value) ? static_cast<std::int64_t>(std::clamp(value, 0.0, kLongest)) : 0;
    }
    return std::max<std::int64_t>(count, 0) / 60;
}

void ResetI1ProLibrary(const QString& folder)
{
    I1Library lib(I1Library::Model::I1Pro, folder);
    lib.SetGlobalOption(QStringLiteral("Reset"), QStringLiteral("All"));
}

} // namespace kv
