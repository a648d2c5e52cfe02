#pragma once
// Summary statistics of lists of numbers: the spread of a specimen's samples, the statistics of a
// difference metric over the test specimens, and the reduction of four calibration readings.
#include <cstdint>
#include <span>

namespace kv {

struct ListStatistics {
    double mean = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    double stdDev = 0.0;
};

// Population standard deviation (divisor n) of the values, by two passes over them: 0 for fewer than
// two values.
double StdDev(std::span<const double> values);

enum class StatisticsOutcome {
    Done,        // result holds the statistics
    Empty,       // n = 0: there is nothing to describe; result untouched
    OutOfBounds, // n < 0 or n beyond the values given; result untouched
};

// The message a window shows for StatisticsOutcome::OutOfBounds.
inline constexpr const char* kStatisticsOutOfBoundsMessage = "Out of bounds error in statistics calculations";

// Mean, minimum, maximum and population standard deviation of values[0 .. n-1]. The result is written only
// when the outcome is Done; one value has standard deviation 0.
StatisticsOutcome CalcStatistics(std::int64_t n, std::span<const double> values, ListStatistics& result);

// Mean, minimum, maximum and sample standard deviation (divisor 3) of exactly four readings.
ListStatistics Stats4(double a, double b, double c, double d);

} // namespace kv
