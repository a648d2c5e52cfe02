// Simulated i1Pro (KV_SIM_I1PRO3 0) and i1Pro3 (1) libraries: the maker's entry points over a few devices
// whose options a test sets, with KvSim_ controls for faults, readings and button presses.
#include "common/SimState.h"

#include <map>
#include <string>

#if KV_SIM_I1PRO3
// Builds the entry points of either library from shared bodies: KV_ENTRY names the exported
// function and KV_CALL_PREFIX starts its log line. Behind them is one State whose devices are maps
// of option texts, and a handle is the address of such a device. A client takes handles from
// GetDevices and passes them to the other calls, which log themselves in the journal and can there
// pick up an injected refusal. The KvSim_ controls change the same State from the test's side.
#define KV_ENTRY(name) I1PRO3_##name
#define KV_CALL_PREFIX "I1PRO3_"
#else
#define KV_ENTRY(name) I1_##name
#define KV_CALL_PREFIX "I1_"
#endif

namespace {

constexpr int kMaxDevices = 16;

struct Device {
    std::map<std::string, std::string> options;
};

struct State {
    kvsim::Journal journal;
    kvsim::Readings readings;
    int deviceCount = 1;
    Device devices[kMaxDevices];
    // GetDevices hands out this array by address, so it has to outlive the call.
    void* handles[kMaxDevices] = {};
    int buttonPresses = 0;
    std::int64_t availableSamples = 1;
};

State& S()
{
    static State state;
    return state;
}

// Searches the first deviceCount devices only, so lowering the count invalidates handles already
// given out: with a count of 1, the second device's handle gives -1 and is logged as "#-1".
int IndexOf(void* handle)
{
    for (int i = 0; i < S().deviceCount; ++i)
        if (&S().devices[i] == handle) return i;
    return -1;
}

std::string Handle(void* handle) { return "#" + std::to_string(IndexOf(handle)); }

void DefaultDevices()
{
    for (int i = 0; i < kMaxDevices; ++i) {
        auto& o = S().devices[i].options;
        // Drops what a test or SetOption stored, so options do not leak into the next test.
        o.clear();
#if KV_SIM_I1PRO3
        o["DeviceTypeKey"] = "i1Pro3(LA)";
        o["AvailableMeasurementModes"] = "ReflectanceSpot;ReflectanceScan;EmissionSpot;AmbientLightSpot";
        o["HasHeadSensor"] = "0";
        o["TimeUntilCalibrationExpire"] = "3599";
#else
        o["DeviceTypeKey"] = "i1Pro";
        o["AvailableMeasurementModes"] = "ReflectanceSpot;DualReflectanceSpot;EmissionSpot;AmbientLightSpot";
        o["HasUVcutFilter"] = "0";
#endif
        o["SerialNumber"] = std::to_string(1000 + i);
        o["HWRevision"] = "D";
    }
}

// Every known device gives an invalid-handle error for a handle it did not issue.
constexpr std::int64_t kBadHandle = 9;

} // namespace

// ---- The maker's entry points ----

#if KV_SIM_I1PRO3
KV_SIM_EXPORT std::uint32_t I1PRO3_GetDevices(void** cell, std::uint32_t* count)
#else
KV_SIM_EXPORT std::int64_t I1_GetDevices(void** cell, std::int64_t* count)
#endif
{
    const std::int64_t code = S().journal.call(KV_CALL_PREFIX "GetDevices");
    // Fills all 16 slots whatever deviceCount is; the count alone tells the caller how many to
    // use, and a refusal makes it 0.
    for (int i = 0; i < kMaxDevices; ++i) S().handles[i] = &S().devices[i];
    *cell = S().handles;
    *count = code ? 0 : S().deviceCount;
    return code;
}

