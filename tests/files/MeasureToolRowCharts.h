// Generated MeasureTool charts for the rows' layouts, each with what it wrote (every row's name as read and its
// values) and every other table of the family that writes the same text, whole or up to one of its rows.
//
// The family is what a writer of MeasureTool charts writes, as this generator writes it:
// - a format line of I TABs, then optionally one empty field standing for a nameless first column (the sample
//   number's; only where no column is named SampleID or SAMPLE_ID), then the columns' names: the sample number's
//   and the name's, or SAMPLE_NAME alone first (the sample number's and the name's at once, as a spreadsheet copy
//   has it), other columns (MeasureTool's own colorants RGB_R to CMYK_K in any number, order and letter case,
//   dates, status, location), and the spectrum's columns nm550 ...;
// - a row: rI TABs, then E empty first fields (E = 0, 1 or 2: an empty sample number, then an empty name), then
//   the rest of the sample number, the name, the other columns, the spectral values, and perhaps a value or two
//   beyond the last name (as a format line naming a wavelength fewer than its rows hold has them) and a text
//   after them, joined by TABs; the rows that begin with the same number of TABs stand at the same rI (but in a
//   shifted copy, below);
// - MeasureTool's own colorant columns hold numbers, nothing, or a device's placeholder text (n/a, N/A, #N/A, -,
//   --, ?, x, ff, a number with a per cent sign or in quotes: 100%, "100"), never another text;
// - no row's name or sample number is a text that the same table holds in a colorant: no chart is read with a
//   name that it holds in a colorant;
// - names and sample numbers are what the generator writes: a name is a patch's name, a number bare or quoted,
//   nothing, a name with quotes, so any field but a text that the table holds in a colorant; a sample number is
//   nothing or a whole number, bare or quoted, perhaps after letters (12, "12", A01, C100), never a fraction or a
//   patch's name (so no table reads a spectral value 1.000380 or "Red patch" as one);
// - every spectral column holds a number (a field in quotes is text), and every row is whole: the fields after
//   the spectrum are values or text beyond the last name.
// A table outside the family (a patch name in a colorant, a row one value short) is no twin. So a chart that no
// other table writes is read as written, or, where it holds a row cut short, refused at that row.
//
// A shifted copy breaks the rule of one rI for one number of leading TABs, as a spreadsheet's copy does: its paper
// row, first or last, stands one TAB deeper with its sample number, and the rows next to it have an empty sample
// number behind the same TABs. No table of the family is then its writer's: it may be read only as a table of the
// family that holds every row whole (a twin), and is otherwise refused, never read with a name or a colorant
// value from another column.
//
// How a text comes apart: a format line of I TABs is read two ways, its TABs its indentation (J = I), and, where
// I > 0 and no column is named SampleID or SAMPLE_ID, its last TAB a nameless first column (J = I - 1). A row of
// t TABs stands in each of them at k = t, t - 1 or t - 2 TABs of indentation, the TABs after those its empty
// first fields. A table of the family is one way of reading the format line with one such layout for each
// number of leading TABs the rows begin with; it holds the rows, in the file's order, up to the first that it
// does not hold by the rules above. A layout is of the first class where k >= min(t, J) (only TABs beyond the
// table's indentation taken as empty fields), else of the second: the class is told for the counts only.
//
// A chart's twins are the tables of the family, other than its writer's, that hold its text whole or up to one
// of its rows and read it there with other names or values. They are found from the bytes alone, by taking the
// text apart as each table would have written it, never by asking the reader how it would choose.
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

// One row as a table has it: its name as read and its spectral values.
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

// Whether a text is a device's placeholder, as a writer puts in a colorant that has no value: n/a, -, ff, a
// number with a per cent sign or in quotes.
inline bool RowPlaceholder(std::string_view field)
{
    static const std::array<std::string_view, 8> words{"n/a", "#n/a", "-", "--", "?", "x", "ff", "na"};
    std::string lower(field);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (std::find(words.begin(), words.end(), lower) != words.end())
        return true;
    if (field.size() > 1 && field.back() == '%' && CgatsStrictNumber(field.substr(0, field.size() - 1)))
        return true;
    return field.size() > 2 && field.front() == '"' && field.back() == '"' &&
           CgatsStrictNumber(field.substr(1, field.size() - 2));
}

