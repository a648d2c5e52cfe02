#include "app/ImportClassifier.h"

#include "base/TextLines.h"
#include "files/CgatsLine.h"

#include <cstdint>
#include <cstring>

namespace kv {
namespace {

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The line begins with the ASCII literal, letter case ignored. Every literal compared here is ASCII, so
// comparing bytes is comparing characters: a non-ASCII character never equals an ASCII one.
bool StartsWithNoCase(std::string_view line, std::string_view literal)
{
    if (line.size() < literal.size()) return false;
    for (std::size_t i = 0; i < literal.size(); ++i)
        if (LowerAscii(line[i]) != LowerAscii(literal[i])) return false;
    return true;
}

bool EqualsNoCase(std::string_view text, std::string_view literal)
{
    return text.size() == literal.size() && StartsWithNoCase(text, literal);
}

bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// The first line, as read to its CR or LF, begins with the literal once the blanks and TABs before its first
// word are passed over, each TAB in it standing for a blank and letter case ignored: a hand-edited file or a
// tool may put blanks or a TAB before CGATS.17, and a TAB between Kelvandrite and its version. Compared where
// the line stands, so that a huge first line costs no more than the literal.
bool FirstLineStartsWith(std::string_view line, std::string_view literal)
{
    std::size_t begin = 0;
    while (begin < line.size() && IsBlankOrTab(line[begin])) ++begin;
    line.remove_prefix(begin);
    if (line.size() < literal.size()) return false;
    for (std::size_t i = 0; i < literal.size(); ++i)
        if (LowerAscii(line[i] == '\t' ? ' ' : line[i]) != LowerAscii(literal[i])) return false;
    return true;
}

// A field name of the X-Rite flavour: SPECTRAL_NM with the wavelength written after it (SPECTRAL_NM400,
// SPECTRAL_NM0400, SPECTRAL_NM400.0). The bare SPECTRAL_NM of the generic layout is followed by no digit.
bool IsNumberedSpectralField(std::string_view name)
{
    constexpr std::string_view kPrefix = "SPECTRAL_NM";
    return name.size() > kPrefix.size() && StartsWithNoCase(name, kPrefix) && name[kPrefix.size()] >= '0' &&
           name[kPrefix.size()] <= '9';
}

// Where the next c or C stands in text at or after from, or npos. Eight bytes are looked at in one step:
// every word looked for holds a C, and the bulk of a file, its records' numbers, holds few letters.
std::size_t FindLetterC(std::string_view text, std::size_t from)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    constexpr std::uint64_t kLowerCase = 0x2020202020202020u;
    constexpr std::uint64_t kC = 0x6363636363636363u;
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        // A byte of x is zero where the byte is c or C (the only two that OR 0x20 makes 0x63).
        const std::uint64_t x = (word | kLowerCase) ^ kC;
        if (((x - kOnes) & ~x & kHighs) != 0) break;
    }
    for (; i < text.size(); ++i)
        if (LowerAscii(text[i]) == 'c') return i;
    return std::string_view::npos;
}

bool IsPlainText(char c)
{
    return c > ' ' && c < 127 && c != '"';
}

