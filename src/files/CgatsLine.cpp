#include "files/CgatsLine.h"

#include "base/NumberParse.h"
#include "base/TextLines.h"

#include <algorithm>
#include <cmath>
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

bool IsPlainText(char c) { return c > ' ' && c < 127 && c != '"'; }

// How the conversion reads a line's characters: from UTF-8 (the text as the readers decode it), or one byte
// each, as the bytes of a line that is no UTF-8 stand for Windows-1252 characters. Only a character's class
// matters to the conversion, and a byte above 127 stands for a character of the same class as the byte's
// value: no Windows-1252 byte but FF decodes to U+00FF, none above 127 to a control character or DEL.
enum class Characters { Utf8, Windows1252 };

// The conversion, written once for every kind of output: a sink takes the text it makes (text) and each
// TAB that closes a field (tab), which says whether the conversion goes on.
template <Characters kCharacters = Characters::Utf8, class Sink>
void Convert(std::string_view line, Sink& sink)
{
    bool atStart = true;
    bool inQuotes = false;
    bool previousSeparates = false; // the previous character was a TAB or a blank
    bool open = false;              // text made since the last TAB
    for (std::size_t i = 0; i < line.size();) {
        std::size_t length = 1;
        const std::uint32_t cp = kCharacters == Characters::Utf8 ? NextCodePoint(line, i, length)
                                                                 : static_cast<unsigned char>(line[i]);
        const CharClass cls = ClassOf(cp);
        switch (cls) {
        case CharClass::Copy: {
            // A run of printable ASCII other than the quote is text as it stands, taken in one piece.
            std::size_t end = i + length;
            if (length == 1)
                while (end < line.size() && IsPlainText(line[end]))
                    ++end;
            sink.text(line.substr(i, end - i));
            length = end - i;
            atStart = false;
            open = true;
            break;
        }
        case CharClass::Quote:
            sink.text("\"");
            atStart = false;
            inQuotes = !inQuotes;
            open = true;
            break;
        case CharClass::Blank:
            if (!atStart) {
                if (inQuotes) {
                    sink.text(" ");
                    open = true;
                } else if (!previousSeparates) {
                    if (!sink.tab())
                        return;
                    open = false;
                }
            }
            break;
        case CharClass::Tab:
            if (!atStart && !previousSeparates) {
                if (!sink.tab())
                    return;
                open = false;
            }
            break;
        case CharClass::Drop:
            break;
        }
        previousSeparates = cls == CharClass::Blank || cls == CharClass::Tab;
        i += length;
    }
    // A quote left open holds the rest of its line and no more: the blanks it ends with are its field's, and
    // the line's end closes that field as it closes any other. Left unclosed, the field would run on into the
    // next line's first one when a record's lines are joined, and every field after it would move.
    if (!atStart && (!previousSeparates || open))
        sink.tab();
}

struct StringSink {
    std::string& out;
    void text(std::string_view piece)
    {
        if (piece.size() == 1)
            out.push_back(piece[0]);
        else
            out.append(piece);
    }
    bool tab()
    {
        out.push_back('\t');
        return true;
    }
};

struct ShapeSink {
    ConvertedLineShape shape;
    void text(std::string_view piece)
    {
        if (shape.fields > 0)
            return;
        for (const char c : piece) {
            if (shape.firstLength < ConvertedLineShape::firstCapacity)
                shape.first[shape.firstLength] = c;
            ++shape.firstLength;
        }
    }
    bool tab()
    {
        ++shape.fields;
        return true;
    }
};

// Each field's first bytes, handed to look as the field closes; nothing else of the line is kept.
struct HeadSink {
    const FieldHeadLook& look;
    char head[FieldHeadCapacity] = {};
    std::size_t length = 0;
    void text(std::string_view piece)
    {
        if (length < FieldHeadCapacity)
            piece.copy(head + length, FieldHeadCapacity - length);
        length += piece.size();
    }
    bool tab()
    {
        const bool goOn = look(std::string_view(head, std::min(length, FieldHeadCapacity)), length);
        length = 0;
        return goOn;
    }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Up to 15 digits make an integer below 2^53, exact in a double, as is every power of ten up to 10^15.
constexpr int kMostExactDigits = 15;
constexpr double kPowersOfTen[kMostExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A field that is all of "[sign]digits[separator digits]" with at most 15 digits: its sign, its digits as
// one integer and the number of them after the separator. False for anything else.
bool ScanPlainDecimal(std::string_view text, bool& negative, std::uint64_t& digits, int& decimals)
{
    std::size_t i = 0;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    digits = 0;
    decimals = 0;
    int count = 0;
    const std::size_t integerStart = i;
    for (; i < text.size() && IsDigit(text[i]) && count <= kMostExactDigits; ++i, ++count)
        digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (i == integerStart || count > kMostExactDigits)
        return false;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        const std::size_t fractionStart = ++i;
        for (; i < text.size() && IsDigit(text[i]) && count <= kMostExactDigits; ++i, ++count)
            digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
        decimals = static_cast<int>(i - fractionStart);
        if (decimals == 0)
            return false;
    }
    return i == text.size() && count <= kMostExactDigits;
}

} // namespace

void AppendConvertedLine(std::string_view line, std::string& out)
{
    StringSink sink{out};
    Convert(line, sink);
}

std::string ConvertLine(std::string_view line)
{
    std::string out;
    out.reserve(line.size() + 1);
    AppendConvertedLine(line, out);
    return out;
}

