// libFuzzer target: the parse step of the exchange text reader, versions 3.0 and 5.0, stopping before the
// colorimetry, so that the parser sees many inputs a second. Any input must give a whole collection or a
// refusal with a message, never a crash, a leak or undefined behaviour, and every value read is a finite
// number on a rising grid (a field without one refuses the file).
#include "files/ExchangeText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kv::TextImportResult result = kv::ParseExchangeText(bytes, {});
    if (!result.document && result.message.empty())
        std::abort(); // a refusal always says why
    if (result.document)
        for (const auto& s : result.document->specimens()) {
            if (!s || s->DataOriginal.size() != static_cast<std::size_t>(s->NumData) || s->NumData < 2 ||
                s->NumData > kv::kMaxSampledValues || s->DataInc <= 0)
                std::abort();
            for (const double v : s->DataOriginal)
                if (!std::isfinite(v))
                    std::abort();
        }
    return 0;
}
