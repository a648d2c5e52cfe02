#include "colour/TM30Bins.h"

#include <cmath>
#include <limits>

namespace kv {

namespace {
const double kPi = 4.0 * std::atan(1.0);
constexpr double kBinWidth = 22.5; // degrees
} // namespace

double TM30Fidelity(double difference)
{
    return 10.0 * std::log(std::exp((100.0 - 6.73 * difference) / 10.0) + 1.0);
}

int TM30HueBin(double hueDegrees)
{
    if (!(hueDegrees >= 0.0 && hueDegrees < 360.0))
        return -1;
    const int bin = static_cast<int>(std::floor(hueDegrees / kBinWidth));
    // A hue a hair below 360 may divide to exactly 16.
    return bin < kTM30HueBins ? bin : kTM30HueBins - 1;
}

double TM30FanArea(const TM30BinValues& a, const TM30BinValues& b)
{
    double area = 0.0;
    for (int k = 0; k < kTM30HueBins; ++k) {
        const int next = k < kTM30HueBins - 1 ? k + 1 : 0;
        const double r1 = std::sqrt(a[k] * a[k] + b[k] * b[k]);
        const double r2 = std::sqrt(a[next] * a[next] + b[next] * b[next]);
        const double da = a[next] - a[k];
        const double db = b[next] - b[k];
        const double c = std::sqrt(da * da + db * db);
        const double s = (r1 + r2 + c) / 2.0;
        const double heron = ((s - r1) * s) * (s - r2) * (s - c);
        if (heron > 0.0)
            area += std::sqrt(heron);
    }
    return area;
}

bool TM30BinResults(const TM30BinSums& sums, TM30Result& result)
{
    // A bin without samples (the reddish references just above 1000 K leave a few) keeps NaN in every value
    // of its own; the rest of the calculation does not depend on it, except Rg.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TM30BinValues meanHue{};
    bool everyBinHasSamples = true;
    for (int k = 0; k < kTM30HueBins; ++k) {
        if (sums.count[k] <= 0) {
            everyBinHasSamples = false;
            result.TMhbinaref[k] = result.TMhbinbref[k] = nan;
            result.TMhbinatest[k] = result.TMhbinbtest[k] = nan;
            meanHue[k] = nan;
            continue;
        }
        const double n = static_cast<double>(sums.count[k]);
        result.TMhbinaref[k] = sums.refA[k] / n;
        result.TMhbinbref[k] = sums.refB[k] / n;
        // Every hue of bin k lies within the bin's own 22.5 degrees, so a plain mean needs no wrap-around.
        meanHue[k] = sums.hue[k] / n;
        result.TMhbinatest[k] = sums.testA[k] / n;
        result.TMhbinbtest[k] = sums.testB[k] / n;
    }

    // The gamut polygon needs all 16 vertices; with one missing its area, and so Rg, is undefined.
    if (everyBinHasSamples) {
        const double refArea = TM30FanArea(result.TMhbinaref, result.TMhbinbref);
        const double testArea = TM30FanArea(result.TMhbinatest, result.TMhbinbtest);
        if (!(refArea > 0.0) || !std::isfinite(testArea))
            return false;
        result.TMRg = 100.0 * testArea / refArea;
    } else {
        result.TMRg = nan;
    }

    for (int k = 0; k < kTM30HueBins; ++k) {
        if (sums.count[k] <= 0) {
            result.TMxref[k] = result.TMyref[k] = result.TMxtst[k] = result.TMytst[k] = nan;
            result.TMrcs[k] = result.TMrhs[k] = result.TMlcf[k] = nan;
            continue;
        }
        const double ar = result.TMhbinaref[k];
        const double br = result.TMhbinbref[k];
        const double chroma = std::sqrt(ar * ar + br * br);
        if (!(chroma > 0.0))
            return false;
        const double da = (result.TMhbinatest[k] - ar) / chroma;
        const double db = (result.TMhbinbtest[k] - br) / chroma;

        // The graphic places each reference point at the bin's mean hue ...
        const double theta = meanHue[k] * kPi / 180.0;
        result.TMxref[k] = std::cos(theta);
        result.TMyref[k] = std::sin(theta);
        result.TMxtst[k] = da + std::cos(theta);
        result.TMytst[k] = db + std::sin(theta);

        // ... while the local shifts are resolved along the fixed middle of the bin.
        const double phi = (kBinWidth / 2.0 + kBinWidth * k) * kPi / 180.0;
        result.TMrcs[k] = da * std::cos(phi) + db * std::sin(phi);
        result.TMrhs[k] = -da * std::sin(phi) + db * std::cos(phi);

        result.TMlcf[k] = TM30Fidelity(sums.difference[k] / static_cast<double>(sums.count[k]));
    }
    return true;
}

} // namespace kv