// Whether a field is a sample number as a writer writes one: nothing, or a whole number, bare or in quotes,
// perhaps after letters (12, "12", A01, C100), never a fraction, a patch's name or other text.
inline bool RowSampleNumber(std::string_view field)
{
    if (field.size() > 2 && field.front() == '"' && field.back() == '"')
        field = field.substr(1, field.size() - 2);
    const auto letters = std::find_if(field.begin(), field.end(),
                                      [](char ch) { return !std::isalpha(static_cast<unsigned char>(ch)); });
    return field.empty() || (letters != field.end() && std::all_of(letters, field.end(), [](char ch) {
                                 return std::isdigit(static_cast<unsigned char>(ch));
                             }));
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

// A row taken apart at `rowTabs` of its leading TABs in a way of reading: its name and values where the family
// writes it so (every spectral column a number, every colorant a number, nothing or a placeholder), and the
// texts that the cross-row rule weighs: its name and sample number as read, and the texts in its colorants.
struct RowTaken {
    std::optional<RowRead> read;
    bool cut = false; // not read: its fields run out in the spectrum, those before it as a writer writes them
    std::vector<std::string> names;
    std::vector<std::string> colorantTexts;
    std::vector<double> spectrum; // its spectral values, where every one is a number, whatever else it holds
};

// Whether spectral values stand on two scales: their median at most 1.5 (reflectance factors), and the largest over
// 2 and over twice every value of 1.5 or less, as a colorant's 99.7 read among 0.27 and 0.30.
inline bool RowTwoScales(std::vector<double> values)
{
    if (values.empty())
        return false;
    std::sort(values.begin(), values.end());
    double smallest = 0;
    for (const double v : values)
        if (v <= 1.5)
            smallest = std::max(smallest, v);
    return values[values.size() / 2] <= 1.5 && values.back() > 2 && values.back() > 2 * smallest;
}

inline RowTaken TakeRow(const TakenLine& line, std::size_t rowTabs, const RowReading& way, std::size_t spectral,
                        bool anyField = false)
{
    RowTaken t;
    std::vector<std::string_view> fields(line.tabs - rowTabs);
    fields.insert(fields.end(), line.fields.begin(), line.fields.end());
    const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };
    const bool writers =
        std::all_of(way.colorants.begin(), way.colorants.end(),
                    [&](std::size_t c) { return !RowText(field(c)) || RowPlaceholder(field(c)); }) &&
        (way.nameColumn == 0 || RowSampleNumber(field(0)));
    if (fields.size() < way.before + spectral) {
        t.cut = writers;
        for (std::size_t k = way.before; k < fields.size(); ++k)
            t.cut = t.cut && RowNumber(fields[k]).has_value();
        return t;
    }
    RowRead r{RowName(fields[way.nameColumn]), {}};
    for (std::size_t k = 0; k < spectral; ++k) {
        const auto v = RowNumber(fields[way.before + k]);
        if (!v)
            return t;
        r.values.push_back(*v);
    }
    t.spectrum = r.values;
    if (!anyField && !writers)
        return t;
    for (const std::size_t c : way.colorants)
        if (RowText(fields[c]))
            t.colorantTexts.emplace_back(fields[c]);
    // Names and colorant texts are compared as written: a bare 100 is a number, never the text "100".
    if (!fields[0].empty())
        t.names.emplace_back(fields[0]);
    if (way.nameColumn != 0 && !fields[way.nameColumn].empty())
        t.names.emplace_back(fields[way.nameColumn]);
    t.read = std::move(r);
    return t;
}

// One layout offered to a group of rows (those that begin with the same number of TABs): its way of reading the
// format line, the TABs it takes as indentation, its class, and how each of the group's rows comes apart in it.
struct RowLayout {
    std::size_t reading = 0; // in RowUnwriting::readings
    std::size_t rowTabs = 0;
    bool firstClass = true;
    std::vector<RowTaken> rows;
};

// Every layout of a chart's text: the ways of reading its format line, its groups of rows and each group's
// layouts.
struct RowUnwriting {
    std::vector<RowReading> readings;
    std::vector<std::size_t> groupTabs;             // each group's TABs
    std::vector<std::size_t> groupOf;               // each row's group
    std::vector<std::size_t> inGroup;               // each row's place in its group
    std::vector<std::vector<std::size_t>> members;  // each group's rows, in order
    std::vector<std::vector<RowLayout>> layouts;    // each group's, of every reading
};

