#include "DeviceTicks.h"

#include "PtyDevice.h"
#include "base/TickClock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace kv::sim {

struct DeviceTicks::State {
    std::atomic<std::int64_t> now;
    std::mutex mutex; // the still-standing watch below
    bool still = false;
    std::chrono::steady_clock::time_point stillSince{};
    bool warned = false;

    explicit State(std::int64_t start) : now(start) {}

    std::int64_t read()
    {
        const bool atWork = PtyDevice::AnyAtWork();
        std::lock_guard lock(mutex);
        if (!atWork) {
            still = false;
            return ++now;
        }
        // A device that stays at work for a minute has stopped (its thread blocked on a line nobody reads):
        // the clock moves on, so that the test ends with a failure instead of hanging.
        const auto t = std::chrono::steady_clock::now();
        if (!still) {
            still = true;
            stillSince = t;
        } else if (t - stillSince > std::chrono::minutes(1)) {
            if (!warned)
                std::fprintf(stderr, "DeviceTicks: a simulated device has been at work for a minute\n");
            warned = true;
            return ++now;
        }
        return now;
    }
};

DeviceTicks::DeviceTicks(std::int64_t start) : state_(std::make_shared<State>(start - 1))
{
    TickClock::setTickSource([state = state_] { return state->read(); });
}

DeviceTicks::~DeviceTicks() { TickClock::resetTickSource(); }

std::int64_t DeviceTicks::now() const { return state_->now.load(); }

} // namespace kv::sim
