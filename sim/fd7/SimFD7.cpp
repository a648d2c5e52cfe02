// Simulated FD-7 library (libfxAPI): one device, remote mode, device information, button presses and
// spectra, with KvSim_ controls for faults.
#include "common/SimState.h"

#include <string>

namespace {

// Answers the FD-7 calls from one process-wide State that the KvSim_ controls set up. Each DI call
// first writes a line to the journal, which gives back an injected refusal code or 0, and the
// answer follows from that code and the state. The address of the device byte serves as the
// handle. Settings and log carry over between tests until KvSim_Reset is called.
struct State {
    kvsim::Journal journal;
    kvsim::Readings readings;
    char device = 0;
    bool present = true;
    bool handleOnEnum = true;
    std::int64_t properties[16] = {};
    std::int64_t remoteReadBack = -1; // -1: what was set
    std::uint32_t serial = 7007;
    std::uint32_t type = 100;
    int buttonPresses = 0;
    int buttonPollsBeforePress = 0;
};

State& S()
{
    static State state;
    return state;
}

// The line is also what KvSim_Refuse matches by prefix: "DISetProperty 8" hits "DISetProperty 8=1"
// but not "DIGetProperty 8".
std::uint32_t Code(const std::string& line) { return static_cast<std::uint32_t>(S().journal.call(line)); }

// Stores the low byte first on any host: 7007, or 0x1B5F, becomes 5F 1B 00 00.
void Put32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

KV_SIM_EXPORT std::uint32_t DIEnumDevice(void** block)
{
    const std::uint32_t code = Code("DIEnumDevice");
    // With handleOnEnum off, a present device still gives 0 but *block is left untouched. A
    // refusal code outranks the 5 for an absent device.
    if (S().present && S().handleOnEnum && !code) *block = &S().device;
    return code ? code : S().present ? 0 : 5;
}
KV_SIM_EXPORT std::uint32_t DICloseDevice(void** handle)
{
    return Code(std::string("DICloseDevice ") + (*handle ? "device" : "null"));
}
KV_SIM_EXPORT std::uint32_t DIGetDevInfo(void*, unsigned char* info)
{
    const std::uint32_t code = Code("DIGetDevInfo");
    if (code) return code;
    // The nonzero filler makes a read at a wrong offset show up as 0xAB bytes instead of a
    // plausible zero; info must hold 128 bytes.
    for (int i = 0; i < 128; ++i) info[i] = 0xAB;
    Put32(info + 8, S().serial);
    Put32(info + 100, S().type);
    return 0;
}
KV_SIM_EXPORT std::uint32_t DISetProperty(void*, std::int64_t property, std::int64_t* value)
{
    const std::uint32_t code = Code("DISetProperty " + std::to_string(property) + "=" + std::to_string(*value));
    if (!code && property >= 0 && property < 16) S().properties[property] = *value;
    return code;
}
KV_SIM_EXPORT std::uint32_t DIGetProperty(void*, std::int64_t property, std::int64_t* value)
{
    const std::uint32_t code = Code("DIGetProperty " + std::to_string(property));
    // An override of 0 or more replaces the stored value of property 8 alone, so a property set to
    // 1 can read back as 0.
    if (property == 8 && S().remoteReadBack >= 0) *value = S().remoteReadBack;
    else if (!code && property >= 0 && property < 16) *value = S().properties[property];
    return code;
}
KV_SIM_EXPORT std::uint32_t DIGetButtonStatus(void*, std::uint32_t* status)
{
    const std::uint32_t code = Code("DIGetButtonStatus");
    status[0] = 0, status[1] = 0, status[2] = 0, status[3] = 0xFFFFFFFFu;
    // Waiting polls are used up before presses: with 2 polls and 1 press set, the first two calls
    // give status[1] = 0, the third 1, the fourth 0.
    if (S().buttonPollsBeforePress > 0) {
        --S().buttonPollsBeforePress;
    } else if (S().buttonPresses > 0) {
        --S().buttonPresses;
        status[1] = 1;
    }
    return code;
}
KV_SIM_EXPORT std::uint32_t DIDoCalibration(void*, std::int64_t mode) { return Code("DIDoCalibration " + std::to_string(mode)); }
KV_SIM_EXPORT std::uint32_t DIDoMeasurement(void*) { return Code("DIDoMeasurement"); }
KV_SIM_EXPORT std::uint32_t DIGetSpectrum(void*, std::int64_t index, float* buffer, std::int64_t count)
{
    const std::uint32_t code = Code("DIGetSpectrum " + std::to_string(index) + " " + std::to_string(count));
    if (code) return code;
    S().readings.next(buffer, static_cast<int>(count));
    return 0;
}

// Restores field by field because the journal's mutex makes State unassignable; a field added to
// State needs its own line here.
KV_SIM_EXPORT void KvSim_Reset()
{
    S().journal.reset();
    S().readings.clear();
    S().present = true;
    S().handleOnEnum = true;
    for (auto& p : S().properties) p = 0;
    S().remoteReadBack = -1;
    S().serial = 7007;
    S().type = 100;
    S().buttonPresses = 0;
    S().buttonPollsBeforePress = 0;
}
KV_SIM_EXPORT void KvSim_SetDeviceCount(int n) { S().present = n > 0; }
KV_SIM_EXPORT void KvSim_SetHandleOnEnum(int on) { S().handleOnEnum = on != 0; }
KV_SIM_EXPORT void KvSim_SetRemoteReadBack(std::int64_t value) { S().remoteReadBack = value; }
KV_SIM_EXPORT void KvSim_SetDeviceType(std::uint32_t type) { S().type = type; }
KV_SIM_EXPORT void KvSim_PressButton(int presses) { S().buttonPresses = presses; }
KV_SIM_EXPORT void KvSim_PressButtonAfter(int polls) { S().buttonPollsBeforePress = polls; }
KV_SIM_EXPORT void KvSim_Refuse(const char* callPrefix, int nth, std::int64_t code)
{
    S().journal.refuse(callPrefix, nth, code);
}
KV_SIM_EXPORT void KvSim_SetReadings(const float* values, int count, int length)
{
    S().readings.set(values, count, length);
}
KV_SIM_EXPORT std::int64_t KvSim_Log(char* buffer, std::int64_t size) { return S().journal.copyLog(buffer, size); }
