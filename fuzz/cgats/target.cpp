// libFuzzer target: the CGATS.17 family reader in each of its flavours. Any input must give a whole
// collection or a refusal with a message, never a crash, a leak or undefined behaviour.
#include "colour/ReferenceTables.h"
#include "files/CgatsReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tablesBuilt = (kv::BuildReferenceTables(), true);
    (void)tablesBuilt;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto flavour : {kv::CgatsFlavour::CGATS17, kv::CgatsFlavour::XRite, kv::CgatsFlavour::ColorBurst,
                               kv::CgatsFlavour::SOCS}) {
        const kv::TextImportResult result = kv::ReadCGATSText(bytes, flavour, {});
        if (!result.document && result.message.empty())
            std::abort(); // a refusal always says why
        if (result.document)
            for (const auto& s : result.document->specimens())
                if (!s || s->DataOriginal.size() != static_cast<std::size_t>(s->NumData))
                    std::abort();
    }
    return 0;
}
