// Generated MeasureTool charts for the rows' layouts, each with what it wrote: every row's name as read and its
// values, and every layout of the same family of tables that would have written the chart's text byte for byte,
// with what each of that layout's rows holds.
//
// The tables written: a format line of fI TABs, then optionally one empty field standing for a nameless first
// column (the sample number's; only where no column is named SampleID or SAMPLE_ID), then the columns' names:
// the sample number's (unless nameless), the name's, other columns (MeasureTool's own colorants RGB_R to CMYK_K
// in any number, order and letter case, dates, status, location), and the spectrum's columns nm550 ... A row:
// rI TABs, then E empty first fields (E = 0, 1 or 2: an empty sample number, then an empty name), then the
// rest of the sample number, the name, the other columns, the spectral values and perhaps a value or two beyond
// the last name, joined by TABs. The rows that begin with the same number of TABs stand at the same rI.
//
// How a text comes apart, the family's own rule: a format line of I TABs is read two ways, its TABs its
// indentation (J = I), and, where I > 0 and no column is named SampleID or SAMPLE_ID, its last TAB a nameless
// first column (J = I - 1). A row of t TABs stands in each of them at k = t, t - 1 or t - 2 TABs of indentation,
// the TABs after those its empty first fields; the layout is of the first class where k >= min(t, J) (only TABs
// beyond the table's indentation taken as empty fields), else of the second (the class is told for the counts
// only). A layout holds a row where every spectral column holds a number (a field in quotes is text) and the
// text in MeasureTool's colorants does not give it up: text there is evidence field by field, so a layout is given
// up where another layout offered to the row (either way of reading, any TABs of indentation) places it and holds
// text in colorants in fewer fields, each of them a field where the first holds text in a colorant too (numbers
// or nothing in every colorant is the least), or reads it with numbers or nothing in every colorant and numbers
// in its spectrum as far as a row cut short goes; text that every layout placing the row reads in a colorant
// tells nothing. The family writes numbers, nothing, or
// text such as n/a, -, 100%, "100" or ff there.
//
// A chart is in doubt where another table of the family, with other names or values, is the same text, whole or
// up to one of its rows: found from the bytes alone, by taking the text apart as each layout of either class
// would have written it, never by asking the reader how it would choose.
#pragma once

#include "files/CgatsLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kv::testing {

// One row as a layout has it: its name as read and its spectral values.
struct RowRead {
    std::string name;
    std::vector<double> values;
    bool operator==(const RowRead&) const = default;
};

// A field's value where it must be a number: a field in quotes is text.
inline std::optional<double> RowNumber(std::string_view field)
{
    if (!field.empty() && field.front() == '"')
        return std::nullopt;
    return CgatsStrictNumber(field);
}

// Whether a field holds text: neither nothing nor a number.
inline bool RowText(std::string_view field)
{
    return !field.empty() && !RowNumber(field);
}

// A name as written: a field that begins with a quote is the pieces between its first and its last quote,
// joined, a doubled quote standing for one ("A"B"C" is ABC, "5"" tile" is 5" tile); any other the field as it
// stands.
inline std::string RowName(std::string_view field)
{
    if (field.empty() || field.front() != '"')
        return std::string(field);
    const std::size_t last = field.rfind('"');
    if (last == 0)
        return {};
    std::string name;
    for (std::size_t at = 1; at <= last;) {
        const std::size_t quote = field.find('"', at);
        if (quote == at)
            name += '"';
        else
            name.append(field.substr(at, quote - at));
        at = quote + 1;
    }
    return name == "\"" ? std::string() : name;
}

// A column's name as its letters and digits alone, in lower case ("RGB_R", "rgb-r" and "RGB R" are "rgbr").
inline std::string RowPlainName(std::string_view name)
{
    std::string plain;
    for (const char ch : name)
        if (std::isalnum(static_cast<unsigned char>(ch)))
            plain += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return plain;
}

inline bool RowColorant(std::string_view name)
{
    static const std::array<std::string_view, 7> colorants{"rgbr", "rgbg", "rgbb", "cmykc", "cmykm", "cmyky", "cmykk"};
    return std::find(colorants.begin(), colorants.end(), RowPlainName(name)) != colorants.end();
}

// A line of the chart as it stands: blanks at both ends and TABs at its end off, its leading TABs counted.
struct TakenLine {
    std::size_t tabs = 0;
    std::vector<std::string_view> fields; // after the leading TABs
};

