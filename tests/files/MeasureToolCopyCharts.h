// Spreadsheet copies of charts keyed by their inks or colour names, each with what it wrote: every row's name, key,
// values and layout, as MeasureToolTextRowCharts.h records them, so that the same tables of the bytes
// (WritersTablesOf) and the same judge (JudgeTextRow) weigh them.
//
// The family is what a person gets who copies an instrument's chart out of a spreadsheet, written apart from the
// other families' generators:
// - a tint chart of the four inks (Cyan 50, Magenta 100 ...) or a chart of colours (Red, Green, Orange ...), 2 to 24
//   patches, with a paper row (Paper, PAPER, Substrate, paper white, White) first, in the middle, last, or none;
// - keyed by the row's ink or colour name (the paper row by the first ink, by Paper or by White), and now and then
//   by plain numbers or P1 .. for comparison; under the format lines SampleID<TAB>SAMPLE_NAME...,
//   Key<TAB>SAMPLE_NAME..., <TAB>SAMPLE_NAME... and <TAB><TAB>SAMPLE_NAME... (the key in a nameless first column),
//   <TAB>Key<TAB>SAMPLE_NAME... (the key in its column, or a sample number before it in the nameless one),
//   <TAB>SampleID<TAB>SAMPLE_NAME... and <TAB><TAB>Patch<TAB>SAMPLE_NAME...;
// - names bare (a tint 50, a number 102, the placeholder -), per-cent (50%), quoted ("50"), or words (Patch 2);
// - CMYK, RGB, both, CMYK_K or RGB_R alone, or no colorant, holding what a device writes: CMYK 0 to 100, some with
//   a decimal (99.7), RGB 0 to 255 (189); the spectrum reflectance factors under 1 at 550 to 570, 550 to 600 or
//   400 to 700 nm by 10, printed with two or four decimals: so every row holds values of two scales, and a reading
//   one field over puts a colorant's 99.7 or 189 among reflectance factors;
// - the rows behind the table's TABs or one more; the paper row, or rows here and there, a TAB deeper with their
//   key, their neighbours with the key kept or left empty (then a TAB group may stand in two layouts);
// - a value beyond the last name on every row, on some rows or on none.
#pragma once

#include "MeasureToolTextRowCharts.h"

#include <algorithm>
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
struct CopyChart {
    TextRowChart chart;
    std::string kind;
};

// Whether a row's spectrum holds values of two scales: a value over 2 where the median of its values is at most
// 1.5 (a colorant's 99.7 or 189 among reflectance factors).
inline bool TwoScales(const std::vector<double>& values)
{
    if (values.empty())
        return false;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    return median <= 1.5 && sorted.back() > 2;
}

inline bool AnyRowOnTwoScales(const std::vector<RowRead>& rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const RowRead& r) { return TwoScales(r.values); });
}

// A patch's reflectance at a wavelength: the paper's white pulled down in the band the patch absorbs, by its depth
// (0 to 1); row `row` shifts it a little, so that no two rows are alike.
inline double CopyReflectance(double centre, double width, double depth, std::int64_t w, int row)
{
    const double paper = 0.88 + 0.03 * std::cos(static_cast<double>(w) / 45.0);
    const double band = std::exp(-std::pow((static_cast<double>(w) - centre) / width, 2));
    return paper * (1 - 0.92 * depth * band) + 0.001 * (row % 37);
}

