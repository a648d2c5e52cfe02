// The MeasureTool charts that the reader read as written before it weighed a name moved into a colorant, kept in
// tests/files/data/measuretool-read-as-written.txt, family by family: the row charts (MeasureToolRowCharts.h),
// plain and shifted, the charts of the spectrum's place (MeasureToolCharts.h) and the second look's charts
// (MeasureToolTextRowCharts.h), each regenerated on its seed. A chart listed is read as written still, but where
// a row of its written reading is read only in ways that move a name into a colorant (told from the bytes): such a
// chart is refused, saying that the row reads two ways. And over every chart of the families, listed or not, no
// row is read only in ways that move a name into a colorant.
#include "files/CgatsReader.h"

#include "MeasureToolCharts.h"
#include "MeasureToolFamilyReport.h"
#include "MeasureToolRowCharts.h"
#include "MeasureToolTextRowCharts.h"
#include "colour/ReferenceTables.h"
#include "model/CollectionDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kv {
namespace {

using testing::OnGrid;
using testing::RowsOf;

using testing::RowRead;

class MeasureToolKeptReadings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// A chart of a family as this test takes it: its text, what its generator chose, the columns by which the ways of
// its rows are found, what it wrote, and whether a reading (its rows, on the chart's grid or not) is the chart's as
// written, by the family's own judge.
struct KeptChart {
    std::string text;
    std::string description;
    std::string kind; // for the comparison of builds
    testing::ChartColumns columns;
    std::vector<RowRead> written;
    std::int64_t start = 0, step = 0;
    std::size_t count = 0;
    std::function<bool(const std::vector<RowRead>&, bool)> asWritten;
    std::function<bool(const std::vector<RowRead>&, bool)> asTwin = {}; // where the family's judge tells twins
};

KeptChart FromRowChart(testing::RowChart&& generated)
{
    auto c = std::make_shared<const testing::RowChart>(std::move(generated));
    KeptChart k{c->text, c->description, c->kind, {}, c->rows, c->start, c->step, c->count, {}};
    const testing::ChartLines lines = testing::LinesOf(c->text);
    k.columns = {lines.formatLine, lines.rows, testing::ColumnsBefore(lines.formatLine, c->count), c->count};
    k.asWritten = [c](const std::vector<RowRead>& rows, bool onGrid) {
        return testing::JudgeReading(*c, rows, onGrid) == testing::RowOutcome::AsWritten;
    };
    k.asTwin = [c](const std::vector<RowRead>& rows, bool onGrid) {
        return testing::JudgeReading(*c, rows, onGrid) == testing::RowOutcome::AsTwin;
    };
    return k;
}

KeptChart FromSpectrumChart(const testing::GeneratedChart& c)
{
    KeptChart k{c.text, c.description, c.why, {}, {}, c.start, c.step, c.count, {}};
    for (std::size_t r = 0; r < c.names.size(); ++r) {
        RowRead row{c.names[r], {}};
        for (std::size_t v = 0; v < c.count; ++v)
            row.values.push_back(std::strtod(
                testing::EncodedValue(static_cast<int>(r + 1), c.start + c.step * static_cast<std::int64_t>(v)).c_str(),
                nullptr));
        k.written.push_back(std::move(row));
    }
    // The spectrum's names end the format line, each a wavelength of the grid's span (its names are fewer than
    // its values where the format names its first wavelengths and its last); the columns before them stand after
    // the sample number's and the name's.
    const testing::ChartLines lines = testing::LinesOf(c.text);
    const testing::TakenLine format = testing::TakeLine(lines.formatLine);
    const std::int64_t last = c.start + c.step * static_cast<std::int64_t>(c.count - 1);
    std::size_t named = 0;
    for (; named + 2 < format.fields.size(); ++named) {
        const std::int64_t w = testing::NameNumber(std::string(format.fields[format.fields.size() - 1 - named]));
        if (w < c.start || w > last)
            break;
    }
    k.columns = {lines.formatLine, lines.rows, testing::ColumnsBefore(lines.formatLine, named), c.count};
    const std::vector<RowRead> written = k.written;
    k.asWritten = [written](const std::vector<RowRead>& rows, bool onGrid) { return onGrid && rows == written; };
    return k;
}

KeptChart FromTextRowChart(testing::TextRowChart&& c)
{
    KeptChart k{c.text, c.description, c.description.substr(0, c.description.find(" spectral columns")), c.columns,
                c.rows, c.start, c.step, c.columns.spectral, {}};
    const std::vector<RowRead> written = c.rows;
    k.asWritten = [written](const std::vector<RowRead>& rows, bool onGrid) { return onGrid && rows == written; };
    return k;
}

// The families, by the names the list gives them, each drawn in the order of its own test.
struct Family {
    std::string name;
    std::function<KeptChart(std::mt19937_64&)> next;
};

const std::vector<Family>& Families()
{
    static const std::vector<Family> families{
        {"row-charts", [](std::mt19937_64& r) { return FromRowChart(testing::GenerateRowChart(r, false)); }},
        {"shifted-row-charts", [](std::mt19937_64& r) { return FromRowChart(testing::GenerateRowChart(r, true)); }},
        {"spectrum-charts", [](std::mt19937_64& r) { return FromSpectrumChart(testing::GenerateChart(r)); }},
        {"text-row-charts", [](std::mt19937_64& r) { return FromTextRowChart(testing::GenerateTextRowChart(r)); }},
    };
    return families;
}

// A family's line of the list: `name seed count: indices`, the indices one by one or as ranges (12-15).
struct KeptList {
    std::uint64_t seed = 0;
    int count = 0;
    std::set<int> listed;
};

std::map<std::string, KeptList> ReadKeptLists(std::istream& in)
{
    std::map<std::string, KeptList> lists;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream fields(line);
        std::string name, indices;
        KeptList list;
        fields >> name >> list.seed >> list.count;
        if (!name.empty() && name.back() == ':')
            name.pop_back();
        for (std::string item; fields >> item;) {
            if (item == ":")
                continue;
            const std::size_t dash = item.find('-');
            const int first = std::atoi(item.c_str());
            const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
            for (int i = first; i <= last; ++i)
                list.listed.insert(i);
        }
        lists[name] = list;
    }
    return lists;
}

