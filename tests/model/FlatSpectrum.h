#pragma once
// A flat reflectance sampled from start to end every inc nm, as a reader or editor hands it over: sampled
// data only, its 1-nm form not yet made.
#include "model/Specimen.h"

#include <algorithm>
#include <memory>
#include <string>

namespace kv::test {

inline std::shared_ptr<Specimen> FlatSpectrum(const std::string& id, std::int64_t start, std::int64_t end,
                                              std::int64_t inc, double level)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->Type = SpectrumType::Reflective;
    s->DataStart = start;
    s->DataEnd = end;
    s->DataInc = inc;
    s->ResizeSampledData((end - start) / inc + 1);
    std::fill(s->DataOriginal.begin(), s->DataOriginal.end(), level);
    return s;
}

} // namespace kv::test
