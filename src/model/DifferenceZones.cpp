#include "model/DifferenceZones.h"

#include "base/FormatMask.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kv {

std::optional<DiffZoneLimits> PushUpZoneLimits(const DiffZoneLimits& limits, int k, double value)
{
    if (k < 0 || k > 3)
        return std::nullopt;
    const double lower = k == 0 ? 0.0 : limits[static_cast<std::size_t>(k - 1)];
    if (!(value > lower) || !std::isfinite(value))
        return std::nullopt;
    DiffZoneLimits next = limits;
    next[static_cast<std::size_t>(k)] = value;
    for (std::size_t j = static_cast<std::size_t>(k) + 1; j < next.size(); ++j) {
        if (next[j - 1] < limits[j])
            break;
        next[j] = (limits[j] - limits[j - 1]) + next[j - 1];
    }
    return next;
}

std::string ZoneRefusalMessage(const DiffZoneLimits& limits, int k, char decimalChar)
{
    std::string message = "The difference zone value must be greater than ";
    if (k <= 0)
        return message + "0.";
    return message + FormatMask(limits[static_cast<std::size_t>(std::min(k, 4) - 1)], kZoneLimitMask, decimalChar);
}

bool ZoneLimitsRise(const DiffZoneLimits& limits)
{
    double below = 0.0;
    for (double z : limits) {
        if (!std::isfinite(z) || !(z > below))
            return false;
        below = z;
    }
    return true;
}

} // namespace kv