std::string Shown(const TextImportResult& r)
{
    if (!r.document)
        return "refused: " + r.message;
    std::string out = "read as";
    for (const RowRead& row : RowsOf(*r.document)) {
        out.append("\n  [").append(row.name).append("]");
        for (const double v : row.values)
            out.append(" ").append(std::to_string(v));
    }
    return out;
}

// The first row of a reading that no way of its TABs reads, or that only ways moving a name into a colorant
// read, said; nothing where every row is read by a way that moves no name.
std::string NameMoved(const testing::RowWays& ways, const std::vector<RowRead>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string moved;
        const testing::RowReadBy by = i < ways.rows.size() ? testing::WaysReading(ways, rows, i, &moved)
                                                           : testing::RowReadBy::NoWay;
        if (by == testing::RowReadBy::NoWay)
            return "row " + std::to_string(i + 1) + " is read by no way of its TABs";
        if (by == testing::RowReadBy::OnlyWaysMovingAName)
            return "row " + std::to_string(i + 1) + " reads " + moved;
    }
    return {};
}

// How a chart's written reading stands by the ways of its rows' TABs: whether some row of it is read so by no way,
// and the first row that only ways moving a name into a colorant read so, said (nothing where there is none).
struct WrittenBy {
    bool noWay = false;
    std::string moved;
};

WrittenBy WrittenReading(const testing::RowWays& ways, const std::vector<RowRead>& written)
{
    WrittenBy w;
    for (std::size_t row = 0; row < written.size(); ++row) {
        std::string how;
        const testing::RowReadBy by = testing::WaysReading(ways, written, row, &how);
        w.noWay = w.noWay || by == testing::RowReadBy::NoWay;
        if (by == testing::RowReadBy::OnlyWaysMovingAName && w.moved.empty())
            w.moved = "row " + std::to_string(row + 1) + " reads " + how;
    }
    return w;
}

// The charts read as written before that are refused now, never read otherwise, each with its refusal:
// (text-row charts 136 and 1595, refused so before, are read as written now: TBD, N.A. and none as a key weigh
// nothing, and the layout that takes a row's name for its key holds no row; and 1440, whose key after the nameless
// column is weighed as a sample number is);
// - the charts read as written only by the earliest of the builds the list keeps, and refused by the next one
//   already: row charts 4691 and 4777 (line 9, in doubt) (575, 2842 and 3276 are read as written again: the layout
//   that refused them read a colorant's value or a name among spectral values of another scale);
//   text-row charts 93 (line 9, in doubt), 361 (line 8, CMYK_Y: TBD), 395 and 1590 (line 8, Mid grey 1 as its name
//   or in CMYK_C), 472 (line 9, nm380), 499, 1845 and 1871 (line 9), 729 (line 8, CMYK_Y: Paper), 1012 (line 8,
//   RGB_R: TBD), 2176 (line 8, nm380) (438 and 1385 are read as written again: the layout that read their first row
//   with a reflectance factor in its last colorant, among whole ones, holds no row).
bool RefusedNow(const std::string& family, int chart)
{
    static const std::set<int> rows{4691, 4777};
    static const std::set<int> textRows{93, 361, 395, 472, 499, 729, 1012, 1590, 1845, 1871, 2176};
    return (family == "row-charts" && rows.contains(chart)) || (family == "text-row-charts" && textRows.contains(chart));
}

