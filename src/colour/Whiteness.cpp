#include "colour/Whiteness.h"

#include "base/Enums.h"
#include "colour/ColourSpaces.h"
#include "colour/ReferenceTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv {

std::optional<XYZ> WhitenessWhite(int observer)
{
    return XYZFromSpectrum(observer, gIlluminantSPD[CodeOf(Illuminant::D65)], gEqualEnergySPD);
}

bool WhitenessTint(int observer, SpectrumView spectrum, double& whiteness, double& tint)
{
    const Spectrum401& d65 = gIlluminantSPD[CodeOf(Illuminant::D65)];
    return WhitenessTintOf(WhitenessWhite(observer), XYZFromSpectrum(observer, d65, spectrum), whiteness, tint);
}

bool WhitenessTintOf(const std::optional<XYZ>& white, const std::optional<XYZ>& sample, double& whiteness,
                     double& tint)
{
    if (!white || !sample) {
        whiteness = 0.0;
        tint = 0.0;
        return false;
    }
    const Chromaticity n = XYZtoxy(white->X, white->Y, white->Z);
    const Chromaticity s = XYZtoxy(sample->X, sample->Y, sample->Z);
    const double w = sample->Y + 800.0 * (n.x - s.x) + 1700.0 * (n.y - s.y);
    const double t = 1000.0 * (n.x - s.x) - 650.0 * (n.y - s.y);
    whiteness = w;
    tint = t;
    return w > 40.0 && w < 5.0 * sample->Y - 280.0 && t > -4.0 && t < 2.0;
}

double ComputeSNI(std::span<const double> values, int start, int end, int step)
{
    if (step <= 0 || end < start || values.empty())
        return 100.0;
    // Number of steps, divided in floating point and truncated toward zero.
    long long count = static_cast<long long>(static_cast<double>(end - start) / step);
    if (count > static_cast<long long>(values.size()) - 1)
        count = static_cast<long long>(values.size()) - 1;
    const double n = static_cast<double>(count + 1);

    double sum = 0.0;
    for (long long i = 0; i <= count; ++i)
        sum += values[i];
    const double mean = sum / n;
    if (mean < 0.0001)
        return 100.0;
    // The squared deviations do not depend on each other: a block of them is worked out side by side (the
    // divisions overlap), then added in order.
    constexpr long long kBlock = 64;
    double squares[kBlock];
    double dev = 0.0;
    for (long long base = 0; base <= count; base += kBlock) {
        const long long m = std::min(kBlock, count + 1 - base);
        for (long long j = 0; j < m; ++j) {
            const double pct = std::abs(values[base + j] - mean) / mean * 100.0;
            squares[j] = pct * pct;
        }
        for (long long j = 0; j < m; ++j)
            dev += squares[j];
    }
    return 100.0 - std::sqrt(dev / n);
}

double SpectralRMSDifference(SpectrumView first, SpectrumView second)
{
    double sum = 0.0;
    for (int i = 0; i < kGridSize; ++i) {
        const double d = first[i] - second[i];
        sum += d * d;
    }
    return std::sqrt(sum / kGridSize);
}

} // namespace kv
