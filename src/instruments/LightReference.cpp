/*
 * Reduces four emission readings of a light source to a reference spectrum with its spread,
 * average and threshold. CalibrateTransmissiveI1 drives the instrument and returns at the first
 * failure, so it calls MakeLightReference only with a full set. MakeLightReference itself touches
 * no device, which lets the MYIRO-1 driver use it with its own grid.
 */
#include "instruments/LightReference.h"

#include <algorithm>
#include <cmath>

namespace kv {

LightReference MakeLightReference(const std::array<std::vector<double>, 4>& readings, const ReferenceGrid& grid,
                                  const Specimen* previous, double lightThreshold)
{
    auto specimen = std::make_shared<Specimen>();
    // The copy has to come first: done later, it would overwrite the type, grid and readings set
    // below.
    if (previous) CopySpecimen(*previous, *specimen);
    specimen->Type = SpectrumType::Transmissive;
    specimen->DataStart = grid.start;
    specimen->DataEnd = grid.end;
    specimen->DataInc = grid.inc;
    specimen->ResizeSampledData(grid.count, true);
    // The copy brought the earlier spectrum's 1-nm data and results: they describe another light, so they
    // are marked stale until the holder computes them again.
    specimen->Data1nmAvailable = false;
    specimen->ResultsAvailable = false;
    double total = 0.0;
    for (std::int64_t i = 0; i < grid.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        double sum = 0.0, squares = 0.0;
        // Both extremes start from the first reading; starting low at 0 would keep it there for
        // positive readings.
        double low = readings[0].size() > k ? readings[0][k] : 0.0, high = low;
        for (const auto& reading : readings) {
            // A value missing from a short reading counts as 0 and still weighs in the division by
            // four.
            const double r = k < reading.size() ? reading[k] : 0.0;
            sum += r;
            squares += r * r;
            low = std::min(low, r);
            high = std::max(high, r);
        }
        specimen->DataMin[k] = low;
        specimen->DataMax[k] = high;
        const double mean = sum / 4.0;
        // Four equal readings can round the one-pass variance a hair below zero: that spread is zero.
        const double variance = (squares - sum * sum / 4.0) / 3.0;
        specimen->DataOriginal[k] = mean;
        specimen->DataStdDev[k] = variance > 0.0 ? std::sqrt(variance) : 0.0;
        total += mean;
    }
    LightReference reference;
    reference.specimen = std::move(specimen);
    // grid.count must be above zero, or this divides 0 by 0. An average of 200 with lightThreshold
    // 0.5 gives a threshold of 100.
    reference.average = total / static_cast<double>(grid.count);
    reference.threshold = lightThreshold * reference.average;
    return reference;
}

ReferenceCalibration CalibrateTransmissiveI1(I1Library& lib, DeviceHandle device, const Specimen* previous,
                                             double lightThreshold)
{
    ReferenceCalibration out;
    out.result = lib.SetOption(device, QStringLiteral("MeasurementMode"), QStringLiteral("EmissionSpot"));
    if (!out.result.ok) return out;
    std::array<std::vector<double>, 4> readings;
    for (auto& reading : readings) {
        reading.assign(kI1SpectrumValues, 0.0);
        out.result = lib.TriggerMeasurement(device);
        if (!out.result.ok) return out;
        out.result = lib.GetSpectrum(device, 0, reading);
        if (!out.result.ok) return out;
    }
    out.reference = MakeLightReference(readings, kI1ReferenceGrid, previous, lightThreshold);
    return out;
}

} // namespace kv