// The charts read as written before that are refused now because the written reading takes a patch's name that
// another layout of the row reads as its name, that layout holding the row as a writer writes it (with a writer's
// sample number or none): each with its row and the name taken.
const std::map<std::pair<std::string, int>, std::string>& RefusedForATakenName()
{
    static const std::map<std::pair<std::string, int>, std::string> charts{
        {{"row-charts", 326}, "row 1 reads \"11\" in CMYK_C, with 1 of its TABs as indentation"},
        {{"row-charts", 380}, "row 1 reads 100% in CMYK_C, with 0 of its TABs as indentation"},
        {{"row-charts", 1509}, "row 1 reads \"101\" in CMYK_C, with 0 of its TABs as indentation"},
        {{"row-charts", 1962}, "row 1 reads \"100\" in RGB_R, with 0 of its TABs as indentation"},
        {{"row-charts", 2081}, "row 1 reads \"11\" in RGB_R, with 0 of its TABs as indentation"},
        {{"row-charts", 2809}, "row 1 reads \"11\" in CMYK_C, with 1 of its TABs as indentation"},
        {{"row-charts", 3376}, "row 2 reads 100% in RGB_R, with 1 of its TABs as indentation"},
        {{"row-charts", 4656}, "row 1 reads \"101\" in RGB_R, with 0 of its TABs as indentation"},
        {{"text-row-charts", 685}, "row 1 reads 2024-03-07 in CMYK_C, with 2 of its TABs as indentation"},
        {{"text-row-charts", 1568}, "row 2 reads Paper in RGB_R, with 1 of its TABs as indentation"},
        {{"text-row-charts", 2147}, "row 1 reads Paper in RGB_R, with 0 of its TABs as indentation"},
        {{"text-row-charts", 2492}, "row 1 reads 2024-03-07 in RGB_R, with 1 of its TABs as indentation"},
    };
    return charts;
}

// The charts read as written before that this build still reads wrongly, each with the verdict it gets now and what
// is wrong with it: a reading that changes fails the test until its entry goes (to the list above, where it is then
// refused for the name taken), and a fault not here fails it.
struct KnownFault {
    std::string verdict;
    std::string what;
};
const std::map<std::pair<std::string, int>, KnownFault>& KnownFaultsOfTheFamilies()
{
    static const std::map<std::pair<std::string, int>, KnownFault> charts;
    return charts;
}

