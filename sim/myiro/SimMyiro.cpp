// Simulated MYIRO-1 library (FDXSDK): one device whose measurements are announced by device event 3, sent
// as a test chooses: on the caller's thread, from a thread of the library's own (joined before
// FDX_StartMeasurement returns, or left to run), or never.
#include "common/SimState.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using Handler = void (*)(std::int64_t, std::int64_t, std::int64_t);

// KvSim_SetEventMode stores its int unchecked, and FDX_StartMeasurement sends nothing for a value
// it has no case for, just as for kNever.
enum EventMode : int { kSameThread = 0, kForeignThreadJoined = 1, kNever = 2, kForeignThreadLater = 3 };

struct State {
    kvsim::Journal journal;
    kvsim::Readings readings;
    // Atomic because the event threads load it while the caller's thread may be registering
    // another handler.
    std::atomic<Handler> handler{nullptr};
    int eventMode = kForeignThreadJoined;
    int ports = 1;
    std::uint32_t serial = 123456;
    bool holdsData = true; // false: reads succeed but report nothing available
    std::int32_t condition = 0;
    // Holds one delayed event at a time. It has to be joined before another thread is assigned to
    // it, since assigning over a joinable std::thread ends the program.
    std::thread later;
};

State& S()
{
    static State state;
    return state;
}

void SendEvent(std::int64_t code)
{
    // Loaded once, so that the null test and the call see the same pointer even when a
    // registration comes in between. Without a handler the event is dropped.
    if (Handler h = S().handler.load()) h(code, 7, 9);
}

void JoinLater()
{
    // A thread that was never started or is already joined is not joinable, so repeated calls do
    // nothing.
    if (S().later.joinable()) S().later.join();
}

struct Descriptor {
    float* buffer;
    std::int32_t count;
};

std::int32_t Le32(const unsigned char* p)
{
    // Each byte is widened to unsigned before its shift: as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit. The bytes 0A 00 00 00 give 10.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

KV_SIM_EXPORT std::int32_t FDX_RegisterDeviceEventHandler(Handler handler)
{
    const auto code = S().journal.call("FDX_RegisterDeviceEventHandler");
    // A refused registration leaves the earlier handler in place.
    if (!code) S().handler.store(handler);
    return static_cast<std::int32_t>(code);
}

KV_SIM_EXPORT std::int32_t FDX_GetDevicePortList(unsigned char* records, std::int32_t* available, std::int32_t requested)
{
    const auto code = S().journal.call("FDX_GetDevicePortList " + std::to_string(requested));
    if (code) return static_cast<std::int32_t>(code);
    *available = S().ports;
    // Writes as many records as asked for, up to the ports attached: the caller's buffer must hold them.
    for (std::int32_t i = 0; i < requested && i < S().ports; ++i) {
        // Records lie 48 bytes apart: 40 letters running A to Z and on from A again, then the
        // serial number with its low byte first. Serial 123456 (0x1E240) is written as 40 E2 01
        // 00, and the second port carries 123457. The last four bytes of a record are left as the
        // caller had them.
        unsigned char* r = records + 48 * i;
        for (int b = 0; b < 40; ++b) r[b] = static_cast<unsigned char>('A' + b % 26);
        const std::uint32_t serial = S().serial + static_cast<std::uint32_t>(i);
        for (int b = 0; b < 4; ++b) r[40 + b] = static_cast<unsigned char>(serial >> (8 * b));
    }
    return 0;
}

KV_SIM_EXPORT std::int32_t FDX_Connect(unsigned char* record, std::int32_t n)
{
    const auto code = S().journal.call("FDX_Connect " + std::to_string(n));
    if (code) return static_cast<std::int32_t>(code);
    // 'A' is the first byte FDX_GetDevicePortList writes, so a record that does not begin as a
    // listed one is turned down with 4, as is any record when no port is attached.
    return S().ports > 0 && record[0] == 'A' ? 0 : 4;
}

KV_SIM_EXPORT std::int32_t FDX_SetSoundSetting(const unsigned char* setting)
{
    return static_cast<std::int32_t>(S().journal.call("FDX_SetSoundSetting " + std::to_string(*setting)));
}

KV_SIM_EXPORT std::int32_t FDX_Disconnect() { return static_cast<std::int32_t>(S().journal.call("FDX_Disconnect")); }

KV_SIM_EXPORT std::int32_t FDX_SetMeasureCondition(const std::int32_t* record)
{
    S().condition = record[0];
    return static_cast<std::int32_t>(
        S().journal.call("FDX_SetMeasureCondition " + std::to_string(record[0]) + "," + std::to_string(record[1])));
}

KV_SIM_EXPORT std::int32_t FDX_SetCalibration(std::int32_t code)
{
    return static_cast<std::int32_t>(S().journal.call("FDX_SetCalibration " + std::to_string(code)));
}

KV_SIM_EXPORT std::int32_t FDX_Calibration(std::int32_t code)
{
    return static_cast<std::int32_t>(S().journal.call("FDX_Calibration " + std::to_string(code)));
}

KV_SIM_EXPORT std::int32_t FDX_StartMeasurement()
{
    const auto code = S().journal.call("FDX_StartMeasurement");
    // A refused start announces no measurement, whatever the event mode.
    if (code) return static_cast<std::int32_t>(code);
    switch (S().eventMode) {
    case kSameThread: SendEvent(3); break;
    // The handler has run to its end on the other thread when this call returns, so a caller
    // holding a lock the handler needs would never get past the join.
    case kForeignThreadJoined: std::thread([] { SendEvent(3); }).join(); break;
    case kForeignThreadLater:
        // An earlier delayed event is waited for first, so a second start soon after the first can
        // block for the rest of its 20 ms and its handler.
        JoinLater();
        S().later = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            SendEvent(3);
        });
        break;
    default: break;
    }
    return 0;
}