inline CopyChart GenerateCopyChart(std::mt19937_64& random)
{
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    CopyChart copy;
    TextRowChart& c = copy.chart;
    static const std::int64_t starts[] = {550, 550, 550, 400};
    static const std::int64_t ends[] = {570, 570, 600, 700};
    const std::size_t grid = pick(std::size(starts));
    c.start = starts[grid];
    c.step = 10;
    c.columns.spectral = static_cast<std::size_t>((ends[grid] - c.start) / c.step + 1);

    // The format line.
    enum Head { SampleId, Key, Nameless, TwoTabsNameless, IndentedKey, NumberedKey, IndentedSampleId, TwoTabsPatch, Heads };
    const Head head = static_cast<Head>(pick(Heads));
    static const char* const heads[] = {"SampleID\tSAMPLE_NAME", "Key\tSAMPLE_NAME",   "\tSAMPLE_NAME",
                                        "\t\tSAMPLE_NAME",       "\tKey\tSAMPLE_NAME", "\tKey\tSAMPLE_NAME",
                                        "\tSampleID\tSAMPLE_NAME", "\t\tPatch\tSAMPLE_NAME"};
    static const std::vector<std::string> colorantSets[] = {
        {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"},
        {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"},
        {"RGB_R", "RGB_G", "RGB_B"},
        {"RGB_R", "RGB_G", "RGB_B"},
        {"RGB_R", "RGB_G", "RGB_B", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"},
        {"CMYK_K"},
        {"RGB_R"},
        {}};
    const std::vector<std::string>& colorants = colorantSets[pick(std::size(colorantSets))];
    const bool nameless = head == Nameless || head == TwoTabsNameless || head == NumberedKey;
    c.columns.formatLine = heads[head];
    c.columns.before = head == Nameless || head == TwoTabsNameless ? std::vector<std::string>{"SAMPLE_NAME"}
                       : head == SampleId || head == IndentedSampleId ? std::vector<std::string>{"SampleID", "SAMPLE_NAME"}
                       : head == TwoTabsPatch                         ? std::vector<std::string>{"Patch", "SAMPLE_NAME"}
                                                                      : std::vector<std::string>{"Key", "SAMPLE_NAME"};
    c.columns.before.insert(c.columns.before.end(), colorants.begin(), colorants.end());
    for (const std::string& name : colorants)
        c.columns.formatLine += "\t" + name;
    for (std::size_t k = 0; k < c.columns.spectral; ++k)
        c.columns.formatLine += "\tnm" + std::to_string(c.start + c.step * static_cast<std::int64_t>(k));
    c.namelessWritten = nameless;
    const std::size_t formatTabs = TakeLine(c.columns.formatLine).tabs;
    // The written reading's indentation: the format line's TABs, its nameless column's TAB not counted.
    const std::size_t readingTabs = formatTabs - (nameless ? 1 : 0);

    // The patches: a tint chart of the inks, or a chart of colours, and perhaps a paper row.
    struct Patch {
        std::string subject; // the ink's or colour's name, the row's key where the chart is keyed by them
        double centre, width, depth;
        int tint = 0;       // of a tint chart; 0 for the paper
        int colour = 0;     // of a chart of colours, its index
        bool paper = false;
    };
    static const char* const inks[] = {"Cyan", "Magenta", "Yellow", "Black"};
    static const double inkCentres[] = {640, 540, 450, 550}, inkWidths[] = {80, 50, 45, 900};
    static const char* const colours[] = {"Red", "Green", "Blue", "Orange", "Violet", "Grey", "Brown", "Pink"};
    static const double colourCentres[] = {500, 600, 580, 470, 540, 550, 480, 530};
    static const double colourWidths[] = {90, 80, 90, 60, 70, 900, 120, 50};
    static const int colourRgb[][3] = {{237, 28, 36}, {0, 166, 81}, {0, 84, 166}, {247, 148, 29},
                                       {146, 39, 143}, {128, 128, 128}, {117, 76, 36}, {244, 154, 193}};
    const bool tints = pick(2) == 0;
    const std::size_t rowsCount = pick(5) ? 2 + pick(5) : 7 + pick(18);
    enum PaperAt { PaperFirst, PaperMiddle, PaperLast, NoPaper };
    const PaperAt paperAt = static_cast<PaperAt>(pick(4));
    static const char* const papers[] = {"Paper", "PAPER", "Substrate", "paper white", "White"};
    const std::string paperName = papers[pick(std::size(papers))];
    const std::size_t firstInk = pick(4);
    static const int tintSteps[] = {50, 25, 20, 10};
    const int tintStep = tintSteps[pick(std::size(tintSteps))];
    const std::size_t ramp = static_cast<std::size_t>(100 / tintStep);
    std::vector<Patch> patches;
    for (std::size_t i = 0; patches.size() + (paperAt == NoPaper ? 0 : 1) < rowsCount; ++i) {
        if (tints) {
            const std::size_t ink = (firstInk + i / ramp) % 4;
            const int tint = static_cast<int>(1 + i % ramp) * tintStep;
            patches.push_back({inks[ink], inkCentres[ink], inkWidths[ink], tint / 100.0, tint, 0, false});
        } else {
            const std::size_t at = (i + firstInk) % std::size(colours);
            patches.push_back({colours[at], colourCentres[at], colourWidths[at], 0.5 + 0.06 * static_cast<double>(at),
                               0, static_cast<int>(at), false});
        }
    }
    if (paperAt != NoPaper) {
        const std::size_t at = paperAt == PaperFirst ? 0 : paperAt == PaperLast ? patches.size() : (patches.size() + 1) / 2;
        patches.insert(patches.begin() + static_cast<std::ptrdiff_t>(at), Patch{"", 550, 900, 0, 0, 0, true});
    }

    // The keys: the patch's ink or colour name mostly; the paper's by the first ink or colour, by Paper or White.
    enum KeyStyle { Subject, Numbers, PKeys };
    const std::size_t keyDraw = pick(8);
    const KeyStyle keyStyle = keyDraw < 6 ? Subject : keyDraw == 6 ? Numbers : PKeys;
    static const char* const paperKeys[] = {"", "Paper", "White"};
    const std::string paperKey = paperKeys[pick(std::size(paperKeys))];
    const auto keyOf = [&](std::size_t r, const Patch& p) -> std::string {
        switch (keyStyle) {
        case Subject:
            return !p.paper ? p.subject : !paperKey.empty() ? paperKey : tints ? inks[firstInk] : colours[firstInk];
        case Numbers: return std::to_string(r);
        default: return "P" + std::to_string(r);
        }
    };

    // The names.
    enum NameStyle { Bare, PerCent, Quoted, Words };
    const NameStyle nameStyle = static_cast<NameStyle>(pick(4));
    const int firstNumber = 100 + static_cast<int>(pick(30));
    const auto nameOf = [&](std::size_t r, const Patch& p) -> std::string {
        if (p.paper)
            return paperName;
        const int number = tints ? p.tint : firstNumber + static_cast<int>(r);
        switch (nameStyle) {
        case Bare: return tints || pick(6) ? std::to_string(number) : "-";
        case PerCent: return std::to_string(tints ? p.tint : number % 100) + "%";
        case Quoted: return "\"" + std::to_string(number) + "\"";
        default: return tints ? p.subject.substr(0, 1) + std::to_string(p.tint) : "Patch " + std::to_string(r);
        }
    };

    // The layout: the table behind the reading's TABs or one more; rows a TAB deeper with their key; empty keys.
    const std::size_t tableTabs = readingTabs + (pick(4) == 0 ? 1 : 0);
    enum Deeper { NoneDeeper, PaperDeeper, SomeDeeper };
    const Deeper deeper = static_cast<Deeper>(paperAt == NoPaper ? pick(2) * 2 : pick(3));
    const bool emptyBeside = pick(3) == 0;
    enum Beyond { NoneBeyond, SomeBeyond, EveryBeyond };
    const Beyond beyond = static_cast<Beyond>(pick(3));
    const bool beyondHalf = pick(2) == 0; // 0.5, as copies often end, or the next wavelength's value
    const bool fourDecimals = pick(2) == 0;
    const bool cmykDecimals = pick(3) == 0; // 99.7, as a converted colour's colorants print

    std::vector<std::string> rowLines;
    std::string rowsWhat;
    std::size_t deeperRows = 0, emptied = 0, beyondRows = 0;
    std::size_t paperRow = 0;
    for (std::size_t r = 1; r <= patches.size(); ++r)
        if (patches[r - 1].paper)
            paperRow = r;
    for (std::size_t r = 1; r <= patches.size(); ++r) {
        const Patch& p = patches[r - 1];
        const int ri = static_cast<int>(r);
        const bool rowDeeper = (deeper == PaperDeeper && p.paper) || (deeper == SomeDeeper && pick(3) == 0);
        const bool besideDeeper = deeper == PaperDeeper && paperRow && (r + 1 == paperRow || r == paperRow + 1);
        const bool emptyKey = !rowDeeper && emptyBeside && (besideDeeper || (deeper == SomeDeeper && pick(2) == 0));
        const std::string key = emptyKey ? std::string() : keyOf(r, p);
        const std::string name = nameOf(r, p);
        std::vector<std::string> fields;
        if (head == NumberedKey)
            fields.push_back(std::to_string(r));
        fields.push_back(key);
        fields.push_back(name);
        char text[16];
        for (const std::string& colorant : colorants) {
            if (colorant.starts_with("CMYK")) {
                const std::size_t of = colorant.back() == 'C' ? 0 : colorant.back() == 'M' ? 1 : colorant.back() == 'Y' ? 2 : 3;
                double v = 0;
                if (p.paper)
                    v = 0;
                else if (tints)
                    v = p.subject == inks[of] ? p.tint : 0;
                else {
                    const int rgb = colourRgb[p.colour][of < 3 ? of : 0];
                    v = of < 3 ? 100.0 * (255 - rgb) / 255.0 : 100.0 * (255 - std::max({colourRgb[p.colour][0],
                        colourRgb[p.colour][1], colourRgb[p.colour][2]})) / 255.0;
                }
                if (cmykDecimals)
                    std::snprintf(text, sizeof text, "%.1f", v > 0 ? std::min(99.7, v - 0.1 * (ri % 4)) : 0.0);
                else
                    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(v)));
            } else {
                const std::size_t of = colorant.back() == 'R' ? 0 : colorant.back() == 'G' ? 1 : 2;
                int v = 255;
                if (!p.paper && tints)
                    v = p.subject == inks[of] || p.subject == inks[3] ? 255 - p.tint * 255 / 100 : 255;
                else if (!p.paper)
                    v = colourRgb[p.colour][of];
                std::snprintf(text, sizeof text, "%d", v);
            }
            fields.emplace_back(text);
        }
        RowRead truth{RowName(name), {}};
        for (std::size_t k = 0; k < c.columns.spectral; ++k) {
            const std::int64_t w = c.start + c.step * static_cast<std::int64_t>(k);
            std::snprintf(text, sizeof text, fourDecimals ? "%.4f" : "%.2f", CopyReflectance(p.centre, p.width, p.depth, w, ri));
            fields.emplace_back(text);
            truth.values.push_back(std::strtod(text, nullptr));
        }
        const bool valueBeyond = beyond == EveryBeyond || (beyond == SomeBeyond && pick(2) == 0);
        if (valueBeyond) {
            std::snprintf(text, sizeof text, fourDecimals ? "%.4f" : "%.2f",
                          CopyReflectance(p.centre, p.width, p.depth, ends[grid] + c.step, ri));
            fields.emplace_back(beyondHalf ? "0.5" : text);
        }
        const std::size_t rowTabs = tableTabs + (rowDeeper ? 1 : 0);
        rowLines.push_back(WriteRow(c, rowTabs, fields, std::move(truth), valueBeyond, name, key));
        deeperRows += rowDeeper;
        emptied += emptyKey;
        beyondRows += valueBeyond;
        if (r <= 6 || r == patches.size())
            rowsWhat += "; row " + std::to_string(r) + " behind " + std::to_string(rowTabs) + " TABs, " +
                        (emptyKey ? std::string("an empty key") : "key [" + key + "]") + ", name [" + name + "]" +
                        (valueBeyond ? ", a value beyond" : "");
    }
    FinishGeneratedChart(c, std::move(rowLines), patches.size(), pick(2) != 0);

    static const char* const headNames[] = {"SampleID",          "Key",          "nameless column",
                                            "two TABs' nameless column", "indented Key", "numbered Key",
                                            "indented SampleID", "two TABs' Patch"};
    const char* const keyNames[] = {tints ? "keyed by its inks" : "keyed by colour names", "keys 1 ..", "keys P1 .."};
    static const char* const nameNames[] = {"names bare", "names per-cent", "names quoted", "names words"};
    static const char* const paperNames[] = {"the paper first", "the paper in the middle", "the paper last", "no paper"};
    static const char* const deeperNames[] = {"", ", the paper row deeper", ", some rows deeper"};
    static const char* const beyondNames[] = {"", ", a value beyond on some rows", ", a value beyond on every row"};
    copy.kind = std::string(headNames[head]) + ", " + keyNames[keyStyle] + ", " + nameNames[nameStyle] + ", " +
                paperNames[paperAt] + deeperNames[deeper] + (emptied ? ", empty keys beside" : "") + beyondNames[beyond] +
                (c.copy ? ", two layouts in a TAB group" : "");
    c.description = copy.kind + "; " + (tints ? "a tint chart" : "a chart of colours") + ", " +
                    (colorants.empty() ? std::string("no colorant") : colorants.size() == 1 ? colorants[0]
                     : colorants.size() == 3 ? std::string("RGB") : colorants.size() == 4 ? std::string("CMYK")
                                                                                : std::string("RGB and CMYK")) +
                    ", " + std::to_string(c.columns.spectral) + " spectral columns, " + std::to_string(patches.size()) +
                    " patches, the table behind " + std::to_string(tableTabs) + " TABs, " + std::to_string(deeperRows) +
                    " rows deeper, " + std::to_string(emptied) + " keys empty, " + std::to_string(beyondRows) +
                    " with a value beyond" + rowsWhat;
    return copy;
}

} // namespace kv::testing
