#pragma once
// Transmittance against the light-source reference of a transmission calibration: the light that passes
// the specimen over the light of the bare source, band by band. Every transmissive reader (spot and chart)
// turns its readings into transmittance here, so a filter means the same whatever measured it.
#include "model/Specimen.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// A reference band whose level is below five times the spread of its calibration readings is lost in
// noise; one below the threshold (the light threshold x the mean level) too dim to divide by.
inline constexpr double kReferenceSignalToNoise = 5.0;

// The light source as the calibration measured it: level and spread per band on the reference's grid.
struct TransmittanceReference {
    std::int64_t start = 0; // nm
    std::int64_t step = 0;  // nm
    std::span<const double> level;
    std::span<const double> spread;
    double threshold = 0.0;

    // The reference's own grid: DataStart, DataInc, DataOriginal and DataStdDev.
    static TransmittanceReference Of(const Specimen& reference, double threshold);
    // The band at `wavelength` nm; -1 when the reference has none there.
    std::int64_t BandAt(std::int64_t wavelength) const;
    // True when every wavelength of the grid has a reference band.
    bool Covers(std::int64_t start, std::int64_t step, std::size_t count) const;
};

// One band: reading / level, capped at 1.0, with no lower bound. A weak band (level / spread < 5, or
// level under the threshold) and a band without light at all (level <= 0) give 0. Both comparisons are
// strict; a spread of 0 leaves the noise test passed, so only the threshold can reject such a band.
double BandTransmittance(double reading, double level, double spread, double threshold);

// One reading on the grid (start, step) as transmittances, the reference looked up by wavelength; a band
// the reference does not hold gives 0.
std::vector<double> Transmittance(std::span<const double> reading, std::int64_t start, std::int64_t step,
                                  const TransmittanceReference& reference);

} // namespace kv
