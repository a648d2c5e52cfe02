#include "base/TickClock.h"

#include <chrono>

namespace kv {
namespace {

std::int64_t SteadyTicks() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    // Counts from 1 so that a tick count of 0 never stands for "now".
    return 1 + elapsed.count() * TickClock::kTicksPerSecond / 1'000'000;
}

std::function<std::int64_t()>& Source() {
    static std::function<std::int64_t()> source;
    return source;
}

}  // namespace

std::int64_t TickClock::Ticks() {
    const auto& source = Source();
    return source ? source() : SteadyTicks();
}

void TickClock::setTickSource(std::function<std::int64_t()> source) { Source() = std::move(source); }

void TickClock::resetTickSource() { Source() = nullptr; }

TickDeadline::TickDeadline(std::int64_t ticksFromNow)
    : due_(Ticks() + (ticksFromNow > 0 ? ticksFromNow : 0)) {}

bool TickDeadline::expired() const { return Ticks() >= due_; }

std::int64_t TickDeadline::remaining() const {
    const std::int64_t left = due_ - Ticks();
    return left > 0 ? left : 0;
}

}  // namespace kv