inline RowUnwriting UnwriteChart(std::string_view formatLine, const std::vector<std::string>& rowLines,
                                 const std::vector<std::string>& beforeNames, std::size_t spectral,
                                 bool anyField = false)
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
        u.inGroup.push_back(u.members[u.groupOf.back()].size());
        u.members[u.groupOf.back()].push_back(rows.size() - 1);
    }
    u.layouts.resize(u.groupTabs.size());
    for (std::size_t g = 0; g < u.groupTabs.size(); ++g) {
        const std::size_t t = u.groupTabs[g];
        const std::size_t perReading = std::min<std::size_t>(t, 2) + 1;
        for (std::size_t w = 0; w < u.readings.size(); ++w)
            for (std::size_t k = t + 1; k-- > t - (perReading - 1);) {
                RowLayout l{w, k, k >= std::min(t, u.readings[w].indent), {}};
                for (const std::size_t i : u.members[g])
                    l.rows.push_back(TakeRow(rows[i], k, u.readings[w], spectral, anyField));
                u.layouts[g].push_back(std::move(l));
            }
        // A layout whose spectrum stands on two scales holds no row that another layout reads on one.
        for (std::size_t i = 0; i < u.members[g].size(); ++i) {
            const bool oneScale = std::any_of(u.layouts[g].begin(), u.layouts[g].end(), [&](const RowLayout& l) {
                return !l.rows[i].spectrum.empty() && !RowTwoScales(l.rows[i].spectrum);
            });
            for (RowLayout& l : u.layouts[g])
                if (RowTaken& taken = l.rows[i]; oneScale && RowTwoScales(taken.spectrum))
                    taken = RowTaken{};
        }
    }
    return u;
}

// A table of the family over a chart's text: its way of reading, its layout of each group (in
// RowUnwriting::layouts), and the rows it holds, from the first, as read.
struct RowTable {
    std::size_t reading = 0;
    std::vector<std::size_t> layoutOf;
    std::vector<RowRead> rows;
};

// Every table of the family over a chart's text: each way of reading with each layout of each group, holding the
// rows in the file's order up to the first that the family does not write so, or whose name or sample number is
// a text that a colorant of the rows held holds (or that holds such a text in a colorant).
inline std::vector<RowTable> FamilyTables(const RowUnwriting& u)
{
    std::vector<RowTable> tables;
    const std::size_t groups = u.layouts.size();
    for (std::size_t w = 0; w < u.readings.size(); ++w) {
        std::vector<std::vector<std::size_t>> choices(groups);
        for (std::size_t g = 0; g < groups; ++g)
            for (std::size_t j = 0; j < u.layouts[g].size(); ++j)
                if (u.layouts[g][j].reading == w)
                    choices[g].push_back(j);
        std::vector<std::size_t> at(groups, 0);
        for (bool more = true; more;) {
            RowTable t{w, std::vector<std::size_t>(groups), {}};
            for (std::size_t g = 0; g < groups; ++g)
                t.layoutOf[g] = choices[g][at[g]];
            std::vector<std::string> names, colorants;
            for (std::size_t i = 0; i < u.groupOf.size(); ++i) {
                const RowTaken& r = u.layouts[u.groupOf[i]][t.layoutOf[u.groupOf[i]]].rows[u.inGroup[i]];
                if (!r.read)
                    break;
                names.insert(names.end(), r.names.begin(), r.names.end());
                colorants.insert(colorants.end(), r.colorantTexts.begin(), r.colorantTexts.end());
                const bool clash = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                    return std::find(colorants.begin(), colorants.end(), n) != colorants.end();
                });
                if (clash)
                    break;
                t.rows.push_back(*r.read);
            }
            tables.push_back(std::move(t));
            more = false;
            for (std::size_t g = 0; g < groups && !more; ++g) {
                more = ++at[g] < choices[g].size();
                if (!more)
                    at[g] = 0;
            }
        }
    }
    return tables;
}

// What a chart's bytes leave open, row by row: the twins that hold it whole (read otherwise than written), and
// for each row whether some table of the family holds the text to it (held) and whether tables that do read it
// there otherwise than one another (open).
struct RowDoubt {
    std::vector<std::vector<RowRead>> twins;
    bool writtenWhole = false; // some table holds the text whole and reads it as written
    std::vector<bool> held, open;
    bool Marked() const { return !twins.empty() || std::find(open.begin(), open.end(), true) != open.end(); }
};

