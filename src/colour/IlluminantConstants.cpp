#include "colour/IlluminantConstants.h"

#include "base/Enums.h"
#include "colour/ReferenceTables.h"
#include "colour/Whiteness.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kv {

namespace {

struct Remembered {
    bool valid = false;
    int observer = 0;
    std::uint64_t generation = 0;
    Spectrum401 illuminant{};
    IlluminantConstants constants;
};

bool SameBits(SpectrumView a, const Spectrum401& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(Spectrum401)) == 0;
}

} // namespace

IlluminantConstants ConstantsOfIlluminant(int observer, SpectrumView illuminant)
{
    thread_local Remembered last;
    const std::uint64_t generation = ReferenceTablesGeneration();
    if (last.valid && last.observer == observer && last.generation == generation &&
        SameBits(illuminant, last.illuminant))
        return last.constants;

    IlluminantConstants c;
    c.white = RelativeEmissiveXYZ(illuminant, illuminant, observer);
    c.isD65 = SameBits(illuminant, gIlluminantSPD[CodeOf(Illuminant::D65)]);
    c.whitenessWhite = WhitenessWhite(observer);

    last.valid = true;
    last.observer = observer;
    last.generation = generation;
    std::copy(illuminant.begin(), illuminant.end(), last.illuminant.begin());
    last.constants = c;
    return c;
}

} // namespace kv
