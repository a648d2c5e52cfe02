#pragma once
// A specimen sampled every 10 nm from 380 nm to 780 nm, as a measured file holds one, for the suites that
// need a few plain specimens.
#include "model/Specimen.h"

#include <functional>
#include <memory>
#include <string>

namespace kv::test {

inline std::shared_ptr<Specimen> SampledSpecimen(const std::string& id, SpectrumType type,
                                                 const std::function<double(double)>& value)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->Type = type;
    s->DataStart = 380;
    s->DataEnd = 780;
    s->DataInc = 10;
    s->ResizeSampledData(41);
    for (std::size_t j = 0; j < 41; ++j)
        s->DataOriginal[j] = value(380.0 + 10.0 * static_cast<double>(j));
    return s;
}

} // namespace kv::test