inline RowDoubt DoubtOf(const RowUnwriting& u, const std::vector<RowRead>& written)
{
    const std::vector<RowTable> tables = FamilyTables(u);
    const std::size_t n = u.groupOf.size();
    RowDoubt d;
    d.held.assign(n, false);
    d.open.assign(n, false);
    for (const RowTable& t : tables) {
        d.writtenWhole = d.writtenWhole || (t.rows.size() == n && t.rows == written);
        if (t.rows.size() == n && t.rows != written &&
            std::find(d.twins.begin(), d.twins.end(), t.rows) == d.twins.end())
            d.twins.push_back(t.rows);
    }
    for (std::size_t r = 0; r < n; ++r) {
        const RowTable* first = nullptr;
        for (const RowTable& t : tables) {
            if (t.rows.size() <= r)
                continue;
            if (!first)
                first = &t;
            else if (!std::equal(t.rows.begin(), t.rows.begin() + static_cast<std::ptrdiff_t>(r + 1),
                                 first->rows.begin()))
                d.open[r] = true;
        }
        d.held[r] = first != nullptr;
    }
    return d;
}

// Whether the tables of a text are taken again with any text in a colorant and any sample number, as a reader
// does: where no table of the family holds the text whole and no layout's first row that it does not hold is cut
// short (its fields before the spectrum as a writer writes them).
inline bool AskedAgain(const RowUnwriting& u)
{
    for (const RowTable& t : FamilyTables(u))
        if (t.rows.size() == u.groupOf.size())
            return false;
    for (const auto& group : u.layouts)
        for (const RowLayout& l : group) {
            const auto stop = std::find_if(l.rows.begin(), l.rows.end(), [](const RowTaken& r) { return !r.read; });
            if (stop != l.rows.end() && stop->cut)
                return false;
        }
    return true;
}

// The layouts of a text as a reader weighs them: the family's, or where these leave it asked again, those of any
// text in a colorant and any sample number. With `writersRowsFirst`, asked again, a row that some layout of its
// group holds as a writer writes it (a layout of the family) is held only in such a layout, never in one that
// puts a text into its colorants or takes a sample number of another form; and where no one layout of a group
// holds so every row of it that some layout holds so, the text is weighed as the family's alone, as if it were
// not asked again. (The charts whose rows of one TAB group stand in two layouts are weighed so.)
inline RowUnwriting UnwriteAsAsked(std::string_view formatLine, const std::vector<std::string>& rowLines,
                                   const std::vector<std::string>& beforeNames, std::size_t spectral,
                                   bool writersRowsFirst = false)
{
    RowUnwriting u = UnwriteChart(formatLine, rowLines, beforeNames, spectral);
    if (!AskedAgain(u))
        return u;
    RowUnwriting any = UnwriteChart(formatLine, rowLines, beforeNames, spectral, true);
    if (!writersRowsFirst)
        return any;
    for (std::size_t g = 0; g < u.layouts.size(); ++g) {
        const std::vector<RowLayout>& writers = u.layouts[g];
        std::vector<bool> heldSo(u.members[g].size(), false);
        for (const RowLayout& l : writers)
            for (std::size_t m = 0; m < heldSo.size(); ++m)
                heldSo[m] = heldSo[m] || l.rows[m].read.has_value();
        bool oneHoldsAll = false;
        for (std::size_t j = 0; j < writers.size(); ++j) {
            bool all = true;
            for (std::size_t m = 0; m < heldSo.size(); ++m)
                if (heldSo[m] && !writers[j].rows[m].read) {
                    all = false;
                    any.layouts[g][j].rows[m] = writers[j].rows[m];
                }
            oneHoldsAll = oneHoldsAll || all;
        }
        if (!oneHoldsAll)
            return u;
    }
    return any;
}

struct RowChart {
    std::string text;
    std::string description; // what the generator chose, for a failure's message
    std::string kind;        // for the counts
    std::int64_t start = 0, step = 10;
    std::size_t count = 0;
    std::vector<RowRead> rows; // what it wrote, as read (a row cut short: as it was before the cut)
    std::optional<std::size_t> cutRow; // a row short of its last value or two, or with its last cell empty
    RowUnwriting unwriting; // as a reader weighs it (UnwriteAsAsked)
    RowDoubt doubt;
    // The writer's own table: of the family, or, where the writer wrote a sample number of another form or a
    // text no device writes in a colorant, one of any text in a colorant and any sample number.
    bool anyField = false;
    RowUnwriting writers;
    // The writer's own layout: its way of reading the format line, and each row's TABs of indentation.
    std::size_t formatTabs = 0;
    bool nameless = false;
    std::vector<std::size_t> rowTabs;
    // One row a TAB deeper than the others of its TAB group, with its sample number, beside rows with an empty
    // sample number behind the same TABs: the group's rows stand in two layouts, and no table of the family is
    // the writer's.
    bool shifted = false;
};

