#include "model/SpecimenColumns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

namespace kv {
namespace {

// A specimen whose stored results are fixed values, so that every cell text is known.
Specimen FixedSpecimen(SpectrumType type)
{
    Specimen s;
    s.Type = type;
    s.ResultsAvailable = true;
    s.Id2 = "id two";
    s.Id3 = "id three";
    s.Material = "Paper";
    s.SerialNumber = "S-1";
    s.InstrSerNum = "instrument serial";
    s.AcquireDate = "2020-05-07";
    s.Xt = 123.4;
    s.Yt = 5.0;
    s.Zt = 0.004;
    s.xc = 0.3127;
    s.yc = 0.0;
    s.SumSpectrum = 401.0;
    s.Lstar = 5.0;
    s.astar = -3.25;
    s.bstar = 3.25;
    s.Cstarab = 4.596;
    s.hab = 359.996;
    s.ustar = -12.3456;
    s.vstar = 35.5;
    s.Cstaruv = 37.58;
    s.huv = 109.2;
    s.suv = 7.5;
    s.JCAM02 = 45.678;
    s.CCAM02 = 12.0;
    s.HCAM02 = 210.5;
    s.aCAM02 = -12.3456;
    s.bCAM02 = -0.5;
    s.domwave = -495.3;
    s.pe = 0.5;
    s.uprime = 0.19783;
    s.vprime = 0.468324;
    s.SpecColor = Colour32::fromRgb(255, 128, 0);
    s.SNI = -0.5;
    s.Photometric = 120.0;
    s.Radiometric = 0.5;
    s.CCT = 6504.0;
    s.Vdens = 2.0;
    s.ISO1dens = 0.1;
    s.ISO2dens = 0.2;
    s.AdensR = 1.0;
    s.AdensG = 1.5;
    s.AdensB = 0.25;
    s.EdensR = 0.11;
    s.EdensG = 0.12;
    s.EdensB = 0.13;
    s.IdensR = 0.21;
    s.IdensG = 0.22;
    s.IdensB = 0.23;
    s.MdensR = -0.02;
    s.MdensG = 0.32;
    s.MdensB = 0.33;
    s.TdensR = 0.41;
    s.TdensG = 0.42;
    s.TdensB = 1.25;
    return s;
}

std::string Cell(std::string_view heading, const Specimen& s, ColumnContext context = {})
{
    return ColumnCellText(heading, s, context).value_or("<unchanged>");
}

TEST(SpecimenColumnsTest, ItemsAndLayout)
{
    const auto items = ColumnItems();
    ASSERT_EQ(items.size(), 64u);
    EXPECT_EQ(items[0], "ID2");
    EXPECT_EQ(items[14], "Filter");
    EXPECT_EQ(items[15], "X");
    EXPECT_EQ(items[18], "x");
    EXPECT_EQ(items[63], "T:B/Y");
    EXPECT_FALSE(ColumnItemSortsNumerically(14));
    EXPECT_TRUE(ColumnItemSortsNumerically(15));
    EXPECT_EQ(ColumnWidthsText(0), "22,*,0");
    EXPECT_EQ(ColumnWidthsText(2), "22,*,*,*,0");
    EXPECT_EQ(ColumnWidthsText(7), "22,*,*,*,*,*,*,*,*,0");
    // Every offered item names a column that writes something for a reflective specimen.
    const Specimen s = FixedSpecimen(SpectrumType::Reflective);
    for (const auto item : items)
        EXPECT_TRUE(ColumnCellText(item, s, {}).has_value()) << item;
}

TEST(SpecimenColumnsTest, TextsOfAReflectiveSpecimen)
{
    const Specimen s = FixedSpecimen(SpectrumType::Reflective);
    const std::pair<const char*, const char*> expected[] = {
        {"ID2", "id two"}, {"id2", "id two"}, {"MATERIAL", "Paper"}, {"type", "Reflective"},
        {"Ser. Num.", "S-1"}, {"Creat. Date", "2020-05-07"}, {"Model", ""},
        {"X", "123.40"}, {"Y", "5.00"}, {"Z", "0.00"}, {"x", "0.31270"}, {"y", "0.00000"},
        {"XC", "0.31270"}, {"\xE2\x88\x91", "401.00"}, {"L*", "5.00"}, {"a*", "-3.25"}, {"b*", "3.25"},
        {"C*(ab)", "4.60"}, {"h(ab)", "360.00"}, {"u*", "-12.35"}, {"v*", "35.50"}, {"C*(uv)", "37.58"},
        {"h(uv)", "109.20"}, {"s", "7.50"}, {"CIECAM02 J", "45.68"}, {"CIECAM02 C", "12.00"},
        {"CIECAM02 h", "210.50"}, {"CIECAM02 b", "-0.50"}, {"nm", "-495.3"}, {"pe", "0.5"},
        {"u'", "0.19783"}, {"v'", "0.46832"}, {"R", "255"}, {"G", "128"}, {"B", "0"}, {"SNI", "-0.50"},
        {"Photo.", "120.0"}, {"CCT", "6504"}, {"V", "2.000"}, {"ISO1", "0.100"}, {"ISO2", "0.200"},
        {"A:R/C", "1.000"}, {"A:B/Y", "0.250"}, {"E:G/M", "0.120"}, {"I:B/Y", "0.230"}, {"M:R/C", ""},
        {"T:B/Y", "1.250"},
        {"Note", "<unchanged>"}, {"ID2 ", "<unchanged>"},
    };
    for (const auto& [heading, text] : expected)
        EXPECT_EQ(Cell(heading, s), text) << heading;
    EXPECT_EQ(Cell("Photo.", s, {.relative = false, .lightUnits = 1}), "0.500");
    EXPECT_EQ(Cell("Photo.", s, {.relative = false, .lightUnits = 2}), "<unchanged>");
    EXPECT_EQ(Cell("X", s, {.relative = false, .lightUnits = 0, .decimalChar = ','}), "123,40");
}

TEST(SpecimenColumnsTest, ValuesFollowTheKindOfSpectrum)
{
    const char* colourSpace[] = {"L*", "a*", "CIECAM02 J", "CIECAM02 b", "u'", "v'", "s"};
    const char* always[] = {"X", "x", "\xE2\x88\x91", "nm", "pe", "R", "SNI", "CCT"};
    struct Case {
        SpectrumType type;
        bool relative;
        bool colourSpaceShown;
        const char* shownDensities; // which of V, ISO1, A, E, M, T carry values
    };
    const Case cases[] = {
        {SpectrumType::EmissiveLight, false, false, ""},
        {SpectrumType::EmissiveLight, true, true, ""},
        {SpectrumType::EmissiveMonitor, false, false, ""},
        {SpectrumType::EmissiveMonitor, true, true, ""},
        {SpectrumType::Observer, true, false, ""},
        {SpectrumType::Unknown, true, false, ""},
        {SpectrumType::Reflective, false, true, "V1AET"},
        {SpectrumType::Transmissive, false, true, "VAM"},
    };
    const std::pair<char, const char*> densities[] = {{'V', "V"}, {'1', "ISO1"}, {'A', "A:G/M"},
                                                      {'E', "E:R/C"}, {'M', "M:B/Y"}, {'T', "T:R/C"}};
    for (const auto& c : cases) {
        const Specimen s = FixedSpecimen(c.type);
        const ColumnContext context{.relative = c.relative};
        for (const auto* heading : colourSpace)
            EXPECT_EQ(Cell(heading, s, context).empty(), !c.colourSpaceShown) << heading << " type " << int(c.type);
        for (const auto* heading : always)
            EXPECT_FALSE(Cell(heading, s, context).empty()) << heading << " type " << int(c.type);
        for (const auto& [letter, heading] : densities) {
            const bool shown = std::string_view(c.shownDensities).find(letter) != std::string_view::npos;
            EXPECT_EQ(Cell(heading, s, context).empty(), !shown) << heading << " type " << int(c.type);
        }
    }
    EXPECT_EQ(Cell("Type", FixedSpecimen(SpectrumType::EmissiveLight)), "Light");
    EXPECT_EQ(Cell("Type", FixedSpecimen(SpectrumType::EmissiveMonitor)), "Monitor");
    EXPECT_EQ(Cell("Type", FixedSpecimen(SpectrumType::Unknown)), "<unchanged>");
}

TEST(SpecimenColumnsTest, ValuesThatAreNotAvailableLeaveTheirCellsEmpty)
{
    // A specimen that could not be computed holds zeros or another viewing's values: none of them shows.
    Specimen s = FixedSpecimen(SpectrumType::Reflective);
    s.ResultsAvailable = false;
    for (const auto* heading : {"X", "x", "L*", "R", "G", "B", "Photo.", "CCT", "V", "A:R/C", "SNI"})
        EXPECT_EQ(Cell(heading, s), "") << heading;
    EXPECT_EQ(Cell("Material", s), "Paper");
    EXPECT_EQ(Cell("Type", s), "Reflective");
    // A value that is not a number is an empty cell, never "NaN".
    s = FixedSpecimen(SpectrumType::Reflective);
    s.Lstar = std::numeric_limits<double>::quiet_NaN();
    s.Xt = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Cell("L*", s), "");
    EXPECT_EQ(Cell("X", s), "");
    EXPECT_EQ(Cell("a*", s), "-3.25");
}

TEST(SpecimenColumnsTest, ClippedChannelsCarryTheMarkOnce)
{
    Specimen s = FixedSpecimen(SpectrumType::Reflective);
    s.RGBClipped = true;
    const std::vector<std::string> headings{"R", "G", "B", "Unknown heading"};
    std::vector<std::string> cells{"old", "old", "old", "keep"};
    FillValueCells(headings, s, {}, cells);
    FillValueCells(headings, s, {}, cells); // a refill does not double the mark
    EXPECT_EQ(cells, (std::vector<std::string>{"255\xE2\x96\xB2", "128\xE2\x96\xB2", "0\xE2\x96\xB2", "keep"}));
    // A refill for another kind empties what no longer applies.
    std::vector<std::string> densityCells{"1.000"};
    FillValueCells(std::vector<std::string>{"A:R/C"}, FixedSpecimen(SpectrumType::EmissiveLight), {}, densityCells);
    EXPECT_EQ(densityCells[0], "");
}

TEST(SpecimenColumnsTest, NumericSortIsAStrictWeakOrdering)
{
    const std::vector<std::string> cells{"10.5", "", "NaN", "-3", "Inf", "2", "abc", "-Inf", "2.0", "NaN", "",
                                         "255\xE2\x96\xB2", "1e3", "  7 ", "0", "-0", "ABC", "1,5"};
    std::vector<CellSortKey> keys;
    for (const auto& c : cells)
        keys.push_back(MakeCellSortKey(c, true));
    // Irreflexive, asymmetric, and incomparability transitive over every triple.
    const auto equiv = [&](std::size_t a, std::size_t b) { return !CellSortLess(keys[a], keys[b]) && !CellSortLess(keys[b], keys[a]); };
    for (std::size_t a = 0; a < keys.size(); ++a) {
        EXPECT_FALSE(CellSortLess(keys[a], keys[a]));
        for (std::size_t b = 0; b < keys.size(); ++b) {
            if (CellSortLess(keys[a], keys[b])) {
                EXPECT_FALSE(CellSortLess(keys[b], keys[a]));
            }
            for (std::size_t c = 0; c < keys.size(); ++c) {
                if (CellSortLess(keys[a], keys[b]) && CellSortLess(keys[b], keys[c])) {
                    EXPECT_TRUE(CellSortLess(keys[a], keys[c]));
                }
                if (equiv(a, b) && equiv(b, c)) {
                    EXPECT_TRUE(equiv(a, c)) << cells[a] << "|" << cells[b] << "|" << cells[c];
                }
            }
        }
    }
    const auto order = SortedRowOrder(cells, true, false, ',');
    std::vector<std::string> sorted;
    for (const auto i : order)
        sorted.push_back(cells[i]);
    const std::vector<std::string> expected{"-Inf", "-3", "0", "-0", "1,5", "2", "2.0", "  7 ", "10.5", "255\xE2\x96\xB2",
                                            "1e3", "Inf", "NaN", "NaN", "", "", "abc", "ABC"};
    EXPECT_EQ(sorted, expected);
    const auto descending = SortedRowOrder(cells, true, true, ',');
    EXPECT_EQ(cells[descending.front()], "abc"); // equal keys keep their order in either direction
    EXPECT_EQ(cells[descending.back()], "-Inf");

    // std::sort on many adversarial cells stays within bounds and sorts.
    std::mt19937 random(7);
    std::vector<std::string> many;
    const char* pool[] = {"NaN", "", "1", "1", "-1", "x", "Inf", "0.5", "nan"};
    for (int i = 0; i < 5000; ++i)
        many.emplace_back(pool[random() % std::size(pool)]);
    std::vector<CellSortKey> manyKeys;
    for (const auto& c : many)
        manyKeys.push_back(MakeCellSortKey(c, true));
    std::sort(manyKeys.begin(), manyKeys.end(), CellSortLess);
    EXPECT_TRUE(std::is_sorted(manyKeys.begin(), manyKeys.end(), CellSortLess));
}

// What a sort must give: one stable sort of the keys on one thread.
std::vector<std::size_t> OneStableSort(const std::vector<std::string>& cells, bool numeric, bool descending, char decimalChar)
{
    std::vector<CellSortKey> keys;
    for (const auto& c : cells)
        keys.push_back(MakeCellSortKey(c, numeric, decimalChar));
    std::vector<std::size_t> order(cells.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return descending ? CellSortLess(keys[b], keys[a]) : CellSortLess(keys[a], keys[b]);
    });
    return order;
}

