// The specimen clipboard reader, over pasted text: every record accepted whole, or none with a message; read
// with its progress told, the same result, the progress growing and never beyond the text's form feeds. The
// records read are written again over the cores as a copy writes them: the same bytes as one record after
// another. The first byte chooses the decimal separator, as the user's convention would.
#include "../FuzzInput.h"

#include "base/NumberParse.h"
#include "colour/ReferenceTables.h"
#include "model/SpecimenClipboard.h"

#include <algorithm>
#include <cmath>
#include <string>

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
            Require(kv::WithinSingleRange(v), "every value is one a collection file holds");
        // A record read back reads again, unless a value of it is printed beyond a collection file's range,
        // which a copy leaves out by name.
        const kv::ClipboardReadResult again = kv::ReadSpecimenClipboardText(kv::SpecimenClipboardRecord(*s, decimalChar), decimalChar);
        if (kv::SpecimenClipboardCarries(*s))
            Require(again.ok() && again.specimens.size() == 1, "a copied record pastes again");
        else
            Require(!again.ok(), "a record a copy leaves out is one that Paste refuses");
    }
    std::size_t told = 0;
    bool grew = true;
    const kv::ClipboardReadResult followed =
        kv::ReadSpecimenClipboardText(text, decimalChar, {}, [&](std::size_t read) {
            grew = grew && read >= told;
            told = read;
        });
    Require(grew, "the progress never goes back");
    Require(told <= static_cast<std::size_t>(std::count(text.begin(), text.end(), '\f')),
            "the progress counts no more records than the text holds");
    Require(followed.ok() == all.ok() && followed.error == all.error && followed.specimens.size() == all.specimens.size(),
            "the reading with its progress told reads the same");

    std::string written;
    const bool wrote = kv::WriteSpecimenClipboardText(all.specimens, decimalChar, [&written](std::size_t room) {
        written.resize(room);
        return written.data();
    });
    const std::string oneByOne = kv::SpecimenClipboardText(all.specimens, decimalChar);
    Require(oneByOne.empty() || wrote, "a text of records is written");
    Require(written == oneByOne, "the text written over the cores is the records one after another");

    kv::ReadViewingSpecimen(text, kv::ViewingSpecimenField::CustomIlluminant, decimalChar);
    kv::ReadViewingSpecimen(text, kv::ViewingSpecimenField::RelativeReference, decimalChar);
    return 0;
}
