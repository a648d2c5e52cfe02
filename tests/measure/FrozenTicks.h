#pragma once
// A tick clock that stands still while it lives: no wait ever runs out, so each exchange with a simulated
// device lasts exactly until the device has answered, however busy the machine is.
#include "base/TickClock.h"

namespace kv::test {

class FrozenTicks {
public:
    FrozenTicks() { TickClock::setTickSource(clock_.source()); }
    ~FrozenTicks() { TickClock::resetTickSource(); }
    FrozenTicks(const FrozenTicks&) = delete;
    FrozenTicks& operator=(const FrozenTicks&) = delete;

private:
    ManualTicks clock_;
};

} // namespace kv::test