// Shared body of the calls that take nothing but a handle. A refusal wins over a bad handle, and
// the logged line reads like "I1_OpenDevice #0".
#define KV_DEVICE_CALL(name)                                                                               \
    KV_SIM_EXPORT std::int64_t KV_ENTRY(name)(void* device)                                                \
    {                                                                                                      \
        const std::int64_t code = S().journal.call(KV_CALL_PREFIX #name " " + Handle(device));             \
        return code ? code : IndexOf(device) < 0 ? kBadHandle : 0;                                         \
    }
KV_DEVICE_CALL(OpenDevice)
KV_DEVICE_CALL(CloseDevice)
KV_DEVICE_CALL(Calibrate)
KV_DEVICE_CALL(TriggerMeasurement)

#if !KV_SIM_I1PRO3
KV_SIM_EXPORT std::int64_t I1_SetGlobalOption(const char* key, const char* value)
{
    return S().journal.call(std::string("I1_SetGlobalOption ") + key + "=" + value);
}
#endif

KV_SIM_EXPORT std::int64_t KV_ENTRY(SetOption)(void* device, const char* key, const char* value)
{
    const std::int64_t code =
        S().journal.call(std::string(KV_CALL_PREFIX "SetOption ") + Handle(device) + " " + key + "=" + value);
    // Returning before the map is touched keeps the old value readable after a refused set.
    if (code) return code;
    const int i = IndexOf(device);
    if (i < 0) return kBadHandle;
    S().devices[i].options[key] = value;
    return 0;
}

KV_SIM_EXPORT std::uint32_t KV_ENTRY(GetOption)(void* device, const char* key, char* buffer, std::uint32_t* size)
{
    const std::int64_t code = S().journal.call(std::string(KV_CALL_PREFIX "GetOption ") + Handle(device) + " " + key);
    if (code) return static_cast<std::uint32_t>(code);
    const int i = IndexOf(device);
    if (i < 0) return kBadHandle;
    // An unknown key is added with an empty value, so it reads as a success of size 0.
    const std::string& value = S().devices[i].options[key];
    // Writes the whole buffer when the value fills it: the caller must stop at the size it gave.
    const std::size_t n = std::min<std::size_t>(value.size(), *size);
    // For "i1Pro" and a size of 8, five bytes and a NUL are written and the size becomes 5; for a
    // size of 4, "i1Pr" is written without a NUL.
    std::memcpy(buffer, value.data(), n);
    if (n < *size) buffer[n] = 0;
    *size = static_cast<std::uint32_t>(n);
    return 0;
}

KV_SIM_EXPORT std::int64_t KV_ENTRY(GetNumberOfAvailableSamples)(void* device)
{
    S().journal.call(KV_CALL_PREFIX "GetNumberOfAvailableSamples " + Handle(device));
    return S().availableSamples;
}

KV_SIM_EXPORT std::int64_t KV_ENTRY(GetSpectrum)(void* device, float* buffer, std::int64_t index)
{
    const std::int64_t code =
        S().journal.call(KV_CALL_PREFIX "GetSpectrum " + Handle(device) + " " + std::to_string(index));
    if (code) return code;
    if (IndexOf(device) < 0) return kBadHandle;
    // The buffer must hold 36 floats. The index is only logged: successive calls give successive
    // readings, whichever index is asked for.
    S().readings.next(buffer, 36);
    return 0;
}

KV_SIM_EXPORT std::int64_t KV_ENTRY(GetButtonStatusD)(void* device)
{
    // The journal's code is dropped, so a refusal has no effect here. With 2 presses set, two
    // polls give 1000 and later ones 1001.
    S().journal.call(KV_CALL_PREFIX "GetButtonStatusD " + Handle(device));
    if (S().buttonPresses > 0) {
        --S().buttonPresses;
        return 1000;
    }
    return 1001;
}

// ---- Controls for tests ----

KV_SIM_EXPORT void KvSim_Reset()
{
    S().journal.reset();
    S().readings.clear();
    S().deviceCount = 1;
    S().buttonPresses = 0;
    S().availableSamples = 1;
    DefaultDevices();
}
KV_SIM_EXPORT void KvSim_SetLogging(int on) { S().journal.setLogging(on != 0); }
KV_SIM_EXPORT void KvSim_SetDeviceCount(int n) { S().deviceCount = n < 0 ? 0 : n > kMaxDevices ? kMaxDevices : n; }
KV_SIM_EXPORT void KvSim_SetDeviceOption(int device, const char* key, const char* value)
{
    // Bounded by kMaxDevices, not deviceCount, so a device can be prepared before the count is
    // raised to include it.
    if (device >= 0 && device < kMaxDevices) S().devices[device].options[key] = value;
}
KV_SIM_EXPORT void KvSim_Refuse(const char* callPrefix, int nth, std::int64_t code)
{
    S().journal.refuse(callPrefix, nth, code);
}
KV_SIM_EXPORT void KvSim_SetReadings(const float* values, int count, int length)
{
    S().readings.set(values, count, length);
}
KV_SIM_EXPORT void KvSim_PressButton(int presses) { S().buttonPresses = presses; }
KV_SIM_EXPORT void KvSim_SetAvailableSamples(std::int64_t n) { S().availableSamples = n; }
KV_SIM_EXPORT std::int64_t KvSim_Log(char* buffer, std::int64_t size) { return S().journal.copyLog(buffer, size); }
KV_SIM_EXPORT void* KvSim_DeviceHandle(int device) { return &S().devices[device]; }

namespace {
// Runs during static initialisation, so the devices have their options even before a first
// KvSim_Reset; S() builds the State on demand, whatever the initialisation order.
const bool kInitialised = (DefaultDevices(), true);
}