// How a reader's answer stands by the chart's bytes. A chart with no twin is read exactly as written, or, where
// it holds a row cut short, refused at that row; a chart with twins may also be read exactly as one of them, or
// refused at a row: the first whose text to it two tables read otherwise (or no table holds, or that is cut
// short), or a later one, as a reader that took the doubtful row one way finds another row standing only the
// other. Anything else is a fault: read otherwise, refused at a row the text to which is one table's, or refused
// with another message.
enum class RowOutcome { AsWritten, AsTwin, Wrong, RefusedMarked, RefusedCut, RefusedNameMoved, RefusedPlain, OtherMessage };

inline const char* RowOutcomeName(RowOutcome o)
{
    switch (o) {
    case RowOutcome::AsWritten: return "read as written";
    case RowOutcome::AsTwin: return "read as a twin";
    case RowOutcome::Wrong: return "read wrong";
    case RowOutcome::RefusedMarked: return "refused marked";
    case RowOutcome::RefusedCut: return "refused cut";
    case RowOutcome::RefusedNameMoved: return "refused, a name moved";
    case RowOutcome::RefusedPlain: return "refused plain";
    default: return "refused with another message";
    }
}

inline bool RowFault(RowOutcome o)
{
    return o == RowOutcome::Wrong || o == RowOutcome::RefusedPlain || o == RowOutcome::OtherMessage;
}

// A reading (its rows, on the chart's grid or not) judged by the chart's bytes.
inline RowOutcome JudgeReading(const RowChart& c, const std::vector<RowRead>& rows, bool onGrid)
{
    // A chart whose group stands in two layouts is read as written only where one table holds it so.
    if (onGrid && !c.cutRow && rows == c.rows && (!c.shifted || c.doubt.writtenWhole))
        return RowOutcome::AsWritten;
    if (onGrid && std::find(c.doubt.twins.begin(), c.doubt.twins.end(), rows) != c.doubt.twins.end())
        return RowOutcome::AsTwin;
    return RowOutcome::Wrong;
}

// A refusal at a row of the chart (nothing where its line is no row's), with the reader's message for a row
// or not, judged by the chart's bytes.
inline RowOutcome JudgeRefusal(const RowChart& c, std::optional<std::size_t> row, bool rowMessage)
{
    if (!rowMessage)
        return RowOutcome::OtherMessage;
    const std::size_t rows = c.doubt.held.size();
    std::size_t doubt = 0;
    while (doubt < rows && doubt != c.cutRow && c.doubt.held[doubt] && !c.doubt.open[doubt])
        ++doubt;
    if (!row || *row < doubt || *row >= rows)
        return RowOutcome::RefusedPlain;
    return c.cutRow ? RowOutcome::RefusedCut : RowOutcome::RefusedMarked;
}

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