// The line's first field, as the CGATS readers convert it, as far as a block's keyword (BEGIN_DATA,
// BEGIN_DATA_FORMAT, END_DATA_FORMAT, END_DATA) goes: a text that equals a keyword, or begins with one,
// exactly when the converted field does. Most lines are decided by their bytes as they stand, only a line
// whose first field may be a keyword written with a character that the conversion drops is converted, into
// text. The conversion drops the blanks and TABs before the field, control characters, DEL and U+00FF; a
// byte above 127 starts either U+00FF or a character that is no keyword's.
std::string_view KeywordField(std::string_view line, std::string& text)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t begin = i;
    while (i < line.size() && IsPlainText(line[i])) ++i;
    // The field as it stands, or what it begins with up to a quote that it keeps.
    if (i == line.size() || line[i] == ' ' || line[i] == '\t') return line.substr(begin, i - begin);
    if (line[i] == '"') return line.substr(begin, i + 1 - begin);

    // Its ASCII characters alone, as far as a keyword's length: they equal a keyword, or begin with one,
    // whenever the converted field does.
    constexpr std::size_t kLongest = 17; // BEGIN_DATA_FORMAT
    text.clear();
    for (std::size_t k = begin; k < line.size() && text.size() <= kLongest; ++k) {
        const char c = line[k];
        if (c == ' ' || c == '\t') {
            // Before any ASCII character, what stood before was dropped or made the field no keyword: going
            // on can only send the line to be converted.
            if (text.empty()) continue;
            break;
        }
        if (c == '"') break;
        if (IsPlainText(c)) text.push_back(c);
    }
    if (!StartsWithNoCase(text, "BEGIN_DATA") && !StartsWithNoCase(text, "END_DATA")) return text;
    // The first field as read, by its head: one longer than the head is longer than any keyword, and stays so.
    text.clear();
    LookAtFieldHeads(line, [&](std::string_view head, std::size_t) {
        text.assign(head);
        return false;
    });
    return text;
}

// What a line of a data format says to the classifier, from its fields as the readers read them: the line
// that ends the format, a field named SPECTRAL_NM with its wavelength, or neither. Only the fields' first
// bytes are looked at, so that a line of endless short fields costs no memory.
enum class FormatLine { EndsFormat, NumberedSpectral, Other };

FormatLine LookAtFormatLine(std::string_view line)
{
    FormatLine said = FormatLine::Other;
    bool first = true;
    LookAtFieldHeads(line, [&](std::string_view head, std::size_t) {
        // END_DATA_FORMAT is the whole first field (a head longer than it is no keyword); a numbered name after
        // it closes the format all the same.
        if (first && EqualsNoCase(head, "END_DATA_FORMAT")) said = FormatLine::EndsFormat;
        else if (IsNumberedSpectralField(head)) said = FormatLine::NumberedSpectral;
        first = false;
        return said == FormatLine::Other;
    });
    return said;
}

// What the classifier needs of a CGATS.17 file after its first line, found in one pass over its lines as
// they stand, ended as soon as the file is known to be X-Rite: no line is copied, and no list of a line's
// fields is made, so that beyond the file's bytes the recognition takes the same few bytes whatever the file. The
// words SPECTRAL_NM380 and ColorBurst are ASCII, hold no CR or LF, and are found alike in a line's bytes and
// in its text decoded from Windows-1252, which changes only bytes above 127. The data format's names are
// split as the CGATS readers split them, and data blocks passed over as they pass them, so that only field
// names count: a specimen name or a keyword value that holds such a word stands outside every data format
// and cannot make a file X-Rite. Other tools write the X-Rite layout with further fields (CMYK, L*a*b*, XYZ,
// a filter) in any order, a wavelength in four digits or with decimals, and the format over several lines.
ImportFormat ClassifyCGATS17(TextLineReader& reader, bool colorBurst)
{
    enum class Block { Header, Format, Data };
    Block block = Block::Header;
    std::string_view line;
    std::string converted; // a keyword's few bytes, when its line must be converted
    while (reader.readRawLine(line)) {
        for (std::size_t c = FindLetterC(line, 0); c != std::string_view::npos; c = FindLetterC(line, c + 1)) {
            // SPECTRAL_NM380 holds its C fourth, ColorBurst first.
            if (c >= 3 && StartsWithNoCase(line.substr(c - 3), "SPECTRAL_NM380")) return ImportFormat::XRiteCGATS17;
            if (!colorBurst && StartsWithNoCase(line.substr(c), "ColorBurst")) colorBurst = true;
        }
        if (block == Block::Data) {
            // A record is only looked at for the END_DATA that closes its block.
            if (EqualsNoCase(KeywordField(line, converted), "END_DATA")) block = Block::Header;
            continue;
        }
        if (block == Block::Header) {
            // Only a keyword that opens a block matters here.
            const std::string_view keyword = KeywordField(line, converted);
            if (EqualsNoCase(keyword, "BEGIN_DATA_FORMAT")) block = Block::Format;
            else if (EqualsNoCase(keyword, "BEGIN_DATA")) block = Block::Data;
            continue;
        }
        switch (LookAtFormatLine(line)) {
        case FormatLine::EndsFormat: block = Block::Header; break;
        case FormatLine::NumberedSpectral: return ImportFormat::XRiteCGATS17;
        case FormatLine::Other: break;
        }
    }
    return colorBurst ? ImportFormat::ColorBurstCGATS17 : ImportFormat::CGATS17;
}

