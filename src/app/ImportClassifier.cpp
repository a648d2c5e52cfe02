#include "app/ImportClassifier.h"

#include "base/TextLines.h"
#include "files/CgatsLine.h"

#include <algorithm>
#include <cctype>
#include <vector>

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

bool ContainsNoCase(std::string_view line, std::string_view literal)
{
    if (literal.empty()) return true;
    if (line.size() < literal.size()) return false;
    for (std::size_t i = 0; i + literal.size() <= line.size(); ++i)
        if (StartsWithNoCase(line.substr(i), literal)) return true;
    return false;
}

bool EqualsNoCase(std::string_view text, std::string_view literal)
{
    return text.size() == literal.size() && StartsWithNoCase(text, literal);
}

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool AnyLineContains(std::string_view bytes, std::size_t skipLines, std::string_view literal)
{
    TextLineReader reader(bytes);
    std::string line;
    for (std::size_t skipped = 0; skipped < skipLines; ++skipped)
        if (!reader.readLine(line)) return false;
    while (reader.readLine(line))
        if (ContainsNoCase(line, literal)) return true;
    return false;
}

// A field name of the X-Rite flavour: SPECTRAL_NM with the wavelength written after it (SPECTRAL_NM400,
// SPECTRAL_NM0400, SPECTRAL_NM400.0). The bare SPECTRAL_NM of the generic layout is followed by no digit.
bool IsNumberedSpectralField(std::string_view name)
{
    constexpr std::string_view kPrefix = "SPECTRAL_NM";
    return name.size() > kPrefix.size() && StartsWithNoCase(name, kPrefix) && name[kPrefix.size()] >= '0' &&
           name[kPrefix.size()] <= '9';
}

// Whether the field names of a data format (every line between BEGIN_DATA_FORMAT and END_DATA_FORMAT) hold
// a numbered SPECTRAL_NM field. The lines are split into fields as the CGATS readers split them, and data
// blocks are passed over as the readers pass them, so that only field names count: a specimen name or a
// keyword value that holds such a word stands outside every data format and cannot make a file X-Rite.
// Other tools write the X-Rite layout with further fields (CMYK, L*a*b*, XYZ, a filter) in any order, a
// wavelength in four digits or with decimals, and the format over several lines.
bool DataFormatHoldsNumberedSpectralField(std::string_view bytes)
{
    enum class Block { Header, Format, Data };
    TextLineReader reader(bytes);
    std::string line;
    std::string converted;
    std::vector<std::string_view> fields;
    reader.readLine(line); // the first line only names the format
    Block block = Block::Header;
    while (reader.readLine(line)) {
        // A data line is only looked at for the END_DATA that closes its block, without converting it.
        if (block == Block::Data) {
            if (EqualsNoCase(ShapeOfConvertedLine(line).firstField(), "END_DATA")) block = Block::Header;
            continue;
        }
        converted.clear();
        AppendConvertedLine(line, converted);
        SplitTabFields(converted, fields);
        if (fields.empty()) continue;
        const std::string_view keyword = fields.front();
        if (block == Block::Header) {
            if (EqualsNoCase(keyword, "BEGIN_DATA_FORMAT")) block = Block::Format;
            else if (EqualsNoCase(keyword, "BEGIN_DATA")) block = Block::Data;
        } else if (EqualsNoCase(keyword, "END_DATA_FORMAT")) {
            block = Block::Header;
        } else if (std::any_of(fields.begin(), fields.end(), IsNumberedSpectralField)) {
            return true;
        }
    }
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

std::string NormaliseFirstLine(std::string_view line)
{
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && IsTrimmed(line[begin])) ++begin;
    while (end > begin && IsTrimmed(line[end - 1])) --end;
    std::string result(line.substr(begin, end - begin));
    std::replace(result.begin(), result.end(), '\t', ' ');
    return result;
}

ImportFormat ClassifyImportFile(std::string_view bytes)
{
    TextLineReader reader(bytes);
    std::string raw;
    reader.readLine(raw); // an empty file gives an empty first line
    const std::string first = NormaliseFirstLine(raw);

    if (StartsWithNoCase(first, "CGATS.17")) {
        // The X-Rite scan starts after the first line and wins over the ColorBurst scan, which looks at
        // every line; both look at the lines as read, letter case ignored, for these words and no others:
        // a name or keyword value that holds them is read as that kind of file. Beside SPECTRAL_NM380 on
        // any line, an X-Rite file is known by a numbered SPECTRAL_NM field among its data format's names,
        // wherever its spectrum begins.
        if (AnyLineContains(bytes, 1, "SPECTRAL_NM380") || DataFormatHoldsNumberedSpectralField(bytes))
            return ImportFormat::XRiteCGATS17;
        if (AnyLineContains(bytes, 0, "ColorBurst")) return ImportFormat::ColorBurstCGATS17;
        return ImportFormat::CGATS17;
    }
    if (StartsWithNoCase(first, "Kelvandrite 1.0") || StartsWithNoCase(first, "Kelvandrite 2.0"))
        return ImportFormat::Kelvandrite1or2;
    if (StartsWithNoCase(first, "Kelvandrite 3.0")) return ImportFormat::Kelvandrite3;
    if (StartsWithNoCase(first, "Kelvandrite 5.0")) return ImportFormat::Kelvandrite5;
    if (StartsWithNoCase(first, "LGOR") || StartsWithNoCase(first, "LOGO")) return ImportFormat::MeasureTool;
    if (StartsWithNoCase(first, "Murakami/Excel")) return ImportFormat::MurakamiExcel;
    if (StartsWithNoCase(first, "Name,L*,a*,b*,380 nm,390 nm")) return ImportFormat::ColorMunki;
    if (StartsWithNoCase(first, "\" File:")) return ImportFormat::StellarNet;
    if (StartsWithNoCase(first, "Channel")) return ImportFormat::SolarLaserSDH;
    if (StartsWithNoCase(first, "SPECTRUM")) return ImportFormat::SOCS;
    if (StartsWithNoCase(first, "date-time,name,code,brand")) return ImportFormat::Spectro1;
    if (first.find(',') == std::string::npos) return ImportFormat::Unknown;

    std::string second;
    reader.readLine(second);
    if (StartsWithNoCase(second, "Title")) return ImportFormat::SekonicC7000;
    return ImportFormat::SpreadsheetH;
}

} // namespace kv
