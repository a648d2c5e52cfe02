#include "model/Transmittance.h"

#include <algorithm>
#include <cmath>

namespace kv {

TransmittanceReference TransmittanceReference::Of(const Specimen& reference, double threshold)
{
    TransmittanceReference r;
    r.start = reference.DataStart;
    r.step = reference.DataInc;
    // Only the bands both arrays hold: a reference whose spread is shorter has no usable band beyond it.
    const std::size_t n = std::min(reference.DataOriginal.size(), reference.DataStdDev.size());
    r.level = std::span<const double>(reference.DataOriginal.data(), n);
    r.spread = std::span<const double>(reference.DataStdDev.data(), n);
    r.threshold = threshold;
    return r;
}

std::int64_t TransmittanceReference::BandAt(std::int64_t wavelength) const
{
    if (step < 1 || wavelength < start || (wavelength - start) % step != 0)
        return -1;
    const std::int64_t k = (wavelength - start) / step;
    return k < static_cast<std::int64_t>(level.size()) ? k : -1;
}

bool TransmittanceReference::Covers(std::int64_t gridStart, std::int64_t gridStep, std::size_t count) const
{
    if (count == 0 || gridStep < 1)
        return false;
    return BandAt(gridStart) >= 0 && BandAt(gridStart + gridStep * static_cast<std::int64_t>(count - 1)) >= 0 &&
           gridStep % step == 0;
}

double BandTransmittance(double reading, double level, double spread, double threshold)
{
    // level / spread is NaN for 0 / 0 and infinite for a positive level over 0: neither is "below five".
    const bool noisy = level / spread < kReferenceSignalToNoise;
    if (noisy || level < threshold || !(level > 0.0) || !std::isfinite(reading))
        return 0.0;
    return std::min(reading / level, 1.0);
}

std::vector<double> Transmittance(std::span<const double> reading, std::int64_t start, std::int64_t step,
                                  const TransmittanceReference& reference)
{
    std::vector<double> out(reading.size(), 0.0);
    for (std::size_t i = 0; i < reading.size(); ++i) {
        const std::int64_t k = reference.BandAt(start + step * static_cast<std::int64_t>(i));
        if (k >= 0) {
            const auto j = static_cast<std::size_t>(k);
            out[i] = BandTransmittance(reading[i], reference.level[j], reference.spread[j], reference.threshold);
        }
    }
    return out;
}

} // namespace kv
