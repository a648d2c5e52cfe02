// libFuzzer target: the exchange text reader, versions 3.0 and 5.0. Any input must give a whole collection
// or a refusal with a message, never a crash, a leak or undefined behaviour.
#include "colour/ReferenceTables.h"
#include "files/ExchangeText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tablesBuilt = (kv::BuildReferenceTables(), true);
    (void)tablesBuilt;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kv::TextImportResult result = kv::ReadExchangeText(bytes, {});
    if (!result.document && result.message.empty())
        std::abort(); // a refusal always says why
    if (result.document)
        for (const auto& s : result.document->specimens())
            if (!s || s->DataOriginal.size() != static_cast<std::size_t>(s->NumData) || s->NumData < 2 ||
                s->NumData > kv::kMaxSampledValues || s->DataInc <= 0)
                std::abort();
    return 0;
}
