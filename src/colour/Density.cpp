#include "colour/Density.h"

#include <cmath>
#include <limits>

namespace kv {

Densities DensityFromResponse(const DensityTable& response, std::span<const double, kGridSize> spectrum,
                              int start, int end, int step) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (step <= 0 || start < kGridStart || end > kGridEnd || start > end)
        return {kNaN, kNaN, kNaN};
    // Indices of the measured range, divided in floating point and truncated towards zero.
    const int first = static_cast<int>(static_cast<double>(start - kGridStart) / step);
    const int last = static_cast<int>(static_cast<double>(end - kGridStart) / step);

    Densities out{};
    for (int r = 0; r < 3; ++r) {
        const Spectrum401& row = response[r];
        double sum = 0.0;
        // The first and last measured values stand for the unmeasured ends of the grid.
        for (int k = 0; k < kGridSize; ++k) {
            const int at = k < first ? first : (k > last ? last : k);
            sum += row[k] * spectrum[at];
        }
        out[r] = -(std::log(sum / 100.0) / std::log(10.0));
    }
    return out;
}

Densities DensityStatusA(std::span<const double, kGridSize> spectrum, int start, int end, int step) {
    return DensityFromResponse(gDensityStatusA, spectrum, start, end, step);
}
Densities DensityStatusE(std::span<const double, kGridSize> spectrum, int start, int end, int step) {
    return DensityFromResponse(gDensityStatusE, spectrum, start, end, step);
}
Densities DensityStatusI(std::span<const double, kGridSize> spectrum, int start, int end, int step) {
    return DensityFromResponse(gDensityStatusI, spectrum, start, end, step);
}
Densities DensityStatusM(std::span<const double, kGridSize> spectrum, int start, int end, int step) {
    return DensityFromResponse(gDensityStatusM, spectrum, start, end, step);
}
Densities DensityStatusT(std::span<const double, kGridSize> spectrum, int start, int end, int step) {
    return DensityFromResponse(gDensityStatusT, spectrum, start, end, step);
}
Densities DensityVisual(std::span<const double, kGridSize> spectrum, int start, int end, int step) {
    return DensityFromResponse(gDensityVisual, spectrum, start, end, step);
}

} // namespace kv
