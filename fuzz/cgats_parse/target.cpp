// libFuzzer target: the parse step of the CGATS.17 family reader in each of its flavours, stopping before
// the colorimetry, so that the parser sees many inputs a second. Any input must give a whole collection or a
// refusal with a message, never a crash, a leak or undefined behaviour; every value read is a finite number
// (a field without one refuses the file); and the file cut into small pieces to find its lines must give
// what it gives read in one piece.
#include "base/NumberParse.h"
#include "files/CgatsReader.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void CheckSame(const kv::TextImportResult& a, const kv::TextImportResult& b)
{
    Check(a.message == b.message && bool(a.document) == bool(b.document));
    if (!a.document)
        return;
    Check(a.document->count() == b.document->count());
    for (std::size_t i = 0; i < a.document->count(); ++i) {
        const kv::Specimen& x = *a.document->specimen(i);
        const kv::Specimen& y = *b.document->specimen(i);
        Check(x.Id1 == y.Id1 && x.DataStart == y.DataStart && x.DataInc == y.DataInc &&
              x.DataOriginal.size() == y.DataOriginal.size());
        for (std::size_t k = 0; k < x.DataOriginal.size(); ++k)
            Check(std::bit_cast<std::uint64_t>(x.DataOriginal[k]) == std::bit_cast<std::uint64_t>(y.DataOriginal[k]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kv::CgatsReadTuning whole{1, size == 0 ? 1 : size};
    const kv::CgatsReadTuning pieces{1, 1 + size % 13};
    // Every flavour reads the input; one of them, by the input's size, reads it cut into pieces as well.
    constexpr kv::CgatsFlavour kFlavours[] = {kv::CgatsFlavour::CGATS17, kv::CgatsFlavour::XRite,
                                              kv::CgatsFlavour::ColorBurst, kv::CgatsFlavour::SOCS};
    for (const auto flavour : kFlavours) {
        const kv::TextImportResult result = kv::ParseCGATSText(bytes, flavour, {}, whole);
        Check(result.document || !result.message.empty()); // a refusal always says why
        if (result.document)
            for (const auto& s : result.document->specimens()) {
                Check(s && s->DataOriginal.size() == static_cast<std::size_t>(s->NumData));
                for (const double v : s->DataOriginal)
                    Check(kv::WithinSingleRange(v)); // a value a collection file holds
            }
        if (flavour == kFlavours[size % 4])
            CheckSame(result, kv::ParseCGATSText(bytes, flavour, {}, pieces));
    }
    return 0;
}
