// Generated MeasureTool charts for the reader's tests: a file laid out as a chart of some colorant set, patch
// names, spectral grid, header and line ends, and what the reader must make of it. Every spectral value
// encodes its row and its wavelength (row 2 at 560 nm is 2.000560), and every colorant value is 100 or more,
// so that a value read at another wavelength, from another row or from a colorant column is told at once
// (columns before the spectrum that are its own earlier wavelengths hold their encoded values).
#pragma once

#include "MeasureToolRowCharts.h"
#include "files/CgatsLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kv::testing {

// The text of the value of data row `row` (counted from 1) at wavelength w.
inline std::string EncodedValue(int row, std::int64_t w)
{
    std::string digits = std::to_string(w);
    digits.insert(digits.begin(), digits.size() < 6 ? 6 - digits.size() : 0, '0');
    return std::to_string(row) + "." + digits;
}

// What the reader must make of a chart.
enum class ChartOutcome {
    Read,           // read whole: every row, its name and its values at their own wavelengths
    Refused,        // refused with the format conversion message
    NoSpectralData, // refused before anything is read: nm560 stands nowhere before the last line
};

struct GeneratedChart {
    std::string text;
    std::string description; // what the generator chose, for a failure's message
    ChartOutcome outcome = ChartOutcome::Read;
    std::string why;         // the kind of chart, for the counts of what is read and what refused
    // The spectrum as the rows hold it, when it is read.
    std::int64_t start = 0;
    std::int64_t step = 0;
    std::size_t count = 0;
    std::vector<std::string> names; // each row's Id1
    bool standsForAnother = false;  // its rows' fields are those of a table of another layout (not kept)
    int redrawn = 0;                // the charts drawn before it whose fields stood for another layout
};

// The generator's choices, named so that a failure can be reproduced by hand.
struct ColorantSet {
    const char* what;
    std::vector<std::string> names; // empty: a chart with no colorant columns
    bool numbered = false;          // inks or channels numbered from 1 (or a lone K100)
};

// Colorant columns as charts name them, and as a person may: none, RGB, CMYK, names ending in digits,
// plain letters, density columns.
inline const std::vector<ColorantSet>& ColorantSets()
{
    static const std::vector<ColorantSet> sets{
        {"none", {}},
        {"RGB_R RGB_G RGB_B", {"RGB_R", "RGB_G", "RGB_B"}},
        {"CMYK_C CMYK_M CMYK_Y CMYK_K", {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}},
        {"RGB_R1 RGB_G1 RGB_B1", {"RGB_R1", "RGB_G1", "RGB_B1"}},
        {"R8 G8 B8", {"R8", "G8", "B8"}},
        {"R G B", {"R", "G", "B"}},
        {"C100 M100 Y100 K100", {"C100", "M100", "Y100", "K100"}},
        {"CMYK_C1 CMYK_M1 CMYK_Y1 CMYK_K1", {"CMYK_C1", "CMYK_M1", "CMYK_Y1", "CMYK_K1"}},
        {"C0 M0 Y0 K0", {"C0", "M0", "Y0", "K0"}},
        {"D_RED D_GREEN D_BLUE D_VIS", {"D_RED", "D_GREEN", "D_BLUE", "D_VIS"}},
        {"nm0 M Y K", {"nm0", "M", "Y", "K"}},
        // Numbered colorants: process and spot inks, numbered channels, as far below the spectrum as their
        // numbers put them (for most grids far below its reach, for a grid from a few nanometres near it).
        {"SPOT1 SPOT2", {"SPOT1", "SPOT2"}, true},
        {"Ink1 .. Ink4", {"Ink1", "Ink2", "Ink3", "Ink4"}, true},
        {"C1 M2 Y3 K4", {"C1", "M2", "Y3", "K4"}, true},
        {"Channel1 .. Channel7", {"Channel1", "Channel2", "Channel3", "Channel4", "Channel5", "Channel6", "Channel7"}, true},
        {"X01 .. X12", {"X01", "X02", "X03", "X04", "X05", "X06", "X07", "X08", "X09", "X10", "X11", "X12"}, true},
        {"CMYK_C .. CMYK_K SPOT1 SPOT2", {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "SPOT1", "SPOT2"}, true},
        {"K100", {"K100"}, true},
    };
    return sets;
}

