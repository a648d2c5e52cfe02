// Generated MeasureTool charts for the rows' layouts, each with what it wrote: every row's name as read and its
// values, and every other layout of the same kind of table that would have written the chart's text byte for
// byte, with what that layout's rows hold.
//
// The tables written: a format line of fI TABs, then optionally one empty field standing for a nameless first
// column (the sample number's; only where no column is named SampleID or SAMPLE_ID), then the columns' names:
// the sample number's (unless nameless), the name's, other columns (colorants, dates, status, location), and
// the spectrum's columns nm550 ... A row: rI TABs, then the sample number (perhaps empty), the name (perhaps
// empty), the other columns, the spectral values and perhaps a value or two beyond the last name, joined by
// TABs. Where a row's first fields are empty (E of them) it begins with rI + E TABs, and the format line with
// fI + N (N = 1 for the nameless column). The TABs both begin with must be the indentation of both,
// min(fI + N, rI + E) <= min(fI, rI), or the table is none of these; rows beginning with the same number of
// TABs stand at the same rI. The sample number's column is the first, the name's the one named SAMPLE_NAME or
// else the second: a format line behind TABs whose first name is SAMPLE_NAME also reads, its TAB taken for
// indentation, as a table whose first column is both.
//
// A chart is in doubt where another such table, with other names or values, is the same text: found by taking
// the text apart as each other layout would have written it (its TABs taken off, the fields given to its
// columns, a number in every spectral column, anything in the others and beyond the last name), never by
// asking the reader how it would choose.
#pragma once

#include "files/CgatsLine.h"

#include <algorithm>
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

// The rows of one group (those that begin with the same number of TABs) read at one indentation.
struct RowGroupWay {
    std::size_t rowTabs = 0;
    std::vector<RowRead> rows; // in the order the group's rows stand in the chart
};

// A way of reading the format line, and for each group of rows every indentation at which all of its rows
// come apart into the table's columns.
struct RowTableWay {
    std::size_t formatTabs = 0;
    bool nameless = false;
    std::vector<std::vector<RowGroupWay>> groups;
    // For each group, every indentation of the family and what each of the group's rows gives at it, in
    // order: nothing from the first row that does not come apart on (the text a chart's first rows only).
    struct Start {
        std::size_t rowTabs = 0;
        std::vector<std::optional<RowRead>> rows;
    };
    std::vector<std::vector<Start>> starts;
    // Whether every group stands at least one way: the whole text is then a chart of this table.
    bool Whole() const
    {
        return std::all_of(groups.begin(), groups.end(), [](const auto& g) { return !g.empty(); });
    }
};

struct RowChart {
    std::string text;
    std::string description; // what the generator chose, for a failure's message
    std::string kind;        // for the counts
    std::int64_t start = 0, step = 10;
    std::size_t count = 0;
    std::vector<RowRead> rows;        // what it wrote, as read
    std::vector<std::size_t> groupOf; // each row's group
    bool cut = false;                 // its last row short of a value or two
    // Another table of the family writes the same text with other names or values (for a cut chart: any
    // table of the family writes it).
    bool marked = false;
    std::vector<RowTableWay> ways; // the writer's own way and every other that reads the text whole or not
    // The writer's own layout.
    std::size_t formatTabs = 0;
    bool nameless = false;
    std::vector<std::size_t> rowTabs; // each row's
};

// A field's value where it must be a number: a field in quotes is text.
inline std::optional<double> RowNumber(std::string_view field)
{
    if (!field.empty() && field.front() == '"')
        return std::nullopt;
    return CgatsStrictNumber(field);
}

