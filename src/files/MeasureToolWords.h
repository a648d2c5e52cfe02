// What a field of a MeasureTool row counts as, by its text alone: one table of words, asked by every rule of
// the reader (which tables hold a row as a writer writes it, how shifted a layout reads a row, and which
// reading moves a patch's name into a colorant or onto the sample number). docs/measuretool.md prints the
// same table ("The words of a row").
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

// The kinds of field, each with an example.
enum class MeasureToolWord : std::uint8_t {
    Nothing,      // an empty field
    WholeNumber,  // 12, 100: a bare whole number
    OtherNumber,  // 0.5, -3: any other bare number
    QuotedWhole,  // "12", "100": a whole number in quotes
    QuotedOther,  // "0.5": any other number in quotes
    PerCent,      // 100%, 12.5%: a number with a per cent sign
    Placeholder,  // n/a, N/A, #N/A, -, --, ?, x, ff, na, in any letter case
    Unset,        // TBD, N.A., none, in any letter case
    WritersNumber, // A01, C100, "A01": letters then digits, the form of a writer's sample number
    Key,          // P-1, A1-a, #3, Row 1: a digit, no quote, no number
    Text,         // Paper, Cyan, "Paper", "": any other text
};

// What a kind counts as in one of MeasureTool's own colorant columns, RGB_R to CMYK_K.
enum class InColorant : std::uint8_t {
    Value,       // a number or nothing, as a writer writes one
    Placeholder, // a device's placeholder, as a writer writes one
    Unset,       // no value given: as a writer writes one, though the first look's tables do not hold it
    Text,        // a text: a writer never writes one there
};
// ... as a row's name.
enum class AsName : std::uint8_t {
    None,  // names nothing
    Unset, // names no patch, but where it stands in a colorant of another row, it is that colorant's word
    Patch, // a patch's name
};
// ... as a sample number or a key.
enum class AsNumber : std::uint8_t {
    Writers, // a sample number as a writer writes one (nothing too)
    Key,     // a key of a chart's own: no writer's form, but no patch's name either
    None,    // neither form, and no patch's name
    Weighed, // neither form and no patch's name, but weighed on the second look as a patch's name is
    Patch,   // a patch's name taken for the sample number
};

struct MeasureToolWordRule {
    MeasureToolWord word;
    InColorant colorant;
    AsName name;
    AsNumber number;
};

// The kind of a field, as written (a field in quotes keeps its quotes).
MeasureToolWord MeasureToolWordOf(std::string_view field);
// Whether a field is of a kind other than nothing and the bare numbers: the table's first three rows, told from
// the field at the cost of reading it as a number.
bool MeasureToolHoldsText(std::string_view field);
// Whether a field is a date: three runs of digits parted by one kind of separator, -, / or . (2024-03-07, 3/7/2024,
// 07.03.2024). A writer never puts one in a colorant, nor names a patch so.
bool MeasureToolDate(std::string_view field);
// The table's row for a kind.
const MeasureToolWordRule& MeasureToolRuleOf(MeasureToolWord word);
inline const MeasureToolWordRule& MeasureToolRuleOf(std::string_view field)
{
    return MeasureToolRuleOf(MeasureToolWordOf(field));
}

} // namespace kv
