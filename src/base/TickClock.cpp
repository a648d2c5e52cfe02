#include "base/TickClock.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kv {
namespace {

std::int64_t SteadyTicks() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    // Counts from 1 so that a tick count of 0 never stands for "now".
    return 1 + elapsed.count() * TickClock::kTicksPerSecond / 1'000'000;
}

std::function<std::int64_t(std::int64_t)>& Source() {
    static std::function<std::int64_t(std::int64_t)> source;
    return source;
}

// The operation in progress: its scopes' texts, innermost last, when it began, and whether it was cancelled.
struct WaitState {
    // The thread whose operation is in progress (the user interface's); a deadline on any other thread
    // only reads the clock. No thread while no operation runs.
    std::atomic<std::thread::id> owner{};
    std::vector<std::string> awaited;
    std::int64_t startedAt = 0;
    bool cancelled = false;
    bool pumping = false;
    std::chrono::steady_clock::time_point lastPump{};
    std::int64_t lastPumpTick = 0;
    InstrumentWait::Pump pump;
    std::function<void()> ended;
};

WaitState& Wait() {
    static WaitState state;
    return state;
}

// Often enough for Cancel to act within a few milliseconds and the screen to keep up, seldom enough that a
// driver polling its port in a tight loop spends its time on the port. The pump also has its turn at every
// new tick, so that a clock that runs faster than real time (a test's) still hands out events at every tick
// of a wait.
constexpr std::chrono::milliseconds kPumpInterval{8};

}  // namespace

InstrumentWait::InstrumentWait(std::string awaited) {
    WaitState& w = Wait();
    std::thread::id holder{};
    owned_ = w.owner.compare_exchange_strong(holder, std::this_thread::get_id());
    if (!owned_ && holder != std::this_thread::get_id())
        return; // another thread's operation: this one's waits only wait
    if (owned_) {
        w.startedAt = Ticks();
        w.cancelled = false;
        w.lastPump = std::chrono::steady_clock::now();
        w.lastPumpTick = w.startedAt;
    }
    w.awaited.push_back(std::move(awaited));
    joined_ = true;
}

InstrumentWait::~InstrumentWait() {
    if (!joined_)
        return;
    WaitState& w = Wait();
    w.awaited.pop_back();
    if (!owned_)
        return;
    w.cancelled = false;
    w.owner = std::thread::id{};
    if (w.ended)
        w.ended();
}

namespace {
bool OnOwnerThread() { return Wait().owner.load() == std::this_thread::get_id(); }
}  // namespace

bool InstrumentWait::cancelled() const { return joined_ && Wait().cancelled; }

bool InstrumentWait::Cancelled() { return OnOwnerThread() && Wait().cancelled; }

std::string InstrumentWait::Awaited() { return OnOwnerThread() ? Wait().awaited.back() : std::string(); }

void InstrumentWait::setPump(Pump pump, std::function<void()> ended) {
    Wait().pump = std::move(pump);
    Wait().ended = std::move(ended);
}

bool InstrumentWait::Pulse(std::int64_t now) {
    if (!OnOwnerThread())
        return false;
    WaitState& w = Wait();
    // The pump's own event handling may reach a deadline again: that look only reads the state.
    if (w.cancelled || w.pumping || !w.pump)
        return w.cancelled;
    const auto realNow = std::chrono::steady_clock::now();
    if (now == w.lastPumpTick && realNow - w.lastPump < kPumpInterval)
        return false;
    w.lastPump = realNow;
    w.lastPumpTick = now;
    struct Pumping {
        bool& flag;
        explicit Pumping(bool& f) : flag(f) { flag = true; }
        ~Pumping() { flag = false; }
    } pumping(w.pumping);
    const bool cancel = w.pump(now - w.startedAt, w.awaited.back());
    if (cancel)
        w.cancelled = true;
    return w.cancelled;
}

std::int64_t TickClock::Ticks() { return TicksAwaiting(kNothingAwaited); }

std::int64_t TickClock::TicksAwaiting(std::int64_t due) {
    const auto& source = Source();
    return source ? source(due) : SteadyTicks();
}

void TickClock::setTickSource(std::function<std::int64_t()> source) {
    if (!source) {
        Source() = nullptr;
        return;
    }
    Source() = [source = std::move(source)](std::int64_t) { return source(); };
}

void TickClock::setAwaitingTickSource(std::function<std::int64_t(std::int64_t)> source) {
    Source() = std::move(source);
}

void TickClock::resetTickSource() { Source() = nullptr; }

// A deadline of a cancelled operation is due at once, without a look at the clock: a cancelled wait ends in
// no time at all, also on a test's clock that counts the looks.
TickDeadline::TickDeadline(std::int64_t ticksFromNow)
    : due_(InstrumentWait::Cancelled() ? 0 : Ticks() + (ticksFromNow > 0 ? ticksFromNow : 0)) {}

bool TickDeadline::expired() const {
    // A cancelled operation waits for nothing more: its look awaits no tick, so that a test's clock, which
    // moves straight on to what a wait awaits, is not moved on to a deadline that nobody waits for any more.
    if (InstrumentWait::Cancelled())
        return true;
    const std::int64_t now = TickClock::TicksAwaiting(due_);
    return InstrumentWait::Pulse(now) || now >= due_;
}

std::int64_t TickDeadline::remaining() const {
    if (InstrumentWait::Cancelled())
        return 0;
    const std::int64_t left = due_ - Ticks();
    return left > 0 ? left : 0;
}

}  // namespace kv
