#pragma once
// A specimen sampled every 10 nm from 380 nm to `lastNm` (780 unless said), as a measured file holds one, for
// the suites that need a few plain specimens.
#include "model/Specimen.h"

#include <functional>
#include <memory>
#include <string>

namespace kv::test {

inline std::shared_ptr<Specimen> SampledSpecimen(const std::string& id, SpectrumType type,
                                                 const std::function<double(double)>& value, int lastNm = 780)
{
    const auto count = static_cast<std::size_t>((lastNm - 380) / 10 + 1);
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->Type = type;
    s->DataStart = 380;
    s->DataEnd = lastNm;
    s->DataInc = 10;
    s->ResizeSampledData(static_cast<std::int64_t>(count));
    for (std::size_t j = 0; j < count; ++j)
        s->DataOriginal[j] = value(380.0 + 10.0 * static_cast<double>(j));
    return s;
}

} // namespace kv::test
