#pragma once
// The difference zones of the chart difference map: four rising limits split colour differences into five
// zones. The preferences and the map's own fields edit them by one rule, so a limit typed in either place
// moves the others alike.
#include "base/Colour32.h"

#include <array>
#include <optional>
#include <string>

namespace kv {

// Upper limits of difference zones 1 to 4; zone 5 lies above the last.
using DiffZoneLimits = std::array<double, 4>;

// How a limit reads once the user has edited it, in the preferences and on the chart map alike.
inline constexpr char kZoneLimitMask[] = "#0.00";

// The colours of zones 1 to 5, from the smallest differences (green) to the largest (light red): the map's
// patches and the preferences' legend show the same five.
inline constexpr std::array<Colour32, 5> kZoneColours = {
    Colour32::fromRgb(116, 255, 128), Colour32::fromRgb(192, 255, 116), Colour32::fromRgb(255, 255, 144),
    Colour32::fromRgb(255, 196, 144), Colour32::fromRgb(255, 152, 160)};

// The limits in use before the user sets any.
inline constexpr DiffZoneLimits kDefaultZoneLimits = {1.0, 2.0, 3.0, 4.0};

// A zone limit typed into field k: nothing when it is not above the limit below it (0 for the first);
// else the new limits, where a limit that reaches or passes the next pushes that one up by the same step,
// keeping their gap, up the chain. Lowering a limit moves no other.
std::optional<DiffZoneLimits> PushUpZoneLimits(const DiffZoneLimits& limits, int k, double value);

// Why a value for field k was refused: the bound it had to exceed.
std::string ZoneRefusalMessage(const DiffZoneLimits& limits, int k, char decimalChar);

// True when the limits are finite, the first above 0 and each above the one before.
bool ZoneLimitsRise(const DiffZoneLimits& limits);

} // namespace kv