// A chart drawn at random. `shifted`: a spreadsheet's copy whose rows of one TAB group stand in two layouts: the
// paper row, first or last, a TAB deeper than the table with its sample number, and the rows next to it with an
// empty sample number behind the same TABs (of the family: no sample number of another form, no text no device
// writes).
inline RowChart GenerateRowChart(std::mt19937_64& random, bool shifted = false)
{
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    RowChart c;

    // The grid: 550 to 570 nm at least, 380 to 730 at most, by 10.
    static const std::int64_t starts[] = {550, 550, 540, 500, 400, 380};
    static const std::int64_t ends[] = {570, 570, 580, 600, 700, 730};
    c.start = starts[pick(std::size(starts))];
    const std::int64_t end = ends[pick(std::size(ends))];
    c.count = static_cast<std::size_t>((end - c.start) / c.step + 1);

    // The columns: a nameless first column, the sample number's and the name's named, or SAMPLE_NAME alone
    // first (a spreadsheet copy, RGB or CMYK), then the others.
    const bool nameless = pick(4) == 0;
    const bool nameFirst = !nameless && !shifted && pick(5) == 0;
    static const char* const pairs[][2] = {{"SampleID", "SAMPLE_NAME"}, {"SampleID", "SAMPLE_NAME"},
                                           {"SAMPLE_ID", "SAMPLE_NAME"}, {"ID", "NAME"},
                                           {"Index", "Label"},           {"Sample", "Label"},
                                           {"#", "Key"},                 {"Key", "Patch"},
                                           {"Patch", "SAMPLE_NAME"}};
    std::vector<std::string> before;
    if (nameless || nameFirst) {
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
    const Others& other = nameFirst ? others[2 + pick(4)] : others[pick(std::size(others))];
    before.insert(before.end(), other.names.begin(), other.names.end());
    // Text in the writer's own colorants, in half the charts that have any: on one row's every colorant (a paper
    // patch), in one colorant of some rows, in one colorant of every row, or in every colorant of every row; a
    // blank now and then.
    std::vector<std::size_t> ownColorants;
    for (std::size_t i = 0; i < other.names.size(); ++i)
        if (RowColorant(other.names[i]))
            ownColorants.push_back(i);
    enum TextIn { NoText, PaperPatch, SomeRows, WholeColumn, EveryColorant };
    const TextIn textIn = ownColorants.empty() || pick(2) ? NoText : static_cast<TextIn>(1 + pick(4));
    // Now and then a writer puts a number in quotes that is, bare, a name or sample number of the chart ("11",
    // "101"), or, in a chart of its own (anyField), a text that no device writes (N.A., TBD, none, Paper).
    static const char* const words[] = {"n/a", "-", "100%", "\"100\"", "ff", "", "N/A", "#N/A", "--", "?", "\"11\"",
                                        "\"101\""};
    static const char* const otherWords[] = {"N.A.", "TBD", "none", "Paper"};
    const bool anyField = pick(8) == 0 && !shifted;
    const bool otherWord = anyField && pick(2) == 0;
    const std::string word = otherWord ? otherWords[pick(std::size(otherWords))] : words[pick(std::size(words))];
    const std::size_t textColumn = ownColorants.empty() ? 0 : ownColorants[pick(ownColorants.size())];
    const bool slashDate = pick(2) == 0;

    // Indentation: none, one, two, nine, twelve TABs, now and then 3,000.
    const auto indent = [&]() -> std::size_t {
        static const std::size_t tabs[] = {0, 0, 0, 1, 1, 1, 2, 2, 9, 12};
        return pick(60) == 0 ? 3000 : tabs[pick(std::size(tabs))];
    };
    const std::size_t formatTabs = nameFirst && pick(3) ? 1 : indent();
    const bool formatBlanks = pick(6) == 0;
    std::string formatLine = std::string(formatBlanks ? "  " : "") + std::string(formatTabs, '\t') +
                             (nameless ? "\t" : "");
    for (std::size_t i = 0; i < before.size(); ++i)
        formatLine += (i ? "\t" : "") + before[i];
    for (std::size_t k = 0; k < c.count; ++k)
        formatLine += "\tnm" + std::to_string(c.start + c.step * static_cast<std::int64_t>(k));

    // Sample numbers, names, values beyond the last name, the rows' indentation.
    // 1, A01, "1", 101, or in a chart of any fields a sample number of another form: P-1, A1-a.
    const std::size_t numberStyle = anyField && !otherWord ? 4 + pick(2) : pick(4);
    // Rows with an empty sample number: none, the first alone, some of the later ones, all, or any.
    enum EmptyNumbers { NoneEmpty, FirstEmpty, LaterEmpty, AllEmpty, AnyEmpty };
    static const EmptyNumbers emptyDraws[] = {NoneEmpty, NoneEmpty, NoneEmpty, FirstEmpty,
                                              LaterEmpty, AllEmpty, AnyEmpty};
    const EmptyNumbers emptyNumbers = emptyDraws[pick(std::size(emptyDraws))];
    enum NameStyle { Patch, QuotedPatch, BareNumber, QuotedNumber, BareEmpty, QuotedEmpty, WithQuote, QuotedWithQuote,
                     Styles };
    const std::size_t styleA = pick(Styles), styleB = pick(3) == 0 ? pick(Styles) : styleA;
    const bool extras = pick(3) == 0;
    // A value beyond the last name on every row, as in a copy whose format line names a wavelength fewer than
    // its rows hold; a paper patch's row then holds none, one or two.
    const bool copyBeyond = pick(5) == 0;
    // Rows that end in text after their values.
    const bool endText = pick(8) == 0;
    const std::size_t rowsCount = shifted ? 2 + pick(3) : 1 + pick(4);
    const std::size_t paperRow = shifted ? (pick(2) ? 1 : rowsCount) : 1 + pick(rowsCount);
    // The rows' usual indentation: the format line's, another, or less than the format line's (so that rows with
    // an empty sample number begin with no more TABs than it).
    const std::size_t commonDraw = pick(3);
    const std::size_t commonRowTabs = commonDraw == 0                     ? formatTabs
                                      : commonDraw == 1 || formatTabs == 0 ? indent()
                                                                           : pick(formatTabs);
    // A row short of its last value or two, or with its last cell empty, now and then with a placeholder in a
    // colorant but the last: any row, the paper patch's in half the charts that have one.
    const bool cut = pick(7) == 0;
    const std::size_t cutAt = textIn == PaperPatch && pick(2) ? paperRow : 1 + pick(rowsCount);
    const std::size_t cutStyle = pick(3); // by one, by two, its last cell empty
    const bool cutText = pick(2) == 0 && ownColorants.size() >= 2;
    const std::size_t lead = nameFirst ? 1 : 2; // the fields before the other columns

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
        // A spreadsheet copy has no sample number, and a name in every row; no name is, as written, the text
        // the chart holds in a colorant.
        if ((nameFirst && nameField.empty()) || (textIn != NoText && nameField == word))
            name = nameField = "P" + rs;
        // The shifted copy: the paper row, deeper, now and then named Paper; the row next to it with an empty
        // sample number and a name, so that it begins with the paper row's TABs; others with or without.
        const bool deeper = shifted && r == paperRow;
        const bool nextToDeeper = shifted && (paperRow == 1 ? r == 2 : r + 1 == paperRow);
        if (deeper && pick(2))
            name = nameField = "Paper";
        if (nextToDeeper && nameField.empty())
            name = nameField = "P" + rs;
        bool emptyNumber = shifted ? nextToDeeper || (!deeper && pick(2) == 0)
                                   : !nameFirst && (emptyNumbers == AllEmpty || (emptyNumbers == FirstEmpty && r == 1) ||
                                                    (emptyNumbers == LaterEmpty && r > 1 && (r == 2 || pick(2) == 0)) ||
                                                    (emptyNumbers == AnyEmpty && pick(2) == 0));
        const auto numberField = [&] {
            switch (numberStyle) {
            case 0: return rs;
            case 1: return std::string(r < 10 ? "A0" : "A") + rs;
            case 2: return "\"" + rs + "\"";
            case 3: return "10" + rs;
            case 4: return "P-" + rs;
            default: return "A" + rs + "-a";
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
        if (shifted) {
            rowTabs = commonRowTabs + (deeper ? 1 : 0);
            empties = emptyNumber ? (nameField.empty() ? 2 : 1) : 0;
        } else {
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
        }
        std::vector<std::string> fields;
        if (!nameFirst)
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
                 (textIn == WholeColumn && i == textColumn) || textIn == EveryColorant) &&
                (!word.empty() || std::any_of(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(lead + i),
                                              [](const std::string& f) { return !f.empty(); })))
                fields[lead + i] = word;
        const bool cutHere = cut && r == cutAt;
        static const char* const placeholders[] = {"N/A", "#N/A", "-", "--", "100%", "\"100\"", "ff", "?"};
        std::string cutWord;
        if (cutHere && cutText) {
            cutWord = placeholders[pick(std::size(placeholders))];
            fields[lead + ownColorants[pick(ownColorants.size() - 1)]] = cutWord;
        }
        RowRead truth{name, {}};
        for (std::size_t k = 0; k < c.count; ++k) {
            const std::string v = RowValue(ri, c.start + c.step * static_cast<std::int64_t>(k));
            fields.push_back(v);
            truth.values.push_back(std::strtod(v.c_str(), nullptr));
        }
        std::size_t beyond = copyBeyond ? (textIn == PaperPatch && r == paperRow ? pick(3) : 1)
                             : extras && pick(2) == 0 ? 1 + pick(2)
                                                      : 0;
        std::size_t cutBy = 0;
        std::string ending;
        if (cutHere) {
            beyond = 0;
            cutBy = cutStyle == 1 ? 2 : 1;
            fields.resize(fields.size() - cutBy);
            c.cutRow = r - 1;
        } else if (endText && pick(2) == 0) {
            static const char* const endings[] = {"x", "n/a", "\"end\"", "OK"};
            ending = endings[pick(std::size(endings))];
        }
        static const char* const values[] = {"0.9", "777"};
        for (std::size_t k = 0; k < beyond; ++k)
            fields.push_back(values[k]);
        if (!ending.empty())
            fields.push_back(ending);
        // The empty first fields are the row's TABs after its indentation.
        std::string line = std::string(pick(20) == 0 ? "  " : "") + std::string(rowTabs, '\t');
        for (std::size_t i = 0; i < fields.size(); ++i)
            line += (i ? "\t" : "") + fields[i];
        if (cutHere && cutStyle == 2)
            line += "\t";
        rowLines.push_back(line);
        rowTabsOf.push_back(rowTabs);
        leadingTabs.push_back(rowTabs + empties);
        c.rows.push_back(truth);
        rowsWhat += "; row " + rs + " behind " + std::to_string(rowTabs) + " TABs, " +
                    (nameFirst     ? std::string()
                     : emptyNumber ? "no sample number, "
                                   : "sample number " + numberField() + ", ") +
                    "name [" + nameField + "]" +
                    (beyond ? ", " + std::to_string(beyond) + " beyond the last name" : "") +
                    (ending.empty() ? "" : ", ending in [" + ending + "]") +
                    (cutHere ? (cutStyle == 2 ? ", its last cell empty" : ", cut by " + std::to_string(cutBy)) +
                                   (cutWord.empty() ? "" : ", [" + cutWord + "] in a colorant")
                             : "");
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
    c.shifted = shifted;
    c.unwriting = UnwriteAsAsked(formatLine, rowLines, before, c.count, shifted);
    c.anyField = anyField;
    c.writers = UnwriteChart(formatLine, rowLines, before, c.count, anyField);
    c.doubt = DoubtOf(c.unwriting, c.rows);

    bool deeper = false, shallower = false, empty = false, second = false;
    for (std::size_t i = 0; i < rowTabsOf.size(); ++i) {
        deeper = deeper || rowTabsOf[i] > formatTabs;
        shallower = shallower || rowTabsOf[i] < formatTabs;
        empty = empty || leadingTabs[i] > rowTabsOf[i];
    }
    for (std::size_t g = 0; g < c.unwriting.layouts.size(); ++g)
        if (const RowLayout* own = WritersLayout(c, g))
            second = second || !own->firstClass;
    c.kind = std::string(other.kind) + (nameless ? ", nameless column" : nameFirst ? ", SAMPLE_NAME first" : "") +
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
              : textIn == EveryColorant ? ", text in every colorant"
                                      : "") +
             (copyBeyond ? ", a value beyond on every row" : "") + (endText ? ", rows ending in text" : "") +
             (anyField ? ", any fields" : "") +
             (!shifted ? "" : paperRow == 1 ? ", the first row deeper" : ", the last row deeper");
    c.description = "format line behind " + std::to_string(formatTabs) + " TABs" + (formatBlanks ? " and blanks" : "") +
                    (nameless ? ", a nameless column" : nameFirst ? ", SAMPLE_NAME first" : "") + ", " + std::to_string(c.count) + " spectral columns" +
                    rowsWhat + ", " + (endLine == "END_DATA" ? "" : "END_DATA behind TABs, ") +
                    (lineEnd == "\n" ? "LF" : "CR LF") +
                    (textIn == NoText ? "" : ", colorant text [" + word + "]");
    return c;
}

