#pragma once
// A light source computed as a collection computes it: a 1-nm spectrum over 380-780 nm, colorimetry
// (TM-30 figures and all) under D65 with the given observer.
#include "colour/ReferenceTables.h"
#include "model/Specimen.h"

#include <memory>
#include <string>

namespace kv::test {

inline std::shared_ptr<Specimen> ComputedLamp(const Spectrum401& spd, const std::string& id1, int observer = 0)
{
    BuildReferenceTables();
    auto s = std::make_shared<Specimen>();
    s->Id1 = id1;
    s->Type = SpectrumType::EmissiveLight;
    s->DataStart = 380;
    s->DataEnd = 780;
    s->DataInc = 1;
    s->ResizeSampledData(kGridSize);
    for (int i = 0; i < kGridSize; ++i)
        s->DataOriginal[static_cast<std::size_t>(i)] = spd[static_cast<std::size_t>(i)];
    RGBMatrix srgb{};
    s->ComputeColorimetry(observer, gIlluminantSPD[4], false, nullptr, false, nullptr, 64.0, 0.69, 1.0, 1.0, srgb,
                          1.0 / 2.4, 0);
    return s;
}

} // namespace kv::test
