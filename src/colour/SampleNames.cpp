#include "colour/SampleNames.h"

namespace kv {

// CIE 13.3-1995, table of test colour samples: samples 1-8 form the general index Ra, 9-14 are the
// special samples (saturated colours, human complexion and foliage).
const std::array<TCSName, kTCSRows> gTCSNames{{
    {"TCS01", "7.5 R 6/4", "Light greyish red"},
    {"TCS02", "5 Y 6/4", "Dark greyish yellow"},
    {"TCS03", "5 GY 6/8", "Strong yellow green"},
    {"TCS04", "2.5 G 6/6", "Moderate yellowish green"},
    {"TCS05", "10 BG 6/4", "Light bluish green"},
    {"TCS06", "5 PB 6/8", "Light blue"},
    {"TCS07", "2.5 P 6/8", "Light violet"},
    {"TCS08", "10 P 6/8", "Light reddish purple"},
    {"TCS09", "4.5 R 4/13", "Strong red"},
    {"TCS10", "5 Y 8/10", "Strong yellow"},
    {"TCS11", "4.5 G 5/8", "Strong green"},
    {"TCS12", "3 PB 3/11", "Strong blue"},
    {"TCS13", "5 YR 8/4", "Light yellowish pink (human complexion)"},
    {"TCS14", "5 GY 4/4", "Moderate olive green (leaf green)"},
}};

std::string_view TCSDescription(int row)
{
    if (row < 0 || row >= kTCSRows)
        return {};
    return gTCSNames[static_cast<std::size_t>(row)].description;
}

} // namespace kv