// A family's charts on the list's seed: every one read with no row read only in ways that move a name into a
// colorant, and every one listed read as written, or, where its written rows move a name, refused so.
void KeepsWhatWasReadAsWritten(const std::string& familyName)
{
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/files/data/measuretool-read-as-written.txt");
    ASSERT_TRUE(in) << "the list of the charts read as written";
    const std::map<std::string, KeptList> lists = ReadKeptLists(in);
    const auto list = lists.find(familyName);
    ASSERT_NE(list, lists.end()) << familyName << " has no line in the list";
    ASSERT_TRUE(list->second.listed.empty() || *list->second.listed.rbegin() < list->second.count);
    const auto family = std::find_if(Families().begin(), Families().end(),
                                     [&](const Family& f) { return f.name == familyName; });
    ASSERT_NE(family, Families().end());

    std::mt19937_64 random(list->second.seed);
    std::map<std::string, int> faults, shown;
    int listed = 0, excused = 0, knownFaults = 0;
    testing::FamilyReport report(familyName);
    const auto fault = [&](const std::string& kind, int i, const KeptChart& c, const TextImportResult& r,
                           const std::string& what) {
        if (shown[kind]++ < 5)
            ADD_FAILURE() << kind << ": " << what << "\n"
                          << familyName << " seed " << list->second.seed << ", chart " << i << ": " << c.description
                          << "\n" << Shown(r) << "\n" << testing::ShownText(c.text);
        ++faults[kind];
    };
    for (int i = 0; i < list->second.count; ++i) {
        const KeptChart c = family->next(random);
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        const testing::RowWays ways = testing::WaysOf(c.columns);
        if (ways.rows.size() != c.written.size()) {
            fault("the rows found in the text are not those written", i, c, r,
                  std::to_string(ways.rows.size()) + " rows found, " + std::to_string(c.written.size()) + " written");
            continue;
        }
        std::string verdict = "refused";
        if (r.document) {
            const std::vector<RowRead> rows = RowsOf(*r.document);
            const std::string moved = NameMoved(ways, rows);
            const bool onGrid = OnGrid(*r.document, c.start, c.step, c.count);
            verdict = c.asWritten(rows, onGrid)              ? "as written"
                      : !moved.empty()                       ? "a name moved"
                      : c.asTwin && c.asTwin(rows, onGrid) ? "as a twin"
                                                             : "read otherwise";
        }
        {
            const std::vector<RowRead> rows = r.document ? RowsOf(*r.document) : std::vector<RowRead>{};
            report.Add(i, c.kind, verdict, r.document ? &rows : nullptr, r.message, c.text, c.written);
        }
        if (const auto known = KnownFaultsOfTheFamilies().find({familyName, i});
            known != KnownFaultsOfTheFamilies().end()) {
            ++knownFaults;
            listed += list->second.listed.contains(i);
            EXPECT_EQ(verdict, known->second.verdict) << familyName << " chart " << i << ", listed as a known fault ("
                                                      << known->second.what << "): " << c.description << "\n"
                                                      << Shown(r);
            continue;
        }
        if (r.document) {
            if (const std::string moved = NameMoved(ways, RowsOf(*r.document)); !moved.empty())
                fault("a row read by no way of its TABs but those that move a name into a colorant", i, c, r, moved);
        }
        if (!list->second.listed.contains(i))
            continue;
        ++listed;
        // A chart read as written has each written row read by a way of its TABs, or the ways are not the bytes'.
        const auto [noWay, moved] = WrittenReading(ways, c.written);
        if (noWay) {
            fault("no way of its TABs reads a row as written", i, c, r, "the chart's rows are not found in its text");
        } else if (!moved.empty()) {
            // Refused: saying so where the table taken is the writer's, else where no table holds the rows.
            ++excused;
            const auto listedRefusal = RefusedForATakenName().find({familyName, i});
            if (listedRefusal == RefusedForATakenName().end() || listedRefusal->second != moved)
                fault("refused for a name taken, not listed so", i, c, r, moved);
            if (r.document)
                fault("read as written before, a name moved into a colorant, not refused", i, c, r,
                      "written, " + moved + "; refused expected");
        } else if (RefusedNow(familyName, i)) {
            if (r.document)
                fault("refused now, read", i, c, r, "refused expected");
        } else if (!r.document || !c.asWritten(RowsOf(*r.document), OnGrid(*r.document, c.start, c.step, c.count))) {
            fault("read as written before, not now", i, c, r, "read as written expected");
        }
    }
    std::cout << familyName << ": " << listed << " of " << list->second.count << " charts listed, " << excused
              << " of them with written rows that move a name into a colorant\n";
    const auto ofFamily = std::count_if(RefusedForATakenName().begin(), RefusedForATakenName().end(),
                                        [&](const auto& entry) { return entry.first.first == familyName; });
    EXPECT_EQ(excused, ofFamily) << "the charts refused for a name taken, as listed";
    EXPECT_EQ(knownFaults, std::count_if(KnownFaultsOfTheFamilies().begin(), KnownFaultsOfTheFamilies().end(),
                                         [&](const auto& entry) { return entry.first.first == familyName; }))
        << "the known faults, as listed";
    for (const auto& [kind, n] : faults)
        ADD_FAILURE() << n << " charts: " << kind;
}

TEST_F(MeasureToolKeptReadings, RowChartsReadAsWrittenBeforeStillAre)
{
    KeepsWhatWasReadAsWritten("row-charts");
}

// No shifted copy was read as written before (no table holds one so): its charts are read with no name moved.
TEST_F(MeasureToolKeptReadings, ShiftedRowChartsMoveNoNameIntoAColorant)
{
    KeepsWhatWasReadAsWritten("shifted-row-charts");
}

TEST_F(MeasureToolKeptReadings, SpectrumChartsReadAsWrittenBeforeStillAre)
{
    KeepsWhatWasReadAsWritten("spectrum-charts");
}

TEST_F(MeasureToolKeptReadings, SecondLookChartsReadAsWrittenBeforeStillAre)
{
    KeepsWhatWasReadAsWritten("text-row-charts");
}

