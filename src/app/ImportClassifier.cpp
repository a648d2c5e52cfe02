#include "app/ImportClassifier.h"

#include "base/TextLines.h"

#include <algorithm>
#include <cctype>
#include <iterator>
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

bool IsFieldSeparator(char c)
{
    return c == ' ' || c == '\t';
}

// The data-format line that the program's own X-Rite export writes: SAMPLE_ID, SAMPLE_NAME and L*a*b*, then
// one SPECTRAL_NM field of a three-digit wavelength for each column. Its columns begin where the first
// specimen's range begins, so one measured from 400 nm has no SPECTRAL_NM380 column; the plain CGATS.17
// reader finds no spectrum in it. Only field names stand on that line, so no specimen name or keyword value
// can make a file look like this.
bool HasXRiteDataFormat(std::string_view bytes)
{
    TextLineReader reader(bytes);
    std::string line;
    bool formatNext = false;
    while (reader.readLine(line)) {
        if (!formatNext) {
            const std::string keyword = NormaliseFirstLine(line);
            formatNext = keyword.size() == 17 && StartsWithNoCase(keyword, "BEGIN_DATA_FORMAT");
            continue;
        }
        std::vector<std::string_view> names;
        std::string_view rest(line);
        while (!rest.empty()) {
            while (!rest.empty() && (IsFieldSeparator(rest.front()) || rest.front() == '\r' || rest.front() == '\n'))
                rest.remove_prefix(1);
            std::size_t n = 0;
            while (n < rest.size() && !IsFieldSeparator(rest[n]) && rest[n] != '\r' && rest[n] != '\n') ++n;
            if (n > 0) names.push_back(rest.substr(0, n));
            rest.remove_prefix(n);
        }
        static constexpr std::string_view kFixed[] = {"SAMPLE_ID", "SAMPLE_NAME", "LAB_L", "LAB_A", "LAB_B"};
        if (names.size() <= std::size(kFixed)) return false;
        for (std::size_t i = 0; i < std::size(kFixed); ++i)
            if (names[i].size() != kFixed[i].size() || !StartsWithNoCase(names[i], kFixed[i])) return false;
        for (std::size_t i = std::size(kFixed); i < names.size(); ++i) {
            const std::string_view f = names[i];
            if (f.size() != 14 || !StartsWithNoCase(f, "SPECTRAL_NM") ||
                !std::all_of(f.begin() + 11, f.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
        }
        return true;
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
        // a name or keyword value that holds them is read as that kind of file. The program's own X-Rite
        // layout is known by its data format too, wherever its columns begin.
        if (AnyLineContains(bytes, 1, "SPECTRAL_NM380") || HasXRiteDataFormat(bytes))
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