inline TakenLine TakeLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    TakenLine t;
    while (t.tabs < line.size() && line[t.tabs] == '\t')
        ++t.tabs;
    line.remove_prefix(t.tabs);
    for (std::size_t at = 0; at <= line.size() && !line.empty();) {
        const std::size_t tab = line.find('\t', at);
        t.fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
        if (tab == std::string_view::npos)
            break;
        at = tab + 1;
    }
    return t;
}

// A way of reading the format line: its indentation and the columns before the spectrum it gives.
struct RowReading {
    bool nameless = false;
    std::size_t indent = 0;                // J
    std::size_t before = 0;                // columns before the spectrum, the nameless one counted
    std::size_t nameColumn = 0;            // counted from 0; the sample number's is the first
    std::vector<std::size_t> colorants;    // MeasureTool's own
};

// The way of reading a format line of formatTabs TABs whose names before the spectrum are beforeNames, with or
// without its last TAB a nameless column; nothing where that way is none (a nameless column beside one named
// SampleID, or a format line with no TAB to give it).
inline std::optional<RowReading> ReadingOf(std::size_t formatTabs, const std::vector<std::string>& beforeNames,
                                           bool nameless)
{
    std::vector<std::string> columns = beforeNames;
    if (nameless) {
        if (formatTabs == 0 || std::any_of(beforeNames.begin(), beforeNames.end(),
                                           [](const std::string& n) { return RowPlainName(n) == "sampleid"; }))
            return std::nullopt;
        columns.insert(columns.begin(), std::string());
    }
    RowReading r;
    r.nameless = nameless;
    r.indent = formatTabs - (nameless ? 1 : 0);
    r.before = columns.size();
    // A first column named SAMPLE_NAME is the sample number's and the name's at once.
    r.nameColumn = 1;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (RowPlainName(columns[i]) == "samplename") {
            r.nameColumn = i;
            break;
        }
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (RowColorant(columns[i]))
            r.colorants.push_back(i);
    // A spectrum's columns are found after two columns at the least: a format line whose only column before
    // them is SAMPLE_NAME is read through its nameless column alone.
    if (r.before < 2 || r.nameColumn >= r.before)
        return std::nullopt;
    return r;
}

// A row taken apart at `rowTabs` of its leading TABs in a way of reading, before the text in its colorants is
// weighed: its name and values where every spectral column holds a number, whether its spectrum holds numbers as
// far as the row goes, and the fields (counted from the row's first TAB) where it reads text in a colorant.
struct RowTaken {
    std::optional<RowRead> read;
    bool numbers = false;
    std::vector<std::size_t> text;
};

inline RowTaken TakeRow(const TakenLine& line, std::size_t rowTabs, const RowReading& way, std::size_t spectral)
{
    RowTaken t;
    std::vector<std::string_view> fields(line.tabs - rowTabs);
    fields.insert(fields.end(), line.fields.begin(), line.fields.end());
    for (const std::size_t c : way.colorants)
        if (c < fields.size() && RowText(fields[c]))
            t.text.push_back(rowTabs + c);
    t.numbers = true;
    for (std::size_t k = 0; k < spectral && way.before + k < fields.size() && t.numbers; ++k)
        t.numbers = RowNumber(fields[way.before + k]).has_value();
    if (!t.numbers || fields.size() < way.before + spectral)
        return t;
    RowRead r{RowName(fields[way.nameColumn]), {}};
    for (std::size_t k = 0; k < spectral; ++k)
        r.values.push_back(*RowNumber(fields[way.before + k]));
    t.read = std::move(r);
    return t;
}

// Whether a layout's text in colorants, `text`, gives it up beside another's that reads numbers in its spectrum:
// the other holds text in fewer fields, each of them one of these.
inline bool GivenUpBeside(const std::vector<std::size_t>& text, const RowTaken& other)
{
    return other.numbers && (other.read || other.text.empty()) && other.text.size() < text.size() &&
           std::includes(text.begin(), text.end(), other.text.begin(), other.text.end());
}

// One layout offered to a group of rows (those that begin with the same number of TABs): its way of reading the
// format line, the TABs it takes as indentation, its class, and what each of the group's rows gives in it.
struct RowLayout {
    std::size_t reading = 0; // in RowUnwriting::readings
    std::size_t rowTabs = 0;
    bool firstClass = true;
    std::vector<std::optional<RowRead>> rows; // nothing where the layout does not hold the row
    std::vector<std::optional<RowRead>> own;  // the same before the text in colorants is weighed
    std::vector<bool> text;                   // whether it reads text in a colorant of the row
    bool Whole() const
    {
        return std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r.has_value(); });
    }
};

