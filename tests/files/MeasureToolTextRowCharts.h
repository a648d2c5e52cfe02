// MeasureTool charts for the reader's second look, each with what it wrote (every row's name and values), and the
// ways a chart's bytes let each of its rows be read, for the check that no row is read with a patch's name taken
// for a colorant's value, a sample number or a key.
//
// The family is what writers and spreadsheet copies write where a writer of MeasureTool charts, as
// MeasureToolRowCharts.h has it, would not:
// - texts in MeasureTool's own colorants RGB_R to CMYK_K that no device writes there: TBD, N.A., none, Paper, a
//   date; on a paper patch's every colorant, on one colorant of some rows, on a whole column, or N.A. in the first
//   colorant of the rows of a nameless first column;
// - keys of no plain number's form: P-1, A1-a, #3, K1, keys with a blank (Row 1, Patch 3), a key that is the row's
//   own name (Cyan, Cyan) or another row's colorant text; and the writer's own forms (1, A01, "3");
// - names of patches, of per-cent and quoted numbers (25%, 100%, "100");
// - a value beyond the last name on some rows or on every row;
// - the format lines SampleID<TAB>SAMPLE_NAME..., Key<TAB>SAMPLE_NAME..., <TAB>SAMPLE_NAME... (a nameless first
//   column, the key's) and <TAB>Key<TAB>SAMPLE_NAME...; RGB, CMYK, RGB_R and CMYK_K, and no colorant;
// - rows in the table's indentation with their keys, and rows with an empty key behind one TAB more: two TAB
//   groups at most, each in one layout;
// - and the spreadsheet copy: its paper row, first or last, a TAB deeper with its key, the rows next to it with an
//   empty key behind the same TABs, named as per-cent or quoted numbers. Its deeper row and the rows beside it
//   stand in two layouts of one TAB group, so no table reads it as written.
//
// The ways of a row are those the reader's rules define (docs/measuretool.md, "Reading" and "Layout"): each
// reading of the format line (its TABs its indentation; and, where no column is named SampleID, its last TAB a
// nameless first column), and each number of the row's leading TABs, k = t, t - 1 or t - 2, taken as indentation,
// the TABs after those empty first fields. A way reads the row where every spectral value is a number (a field in
// quotes is text), whatever its colorants and key hold. A way takes a name where it reads, in one of RGB_R to
// CMYK_K, a patch's name (a text: no bare number, a field in quotes is text), or as the sample number or a key before
// the name a patch's name of neither a writer's form (12, "12", A01) nor a key's (a digit, no quote, no number), while
// another way of the row reads the same field as the row's name with every spectral value a number and each of
// RGB_R to CMYK_K a number, nothing, a placeholder or TBD, N.A., none: for a text in a colorant (Paper, Cyan, A1,
// a date), whatever that way reads as the sample number, a key or beyond; for a placeholder there ("100", 50%),
// where that way's sample number and keys protect the name (ProtectingKey: a key of TBD, a fraction, P-1 or an
// ink's name as a key of 2 does); for a name taken for the sample number or a key, where that way also holds the
// sample number and keys as a writer writes them (nothing, of a writer's form or the row's name itself), and has a
// sample-number column. A field is told by its place among the
// row's fields after its leading TABs. TBD, N.A. and none and a placeholder's word (n/a, #N/A, -, --, ?, x, ff, na),
// in any letter case, name no patch. Nor does a name that stands in the same column of every other row of the
// reading: there it is a column's one text.
#pragma once

#include "MeasureToolRowCharts.h"
#include "model/CollectionDocument.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::testing {

// A chart's format line and its rows as they stand in its text: the line after BEGIN_DATA_FORMAT, and the lines
// between each BEGIN_DATA and its END_DATA (behind any TABs); CR LF, LF or CR ends a line.
struct ChartLines {
    std::string formatLine;
    std::vector<std::string> rows;
};

inline ChartLines LinesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    const auto keyword = [](std::string_view line) {
        while (!line.empty() && (line.front() == '\t' || line.front() == ' '))
            line.remove_prefix(1);
        return line;
    };
    ChartLines c;
    bool inData = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (inData && keyword(lines[i]) == "END_DATA")
            inData = false;
        else if (inData)
            c.rows.emplace_back(lines[i]);
        else if (lines[i] == "BEGIN_DATA_FORMAT" && i + 1 < lines.size())
            c.formatLine = std::string(lines[i + 1]);
        else if (lines[i] == "BEGIN_DATA")
            inData = true;
    }
    return c;
}

// What the check of a chart needs: its format line, its rows, the names of the format line's columns before its
// spectrum (no nameless column among them), and the values each row's spectrum holds.
struct ChartColumns {
    std::string formatLine;
    std::vector<std::string> rows;
    std::vector<std::string> before;
    std::size_t spectral = 0;
};

// A word that names no patch where it stands as a name (as written, quotes and all).
inline bool NamesNoPatch(std::string_view name)
{
    static const std::array<std::string_view, 11> words{"n/a", "#n/a", "-", "--", "?", "x", "ff", "na", "tbd", "n.a.", "none"};
    std::string l(name);
    for (char& ch : l)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return std::find(words.begin(), words.end(), l) != words.end();
}

