/*
 * Builds a run of light-source specimens from three typed values in two passes. The first pass
 * tries a spectrum at every temperature and keeps only the temperatures; the second computes each
 * spectrum again and wraps it in a specimen. Each refusal returns early with the error set and the
 * specimen list still empty.
 */
#include "lighting/LightSourceSeries.h"

#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "colour/Illuminants.h"

#include <cmath>

namespace kv {

LightSourceSeries MakeLightSourceSeries(std::string_view initialText, std::string_view incrementText,
                                        std::string_view quantityText, bool planckian, const std::string& isoDate,
                                        char decimalChar)
{
    LightSourceSeries series;
    const double initial = ParseNumber(initialText, decimalChar);
    const double increment = ParseNumber(incrementText, decimalChar);
    const double quantityValue = std::trunc(ParseNumber(quantityText, decimalChar));
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // infinity needs the second test.
    if (!(initial > 0) || !std::isfinite(initial)) {
        series.error = "Error: CCT values must be greater than 0.";
        return series;
    }
    if (increment < 0 || !std::isfinite(increment)) {
        series.error = "Error: CCT increment values must be greater than 0.";
        return series;
    }
    // The fraction is already cut off, so 3.7 asks for three spectra and 0.9 becomes 0 and is
    // refused here.
    if (!(quantityValue > 0)) {
        series.error = "Error: Number of illuminants to generate must be greater than 0.";
        return series;
    }
    // Also stops an infinite quantity, and must stay ahead of the cast below, which is undefined
    // for a value that std::int64_t cannot hold.
    if (quantityValue > static_cast<double>(kMaxLightSources)) {
        series.error.assign("Error: Number of illuminants to generate must be at most ")
            .append(std::to_string(kMaxLightSources))
            .append(".");
        return series;
    }
    const auto quantity = static_cast<std::int64_t>(quantityValue);
    const auto fill = [planckian](double kelvin, Spectrum401& spd) {
        return planckian ? PlanckSPD(kelvin, spd) : DaylightSPD(kelvin, spd);
    };

    // Every temperature is checked before the first specimen is made, so a refused series adds nothing.
    std::vector<double> temperatures;
    temperatures.reserve(static_cast<std::size_t>(quantity));
    double cct = initial;
    Spectrum401 spd{};
    for (std::int64_t k = 0; k < quantity; ++k) {
        // Repeated addition can overflow to infinity, so the temperature is tested before it
        // reaches the spectrum function. An initial 5000 with increment 500 and quantity 3 tries
        // 5000, 5500 and 6000.
        if (!std::isfinite(cct) || !fill(cct, spd)) {
            series.error.assign("Error: No ")
                .append(planckian ? "Planckian" : "daylight")
                .append(" spectrum can be made at ")
                .append(FormatMask(cct, "####0"))
                .append(" K.");
            return series;
        }
        temperatures.push_back(cct);
        cct += increment;
    }

    series.specimens.reserve(temperatures.size());
    for (double kelvin : temperatures) {
        // The result needs no test, since the first pass succeeded at this same temperature; spd
        // is one buffer, overwritten for each specimen.
        fill(kelvin, spd);
        auto s = std::make_shared<Specimen>();
        std::string name = FormatMask(kelvin, "####0");
        name.insert(name.begin(), planckian ? 'P' : 'D');
        s->Id1 = std::move(name);
        s->Type = SpectrumType::EmissiveLight;
        s->DataStart = kGridStart;
        s->DataEnd = kGridEnd;
        s->DataInc = 1;
        s->AcquireDate = isoDate;
        // The size must be set before the copy, because std::copy writes over existing elements
        // and does not grow the destination.
        s->ResizeSampledData(kGridSize);
        std::copy(spd.begin(), spd.end(), s->DataOriginal.begin());
        s->Init1nmData();
        series.specimens.push_back(std::move(s));
    }
    return series;
}

} // namespace kv
