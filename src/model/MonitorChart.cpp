#include "model/MonitorChart.h"

#include <new>
#include <stdexcept>

namespace kv {

std::vector<std::int64_t> gRGBChartRed;
std::vector<std::int64_t> gRGBChartGreen;
std::vector<std::int64_t> gRGBChartBlue;
std::vector<std::string> gRGBChartLabels;

bool AllocateRGBChartStorage(std::int64_t n)
{
    if (n < 0)
        return false;
    const auto size = static_cast<std::size_t>(n) + 1;
    try {
        // Resize copies first, then swap them in, so that a failure leaves all four as they were.
        auto red = gRGBChartRed, green = gRGBChartGreen, blue = gRGBChartBlue;
        auto labels = gRGBChartLabels;
        red.resize(size);
        green.resize(size);
        blue.resize(size);
        labels.resize(size);
        gRGBChartRed.swap(red);
        gRGBChartGreen.swap(green);
        gRGBChartBlue.swap(blue);
        gRGBChartLabels.swap(labels);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

} // namespace kv