// The second look's charts refused where the generator's written table is the only writer's table of their bytes:
// each row so refused is read whole by another layout too, its name (of a key's form, such as Mid grey 1, or a
// quoted or per-cent number) then taken for the sample number or key, or its colorant's TBD, N.A. or none for its
// name, with as many texts; the manual has them under Limits as refused in doubt. Each with its refusal.
const std::map<int, std::string>& RefusedInDoubtThoughOneWriters()
{
    static const std::string format = std::string(kMeasureToolConversionError) + "the data format. ";
    static const std::string number = std::string(kCgatsNotANumber) + " ";
    static const std::map<int, std::string> charts{
        {82, format + "Line 9, field CMYK_C: Mid grey 2."},
        {242, format + "Line 10, field CMYK_Y: N.A."},
        {283, format + "Line 11, field RGB_R: TBD."},
        {304, format + "Line 9, field RGB_R: N.A."},
        {361, format + "Line 8, field CMYK_Y: TBD."},
        {374, format + "Line 9, field RGB_R: N.A."},
        {395, format + "Line 8. The row reads two ways: Mid grey 1 as its name, or in CMYK_C."},
        {472, number + "Line 9, field nm380."},
        {513, format + "Line 9. The row reads two ways: Magenta as its name, or in RGB_R."},
        {529, number + "Line 8, field nm570."},
        {676, format + "Line 8. The row reads two ways: Mid grey 1 as its name, or in CMYK_C."},
        {704, format + "Line 10, field RGB_R: none."},
        {757, format + "Line 8. The row reads two ways, and nothing in the file tells which."},
        {1008, number + "Line 8, field nm570."},
        {1014, format + "Line 10. The row reads two ways: Yellow as its name, or as its Key."},
        {1019, format + "Line 9."},
        {1058, number + "Line 8, field nm400."},
        {1330, format + "Line 9, field RGB_R: none."},
        {1467, format + "Line 9, field RGB_G: none."},
        {1536, number + "Line 8, field nm570."},
        {1544, format + "Line 8. The row reads two ways: Paper as its name, or as its Key."},
        {1571, format + "Line 8. The row reads two ways, and nothing in the file tells which."},
        {2087, number + "Line 9, field nm570."},
        {2160, format + "Line 9."},
        {2230, format + "Line 9, field CMYK_C: TBD."},
        {2354, format + "Line 11, field CMYK_C: TBD."},
        {2497, format + "Line 10, field RGB_R: N.A."},
        {2521, format + "Line 9. The row reads two ways: Paper as its name, or as its Key."},
        {2624, format + "Line 10, field RGB_R: N.A."},
    };
    return charts;
}

// The second look's charts read otherwise where the rows' one text in a column lets a name taken off: every row is
// named 100% beside N.A. in RGB_R and a value beyond, so the Key column read one field over holds one text
// throughout, as a column of one text does (docs/measuretool.md, "No patch's name taken"). Each with the names read.
const std::map<int, std::string>& ReadOneFieldOverByTheLetOff()
{
    static const std::map<int, std::string> charts{{1455, "N.A. N.A."}};
    return charts;
}

// The second look's charts that the build before it weighed names moved (c4ae2af) read with rows one field over,
// each with a value beyond its last name, as this build reads them: the only ones the manual's Limits excuse so.
const std::set<int>& ReadOneFieldOverBefore()
{
    static const std::set<int> charts{
        10, 36, 57, 86, 144, 166, 197, 231, 241, 245, 280, 320, 326, 354, 365, 377, 396, 406, 410, 411, 412, 446,
        458, 466, 475, 479, 521, 536, 541, 560, 601, 611, 642, 659, 675, 684, 760, 801, 883, 885, 963, 965, 976,
        1014, 1015, 1017, 1031, 1055, 1076, 1082, 1131, 1136, 1141, 1146, 1165, 1185, 1217, 1277, 1280, 1294, 1300,
        1311, 1312, 1329, 1342, 1355, 1364, 1375, 1379, 1388, 1399, 1409, 1425, 1430, 1496, 1506, 1564, 1568, 1615,
        1621, 1636, 1638, 1648, 1817, 1828, 1874, 1894, 1903, 1906, 1914, 1915, 1946, 1972, 1991, 1999, 2005, 2018,
        2031, 2032, 2064, 2082, 2093, 2099, 2113, 2130, 2136, 2170, 2198, 2219, 2238, 2243, 2310, 2330, 2342, 2361,
        2385, 2423, 2433, 2457, 2466, 2488, 2489, 2495, 2503, 2513, 2518, 2537, 2547, 2552, 2561, 2589, 2596, 2602,
        2614, 2640, 2678, 2713, 2716, 2730, 2752, 2782, 2806, 2822, 2845, 2860, 2930, 2933, 2970, 2988};
    return charts;
}

// The second look's charts this build still reads wrongly, each with the outcome it gets now and what is wrong
// with it: a reading that changes fails the test until its entry goes (or moves to a list above), and a fault not
// here fails it.
const std::map<int, std::pair<testing::TextRowOutcome, std::string>>& KnownFaultsOfTheSecondLook()
{
    using enum testing::TextRowOutcome;
    static const std::map<int, std::pair<testing::TextRowOutcome, std::string>> charts{
        {1756, {ReadOtherwise, "every row read one field over (its N.A. in a colorant as its name, its value beyond as "
                               "the last wavelength's), where the build before refused it"}},
        {2685, {ReadOtherwise, "row 1 read one field over (2024-03-07 in a colorant as its name, its value beyond as "
                               "the last wavelength's), where the build before refused it"}},
    };
    return charts;
}

