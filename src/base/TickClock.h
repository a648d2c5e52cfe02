#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kv {

// The program's clock in ticks of 1/60 s. By default it counts from the first call in the process on
// a monotonic clock; tests install a source of their own to run waits without real time passing.
class TickClock {
public:
    static constexpr std::int64_t kTicksPerSecond = 60;
    // What a plain look at the clock awaits: nothing in particular.
    static constexpr std::int64_t kNothingAwaited = -1;

    static std::int64_t Ticks();
    // A wait's look: until tick `due` the caller does nothing but watch its instrument. The monotonic
    // clock reads as at any look; a test's clock may move straight on to whatever its simulated
    // instrument does next, never past `due`, so that a long exchange costs no real time.
    static std::int64_t TicksAwaiting(std::int64_t due);
    static void setTickSource(std::function<std::int64_t()> source);
    // A source that is told at each look what it awaits: a wait's due tick, or kNothingAwaited.
    static void setAwaitingTickSource(std::function<std::int64_t(std::int64_t awaited)> source);
    // Back to the monotonic clock.
    static void resetTickSource();
};

inline std::int64_t Ticks() { return TickClock::Ticks(); }

// One user operation that may wait for an instrument (a reading, a connection, a calibration), named by
// what it awaits ("Measuring...", "Getting serial number...", "Press the instrument's button"). Scopes nest;
// the innermost names the wait. Every wait of a driver looks at its TickDeadline between its looks at the
// instrument, and that look is where the user interface gets its turn: inside a scope, the pump that the
// user interface installs is called every few milliseconds of real time, and at every new tick, with the
// ticks waited so far, so that a wait of more than about half a second shows what is awaited, repaints and
// offers Cancel. A cancelled operation's deadlines all read as expired, without a look at the clock, so each
// driver gives up at once as at its own deadline and changes nothing; the scope's owner sees cancelled() and
// treats the outcome as a refusal.
class InstrumentWait {
public:
    explicit InstrumentWait(std::string awaited);
    ~InstrumentWait();
    InstrumentWait(const InstrumentWait&) = delete;
    InstrumentWait& operator=(const InstrumentWait&) = delete;

    // True once the user cancelled the operation (the outermost scope) this wait belongs to.
    bool cancelled() const;
    // The same for whatever operation runs now; false outside every scope.
    static bool Cancelled();
    // What the innermost scope awaits; empty outside every scope.
    static std::string Awaited();

    // The user interface's part. pump(waitedTicks, awaited) runs while a wait goes on and returns true when
    // the user cancelled; ended() runs when the outermost scope closes. Empty functions: waits only wait.
    using Pump = std::function<bool(std::int64_t waitedTicks, const std::string& awaited)>;
    static void setPump(Pump pump, std::function<void()> ended = {});

    // A wait's look at the clock, which read `now`: gives the pump its turn when one is due; true once
    // cancelled.
    static bool Pulse(std::int64_t now);

private:
    bool owned_ = false;  // the outermost scope of its operation
    bool joined_ = false; // on the operation's thread (a scope opened on another thread is inert)
};

// A point in tick time that a wait must not pass.
class TickDeadline {
public:
    // ticks from now; a negative count is taken as 0 (already due).
    explicit TickDeadline(std::int64_t ticksFromNow);

    // Also true once the operation it belongs to was cancelled (see InstrumentWait).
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
