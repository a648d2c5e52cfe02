#pragma once
// Names of the CIE 13.3-1995 test colour samples: the standard's Munsell notation and colour
// description of each sample, row r of gTCSReflectance being sample r + 1.
#include "colour/ReferenceTables.h"

#include <array>
#include <string_view>

namespace kv {

struct TCSName {
    std::string_view code;        // "TCS01" .. "TCS14"
    std::string_view munsell;     // Munsell notation as CIE 13.3 gives it, e.g. "7.5 R 6/4"
    std::string_view description; // the standard's colour description, e.g. "Light greyish red"
};

extern const std::array<TCSName, kTCSRows> gTCSNames;

// The description of the sample in row `row` (0-based); empty text for a row outside 0..13.
std::string_view TCSDescription(int row);

} // namespace kv