// Long lists are sorted in parts and merged, and a list in order is left as it is: neither may change
// the order one stable sort gives, ties, letter case, numbers written as text, and special values included.
TEST(SpecimenColumnsTest, SortOfAnyLengthGivesTheOrderOfOneStableSort)
{
    const std::vector<std::string> nasty{"", " ", "abc", "ABC", "Abc", "abd", "10", "9", "010", "1e1", "1E1", "+10",
                                         "-0", "0", "1,5", "1.5", "NaN", "nan", "Inf", "-Inf", "inf", "255\xE2\x96\xB2",
                                         "\xC3\x84pfel", "\xC3\xA4pfel", "apfel", "Patch 2", "patch 10", "PATCH 1",
                                         std::string(40, 'z'), std::string(40, 'Z'), "1e400", "-1e-400", "12 mm"};
    std::mt19937 random(11);
    const auto table = [&](std::size_t n, std::size_t distinct) {
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < n; ++i)
            cells.push_back(nasty[random() % std::min(distinct, nasty.size())]);
        return cells;
    };
    struct Case {
        const char* what;
        std::vector<std::string> cells;
    };
    std::vector<Case> cases{{"empty", {}},
                            {"one", {"x"}},
                            {"a short nasty table", table(200, nasty.size())},
                            {"long, few distinct cells", table(20011, 4)},
                            {"long, every nasty cell", table(65537, nasty.size())}};
    // In order but for the last two rows, which the check for an ordered list must not miss.
    std::vector<std::string> nearly;
    for (int i = 0; i < 30000; ++i)
        nearly.push_back(std::to_string(i));
    std::swap(nearly[nearly.size() - 1], nearly[nearly.size() - 2]);
    cases.push_back({"long, in order but the last two", nearly});
    std::vector<std::string> ordered = nearly;
    std::swap(ordered[ordered.size() - 1], ordered[ordered.size() - 2]);
    cases.push_back({"long, in order", ordered});

    for (const auto& [what, cells] : cases)
        for (const bool numeric : {false, true})
            for (const bool descending : {false, true})
                for (const char decimalChar : {'.', ','}) {
                    SCOPED_TRACE(std::string(what) + (numeric ? ", by number" : ", by text") +
                                 (descending ? ", Z to A" : ", A to Z") + ", separator " + decimalChar);
                    EXPECT_EQ(SortedRowOrder(cells, numeric, descending, decimalChar),
                              OneStableSort(cells, numeric, descending, decimalChar));
                }
}