// Every layout of a chart's text: the ways of reading its format line, its groups of rows and each group's
// layouts.
struct RowUnwriting {
    std::vector<RowReading> readings;
    std::vector<std::size_t> groupTabs;             // each group's TABs
    std::vector<std::size_t> groupOf;               // each row's group
    std::vector<std::vector<std::size_t>> members;  // each group's rows, in order
    std::vector<std::vector<RowLayout>> layouts;    // each group's, of every reading
};

inline RowUnwriting UnwriteChart(std::string_view formatLine, const std::vector<std::string>& rowLines,
                                 const std::vector<std::string>& beforeNames, std::size_t spectral)
{
    RowUnwriting u;
    const TakenLine format = TakeLine(formatLine);
    for (const bool nameless : {false, true})
        if (const auto r = ReadingOf(format.tabs, beforeNames, nameless))
            u.readings.push_back(*r);
    std::vector<TakenLine> rows;
    for (const auto& line : rowLines) {
        rows.push_back(TakeLine(line));
        const auto at = std::find(u.groupTabs.begin(), u.groupTabs.end(), rows.back().tabs);
        u.groupOf.push_back(static_cast<std::size_t>(at - u.groupTabs.begin()));
        if (at == u.groupTabs.end()) {
            u.groupTabs.push_back(rows.back().tabs);
            u.members.emplace_back();
        }
        u.members[u.groupOf.back()].push_back(rows.size() - 1);
    }
    u.layouts.resize(u.groupTabs.size());
    for (std::size_t g = 0; g < u.groupTabs.size(); ++g) {
        const std::size_t t = u.groupTabs[g];
        const std::size_t perReading = std::min<std::size_t>(t, 2) + 1;
        for (std::size_t w = 0; w < u.readings.size(); ++w)
            for (std::size_t k = t + 1; k-- > t - (perReading - 1);)
                u.layouts[g].push_back({w, k, k >= std::min(t, u.readings[w].indent), {}, {}, {}});
        // Each row in every layout the group offers, then the text in its colorants weighed among them.
        for (const std::size_t i : u.members[g]) {
            std::vector<RowTaken> taken;
            for (const RowLayout& l : u.layouts[g])
                taken.push_back(TakeRow(rows[i], l.rowTabs, u.readings[l.reading], spectral));
            for (std::size_t j = 0; j < taken.size(); ++j) {
                RowLayout& l = u.layouts[g][j];
                const bool givenUp = std::any_of(taken.begin(), taken.end(), [&](const RowTaken& other) {
                    return GivenUpBeside(taken[j].text, other);
                });
                l.own.push_back(taken[j].read);
                l.rows.push_back(givenUp ? std::nullopt : taken[j].read);
                l.text.push_back(!taken[j].text.empty());
            }
        }
    }
    return u;
}

struct RowChart {
    std::string text;
    std::string description; // what the generator chose, for a failure's message
    std::string kind;        // for the counts
    std::int64_t start = 0, step = 10;
    std::size_t count = 0;
    std::vector<RowRead> rows; // what it wrote, as read
    bool cut = false;          // its last row short of a value or two
    // Another table of the family writes the same text, whole or up to one of its rows, with other names or
    // values (for a cut chart: a table of the family writes it whole).
    bool marked = false;
    RowUnwriting unwriting;
    // The writer's own layout: its way of reading the format line, and each row's TABs of indentation.
    std::size_t formatTabs = 0;
    bool nameless = false;
    std::vector<std::size_t> rowTabs;
};

// The writer's own layout of a group, if the chart's text offers it.
inline const RowLayout* WritersLayout(const RowChart& c, std::size_t g)
{
    const RowUnwriting& u = c.unwriting;
    const std::size_t tabs = c.rowTabs[u.members[g].front()];
    for (const RowLayout& l : u.layouts[g])
        if (u.readings[l.reading].nameless == c.nameless && l.rowTabs == tabs)
            return &l;
    return nullptr;
}

// The rows of one group out of a chart's rows.
inline std::vector<RowRead> GroupRows(const RowUnwriting& u, const std::vector<RowRead>& rows, std::size_t g)
{
    std::vector<RowRead> out;
    for (const std::size_t i : u.members[g])
        out.push_back(rows[i]);
    return out;
}

