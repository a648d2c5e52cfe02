/*
 * Splits reply text into pieces, trims and compares them, and turns fields into numbers. The
 * splitting and trimming functions copy nothing: they return views into the caller's text, which
 * must outlive them. Number reading is left to base/NumberParse.h, with '.' as the decimal point
 * where one is passed.
 */
#include "instruments/ReplyFields.h"

#include "base/NumberParse.h"

#include <cctype>

namespace kv {

std::string_view Piece(std::string_view text, std::string_view sep, int n)
{
    if (n < 1 || sep.empty())
        return {};
    std::size_t start = 0;
    // Skips n - 1 separators: for "a,b" and n = 3 the second search fails, so the result is empty.
    for (int i = 1; i < n; ++i) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos)
            return {};
        start = at + sep.size();
    }
    const std::size_t end = text.find(sep, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

int PieceCount(std::string_view text, std::string_view sep)
{
    // An empty separator matches without advancing, so the loop below would never end.
    if (sep.empty())
        return 1;
    int count = 1;
    for (std::size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, at + sep.size()))
        ++count;
    return count;
}

std::vector<std::string_view> Pieces(std::string_view text, std::string_view sep)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = sep.empty() ? std::string_view::npos : text.find(sep, start);
        if (at == std::string_view::npos) {
            // The rest is pushed even when empty, so "a," gives "a" and "", in step with
            // PieceCount.
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}

std::string_view CutAt(std::string_view text, std::string_view marker)
{
    const std::size_t at = text.find(marker);
    return at == std::string_view::npos ? text : text.substr(at);
}

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter: std::tolower is undefined for a negative char other than EOF.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

double FieldNumber(std::string_view field) { return LeadingNumber(field); }

std::optional<std::int64_t> FieldWholeNumber(std::string_view field)
{
    // Trimming comes before the cut: "\r\n12\r\n>" becomes "12\r\n>" and then "12", whereas
    // cutting first would leave nothing.
    field = Trimmed(field);
    field = field.substr(0, field.find_first_of("\r\n"));
    const WholeNumberRead read = ParseWholeNumber(field, '.');
    if (!read.ok())
        return std::nullopt;
    return read.value;
}

bool FieldIsNumber(std::string_view field) { return IsNumeric(field, '.'); }

} // namespace kv
