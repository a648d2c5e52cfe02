#pragma once
// The value columns of a collection's specimen list, without any widget: the quantities a column can
// show, the text of a cell for a specimen, the order of rows sorted by a column, and the reordering of a
// chart's rows between row-by-row and column-by-column measuring order.
//
// A list row shows its colour swatch, the specimen's Id1, up to kMaxValueColumns value columns and, last
// and hidden, the index of its specimen in the collection as decimal text.
#include "model/Specimen.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int kMaxValueColumns = 7;
inline constexpr std::size_t kColumnItemCount = 64;
// Items from this index on are computed quantities and sort by number; those before are texts.
inline constexpr std::size_t kFirstNumericColumnItem = 15;
// The mark behind a colour channel whose colour was scaled back into the 8-bit range.
inline constexpr std::string_view kClippedMark = "\xE2\x96\xB2"; // U+25B2

// The 64 quantities a value column can show, in the order the column menus offer them; each is also the
// column's heading.
std::span<const std::string_view> ColumnItems();

// True for the items that sort by number (index kFirstNumericColumnItem and above).
bool ColumnItemSortsNumerically(std::size_t itemIndex);

// The column-widths text of a list with n value columns: "22," then n + 1 times "*," then "0".
std::string ColumnWidthsText(int valueColumns);

// What a cell's text depends on besides the specimen.
struct ColumnContext {
    bool relative = false; // emissive specimens computed relative to the collection's reference
    int lightUnits = 0;    // "Photo.": 0 photometric, 1 radiometric, anything else leaves the cell as it is
    char decimalChar = '.';
};

// The text a value column with this heading shows for the specimen, or nothing where the cell keeps
// the text it had: a heading no quantity has, a "Type" outside the known kinds, or "Photo." under light
// units other than 0 and 1. Headings match without regard to letter case, except that exactly "x" and
// "y" name the chromaticity coordinates and never the tristimulus values "X" and "Y". A value that does
// not apply to the specimen's kind gives the empty text, so a refilled row keeps nothing of an earlier
// fill; so does every computed quantity of a specimen without results (ResultsAvailable false) and a value
// that is not a finite number.
std::optional<std::string> ColumnCellText(std::string_view heading, const Specimen& specimen,
                                          const ColumnContext& context);

// Fills the value cells of one row: cells[i] is the cell under headings[i]; cells that ColumnCellText
// leaves alone keep their text. cells is grown to the number of headings when shorter.
void FillValueCells(std::span<const std::string> headings, const Specimen& specimen, const ColumnContext& context,
                    std::vector<std::string>& cells);

// ---- Sorting ----

// The key by which a cell sorts. A numeric column orders numbers (infinities included) by value, then
// cells reading "NaN", then cells with no number (such as the empty cells of quantities that do not apply)
// by their text; a text column orders by text without regard to letter case. Equal keys are equivalent,
// and the ordering is a strict weak ordering for every input.
struct CellSortKey {
    int rank = 0; // 0 a number, 1 not a number, 2 text
    double number = 0.0;
    std::string folded;
};
CellSortKey MakeCellSortKey(std::string_view cell, bool numeric, char decimalChar = '.');
bool CellSortLess(const CellSortKey& a, const CellSortKey& b);

// The row positions of cells in sorted order; rows with equivalent keys keep their order.
std::vector<std::size_t> SortedRowOrder(std::span<const std::string> cells, bool numeric, bool descending,
                                        char decimalChar = '.');
// The positions of keys in sorted order, A to Z or Z to A; equivalent keys keep their order. Keys already
// in order give 0, 1, 2, ... at the cost of one pass; a long list is sorted in parts over the cores and
// merged, which gives the order one thread gives.
std::vector<std::size_t> SortedKeyOrder(std::span<const CellSortKey> keys, bool descending);

// ---- Transposition of a chart's rows ----

struct TransposeRow {
    std::size_t specimenIndex = 0;
    bool selected = false;
    SpectrumType type = SpectrumType::Reflective;
};

struct TransposeRequest {
    std::string columnsText; // horizontal patch count, as typed
    std::string rowsText;    // vertical patch count, as typed
    bool selectedOnly = false;        // "Selected": the block starts at the first selected row
    bool horizontalToVertical = true; // row-by-row order rewritten column by column; false: the reverse
    bool listSorted = false;          // the list is sorted by a column
    char decimalChar = '.';
};

struct TransposeResult {
    std::vector<std::string> messages;     // one per failed check, in the order of the checks
    std::vector<std::size_t> order;        // the specimen index of every row after transposing; empty on failure
    bool ok() const { return messages.empty(); }
};

// Rewrites the order of a chart of H columns and V rows measured row by row into column-by-column order,
// or back, for the whole list or for the block of selected rows. The counts are read as numbers and
// truncated toward zero. Every failed check adds its message; the order is given only when all passed.
// Rows before and after the block keep their specimens.
TransposeResult TransposeRows(const TransposeRequest& request, std::span<const TransposeRow> rows);

} // namespace kv