KV_SIM_EXPORT std::int32_t FDX_GetMeasureData(const Descriptor* descriptor, std::int32_t* available,
                                              std::int32_t* second, std::int32_t requested, unsigned char* request)
{
    // The request is read at byte offsets 0 and 16, so it must be at least 20 bytes long.
    const std::int32_t condition = Le32(request), kind = Le32(request + 16);
    // A null buffer marks a call that only asks for the count, and the journal shows it as
    // "sizing".
    const auto code = S().journal.call("FDX_GetMeasureData kind=" + std::to_string(kind) + " condition=" +
                                       std::to_string(condition) + " requested=" + std::to_string(requested) +
                                       (descriptor->buffer ? " buffer=" + std::to_string(descriptor->count) : " sizing"));
    *second = 0;
    if (code) {
        *available = 0;
        return static_cast<std::int32_t>(code);
    }
    // Kind 10 has 36 values and every other kind 75, which is also the size of the local array
    // below.
    const int length = kind == 10 ? 36 : 75;
    *available = S().holdsData ? 1 : 0;
    // Readings are asked for the next values only when there is a buffer to fill and data to
    // report, so a sizing call does not use one up.
    if (descriptor->buffer && S().holdsData) {
        float values[75];
        S().readings.next(values, length);
        // The shorter of the two lengths wins: a buffer of 40 gets 36 values for kind 10 and the
        // first 40 of 75 for another kind.
        for (int i = 0; i < length && i < descriptor->count; ++i) descriptor->buffer[i] = values[i];
    }
    return 0;
}

// ---- Controls for tests ----

KV_SIM_EXPORT void KvSim_Reset()
{
    // Joined before anything is put back, so that a delayed event of one test cannot arrive during
    // the next.
    JoinLater();
    S().journal.reset();
    S().readings.clear();
    S().eventMode = kForeignThreadJoined;
    S().ports = 1;
    S().serial = 123456;
    S().holdsData = true;
}
KV_SIM_EXPORT void KvSim_SetLogging(int on) { S().journal.setLogging(on != 0); }
KV_SIM_EXPORT void KvSim_SetDeviceCount(int n) { S().ports = n; }
KV_SIM_EXPORT void KvSim_SetHoldsData(int on) { S().holdsData = on != 0; }
KV_SIM_EXPORT void KvSim_SetSerial(std::uint32_t serial) { S().serial = serial; }
KV_SIM_EXPORT void KvSim_SetEventMode(int mode) { S().eventMode = mode; }
// Sends on the caller's own thread, whatever the event mode.
KV_SIM_EXPORT void KvSim_SendEvent(std::int64_t code) { SendEvent(code); }
// Returns once the delayed event's handler has returned, or at once when none is under way.
KV_SIM_EXPORT void KvSim_WaitForEvents() { JoinLater(); }
KV_SIM_EXPORT void KvSim_Refuse(const char* callPrefix, int nth, std::int64_t code)
{
    S().journal.refuse(callPrefix, nth, code);
}
KV_SIM_EXPORT void KvSim_SetReadings(const float* values, int count, int length)
{
    S().readings.set(values, count, length);
}
KV_SIM_EXPORT std::int64_t KvSim_Log(char* buffer, std::int64_t size) { return S().journal.copyLog(buffer, size); }
