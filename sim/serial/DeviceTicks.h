#pragma once
// The tick clock of tests that talk to simulated serial instruments. It moves one tick each time it is read,
// so that the drivers' pauses and the deadlines of silent devices pass after a fixed number of looks at the
// clock, however fast the machine; and it stands still while a simulated device has the driver's input in
// hand, so that a deadline for an answer the device will give cannot pass however late the scheduler runs
// the device's thread. A test that means a deadline to pass lets the device fall silent; one that means it
// to hold has the device answer.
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

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kv::sim
