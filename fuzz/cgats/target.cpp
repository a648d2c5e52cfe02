// libFuzzer target: the CGATS.17 family reader in each of its flavours. Any input must give a whole
// collection or a refusal with a message, never a crash, a leak or undefined behaviour; a read spread over
// threads and cut into small pieces must give what a read on the calling thread gives; and the quick line
// and number helpers, and the fields found in place, must agree with the conversion and the general parser
// they stand in for.
#include "base/NumberParse.h"
#include "colour/ReferenceTables.h"
#include "files/CgatsLine.h"
#include "files/CgatsReader.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool SameSpectra(const kv::CollectionDocument& a, const kv::CollectionDocument& b)
{
    if (a.count() != b.count() || a.description() != b.description())
        return false;
    for (std::size_t i = 0; i < a.count(); ++i) {
        const kv::Specimen& x = *a.specimen(i);
        const kv::Specimen& y = *b.specimen(i);
        if (x.Id1 != y.Id1 || x.DataStart != y.DataStart || x.DataInc != y.DataInc || x.DataEnd != y.DataEnd ||
            x.DataOriginal.size() != y.DataOriginal.size() || x.Originator != y.Originator)
            return false;
        for (std::size_t k = 0; k < x.DataOriginal.size(); ++k)
            if (std::bit_cast<std::uint64_t>(x.DataOriginal[k]) != std::bit_cast<std::uint64_t>(y.DataOriginal[k]))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tablesBuilt = (kv::BuildReferenceTables(), true);
    (void)tablesBuilt;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The first line, and the input as one field.
    const std::string_view line = bytes.substr(0, bytes.find_first_of("\r\n"));
    const kv::ConvertedLineShape shape = kv::ShapeOfConvertedLine(line);
    const std::string converted = kv::ConvertLine(line);
    std::vector<std::string_view> fields;
    kv::SplitTabFields(converted, fields);
    Check(shape.fields == fields.size() && shape.firstLength == kv::FieldAt(fields, 1).size());
    const kv::AsciiLineShape measured = kv::ShapeOfAsciiLine(bytes);
    Check(measured.length == line.size());
    if (measured.ascii)
        Check(measured.shape.fields == shape.fields && measured.shape.firstLength == shape.firstLength &&
              measured.shape.firstField() == shape.firstField());
    std::vector<std::string_view> inPlace;
    if (kv::AppendFieldsInPlace(bytes, inPlace))
        Check(inPlace == fields);
    const std::string_view field = bytes.substr(0, 64);
    Check(std::bit_cast<std::uint64_t>(kv::CgatsNumber(field)) ==
          std::bit_cast<std::uint64_t>(kv::ParseNumber(field, ',')));
    // A whole-number field is the number field without a fraction, exact where a double cannot be.
    if (const auto whole = kv::CgatsStrictInteger(field)) {
        const auto number = kv::CgatsStrictNumber(field);
        Check(!number || std::fabs(*number) >= 0x1p53 || static_cast<double>(*whole) == *number);
    }

    const kv::CgatsReadTuning serial{1, size == 0 ? 1 : size};
    const kv::CgatsReadTuning spread{3, 1 + size % 13};
    for (const auto flavour : {kv::CgatsFlavour::CGATS17, kv::CgatsFlavour::XRite, kv::CgatsFlavour::ColorBurst,
                               kv::CgatsFlavour::SOCS}) {
        const kv::TextImportResult result = kv::ReadCGATSText(bytes, flavour, {}, serial);
        Check(result.document || !result.message.empty()); // a refusal always says why
        if (result.document)
            for (const auto& s : result.document->specimens())
                Check(s && s->DataOriginal.size() == static_cast<std::size_t>(s->NumData));
        const kv::TextImportResult other = kv::ReadCGATSText(bytes, flavour, {}, spread);
        Check(other.message == result.message && bool(other.document) == bool(result.document));
        if (result.document)
            Check(SameSpectra(*result.document, *other.document));
    }
    return 0;
}