// Whether the writer's own table takes its text apart into the rows it wrote: the generator's check of itself
// (the table of a chart with a row cut short holds the rows before that row, and not that row).
inline bool UnwritesAsWritten(const RowChart& c)
{
    const RowUnwriting& u = c.writers;
    // A group in two layouts: each row in the layout of the writer's reading at its own TABs of indentation.
    if (c.shifted) {
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const RowLayout* own = nullptr;
            for (const RowLayout& l : u.layouts[u.groupOf[i]])
                if (u.readings[l.reading].nameless == c.nameless && l.rowTabs == c.rowTabs[i])
                    own = &l;
            if (!own || u.readings[own->reading].indent != c.formatTabs)
                return false;
            const std::optional<RowRead>& read = own->rows[u.inGroup[i]].read;
            if (c.cutRow == i ? read.has_value() : read != c.rows[i])
                return false;
        }
        return true;
    }
    std::vector<std::size_t> own(u.layouts.size());
    std::optional<std::size_t> reading;
    for (std::size_t g = 0; g < u.layouts.size(); ++g) {
        const RowLayout* l = WritersLayout(c, g);
        if (!l || u.readings[l->reading].indent != c.formatTabs || (reading && *reading != l->reading))
            return false;
        reading = l->reading;
        own[g] = static_cast<std::size_t>(l - c.unwriting.layouts[g].data());
        for (const std::size_t i : u.members[g])
            if (c.rowTabs[i] != c.rowTabs[u.members[g].front()])
                return false;
    }
    const std::size_t held = c.cutRow.value_or(c.rows.size());
    for (const RowTable& t : FamilyTables(u))
        if (t.reading == *reading && t.layoutOf == own)
            return t.rows.size() == held &&
                   std::equal(t.rows.begin(), t.rows.end(), c.rows.begin());
    return false;
}

} // namespace kv::testing
