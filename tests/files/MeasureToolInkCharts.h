// Spreadsheet copies of tint charts keyed by their inks, each with what it wrote: every row's name, key, values and
// layout, as MeasureToolTextRowCharts.h records them, so that the same tables of the bytes (WritersTablesOf) and
// the same judge (JudgeTextRow) weigh them.
//
// The family is what a person gets who copies such a chart out of a spreadsheet into the minimal file of
// docs/measuretool.md:
// - a tint ramp of one to four inks (Cyan, Magenta, Yellow, Black), 0% to 100% by 50, 25, 20, 10, 5 or 2, its
//   names 0% .. 100% or "0" .. "100", and a paper row (Paper, PAPER or Substrate), first or last: 2 to 200
//   patches;
// - keyed by the row's ink (the paper row by the first ink or by Paper), by TBD, N.A. or none on every row, by
//   fractions (1.5, 2.5 .., or "0.5", "1.5" ..), by a key's form (P-1, #3, Row 1, A1-a), by the day it was
//   measured, or by plain numbers (the writer's own form, for comparison);
// - the format lines SampleID<TAB>SAMPLE_NAME..., Key<TAB>SAMPLE_NAME..., <TAB>SAMPLE_NAME... (the key in a
//   nameless first column), <TAB>Key<TAB>SAMPLE_NAME... and <TAB>SampleID<TAB>SAMPLE_NAME...; CMYK, RGB, both,
//   CMYK_C, CMYK_K or RGB_R alone, or no colorant; the spectrum 550 to 570, 400 to 700 or 380 to 730 nm by 10;
// - the rows behind the table's TABs, or behind one TAB more; some rows a TAB deeper with their key (the paper row
//   alone, or rows here and there), their neighbours behind the table's TABs with the key kept or left empty
//   (then, where the empty key's TAB is the deeper rows' one, a TAB group stands in two layouts and no table reads
//   it as written);
// - a value beyond the last name on every row, on some rows or on none.
#pragma once

#include "MeasureToolTextRowCharts.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kv::testing {

// A chart of the family: what it wrote, as the second look's charts record it, and its kind for the counts.
struct InkChart {
    TextRowChart chart;
    std::string kind;
};