bool HoldsColorBurst(std::string_view line)
{
    for (std::size_t c = FindLetterC(line, 0); c != std::string_view::npos; c = FindLetterC(line, c + 1))
        if (StartsWithNoCase(line.substr(c), "ColorBurst")) return true;
    return false;
}

} // namespace

std::string_view ImportFormatName(ImportFormat format)
{
    switch (format) {
    case ImportFormat::CGATS17: return "CGATS.17";
    case ImportFormat::XRiteCGATS17: return "X-Rite CGATS.17";
    case ImportFormat::ColorBurstCGATS17: return "ColorBurst CGATS.17";
    case ImportFormat::MeasureTool: return "MeasureTool";
    case ImportFormat::SOCS: return "SOCS";
    case ImportFormat::Kelvandrite1or2: return "Kelvandrite 1.0/2.0";
    case ImportFormat::Kelvandrite3: return "Kelvandrite 3.0";
    case ImportFormat::Kelvandrite5: return "Kelvandrite 5.0";
    case ImportFormat::MurakamiExcel: return "Murakami/Excel";
    case ImportFormat::ColorMunki: return "ColorMunki";
    case ImportFormat::StellarNet: return "StellarNet";
    case ImportFormat::SolarLaserSDH: return "SolarLaser SDH";
    case ImportFormat::Spectro1: return "Spectro 1";
    case ImportFormat::SekonicC7000: return "Sekonic C-7000";
    case ImportFormat::SpreadsheetH: return "spreadsheet";
    case ImportFormat::Unknown: break;
    }
    return "unknown";
}

ImportFormat ClassifyImportFile(std::string_view bytes)
{
    TextLineReader reader(bytes);
    std::string_view first;
    reader.readRawLine(first); // an empty file gives an empty first line

    // The first lines are compared as they stand: every literal is ASCII, and decoding a line from
    // Windows-1252 changes only bytes above 127, which never equal an ASCII character.
    if (FirstLineStartsWith(first, "CGATS.17")) return ClassifyCGATS17(reader, HoldsColorBurst(first));
    if (FirstLineStartsWith(first, "Kelvandrite 1.0") || FirstLineStartsWith(first, "Kelvandrite 2.0"))
        return ImportFormat::Kelvandrite1or2;
    if (FirstLineStartsWith(first, "Kelvandrite 3.0")) return ImportFormat::Kelvandrite3;
    if (FirstLineStartsWith(first, "Kelvandrite 5.0")) return ImportFormat::Kelvandrite5;
    if (FirstLineStartsWith(first, "LGOR") || FirstLineStartsWith(first, "LOGO")) return ImportFormat::MeasureTool;
    if (FirstLineStartsWith(first, "Murakami/Excel")) return ImportFormat::MurakamiExcel;
    if (FirstLineStartsWith(first, "Name,L*,a*,b*,380 nm,390 nm")) return ImportFormat::ColorMunki;
    if (FirstLineStartsWith(first, "\" File:")) return ImportFormat::StellarNet;
    if (FirstLineStartsWith(first, "Channel")) return ImportFormat::SolarLaserSDH;
    if (FirstLineStartsWith(first, "SPECTRUM")) return ImportFormat::SOCS;
    if (FirstLineStartsWith(first, "date-time,name,code,brand")) return ImportFormat::Spectro1;
    if (first.find(',') == std::string_view::npos) return ImportFormat::Unknown;

    std::string_view second;
    reader.readRawLine(second);
    if (StartsWithNoCase(second, "Title")) return ImportFormat::SekonicC7000;
    return ImportFormat::SpreadsheetH;
}

} // namespace kv