// Whether a field, as written, is a patch's name: a text that names a patch.
inline bool PatchNameText(std::string_view f)
{
    return RowText(f) && !NamesNoPatch(f);
}

// Whether a field is an ink's name, as a chart keyed by its inks has it: Cyan, Magenta, Yellow, Black, in any case.
inline bool InkKey(std::string_view f)
{
    static const std::array<std::string_view, 4> inks{"cyan", "magenta", "yellow", "black"};
    std::string lower(f);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return std::find(inks.begin(), inks.end(), lower) != inks.end();
}

// Whether a field taken for a sample number or key is a patch's name: of neither a writer's form nor a key's, no
// number in quotes ("1.5" keys a chart as 1.5 does) and no ink's name (a chart keyed by its inks).
inline bool PatchNameAsKey(std::string_view f)
{
    const bool keyForm = f.find('"') == std::string_view::npos && !RowPlaceholder(f) &&
                         std::any_of(f.begin(), f.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
    const bool quotedNumber = f.size() > 2 && f.front() == '"' && f.back() == '"' &&
                              CgatsStrictNumber(f.substr(1, f.size() - 2)).has_value();
    return PatchNameText(f) && !RowSampleNumber(f) && !keyForm && !quotedNumber && !InkKey(f);
}

// Whether a field read as the sample number or a key before the name leaves the name no way into a colorant, as
// the manual's table of words has it: nothing or a writer's form, the row's name itself, TBD, N.A., none or a
// placeholder, a number bare or in quotes (1.5, "0.5"), a key's form (P-1, #3, Row 1, a date), or an ink's name
// keying a chart by its inks.
inline bool ProtectingKey(std::string_view f, std::string_view name)
{
    const bool keyForm = f.find('"') == std::string_view::npos && !RowNumber(f) &&
                         std::any_of(f.begin(), f.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
    const bool quotedNumber = f.size() > 2 && f.front() == '"' && f.back() == '"' &&
                              CgatsStrictNumber(f.substr(1, f.size() - 2)).has_value();
    return RowSampleNumber(f) || f == name || NamesNoPatch(f) || RowPlaceholder(f) || RowNumber(f).has_value() ||
           quotedNumber || keyForm || InkKey(f);
}

// The rows of a document as read, and whether its grid is the one given.
inline std::vector<RowRead> RowsOf(const CollectionDocument& doc)
{
    std::vector<RowRead> rows;
    for (const auto& s : doc.specimens())
        rows.push_back({s->Id1, s->DataOriginal});
    return rows;
}

inline bool OnGrid(const CollectionDocument& doc, std::int64_t start, std::int64_t step, std::size_t count)
{
    for (const auto& s : doc.specimens())
        if (s->DataStart != start || s->DataInc != step || s->NumData != static_cast<std::int64_t>(count) ||
            s->DataEnd != start + step * static_cast<std::int64_t>(count - 1) || s->DataOriginal.size() != count)
            return false;
    return true;
}

// A format line's columns before its spectrum, where it names `named` spectral columns last.
inline std::vector<std::string> ColumnsBefore(const std::string& formatLine, std::size_t named)
{
    const TakenLine format = TakeLine(formatLine);
    const std::size_t before = format.fields.size() > named ? format.fields.size() - named : 0;
    return {format.fields.begin(), format.fields.begin() + static_cast<std::ptrdiff_t>(before)};
}

// One way to read a row: its reading of the format line, its TABs of indentation, what it reads where it reads
// every spectral value, and the name it moves into a colorant, with the colorant's name, where it moves one.
struct RowWay {
    std::size_t reading = 0;
    std::size_t rowTabs = 0;
    std::optional<RowRead> read;
    std::string moved, into;             // the name taken as written, and the column
    std::vector<std::string> colorantTexts; // the texts it holds in RGB_R to CMYK_K, as written
    std::vector<std::pair<std::string, std::string>> before; // each column before the spectrum, and its field
};

// Each row's ways, under each reading of the format line.
struct RowWays {
    std::vector<RowReading> readings;
    std::vector<std::vector<RowWay>> rows;
};

inline RowWays WaysOf(const ChartColumns& chart)
{
    RowWays w;
    const TakenLine format = TakeLine(chart.formatLine);
    for (const bool nameless : {false, true})
        if (const auto r = ReadingOf(format.tabs, chart.before, nameless))
            w.readings.push_back(*r);
    for (const std::string& line : chart.rows) {
        const TakenLine row = TakeLine(line);
        struct Taken {
            std::size_t empties = 0;
            const RowReading* reading = nullptr;
            // Every spectral value a number; its colorants as a writer writes them; its sample number and keys
            // too; its sample number and keys of a kind that protects the name.
            bool whole = false, colorants = true, keys = true, protecting = true;
        };
        std::vector<Taken> taken;
        std::vector<RowWay> ways;
        const auto field = [&](std::size_t empties, std::size_t column) -> std::string_view {
            if (column < empties || column - empties >= row.fields.size())
                return {};
            return row.fields[column - empties];
        };
        for (std::size_t r = 0; r < w.readings.size(); ++r)
            for (std::size_t empties = 0; empties <= std::min<std::size_t>(row.tabs, 2); ++empties) {
                const RowReading& reading = w.readings[r];
                Taken t{empties, &reading, row.fields.size() + empties >= reading.before + chart.spectral, true};
                RowWay way{r, row.tabs - empties, std::nullopt, {}, {}, {}, {}};
                RowRead read{RowName(field(empties, reading.nameColumn)), {}};
                for (std::size_t k = 0; k < chart.spectral && t.whole; ++k) {
                    const auto v = RowNumber(field(empties, reading.before + k));
                    t.whole = v.has_value();
                    if (v)
                        read.values.push_back(*v);
                }
                const std::string_view name = field(empties, reading.nameColumn);
                const std::size_t nameless = reading.nameless ? 1 : 0;
                for (std::size_t c = 0; c < reading.before; ++c) {
                    const std::string_view f = field(empties, c);
                    const bool colorant = std::find(reading.colorants.begin(), reading.colorants.end(), c) !=
                                          reading.colorants.end();
                    way.before.emplace_back(c < nameless ? std::string() : chart.before[c - nameless], std::string(f));
                    if (colorant && PatchNameText(f) && !RowPlaceholder(f))
                        t.colorants = false;
                    if (!colorant && c < reading.nameColumn && !RowSampleNumber(f) && f != name)
                        t.keys = false;
                    if (!colorant && c < reading.nameColumn && !ProtectingKey(f, name))
                        t.protecting = false;
                    if (colorant && RowText(f))
                        way.colorantTexts.emplace_back(f);
                }
                if (t.whole)
                    way.read = std::move(read);
                taken.push_back(t);
                ways.push_back(std::move(way));
            }
        // A field is told by its place among the row's fields after its leading TABs.
        for (std::size_t a = 0; a < ways.size(); ++a) {
            if (!ways[a].read)
                continue;
            const RowReading& ra = *taken[a].reading;
            for (std::size_t c = 0; c < ra.before && ways[a].moved.empty(); ++c) {
                const bool colorant = std::find(ra.colorants.begin(), ra.colorants.end(), c) != ra.colorants.end();
                if (!colorant && c >= ra.nameColumn)
                    continue;
                const std::string_view f = field(taken[a].empties, c);
                if (colorant ? !PatchNameText(f) : !PatchNameAsKey(f) || f == field(taken[a].empties, ra.nameColumn))
                    continue;
                for (std::size_t b = 0; b < ways.size(); ++b) {
                    // A text moved into a colorant: whatever the way that reads it as the name reads as the sample
                    // number or a key; a placeholder ("100", 50%): where that way's keys protect the name. A name
                    // taken for a key: where that way holds the row as a writer writes it.
                    const bool keysHold = colorant ? !RowPlaceholder(f) || taken[b].protecting : taken[b].keys;
                    if (b != a && taken[b].whole && taken[b].colorants && keysHold &&
                        (colorant || taken[b].reading->nameColumn != 0) &&
                        taken[b].reading->nameColumn + taken[a].empties == c + taken[b].empties) {
                        ways[a].moved = std::string(f);
                        ways[a].into = ways[a].before[c].first;
                        break;
                    }
                }
            }
        }
        w.rows.push_back(std::move(ways));
    }
    return w;
}

// How row `row` of a reading (each row's name and values) stands by the ways of its TABs: read by none, by one that
// moves no name into a colorant, or only by ways that move one; for these `moved` says the name and where the first
// puts it. A name that a way reading another row of the reading so holds in a colorant is moved by none.
enum class RowReadBy { NoWay, AWayMovingNoName, OnlyWaysMovingAName };

inline RowReadBy WaysReading(const RowWays& w, const std::vector<RowRead>& reading, std::size_t row,
                             std::string* moved = nullptr)
{
    // The same text in the same column of every other row of the reading.
    const auto everyOther = [&](const RowWay& moving) {
        bool any = false;
        for (std::size_t other = 0; other < w.rows.size() && other < reading.size(); ++other) {
            if (other == row)
                continue;
            any = true;
            bool held = false;
            for (const RowWay& way : w.rows[other])
                held = held || (way.read == reading[other] &&
                                std::find(way.before.begin(), way.before.end(), std::make_pair(moving.into, moving.moved)) !=
                                    way.before.end());
            if (!held)
                return false;
        }
        return any;
    };
    const RowRead& read = reading[row];
    RowReadBy by = RowReadBy::NoWay;
    for (const RowWay& way : w.rows[row])
        if (way.read == read) {
            if (way.moved.empty() || everyOther(way))
                return RowReadBy::AWayMovingNoName;
            if (by == RowReadBy::NoWay && moved)
                *moved = way.moved + " in " + way.into + ", with " + std::to_string(way.rowTabs) +
                         " of its TABs as indentation";
            by = RowReadBy::OnlyWaysMovingAName;
        }
    return by;
}

// For a failure's message: the first row of a reading that only ways moving a name read, and how ("row 2 reads
// Paper in CMYK_C, ..."), a line of its own; nothing where there is none.
inline std::string FirstRowMovingAName(const RowWays& w, const std::optional<std::vector<RowRead>>& reading)
{
    for (std::size_t row = 0; reading && row < reading->size() && row < w.rows.size(); ++row)
        if (std::string moved; WaysReading(w, *reading, row, &moved) == RowReadBy::OnlyWaysMovingAName)
            return "row " + std::to_string(row + 1) + " reads " + moved + "\n";
    return {};
}

// A chart of the family: its text, what the generator chose, and what it wrote.
struct TextRowChart {
    std::string text;
    std::string description; // what the generator chose, for a failure's message
    std::int64_t start = 550, step = 10;
    ChartColumns columns;
    std::vector<RowRead> rows; // as written: each row's name as read and its values
    bool copy = false;         // the spreadsheet copy: its deeper row beside rows of the other layout
    // The layout each row was written in: the format line's reading (the key in the nameless column, or in a
    // column of its own) and the row's TABs of indentation, an empty key being a field of its own after them.
    bool namelessWritten = false;
    std::vector<std::size_t> writtenTabs;
    std::vector<bool> beyond; // each row written with a value beyond its last name
    // Each row's name as written, and its key (nothing where it is empty).
    std::vector<std::string> names, keys;
};

// A row written behind `rowTabs` TABs, its fields joined by TABs, with what the chart records of it: its name and
// values as written, its layout, whether it has a value beyond, its name and key (nothing where it is empty).
inline std::string WriteRow(TextRowChart& c, std::size_t rowTabs, const std::vector<std::string>& fields, RowRead truth,
                            bool valueBeyond, const std::string& name, const std::string& key)
{
    std::string line(rowTabs, '\t');
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? "\t" : "") + fields[i];
    c.rows.push_back(std::move(truth));
    c.writtenTabs.push_back(rowTabs);
    c.beyond.push_back(valueBeyond);
    c.names.push_back(name);
    c.keys.push_back(key);
    return line;
}

// A generated chart's rows, with whether it is a spreadsheet copy (a group of rows that begin with the same TABs in
// two layouts: a row a TAB deeper with its key beside rows whose empty key stands behind the same TAB), and its text
// under the manual's minimal header, `sets` announced, its lines ended by CR LF or LF.
inline void FinishGeneratedChart(TextRowChart& c, std::vector<std::string> rowLines, std::size_t sets, bool crlf)
{
    std::vector<std::pair<std::size_t, std::size_t>> groups; // leading TABs, written TABs
    for (std::size_t i = 0; i < rowLines.size(); ++i) {
        const std::size_t leading = TakeLine(rowLines[i]).tabs;
        for (const auto& [l, w] : groups)
            c.copy = c.copy || (l == leading && w != c.writtenTabs[i]);
        groups.emplace_back(leading, c.writtenTabs[i]);
    }
    std::vector<std::string> lines{"LGOROWLENGTH\t6", "BEGIN_DATA_FORMAT", c.columns.formatLine, "END_DATA_FORMAT",
                                   "NUMBER_OF_SETS\t" + std::to_string(sets), "BEGIN_DATA"};
    lines.insert(lines.end(), rowLines.begin(), rowLines.end());
    lines.push_back("END_DATA");
    for (const std::string& line : lines)
        c.text += line + (crlf ? "\r\n" : "\n");
    c.columns.rows = std::move(rowLines);
}

// A chart worked out by hand under `format`, its last three columns nm550 to nm570: each row's line, the TABs and
// key it was written with, its name, values and whether a value beyond follows.
struct HandRow {
    std::string line;
    std::size_t writtenTabs;
    std::string key, name;
    std::vector<double> values;
    bool beyond = false;
};
inline TextRowChart HandChart(const std::string& format, bool nameless, const std::vector<HandRow>& rows)
{
    TextRowChart c;
    c.start = 550;
    c.columns.spectral = 3;
    c.columns.formatLine = format;
    const TakenLine taken = TakeLine(format);
    c.columns.before.assign(taken.fields.begin(), taken.fields.end() - 3);
    c.namelessWritten = nameless;
    for (const HandRow& r : rows) {
        c.columns.rows.push_back(r.line);
        WriteRow(c, r.writtenTabs, {}, {RowName(r.name), r.values}, r.beyond, r.name, r.key);
    }
    return c;
}

inline TextRowChart GenerateTextRowChart(std::mt19937_64& random)
{
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    TextRowChart c;
    static const std::int64_t starts[] = {550, 550, 550, 400, 380};
    static const std::int64_t ends[] = {570, 570, 600, 700, 730};
    c.start = starts[pick(std::size(starts))];
    const std::int64_t end = ends[pick(std::size(ends))];
    c.columns.spectral = static_cast<std::size_t>((end - c.start) / c.step + 1);

    // The format line: the key's and the name's columns, or a nameless first column, behind none or one TAB.
    enum Head { SampleId, Key, Nameless, IndentedKey };
    const Head head = static_cast<Head>(pick(4));
    static const char* const heads[] = {"SampleID\tSAMPLE_NAME", "Key\tSAMPLE_NAME", "\tSAMPLE_NAME", "\tKey\tSAMPLE_NAME"};
    static const std::vector<std::string> colorantSets[] = {{},
                                                            {"RGB_R", "RGB_G", "RGB_B"},
                                                            {"RGB_R", "RGB_G", "RGB_B"},
                                                            {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"},
                                                            {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"},
                                                            {"RGB_R", "CMYK_K"}};
    const std::vector<std::string>& colorants = colorantSets[pick(std::size(colorantSets))];
    c.columns.before = head == Nameless ? std::vector<std::string>{"SAMPLE_NAME"}
                                        : std::vector<std::string>{head == SampleId ? "SampleID" : "Key", "SAMPLE_NAME"};
    c.columns.before.insert(c.columns.before.end(), colorants.begin(), colorants.end());
    c.columns.formatLine = heads[head];
    for (const std::string& name : colorants)
        c.columns.formatLine += "\t" + name;
    for (std::size_t k = 0; k < c.columns.spectral; ++k)
        c.columns.formatLine += "\tnm" + std::to_string(c.start + c.step * static_cast<std::int64_t>(k));

    // The text in the colorants, and where it stands.
    enum TextIn { NoText, PaperRow, SomeRows, WholeColumn, FirstColumn };
    const TextIn textIn = colorants.empty() ? NoText : static_cast<TextIn>(pick(5));
    static const char* const texts[] = {"TBD", "N.A.", "none", "Paper", "2024-03-07"};
    const std::string word = textIn == FirstColumn || (head == Nameless && pick(2)) ? "N.A." : texts[pick(std::size(texts))];
    const std::size_t textColumn = textIn == FirstColumn || colorants.empty() ? 0 : pick(colorants.size());

    const std::size_t rowsCount = 1 + pick(4);
    const bool copy = rowsCount >= 2 && pick(4) == 0;
    c.copy = copy;
    c.namelessWritten = head == Nameless;
    const std::size_t paperRow = copy ? (pick(2) ? 1 : rowsCount) : 1 + pick(rowsCount);
    // The rows' indentation: the table's, or none under the indented key.
    const std::size_t tableTabs = head == IndentedKey ? (pick(3) ? 1 : 0) : (pick(3) ? 0 : 1);
    enum EmptyKeys { NoneEmpty, FirstEmpty, SomeEmpty, AllEmpty };
    const EmptyKeys emptyKeys = static_cast<EmptyKeys>(pick(4));
    // Keys: the writer's forms, and those of no plain number's form.
    const std::size_t keyStyle = pick(11);
    enum Beyond { NoneBeyond, SomeBeyond, EveryBeyond };
    const Beyond beyond = static_cast<Beyond>(pick(3));
    const bool numberNames = pick(3) == 0; // per-cent and quoted numbers
    const std::string lineEnd = pick(2) ? "\r\n" : "\n";

    std::vector<std::string> rowLines;
    std::string rowsWhat;
    for (std::size_t r = 1; r <= rowsCount; ++r) {
        const std::string rs = std::to_string(r);
        const int ri = static_cast<int>(r);
        const bool deeper = copy && r == paperRow;
        const bool nextToDeeper = copy && (paperRow == 1 ? r == 2 : r + 1 == paperRow);
        // The name.
        std::string nameField;
        static const char* const patches[] = {"Cyan", "Magenta", "Yellow", "Red", "Mid grey ", "A", "Paper"};
        static const char* const numbers[] = {"25%", "100%", "\"100\"", "\"12\"", "50%"};
        if ((numberNames && !deeper) || nextToDeeper) {
            nameField = numbers[pick(std::size(numbers))];
        } else {
            const std::size_t n = pick(std::size(patches));
            nameField = std::string(patches[n]) + (n == 4 || n == 5 ? rs : "");
        }
        if (textIn == PaperRow && r == paperRow && word != "Paper")
            nameField = "Paper";
        if (nameField == word)
            nameField = "P" + rs;
        // The key.
        const bool emptyKey = nextToDeeper || (!deeper && (emptyKeys == AllEmpty || (emptyKeys == FirstEmpty && r == 1) ||
                                                           (emptyKeys == SomeEmpty && pick(2) == 0)));
        std::string key;
        switch (keyStyle) {
        case 0: key = rs; break;
        case 1: key = "A0" + rs; break;
        case 2: key = "\"" + rs + "\""; break;
        case 3: key = "P-" + rs; break;
        case 4: key = "A" + rs + "-a"; break;
        case 5: key = "#" + rs; break;
        case 6: key = "K" + rs; break;
        case 7: key = "Row " + rs; break;
        case 8: key = "Patch " + rs; break;
        case 9: key = nameField; break;
        default: key = textIn == NoText || r == paperRow ? "P-" + rs : word; break;
        }
        // The colorants, the text where it stands.
        std::vector<std::string> fields;
        fields.push_back(emptyKey ? std::string() : key);
        fields.push_back(nameField);
        const bool textRow = textIn == SomeRows && (r == paperRow || pick(2) == 0);
        for (std::size_t i = 0; i < colorants.size(); ++i) {
            const bool text = (textIn == PaperRow && r == paperRow) || (textRow && i == textColumn) ||
                              ((textIn == WholeColumn || textIn == FirstColumn) && i == textColumn);
            const int v = colorants[i].starts_with("RGB") ? (ri * 37 + static_cast<int>(i) * 60) % 256
                                                         : (ri * 10 + static_cast<int>(i) * 25) % 101;
            fields.push_back(text ? word : std::to_string(v));
        }
        RowRead truth{RowName(nameField), {}};
        for (std::size_t k = 0; k < c.columns.spectral; ++k) {
            const std::string v = RowValue(ri, c.start + c.step * static_cast<std::int64_t>(k));
            fields.push_back(v);
            truth.values.push_back(std::strtod(v.c_str(), nullptr));
        }
        const bool valueBeyond = beyond == EveryBeyond || (beyond == SomeBeyond && pick(2) == 0);
        if (valueBeyond)
            fields.push_back("0.9");
        const std::size_t rowTabs = tableTabs + (deeper ? 1 : 0);
        rowLines.push_back(WriteRow(c, rowTabs, fields, std::move(truth), valueBeyond, nameField,
                                    emptyKey ? std::string() : key));
        rowsWhat += "; row " + rs + " behind " + std::to_string(rowTabs) + " TABs, " +
                    (emptyKey ? std::string("an empty key") : "key [" + key + "]") + ", name [" + nameField + "]" +
                    (valueBeyond ? ", a value beyond" : "");
    }
    c.columns.rows = rowLines;
    std::vector<std::string> lines{"LGOROWLENGTH\t1", "CREATED\t\"3/7/2024\"", "NUMBER_OF_SETS\t" + std::to_string(rowsCount),
                                   "BEGIN_DATA_FORMAT", c.columns.formatLine, "END_DATA_FORMAT", "BEGIN_DATA"};
    lines.insert(lines.end(), rowLines.begin(), rowLines.end());
    lines.push_back("END_DATA");
    for (const std::string& line : lines)
        c.text += line + lineEnd;

    static const char* const headNames[] = {"SampleID", "Key", "nameless column", "indented Key"};
    static const char* const textNames[] = {"", ", text in a paper row", ", text in some rows", ", text in a column",
                                            ", N.A. first"};
    const std::string kind = std::string(headNames[head]) + ", " +
             (colorants.empty() ? "spectral" : colorants.size() == 3 ? "RGB" : colorants.size() == 4 ? "CMYK" : "RGB_R and CMYK_K") +
             textNames[textIn] + (copy ? ", a spreadsheet copy" : "");
    c.description = kind + ", " + std::to_string(c.columns.spectral) + " spectral columns, the table behind " +
                    std::to_string(tableTabs) + " TABs, " +
                    (textIn == NoText ? std::string("no colorant text") : "colorant text [" + word + "]") + rowsWhat;
    return c;
}

// The tables of a chart's bytes, judged by what its generator wrote. A table is one reading of the format line
// with one number of indentation TABs for each group of rows (those that begin with the same TABs); it holds a row
// as a writer writes it where every spectral value is a number, each of RGB_R to CMYK_K a number, nothing, a
// placeholder or TBD, N.A., none, and the sample number and any key before the name nothing, of a writer's form,
// TBD, N.A., none or a placeholder, a fraction (1.5, "0.5") or the row's name itself. The written table is the
// generator's own layout of every row, where one table has it (a spreadsheet copy's TAB group stands in two
// layouts, so none has); it is a writer's where it holds every row so, or, for a family whose keys are the chart's
// own (`chartsOwnKeys`: P-1, Row 1, an ink's name, a date), where its colorants are, whatever its keys.
struct WritersTables {
    // Every table that reads each row's spectrum whole, whatever its other fields hold: its reading, each row's
    // name read so many fields further on than written, the fields it reads beyond each row's last name, and
    // whether it holds every row as a writer writes it.
    struct Whole {
        std::vector<RowRead> read;
        std::vector<long> nameShift;
        std::vector<long> beyond;
        bool writers = false;
    };
    std::vector<Whole> whole;
    bool writtenIsWriters = false; // the written table is a writer's
    RowWays ways;                  // the ways of each row's TABs
};

// Whether a field taken for a sample number or a key before the name is one as a writer writes it.
inline bool WritersKey(std::string_view f, std::string_view name)
{
    const bool quotedNumber = f.size() > 2 && f.front() == '"' && f.back() == '"' &&
                              CgatsStrictNumber(f.substr(1, f.size() - 2)).has_value();
    return RowSampleNumber(f) || f == name || NamesNoPatch(f) || RowPlaceholder(f) || RowNumber(f).has_value() ||
           quotedNumber;
}

inline WritersTables WritersTablesOf(const TextRowChart& c, bool chartsOwnKeys = false)
{
    WritersTables w;
    w.ways = WaysOf(c.columns);
    const RowWays& ways = w.ways;
    const TakenLine format = TakeLine(c.columns.formatLine);
    std::vector<std::size_t> tabs, groupTabs, groupOf;
    for (const std::string& line : c.columns.rows) {
        tabs.push_back(TakeLine(line).tabs);
        const auto at = std::find(groupTabs.begin(), groupTabs.end(), tabs.back());
        groupOf.push_back(static_cast<std::size_t>(at - groupTabs.begin()));
        if (at == groupTabs.end())
            groupTabs.push_back(tabs.back());
    }
    // Each group's written indentation, where all its rows share one: then one table is the generator's own
    // layout of every row (a spreadsheet copy's TAB group stands in two layouts, so none is).
    std::vector<std::optional<std::size_t>> writtenK(groupTabs.size());
    bool writtenTable = !c.copy;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        auto& k = writtenK[groupOf[i]];
        writtenTable = writtenTable && (!k || *k == c.writtenTabs[i]);
        k = c.writtenTabs[i];
    }
    // Where each row's name stands as written, counted among its fields after its leading TABs (an empty key
    // being a field of its own).
    std::vector<long> writtenName(tabs.size(), 0);
    if (const auto r = ReadingOf(format.tabs, c.columns.before, c.namelessWritten))
        for (std::size_t i = 0; i < tabs.size(); ++i)
            writtenName[i] = static_cast<long>(r->nameColumn) - static_cast<long>(tabs[i] - c.writtenTabs[i]);
    // Whether a way holds its row as a writer writes it, by the fields it reads before the spectrum: its colorants
    // alone, or its keys too.
    const auto writers = [](const RowReading& reading, const RowWay& way, bool keys) {
        const std::string& name = way.before[reading.nameColumn].second;
        for (std::size_t col = 0; col < way.before.size(); ++col) {
            const std::string& f = way.before[col].second;
            const bool colorant = std::find(reading.colorants.begin(), reading.colorants.end(), col) != reading.colorants.end();
            if (colorant ? RowText(f) && !RowPlaceholder(f) && !NamesNoPatch(f)
                         : keys && col < reading.nameColumn && !WritersKey(f, name))
                return false;
        }
        return true;
    };
    for (std::size_t r = 0; r < ways.readings.size(); ++r) {
        const RowReading& reading = ways.readings[r];
        // Each group's empty first fields: none, one or two of its TABs.
        std::vector<std::size_t> empties(groupTabs.size(), 0);
        for (bool more = true; more;) {
            WritersTables::Whole t;
            bool whole = true, holds = true, colorants = true,
                 written = reading.nameless == c.namelessWritten && writtenTable;
            for (std::size_t i = 0; i < tabs.size() && whole; ++i) {
                const std::size_t e = empties[groupOf[i]];
                const auto way = std::find_if(ways.rows[i].begin(), ways.rows[i].end(), [&](const RowWay& x) {
                    return x.reading == r && x.rowTabs == tabs[i] - e;
                });
                whole = way != ways.rows[i].end() && way->read.has_value();
                if (!whole)
                    break;
                written = written && writtenK[groupOf[i]] == tabs[i] - e;
                holds = holds && writers(reading, *way, true);
                colorants = colorants && writers(reading, *way, false);
                t.read.push_back(*way->read);
                t.nameShift.push_back(static_cast<long>(reading.nameColumn) - static_cast<long>(e) - writtenName[i]);
                t.beyond.push_back(static_cast<long>(TakeLine(c.columns.rows[i]).fields.size() + e) -
                                   static_cast<long>(reading.before + c.columns.spectral));
            }
            if (whole) {
                t.writers = holds;
                w.writtenIsWriters = w.writtenIsWriters || ((chartsOwnKeys ? colorants : holds) && written);
                w.whole.push_back(std::move(t));
            }
            more = false;
            for (std::size_t g = 0; g < groupTabs.size() && !more; ++g) {
                more = ++empties[g] <= std::min<std::size_t>(groupTabs[g], 2);
                if (!more)
                    empties[g] = 0;
            }
        }
    }
    return w;
}

// How a reader's answer stands by what the generator wrote:
// - read as written;
// - read as a writer's table other than the written one (a twin), where the written one is no writer's, or where a
//   twin reads the rows otherwise beside it: the bytes are then that writer's too;
// - refused where some twin reads the rows otherwise, or where the written table is no writer's;
// anything else is a fault: read otherwise, or refused where the written table is the only writer's.
enum class TextRowOutcome {
    AsWritten,
    AsTwin,
    RefusedWithTwin,
    RefusedSecondLook,
    OneFieldOverBeyond,
    ReadOtherwise,
    RefusedOnlyWritten
};

inline const char* TextRowOutcomeName(TextRowOutcome o)
{
    switch (o) {
    case TextRowOutcome::AsWritten: return "read as written";
    case TextRowOutcome::AsTwin: return "read as a writer's table other than the written one";
    case TextRowOutcome::RefusedWithTwin: return "refused, another writer's table reading the rows otherwise";
    case TextRowOutcome::RefusedSecondLook: return "refused, the written table no writer's";
    case TextRowOutcome::OneFieldOverBeyond:
        return "read with rows one field over, each with a value beyond its last name (Limits)";
    case TextRowOutcome::ReadOtherwise: return "read otherwise than written, by no writer's table";
    default: return "refused, the written table the only writer's";
    }
}

inline bool TextRowFault(TextRowOutcome o)
{
    return o == TextRowOutcome::ReadOtherwise || o == TextRowOutcome::RefusedOnlyWritten;
}

// `read`: the rows read, on the chart's grid, or nothing where the file is refused. `oneFieldOverBefore`: the
// chart is one that the build before the second look weighed names moved read one field over, as this reading has
// it; no other is excused so.
//
// A writer's table other than the written one excuses a reading, or a refusal, only where it moves no row's name:
// no row of it is read only in ways that hold a text in RGB_R to CMYK_K that another way of the row reads as its
// name (or take a patch's name for a key), whatever that way reads as the key; and, where the written table is a
// writer's, it reads beyond the last name of no row that ends there as written.
inline TextRowOutcome JudgeTextRow(const TextRowChart& c, const WritersTables& w,
                                   const std::optional<std::vector<RowRead>>& read, bool oneFieldOverBefore = false)
{
    const auto movesAName = [&](const std::vector<RowRead>& rows) {
        for (std::size_t r = 0; r < rows.size() && r < w.ways.rows.size(); ++r)
            if (WaysReading(w.ways, rows, r) == RowReadBy::OnlyWaysMovingAName)
                return true;
        return false;
    };
    const auto runsPast = [&](const WritersTables::Whole& t) {
        for (std::size_t r = 0; w.writtenIsWriters && r < t.beyond.size() && r < c.beyond.size(); ++r)
            if (t.beyond[r] > 0 && !c.beyond[r])
                return true;
        return false;
    };
    // A row read one field over, as the Limits have it: its name taken for the key, the next field as the name, and
    // its value beyond read as its last value.
    const auto oneFieldOver = [&](const WritersTables::Whole& t) {
        for (std::size_t r = 0; r < t.read.size() && r < c.rows.size(); ++r)
            if (t.read[r] != c.rows[r] && t.nameShift[r] == 1 && c.beyond[r])
                return true;
        return false;
    };
    // A twin that reads a row one field over leaves a refusal sound, and excuses its own reading only where the
    // build before read the chart so.
    const auto writers = [&](const auto& reading, bool asRead) {
        return std::any_of(w.whole.begin(), w.whole.end(), [&](const WritersTables::Whole& t) {
            return t.writers && reading(t.read) && !runsPast(t) && (!asRead || oneFieldOverBefore || !oneFieldOver(t)) &&
                   !movesAName(t.read);
        });
    };
    const bool twin = writers([&](const std::vector<RowRead>& r) { return r != c.rows; }, false);
    if (!read)
        return !w.writtenIsWriters ? TextRowOutcome::RefusedSecondLook
               : twin              ? TextRowOutcome::RefusedWithTwin
                                   : TextRowOutcome::RefusedOnlyWritten;
    if (*read == c.rows)
        return TextRowOutcome::AsWritten;
    if (writers([&](const std::vector<RowRead>& r) { return r == *read; }, true))
        return TextRowOutcome::AsTwin;
    // The limit the manual states: on the second look, the rows that a whole table reads otherwise than written
    // may be read one field over (the name taken for the sample number or key, the next field as the name), each
    // of them with a value beyond its last name, which that table reads as the last value, where the row's key is
    // of no writer's form, or its name could be a key (a name of a key's or a writer's form, such as Mid grey 1,
    // A2 or "100", not a patch's name such as Paper, Cyan or 25%), or the written table is no writer's (it holds a
    // text in a colorant); and only where the build before read it so too, so that the limit grows no new kind,
    // and never where a row of it moves a name.
    for (const WritersTables::Whole& t : w.whole) {
        if (!oneFieldOverBefore || t.read != *read || movesAName(t.read))
            continue;
        bool over = true;
        for (std::size_t r = 0; r < t.read.size() && over; ++r)
            over = t.read[r] == c.rows[r] ||
                   (t.nameShift[r] == 1 && c.beyond[r] &&
                    (!w.writtenIsWriters || !RowSampleNumber(c.keys[r]) || !PatchNameAsKey(c.names[r])));
        if (over)
            return TextRowOutcome::OneFieldOverBeyond;
    }
    return TextRowOutcome::ReadOtherwise;
}

// A chart's outcome in a word, for the comparison of builds: a reading otherwise than written told apart where one
// of its rows is read only in ways that move a name.
inline std::string TextRowVerdict(const TextRowChart& c, TextRowOutcome o, const WritersTables& w,
                                  const std::optional<std::vector<RowRead>>& read)
{
    // A twin that reads a row one field over, as the Limits have it, is told as such.
    const auto oneFieldOver = [&] {
        for (const WritersTables::Whole& t : w.whole)
            for (std::size_t r = 0; read && t.read == *read && r < t.read.size() && r < c.rows.size(); ++r)
                if (t.read[r] != c.rows[r] && t.nameShift[r] == 1 && c.beyond[r])
                    return true;
        return false;
    };
    switch (o) {
    case TextRowOutcome::AsWritten: return "as written";
    case TextRowOutcome::AsTwin: return oneFieldOver() ? "one field over" : "as a twin";
    case TextRowOutcome::RefusedOnlyWritten: return "refused in doubt";
    case TextRowOutcome::RefusedWithTwin:
    case TextRowOutcome::RefusedSecondLook: return "refused";
    case TextRowOutcome::OneFieldOverBeyond: return "one field over";
    default: break;
    }
    for (std::size_t r = 0; read && r < read->size() && r < w.ways.rows.size(); ++r)
        if (WaysReading(w.ways, *read, r) == RowReadBy::OnlyWaysMovingAName)
            return "a name moved";
    return "read otherwise";
}

} // namespace kv::testing