// Whether rows read are those of a whole table of the family: one way of reading the format line, each group
// in one of its layouts, of either class (where the first row of a group whose writer's layout is of the second
// class is read otherwise by a layout of the first, the writer's way of reading may be given up, and the
// other's second class read later groups).
inline bool ReadAsAnotherWay(const RowChart& c, const std::vector<RowRead>& rows)
{
    const RowUnwriting& u = c.unwriting;
    if (rows.size() != u.groupOf.size())
        return false;
    for (std::size_t w = 0; w < u.readings.size(); ++w) {
        bool all = true;
        for (std::size_t g = 0; g < u.layouts.size() && all; ++g) {
            const auto read = GroupRows(u, rows, g);
            all = std::any_of(u.layouts[g].begin(), u.layouts[g].end(), [&](const RowLayout& l) {
                if (l.reading != w || !l.Whole())
                    return false;
                for (std::size_t k = 0; k < read.size(); ++k)
                    if (*l.rows[k] != read[k])
                        return false;
                return true;
            });
        }
        if (all)
            return true;
    }
    return false;
}

// Whether another table of the family, of either class, writes the chart's text up to one of its rows
// with other names or values there: the text to that row cannot tell which table wrote it, and a reader that
// takes the rows in turn may refuse the file there. Each group of rows stands in one layout: a way of reading
// differs where, in some group, a layout holds that group's rows to one that it reads otherwise than the writer
// wrote, and every other group has a layout of the same way that holds its rows before that one.
inline bool InDoubtAtARow(const RowChart& c)
{
    const RowUnwriting& u = c.unwriting;
    const std::size_t none = SIZE_MAX, groups = u.layouts.size();
    for (std::size_t w = 0; w < u.readings.size(); ++w) {
        // For each group: the chart's index of the first row that the furthest of its layouts does not hold.
        std::vector<std::size_t> furthest(groups);
        struct Reach {
            std::size_t group, fails, differs;
        };
        std::vector<Reach> reaches;
        for (std::size_t g = 0; g < groups; ++g) {
            furthest[g] = u.members[g].front();
            for (const RowLayout& l : u.layouts[g]) {
                if (l.reading != w)
                    continue;
                Reach r{g, none, none};
                for (std::size_t k = 0; k < l.rows.size(); ++k) {
                    if (!l.rows[k]) {
                        r.fails = u.members[g][k];
                        break;
                    }
                    if (r.differs == none && *l.rows[k] != c.rows[u.members[g][k]])
                        r.differs = u.members[g][k];
                }
                furthest[g] = std::max(furthest[g], r.fails);
                reaches.push_back(r);
            }
        }
        for (const Reach& r : reaches) {
            if (r.differs == none)
                continue;
            bool before = true;
            for (std::size_t g = 0; g < groups && before; ++g)
                before = g == r.group || r.differs < furthest[g];
            if (before)
                return true;
        }
    }
    return false;
}

// Whether the text in the writer's own colorants leaves a row in doubt: where it gives the writer's layout up
// (another layout holds text in fewer of its fields), or where the writer's layout still holds text in a
// colorant and another layout of the family holds the row by its own fields with other names or values (such a
// row is no row of the rows before it with its TABs, whose colorants held numbers: what they settled is no guide
// to it).
inline bool InDoubtByItsText(const RowChart& c)
{
    const RowUnwriting& u = c.unwriting;
    for (std::size_t g = 0; g < u.layouts.size(); ++g) {
        const RowLayout* own = WritersLayout(c, g);
        if (!own)
            continue;
        for (std::size_t k = 0; k < own->rows.size(); ++k) {
            if (own->own[k] && !own->rows[k])
                return true;
            if (own->text[k])
                for (const RowLayout& l : u.layouts[g])
                    if (l.rows[k] && *l.rows[k] != c.rows[u.members[g][k]])
                        return true;
        }
    }
    return false;
}

// Whether a whole table of the family writes the text (for a cut chart, whose own layout does not).
inline bool AnyWholeWay(const RowUnwriting& u)
{
    for (std::size_t w = 0; w < u.readings.size(); ++w) {
        bool all = true;
        for (std::size_t g = 0; g < u.layouts.size() && all; ++g)
            all = std::any_of(u.layouts[g].begin(), u.layouts[g].end(),
                              [&](const RowLayout& l) { return l.reading == w && l.Whole(); });
        if (all)
            return true;
    }
    return false;
}

