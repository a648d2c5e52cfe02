// Simulated eXact library: one instrument whose measurements a test makes ready; spectral sets of 31 bands
// in percent, set s band b = reading value x 100 + s.
#include "common/SimState.h"

#include <string>

namespace {

struct State {
    kvsim::Journal journal;
    bool connected = false;
    bool present = true;
    bool dataReady = false;
    std::string text;
    float bands[3][31] = {};
    // When set, each button press makes the next of these readings (3 sets of 31, percent) the data.
    kvsim::Readings script;
    bool scripted = false;
};

State& S()
{
    static State state;
    return state;
}

const char* Keep(std::string text)
{
    S().text = std::move(text);
    return S().text.c_str();
}

} // namespace

// Booleans come back in the low byte with junk above it, as the maker's library may leave them.
constexpr std::int64_t kTrue = 0x7F01, kFalse = 0x7F00;

KV_SIM_EXPORT std::int64_t Connect()
{
    const bool refused = S().journal.call("Connect") != 0;
    S().connected = S().present && !refused;
    return S().connected ? kTrue : kFalse;
}
KV_SIM_EXPORT std::int64_t Disconnect()
{
    S().journal.call("Disconnect");
    S().connected = false;
    return kTrue;
}
KV_SIM_EXPORT const char* GetSerialNum()
{
    S().journal.call("GetSerialNum");
    return Keep("EX12345");
}
KV_SIM_EXPORT const char* GetOption(const char* key)
{
    S().journal.call(std::string("GetOption ") + key);
    return Keep(std::string(key) == "Measurement_Area" ? "2 mm,4 mm,6 mm" : "");
}
KV_SIM_EXPORT std::int64_t SetOption(const char* key, const char* value)
{
    return S().journal.call(std::string("SetOption ") + key + "=" + value) ? kFalse : kTrue;
}
KV_SIM_EXPORT const char* Execute(const char* command)
{
    S().journal.call(std::string("Execute ") + command);
    return Keep("0");
}
KV_SIM_EXPORT std::int64_t CalibrateStep(const char* step)
{
    return S().journal.call(std::string("CalibrateStep ") + step) || !S().connected ? kFalse : kTrue;
}
KV_SIM_EXPORT std::int64_t IsDataReady()
{
    S().journal.call("IsDataReady");
    return S().dataReady ? kTrue : kFalse;
}
KV_SIM_EXPORT std::int64_t GetSpectralSetCount()
{
    S().journal.call("GetSpectralSetCount");
    S().dataReady = false;
    return 3;
}
KV_SIM_EXPORT float GetSpectralData(std::int64_t set, std::int64_t band)
{
    S().journal.call("GetSpectralData " + std::to_string(set) + " " + std::to_string(band));
    if (set < 0 || set > 2 || band < 0 || band > 30) return 0.0f;
    return S().bands[set][band];
}

KV_SIM_EXPORT void KvSim_Reset()
{
    S().journal.reset();
    S().connected = false;
    S().present = true;
    S().dataReady = false;
    for (int s = 0; s < 3; ++s)
        for (int b = 0; b < 31; ++b) S().bands[s][b] = 50.0f + static_cast<float>(s);
    S().script.clear();
    S().scripted = false;
}
KV_SIM_EXPORT void KvSim_SetDeviceCount(int n) { S().present = n > 0; }
KV_SIM_EXPORT void KvSim_SetBand(int set, int band, float percent) { S().bands[set][band] = percent; }
KV_SIM_EXPORT void KvSim_PressButton(int)
{
    if (S().scripted) S().script.next(&S().bands[0][0], 3 * 31);
    S().dataReady = true;
}
// Readings of 3 x 31 values (set after set, percent) that the button presses make ready in turn.
KV_SIM_EXPORT void KvSim_SetReadings(const float* values, int count, int length)
{
    S().script.set(values, count, length);
    S().scripted = count > 0;
}
KV_SIM_EXPORT void KvSim_Refuse(const char* callPrefix, int nth, std::int64_t code)
{
    S().journal.refuse(callPrefix, nth, code);
}
KV_SIM_EXPORT std::int64_t KvSim_Log(char* buffer, std::int64_t size) { return S().journal.copyLog(buffer, size); }