inline const std::vector<std::string>& PatchNames()
{
    static const std::vector<std::string> names{"P1",        "RGB_Red", "CMYK_Cyan", "RGB_R",  "CMYK_C 100",
                                                "nm560",     "A1 nm380", "",         "Ω 中 é", "RGB_R1",
                                                "C100 M100", "patch 7"};
    return names;
}

// Whether any run of digits in a name reads as one of the wavelengths of the grid, or as the wavelength one
// step before it: a column so named may be the spectrum's own.
inline bool NamesOfTheGrid(const std::string& name, std::int64_t start, std::int64_t step, std::size_t count)
{
    for (std::size_t at = 0; at < name.size();) {
        if (!std::isdigit(static_cast<unsigned char>(name[at]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        std::int64_t value = 0;
        while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])) && value < 1'000'000'000)
            value = value * 10 + (name[end++] - '0');
        const std::int64_t last = start + step * static_cast<std::int64_t>(count - 1);
        if (value == start - step || (value >= start && value <= last && (value - start) % step == 0))
            return true;
        at = end;
    }
    return false;
}

// Whether a name is the spectral columns' letters, in any case, and a whole number.
inline bool SpectralForm(const std::string& name, const std::string& letters)
{
    if (name.size() <= letters.size())
        return false;
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(letters[i])))
            return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(letters.size()), name.end(),
                       [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
}

// The number that ends a name of letters and digits ("C100" gives 100, "RGB_R1" 1); -1 for any other name.
inline std::int64_t NameNumber(const std::string& name)
{
    std::size_t at = 0;
    while (at < name.size() && (std::isalpha(static_cast<unsigned char>(name[at])) || name[at] == '_'))
        ++at;
    if (at == name.size() || name.size() - at > 9)
        return -1;
    std::int64_t value = 0;
    for (; at < name.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(name[at])))
            return -1;
        value = value * 10 + (name[at] - '0');
    }
    return value;
}

// How far below its start the columns of a spectrum may run on after a gap of one to three wavelengths.
inline constexpr std::int64_t kReachSteps = 4;

// Whether the numbers that end the names of columns before the spectrum may be wavelengths of its own, with
// a gap between or beside its grid: any within its reach, from four steps below its start to its end.
inline bool MayBeMoreOfTheSpectrum(const std::vector<std::string>& before, std::int64_t start, std::int64_t step,
                                   std::int64_t end)
{
    return std::any_of(before.begin(), before.end(), [&](const std::string& name) {
        const std::int64_t w = NameNumber(name);
        return w >= 0 && w >= start - kReachSteps * step && w <= end;
    });
}

inline bool ContainsNm560(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("nm560") != std::string::npos;
}

// Whether a row's fields (its TABs first, as empty fields), read with `empties` of its TABs as empty first
// fields, fill a table of these colorants and spectral values: a number in every spectral column (a field in
// quotes is text), and in MeasureTool's own colorant columns (RGB_R to CMYK_K) a number, nothing or a device's
// placeholder (a number in quotes among them: a quoted name that is a number stands there as one).
inline bool FillsBehindEmptyFields(const std::vector<std::string>& fields, std::size_t tabs, std::size_t empties,
                                   const std::vector<std::string>& colorants, std::size_t values)
{
    const std::vector<std::string> f(fields.begin() + static_cast<std::ptrdiff_t>(tabs - empties), fields.end());
    if (f.size() < 2 + colorants.size() + values)
        return false;
    const auto number = [](const std::string& field) { return field.empty() || field.front() != '"' ? CgatsStrictNumber(field) : std::nullopt; };
    for (std::size_t k = 0; k < values; ++k)
        if (!number(f[2 + colorants.size() + k]))
            return false;
    static const char* const own[] = {"rgbr", "rgbg", "rgbb", "cmykc", "cmykm", "cmyky", "cmykk"};
    for (std::size_t i = 0; i < colorants.size(); ++i) {
        std::string plain;
        for (const char ch : colorants[i])
            if (std::isalnum(static_cast<unsigned char>(ch)))
                plain += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const bool isOwn = std::find(std::begin(own), std::end(own), plain) != std::end(own);
        if (isOwn && !f[2 + i].empty() && !number(f[2 + i]) && !RowPlaceholder(f[2 + i]))
            return false;
    }
    return true;
}

