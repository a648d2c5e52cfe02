#include "model/MeasuredRange.h"

#include "colour/Grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

std::optional<WavelengthRange> MeasuredGridRange(const Specimen& s)
{
    if (!s.Data1nmAvailable)
        return std::nullopt;
    const WavelengthRange r{std::max<std::int64_t>(s.DataVStart, kGridStart),
                            std::min<std::int64_t>(s.DataVEnd, kGridEnd)};
    if (r.empty())
        return std::nullopt;
    return r;
}

std::optional<WavelengthRange> SharedGridRange(std::span<const Specimen* const> specimens)
{
    WavelengthRange shared{kGridStart, kGridEnd};
    for (const Specimen* s : specimens) {
        const auto r = s != nullptr ? MeasuredGridRange(*s) : std::nullopt;
        if (!r)
            return std::nullopt;
        shared = Overlap(shared, *r);
    }
    if (specimens.empty() || shared.empty())
        return std::nullopt;
    return shared;
}

std::optional<WavelengthRange> SharedGridRange(const Specimen& a, const Specimen& b)
{
    const Specimen* both[] = {&a, &b};
    return SharedGridRange(both);
}

std::optional<GridSpectrum> GridSpectrumOf(const Specimen& s)
{
    if (s.Data1nmAvailable) {
        const auto range = MeasuredGridRange(s);
        if (!range)
            return std::nullopt;
        GridSpectrum g{{}, *range};
        g.values = s.Read1nm(g.values);
        return g;
    }
    Specimen scratch;
    scratch.Type = s.Type;
    scratch.DataStart = s.DataStart;
    scratch.DataEnd = s.DataEnd;
    scratch.DataInc = s.DataInc;
    scratch.NumData = s.NumData;
    scratch.DataOriginal = s.DataOriginal;
    if (!scratch.Init1nmData())
        return std::nullopt;
    const auto range = MeasuredGridRange(scratch);
    if (!range)
        return std::nullopt;
    GridSpectrum g{{}, *range};
    g.values = scratch.Read1nm(g.values);
    return g;
}

std::vector<SpectralSample> VisibleSamples(const Specimen& s)
{
    std::vector<SpectralSample> samples;
    const std::int64_t step = s.DataInc;
    if (step <= 0 || s.DataEnd < s.DataStart || s.DataStart > kGridEnd)
        return samples;
    const std::int64_t held = std::min<std::int64_t>(
        {s.NumData, static_cast<std::int64_t>(s.DataOriginal.size()), (s.DataEnd - s.DataStart) / step + 1});
    // The first sample at or above 380 nm, without stepping through the samples below.
    const std::int64_t first = s.DataStart >= kGridStart ? 0 : (kGridStart - s.DataStart + step - 1) / step;
    for (std::int64_t k = first; k < held; ++k) {
        const std::int64_t nm = s.DataStart + k * step;
        if (nm > kGridEnd)
            break;
        samples.push_back({nm, s.DataOriginal[static_cast<std::size_t>(k)]});
    }
    return samples;
}

double SharedSpectralRMSDifference(const Specimen& a, const Specimen& b)
{
    Spectrum401 scratchA, scratchB;
    return SharedSpectralRMSDifference(a, a.Read1nm(scratchA), b, b.Read1nm(scratchB));
}

double SharedSpectralRMSDifference(const Specimen& a, const Spectrum401& a1nm, const Specimen& b,
                                   const Spectrum401& b1nm)
{
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    const auto at = [](const Spectrum401& values, std::int64_t nm) {
        return values[static_cast<std::size_t>(nm - kGridStart)];
    };

    if (a.Data1nmAvailable && b.Data1nmAvailable) {
        // The search's inner loop: plain pointers over the shared stretch of both grids.
        const auto ra = MeasuredGridRange(a), rb = MeasuredGridRange(b);
        if (!ra || !rb)
            return kNone;
        const WavelengthRange shared = Overlap(*ra, *rb);
        if (shared.empty())
            return kNone;
        const auto first = static_cast<std::size_t>(shared.start - kGridStart);
        const auto n = static_cast<std::size_t>(shared.end - shared.start + 1);
        const double* pa = a1nm.data() + first;
        const double* pb = b1nm.data() + first;
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double d = pa[i] - pb[i];
            sum += d * d;
        }
        return std::sqrt(sum / static_cast<double>(n));
    }

    // One of them (or both) is known only at its samples: compare where the other holds a value too.
    const bool aSampled = !a.Data1nmAvailable;
    const Specimen& sampled = aSampled ? a : b;
    const Specimen& other = aSampled ? b : a;
    const Spectrum401& other1nm = aSampled ? b1nm : a1nm;
    const auto otherRange = MeasuredGridRange(other);
    const std::vector<SpectralSample> otherSamples = otherRange ? std::vector<SpectralSample>{} : VisibleSamples(other);
    double sum = 0.0;
    std::size_t n = 0;
    std::size_t cursor = 0;
    for (const SpectralSample& p : VisibleSamples(sampled)) {
        double value = 0.0;
        if (otherRange) {
            if (p.nm < otherRange->start || p.nm > otherRange->end)
                continue;
            value = at(other1nm, p.nm);
        } else {
            while (cursor < otherSamples.size() && otherSamples[cursor].nm < p.nm)
                ++cursor;
            if (cursor == otherSamples.size() || otherSamples[cursor].nm != p.nm)
                continue;
            value = otherSamples[cursor].value;
        }
        const double d = p.value - value;
        sum += d * d;
        ++n;
    }
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : kNone;
}

} // namespace kv
