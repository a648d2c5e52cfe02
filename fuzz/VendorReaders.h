#pragma once
// The promise every vendor and plain-text reader keeps, whether or not it went on to the colorimetry: a
// whole collection whose sampled data match their grid, or a refusal with a message.
#include "FuzzInput.h"
#include "base/NumberParse.h"
#include "files/VendorText.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace kv::fuzz {

using VendorReader = TextImportResult (*)(std::string_view, const TextImportSettings&);

inline void CheckVendorReaders(std::string_view bytes, std::initializer_list<VendorReader> readers)
{
    for (const VendorReader read : readers) {
        const TextImportResult result = read(bytes, {});
        Require(result.document || !result.message.empty(), "a refusal without a message");
        if (!result.document)
            continue;
        for (const auto& s : result.document->specimens())
            Require(s && s->DataOriginal.size() == static_cast<std::size_t>(s->NumData) &&
                        s->NumData <= kMaxSampledValues &&
                        (s->NumData == 1 ? s->DataEnd == s->DataStart : s->DataInc > 0) &&
                        std::all_of(s->DataOriginal.begin(), s->DataOriginal.end(),
                                    [](double v) { return WithinSingleRange(v); }),
                    "a specimen whose sampled data do not match their grid, or hold a value no collection file holds");
    }
}

} // namespace kv::fuzz
