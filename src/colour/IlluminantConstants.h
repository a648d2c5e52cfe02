#pragma once
// What every specimen seen under one observer and illuminant shares, worked out once for the pair rather
// than once per specimen: a collection of a hundred thousand specimens is computed under one viewing
// setting.
#include "colour/Tristimulus.h"

#include <optional>

namespace kv {

struct IlluminantConstants {
    // The illuminant's own white on the scale Y = 100: RelativeEmissiveXYZ(illuminant, illuminant).
    std::optional<XYZ> white;
    // The illuminant holds the built-in D65's values to the bit, so an integration under it is one under D65.
    bool isD65 = false;
    // The white of the whiteness formulae for the observer (WhitenessWhite).
    std::optional<XYZ> whitenessWhite;
};

// The constants of the pair, equal to the bit to computing them afresh. Each thread keeps those of the last
// pair it was asked about, matched on the observer code, every bit of the illuminant and the state of the
// reference tables, so that worker threads share nothing and take no lock.
IlluminantConstants ConstantsOfIlluminant(int observer, SpectrumView illuminant);

} // namespace kv