void LookAtFieldHeads(std::string_view line, const FieldHeadLook& look)
{
    // The line as DecodeTextBytes gives it, without the copy: a line of UTF-8 is its own text, any other
    // stands for Windows-1252 characters, read a byte each.
    HeadSink sink{look};
    if (IsValidUtf8(line))
        Convert<Characters::Utf8>(line, sink);
    else
        Convert<Characters::Windows1252>(line, sink);
}

ConvertedLineShape ShapeOfConvertedLine(std::string_view line)
{
    ShapeSink sink;
    Convert(line, sink);
    return sink.shape;
}

AsciiLineShape ShapeOfAsciiLine(std::string_view text)
{
    // Convert and ShapeSink together, on bytes: a character below 128 is its byte.
    AsciiLineShape out;
    ConvertedLineShape& shape = out.shape;
    bool open = false;
    bool atStart = true;
    bool inQuotes = false;
    bool previousSeparates = false;
    const auto keep = [&](char c) {
        open = true;
        if (shape.fields == 0) {
            if (shape.firstLength < ConvertedLineShape::firstCapacity)
                shape.first[shape.firstLength] = c;
            ++shape.firstLength;
        }
    };
    const auto close = [&] {
        ++shape.fields;
        open = false;
    };
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c > ' ' && c < 127) {
            if (c == '"') {
                inQuotes = !inQuotes;
                keep('"');
            } else {
                // A run of plain text, taken in one piece.
                std::size_t end = i + 1;
                while (end < text.size() && IsPlainText(text[end]))
                    ++end;
                if (shape.fields == 0)
                    for (std::size_t k = i; k < end; ++k)
                        keep(text[k]);
                open = true;
                i = end - 1;
            }
            atStart = false;
            previousSeparates = false;
        } else if (c == ' ') {
            if (!atStart) {
                if (inQuotes)
                    keep(' ');
                else if (!previousSeparates)
                    close();
            }
            previousSeparates = true;
        } else if (c == '\t') {
            if (!atStart && !previousSeparates)
                close();
            previousSeparates = true;
        } else if (c == '\r' || c == '\n') {
            break;
        } else if (c >= 128) {
            out.ascii = false;
            while (i < text.size() && text[i] != '\r' && text[i] != '\n')
                ++i;
            break;
        } else {
            previousSeparates = false; // a dropped character
        }
    }
    out.length = i;
    if (!out.ascii) {
        out.shape = {};
        return out;
    }
    if (!atStart && (!previousSeparates || open))
        close();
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

std::string NameField(std::string_view field)
{
    return field.starts_with('"') ? GetQuotedString(field) : std::string(field);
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

bool AppendFieldsInPlace(std::string_view line, std::vector<std::string_view>& fields)
{
    // Convert's states, on bytes, for lines in which every character it keeps is copied as it stands.
    constexpr std::size_t kNone = std::string_view::npos;
    bool atStart = true;
    bool inQuotes = false;
    bool previousSeparates = false;
    std::size_t open = kNone; // where the field being read began
    std::size_t i = 0;
    for (; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c > ' ' && c < 127) {
            if (open == kNone)
                open = i;
            atStart = false;
            previousSeparates = false;
            if (c == '"')
                inQuotes = !inQuotes;
            else
                while (i + 1 < line.size() && IsPlainText(line[i + 1]))
                    ++i;
        } else if (c == '\t') {
            if (!atStart && !previousSeparates) {
                fields.push_back(line.substr(open, i - open));
                open = kNone;
            } else if (open != kNone) {
                return false; // after a blank between quotes: dropped, and its field goes on
            }
            previousSeparates = true;
        } else if (c == ' ') {
            if (!atStart) {
                if (inQuotes) {
                    if (open == kNone)
                        open = i;
                } else if (!previousSeparates) {
                    fields.push_back(line.substr(open, i - open));
                    open = kNone;
                }
            }
            previousSeparates = true;
        } else if (c == '\r' || c == '\n') {
            break;
        } else {
            return false;
        }
    }
    // The line's end closes its last field, blanks of a quote left open included (see Convert).
    if (!atStart && (!previousSeparates || open != kNone))
        fields.push_back(line.substr(open, i - open));
    return true;
}

double CgatsNumber(std::string_view text)
{
    // Digits and a power of ten both exact, one division rounds once: the nearest double to the decimal,
    // the same value the general parser's correctly rounded conversion gives.
    bool negative = false;
    std::uint64_t digits = 0;
    int decimals = 0;
    if (!ScanPlainDecimal(text, negative, digits, decimals))
        return ParseNumber(text, ',');
    const double value = static_cast<double>(digits) / kPowersOfTen[decimals];
    return negative ? -value : value;
}

std::optional<double> CgatsStrictNumber(std::string_view text)
{
    bool negative = false;
    std::uint64_t digits = 0;
    int decimals = 0;
    if (ScanPlainDecimal(text, negative, digits, decimals)) {
        const double value = static_cast<double>(digits) / kPowersOfTen[decimals];
        return negative ? -value : value;
    }
    if (!IsNumeric(text, ','))
        return std::nullopt;
    const double value = ParseNumber(text, ',');
    if (!WithinSingleRange(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> CgatsStrictInteger(std::string_view text)
{
    const WholeNumberRead n = ParseWholeNumber(text, ',');
    if (!n.ok())
        return std::nullopt;
    return n.value;
}

} // namespace kv
