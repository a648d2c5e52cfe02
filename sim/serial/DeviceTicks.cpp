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
    std::mutex mutex; // the clock's moves and the still-standing watch below
    bool still = false;
    std::chrono::steady_clock::time_point stillSince{};
    bool warned = false;

    explicit State(std::int64_t start) : now(start) {}

    std::int64_t read(std::int64_t awaited)
    {
        const bool atWork = PtyDevice::AnyAtWork();
        std::lock_guard lock(mutex);
        if (!atWork)
            still = false;
        else if (!stuck())
            return now;
        std::int64_t next = now + 1;
        std::int64_t due = 0;
        if (PtyDevice::NextDue(due)) {
            // A wait has nothing to do before its deadline: on to the device's next reply, or to the
            // deadline when that comes first. A plain look moves one tick, and never past a reply.
            if (awaited != TickClock::kNothingAwaited)
                next = std::max(next, std::min(due, awaited));
            if (next >= due) {
                next = due;
                PtyDevice::ReleaseDue(due);
            }
        }
        now = next;
        return next;
    }

    // A device that stays at work for a minute has stopped (its thread blocked on a line nobody reads):
    // the clock moves on, so that the test ends with a failure instead of hanging.
    bool stuck()
    {
        const auto t = std::chrono::steady_clock::now();
        if (!still) {
            still = true;
            stillSince = t;
            return false;
        }
        if (t - stillSince <= std::chrono::minutes(1))
            return false;
        if (!warned)
            std::fprintf(stderr, "DeviceTicks: a simulated device has been at work for a minute\n");
        warned = true;
        return true;
    }
};

namespace {

std::mutex& InstalledMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<DeviceTicks::State>& InstalledState()
{
    static std::shared_ptr<DeviceTicks::State> state;
    return state;
}

} // namespace

DeviceTicks::DeviceTicks(std::int64_t start) : state_(std::make_shared<State>(start - 1))
{
    TickClock::setAwaitingTickSource([state = state_](std::int64_t awaited) { return state->read(awaited); });
    std::lock_guard lock(InstalledMutex());
    InstalledState() = state_;
}

DeviceTicks::~DeviceTicks()
{
    TickClock::resetTickSource();
    std::lock_guard lock(InstalledMutex());
    if (InstalledState() == state_)
        InstalledState().reset();
}

std::int64_t DeviceTicks::now() const { return state_->now.load(); }

bool DeviceTicks::Installed(std::int64_t& now)
{
    std::lock_guard lock(InstalledMutex());
    const auto& state = InstalledState();
    if (!state)
        return false;
    now = state->now.load();
    return true;
}

} // namespace kv::sim
