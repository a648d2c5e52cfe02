#include "model/Statistics.h"

#include <algorithm>
#include <cmath>

namespace kv {

double StdDev(std::span<const double> values)
{
    if (values.size() < 2)
        return 0.0;
    double sum = 0.0;
    for (const double v : values)
        sum += v;
    const double mean = sum / static_cast<double>(values.size());
    double squares = 0.0;
    for (const double v : values)
        squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(values.size()));
}

StatisticsOutcome CalcStatistics(std::int64_t n, std::span<const double> values, ListStatistics& result)
{
    if (n < 0 || static_cast<std::uint64_t>(n) > values.size())
        return StatisticsOutcome::OutOfBounds;
    if (n == 0)
        return StatisticsOutcome::Empty;
    const auto list = values.first(static_cast<std::size_t>(n));
    ListStatistics s;
    s.minimum = list.front();
    s.maximum = list.front();
    double sum = 0.0;
    for (const double v : list) {
        sum += v;
        s.minimum = std::min(s.minimum, v);
        s.maximum = std::max(s.maximum, v);
    }
    s.mean = sum / static_cast<double>(n);
    s.stdDev = StdDev(list);
    result = s;
    return StatisticsOutcome::Done;
}

ListStatistics Stats4(double a, double b, double c, double d)
{
    ListStatistics s;
    s.mean = (a + b + c + d) / 4.0;
    s.minimum = std::min({a, b, c, d});
    s.maximum = std::max({a, b, c, d});
    // Deviations from the mean rather than sum-of-squares minus square-of-sum: the latter cancels to a
    // small negative number for equal readings, and its square root is not a number.
    const double squares = (a - s.mean) * (a - s.mean) + (b - s.mean) * (b - s.mean) +
                           (c - s.mean) * (c - s.mean) + (d - s.mean) * (d - s.mean);
    s.stdDev = std::sqrt(squares / 3.0);
    return s;
}

} // namespace kv