// One chart, from the generator's state.
inline GeneratedChart GenerateOneChart(std::mt19937_64& random)
{
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    GeneratedChart c;

    // The grid: on the usual ranges, mostly through 560 nm, at times beyond them and from low wavelengths.
    static const std::int64_t steps[] = {1, 2, 5, 10, 10, 10, 20, 20, 40};
    if (pick(2) == 0) {
        // An instrument's grid: from 340 to 420 nm by 1 to 20 nm to 700-780 nm, mostly through 560 nm.
        c.step = 1 + static_cast<std::int64_t>(pick(20));
        c.start = 340 + static_cast<std::int64_t>(pick(81));
        if (pick(4) != 0) {
            c.start -= ((c.start - 560) % c.step + c.step) % c.step;
            if (c.start < 340)
                c.start += c.step;
        }
        const std::int64_t end = 700 + static_cast<std::int64_t>(pick(81));
        c.count = static_cast<std::size_t>((end - c.start) / c.step + 1);
    } else {
        c.step = steps[pick(std::size(steps))];
        c.count = 2 + pick(pick(4) == 0 ? 80 : 20);
        const auto through560 = [&] {
            const std::size_t at = pick(c.count); // 560 nm is value `at`
            return 560 - c.step * static_cast<std::int64_t>(at);
        };
        switch (pick(8)) {
        case 0: c.start = c.step * static_cast<std::int64_t>(pick(4)); break; // from 0 nm up
        case 1: c.start = 200 + static_cast<std::int64_t>(pick(800)); break;  // anywhere
        default: c.start = through560(); break;
        }
        if (c.start < 0)
            c.start = 560 % c.step;
    }

    static const char* const forms[] = {"nm", "nm", "NM", "Nm"};
    const std::string form = forms[pick(std::size(forms))];
    // Or names of other letters, a letter of its own to each column (A380, x390, ..., Z730).
    const bool otherLetters = pick(3) == 0;
    const auto spectralName = [&](std::int64_t w) {
        if (!otherLetters)
            return form + std::to_string(w);
        const char letter = static_cast<char>((pick(2) == 0 ? 'A' : 'a') + static_cast<int>(pick(26)));
        return std::string(1, letter) + std::to_string(w);
    };

    // The columns between the name and the spectrum.
    std::vector<std::string> colorants;
    std::vector<std::int64_t> colorantWavelengths; // of the columns that hold the spectrum's values, else -1
    std::string colorantWhat;
    bool numbered = false;
    switch (pick(12)) {
    case 0: { // two to four columns of the spectrum's earlier wavelengths, one to three left out before it
        const std::int64_t k = 2 + static_cast<std::int64_t>(pick(3));
        // Or beside its grid by half a step (A525 B535 C545 before D560), a gap of one or two before it: every
        // such column within the spectrum's reach, so that one read as a colorant is a value dropped.
        const std::int64_t beside = c.step % 2 == 0 && pick(3) == 0 ? c.step / 2 : 0;
        const std::int64_t gap = 1 + static_cast<std::int64_t>(pick(beside ? 2 : 3));
        for (std::int64_t i = k + gap; i > gap; --i)
            colorantWavelengths.push_back(c.start - c.step * i - beside);
        for (const auto w : colorantWavelengths)
            colorants.push_back(spectralName(w));
        colorantWhat = std::to_string(k) + " of the spectrum's earlier wavelengths" + (beside ? " beside its grid" : "") +
                       ", a gap of " + std::to_string(gap) + " before it";
        if (colorantWavelengths.front() < 0) {
            colorants.assign(static_cast<std::size_t>(k), "X"), colorantWhat = "X";
            colorantWavelengths.clear();
        }
        break;
    }
    case 1: // one, two or five columns, as a chart of other colorants has them
        colorants.assign(std::array{1, 2, 5}[pick(3)], "X");
        colorantWhat = std::to_string(colorants.size()) + " X columns";
        break;
    case 2:
    case 3: colorantWhat = "none"; break; // a spectral chart, as the program's export writes
    default: {
        const ColorantSet& set = ColorantSets()[pick(ColorantSets().size())];
        colorants = set.names;
        colorantWhat = set.what;
        numbered = set.numbered;
        // Numbered colorants whose last number is the wavelength a step before the spectrum's first (SPOT1
        // SPOT2 before a grid from 3 nm by 1, K100 before one from 110 by 10) run on into its names, as its own
        // earlier columns do, and are read as its first wavelengths by its names: no layout of a chart.
        if (numbered && NameNumber(colorants.back()) == c.start - c.step) {
            colorants = {"R", "G", "B"};
            colorantWhat = "R G B";
            numbered = false;
        }
    }
    }
    bool grid = true;
    std::string kind = colorants.empty()        ? "spectral chart"
                       : numbered              ? "chart of numbered colorants"
                       : colorants.size() == 3 ? "RGB chart"
                       : colorants.size() == 4 ? "CMYK chart"
                                               : "chart of other colorants";
    // The spectral columns: every wavelength named, the format naming fewer (its last names left out but the
    // last), a name left out with its values (a gap), or a column repeated.
    std::vector<std::int64_t> named;  // the wavelengths the format line names, in order
    std::vector<std::int64_t> valued; // the wavelengths each row holds a value of, in order
    for (std::size_t k = 0; k < c.count; ++k)
        valued.push_back(c.start + c.step * static_cast<std::int64_t>(k));
    named = valued;
    std::string layout = "every wavelength named";
    std::size_t repeated = SIZE_MAX; // the value column that repeats a wavelength holds a value of its own
    bool extraField = false;
    bool gapBeforeLast = false;
    switch (pick(9)) {
    case 0:
        if (c.count >= 4) { // keep the first two and the last, and any of the run after the first two
            const std::size_t kept = 2 + pick(c.count - 3);
            named.erase(named.begin() + static_cast<std::ptrdiff_t>(kept), named.end() - 1);
            layout = "fewer names than values";
        }
        break;
    case 1:
        if (c.count >= 4) { // (of three, the first and the last make a grid of their own)
            // One to three names left out, the first, the last and one more kept.
            const std::size_t at = 1 + pick(c.count - 2);
            const std::size_t gap = std::min({1 + pick(3), c.count - 1 - at, c.count - 3});
            named.erase(named.begin() + static_cast<std::ptrdiff_t>(at),
                        named.begin() + static_cast<std::ptrdiff_t>(at + gap));
            valued = named;
            // A gap right before the last name is also a format naming fewer wavelengths than its rows hold
            // values, over rows short of as many values as the gap leaves out.
            gapBeforeLast = at + gap == c.count - 1;
            layout = "a gap of " + std::to_string(gap);
            grid = false;
            kind = "names off the grid";
        }
        break;
    case 2: {
        const std::size_t at = pick(c.count);
        named.insert(named.begin() + static_cast<std::ptrdiff_t>(at), named[at]);
        valued = named;
        repeated = at;
        layout = "a repeated column";
        grid = false;
        kind = "names off the grid";
        break;
    }
    case 4: { // two names swapped, each column's values those of its name
        const std::size_t at = pick(c.count - 1);
        std::swap(named[at], named[at + 1]);
        valued = named;
        layout = "two names swapped";
        grid = false;
        kind = "names off the grid";
        break;
    }
    case 3:
        extraField = true;
        layout = "every wavelength named, rows with a field more";
        break;
    default: break;
    }

    // The format line behind none, one, two or nine TABs, or behind blanks, and its rows behind the same TABs
    // (the table indented as a whole); the sample number's and the name's columns named as MeasureTool names
    // them or as other tables do. The rows stand in one layout only: how a row stands where its TABs differ
    // from the format line's is the row charts' (MeasureToolRowCharts.h).
    static const std::size_t tabChoices[] = {0, 0, 0, 1, 1, 2, 9};
    const std::size_t formatTabs = tabChoices[pick(std::size(tabChoices))];
    const bool formatBlanks = formatTabs == 0 && pick(4) == 0;
    const std::size_t rowTabs = formatTabs;
    static const char* const columnNames[][2] = {
        {"SampleID", "SAMPLE_NAME"}, {"SampleID", "SAMPLE_NAME"}, {"SAMPLE_ID", "SAMPLE_NAME"},
        {"SampleID", "SAMPLE_NAME"}, {"Index", "Label"},          {"Sample", "Label"},
        {"Patch", "Location"},       {"#", "Label"},              {"Key", "Patch"},
        {"Sample", "Patch"}};
    const auto& columnName = columnNames[pick(std::size(columnNames))];
    std::string names = std::string(formatBlanks ? "  " : "") + std::string(formatTabs, '\t') + columnName[0] +
                        "\t" + columnName[1];
    for (const auto& name : colorants)
        names += "\t" + name;
    std::string firstLetters; // of the first spectral column's name
    for (const auto w : named) {
        const std::string name = spectralName(w);
        if (firstLetters.empty())
            firstLetters = name.substr(0, name.size() - std::to_string(w).size());
        names += "\t" + name;
    }
    // A column before the spectrum that may be one of its own: the first reason found is the chart's kind.
    const auto notRead = [&](const char* why) {
        if (grid)
            kind = why;
        grid = false;
    };
    const std::int64_t last = c.start + c.step * static_cast<std::int64_t>(c.count - 1);
    for (const auto& name : colorants) {
        if (NamesOfTheGrid(name, c.start, c.step, c.count))
            notRead("a column before the spectrum names a wavelength of its grid");
        if (SpectralForm(name, firstLetters))
            notRead("a column before the spectrum named as its columns are");
    }
    if (MayBeMoreOfTheSpectrum(colorants, c.start, c.step, last))
        notRead("columns before the spectrum may be more of it");

    const int rows = 1 + static_cast<int>(pick(3));
    const bool quoted = pick(3) != 0;
    const bool quotedNumbers = quoted && pick(4) == 0; // the sample numbers in quotes too
    const bool numberNames = pick(5) == 0;             // names that are numbers
    const bool shortLast = pick(8) == 0;               // the last row short of a value or two
    std::vector<std::string> dataRows;
    std::string placing; // why a row of the chart is refused, where one is
    for (int r = 1; r <= rows; ++r) {
        static const char* const numbers[] = {"101", "7", "2024", "0.5"};
        std::string name = numberNames ? numbers[pick(std::size(numbers))] : PatchNames()[pick(PatchNames().size())];
        if (!quoted && name.empty())
            name = "P" + std::to_string(r); // a bare empty name would make the row's name its first value
        c.names.push_back(name);
        std::vector<std::string> fields(rowTabs);
        fields.push_back(quotedNumbers ? "\"" + std::to_string(r) + "\"" : std::to_string(r));
        fields.push_back(quoted ? "\"" + name + "\"" : name);
        for (std::size_t i = 0; i < colorants.size(); ++i)
            fields.push_back(i < colorantWavelengths.size() ? EncodedValue(r, colorantWavelengths[i])
                                                            : std::to_string(100 + 50 * i + static_cast<std::size_t>(r)));
        for (std::size_t k = 0; k < valued.size(); ++k)
            fields.push_back(EncodedValue(k == repeated ? r + 5 : r, valued[k]));
        if (extraField)
            fields.push_back("999");
        const bool cut = shortLast && r == rows;
        if (cut) // one or two values left out, and the field more with them
            fields.resize(fields.size() - std::min(valued.size(), 1 + pick(2)) - (extraField ? 1 : 0));
        // A first row short of the values its names' grid holds (cut short, or under a gap) that fills, field
        // for field, a row of the same table with one or two of its TABs for an empty sample number (and name):
        // its fields cannot tell, and the chart is drawn again.
        if (r == 1 && named.size() >= 2 && named[1] > named[0]) {
            const std::int64_t step = named[1] - named[0];
            const auto gridValues = static_cast<std::size_t>((named.back() - named[0]) / step + 1);
            if (fields.size() < rowTabs + 2 + colorants.size() + gridValues)
                for (std::size_t e = 1; e <= std::min<std::size_t>(2, rowTabs); ++e)
                    c.standsForAnother = c.standsForAnother ||
                                         FillsBehindEmptyFields(fields, rowTabs, e, colorants, gridValues);
        }
        std::string row;
        for (std::size_t i = 0; i < fields.size(); ++i)
            row += (i ? "\t" : "") + fields[i];
        dataRows.push_back(row);
        // The rows stand in the one layout of their table: a row cut short is refused; a gap before the last
        // name over rows with a field more is, field for field, a format naming fewer wavelengths than its rows
        // hold values, and is drawn again.
        if (cut && placing.empty())
            placing = "a row cut short";
        else if (gapBeforeLast && extraField)
            c.standsForAnother = true;
    }
    if (!placing.empty())
        notRead(placing.c_str());

    // The block's end: END_DATA as its line's keyword, or behind one or two TABs; a block shorter than its
    // NUMBER_OF_SETS ends there.
    static const char* const endData[] = {"END_DATA", "\tEND_DATA", "\t\tEND_DATA"};
    const std::string endLine = rowTabs > 0 && pick(2) == 0 ? "\tEND_DATA" : endData[pick(std::size(endData))];
    const int sets = rows + (pick(4) == 0 ? 1 + static_cast<int>(pick(2)) : 0);

    // The header, with a line that holds a chart's mark or none, before the data or as the file's last line.
    static const char* const marks[] = {"", "RGB_R", "CMYK_C", "RGB_R and CMYK_C"};
    const std::string mark = marks[pick(std::size(marks))];
    const bool markLast = !mark.empty() && pick(2) == 0;
    const std::string markLine = "DESCRIPTOR\t\"" + mark + " proof\"";
    std::vector<std::string> lines{"LGOROWLENGTH\t1", "Measurement_mode\t\"patch\"", "CREATED\t\"3/7/2024\"",
                                   "INSTRUMENTATION\t\"i1Pro\""};
    if (!mark.empty() && !markLast)
        lines.push_back(markLine);
    if (otherLetters && pick(4) != 0)
        lines.push_back("DESCRIPTOR\t\"spectra 380-730 nm560\"");
    lines.push_back("KEYWORD\t\"SampleID\"");
    lines.push_back("NUMBER_OF_FIELDS\t" + std::to_string(2 + colorants.size() + named.size()));
    const bool setsFirst = pick(2) == 0;
    if (setsFirst)
        lines.push_back("NUMBER_OF_SETS\t" + std::to_string(sets));
    lines.push_back("BEGIN_DATA_FORMAT");
    lines.push_back(names);
    lines.push_back("END_DATA_FORMAT");
    if (!setsFirst)
        lines.push_back("NUMBER_OF_SETS\t" + std::to_string(sets));
    lines.push_back("BEGIN_DATA");
    for (auto& row : dataRows)
        lines.push_back(std::move(row));
    lines.push_back(endLine);
    if (markLast)
        lines.push_back(markLine);

    static const char* const ends[] = {"\r\n", "\n", "\r"};
    const std::string end = ends[pick(3)];
    const bool lastEnd = pick(2) == 0;
    std::string beforeLast;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 == lines.size())
            beforeLast = c.text;
        c.text += lines[i];
        if (i + 1 < lines.size() || lastEnd)
            c.text += end;
    }

    c.description = "grid " + std::to_string(c.start) + "+" + std::to_string(c.step) + "x" + std::to_string(c.count) +
                    ", colorants " + colorantWhat + ", " + layout + ", names " +
                    (otherLetters ? std::string("of other letters") : form) + ", " + std::to_string(rows) + " rows" +
                    (quoted ? " quoted" : "") + (quotedNumbers ? ", sample numbers quoted" : "") +
                    (numberNames ? ", names that are numbers" : "") + (shortLast ? ", the last row short" : "") + ", columns " + columnName[0] + "/" + columnName[1] +
                    ", the format line behind " + (formatBlanks ? "blanks" : std::to_string(formatTabs) + " TABs") +
                    ", " + std::to_string(sets) + " sets, " +
                    (endLine == "END_DATA" ? "" : endLine == "\tEND_DATA" ? "<TAB>" : "<TAB><TAB>") + "END_DATA, mark \"" + mark +
                    "\"" + (markLast ? " last" : "") + ", line end " +
                    (end == std::string("\r\n") ? "CR LF" : end == std::string("\n") ? "LF" : "CR") +
                    (lastEnd ? "" : " but the last");
    if (!ContainsNm560(beforeLast)) {
        c.outcome = ChartOutcome::NoSpectralData;
        c.why = "no nm560";
    } else {
        c.outcome = grid ? ChartOutcome::Read : ChartOutcome::Refused;
        c.why = kind + (grid && layout != "every wavelength named" ? ", " + layout : "") +
                (otherLetters ? ", names of other letters" : "") + (rowTabs ? ", the table indented" : "");
    }
    return c;
}

// One chart, from the generator's state; a chart whose rows' fields are, field for field, those of a table of
// another layout (a row cut short that reads in full as a row of another table, a row with an empty sample
// number and a value more that reads as one of an indented table) is drawn again: its own fields cannot tell.
inline GeneratedChart GenerateChart(std::mt19937_64& random)
{
    int redrawn = 0;
    for (;;) {
        GeneratedChart c = GenerateOneChart(random);
        if (!c.standsForAnother) {
            c.redrawn = redrawn;
            return c;
        }
        ++redrawn;
    }
}

} // namespace kv::testing
