// The specimen clipboard reader, over pasted text: every record accepted whole, or none with a message.
// The first byte chooses the decimal separator, as the user's convention would.
#include "../FuzzInput.h"

#include "colour/ReferenceTables.h"
#include "model/SpecimenClipboard.h"

#include <cmath>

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

    const kv::ClipboardReadResult all = kv::ReadSpecimenClipboardText(text, decimalChar);
    if (!all.ok())
        Require(all.specimens.empty(), "a refused text gives no specimen");
    for (const auto& s : all.specimens) {
        Require(s->NumData >= 1 && s->NumData <= kv::kMaxSampledValues, "a record holds 1 to 3001 values");
        for (const double v : s->DataOriginal)
            Require(std::isfinite(v), "every value is finite");
        // A record read back must read again as the same record.
        const kv::ClipboardReadResult again = kv::ReadSpecimenClipboardText(kv::SpecimenClipboardRecord(*s, decimalChar), decimalChar);
        Require(again.ok() && again.specimens.size() == 1, "a copied record pastes again");
    }
    kv::ReadViewingSpecimen(text, kv::ViewingSpecimenField::CustomIlluminant, decimalChar);
    kv::ReadViewingSpecimen(text, kv::ViewingSpecimenField::RelativeReference, decimalChar);
    return 0;
}