// A chart's text with its data block ended and a new one begun after each count of data rows in `cuts`, under the
// same NUMBER_OF_SETS.
std::string SplitIntoBlocks(const std::string& text, const std::vector<std::size_t>& cuts)
{
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::size_t at = text.find("BEGIN_DATA" + eol);
    std::string out = text.substr(0, at + 10 + eol.size());
    at += 10 + eol.size();
    for (std::size_t row = 0; at < text.size(); ++row) {
        if (std::find(cuts.begin(), cuts.end(), row) != cuts.end())
            out += "END_DATA" + eol + "BEGIN_DATA" + eol;
        const std::size_t end = text.find(eol, at);
        out += text.substr(at, end - at + eol.size());
        at = end + eol.size();
    }
    return out;
}

// The second look's charts judged by what their generator wrote, not by the reader's rules: each is read as
// written, or as a writer's table of its bytes where the written one is no writer's or another reads the rows
// otherwise (a twin), or refused where such a twin is or the written table is no writer's. Two outcomes more are
// the manual's Limits: rows read one field over, each with a value beyond its last name (counted), and the charts
// listed above, refused in doubt.
TEST_F(MeasureToolKeptReadings, SecondLookChartsAreReadAsTheirGeneratorWroteThemOrAsATwin)
{
    std::mt19937_64 random(20270111);
    testing::FamilyReport report("text-row-charts-judged");
    // KV_MEASURETOOL_EXCUSE_ONE_FIELD_OVER: the Limits' reading one field over excused wherever it stands, as the
    // list above is found from the build before.
    const bool excuseEveryOneFieldOver = std::getenv("KV_MEASURETOOL_EXCUSE_ONE_FIELD_OVER") != nullptr;
    std::map<testing::TextRowOutcome, int> outcomes;
    std::map<testing::TextRowOutcome, int> shown;
    int listed = 0, knownFaults = 0;
    for (int i = 0; i < 3000; ++i) {
        const testing::TextRowChart c = testing::GenerateTextRowChart(random);
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        std::optional<std::vector<RowRead>> read;
        if (r.document) {
            read = RowsOf(*r.document);
            if (!OnGrid(*r.document, c.start, c.step, c.columns.spectral))
                read->push_back({"(off the grid)", {}});
        }
        const testing::WritersTables w = testing::WritersTablesOf(c);
        const testing::TextRowOutcome o =
            testing::JudgeTextRow(c, w, read, excuseEveryOneFieldOver || ReadOneFieldOverBefore().contains(i));
        ++outcomes[o];
        report.Add(i, c.description.substr(0, c.description.find(" spectral columns")), testing::TextRowVerdict(c, o, w, read),
                   read ? &*read : nullptr, r.message, c.text, c.rows);
        // The rows of every block are one table: split into two blocks, or three, anywhere, the chart reads the
        // same, specimen for specimen, or is refused still.
        if (c.rows.size() >= 2) {
            std::vector<std::size_t> cuts{1 + static_cast<std::size_t>(i) % (c.rows.size() - 1)};
            if (c.rows.size() >= 3 && i % 2)
                cuts = {1, c.rows.size() - 1};
            const std::string blocks = SplitIntoBlocks(c.text, cuts);
            std::size_t ended = 0;
            for (std::size_t at = blocks.find("\nEND_DATA"); at != std::string::npos; at = blocks.find("\nEND_DATA", at + 1))
                ended += blocks.compare(at, 10, "\nEND_DATA_") != 0;
            ASSERT_EQ(ended, cuts.size() + 1) << "chart " << i << ": the blocks written";
            const TextImportResult split = ReadMeasureToolText(blocks, {});
            EXPECT_EQ(split.document != nullptr, r.document != nullptr) << "chart " << i << " in blocks: " << split.message;
            if (split.document && r.document) {
                EXPECT_EQ(RowsOf(*split.document), RowsOf(*r.document)) << "chart " << i << " in blocks";
            }
        }
        if (const auto letOff = ReadOneFieldOverByTheLetOff().find(i); letOff != ReadOneFieldOverByTheLetOff().end()) {
            ++listed;
            std::string names;
            for (const RowRead& row : read.value_or(std::vector<RowRead>{}))
                names.append(names.empty() ? "" : " ").append(row.name);
            EXPECT_EQ(names, letOff->second) << "chart " << i << ": " << c.description;
            EXPECT_EQ(o, testing::TextRowOutcome::ReadOtherwise) << "chart " << i;
            continue;
        }
        if (const auto known = KnownFaultsOfTheSecondLook().find(i); known != KnownFaultsOfTheSecondLook().end()) {
            ++knownFaults;
            EXPECT_EQ(o, known->second.first)
                << "chart " << i << ", listed as a known fault (" << known->second.second << "), "
                << testing::TextRowOutcomeName(o) << ": " << c.description << "\n" << Shown(r);
            continue;
        }
        const auto refused = RefusedInDoubtThoughOneWriters().find(i);
        if (refused != RefusedInDoubtThoughOneWriters().end()) {
            ++listed;
            EXPECT_EQ(r.message, refused->second) << "chart " << i << ", listed as refused in doubt: " << c.description;
            EXPECT_EQ(o, testing::TextRowOutcome::RefusedOnlyWritten) << "chart " << i;
            continue;
        }
        if (testing::TextRowFault(o) && shown[o]++ < 8)
            ADD_FAILURE() << testing::TextRowOutcomeName(o) << ": chart " << i << ": " << c.description << "\n"
                          << Shown(r) << "\n" << testing::ShownText(c.text);
    }
    for (const auto& [o, n] : outcomes)
        std::cout << testing::TextRowOutcomeName(o) << ": " << n << "\n";
    EXPECT_EQ(listed,
              static_cast<int>(RefusedInDoubtThoughOneWriters().size() + ReadOneFieldOverByTheLetOff().size()));
    EXPECT_EQ(knownFaults, static_cast<int>(KnownFaultsOfTheSecondLook().size()));
    // The family writes what each outcome needs: none of them is left untried.
    for (const auto o : {testing::TextRowOutcome::AsWritten, testing::TextRowOutcome::AsTwin,
                         testing::TextRowOutcome::RefusedWithTwin, testing::TextRowOutcome::RefusedSecondLook,
                         testing::TextRowOutcome::OneFieldOverBeyond})
        EXPECT_GT(outcomes[o], 0) << testing::TextRowOutcomeName(o);
}