TEST(SpecimenColumnsTest, TextSortIgnoresCase)
{
    const std::vector<std::string> cells{"beta", "Alpha", "alpha", "Gamma", ""};
    const auto order = SortedRowOrder(cells, false, false);
    EXPECT_EQ(order, (std::vector<std::size_t>{4, 1, 2, 0, 3}));
}

std::vector<TransposeRow> Rows(std::size_t n, std::initializer_list<std::size_t> selected = {})
{
    std::vector<TransposeRow> rows(n);
    for (std::size_t i = 0; i < n; ++i)
        rows[i].specimenIndex = 100 + i;
    for (const auto i : selected)
        rows[i].selected = true;
    return rows;
}

TEST(SpecimenColumnsTest, TransposeReordersAChart)
{
    // A B C / D E F measured row by row becomes A D B E C F, and back.
    const auto rows = Rows(6);
    TransposeRequest request{.columnsText = "3", .rowsText = "2"};
    const auto there = TransposeRows(request, rows);
    ASSERT_TRUE(there.ok());
    EXPECT_EQ(there.order, (std::vector<std::size_t>{100, 103, 101, 104, 102, 105}));
    std::vector<TransposeRow> transposed(6);
    for (std::size_t i = 0; i < 6; ++i)
        transposed[i].specimenIndex = there.order[i];
    request.horizontalToVertical = false;
    EXPECT_EQ(TransposeRows(request, transposed).order, (std::vector<std::size_t>{100, 101, 102, 103, 104, 105}));

    // A fractional count is truncated: 2.9 x 3 is 2 x 3.
    EXPECT_TRUE(TransposeRows({.columnsText = "2.9", .rowsText = "3"}, rows).ok());
    // A selected block moves alone.
    const auto block = TransposeRows({.columnsText = "3", .rowsText = "2", .selectedOnly = true}, Rows(10, {3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(block.ok());
    EXPECT_EQ(block.order, (std::vector<std::size_t>{100, 101, 102, 103, 106, 104, 107, 105, 108, 109}));
    // One row or one column keeps its order.
    EXPECT_EQ(TransposeRows({.columnsText = "1", .rowsText = "1"}, Rows(1)).order, std::vector<std::size_t>{100});
    EXPECT_EQ(TransposeRows({.columnsText = "1", .rowsText = "4"}, Rows(4)).order,
              (std::vector<std::size_t>{100, 101, 102, 103}));
}

TEST(SpecimenColumnsTest, TransposeChecks)
{
    const std::string sorted = "Error: The list must be unsorted before it can be transposed. Transposition aborted.";
    const std::string counts = "Error: The horizontal and vertical patch counts must both be greater than zero. Transposition aborted.";
    const std::string total = "Error: The total selected specimens must equal the total number of horizontal and vertical patches. Transposition aborted.";
    const std::string type = "Error: The selected specimens must all be the same type. Transposition aborted.";
    const std::string contiguous = "Error: The specimens to transpose must be contiguous. Transposition aborted.";
    auto mixed = Rows(10, {3, 4, 5, 6, 7, 8});
    mixed[5].type = SpectrumType::Transmissive;
    struct Case {
        const char* what;
        TransposeRequest request;
        std::vector<TransposeRow> rows;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"sorted", {.columnsText = "3", .rowsText = "2", .listSorted = true}, Rows(6), {sorted}},
        {"negative counts", {.columnsText = "-2", .rowsText = "-3"}, Rows(6), {counts}},
        {"empty columns", {.columnsText = "", .rowsText = "3"}, Rows(7), {counts}},
        {"wrong total", {.columnsText = "3", .rowsText = "2"}, Rows(7), {total}},
        {"sorted and wrong total", {.columnsText = "3", .rowsText = "2", .listSorted = true}, Rows(7), {sorted, total}},
        {"gap", {.columnsText = "3", .rowsText = "2", .selectedOnly = true}, Rows(10, {3, 4, 6, 7, 8, 9}), {contiguous}},
        {"mixed types", {.columnsText = "3", .rowsText = "2", .selectedOnly = true}, mixed, {type}},
        {"nothing selected", {.columnsText = "3", .rowsText = "2", .selectedOnly = true}, Rows(10), {total}},
        {"block past the end", {.columnsText = "3", .rowsText = "2", .selectedOnly = true}, Rows(8, {5, 6, 7}), {total}},
        {"overflowing product", {.columnsText = "9223372036854775807", .rowsText = "2"}, Rows(3), {total}},
    };
    for (const auto& c : cases) {
        const auto result = TransposeRows(c.request, c.rows);
        EXPECT_EQ(result.messages, c.messages) << c.what;
        EXPECT_TRUE(result.order.empty()) << c.what;
    }
}

} // namespace
} // namespace kv
