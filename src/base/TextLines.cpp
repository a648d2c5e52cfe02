#include "base/TextLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kv {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes map to the C1 control of the same value.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

TextLineReader::TextLineReader(std::string_view bytes) : view_(bytes) { skipByteOrderMark(); }

TextLineReader::TextLineReader(std::string&& bytes) : owned_(std::move(bytes)), view_(owned_) {
    skipByteOrderMark();
}

void TextLineReader::skipByteOrderMark() {
    if (view_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

bool TextLineReader::readLine(std::string& line) {
    std::string_view raw;
    if (!readRawLine(raw)) {
        line.clear();
        return false;
    }
    // Decoded into the caller's string, whose storage then serves line after line.
    if (IsValidUtf8(raw))
        line.assign(raw.data(), raw.size());
    else
        line = Windows1252ToUtf8(raw);
    return true;
}

void TextLineReader::skipTo(std::size_t position, std::size_t lines) {
    pos_ = std::min(position, view_.size());
    lineNumber_ += lines;
}

bool TextLineReader::readRawLine(std::string_view& line) {
    if (pos_ >= view_.size()) return false;
    // A line ends at CR or LF, both found with memchr: a byte loop costs several times more on the long
    // lines of large files. The next LF is remembered, so that a file of lines ended by CR alone is not
    // searched to its end for every line.
    const char* begin = view_.data() + pos_;
    if (lfAt_ < pos_ || lfFrom_ > pos_) {
        const void* lf = std::memchr(begin, '\n', view_.size() - pos_);
        lfFrom_ = pos_;
        lfAt_ = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - view_.data()) : view_.size();
    }
    const std::size_t lfAt = lfAt_ - pos_;
    const void* cr = std::memchr(begin, '\r', lfAt);
    const std::size_t length = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - begin) : lfAt;
    line = view_.substr(pos_, length);
    const std::size_t end = pos_ + length;
    pos_ = end;
    if (pos_ < view_.size()) {
        if (view_[pos_] == '\r' && pos_ + 1 < view_.size() && view_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
    }
    ++lineNumber_;
    return true;
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where the line holding the byte at `at` ends, past its CR, LF or CR LF.
std::size_t NextLineStart(std::string_view bytes, std::size_t at) {
    while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\r') ++at;
    if (at < bytes.size()) {
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
        ++at;
    }
    return at;
}

}  // namespace

std::vector<std::size_t> LineRunEnds(std::string_view bytes, std::size_t runs) {
    std::vector<std::size_t> ends;
    std::size_t from = 0;
    for (std::size_t k = 1; k < runs && from < bytes.size(); ++k) {
        const std::size_t target = bytes.size() / runs * k + bytes.size() % runs * k / runs;
        if (target <= from) continue;
        // The line end at or after the byte before the target: a target that is a line's start stays.
        std::size_t cut = NextLineStart(bytes, target - 1);
        while (cut < bytes.size() && bytes.substr(cut, kByteOrderMark.size()) == kByteOrderMark)
            cut = NextLineStart(bytes, cut);
        if (cut >= bytes.size()) break;
        ends.push_back(cut);
        from = cut;
    }
    if (!bytes.empty()) ends.push_back(bytes.size());
    return ends;
}

TextLineWriter& TextLineWriter::addField(std::string_view field) {
    if (lineHasField_) text_.push_back(separator_);
    text_ += FieldText(field);
    lineHasField_ = true;
    return *this;
}

TextLineWriter& TextLineWriter::addRaw(std::string_view text) {
    text_ += FieldText(text);
    return *this;
}

TextLineWriter& TextLineWriter::endLine() {
    text_ += "\r\n";
    lineHasField_ = false;
    return *this;
}

TextLineWriter& TextLineWriter::writeLine(std::string_view line) {
    addRaw(line);
    return endLine();
}

std::string TextLineWriter::take() {
    std::string out = std::move(text_);
    text_.clear();
    lineHasField_ = false;
    return out;
}

std::string FieldText(std::string_view field) {
    std::string out(field);
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        // Runs of ASCII, nearly all of every text file, are passed over a word at a time.
        constexpr std::uint64_t kHighBits = 0x8080808080808080u;
        std::uint64_t word = 0;
        while (n - i >= sizeof word && (std::memcpy(&word, bytes.data() + i, sizeof word), (word & kHighBits) == 0))
            i += sizeof word;
        if (i == n)
            break;
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra;
        std::uint32_t cp;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (static_cast<std::size_t>(extra) >= n - i) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points beyond U+10FFFF are not UTF-8.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) out.push_back(ch);
        else if (b < 0xA0) AppendUtf8(out, kCp1252High[b - 0x80]);
        else AppendUtf8(out, b);
    }
    return out;
}

std::string DecodeTextBytes(std::string_view bytes) {
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

bool HoldsMarkBeforeLastLine(std::string_view bytes, std::string_view mark)
{
    TextLineReader reader(bytes);
    std::string_view line;
    while (reader.readRawLine(line))
        if (ContainsIgnoreCase(line, mark))
            return !reader.atEnd();
    return false;
}

std::size_t FindIgnoreCase(std::string_view text, std::string_view needle, std::size_t from) {
    if (from > text.size() || needle.size() > text.size() - from) return std::string_view::npos;
    if (needle.empty()) return from;
    // Only where the needle's first letter stands, in either case, is the rest compared: the C library
    // finds those places, where a comparison at every byte cost the length of the text times the needle's.
    const char lower = LowerAscii(needle.front()), upper = UpperAscii(needle.front());
    const std::size_t last = text.size() - needle.size(); // the last place the needle can begin
    const auto next = [&](char c, std::size_t at) {
        const void* found = std::memchr(text.data() + at, c, last + 1 - at);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : std::string_view::npos;
    };
    std::size_t atLower = next(lower, from);
    std::size_t atUpper = lower == upper ? std::string_view::npos : next(upper, from);
    while (atLower != std::string_view::npos || atUpper != std::string_view::npos) {
        const std::size_t i = std::min(atLower, atUpper);
        if (EqualsIgnoreCase(text.substr(i + 1, needle.size() - 1), needle.substr(1))) return i;
        if (i == last) break;
        if (i == atLower) atLower = next(lower, i + 1);
        else atUpper = next(upper, i + 1);
    }
    return std::string_view::npos;
}

bool ContainsIgnoreCase(std::string_view text, std::string_view needle) {
    return FindIgnoreCase(text, needle) != std::string_view::npos;
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), UpperAscii);
    return out;
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

}  // namespace kv
