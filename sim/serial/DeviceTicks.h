#pragma once
// The tick clock of tests that talk to simulated serial instruments, moved on by the devices' own progress
// and never by real time:
// - it stands still while a simulated device has the driver's input in hand or is writing a reply, so that
//   nothing the device does depends on how late the scheduler runs its thread;
// - a reply the device holds for the instrument's time (PtyDevice) falls due at a tick of its own; a wait's
//   look at the clock moves it straight on to that tick, or to the wait's own deadline when that comes
//   first, and the reply is readable before the look returns. A deadline shorter than the instrument's time
//   therefore passes before the reply, and one longer sees it;
// - otherwise it moves one tick each time it is read, so that the drivers' pauses and the deadlines of
//   silent devices pass after a fixed number of looks at the clock, however fast the machine.
// A test that means a deadline to pass lets the device fall silent or cuts the deadline below the
// instrument's time; one that means it to hold has the device answer within it.
#include <cstdint>
#include <memory>

namespace kv::sim {

class DeviceTicks {
public:
    // Installs itself as the program's tick source, starting at `start`.
    explicit DeviceTicks(std::int64_t start = 1);
    // Back to the monotonic clock.
    ~DeviceTicks();
    DeviceTicks(const DeviceTicks&) = delete;
    DeviceTicks& operator=(const DeviceTicks&) = delete;

    // The tick last given out, without moving the clock.
    std::int64_t now() const;

    // For the simulated devices: true while a DeviceTicks is installed, with the tick it stands at (read
    // without moving it).
    static bool Installed(std::int64_t& now);

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kv::sim
