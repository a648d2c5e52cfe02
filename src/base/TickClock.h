#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kv {

// The program's clock in ticks of 1/60 s. By default it counts from the first call in the process on
// a monotonic clock; tests install a source of their own to run waits without real time passing.
class TickClock {
public:
    static constexpr std::int64_t kTicksPerSecond = 60;

    static std::int64_t Ticks();
    static void setTickSource(std::function<std::int64_t()> source);
    // Back to the monotonic clock.
    static void resetTickSource();
};

inline std::int64_t Ticks() { return TickClock::Ticks(); }

// A point in tick time that a wait must not pass.
class TickDeadline {
public:
    // ticks from now; a negative count is taken as 0 (already due).
    explicit TickDeadline(std::int64_t ticksFromNow);

    bool expired() const;
    // Ticks left, 0 once due.
    std::int64_t remaining() const;
    std::int64_t dueAt() const { return due_; }

private:
    std::int64_t due_;
};

// A settable tick source for tests: TickClock::setTickSource(fake.source()).
class ManualTicks {
public:
    explicit ManualTicks(std::int64_t start = 1) : now_(std::make_shared<std::int64_t>(start)) {}
    void advance(std::int64_t ticks) { *now_ += ticks; }
    void set(std::int64_t ticks) { *now_ = ticks; }
    std::int64_t now() const { return *now_; }
    std::function<std::int64_t()> source() const {
        auto now = now_;
        return [now] { return *now; };
    }

private:
    std::shared_ptr<std::int64_t> now_;
};

}  // namespace kv