// A reflectance as a spectrophotometer's export prints it (four decimals), of a tint of an ink at a wavelength:
// the paper's white pulled down, in the ink's own band, in proportion to the tint. Different rows hold different
// values, so that a row read from another's fields is told.
inline std::string InkReflectance(int ink, int tint, std::int64_t w, int row)
{
    // Each ink absorbs around its own band: cyan the reds, magenta the greens, yellow the blues, black all.
    static const double centres[] = {650, 540, 440, 550};
    static const double widths[] = {70, 50, 45, 1000};
    const double paper = 0.86 + 0.04 * std::sin(static_cast<double>(w) / 60.0);
    const double band = ink < 0 ? 0 : std::exp(-std::pow((static_cast<double>(w) - centres[ink]) / widths[ink], 2));
    const double value = paper * (1 - 0.9 * band * tint / 100.0) + 0.0001 * (row % 97);
    char text[16];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

inline InkChart GenerateInkChart(std::mt19937_64& random)
{
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    InkChart ink;
    TextRowChart& c = ink.chart;
    static const std::int64_t starts[] = {550, 550, 400, 380};
    static const std::int64_t ends[] = {570, 570, 700, 730};
    const std::size_t grid = pick(std::size(starts));
    c.start = starts[grid];
    c.step = 10;
    c.columns.spectral = static_cast<std::size_t>((ends[grid] - c.start) / c.step + 1);

    // The format line.
    enum Head { SampleId, Key, Nameless, IndentedKey, IndentedSampleId };
    const Head head = static_cast<Head>(pick(5));
    static const char* const heads[] = {"SampleID\tSAMPLE_NAME", "Key\tSAMPLE_NAME", "\tSAMPLE_NAME",
                                        "\tKey\tSAMPLE_NAME", "\tSampleID\tSAMPLE_NAME"};
    static const std::vector<std::string> colorantSets[] = {
        {},
        {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"},
        {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"},
        {"RGB_R", "RGB_G", "RGB_B"},
        {"RGB_R", "RGB_G", "RGB_B", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"},
        {"CMYK_C"},
        {"CMYK_K"},
        {"RGB_R"}};
    const std::vector<std::string>& colorants = colorantSets[pick(std::size(colorantSets))];
    c.columns.formatLine = heads[head];
    c.columns.before = head == Nameless ? std::vector<std::string>{"SAMPLE_NAME"}
                       : head == Key || head == IndentedKey ? std::vector<std::string>{"Key", "SAMPLE_NAME"}
                                                            : std::vector<std::string>{"SampleID", "SAMPLE_NAME"};
    c.columns.before.insert(c.columns.before.end(), colorants.begin(), colorants.end());
    for (const std::string& name : colorants)
        c.columns.formatLine += "\t" + name;
    for (std::size_t k = 0; k < c.columns.spectral; ++k)
        c.columns.formatLine += "\tnm" + std::to_string(c.start + c.step * static_cast<std::int64_t>(k));
    c.namelessWritten = head == Nameless;
    // The written reading's indentation: the format line's TABs, its nameless column's TAB not counted.
    const std::size_t readingTabs = head == SampleId || head == Key || head == Nameless ? 0 : 1;

    // The patches: the paper row, then each ink's ramp, or the ramps and then the paper row.
    static const char* const inks[] = {"Cyan", "Magenta", "Yellow", "Black"};
    const std::size_t firstInk = pick(4);
    const std::size_t inkCount = 1 + pick(4);
    static const int tintSteps[] = {50, 25, 20, 10, 10, 5, 2};
    const int tintStep = tintSteps[pick(std::size(tintSteps))];
    const std::size_t ramp = static_cast<std::size_t>(100 / tintStep + 1);
    const std::size_t most = std::min<std::size_t>(200, 1 + inkCount * ramp);
    // Mostly a few patches, as a person copies to try; now and then the whole chart.
    const std::size_t rowsCount = pick(3) ? 2 + pick(std::min<std::size_t>(most, 8) - 1) : 2 + pick(most - 1);
    const bool paperFirst = pick(2) == 0;
    static const char* const papers[] = {"Paper", "PAPER", "Substrate"};
    const std::string paper = papers[pick(std::size(papers))];
    const bool quotedTints = pick(3) == 0;
    struct Patch {
        int ink; // -1 for the paper
        int tint;
        std::string name;
    };
    std::vector<Patch> patches;
    for (std::size_t i = 0; patches.size() + 1 < rowsCount; ++i) {
        const int inkAt = static_cast<int>((firstInk + i / ramp) % 4);
        const int tint = static_cast<int>(i % ramp) * tintStep;
        patches.push_back({inkAt, tint, quotedTints ? "\"" + std::to_string(tint) + "\"" : std::to_string(tint) + "%"});
    }
    patches.insert(paperFirst ? patches.begin() : patches.end(), Patch{-1, 0, paper});

    // The keys.
    enum KeyStyle { InkKeys, Tbd, NotAvailable, NoneKeys, Fractions, QuotedFractions, Dashed, Hash, RowWord,
                    LetterDigitLetter, Date, Numbers, KeyStyles };
    const KeyStyle keyStyle = static_cast<KeyStyle>(pick(KeyStyles));
    static const char* const keyNames[] = {"keyed by its inks", "keys TBD", "keys N.A.", "keys none",
                                           "fraction keys", "quoted fraction keys", "keys P-1 ..", "keys #1 ..",
                                           "keys Row 1 ..", "keys A1-a ..", "keys a date", "keys 1 .."};
    const bool paperKeyedPaper = pick(2) == 0;
    const auto keyOf = [&](std::size_t r, const Patch& p) -> std::string {
        const std::string rs = std::to_string(r);
        switch (keyStyle) {
        case InkKeys: return p.ink >= 0 ? inks[p.ink] : paperKeyedPaper ? "Paper" : inks[firstInk];
        case Tbd: return "TBD";
        case NotAvailable: return "N.A.";
        case NoneKeys: return "none";
        case Fractions: return std::to_string(r) + ".5";
        case QuotedFractions: return "\"" + std::to_string(r - 1) + ".5\"";
        case Dashed: return "P-" + rs;
        case Hash: return "#" + rs;
        case RowWord: return "Row " + rs;
        case LetterDigitLetter: return "A" + rs + "-a";
        case Date: return "2024-03-07";
        default: return rs;
        }
    };

    // The layout: the table behind the reading's TABs or one more; rows a TAB deeper with their key; empty keys.
    const std::size_t tableTabs = readingTabs + (pick(4) == 0 ? 1 : 0);
    enum Deeper { NoneDeeper, PaperDeeper, SomeDeeper, EveryDeeper };
    const Deeper deeper = static_cast<Deeper>(pick(4));
    enum EmptyKeys { KeysKept, NeighboursEmpty, SomeEmpty };
    const EmptyKeys emptyKeys = static_cast<EmptyKeys>(pick(3));
    enum Beyond { NoneBeyond, SomeBeyond, EveryBeyond };
    const Beyond beyond = static_cast<Beyond>(pick(3));
    const bool beyondHalf = pick(2) == 0; // 0.5, as copies often end, or the next wavelength's value

    std::vector<std::string> rowLines;
    std::string rowsWhat;
    std::size_t deeperRows = 0, emptied = 0, beyondRows = 0;
    for (std::size_t r = 1; r <= patches.size(); ++r) {
        const Patch& p = patches[r - 1];
        const bool isPaper = p.ink < 0;
        const bool rowDeeper = deeper == EveryDeeper || (deeper == PaperDeeper && isPaper) ||
                               (deeper == SomeDeeper && (isPaper || pick(3) == 0));
        // A key left empty: beside a deeper row, or here and there; a deeper row keeps its key.
        const bool nextToDeeper = deeper == PaperDeeper && (paperFirst ? r == 2 : r + 1 == patches.size());
        const bool emptyKey = !rowDeeper && ((emptyKeys == NeighboursEmpty && (nextToDeeper || deeper != PaperDeeper)) ||
                                             (emptyKeys == SomeEmpty && pick(2) == 0));
        const std::string key = emptyKey ? std::string() : keyOf(r, p);
        std::vector<std::string> fields{key, p.name};
        const int ri = static_cast<int>(r);
        for (const std::string& colorant : colorants) {
            int v = 0;
            if (colorant.starts_with("CMYK")) {
                const int of = colorant.back() == 'C' ? 0 : colorant.back() == 'M' ? 1 : colorant.back() == 'Y' ? 2 : 3;
                v = of == p.ink ? p.tint : 0;
            } else {
                // The ink's screen colour: cyan takes red away, magenta green, yellow blue, black all three.
                const int of = colorant.back() == 'R' ? 0 : colorant.back() == 'G' ? 1 : 2;
                v = p.ink == of || p.ink == 3 ? 255 - p.tint * 255 / 100 : 255;
            }
            fields.push_back(std::to_string(v));
        }
        RowRead truth{RowName(p.name), {}};
        for (std::size_t k = 0; k < c.columns.spectral; ++k) {
            const std::string v = InkReflectance(p.ink, p.tint, c.start + c.step * static_cast<std::int64_t>(k), ri);
            fields.push_back(v);
            truth.values.push_back(std::strtod(v.c_str(), nullptr));
        }
        const bool valueBeyond = beyond == EveryBeyond || (beyond == SomeBeyond && pick(2) == 0);
        if (valueBeyond)
            fields.push_back(beyondHalf ? "0.5" : InkReflectance(p.ink, p.tint, ends[grid] + c.step, ri));
        const std::size_t rowTabs = tableTabs + (rowDeeper ? 1 : 0);
        rowLines.push_back(WriteRow(c, rowTabs, fields, std::move(truth), valueBeyond, p.name, key));
        deeperRows += rowDeeper;
        emptied += emptyKey;
        beyondRows += valueBeyond;
        if (r <= 6 || r == patches.size())
            rowsWhat += "; row " + std::to_string(r) + " behind " + std::to_string(rowTabs) + " TABs, " +
                        (emptyKey ? std::string("an empty key") : "key [" + key + "]") + ", name [" + p.name + "]" +
                        (valueBeyond ? ", a value beyond" : "");
    }
    FinishGeneratedChart(c, std::move(rowLines), patches.size(), pick(2) != 0);

    static const char* const headNames[] = {"SampleID", "Key", "nameless column", "indented Key", "indented SampleID"};
    static const char* const deeperNames[] = {"", ", the paper row deeper", ", some rows deeper", ", every row deeper"};
    static const char* const emptyNames[] = {"", ", empty keys beside", ", some keys empty"};
    static const char* const beyondNames[] = {"", ", a value beyond on some rows", ", a value beyond on every row"};
    ink.kind = std::string(headNames[head]) + ", " + keyNames[keyStyle] + deeperNames[deeper] +
               (emptied ? emptyNames[emptyKeys] : "") + beyondNames[beyond] + (c.copy ? ", two layouts in a TAB group" : "");
    c.description = ink.kind + "; " +
                    (colorants.empty() ? std::string("no colorant") : colorants.size() == 1 ? colorants[0]
                     : colorants.size() == 3 ? std::string("RGB") : colorants.size() == 4 ? std::string("CMYK")
                                                                                : std::string("RGB and CMYK")) +
                    ", " + std::to_string(c.columns.spectral) + " spectral columns, " + std::to_string(patches.size()) +
                    " patches (" + std::to_string(inkCount) + " inks by " + std::to_string(tintStep) + "%, the paper " +
                    (paperFirst ? "first" : "last") + "), the table behind " + std::to_string(tableTabs) + " TABs, " +
                    std::to_string(deeperRows) + " rows deeper, " + std::to_string(emptied) + " keys empty, " +
                    std::to_string(beyondRows) + " with a value beyond" + rowsWhat;
    return ink;
}

} // namespace kv::testing
