#include "files/SpreadsheetText.h"

#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "colour/Grid.h"

#include <algorithm>

namespace kv {
namespace {

constexpr std::string_view kSpreadsheetValueMask = "0.0#######E-##";

} // namespace

std::string SpreadsheetSamplingMessage(std::string_view id1)
{
    return "Specimen " + std::string(id1) +
           " has a different sampling than the previous specimens. The file will not be created.";
}

ExportText WriteSpreadsheetText(ExportRows rows, char separator, char decimalChar)
{
    ExportText result;
    // A row of no value has no column to stand in, and one holding a value no collection file holds, as it
    // is printed in nine digits, would not be read back: both are left out by name. The others share the
    // first one's sampling (a spectrum of one value has no step to share).
    const char sep = separator == ',' ? ',' : '\t';
    const char decimal = sep == ',' ? '.' : decimalChar;
    const NumberMask mask(kSpreadsheetValueMask);
    // A comma file's header of one wavelength reads back only at a wavelength of 380-780 nm: a header of a
    // label and any other number is a comma list of another kind, which the reader refuses.
    const auto headed = [&](const Specimen& s) {
        return s.DataOriginal.size() != 1 || sep != ',' || (s.DataStart >= kGridStart && s.DataStart <= kGridEnd);
    };
    const auto carried = [&](const Specimen& s) {
        return !s.DataOriginal.empty() && headed(s) &&
               std::all_of(s.DataOriginal.begin(), s.DataOriginal.end(), [&](double v) {
                   return WithinSingleRange(v) && PrintedWithinSingleRange(v, mask, decimal);
               });
    };
    const Specimen* first = nullptr;
    std::vector<const Specimen*> written;
    std::vector<std::string> leftOut;
    bool any = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& s = rows[i];
        if (!s)
            continue;
        any = true;
        if (!carried(*s)) {
            leftOut.push_back(ExportedName(*s, i));
            continue;
        }
        if (!first) {
            first = s.get();
        } else if (s->DataStart != first->DataStart || s->DataOriginal.size() != first->DataOriginal.size() ||
                   (s->DataOriginal.size() > 1 && s->DataInc != first->DataInc)) {
            result.message = SpreadsheetSamplingMessage(s->Id1);
            return result;
        }
        written.push_back(s.get());
    }
    if (!any) {
        result.message = std::string(kSpreadsheetNothingToExport);
        return result;
    }
    if (!first) {
        result.message = NamedSpecimens(kExportAllLeftOut, leftOut);
        return result;
    }
    std::string out = "ID";
    for (std::size_t k = 0; k < first->DataOriginal.size(); ++k) {
        out += sep;
        out += std::to_string(first->DataStart + first->DataInc * static_cast<std::int64_t>(k));
    }
    out += "\r\n";
    for (const Specimen* s : written) {
        // The separator inside an identifier would move every value of its row.
        std::string id = FieldText(s->Id1);
        for (char& c : id)
            if (c == sep)
                c = ' ';
        out += id;
        for (const double v : s->DataOriginal) {
            out += sep;
            mask.AppendTo(out, v, decimal);
        }
        out += "\r\n";
    }
    result.bytes = std::move(out);
    if (!leftOut.empty())
        result.notice = NamedSpecimens(kExportLeftOut, leftOut);
    return result;
}

ExportText WriteDataOnlyText(ExportRows rows, std::size_t collectionCount, char decimalChar)
{
    ExportText result;
    std::string out;
    bool any = false;
    for (const auto& s : rows) {
        if (!s)
            continue;
        any = true;
        for (std::size_t k = 0; k < s->DataOriginal.size(); ++k) {
            out += FormatMask(static_cast<double>(s->DataStart + s->DataInc * static_cast<std::int64_t>(k)), "000");
            out += '\t';
            out += FormatMask(s->DataOriginal[k], "0.00000000E+", decimalChar);
            out += "\r\n";
        }
        if (collectionCount > 1)
            out += "\r\n";
    }
    if (!any) {
        result.message = std::string(kSpreadsheetNothingToExport);
        return result;
    }
    result.bytes = std::move(out);
    return result;
}

} // namespace kv
