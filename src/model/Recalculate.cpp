#include "model/Recalculate.h"

#include "base/Enums.h"

namespace kv {

bool ComputeUnderViewing(Specimen& specimen, const CollectionViewing& v)
{
    return specimen.ComputeColorimetry(v.observer, v.currentIlluminant, v.relative, v.relativeReference.get(),
                                       v.relativeReference2Used, v.relativeReference2.get(), v.La, v.c, v.Nc, v.F,
                                       v.xyzToRgb, v.invGamma, v.compand);
}

RecalculationResult RecalculateCollection(std::span<const std::shared_ptr<Specimen>> specimens,
                                          const CollectionViewing& viewing, const RecalculationProgress& progress)
{
    RecalculationResult result;
    const std::size_t total = specimens.size();
    for (std::size_t i = 0; i < total; ++i) {
        if (const auto& s = specimens[i]) {
            if (ComputeUnderViewing(*s, viewing))
                ++result.computed;
            else
                ++result.failed;
        }
        if (progress)
            progress(i + 1, total);
    }
    return result;
}

std::string ObsIllumCaption(int observer, int illuminant, bool relative)
{
    std::string caption;
    if (const auto o = EnumFromCode<Observer>(observer))
        caption += ShortName(*o);
    caption += '/';
    if (const auto i = EnumFromCode<Illuminant>(illuminant))
        caption += ShortName(*i);
    caption += relative ? " Rel." : " Abs.";
    return caption;
}

} // namespace kv