// A name as written: a field that begins with a quote is the text up to its closing quote, any other the
// field as it stands.
inline std::string RowName(std::string_view field)
{
    if (field.empty() || field.front() != '"')
        return std::string(field);
    const std::size_t close = field.find('"', 1);
    return std::string(field.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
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

// The columns of a table as a way of reading the format line gives them.
struct RowTableColumns {
    bool table = false;
    std::size_t before = 0;     // columns before the spectrum, the nameless one counted
    std::size_t nameColumn = 0; // counted from 0
};

inline RowTableColumns ColumnsOf(const std::vector<std::string>& beforeNames, bool nameless)
{
    RowTableColumns c;
    c.before = beforeNames.size() + (nameless ? 1 : 0);
    const auto named = std::find(beforeNames.begin(), beforeNames.end(), "SAMPLE_NAME");
    if (nameless) {
        const bool numberNamed = std::any_of(beforeNames.begin(), beforeNames.end(),
                                             [](const std::string& n) { return n == "SampleID" || n == "SAMPLE_ID"; });
        c.nameColumn = named != beforeNames.end() ? static_cast<std::size_t>(named - beforeNames.begin()) + 1 : 1;
        c.table = !numberNamed && c.nameColumn < c.before;
    } else {
        // A first column named SAMPLE_NAME is the sample number's and the name's at once.
        c.nameColumn = named != beforeNames.end() ? static_cast<std::size_t>(named - beforeNames.begin()) : 1;
        c.table = c.nameColumn < c.before;
    }
    return c;
}

// Whether a row of rowTabs TABs and `empties` leading empty fields stands under a format line of formatTabs
// TABs and `nameless` (the TABs both begin with are the indentation of both).
inline bool OfTheFamily(std::size_t formatTabs, bool nameless, std::size_t rowTabs, std::size_t empties)
{
    return std::min(formatTabs + (nameless ? 1 : 0), rowTabs + empties) <= std::min(formatTabs, rowTabs);
}

// A row taken apart at rowTabs of its leading TABs under a table's columns: its name and values, or nothing
// where a spectral column holds no number or the row is short of one.
inline std::optional<RowRead> UnwriteRow(const TakenLine& line, std::size_t rowTabs, const RowTableColumns& c,
                                         std::size_t spectral)
{
    std::vector<std::string_view> fields(line.tabs - rowTabs);
    fields.insert(fields.end(), line.fields.begin(), line.fields.end());
    if (fields.size() < c.before + spectral)
        return std::nullopt;
    RowRead r{RowName(fields[c.nameColumn]), {}};
    for (std::size_t k = 0; k < spectral; ++k) {
        const auto v = RowNumber(fields[c.before + k]);
        if (!v)
            return std::nullopt;
        r.values.push_back(*v);
    }
    return r;
}

// Every way the chart's format line and rows come apart (the writer's own among them), from the lines' text.
inline std::vector<RowTableWay> UnwriteChart(std::string_view formatLine, const std::vector<std::string>& rowLines,
                                             const std::vector<std::string>& beforeNames, std::size_t spectral,
                                             const std::vector<std::size_t>& groupOf, std::size_t groups)
{
    const TakenLine format = TakeLine(formatLine);
    std::vector<TakenLine> rows;
    for (const auto& line : rowLines)
        rows.push_back(TakeLine(line));
    std::vector<RowTableWay> ways;
    for (const bool nameless : {false, true}) {
        if (nameless && format.tabs == 0)
            continue;
        const RowTableColumns c = ColumnsOf(beforeNames, nameless);
        if (!c.table)
            continue;
        RowTableWay way;
        way.formatTabs = format.tabs - (nameless ? 1 : 0);
        way.nameless = nameless;
        way.groups.resize(groups);
        for (std::size_t g = 0; g < groups; ++g) {
            std::size_t tabs = 0;
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (groupOf[i] == g)
                    tabs = rows[i].tabs;
            // More leading empty fields than columns before the spectrum leave a spectral column empty.
            for (std::size_t rowTabs = tabs + 1; rowTabs-- > (tabs > c.before ? tabs - c.before : 0);) {
                if (!OfTheFamily(way.formatTabs, nameless, rowTabs, tabs - rowTabs))
                    continue;
                RowGroupWay gw{rowTabs, {}};
                RowTableWay::Start start{rowTabs, {}};
                bool all = true;
                for (std::size_t i = 0; i < rows.size(); ++i)
                    if (groupOf[i] == g) {
                        const auto r = all ? UnwriteRow(rows[i], rowTabs, c, spectral) : std::nullopt;
                        all = r.has_value();
                        start.rows.push_back(r);
                        if (all)
                            gw.rows.push_back(*r);
                    }
                way.starts.resize(groups);
                way.starts[g].push_back(std::move(start));
                if (all)
                    way.groups[g].push_back(std::move(gw));
            }
        }
        ways.push_back(std::move(way));
    }
    return ways;
}

// The rows of one group out of a chart's rows.
inline std::vector<RowRead> GroupRows(const std::vector<RowRead>& rows, const std::vector<std::size_t>& groupOf,
                                      std::size_t g)
{
    std::vector<RowRead> out;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (groupOf[i] == g)
            out.push_back(rows[i]);
    return out;
}

// Whether rows read are those of a whole way of the chart's other than its own writing (any way of a cut chart).
inline bool ReadAsAnotherWay(const RowChart& c, const std::vector<RowRead>& rows)
{
    if (rows.size() != c.groupOf.size())
        return false;
    for (const RowTableWay& way : c.ways) {
        if (!way.Whole())
            continue;
        bool all = true;
        for (std::size_t g = 0; g < way.groups.size() && all; ++g) {
            const auto read = GroupRows(rows, c.groupOf, g);
            all = std::any_of(way.groups[g].begin(), way.groups[g].end(),
                              [&](const RowGroupWay& gw) { return gw.rows == read; });
        }
        if (all)
            return true;
    }
    return false;
}

// Whether a whole way reads other names or values than the writer wrote (any whole way, for a cut chart).
inline bool InDoubt(const RowChart& c)
{
    for (const RowTableWay& way : c.ways) {
        if (!way.Whole())
            continue;
        if (c.cut)
            return true;
        for (std::size_t g = 0; g < way.groups.size(); ++g) {
            const auto own = GroupRows(c.rows, c.groupOf, g);
            for (const RowGroupWay& gw : way.groups[g])
                if (gw.rows != own)
                    return true;
        }
    }
    return false;
}

// Whether the chart's first rows, up to one of them, are another table's first rows of the family with other
// names or values: the text to that row cannot tell which table wrote it, and a reader that takes the rows in
// turn may refuse the file there. Each group of rows (those of the same TABs) stands at one indentation: a way
// reads differently within the rows it takes apart where, in some group, it differs from the writer's rows
// before it fails, and before any other group, at the indentation that takes it furthest, fails.
inline bool InDoubtAtARow(const RowChart& c)
{
    const std::size_t none = SIZE_MAX;
    const std::size_t groups = c.groupOf.empty() ? 0 : *std::max_element(c.groupOf.begin(), c.groupOf.end()) + 1;
    for (const RowTableWay& way : c.ways) {
        // For each group and indentation: the chart's index of the first row that does not come apart, and of
        // the first that differs from what the writer wrote.
        std::vector<std::size_t> furthest(groups, none);
        struct Reach {
            std::size_t group, fails, differs;
        };
        std::vector<Reach> reaches;
        for (std::size_t g = 0; g < groups; ++g) {
            std::vector<std::size_t> members;
            for (std::size_t i = 0; i < c.groupOf.size(); ++i)
                if (c.groupOf[i] == g)
                    members.push_back(i);
            furthest[g] = members.front(); // no indentation of the family: its first row does not come apart
            if (g < way.starts.size())
                for (const RowTableWay::Start& start : way.starts[g]) {
                    Reach r{g, none, none};
                    for (std::size_t k = 0; k < members.size(); ++k) {
                        if (!start.rows[k]) {
                            r.fails = members[k];
                            break;
                        }
                        if (r.differs == none && *start.rows[k] != c.rows[members[k]])
                            r.differs = members[k];
                    }
                    furthest[g] = std::max(furthest[g], r.fails);
                    reaches.push_back(r);
                }
        }
        for (const Reach& r : reaches) {
            if (r.differs == none || r.differs >= r.fails)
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
    const bool nameless = pick(5) == 0;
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
        {"CMYK", {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}},
        {"text columns", {"DATE"}},
        {"text columns", {"DATE", "TIME"}},
        {"text columns", {"STATUS"}},
        {"text columns", {"SAMPLE_LOC"}},
        {"text columns", {"DATE", "TIME", "STATUS"}},
        {"mixed", {"SAMPLE_LOC", "RGB_R", "RGB_G", "RGB_B"}},
        {"mixed", {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "DATE", "TIME"}},
        {"mixed", {"STATUS", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}},
    };
    const Others& other = others[pick(std::size(others))];
    before.insert(before.end(), other.names.begin(), other.names.end());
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
    const bool someEmptyNumbers = !nameless && pick(4) == 0;
    enum NameStyle { Patch, QuotedPatch, BareNumber, QuotedNumber, BareEmpty, QuotedEmpty, WithQuote, Styles };
    const std::size_t styleA = pick(Styles), styleB = pick(3) == 0 ? pick(Styles) : styleA;
    const bool extras = pick(3) == 0;
    const std::size_t rowsCount = 1 + pick(4);
    const std::size_t commonRowTabs = pick(2) == 0 ? formatTabs : indent();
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
        case Patch: {
            static const char* const names[] = {"P", "Red patch", "Ω 中 é", "A"};
            const std::size_t n = pick(std::size(names));
            name = nameField = std::string(names[n]) + (n == 0 || n == 3 ? rs : "");
            break;
        }
        case QuotedPatch: {
            static const char* const names[] = {"P", "Red patch", "Ω 中 é", "A"};
            const std::size_t n = pick(std::size(names));
            name = std::string(names[n]) + (n == 0 || n == 3 ? rs : "");
            nameField = "\"" + name + "\"";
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
        default: {
            static const char* const names[] = {"Tile 12\"", "5\" tile", "A\"B\"C"};
            name = nameField = names[pick(std::size(names))];
        }
        }
        std::vector<std::string> fields;
        bool emptyNumber = someEmptyNumbers && (r == 1 || pick(2) == 0);
        const auto numberField = [&] {
            switch (numberStyle) {
            case 0: return rs;
            case 1: return std::string(r < 10 ? "A0" : "A") + rs;
            case 2: return "\"" + rs + "\"";
            default: return "10" + rs;
            }
        };
        // The row's indentation, redrawn until the row stands in the family and at the indentation of the
        // rows before it that begin with as many TABs; else at the format line's, with its sample number.
        std::size_t rowTabs = 0, empties = 0;
        for (int attempt = 0;; ++attempt) {
            if (attempt == 30) {
                emptyNumber = false;
                rowTabs = formatTabs;
            } else {
                rowTabs = pick(2) ? commonRowTabs : indent();
            }
            empties = emptyNumber ? (nameField.empty() ? 2 : 1) : 0;
            bool fits = OfTheFamily(formatTabs, nameless, rowTabs, empties);
            for (std::size_t i = 0; i < leadingTabs.size(); ++i)
                fits = fits && (leadingTabs[i] != rowTabs + empties || rowTabsOf[i] == rowTabs);
            if (fits || attempt == 30)
                break;
        }
        fields.push_back(emptyNumber ? std::string() : numberField());
        fields.push_back(nameField);
        for (std::size_t i = 0; i < other.names.size(); ++i) {
            const std::string& col = other.names[i];
            if (col.starts_with("RGB_"))
                fields.push_back(std::to_string((ri * 37 + static_cast<int>(i) * 60) % 256));
            else if (col.starts_with("CMYK_"))
                fields.push_back(std::to_string((ri * 10 + static_cast<int>(i) * 25) % 101));
            else if (col == "DATE")
                fields.push_back(slashDate ? "3/7/2024" : "2024-03-07");
            else if (col == "TIME")
                fields.push_back("09:0" + rs);
            else if (col == "STATUS")
                fields.push_back("OK");
            else
                fields.push_back("R1C" + rs);
        }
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
    // The groups: rows that begin with the same number of TABs.
    std::vector<std::size_t> groupTabs;
    for (const std::size_t t : leadingTabs) {
        const auto at = std::find(groupTabs.begin(), groupTabs.end(), t);
        c.groupOf.push_back(static_cast<std::size_t>(at - groupTabs.begin()));
        if (at == groupTabs.end())
            groupTabs.push_back(t);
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
    c.ways = UnwriteChart(formatLine, rowLines, before, c.count, c.groupOf, groupTabs.size());
    c.marked = InDoubt(c) || InDoubtAtARow(c);

    bool deeper = false, shallower = false;
    for (const std::size_t t : rowTabsOf) {
        deeper = deeper || t > formatTabs;
        shallower = shallower || t < formatTabs;
    }
    c.kind = std::string(other.kind) + (nameless ? ", nameless column" : "") +
             (deeper && shallower ? ", rows deeper and shallower"
              : deeper            ? ", rows deeper"
              : shallower         ? ", rows shallower"
              : formatTabs > 0    ? ", table indented"
                                  : "");
    c.description = "format line behind " + std::to_string(formatTabs) + " TABs" + (formatBlanks ? " and blanks" : "") +
                    (nameless ? ", a nameless column" : "") + ", " + std::to_string(c.count) + " spectral columns" +
                    rowsWhat + ", " + (endLine == "END_DATA" ? "" : "END_DATA behind TABs, ") +
                    (lineEnd == "\n" ? "LF" : "CR LF");
    return c;
}

// Whether the writer's own layout takes its text apart into the rows it wrote: the generator's check of itself
// (a cut chart's own layout leaves its last row short).
inline bool UnwritesAsWritten(const RowChart& c)
{
    for (const RowTableWay& way : c.ways) {
        if (way.formatTabs != c.formatTabs || way.nameless != c.nameless)
            continue;
        for (std::size_t g = 0; g < way.groups.size(); ++g) {
            const auto own = GroupRows(c.rows, c.groupOf, g);
            std::size_t tabs = 0;
            bool cutGroup = false;
            for (std::size_t i = 0; i < c.rowTabs.size(); ++i)
                if (c.groupOf[i] == g) {
                    tabs = c.rowTabs[i];
                    cutGroup = cutGroup || (c.cut && i + 1 == c.rowTabs.size());
                }
            const bool found = std::any_of(way.groups[g].begin(), way.groups[g].end(), [&](const RowGroupWay& gw) {
                return gw.rowTabs == tabs && gw.rows == own;
            });
            if (found == cutGroup)
                return false;
        }
        return true;
    }
    return false;
}

} // namespace kv::testing
