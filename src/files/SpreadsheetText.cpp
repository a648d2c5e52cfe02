#include "files/SpreadsheetText.h"

#include "base/FormatMask.h"
#include "base/TextLines.h"

namespace kv {

std::string SpreadsheetSamplingMessage(std::string_view id1)
{
    return "Specimen " + std::string(id1) +
           " has a different sampling than the previous specimens. The file will not be created.";
}

ExportText WriteSpreadsheetText(ExportRows rows, char separator, char decimalChar)
{
    ExportText result;
    const Specimen* first = nullptr;
    for (const auto& s : rows) {
        if (!s)
            continue;
        if (!first) {
            first = s.get();
        } else if (s->DataStart != first->DataStart || s->DataInc != first->DataInc ||
                   s->DataOriginal.size() != first->DataOriginal.size()) {
            result.message = SpreadsheetSamplingMessage(s->Id1);
            return result;
        }
    }
    if (!first) {
        result.message = std::string(kSpreadsheetNothingToExport);
        return result;
    }
    const char sep = separator == ',' ? ',' : '\t';
    const char decimal = sep == ',' ? '.' : decimalChar;
    std::string out = "ID";
    for (std::size_t k = 0; k < first->DataOriginal.size(); ++k) {
        out += sep;
        out += std::to_string(first->DataStart + first->DataInc * static_cast<std::int64_t>(k));
    }
    out += "\r\n";
    for (const auto& s : rows) {
        if (!s)
            continue;
        // The separator inside an identifier would move every value of its row.
        std::string id = FieldText(s->Id1);
        for (char& c : id)
            if (c == sep)
                c = ' ';
        out += id;
        for (const double v : s->DataOriginal) {
            out += sep;
            out += FormatMask(v, "0.0#######E-##", decimal);
        }
        out += "\r\n";
    }
    result.bytes = std::move(out);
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
