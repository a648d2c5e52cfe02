#pragma once
// The colour of a specimen's swatch in list rows: its tristimulus values carried from the white they were
// computed under to the monitor's white by complete CMCCAT2000 adaptation, then encoded with the monitor
// model's plain power law. It follows the monitor, not the collection's working space.
#include "colour/RGBSpaces.h"
#include "model/Specimen.h"

#include <array>
#include <optional>

namespace kv {

// The user's monitor as the swatches are drawn for it.
struct MonitorModel {
    std::array<double, 3> white{95.047, 100.0, 108.883}; // X, Y, Z of the monitor white, Y = 100
    RGBMatrix xyzToRgb{};
    double invGamma = 1.0 / 2.4;
};

// The swatch colour of a specimen after ComputeColorimetry (the specimen is not changed); nothing for a
// specimen without results (such as one sampled at a step the 1-nm grid cannot take), whose tristimulus
// values would otherwise paint it black.
std::optional<RGB8> ColorBoxRGB(const Specimen& specimen, const MonitorModel& monitor);

} // namespace kv
