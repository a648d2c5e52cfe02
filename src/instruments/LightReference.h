#pragma once
// The light-source reference for transmissive work: four emission readings of the bare light box reduced,
// wavelength by wavelength, to their mean and sample standard deviation. A calibration hands back a
// complete new reference for the caller to install, so a failure can never leave half of one in force.
#include "instruments/I1Pro.h"
#include "instruments/LibraryBinding.h"
#include "model/Specimen.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

struct LightReference {
    std::shared_ptr<Specimen> specimen; // Type Transmissive, NumData values with their DataStdDev
    double average = 0.0;               // mean of the NumData values
    double threshold = 0.0;             // light threshold x average
};

struct ReferenceCalibration {
    InstrumentResult result;
    std::optional<LightReference> reference; // present exactly when result.ok
};

struct ReferenceGrid {
    std::int64_t start, end, inc, count;
};
inline constexpr ReferenceGrid kI1ReferenceGrid{380, 730, 10, 36};
inline constexpr ReferenceGrid kMyiroReferenceGrid{360, 730, 5, 75};

// Builds the reference from four readings of at least grid.count values: per value the mean, the sample
// standard deviation and the extremes of the four. The identification and other texts of previous (the
// reference in force, may be null) are carried over; the sampled data are those of the new grid only, and
// the 1-nm data and results copied with the texts are marked stale.
LightReference MakeLightReference(const std::array<std::vector<double>, 4>& readings, const ReferenceGrid& grid,
                                  const Specimen* previous, double lightThreshold);

// The i1Pro's and i1Pro3's light-source reference: "EmissionSpot", then four triggers and reads one after
// the other. The library's result code comes back with the i1 wording; nothing is built unless all four
// readings succeeded.
ReferenceCalibration CalibrateTransmissiveI1(I1Library& lib, DeviceHandle device, const Specimen* previous,
                                             double lightThreshold);

} // namespace kv
