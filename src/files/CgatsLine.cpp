#include "files/CgatsLine.h"

#include <cstdint>

namespace kv {
namespace {

enum class CharClass { Drop, Copy, Quote, Blank, Tab };

CharClass ClassOf(std::uint32_t cp)
{
    if (cp == '\t')
        return CharClass::Tab;
    if (cp == ' ')
        return CharClass::Blank;
    if (cp == '"')
        return CharClass::Quote;
    // Control characters, DEL and U+00FF are dropped, as the CGATS writers of old treated code 255 as a
    // filler; every other character, whatever its code, is text.
    if (cp < 32 || cp == 127 || cp == 255)
        return CharClass::Drop;
    return CharClass::Copy;
}

// The code point starting at text[i] and its length in bytes. A byte that does not start a well-formed
// UTF-8 sequence stands for itself, so any bytes can be converted.
std::uint32_t NextCodePoint(std::string_view text, std::size_t i, std::size_t& length)
{
    const auto b = static_cast<unsigned char>(text[i]);
    length = 1;
    if (b < 0x80)
        return b;
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        cp = b & 0x07u;
    } else {
        return b;
    }
    if (extra >= text.size() - i)
        return b;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80)
            return b;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    length = extra + 1;
    return cp;
}

} // namespace

std::string ConvertLine(std::string_view line)
{
    std::string out;
    out.reserve(line.size() + 1);
    bool atStart = true;
    bool inQuotes = false;
    bool previousSeparates = false; // the previous character was a TAB or a blank
    for (std::size_t i = 0; i < line.size();) {
        std::size_t length = 1;
        const std::uint32_t cp = NextCodePoint(line, i, length);
        const CharClass cls = ClassOf(cp);
        switch (cls) {
        case CharClass::Copy:
            if (length == 1)
                out.push_back(line[i]);
            else
                out.append(line.substr(i, length));
            atStart = false;
            break;
        case CharClass::Quote:
            out.push_back('"');
            atStart = false;
            inQuotes = !inQuotes;
            break;
        case CharClass::Blank:
            if (!atStart) {
                if (inQuotes)
                    out.push_back(' ');
                else if (!previousSeparates)
                    out.push_back('\t');
            }
            break;
        case CharClass::Tab:
            if (!atStart && !previousSeparates)
                out.push_back('\t');
            break;
        case CharClass::Drop:
            break;
        }
        previousSeparates = cls == CharClass::Blank || cls == CharClass::Tab;
        i += length;
    }
    if (!atStart && !previousSeparates)
        out.push_back('\t');
    return out;
}

std::string GetQuotedString(std::string_view line)
{
    // The pieces between the first and the last quote, joined; an empty piece is a doubled quote.
    const std::size_t first = line.find('"');
    const std::size_t last = line.rfind('"');
    if (first == std::string_view::npos || first == last)
        return {};
    std::string joined;
    std::size_t start = first + 1;
    while (start <= last) {
        const std::size_t end = line.find('"', start);
        const std::string_view piece = line.substr(start, end - start);
        if (piece.empty())
            joined.push_back('"');
        else
            joined.append(piece);
        start = end + 1;
    }
    if (joined.size() >= 2 && joined.compare(joined.size() - 2, 2, "\"\"") == 0) {
        joined.erase(joined.find("\"\""));
        joined.push_back('"');
    }
    if (joined == "\"")
        joined.clear();
    return joined;
}

void SplitTabFields(std::string_view text, std::vector<std::string_view>& fields)
{
    fields.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return;
        }
        fields.push_back(text.substr(start, tab - start));
        start = tab + 1;
    }
}

} // namespace kv