// The check of the bytes on rows worked out by hand, each under its format line with three spectral columns: the
// ways that read a row so (its name and values) and whether each of them moves a name into a colorant.
TEST_F(MeasureToolKeptReadings, TheWaysOfARowTellANameMovedIntoAColorant)
{
    const std::string rgb = "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570";
    const std::string cmyk = "SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570";
    const std::string nameless = "\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570";
    enum Ways { NoWay, Unmoved, OnlyMoved };
    struct Case {
        const char* what;
        std::string format, row;
        RowRead read;
        Ways ways;
        std::string moved = {};
    };
    const std::vector<Case> cases{
        {"the paper row with a value beyond, its TAB as the empty key", rgb,
         "\t1\tPaper\t255\t255\t255\t0.91\t0.92\t0.93\t0.9", {"1", {255, 0.91, 0.92}}, OnlyMoved,
         "Paper in RGB_R, with 0 of its TABs as indentation"},
        {"the same row, its TAB as indentation", rgb, "\t1\tPaper\t255\t255\t255\t0.91\t0.92\t0.93\t0.9",
         {"Paper", {0.91, 0.92, 0.93}}, Unmoved},
        // A placeholder, nothing or TBD is as a writer writes a colorant.
        {"a placeholder in the way that reads Paper as the name", rgb,
         "\t1\tPaper\tn/a\t255\t255\t0.91\t0.92\t0.93\t0.9", {"1", {255, 0.91, 0.92}}, OnlyMoved,
         "Paper in RGB_R, with 0 of its TABs as indentation"},
        {"an empty colorant in the way that reads Paper as the name", rgb,
         "\t1\tPaper\t\t255\t255\t0.91\t0.92\t0.93\t0.9", {"1", {255, 0.91, 0.92}}, OnlyMoved},
        {"TBD in the way that reads Paper as the name", rgb,
         "\t1\tPaper\tTbd\t255\t255\t0.91\t0.92\t0.93\t0.9", {"1", {255, 0.91, 0.92}}, OnlyMoved},
        {"a text in the way that reads Paper as the name: no writer's row", rgb,
         "\t1\tPaper\tOK\t255\t255\t0.91\t0.92\t0.93\t0.9", {"1", {255, 0.91, 0.92}}, Unmoved},
        // A patch's name taken for the sample number, where the other way reads it as the name: Green, not a key.
        {"a patch's name taken for the key", "\tKey\tSAMPLE_NAME\tCMYK_K\tnm550\tnm560\tnm570",
         "\tGreen\t37\t0.1\t0.2\t0.3\t0.9", {"37", {0.2, 0.3, 0.9}}, OnlyMoved,
         "Green in Key, with 1 of its TABs as indentation"},
        {"a key's form taken for the key", "\tKey\tSAMPLE_NAME\tCMYK_K\tnm550\tnm560\tnm570",
         "\tP-1\t37\t0.1\t0.2\t0.3\t0.9", {"37", {0.2, 0.3, 0.9}}, Unmoved},
        {"TBD names no patch", rgb, "\t1\tTBD\t255\t255\t255\t0.91\t0.92\t0.93\t0.9", {"1", {255, 0.91, 0.92}},
         Unmoved},
        {"none names no patch", rgb, "\t1\tnone\t255\t255\t255\t0.91\t0.92\t0.93\t0.9", {"1", {255, 0.91, 0.92}},
         Unmoved},
        {"a per-cent name moved into CMYK_C", cmyk, "\t1\t25%\t10\t0\t0\t10\t0.1\t0.2\t0.3\t0.9",
         {"1", {10, 0.1, 0.2}}, OnlyMoved, "25% in CMYK_C, with 0 of its TABs as indentation"},
        {"a quoted number's name moved into CMYK_C, the name as written", cmyk,
         "\t1\t\"100\"\t10\t0\t0\t10\t0.1\t0.2\t0.3\t0.9", {"1", {10, 0.1, 0.2}}, OnlyMoved,
         "\"100\" in CMYK_C, with 0 of its TABs as indentation"},
        // A bare number in a colorant is its value as much as the other way's name.
        {"a bare number's name in CMYK_C", cmyk, "\t1\t50\t10\t0\t0\t10\t0.1\t0.2\t0.3\t0.9",
         {"1", {10, 0.1, 0.2}}, Unmoved},
        {"TBD in any letter case names no patch", rgb, "\t1\ttbd\t255\t255\t255\t0.91\t0.92\t0.93\t0.9",
         {"1", {255, 0.91, 0.92}}, Unmoved},
        {"no value beyond: the way a field over is a value short", rgb, "\t1\tPaper\t255\t255\t255\t0.91\t0.92\t0.93",
         {"Paper", {0.91, 0.92, 0.93}}, Unmoved},
        // The nameless column's reading reads Cyan as the name; the other reading, its TAB as indentation, puts
        // Cyan into RGB_R.
        {"a name moved across the readings of the format line", nameless,
         "\t2\tCyan\t0\t255\t255\t0.21\t0.52\t0.63\t0.9", {"2", {255, 0.21, 0.52}}, OnlyMoved,
         "Cyan in RGB_R, with 1 of its TABs as indentation"},
        {"the nameless column's reading", nameless, "\t2\tCyan\t0\t255\t255\t0.21\t0.52\t0.63\t0.9",
         {"Cyan", {0.21, 0.52, 0.63}}, Unmoved},
        {"a name in quotes where the spectrum would begin: text, so that way is no reading", rgb,
         "\t1\tPaper\t255\t255\t\"Blue\"\t0.91\t0.92\t0.93", {"1", {255, 0.91, 0.92}}, NoWay},
        {"a reading of no way", rgb, "1\tPaper\t255\t255\t255\t0.91\t0.92\t0.93", {"Paper", {0.91, 0.92, 0.9}},
         NoWay},
        // A text in a colorant is moved whatever the other way reads as the key; a placeholder, where that key
        // protects the name (TBD, a fraction, a key's form, an ink's name), not beside any other text.
        {"a text moved beside a key of another text", "SampleID\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
         "\tOK\tPaper\t255\t0.1\t0.2\t0.3", {"OK", {255, 0.1, 0.2}}, OnlyMoved,
         "Paper in RGB_R, with 0 of its TABs as indentation"},
        {"a per-cent name beside a key of another text", "SampleID\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
         "\tOK\t50%\t255\t0.1\t0.2\t0.3", {"OK", {255, 0.1, 0.2}}, Unmoved},
        {"a per-cent name beside TBD as the key", "\tSampleID\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
         "\t\tTBD\t50%\t255\t0.1\t0.2\t0.3", {"TBD", {255, 0.1, 0.2}}, OnlyMoved,
         "50% in RGB_R, with 1 of its TABs as indentation"},
        {"a quoted number's name beside a fraction as the key", "SampleID\tSAMPLE_NAME\tCMYK_K\tnm550\tnm560\tnm570",
         "\t1.5\t\"0\"\t0\t0.1\t0.2\t0.3", {"1.5", {0, 0.1, 0.2}}, OnlyMoved,
         "\"0\" in CMYK_K, with 0 of its TABs as indentation"},
        {"a per-cent name beside an ink's name as the key", "SampleID\tSAMPLE_NAME\tCMYK_C\tnm550\tnm560\tnm570",
         "\tCyan\t0%\t0\t0.1\t0.2\t0.3", {"Cyan", {0, 0.1, 0.2}}, OnlyMoved,
         "0% in CMYK_C, with 0 of its TABs as indentation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + "\n" + testing::ShownText(c.format + "\n" + c.row));
        const testing::TakenLine format = testing::TakeLine(c.format);
        const testing::RowWays ways = testing::WaysOf(
            {c.format, {c.row}, {format.fields.begin(), format.fields.end() - 3}, 3});
        std::string moved;
        const testing::RowReadBy by = testing::WaysReading(ways, {c.read}, 0, &moved);
        EXPECT_EQ(by == testing::RowReadBy::NoWay ? NoWay : by == testing::RowReadBy::OnlyWaysMovingAName ? OnlyMoved : Unmoved,
                  c.ways) << moved;
        if (!c.moved.empty()) {
            EXPECT_EQ(moved, c.moved);
        }
    }
}

} // namespace
} // namespace kv
