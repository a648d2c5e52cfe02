// The lighting window's paste reader over pasted text: the records read through the specimen clipboard
// reader, each lamp computed by the thread that read it, every other record counted. A refused text gives
// nothing; an accepted one accounts for every record, and each source kept carries its results.
// The first byte chooses the decimal separator, as the user's convention would.
#include "../FuzzInput.h"

#include "colour/ReferenceTables.h"
#include "lighting/LightingExchange.h"
#include "model/SpecimenClipboard.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kv::BuildReferenceTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kv::fuzz::Require;
    if (size == 0)
        return 0;
    const char decimalChar = data[0] & 1 ? ',' : '.';
    const std::string_view text = kv::fuzz::Text(data + 1, size - 1);

    kv::LightingPasteConditions conditions;
    conditions.illuminant.fill(100.0);
    conditions.xyzToRgb = {{{3.2406, -1.5372, -0.4986}, {-0.9689, 1.8758, 0.0415}, {0.0557, -0.2040, 1.0570}}};
    conditions.invGamma = 1.0 / 2.2;
    conditions.decimalChar = decimalChar;
    const kv::PastedLightSources pasted = kv::ReadPastedLightSources(text, conditions);
    const kv::ClipboardReadResult plain = kv::ReadSpecimenClipboardText(text, decimalChar);
    Require(pasted.error.empty() == plain.ok(), "the paste refuses the texts the clipboard reader refuses");
    if (!pasted.error.empty()) {
        Require(pasted.sources.empty() && pasted.skipped == 0 && pasted.unevaluated == 0,
                "a refused text gives nothing");
        return 0;
    }
    Require(pasted.sources.size() + pasted.skipped + pasted.unevaluated == plain.specimens.size(),
            "every record is a source, skipped or not evaluated");
    for (const auto& s : pasted.sources)
        Require(s->Type == kv::SpectrumType::EmissiveLight && s->ResultsAvailable,
                "a source kept is a lamp with its results");
    return 0;
}
