#include "colour/Density.h"

#include <cmath>
#include <cstring>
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

namespace {

// Responses side by side, two or four to a vector. Vector arithmetic rounds every lane exactly as the
// scalar operation would, so a response summed in a lane takes the same bits as summed alone.
template <int Width>
struct LanesOf;
template <>
struct LanesOf<2> {
    using type = double __attribute__((vector_size(16)));
};
template <>
struct LanesOf<4> {
    using type = double __attribute__((vector_size(32)));
};

using WeightedSums = double[kDensityResponses + 2];

// DensityFromResponse's sum for every response: the held ends summed from 380 nm upwards, the measured
// range in four interleaved partial sums (element k into sum (k - first) mod 4, the elements after the
// last whole group of four into sum 0), and the same final expression. Only the additions of different
// responses now run side by side instead of one response after another.
template <int Width>
[[gnu::always_inline]] inline void SumResponses(std::span<const double, kGridSize> spectrum, int first, int last,
                                                WeightedSums& sums)
{
    using Lanes = typename LanesOf<Width>::type;
    constexpr int kGroups = (kDensityResponses + Width - 1) / Width;
    const int groupsEnd = first + 4 * ((last - first + 1) / 4);
    const DensityWeightTable& weights = gDensityWeights;
    // Vectors stay in the caller's registers: none is passed or returned by value.
    const auto addWeights = [&](int k, Lanes(&to)[kGroups]) {
        for (int g = 0; g < kGroups; ++g) {
            Lanes w;
            std::memcpy(&w, weights[k].w + Width * g, sizeof w);
            to[g] += w;
        }
    };

    Lanes head[kGroups] = {}, tail[kGroups] = {};
    for (int k = 0; k < first; ++k)
        addWeights(k, head);
    for (int k = last + 1; k < kGridSize; ++k)
        addWeights(k, tail);

    // One partial sum at a time keeps all its running totals in registers.
    Lanes partial[4][kGroups] = {};
    for (int j = 0; j < 4; ++j) {
        Lanes sum[kGroups] = {};
        const auto add = [&](int k) {
            const double v = spectrum[k];
            for (int g = 0; g < kGroups; ++g) {
                Lanes w;
                std::memcpy(&w, weights[k].w + Width * g, sizeof w);
                sum[g] += w * v;
            }
        };
        for (int k = first + j; k < groupsEnd; k += 4)
            add(k);
        if (j == 0) {
            for (int k = groupsEnd; k <= last; ++k)
                add(k);
        }
        std::memcpy(partial[j], sum, sizeof sum);
    }

    for (int g = 0; g < kGroups; ++g) {
        const Lanes total = head[g] * spectrum[first] +
                            ((partial[0][g] + partial[1][g]) + (partial[2][g] + partial[3][g])) +
                            tail[g] * spectrum[last];
        std::memcpy(sums + Width * g, &total, sizeof total);
    }
}

[[gnu::noinline]] void SumResponsesInPairs(std::span<const double, kGridSize> spectrum, int first, int last,
                                           WeightedSums& sums)
{
    SumResponses<2>(spectrum, first, last, sums);
}

#if defined(__x86_64__)
// Four lanes where the processor has them; the same operations, so the same bits.
[[gnu::target("avx2"), gnu::noinline]] void SumResponsesInFours(std::span<const double, kGridSize> spectrum,
                                                                  int first, int last, WeightedSums& sums)
{
    SumResponses<4>(spectrum, first, last, sums);
}

bool HasFourLanes()
{
    static const bool avx2 = [] {
        __builtin_cpu_init(); // harmless after start-up, needed should this run before it
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}
#endif

} // namespace

namespace {

AllDensities AllDensitiesIn(std::span<const double, kGridSize> spectrum, int start, int end, int step, bool fours)
{
    AllDensities out;
    std::array<Densities*, 6> groups{&out.statusA, &out.statusE, &out.statusI,
                                     &out.statusM, &out.statusT, &out.visual};
    if (step <= 0 || start < kGridStart || end > kGridEnd || start > end) {
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        for (Densities* d : groups)
            *d = {kNaN, kNaN, kNaN};
        return out;
    }
    const int first = static_cast<int>(static_cast<double>(start - kGridStart) / step);
    const int last = static_cast<int>(static_cast<double>(end - kGridStart) / step);

    WeightedSums sums;
#if defined(__x86_64__)
    if (fours && HasFourLanes())
        SumResponsesInFours(spectrum, first, last, sums);
    else
#endif
        SumResponsesInPairs(spectrum, first, last, sums);
    (void)fours;
    for (int r = 0; r < kDensityResponses; ++r)
        (*groups[r / 3])[r % 3] = -(std::log(sums[r] / 100.0) / std::log(10.0));
    return out;
}

} // namespace

AllDensities DensitiesOfSpectrum(std::span<const double, kGridSize> spectrum, int start, int end, int step)
{
    return AllDensitiesIn(spectrum, start, end, step, true);
}

AllDensities DensitiesOfSpectrumInPairs(std::span<const double, kGridSize> spectrum, int start, int end, int step)
{
    return AllDensitiesIn(spectrum, start, end, step, false);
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