// A line with its TABs, CR and LF shown, and runs of TABs counted, for a failure's message.
inline std::string ShownText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\t') {
            std::size_t n = 0;
            while (i + n < text.size() && text[i + n] == '\t')
                ++n;
            out += n == 1 ? "<TAB>" : "<TAB x" + std::to_string(n) + ">";
            i += n;
        } else if (text[i] == '\r') {
            out += "<CR>";
            ++i;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The text of spectral value of row `row` (from 1) at wavelength w: 2.000560 for row 2 at 560 nm.
inline std::string RowValue(int row, std::int64_t w)
{
    std::string digits = std::to_string(w);
    digits.insert(digits.begin(), digits.size() < 6 ? 6 - digits.size() : 0, '0');
    return std::to_string(row) + "." + digits;
}

inline RowChart GenerateRowChart(std::mt19937_64& random)
{
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    RowChart c;

    // The grid: 550 to 570 nm at least, 380 to 730 at most, by 10.
    static const std::int64_t starts[] = {550, 550, 540, 500, 400, 380};
    static const std::int64_t ends[] = {570, 570, 580, 600, 700, 730};
    c.start = starts[pick(std::size(starts))];
    const std::int64_t end = ends[pick(std::size(ends))];
    c.count = static_cast<std::size_t>((end - c.start) / c.step + 1);

    // The columns: a nameless first column or the sample number's and the name's named, then the others.
    const bool nameless = pick(4) == 0;
    static const char* const pairs[][2] = {{"SampleID", "SAMPLE_NAME"}, {"SampleID", "SAMPLE_NAME"},
                                           {"SAMPLE_ID", "SAMPLE_NAME"}, {"ID", "NAME"},
                                           {"Index", "Label"},           {"Sample", "Label"},
                                           {"#", "Key"},                 {"Key", "Patch"},
                                           {"Patch", "SAMPLE_NAME"}};
    std::vector<std::string> before;
    if (nameless) {
        before.push_back("SAMPLE_NAME");
    } else {
        const auto& p = pairs[pick(std::size(pairs))];
        before = {p[0], p[1]};
    }
    struct Others {
        const char* kind;
        std::vector<std::string> names;
    };
    static const Others others[] = {
        {"spectral", {}},
        {"spectral", {}},
        {"RGB", {"RGB_R", "RGB_G", "RGB_B"}},
        {"RGB", {"RGB_R", "RGB_G", "RGB_B"}},
        {"CMYK", {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}},
        {"CMYK", {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}},
        {"some colorants", {"RGB_R"}},
        {"some colorants", {"CMYK_K"}},
        {"some colorants", {"RGB_G", "RGB_B"}},
        {"some colorants", {"CMYK_C", "CMYK_Y"}},
        {"some colorants", {"RGB_R", "CMYK_K"}},
        {"colorants in other letters", {"rgb_r", "Rgb_G", "RGB-B"}},
        {"colorants in other letters", {"cmyk_c", "Cmyk M", "cmyk_y", "CMYK_k"}},
        {"all colorants", {"RGB_R", "RGB_G", "RGB_B", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}},
        {"text columns", {"DATE"}},
        {"text columns", {"DATE", "TIME"}},
        {"text columns", {"STATUS"}},
        {"text columns", {"SAMPLE_LOC"}},
        {"text columns", {"DATE", "TIME", "STATUS"}},
        {"colorants after text", {"SAMPLE_LOC", "RGB_R", "RGB_G", "RGB_B"}},
        {"colorants after text", {"STATUS", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}},
        {"colorants after text", {"DATE", "CMYK_K"}},
        {"colorants before text", {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "DATE", "TIME"}},
        {"colorants before text", {"RGB_R", "STATUS"}},
        {"colorants around text", {"RGB_R", "SAMPLE_LOC", "RGB_B"}},
        {"colorants around text", {"CMYK_C", "DATE", "TIME", "CMYK_K"}},
    };
    const Others& other = others[pick(std::size(others))];
    before.insert(before.end(), other.names.begin(), other.names.end());
    // Text in the writer's own colorants, in half the charts that have any: on one row's every colorant (a paper
    // patch), in one colorant of some rows, or in one colorant of every row; a blank now and then.
    std::vector<std::size_t> ownColorants;
    for (std::size_t i = 0; i < other.names.size(); ++i)
        if (RowColorant(other.names[i]))
            ownColorants.push_back(i);
    enum TextIn { NoText, PaperPatch, SomeRows, WholeColumn };
    const TextIn textIn = ownColorants.empty() || pick(2) ? NoText : static_cast<TextIn>(1 + pick(3));
    static const char* const words[] = {"n/a", "-", "100%", "\"100\"", "ff", ""};
    const std::string word = words[pick(std::size(words))];
    const std::size_t textColumn = ownColorants.empty() ? 0 : ownColorants[pick(ownColorants.size())];
    const bool slashDate = pick(2) == 0;

    // Indentation: none, one, two, nine, twelve TABs, now and then 3,000.
    const auto indent = [&]() -> std::size_t {
        static const std::size_t tabs[] = {0, 0, 0, 1, 1, 1, 2, 2, 9, 12};
        return pick(60) == 0 ? 3000 : tabs[pick(std::size(tabs))];
    };
    const std::size_t formatTabs = indent();
    const bool formatBlanks = pick(6) == 0;
    std::string formatLine = std::string(formatBlanks ? "  " : "") + std::string(formatTabs, '\t') +
                             (nameless ? "\t" : "");
    for (std::size_t i = 0; i < before.size(); ++i)
        formatLine += (i ? "\t" : "") + before[i];
    for (std::size_t k = 0; k < c.count; ++k)
        formatLine += "\tnm" + std::to_string(c.start + c.step * static_cast<std::int64_t>(k));

    // Sample numbers, names, values beyond the last name, the rows' indentation.
    const std::size_t numberStyle = pick(4); // 1, A01, "1", 101
    // Rows with an empty sample number: none, the first alone, some of the later ones, all, or any.
    enum EmptyNumbers { NoneEmpty, FirstEmpty, LaterEmpty, AllEmpty, AnyEmpty };
    static const EmptyNumbers emptyDraws[] = {NoneEmpty, NoneEmpty, NoneEmpty, FirstEmpty,
                                              LaterEmpty, AllEmpty, AnyEmpty};
    const EmptyNumbers emptyNumbers = emptyDraws[pick(std::size(emptyDraws))];
    enum NameStyle { Patch, QuotedPatch, BareNumber, QuotedNumber, BareEmpty, QuotedEmpty, WithQuote, QuotedWithQuote,
                     Styles };
    const std::size_t styleA = pick(Styles), styleB = pick(3) == 0 ? pick(Styles) : styleA;
    const bool extras = pick(3) == 0;
    const std::size_t rowsCount = 1 + pick(4);
    const std::size_t paperRow = 1 + pick(rowsCount);
    // The rows' usual indentation: the format line's, another, or less than the format line's (so that rows with
    // an empty sample number begin with no more TABs than it).
    const std::size_t commonDraw = pick(3);
    const std::size_t commonRowTabs = commonDraw == 0                     ? formatTabs
                                      : commonDraw == 1 || formatTabs == 0 ? indent()
                                                                           : pick(formatTabs);
    c.cut = pick(8) == 0;

    std::vector<std::string> rowLines;
    std::vector<std::size_t> rowTabsOf, leadingTabs;
    std::string rowsWhat;
    for (std::size_t r = 1; r <= rowsCount; ++r) {
        const int ri = static_cast<int>(r);
        const std::string rs = std::to_string(r);
        std::string name, nameField;
        const std::size_t style = pick(2) ? styleA : styleB;
        switch (style) {
        case Patch:
        case QuotedPatch: {
            static const char* const names[] = {"P", "Red patch", "Ω 中 é", "A"};
            const std::size_t n = pick(std::size(names));
            name = std::string(names[n]) + (n == 0 || n == 3 ? rs : "");
            nameField = style == QuotedPatch ? "\"" + name + "\"" : name;
            break;
        }
        case BareNumber:
        case QuotedNumber: {
            static const char* const numbers[] = {"11", "0.5", "12", "7"};
            name = pick(2) ? numbers[pick(std::size(numbers))] : "1" + rs;
            nameField = style == QuotedNumber ? "\"" + name + "\"" : name;
            break;
        }
        case BareEmpty: break;
        case QuotedEmpty: nameField = "\"\""; break;
        case WithQuote: {
            static const char* const names[] = {"Tile 12\"", "5\" tile", "A\"B\"C"};
            name = nameField = names[pick(std::size(names))];
            break;
        }
        default: {
            // In quotes: the pieces between the first and the last quote, a doubled quote one.
            static const char* const fields[][2] = {{"\"A\"B\"C\"", "ABC"}, {"\"5\"\" tile\"", "5\" tile"}};
            const auto& f = fields[pick(std::size(fields))];
            nameField = f[0];
            name = f[1];
        }
        }
        bool emptyNumber = emptyNumbers == AllEmpty || (emptyNumbers == FirstEmpty && r == 1) ||
                           (emptyNumbers == LaterEmpty && r > 1 && (r == 2 || pick(2) == 0)) ||
                           (emptyNumbers == AnyEmpty && pick(2) == 0);
        const auto numberField = [&] {
            switch (numberStyle) {
            case 0: return rs;
            case 1: return std::string(r < 10 ? "A0" : "A") + rs;
            case 2: return "\"" + rs + "\"";
            default: return "10" + rs;
            }
        };
        // The row's indentation, redrawn until the row stands at the indentation of the rows before it that
        // begin with as many TABs; else with its sample number, behind TABs no row before it begins with
        // otherwise.
        const auto fits = [&](std::size_t tabs, std::size_t empties) {
            for (std::size_t i = 0; i < leadingTabs.size(); ++i)
                if (leadingTabs[i] == tabs + empties && rowTabsOf[i] != tabs)
                    return false;
            return true;
        };
        std::size_t rowTabs = 0, empties = 0;
        for (int attempt = 0;; ++attempt) {
            if (attempt == 30) {
                emptyNumber = false;
                empties = 0;
                for (rowTabs = formatTabs; !fits(rowTabs, 0);)
                    ++rowTabs;
                break;
            }
            rowTabs = pick(2) ? commonRowTabs : indent();
            empties = emptyNumber ? (nameField.empty() ? 2 : 1) : 0;
            if (fits(rowTabs, empties))
                break;
        }
        std::vector<std::string> fields;
        fields.push_back(emptyNumber ? std::string() : numberField());
        fields.push_back(nameField);
        for (std::size_t i = 0; i < other.names.size(); ++i) {
            const std::string col = RowPlainName(other.names[i]);
            if (col.starts_with("rgb"))
                fields.push_back(std::to_string((ri * 37 + static_cast<int>(i) * 60) % 256));
            else if (col.starts_with("cmyk"))
                fields.push_back(std::to_string((ri * 10 + static_cast<int>(i) * 25) % 101));
            else if (col == "date")
                fields.push_back(slashDate ? "3/7/2024" : "2024-03-07");
            else if (col == "time")
                fields.push_back("09:0" + rs);
            else if (col == "status")
                fields.push_back("OK");
            else
                fields.push_back("R1C" + rs);
        }
        const bool textRow = textIn == SomeRows && pick(2) == 0;
        const std::size_t rowColumn = ownColorants.empty() ? 0 : ownColorants[pick(ownColorants.size())];
        // A blank is written only after a field that is not, so that the row's leading TABs stay its
        // indentation and its empty sample number and name.
        for (const std::size_t i : ownColorants)
            if (((textIn == PaperPatch && r == paperRow) || (textRow && i == rowColumn) ||
                 (textIn == WholeColumn && i == textColumn)) &&
                (!word.empty() || std::any_of(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(2 + i),
                                              [](const std::string& f) { return !f.empty(); })))
                fields[2 + i] = word;
        RowRead truth{name, {}};
        for (std::size_t k = 0; k < c.count; ++k) {
            const std::string v = RowValue(ri, c.start + c.step * static_cast<std::int64_t>(k));
            fields.push_back(v);
            truth.values.push_back(std::strtod(v.c_str(), nullptr));
        }
        std::size_t beyond = extras && pick(2) == 0 ? 1 + pick(2) : 0;
        const bool cutHere = c.cut && r == rowsCount;
        std::size_t cutBy = 0;
        if (cutHere) {
            beyond = 0;
            cutBy = 1 + pick(2);
            fields.resize(fields.size() - cutBy);
        }
        static const char* const values[] = {"0.9", "777"};
        for (std::size_t k = 0; k < beyond; ++k)
            fields.push_back(values[k]);
        // The empty first fields are the row's TABs after its indentation.
        std::string line = std::string(pick(20) == 0 ? "  " : "") + std::string(rowTabs, '\t');
        for (std::size_t i = 0; i < fields.size(); ++i)
            line += (i ? "\t" : "") + fields[i];
        rowLines.push_back(line);
        rowTabsOf.push_back(rowTabs);
        leadingTabs.push_back(rowTabs + empties);
        c.rows.push_back(truth);
        rowsWhat += "; row " + rs + " behind " + std::to_string(rowTabs) + " TABs, " +
                    (emptyNumber ? "no sample number" : "sample number " + numberField()) + ", name [" + nameField +
                    "]" + (beyond ? ", " + std::to_string(beyond) + " beyond the last name" : "") +
                    (cutHere ? ", cut by " + std::to_string(cutBy) : "");
    }

    static const char* const endData[] = {"END_DATA", "\tEND_DATA", "\t\tEND_DATA"};
    const std::string endLine = endData[pick(std::size(endData))];
    const std::string lineEnd = pick(2) ? "\r\n" : "\n";
    std::vector<std::string> lines{"LGOROWLENGTH\t1", "CREATED\t\"3/7/2024\"",
                                   "NUMBER_OF_SETS\t" + std::to_string(rowsCount), "BEGIN_DATA_FORMAT", formatLine,
                                   "END_DATA_FORMAT", "BEGIN_DATA"};
    lines.insert(lines.end(), rowLines.begin(), rowLines.end());
    lines.push_back(endLine);
    for (const auto& line : lines)
        c.text += line + lineEnd;

    c.formatTabs = formatTabs;
    c.nameless = nameless;
    c.rowTabs = rowTabsOf;
    c.unwriting = UnwriteChart(formatLine, rowLines, before, c.count);
    c.marked = c.cut ? AnyWholeWay(c.unwriting) : InDoubtAtARow(c) || InDoubtByItsText(c);

    bool deeper = false, shallower = false, empty = false, second = false;
    for (std::size_t i = 0; i < rowTabsOf.size(); ++i) {
        deeper = deeper || rowTabsOf[i] > formatTabs;
        shallower = shallower || rowTabsOf[i] < formatTabs;
        empty = empty || leadingTabs[i] > rowTabsOf[i];
    }
    for (std::size_t g = 0; g < c.unwriting.layouts.size(); ++g)
        if (const RowLayout* own = WritersLayout(c, g))
            second = second || !own->firstClass;
    c.kind = std::string(other.kind) + (nameless ? ", nameless column" : "") +
             (deeper && shallower ? ", rows deeper and shallower"
              : deeper            ? ", rows deeper"
              : shallower         ? ", rows shallower"
              : formatTabs > 0    ? ", table indented"
                                  : "") +
             (second ? ", empty sample numbers within the format line's TABs"
              : empty ? ", empty sample numbers"
                      : "") +
             (textIn == PaperPatch    ? ", text in a paper patch's colorants"
              : textIn == SomeRows    ? ", text in a colorant of some rows"
              : textIn == WholeColumn ? ", text in a colorant column"
                                      : "");
    c.description = "format line behind " + std::to_string(formatTabs) + " TABs" + (formatBlanks ? " and blanks" : "") +
                    (nameless ? ", a nameless column" : "") + ", " + std::to_string(c.count) + " spectral columns" +
                    rowsWhat + ", " + (endLine == "END_DATA" ? "" : "END_DATA behind TABs, ") +
                    (lineEnd == "\n" ? "LF" : "CR LF") +
                    (textIn == NoText ? "" : ", colorant text [" + word + "]");
    return c;
}

// Whether the writer's own layout takes its text apart into the rows it wrote: the generator's check of itself
// (a cut chart's own layout leaves its last row short, and only that one).
inline bool UnwritesAsWritten(const RowChart& c)
{
    const RowUnwriting& u = c.unwriting;
    for (std::size_t g = 0; g < u.layouts.size(); ++g) {
        const RowLayout* own = WritersLayout(c, g);
        if (!own || u.readings[own->reading].indent != c.formatTabs)
            return false;
        for (std::size_t k = 0; k < own->rows.size(); ++k) {
            const std::size_t i = u.members[g][k];
            if (c.rowTabs[i] != c.rowTabs[u.members[g].front()])
                return false;
            const bool cutRow = c.cut && i + 1 == c.rows.size();
            if (cutRow ? own->own[k].has_value() : own->own[k] != c.rows[i])
                return false;
        }
    }
    return true;
}

} // namespace kv::testing
