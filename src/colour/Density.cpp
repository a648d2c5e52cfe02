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
        // The first and last measured values stand for the unmeasured ends of the grid, so the ends
        // contribute their held value times the response summed over the unmeasured range. The measured
        // range is summed in four interleaved parts, which the compiler can keep in vector registers.
        double head = 0.0, tail = 0.0;
        for (int k = 0; k < first; ++k)
            head += row[k];
        for (int k = last + 1; k < kGridSize; ++k)
            tail += row[k];
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        int k = first;
        for (; k + 3 <= last; k += 4) {
            s0 += row[k] * spectrum[k];
            s1 += row[k + 1] * spectrum[k + 1];
            s2 += row[k + 2] * spectrum[k + 2];
            s3 += row[k + 3] * spectrum[k + 3];
        }
        for (; k <= last; ++k)
            s0 += row[k] * spectrum[k];
        const double sum = head * spectrum[first] + ((s0 + s1) + (s2 + s3)) + tail * spectrum[last];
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
