// libFuzzer target: every vendor and plain-text reader on the same input. Any input must give a whole
// collection or a refusal with a message, never a crash, a leak or undefined behaviour.
#include "colour/ReferenceTables.h"
#include "files/VendorText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tablesBuilt = (kv::BuildReferenceTables(), true);
    (void)tablesBuilt;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using Reader = kv::TextImportResult (*)(std::string_view, const kv::TextImportSettings&);
    for (const Reader read : {kv::ReadSpreadsheetText, kv::ReadPlainSpectrumText, kv::ReadStellarNetText,
                              kv::ReadSolarLaserSDHText, kv::ReadMurakamiExcelText, kv::ReadColorMunkiText,
                              kv::ReadTwoColumnText, kv::ReadSpectro1Text, kv::ReadSekonicC7000Text}) {
        const kv::TextImportResult result = read(bytes, {});
        if (!result.document && result.message.empty())
            std::abort();
        if (result.document)
            for (const auto& s : result.document->specimens())
                if (!s || s->DataOriginal.size() != static_cast<std::size_t>(s->NumData) ||
                    s->NumData > kv::kMaxSampledValues || s->DataInc <= 0)
                    std::abort();
    }
    return 0;
}
