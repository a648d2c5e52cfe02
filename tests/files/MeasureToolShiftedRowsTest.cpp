// Rows of one TAB group written in two layouts, as a spreadsheet's copy leaves them: a row one TAB deeper with its
// sample number beside rows whose sample number is emptied behind the same TAB. The reader may read such a file
// only where one layout holds every row of the group; it never reads a row shifted, with a patch's name or a
// sample number in a colorant, or a colorant's value as the first spectral value. What the reader's second look
// (any text in a colorant, any key) reads of the same rows written in one layout, it still reads.
#include "files/CgatsReader.h"

#include "MeasureToolRowCharts.h"
#include "colour/ReferenceTables.h"
#include "model/CollectionDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace kv {
namespace {

class MeasureToolShiftedRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// `<TAB>` written out as a TAB.
std::string Tabs(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (text.substr(at, 5) == "<TAB>") {
            out.push_back('\t');
            at += 5;
        } else {
            out.push_back(text[at++]);
        }
    }
    return out;
}

// A file of one format line and its rows, its format line on line 4 and its rows from line 7.
std::string Chart(const std::string& format, const std::vector<std::string>& rows)
{
    std::string text = "LGOROWLENGTH\t1\r\nNUMBER_OF_SETS\t" + std::to_string(rows.size()) +
                       "\r\nBEGIN_DATA_FORMAT\r\n" + Tabs(format) + "\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n";
    for (const std::string& row : rows)
        text += Tabs(row) + "\r\n";
    return text + "END_DATA\r\n";
}

struct Read {
    std::string name;
    std::vector<double> values; // at 550, 560 and 570 nm
};

// What a file reads: its specimens, or the refusal's message.
struct Outcome {
    std::vector<Read> rows;
    std::string refusal;
};

Outcome ReadChart(const std::string& text)
{
    const TextImportResult r = ReadMeasureToolText(text, {});
    Outcome o;
    if (!r.document) {
        o.refusal = r.message;
        return o;
    }
    for (std::size_t i = 0; i < r.document->count(); ++i) {
        const Specimen& s = *r.document->specimen(i);
        EXPECT_EQ(s.DataStart, 550);
        EXPECT_EQ(s.DataInc, 10);
        o.rows.push_back({s.Id1, s.DataOriginal});
    }
    return o;
}

const std::string kNotANumber = "Unable to process the file because a field that must hold a number does not.";
const std::string kDataFormat = "The file could not be processed due to a format conversion error for the data format.";

TEST_F(MeasureToolShiftedRows, ARowOneTabDeeperBesideEmptiedSampleNumbersIsRefused)
{
    const std::string rgb = "SampleID<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B<TAB>nm550<TAB>nm560<TAB>nm570";
    const std::string cmyk =
        "SampleID<TAB>SAMPLE_NAME<TAB>CMYK_C<TAB>CMYK_M<TAB>CMYK_Y<TAB>CMYK_K<TAB>nm550<TAB>nm560<TAB>nm570";
    struct Case {
        std::string what, format;
        std::vector<std::string> rows;
        std::string refusal;
    };
    const std::vector<Case> cases{
        {"the paper row first, one TAB deeper with its sample number",
         rgb,
         {"<TAB>1<TAB>Paper<TAB>255<TAB>255<TAB>255<TAB>0.91<TAB>0.92<TAB>0.93",
          "<TAB>Cyan<TAB>0<TAB>255<TAB>255<TAB>0.21<TAB>0.52<TAB>0.63"},
         kNotANumber + " Line 8, field nm570."},
        {"CMYK, the next row emptied and the third as written",
         cmyk,
         {"<TAB>1<TAB>Mid grey 1<TAB>10<TAB>0<TAB>0<TAB>10<TAB>0.11<TAB>0.12<TAB>0.13",
          "<TAB>Mid grey 2<TAB>20<TAB>0<TAB>0<TAB>20<TAB>0.21<TAB>0.22<TAB>0.23",
          "3<TAB>Mid grey 3<TAB>30<TAB>0<TAB>0<TAB>30<TAB>0.31<TAB>0.32<TAB>0.33"},
         kNotANumber + " Line 8, field nm570."},
        {"the paper row last",
         rgb,
         {"<TAB>Cyan<TAB>0<TAB>255<TAB>255<TAB>0.21<TAB>0.52<TAB>0.63",
          "2<TAB>Red<TAB>255<TAB>0<TAB>0<TAB>0.61<TAB>0.12<TAB>0.13",
          "<TAB>3<TAB>Paper<TAB>255<TAB>255<TAB>255<TAB>0.91<TAB>0.92<TAB>0.93"},
         kDataFormat + " Line 9. The row reads two ways: Paper as its name, or in RGB_R."},
        {"a key P-1 on the deeper row",
         rgb,
         {"<TAB>P-1<TAB>Paper<TAB>18<TAB>69<TAB>15<TAB>0.10<TAB>0.11<TAB>0.12",
          "<TAB>Cyan<TAB>73<TAB>39<TAB>71<TAB>0.20<TAB>0.21<TAB>0.22"},
         kNotANumber + " Line 8, field nm570."},
        {"TBD in a colorant of the deeper row",
         rgb,
         {"<TAB>1<TAB>A1<TAB>94<TAB>TBD<TAB>50<TAB>0.10<TAB>0.11<TAB>0.12",
          "<TAB>A2<TAB>10<TAB>TBD<TAB>57<TAB>0.20<TAB>0.21<TAB>0.22"},
         kNotANumber + " Line 8, field nm570."},
        // Names that are bare numbers beside TBD in a colorant are a documented limit: a bare number in a colorant is
        // its value as much as a name, and the two readings of the deeper row weigh alike.
        // No sample-number column: the second row's number pushes its name into RGB_R in every layout.
        {"SAMPLE_NAME first, then a row with a sample number behind as many TABs",
         "SAMPLE_NAME<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B<TAB>nm550<TAB>nm560<TAB>nm570",
         {"<TAB><TAB>A1<TAB>10<TAB>20<TAB>30<TAB>0.1<TAB>0.2<TAB>0.3",
          "<TAB><TAB>2<TAB>A2<TAB>40<TAB>50<TAB>60<TAB>0.4<TAB>0.5<TAB>0.6"},
         kDataFormat + " Line 8, field RGB_R: A2."},
    };
    for (const Case& c : cases) {
        const std::string text = Chart(c.format, c.rows);
        SCOPED_TRACE(c.what + "\n" + testing::ShownText(text));
        const Outcome o = ReadChart(text);
        EXPECT_TRUE(o.rows.empty()) << o.rows.size() << " rows read, the first " << o.rows.front().name;
        EXPECT_EQ(o.refusal, c.refusal);
    }
}

// Each chart of a small family written as a writer writes it, then with one row a TAB deeper keeping its sample
// number and the others' sample numbers emptied behind the same TAB, the deeper row first, in the middle or last.
// Read or refused, no row is ever read with another name or other values than those written.
TEST_F(MeasureToolShiftedRows, NoShiftedTwinIsReadWithAValueFromAnotherColumn)
{
    const std::vector<std::vector<std::string>> colorantSets{{}, {"RGB_R", "RGB_G", "RGB_B"},
                                                             {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"},
                                                             {"RGB_R", "CMYK_K"}};
    const std::vector<std::string> heads{"SampleID<TAB>SAMPLE_NAME", "Key<TAB>SAMPLE_NAME", "<TAB>SAMPLE_NAME",
                                         "<TAB>Key<TAB>SAMPLE_NAME"};
    const std::vector<std::vector<std::string>> keys{{"1", "2", "3"}, {"P-1", "P-2", "P-3"}, {"A1-a", "A2-a", "#3"}};
    const std::vector<std::vector<std::string>> names{{"Paper", "Cyan", "Red"}, {"A1", "A2", "A3"}, {"101", "102", "103"}};
    int twins = 0, read = 0;
    for (const auto& colorants : colorantSets)
        for (const std::string& head : heads)
            for (const auto& key : keys)
                for (const auto& name : names)
                    for (const std::string text : {"", "TBD", "N.A."}) {
                        // Names that are numbers are a writer's rows in the layout a field over too, but there a
                        // colorant's value or the name (5, 101) stands among the spectral values (0.1, 0.2), values
                        // of two scales: that layout holds no such row.
                        if (colorants.empty() && !text.empty())
                            continue;
                        std::string format = head;
                        for (const std::string& c : colorants)
                            format += "<TAB>" + c;
                        format += "<TAB>nm550<TAB>nm560<TAB>nm570";
                        const std::string indent = head.starts_with("<TAB>") ? "<TAB>" : "";
                        std::vector<Read> written;
                        std::vector<std::string> after; // each row after its sample number
                        for (std::size_t i = 0; i < 3; ++i) {
                            std::string row = name[i];
                            for (std::size_t c = 0; c < colorants.size(); ++c)
                                row.append("<TAB>").append(!text.empty() && c == i % colorants.size()
                                                               ? text
                                                               : std::to_string(10 * i + 7 * c + 5));
                            const std::vector<double> values{0.1 * (i + 1), 0.1 * (i + 1) + 0.01, 0.1 * (i + 1) + 0.02};
                            for (const double v : values)
                                row.append("<TAB>").append(std::to_string(v));
                            after.push_back(row);
                            written.push_back({name[i], values});
                        }
                        for (std::size_t deep = 0; deep < 3; ++deep) {
                            std::vector<std::string> rows;
                            for (std::size_t i = 0; i < 3; ++i) {
                                std::string row = indent;
                                row.append("<TAB>");
                                if (i == deep)
                                    row.append(key[i]).append("<TAB>");
                                rows.push_back(row.append(after[i]));
                            }
                            const std::string chart = Chart(format, rows);
                            SCOPED_TRACE(testing::ShownText(chart));
                            const Outcome o = ReadChart(chart);
                            ++twins;
                            if (o.rows.empty())
                                continue;
                            ++read;
                            ASSERT_EQ(o.rows.size(), written.size());
                            for (std::size_t i = 0; i < written.size(); ++i) {
                                EXPECT_EQ(o.rows[i].name, written[i].name) << "row " << i + 1;
                                ASSERT_EQ(o.rows[i].values.size(), 3u);
                                for (std::size_t k = 0; k < 3; ++k)
                                    EXPECT_NEAR(o.rows[i].values[k], written[i].values[k], 1e-12)
                                        << "row " << i + 1 << ", value " << k + 1;
                            }
                        }
                    }
    EXPECT_GT(twins, 700); // every form but the bare-number names beside a text, which the skip above leaves out
    std::cout << twins << " shifted twins, " << read << " read as written\n";
}

// No name is read in a colorant, in either look, and no reading turns on a value beyond the last name alone: the
// files of a key with a blank, keys equal to names, N.A. beside a nameless column's two TAB groups, a tint copy's
// deeper row, and TBD beside a value beyond, each read as written or refused saying why.
TEST_F(MeasureToolShiftedRows, NoNameIsReadInAColorantAndNoValueBeyondDecidesAlone)
{
    struct Case {
        std::string what, format;
        std::vector<std::string> rows;
        std::vector<Read> read; // each row's name and its values from the grid's start; empty: refused
        std::string refusal = {};
    };
    const std::string cmyk = "CMYK_C<TAB>CMYK_M<TAB>CMYK_Y<TAB>CMYK_K";
    const std::string nm = "<TAB>nm550<TAB>nm560<TAB>nm570";
    std::string patches;
    std::vector<Read> patchRead;
    for (int w = 380; w <= 730; w += 10)
        patches.append("<TAB>nm").append(std::to_string(w));
    std::vector<std::string> rows24, rows24Beyond;
    for (int i = 1; i <= 24; ++i) {
        const std::string n = std::to_string(i);
        std::string row;
        row.append("<TAB>Patch ").append(n).append("<TAB>P").append(n).append("<TAB>").append(n).append("<TAB>0<TAB>0<TAB>0");
        std::vector<double> values;
        for (int k = 0; k < 36; ++k) {
            values.push_back(0.01 * i + 0.001 * k);
            row.append("<TAB>").append(std::to_string(values.back()));
        }
        rows24.push_back(row);
        rows24Beyond.push_back(row);
        rows24Beyond.back().append("<TAB>0.5");
        std::string name = "P";
        patchRead.push_back({name.append(n), values});
    }
    const std::vector<Case> cases{
        {"a key with a blank and a value beyond", "Key<TAB>SAMPLE_NAME<TAB>CMYK_C" + nm,
         {"<TAB>Row 1<TAB>Cyan<TAB>35<TAB>0.96<TAB>0.70<TAB>0.66<TAB>0.5"}, {{"Cyan", {0.96, 0.70, 0.66}}}},
        {"keys equal to another row's key, names in the name's column", "Key<TAB>SAMPLE_NAME<TAB>" + cmyk + nm,
         {"<TAB>Cyan<TAB>A1<TAB>35<TAB>0<TAB>0<TAB>0<TAB>0.96<TAB>0.70<TAB>0.66<TAB>0.5",
          "<TAB>Cyan<TAB>A2<TAB>0<TAB>35<TAB>0<TAB>0<TAB>0.16<TAB>0.20<TAB>0.26<TAB>0.5"},
         {{"A1", {0.96, 0.70, 0.66}}, {"A2", {0.16, 0.20, 0.26}}}},
        {"keys equal to the names", "Key<TAB>SAMPLE_NAME<TAB>" + cmyk + nm,
         {"<TAB>Cyan<TAB>Cyan<TAB>100<TAB>0<TAB>0<TAB>0<TAB>0.16<TAB>0.20<TAB>0.26<TAB>0.5",
          "<TAB>Magenta<TAB>Magenta<TAB>0<TAB>100<TAB>0<TAB>0<TAB>0.36<TAB>0.30<TAB>0.46<TAB>0.5"},
         {{"Cyan", {0.16, 0.20, 0.26}}, {"Magenta", {0.36, 0.30, 0.46}}}},
        {"N.A. beside a value beyond, the paper row without", "<TAB>SAMPLE_NAME<TAB>" + cmyk + nm,
         {"<TAB>PAPER<TAB>0<TAB>0<TAB>0<TAB>0<TAB>0.91<TAB>0.92<TAB>0.93",
          "<TAB>A2<TAB>6<TAB>N.A.<TAB>N.A.<TAB>26<TAB>0.1<TAB>0.2<TAB>0.3<TAB>0.9"},
         {{"PAPER", {0.91, 0.92, 0.93}}, {"A2", {0.1, 0.2, 0.3}}}},
        {"two TAB groups of a nameless column, N.A. in CMYK_K", "<TAB>SAMPLE_NAME<TAB>CMYK_K" + nm,
         {"<TAB>A1<TAB>93<TAB>0.1<TAB>0.2<TAB>0.3<TAB>0.9", "2<TAB>A2<TAB>N.A.<TAB>0.4<TAB>0.5<TAB>0.6<TAB>0.9",
          "<TAB>A3<TAB>N.A.<TAB>0.7<TAB>0.8<TAB>0.9<TAB>0.9"},
         {{"A1", {0.1, 0.2, 0.3}}, {"A2", {0.4, 0.5, 0.6}}, {"A3", {0.7, 0.8, 0.9}}}},
        {"TBD in CMYK_K beside a value beyond", "SampleID<TAB>SAMPLE_NAME<TAB>CMYK_K<TAB>NM560<TAB>NM570<TAB>NM580<TAB>NM590<TAB>NM600",
         {"<TAB>Green<TAB>TBD<TAB>0.10<TAB>0.04<TAB>0.19<TAB>0.20<TAB>0.93<TAB>0.13",
          "<TAB>Red<TAB>5<TAB>0.11<TAB>0.05<TAB>0.18<TAB>0.21<TAB>0.94"},
         {{"Green", {0.10, 0.04, 0.19, 0.20, 0.93}}, {"Red", {0.11, 0.05, 0.18, 0.21, 0.94}}}},
        {"24 keys with blanks, each row a value beyond", "Key<TAB>SAMPLE_NAME<TAB>" + cmyk + patches, rows24Beyond,
         patchRead},
        {"... no value beyond", "Key<TAB>SAMPLE_NAME<TAB>" + cmyk + patches, rows24, patchRead},
        {"a tint copy, its last row a TAB deeper with its sample number", "SampleID<TAB>SAMPLE_NAME<TAB>CMYK_C" + nm,
         {"<TAB>50%<TAB>50<TAB>0.30<TAB>0.31<TAB>0.32", "<TAB>2<TAB>100%<TAB>100<TAB>0.70<TAB>0.71<TAB>0.72"},
         {},
         kDataFormat + " Line 8. The row reads two ways: 100% as its name, or in CMYK_C."},
        {"... names of quoted numbers", "SampleID<TAB>SAMPLE_NAME<TAB>CMYK_C" + nm,
         {"<TAB>\"50\"<TAB>50<TAB>0.30<TAB>0.31<TAB>0.32", "<TAB>2<TAB>\"100\"<TAB>100<TAB>0.70<TAB>0.71<TAB>0.72"},
         {},
         kDataFormat + " Line 8. The row reads two ways: \"100\" as its name, or in CMYK_C."},
        // The other reading takes PAPER for the sample number, which this one reads as the name of a row as a
        // writer writes it (N.A. in CMYK_C), and A2 likewise: that table is not whole.
        {"the paper row with N.A. and a value beyond: the other reading takes PAPER for the sample number",
         "SampleID<TAB>SAMPLE_NAME<TAB>CMYK_C<TAB>CMYK_M" + nm,
         {"<TAB>PAPER<TAB>N.A.<TAB>30.8<TAB>0.1<TAB>0.2<TAB>0.3<TAB>0.9", "<TAB>A2<TAB>5<TAB>20<TAB>0.4<TAB>0.5<TAB>0.6<TAB>0.9"},
         {{"PAPER", {0.1, 0.2, 0.3}}, {"A2", {0.4, 0.5, 0.6}}}},
        // A documented limit: text in STATUS tells nothing, so a patch's name may be read there.
        {"a patch's name in STATUS", "SampleID<TAB>SAMPLE_NAME<TAB>STATUS<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B" + nm,
         {"<TAB>Cyan<TAB>OK<TAB>0<TAB>255<TAB>255<TAB>0.21<TAB>0.52<TAB>0.63<TAB>0.7",
          "<TAB>6<TAB>Paper<TAB>1<TAB>1<TAB>1<TAB>0.91<TAB>0.92<TAB>0.93<TAB>0.94"},
         {{"Cyan", {0.21, 0.52, 0.63}}, {"6", {0.91, 0.92, 0.93}}}},
        // ... but not where that reads a colorant's 1 first among 0.91 and 0.92, the other way reading it in RGB_B:
        // that layout holds the row in no table, and the other holds the first row in none.
        {"a patch's name in STATUS, a colorant's 1 read at 550 nm",
         "SampleID<TAB>SAMPLE_NAME<TAB>STATUS<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B" + nm,
         {"<TAB>Cyan<TAB>OK<TAB>0<TAB>255<TAB>255<TAB>0.21<TAB>0.52<TAB>0.63<TAB>0.7",
          "<TAB>6<TAB>Paper<TAB>1<TAB>1<TAB>1<TAB>1<TAB>0.91<TAB>0.92<TAB>0.93<TAB>0.94"},
         {},
         kDataFormat + " Line 8."},
        // ... but not where that puts a colorant's 255 among 0.91 and 0.92: that layout holds the row in no table.
        {"a patch's name in STATUS, 255 read at 550 nm", "SampleID<TAB>SAMPLE_NAME<TAB>STATUS<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B" + nm,
         {"<TAB>Cyan<TAB>OK<TAB>0<TAB>255<TAB>255<TAB>0.21<TAB>0.52<TAB>0.63<TAB>0.7",
          "<TAB>6<TAB>Paper<TAB>1<TAB>255<TAB>255<TAB>255<TAB>0.91<TAB>0.92<TAB>0.93<TAB>0.94"},
         {},
         kDataFormat + " Line 8, field nm550: 255. The row's values stand on two scales."},
    };
    for (const Case& c : cases) {
        const std::string text = Chart(c.format, c.rows);
        SCOPED_TRACE(c.what + "\n" + testing::ShownText(text));
        const TextImportResult r = ReadMeasureToolText(text, {});
        if (c.read.empty()) {
            EXPECT_FALSE(r.document);
            EXPECT_EQ(r.message, c.refusal);
            continue;
        }
        ASSERT_TRUE(r.document) << r.message;
        ASSERT_EQ(r.document->count(), c.read.size());
        for (std::size_t i = 0; i < c.read.size(); ++i) {
            const Specimen& s = *r.document->specimen(i);
            EXPECT_EQ(s.Id1, c.read[i].name) << "row " << i + 1;
            ASSERT_EQ(s.DataOriginal.size(), c.read[i].values.size()) << "row " << i + 1;
            for (std::size_t k = 0; k < c.read[i].values.size(); ++k)
                EXPECT_NEAR(s.DataOriginal[k], c.read[i].values[k], 1e-12) << "row " << i + 1 << ", value " << k + 1;
        }
    }
}

TEST_F(MeasureToolShiftedRows, TheSecondLookStillReadsTextsAndKeysWrittenInOneLayout)
{
    struct Case {
        std::string what, format;
        std::vector<std::string> rows;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases{
        {"TBD in CMYK_C of a row behind a TAB",
         "SampleID<TAB>SAMPLE_NAME<TAB>CMYK_C<TAB>CMYK_M<TAB>CMYK_Y<TAB>CMYK_K<TAB>nm550<TAB>nm560<TAB>nm570",
         {"<TAB>2<TAB>A2<TAB>TBD<TAB>20<TAB>0<TAB>0<TAB>0.4<TAB>0.5<TAB>0.6"},
         {"A2"}},
        {"PAPER with an empty key and N.A. in CMYK_C",
         "Key<TAB>SAMPLE_NAME<TAB>CMYK_C<TAB>CMYK_M<TAB>CMYK_Y<TAB>CMYK_K<TAB>nm550<TAB>nm560<TAB>nm570",
         {"<TAB>PAPER<TAB>N.A.<TAB>30.8<TAB>0<TAB>0<TAB>0.4<TAB>0.5<TAB>0.6"},
         {"PAPER"}},
        {"keys P-1 under a format line behind a TAB",
         "<TAB>Key<TAB>SAMPLE_NAME<TAB>nm550<TAB>nm560<TAB>nm570",
         {"P-1<TAB>Red<TAB>0.4<TAB>0.5<TAB>0.6", "P-2<TAB>Green<TAB>0.4<TAB>0.5<TAB>0.6"},
         {"Red", "Green"}},
        // The nameless column holds the sample numbers; TBD stands in CMYK_K from the second row.
        {"the nameless column over RGB_R and CMYK_K, TBD in CMYK_K",
         "<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>CMYK_K<TAB>nm550<TAB>nm560<TAB>nm570",
         {"<TAB>1<TAB>A1<TAB>46<TAB>40<TAB>0.4<TAB>0.5<TAB>0.6", "<TAB>2<TAB>A2<TAB>5<TAB>TBD<TAB>0.4<TAB>0.5<TAB>0.6",
          "<TAB>3<TAB>A3<TAB>20<TAB>TBD<TAB>0.4<TAB>0.5<TAB>0.6"},
         {"A1", "A2", "A3"}},
        {"keys K1, A2-a and #3 with a time and an empty CMYK_K",
         "<TAB>SAMPLE_NAME<TAB>TIME<TAB>RGB_R<TAB>CMYK_K<TAB>nm550<TAB>nm560<TAB>nm570",
         {"<TAB>K1<TAB>101<TAB>09:01<TAB>129<TAB>0<TAB>0.4<TAB>0.5<TAB>0.6",
          "<TAB>A2-a<TAB>102<TAB>09:02<TAB>239<TAB><TAB>0.4<TAB>0.5<TAB>0.6",
          "<TAB>#3<TAB>103<TAB>09:03<TAB>12<TAB>0<TAB>0.4<TAB>0.5<TAB>0.6",
          "<TAB>#3<TAB>104<TAB>09:04<TAB>13<TAB><TAB>0.4<TAB>0.5<TAB>0.6"},
         {"101", "102", "103", "104"}},
    };
    for (const Case& c : cases) {
        const std::string text = Chart(c.format, c.rows);
        SCOPED_TRACE(c.what + "\n" + testing::ShownText(text));
        const Outcome o = ReadChart(text);
        ASSERT_EQ(o.rows.size(), c.names.size()) << o.refusal;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(o.rows[i].name, c.names[i]);
            EXPECT_EQ(o.rows[i].values, (std::vector<double>{0.4, 0.5, 0.6}));
        }
    }
}

TEST_F(MeasureToolShiftedRows, AFormatLineWithOneColumnBeforeItsSpectrumIsRefusedSayingSo)
{
    EXPECT_EQ(ReadChart(Chart("SAMPLE_NAME<TAB>nm550<TAB>nm560<TAB>nm570", {"Red<TAB>0.1<TAB>0.2<TAB>0.3"})).refusal,
              kDataFormat + " Line 4. The format line has no sample-number column.");
    EXPECT_EQ(ReadChart(Chart("SampleID<TAB>nm550<TAB>nm560<TAB>nm570", {"1<TAB>0.1<TAB>0.2<TAB>0.3"})).refusal,
              kDataFormat + " Line 4. The format line has one column before the spectrum, for the sample number and "
                            "the name.");
    // With the sample number's column the same rows are read.
    const Outcome o = ReadChart(
        Chart("SampleID<TAB>SAMPLE_NAME<TAB>nm550<TAB>nm560<TAB>nm570", {"1<TAB>Red<TAB>0.1<TAB>0.2<TAB>0.3"}));
    ASSERT_EQ(o.rows.size(), 1u) << o.refusal;
    EXPECT_EQ(o.rows[0].name, "Red");
}

// Files whose rows another layout reads with a patch's name taken for a colorant's value, the sample number or a
// key, each read as written where one table is left that takes none, else refused at the row saying which name:
// paper rows with 100% and a value beyond, keys of a patch's name, the deeper row of a tint copy with a placeholder
// or TBD beside its name, the patch measured twice, and keys equal to names with a value beyond on every row.
TEST_F(MeasureToolShiftedRows, ATableTakingAPatchsNameIsNeverTaken)
{
    const std::string cmyk = "SampleID<TAB>SAMPLE_NAME<TAB>CMYK_C<TAB>CMYK_M<TAB>CMYK_Y<TAB>CMYK_K" + std::string("<TAB>nm550<TAB>nm560<TAB>nm570");
    const std::string keyed = "<TAB>Key<TAB>SAMPLE_NAME<TAB>CMYK_C<TAB>CMYK_M<TAB>CMYK_Y<TAB>CMYK_K<TAB>nm550<TAB>nm560<TAB>nm570";
    const std::string tint = "SampleID<TAB>SAMPLE_NAME<TAB>CMYK_C<TAB>nm550<TAB>nm560<TAB>nm570";
    const auto taken = [](int line, const std::string& name, const std::string& where) {
        return kDataFormat + " Line " + std::to_string(line) + ". The row reads two ways: " + name + " as its name, or " +
               where + ".";
    };
    struct Case {
        std::string what, format;
        std::vector<std::string> rows;
        std::string outcome; // the names read, or the refusal
    };
    std::vector<Case> cases{
        {"a paper row with 100% and a value beyond beside rows of the nameless column",
         "<TAB>SAMPLE_NAME<TAB>CMYK_C<TAB>CMYK_M<TAB>CMYK_Y<TAB>CMYK_K<TAB>nm550<TAB>nm560<TAB>nm570",
         {"Paper<TAB>100%<TAB>0<TAB>0<TAB>0<TAB>0.91<TAB>0.92<TAB>0.93<TAB>0.94", "A2<TAB>20<TAB>0<TAB>0<TAB>0<TAB>0.4<TAB>0.5<TAB>0.6",
          "A3<TAB>40<TAB>0<TAB>0<TAB>0<TAB>0.7<TAB>0.8<TAB>0.9"},
         "Paper A2 A3"},
        {"keys 1 and 2 beside Green and Paper, 100% and a value beyond",
         "<TAB>Key<TAB>SAMPLE_NAME<TAB>CMYK_K<TAB>nm550<TAB>nm560<TAB>nm570",
         {"<TAB>1<TAB>Green<TAB>37<TAB>0.1<TAB>0.2<TAB>0.3", "<TAB>2<TAB>Paper<TAB>100%<TAB>0.4<TAB>0.5<TAB>0.6<TAB>0.9"},
         "Green Paper"},
        {"keys equal to names, TBD in the paper row, a value beyond on every row", keyed,
         {"<TAB>Paper<TAB>Paper<TAB>TBD<TAB>0<TAB>0<TAB>0<TAB>0.91<TAB>0.92<TAB>0.93<TAB>0.9",
          "<TAB>P2<TAB>Cyan<TAB>100<TAB>0<TAB>0<TAB>0<TAB>0.2<TAB>0.5<TAB>0.6<TAB>0.9",
          "<TAB>P3<TAB>Magenta<TAB>0<TAB>100<TAB>0<TAB>0<TAB>0.5<TAB>0.2<TAB>0.6<TAB>0.9"},
         "Paper Cyan Magenta"},
        {"... every key its row's name", keyed,
         {"<TAB>Cyan<TAB>Cyan<TAB>100<TAB>0<TAB>0<TAB>0<TAB>0.2<TAB>0.5<TAB>0.6<TAB>0.9",
          "<TAB>Magenta<TAB>Magenta<TAB>0<TAB>100<TAB>0<TAB>0<TAB>0.5<TAB>0.2<TAB>0.6<TAB>0.9"},
         "Cyan Magenta"},
        {"Green with TBD in CMYK_K beside Red with its sample number",
         "SampleID<TAB>SAMPLE_NAME<TAB>CMYK_K<TAB>nm550<TAB>nm560<TAB>nm570<TAB>nm580<TAB>nm590",
         {"<TAB>Green<TAB>TBD<TAB>0.10<TAB>0.04<TAB>0.19<TAB>0.20<TAB>0.93<TAB>0.13", "3<TAB>Red<TAB>5<TAB>0.30<TAB>0.34<TAB>0.39<TAB>0.40<TAB>0.43"},
         "Green Red"},
        // A per-cent name taken for a key is a patch's name taken; a key equal to its layout's own name takes none.
        {"a per-cent name beside a deeper row keyed \"1\", read one field over as a key", keyed,
         {"<TAB>\"1\"<TAB>A1<TAB>10<TAB>35<TAB>60<TAB>TBD<TAB>0.1<TAB>0.2<TAB>0.3<TAB>0.9",
          "<TAB>50%<TAB>20<TAB>45<TAB>70<TAB>95<TAB>0.4<TAB>0.5<TAB>0.6<TAB>0.9"},
         taken(8, "50%", "as its Key")},
        {"keys equal to per-cent and quoted names", keyed,
         {"<TAB><TAB>25%<TAB>10<TAB>35<TAB>60<TAB>85<TAB>0.1<TAB>0.2<TAB>0.3",
          "<TAB>\"100\"<TAB>\"100\"<TAB>30<TAB>55<TAB>80<TAB>4<TAB>0.4<TAB>0.5<TAB>0.6",
          "<TAB>100%<TAB>100%<TAB>40<TAB>65<TAB>90<TAB>14<TAB>0.7<TAB>0.8<TAB>0.9"},
         "25% 100 100%"},
        {"the deeper row of a tint copy, n/a beside its name", cmyk,
         {"<TAB>Paper<TAB>0<TAB>0<TAB>n/a<TAB>0<TAB>0.91<TAB>0.92<TAB>0.93", "<TAB>2<TAB>100%<TAB>49<TAB>70<TAB>n/a<TAB>78<TAB>0.4<TAB>0.5<TAB>0.6"},
         taken(8, "100%", "in CMYK_C")},
        {"the tint copy's 100% patch measured twice", tint,
         {"<TAB>50%<TAB>50<TAB>0.30<TAB>0.31<TAB>0.32", "<TAB>2<TAB>100%<TAB>100<TAB>0.70<TAB>0.71<TAB>0.72",
          "<TAB>3<TAB>100%<TAB>100<TAB>0.69<TAB>0.70<TAB>0.71"},
         taken(8, "100%", "in CMYK_C")},
        {"an RGB tint copy, its last row deeper",
         "SampleID<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B<TAB>nm550<TAB>nm560<TAB>nm570",
         {"<TAB>25%<TAB>0<TAB>11<TAB>22<TAB>0.10<TAB>0.11<TAB>0.12", "<TAB>50%<TAB>37<TAB>48<TAB>59<TAB>0.30<TAB>0.31<TAB>0.32",
          "<TAB>75%<TAB>74<TAB>85<TAB>100%<TAB>0.50<TAB>0.51<TAB>0.52", "<TAB>4<TAB>100%<TAB>10<TAB>21<TAB>32<TAB>0.70<TAB>0.71<TAB>0.72"},
         taken(10, "100%", "in RGB_R")},
        // TBD as the sample number names no patch, and weighs nothing.
        {"keys TBD beside a STATUS column",
         "<TAB>SampleID<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>STATUS<TAB>RGB_G<TAB>RGB_B<TAB>nm550<TAB>nm560<TAB>nm570",
         {"<TAB><TAB>TBD<TAB>Orange<TAB>228<TAB>0<TAB>4<TAB>145<TAB>0.79<TAB>0.81<TAB>0.84",
          "<TAB>TBD<TAB>Blue 2<TAB>213<TAB><TAB>69<TAB>175<TAB>0.72<TAB>0.51<TAB>0.58",
          "<TAB><TAB>TBD<TAB>White 2<TAB>89<TAB><TAB>163<TAB>21<TAB>0.39<TAB>0.37<TAB>0.65"},
         "Orange Blue 2 White 2"},
        // A placeholder word is no patch's name, but the layout that reads the deeper row a field over reads RGB_B's
        // whole 1 before 0.1 and 0.2, and 0.3 beyond: it holds the row in no table, and the file is refused.
        {"a patch named n/a on the deeper row", "SampleID<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B<TAB>nm550<TAB>nm560<TAB>nm570",
         {"<TAB>Cyan<TAB>0<TAB>255<TAB>255<TAB>0.21<TAB>0.52<TAB>0.63", "<TAB>5<TAB>n/a<TAB>1<TAB>0<TAB>1<TAB>0.1<TAB>0.2<TAB>0.3"},
         kDataFormat + " Line 8."},
        // ... unless it reads a colorant's 177 among 0.1 and 0.2: values of two scales.
        {"a patch named n/a on the deeper row, 177 read at 550 nm",
         "SampleID<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B<TAB>nm550<TAB>nm560<TAB>nm570",
         {"<TAB>Cyan<TAB>0<TAB>255<TAB>255<TAB>0.21<TAB>0.52<TAB>0.63", "<TAB>5<TAB>n/a<TAB>255<TAB>128<TAB>177<TAB>0.1<TAB>0.2<TAB>0.3"},
         kDataFormat + " Line 8, field nm550: 177. The row's values stand on two scales."},
    };
    // The deeper row of the tint copy with TBD, n/a or - left in a colorant beside its name.
    for (const std::string word : {"TBD", "tbd", "n/a", "-"})
        cases.push_back({"the deeper row with " + word + " beside its name", cmyk,
                         {"<TAB>Cyan<TAB>100<TAB>0<TAB>0<TAB>0<TAB>0.21<TAB>0.52<TAB>0.63",
                          "<TAB>2<TAB>100%<TAB>40<TAB>" + word + "<TAB>0<TAB>10<TAB>0.30<TAB>0.31<TAB>0.32"},
                         taken(8, "100%", "in CMYK_C")});
    for (const Case& c : cases) {
        const std::string text = Chart(c.format, c.rows);
        SCOPED_TRACE(c.what + "\n" + testing::ShownText(text));
        const TextImportResult r = ReadMeasureToolText(text, {});
        std::string outcome = r.message;
        if (r.document)
            for (std::size_t i = 0; i < r.document->count(); ++i)
                outcome.append(i ? " " : "").append(r.document->specimen(i)->Id1);
        EXPECT_EQ(outcome, c.outcome);
    }
}

// Each weight of the second look, with a file it decides: read so with the weight, otherwise without it (the row a
// field over, or the file refused where it reads, or read where it is in doubt).
TEST_F(MeasureToolShiftedRows, EachWeightOfTheSecondLookDecidesAFile)
{
    struct Case {
        std::string what, format;
        std::vector<std::string> rows;
        std::string outcome; // each row's name and values, or the refusal
    };
    const std::string nm = "<TAB>nm550<TAB>nm560<TAB>nm570";
    const std::vector<Case> cases{
        {"a colorant's text: P-1 in RGB_R weighs against the key Red",
         "SampleID<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>RGB_G" + nm,
         {"<TAB>Red<TAB>P-1<TAB>220<TAB>203<TAB>0.1<TAB>0.2<TAB>0.3"},
         "P-1 0.1 0.2 0.3"},
        {"a bare fraction taken for the sample number, where another layout reads it as the name",
         "<TAB><TAB>SAMPLE_NAME<TAB>RGB_R" + nm,
         {"<TAB>1<TAB>Paper<TAB>37<TAB>0.1<TAB>0.2<TAB>0.3", "<TAB>0.5<TAB>148<TAB>0.7<TAB>0.8<TAB>0.9<TAB>0.9"},
         kDataFormat + " Line 8."},
        {"a patch's name taken for the sample number, where another layout reads it as the name",
         "SampleID<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>RGB_G" + nm,
         {"<TAB>Cyan<TAB>37<TAB>Paper<TAB>0.1<TAB>0.2<TAB>0.3<TAB>0.9"},
         "Cyan 0.1 0.2 0.3"},
        {"a layout reading the row alike with one left out: the key Magenta, a text in CMYK_M",
         "<TAB>Key<TAB>SAMPLE_NAME<TAB>CMYK_C<TAB>CMYK_M" + nm,
         {"<TAB>Magenta<TAB>10<TAB>Paper<TAB>0.1<TAB>0.2<TAB>0.3<TAB>0.9"},
         "Magenta 0.1 0.2 0.3"},
        {"a name standing in a colorant of another row: N.A.",
         "<TAB>SAMPLE_NAME<TAB>CMYK_K" + nm,
         {"<TAB>A1<TAB>93<TAB>0.1<TAB>0.2<TAB>0.3<TAB>0.9", "2<TAB>A2<TAB>N.A.<TAB>0.4<TAB>0.5<TAB>0.6<TAB>0.9",
          "<TAB>A3<TAB>N.A.<TAB>0.7<TAB>0.8<TAB>0.9<TAB>0.9"},
         "A1 0.1 0.2 0.3; A2 0.4 0.5 0.6; A3 0.7 0.8 0.9"},
        {"a value beyond where a name trades places: the patch 50% measured twice",
         "Key<TAB>SAMPLE_NAME<TAB>CMYK_C<TAB>CMYK_M" + nm,
         {"<TAB>P1<TAB>50%<TAB>none<TAB>45<TAB>0.4<TAB>0.5<TAB>0.6<TAB>0.9",
          "<TAB>P2<TAB>50%<TAB>none<TAB>55<TAB>0.7<TAB>0.8<TAB>0.9<TAB>0.9"},
         "50% 0.4 0.5 0.6; 50% 0.7 0.8 0.9"},
        {"a layout with a text in a colorant weighed against both readings",
         "<TAB><TAB>Sample<TAB>Label<TAB>RGB_R<TAB>STATUS" + nm,
         {"<TAB><TAB>P-1<TAB>Red<TAB>37<TAB>OK<TAB>0.1<TAB>0.2<TAB>0.3<TAB>0.9",
          "<TAB>Green<TAB>74<TAB>OK<TAB>0.4<TAB>0.5<TAB>0.6<TAB>0.9"},
         "Red 0.1 0.2 0.3; Green 0.4 0.5 0.6"},
        {"a sample number in front where the format line has none: the layout with no column for it reads 60 among 0.4",
         "SAMPLE_NAME<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B" + nm,
         {"<TAB><TAB>A1<TAB>10<TAB>20<TAB>30<TAB>0.1<TAB>0.2<TAB>0.3",
          "<TAB><TAB>2<TAB>A2<TAB>40<TAB>50<TAB>60<TAB>0.4<TAB>0.5<TAB>0.6"},
         kDataFormat + " Line 8, field RGB_R: A2."},
        {"a layout reading as its name a text it holds in a colorant: the key Red beside TBD",
         "<TAB>Key<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B" + nm,
         {"<TAB>Red<TAB>Red<TAB>TBD<TAB>134<TAB>200<TAB>0.1<TAB>0.2<TAB>0.3<TAB>0.9",
          "<TAB>2<TAB>Green<TAB>0<TAB>255<TAB>0<TAB>0.4<TAB>0.5<TAB>0.6"},
         "Red 0.1 0.2 0.3; Green 0.4 0.5 0.6"},
    };
    for (const Case& c : cases) {
        const std::string text = Chart(c.format, c.rows);
        SCOPED_TRACE(c.what + "\n" + testing::ShownText(text));
        const TextImportResult r = ReadMeasureToolText(text, {});
        std::string outcome = r.message;
        for (std::size_t i = 0; r.document && i < r.document->count(); ++i) {
            const Specimen& s = *r.document->specimen(i);
            outcome.append(i ? "; " : "").append(s.Id1);
            for (const double v : s.DataOriginal) {
                std::ostringstream shown;
                shown << v;
                outcome.append(" ").append(shown.str());
            }
        }
        EXPECT_EQ(outcome, c.outcome);
    }
}

// The texts the colorants hold are gathered once for the file, before any row is weighed: a row weighed against the
// texts gathered so far would be read otherwise, or the file refused, in some orders of these rows. In every order
// they are read as written: the keys Cyan, none and Red, the names TBD, TBD and P-1.
TEST_F(MeasureToolShiftedRows, TheColorantsTextsAreGatheredBeforeAnyRowIsWeighed)
{
    const std::string format = "SampleID<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B<TAB>nm550<TAB>nm560<TAB>nm570";
    std::vector<std::pair<std::string, std::string>> rows{
        {"<TAB>Cyan<TAB>TBD<TAB>130<TAB>Paper<TAB>112<TAB>0.1<TAB>0.2<TAB>0.3", "TBD"},
        {"<TAB><TAB>TBD<TAB>TBD<TAB>76<TAB>177<TAB>94<TAB>0.1<TAB>0.2<TAB>0.3<TAB>0.9", "TBD"},
        {"<TAB>Red<TAB>P-1<TAB>220<TAB>203<TAB>185<TAB>0.1<TAB>0.2<TAB>0.3", "P-1"},
    };
    std::sort(rows.begin(), rows.end());
    do {
        std::vector<std::string> lines;
        std::vector<Read> written;
        for (const auto& [line, name] : rows) {
            lines.push_back(line);
            written.push_back({name, {0.1, 0.2, 0.3}});
        }
        const Outcome o = ReadChart(Chart(format, lines));
        SCOPED_TRACE(lines.front() + " first");
        EXPECT_EQ(o.refusal, "");
        ASSERT_EQ(o.rows.size(), written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(o.rows[i].name, written[i].name) << "row " << i + 1;
            EXPECT_EQ(o.rows[i].values, written[i].values) << "row " << i + 1;
        }
    } while (std::next_permutation(rows.begin(), rows.end()));
}


// Charts keyed by their inks, by TBD, none, a fraction or a key's form, some rows a TAB deeper with their keys, each
// in the manual's minimal file: every one is read as written (each name with its own first value), or, where the
// table says so, refused; never with a key as a name, a name in a colorant and a colorant's value at 550 nm.
TEST_F(MeasureToolShiftedRows, KeysOfEveryKindKeepTheNameOutOfTheColorants)
{
    const auto minimal = [](const std::string& format, const std::vector<std::string>& rows) {
        std::string text = "LGOROWLENGTH\t6\nBEGIN_DATA_FORMAT\n" + Tabs(format) + "\nEND_DATA_FORMAT\nNUMBER_OF_SETS\t" +
                           std::to_string(rows.size()) + "\nBEGIN_DATA\n";
        for (const std::string& row : rows)
            text += Tabs(row) + "\n";
        return text + "END_DATA\n";
    };
    const std::string cmyk = "<TAB>CMYK_C<TAB>CMYK_M<TAB>CMYK_Y<TAB>CMYK_K";
    const std::string rgb = "<TAB>RGB_R<TAB>RGB_G<TAB>RGB_B";
    const std::string nm = "<TAB>nm550<TAB>nm560<TAB>nm570";
    struct Case {
        std::string what, format;
        std::vector<std::string> rows;
        std::vector<Read> read;  // each name with its value at 550 nm
        bool mayRefuse = false;  // refused, saying why, as well as read so
    };
    std::vector<Case> cases{
        // Spreadsheet copies whose other layouts read a colorant's value or a name (46, 136, 99.7, 96, 189) among
        // reflectance factors under 1.5: values of two scales, which no table holds where the written layout reads
        // the row on one.
        {"keyed by its inks, no value beyond, a bare number named", "<TAB>Key<TAB>SAMPLE_NAME" + cmyk + nm,
         {"<TAB>Cyan<TAB>Paper<TAB>0<TAB>0<TAB>0<TAB>0<TAB>0.91<TAB>0.92<TAB>0.93",
          "<TAB>Magenta<TAB>102<TAB>7<TAB>20<TAB>33<TAB>46<TAB>0.08<TAB>0.09<TAB>0.10"},
         {{"Paper", {0.91}}, {"102", {0.08}}}},
        {"keyed by colour names in the column with no name, a placeholder named", "<TAB>Key<TAB>SAMPLE_NAME" + rgb + nm,
         {"1<TAB>Red<TAB>-<TAB>87<TAB>240<TAB>136<TAB>0.86<TAB>0.87<TAB>0.88",
          "2<TAB>Green<TAB>Patch 2<TAB>205<TAB>160<TAB>204<TAB>0.33<TAB>0.34<TAB>0.35"},
         {{"-", {0.86}}, {"Patch 2", {0.33}}}},
        {"colour names as sample numbers, a colorant's 99.7 a field over", "<TAB>SampleID<TAB>SAMPLE_NAME" + cmyk + nm,
         {"<TAB>Cyan<TAB>101<TAB>46<TAB>79<TAB>20<TAB>99.7<TAB>0.27<TAB>0.30<TAB>0.68",
          "<TAB>Red<TAB>121<TAB>42<TAB>44<TAB>64<TAB>48<TAB>0.66<TAB>0.63<TAB>0.25"},
         {{"101", {0.27}}, {"121", {0.66}}}},
        {"... beside a paper row", "<TAB>SampleID<TAB>SAMPLE_NAME" + cmyk + nm,
         {"<TAB>Cyan<TAB>101<TAB>46<TAB>79<TAB>20<TAB>99.7<TAB>0.27<TAB>0.30<TAB>0.68",
          "<TAB>Red<TAB>121<TAB>42<TAB>44<TAB>64<TAB>48<TAB>0.66<TAB>0.63<TAB>0.25",
          "<TAB>W<TAB>paper white<TAB>0<TAB>0<TAB>0<TAB>0<TAB>0.91<TAB>0.92<TAB>0.93"},
         {{"101", {0.27}}, {"121", {0.66}}, {"paper white", {0.91}}}, true},
        {"a sample number a TAB deeper beside a paper row, 96 a field over", "<TAB>SAMPLE_NAME" + rgb + nm,
         {"<TAB>PAPER<TAB>100%<TAB>255<TAB>255<TAB>0.06<TAB>0.07<TAB>0.08",
          "<TAB>2<TAB>102<TAB>248<TAB>137<TAB>96<TAB>0.18<TAB>0.05<TAB>0.91"},
         {{"PAPER", {0.06}}, {"102", {0.18}}}, true},
        {"a tint keyed by its ink in the column with no name, a row a TAB deeper, 189 a field over",
         "<TAB>SAMPLE_NAME" + rgb + nm,
         {"Black<TAB>\"60\"<TAB>60<TAB>90<TAB>100<TAB>0.31<TAB>0.32<TAB>0.33",
          "<TAB>Black<TAB>\"30\"<TAB>119<TAB>187<TAB>189<TAB>0.51<TAB>0.52<TAB>0.53"},
         {{"60", {0.31}}, {"30", {0.51}}}},
        // Quoted fraction keys in the column with no name beside a date typed in every row: the date, a column of one
        // text, does not let the layout that reads the key as the name take C 100% into CMYK_C.
        {"quoted fraction keys beside a column of one text", "<TAB><TAB>SAMPLE_NAME" + cmyk + nm,
         {"<TAB>\"6.5\"<TAB>C 100%<TAB>100<TAB>2024-03-07<TAB>0<TAB>0<TAB>0.11<TAB>0.12<TAB>0.13",
          "<TAB>\"7.5\"<TAB>0%<TAB>0<TAB>2024-03-07<TAB>0<TAB>0<TAB>0.21<TAB>0.22<TAB>0.23"},
         {{"C 100%", {0.11}}, {"0%", {0.21}}}, true},
        {"a chart keyed by its inks, a value beyond on every row", "<TAB>Key<TAB>SAMPLE_NAME" + cmyk + nm,
         {"<TAB>Cyan<TAB>Paper<TAB>0<TAB>0<TAB>0<TAB>0<TAB>0.91<TAB>0.92<TAB>0.93<TAB>0.5",
          "<TAB>Magenta<TAB>102<TAB>7<TAB>20<TAB>33<TAB>46<TAB>0.08<TAB>0.09<TAB>0.10<TAB>0.5",
          "<TAB>Yellow<TAB>103<TAB>14<TAB>27<TAB>40<TAB>53<TAB>0.12<TAB>0.13<TAB>0.14<TAB>0.5"},
         {{"Paper", {0.91}}, {"102", {0.08}}, {"103", {0.12}}}},
        {"a tint keyed by its ink", "<TAB>Key<TAB>SAMPLE_NAME" + rgb + cmyk + nm,
         {"<TAB><TAB>Cyan<TAB>0%<TAB>236<TAB>152<TAB>6<TAB>0<TAB>45<TAB>58<TAB>27<TAB>0.47<TAB>0.57<TAB>0.04"},
         {{"0%", {0.47}}}},
        {"a row a TAB deeper with its ink as its sample number", "<TAB>SAMPLE_NAME" + cmyk + nm,
         {"Cyan<TAB>PAPER<TAB>0<TAB>0<TAB>0<TAB>0<TAB>0.91<TAB>0.92<TAB>0.93",
          "<TAB>Magenta<TAB>5%<TAB>5<TAB>40<TAB>51<TAB>73<TAB>0.21<TAB>0.22<TAB>0.23",
          "Yellow<TAB>10%<TAB>10<TAB>41<TAB>29<TAB>84<TAB>0.31<TAB>0.32<TAB>0.33"},
         {{"PAPER", {0.91}}, {"5%", {0.21}}, {"10%", {0.31}}}, true},
        {"a fraction as the sample number of a per-cent name a TAB deeper", "<TAB>SAMPLE_NAME<TAB>CMYK_K" + nm,
         {"<TAB>4.2%<TAB>0<TAB>0.1<TAB>0.2<TAB>0.3", "2.5<TAB>8.3%<TAB>7<TAB>0.4<TAB>0.5<TAB>0.6"},
         {{"4.2%", {0.1}}, {"8.3%", {0.4}}}, true},
        {"a quoted fraction as the sample number", "SampleID<TAB>SAMPLE_NAME<TAB>CMYK_C" + nm,
         {"<TAB>Red<TAB>50<TAB>0.30<TAB>0.31<TAB>0.32", "<TAB>\"0.5\"<TAB>Blue<TAB>100<TAB>0.70<TAB>0.71<TAB>0.72"},
         {{"Red", {0.30}}, {"Blue", {0.70}}}, true},
        {"fractions as sample numbers beside a deeper first row", "<TAB>SAMPLE_NAME" + rgb + cmyk + nm,
         {"<TAB>Cyan<TAB>1<TAB>12<TAB>37<TAB>77<TAB>60<TAB>72.2<TAB>23<TAB>0.93<TAB>0.11<TAB>0.07",
          "<TAB>2.5<TAB>Magenta<TAB>223<TAB>157<TAB>225<TAB>25<TAB>55<TAB>15.3<TAB>60<TAB>0.73<TAB>0.40<TAB>0.79",
          "<TAB>3.5<TAB>Yellow<TAB>126<TAB>156<TAB>83<TAB>81<TAB>20<TAB><TAB>100<TAB>0.71<TAB>0.91<TAB>0.91"},
         {{"Cyan", {0.93}}, {"Magenta", {0.73}}, {"Yellow", {0.71}}}, true},
        // A text in a colorant where another layout reads it as the name, whatever that one reads as its key: the
        // deeper paper row keyed by its name is never Paper with PAPER in CMYK_K, and the tint beside it is cut short.
        {"a paper row keyed Paper beside a tint behind the same TABs", "SampleID<TAB>SAMPLE_NAME<TAB>CMYK_K" + nm,
         {"<TAB><TAB>Paper<TAB>PAPER<TAB>0<TAB>0.8703<TAB>0.8638<TAB>0.8571<TAB>0.5",
          "<TAB><TAB>0%<TAB>0<TAB>0.8704<TAB>0.8639<TAB>0.8572"},
         {}, true},
        // Quoted fractions as keys after the nameless column: the layout that reads "1.5" as the name reads a value
        // beyond, so it keeps no name against the written one, which reads each row to its last field.
        {"quoted fraction keys, every row a TAB deeper", "<TAB>Key<TAB>SAMPLE_NAME<TAB>RGB_R" + nm,
         {"<TAB><TAB>\"0.5\"<TAB>0%<TAB>255<TAB>0.8703<TAB>0.8638<TAB>0.8571",
          "<TAB><TAB>\"1.5\"<TAB>Paper<TAB>255<TAB>0.8704<TAB>0.8639<TAB>0.8572"},
         {{"0%", {0.8703}}, {"Paper", {0.8704}}}},
        // Quoted fractions as keys in the column with no name: the layout that reads "0.5" as the name reads 0% or
        // Substrate in a colorant, the key's column of the written one keeping the name as a key of 2 does.
        {"quoted fraction keys in the column with no name", "<TAB>SAMPLE_NAME<TAB>CMYK_C" + nm,
         {"<TAB>\"0.5\"<TAB>0%<TAB>0<TAB>0.8703<TAB>0.8638<TAB>0.8571",
          "<TAB>\"1.5\"<TAB>20%<TAB>20<TAB>0.8501<TAB>0.8341<TAB>0.8154",
          "<TAB>\"2.5\"<TAB>Paper<TAB>0<TAB>0.8706<TAB>0.8641<TAB>0.8574"},
         {{"0%", {0.8703}}, {"20%", {0.8501}}, {"Paper", {0.8706}}}},
        {"... every row a TAB deeper, four colorants", "<TAB>SAMPLE_NAME" + cmyk + nm,
         {"<TAB><TAB>\"0.5\"<TAB>\"0\"<TAB>0<TAB>0<TAB>0<TAB>0<TAB>0.8703<TAB>0.8638<TAB>0.8571",
          "<TAB><TAB>\"1.5\"<TAB>Substrate<TAB>0<TAB>0<TAB>0<TAB>0<TAB>0.8704<TAB>0.8639<TAB>0.8572"},
         {{"0", {0.8703}}, {"Substrate", {0.8704}}}},
        {"... some rows with a value beyond: read as written or refused, never 0.5 with Paper in RGB_R",
         "<TAB>SAMPLE_NAME" + rgb + nm,
         {"<TAB>\"0.5\"<TAB>Paper<TAB>255<TAB>255<TAB>255<TAB>0.8703<TAB>0.8638<TAB>0.8571",
          "<TAB>\"1.5\"<TAB>0%<TAB>255<TAB>255<TAB>255<TAB>0.8704<TAB>0.8639<TAB>0.8572<TAB>0.5",
          "<TAB>\"2.5\"<TAB>2%<TAB>250<TAB>250<TAB>250<TAB>0.8548<TAB>0.8484<TAB>0.8419"},
         {{"Paper", {0.8703}}, {"0%", {0.8704}}, {"2%", {0.8548}}}, true},
        // The paper row a TAB deeper, keyed by an ink: the layout that names it Cyan reads a value beyond on that row
        // alone, where the rows beside it end at the last column, so it gives way to no written key and never reads
        // Substrate in RGB_R.
        {"the paper row a TAB deeper keyed by an ink, beside tints behind fewer TABs", "Key<TAB>SAMPLE_NAME" + rgb + nm,
         {"<TAB><TAB>Cyan<TAB>Substrate<TAB>255<TAB>255<TAB>255<TAB>0.8751<TAB>0.8810<TAB>0.8864",
          "<TAB><TAB>0%<TAB>255<TAB>255<TAB>255<TAB>0.8752<TAB>0.8811<TAB>0.8865",
          "<TAB>Cyan<TAB>20%<TAB>204<TAB>255<TAB>255<TAB>0.8754<TAB>0.8813<TAB>0.8867"},
         {{"Substrate", {0.8751}}, {"0%", {0.8752}}, {"20%", {0.8754}}}, true},
        {"... keyed Magenta after an indented SampleID", "<TAB>SampleID<TAB>SAMPLE_NAME<TAB>CMYK_K" + nm,
         {"<TAB><TAB><TAB>Magenta<TAB>Paper<TAB>0<TAB>0.8703<TAB>0.8638<TAB>0.8571",
          "<TAB><TAB><TAB>0%<TAB>0<TAB>0.8704<TAB>0.8639<TAB>0.8572",
          "<TAB><TAB>Magenta<TAB>10%<TAB>0<TAB>0.7953<TAB>0.7977<TAB>0.8035<TAB>0.5"},
         {{"Paper", {0.8703}}, {"0%", {0.8704}}, {"10%", {0.7953}}}, true},
        {"... keyed Paper, a tint behind the same TABs ending at the last column", "Key<TAB>SAMPLE_NAME" + rgb + nm,
         {"<TAB><TAB>0%<TAB>255<TAB>255<TAB>255<TAB>0.8621<TAB>0.8687<TAB>0.8751",
          "<TAB><TAB>Paper<TAB>Substrate<TAB>255<TAB>255<TAB>255<TAB>0.8622<TAB>0.8688<TAB>0.8752"},
         {{"0%", {0.8621}}, {"Substrate", {0.8622}}}, true},
        // Keyed by its inks in the column with no name: the paper row, keyed Paper there, is never named Paper with
        // PAPER in CMYK_C and 0 at 550 nm.
        {"a chart keyed by its inks in the column with no name, the paper row keyed Paper", "<TAB>SAMPLE_NAME" + cmyk + nm,
         {"<TAB><TAB>Black<TAB>\"0\"<TAB>0<TAB>0<TAB>0<TAB>0<TAB>0.8703<TAB>0.8638<TAB>0.8571",
          "<TAB><TAB>Paper<TAB>PAPER<TAB>0<TAB>0<TAB>0<TAB>0<TAB>0.8704<TAB>0.8639<TAB>0.8572"},
         {{"0", {0.8703}}, {"PAPER", {0.8704}}}, true},
        {"... the tints keyed Magenta with a value beyond", "<TAB>SAMPLE_NAME<TAB>CMYK_K" + nm,
         {"<TAB>Magenta<TAB>\"0\"<TAB>0<TAB>0.8751<TAB>0.8810<TAB>0.8864<TAB>0.5",
          "<TAB>Magenta<TAB>\"20\"<TAB>0<TAB>0.8751<TAB>0.8809<TAB>0.8860<TAB>0.5",
          "<TAB>Paper<TAB>PAPER<TAB>0<TAB>0.8753<TAB>0.8812<TAB>0.8866"},
         {{"0", {0.8751}}, {"20", {0.8751}}, {"PAPER", {0.8753}}}, true},
        {"fractions as sample numbers, a patch measured twice", "<TAB>SampleID<TAB>SAMPLE_NAME" + rgb + nm,
         {"<TAB>1.5<TAB>Cyan<TAB>0<TAB>71<TAB>TBD<TAB>0.1<TAB>0.2<TAB>0.3",
          "<TAB>2.5<TAB>Magenta<TAB>53<TAB>124<TAB>195<TAB>0.4<TAB>0.5<TAB>0.6",
          "<TAB>3.5<TAB>Magenta<TAB>239<TAB>54<TAB>125<TAB>0.7<TAB>0.8<TAB>0.9"},
         {{"Cyan", {0.1}}, {"Magenta", {0.4}}, {"Magenta", {0.7}}}},
        // A quoted number in the column with no name, where the row beside it rules out the layout that reads it as
        // the name: the bare number after it is never the name, with a spectral value in CMYK_K.
        {"a quoted number in the column with no name, Paper in RGB_R of the layout that names it", "<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>CMYK_K" + nm,
         {"<TAB>\"100\"<TAB>37<TAB>35<TAB>0.1<TAB>0.2<TAB>0.3<TAB>0.9",
          "<TAB>A02<TAB>Paper<TAB>74<TAB>45<TAB>0.4<TAB>0.5<TAB>0.6<TAB>0.9"},
         {{"100", {0.1}}, {"Paper", {0.4}}}, true},
        // Rows behind the same TABs in two layouts: a tint with an empty key and a value beyond, beside the paper
        // row a TAB deeper with its key. No one table holds both, so the file is refused, never read with "0" as
        // the tint's key, the colorant's 0 as its name and its spectrum one field over.
        {"an empty key and a value beyond beside a row a TAB deeper with its key", "<TAB>SAMPLE_NAME<TAB>CMYK_C" + nm,
         {"<TAB>\"0\"<TAB>0<TAB>0.87<TAB>0.86<TAB>0.85<TAB>0.5", "P-2<TAB>\"50\"<TAB>50<TAB>0.8<TAB>0.7<TAB>0.6",
          "<TAB>P-3<TAB>Substrate<TAB>0<TAB>0.88<TAB>0.87<TAB>0.86"},
         {}, true},
        {"... keyed by an ink after an indented SampleID", "<TAB>SampleID<TAB>SAMPLE_NAME<TAB>CMYK_C" + nm,
         {"<TAB><TAB>Magenta<TAB>Substrate<TAB>0<TAB>0.88<TAB>0.87<TAB>0.86",
          "<TAB><TAB>\"0\"<TAB>0<TAB>0.87<TAB>0.86<TAB>0.85<TAB>0.5",
          "<TAB><TAB>Magenta<TAB>\"10\"<TAB>10<TAB>0.8<TAB>0.7<TAB>0.6"},
         {}, true},
        // A key before a colour name and a quoted number in RGB_R, a value beyond after the spectrum: the layout that
        // names the row "100" reads 0.60 in RGB_G beside 7, a reflectance factor among whole colorants.
        {"a key, a colour name, a quoted number in RGB_R and a value beyond",
         "<TAB>Key<TAB>SAMPLE_NAME<TAB>RGB_R<TAB>RGB_G" + nm,
         {"<TAB>P1<TAB>Red<TAB>\"100\"<TAB>7<TAB>0.60<TAB>0.61<TAB>0.62<TAB>0.9"},
         {{"Red", {0.60}}}},
        // A quoted tint name after a key, and a row behind the same TAB with its key emptied: the layout that names
        // that row 53 reads 0.087 in RGB_B beside 124 and 195. No one table holds both rows as written: refused.
        {"a key's form beside an emptied key, each row with a value beyond", "SampleID<TAB>SAMPLE_NAME" + rgb + nm,
         {"<TAB>P-1<TAB>\"50\"<TAB>0<TAB>71<TAB>142<TAB>0.05<TAB>0.061<TAB>0.072<TAB>0.5",
          "<TAB>\"100\"<TAB>53<TAB>124<TAB>195<TAB>0.087<TAB>0.098<TAB>0.109<TAB>0.5"},
         {{"50", {0.05}}, {"100", {0.087}}}, true},
        // A tint chart keyed by its ink after a sample number in the column with no name: the format line's own
        // reading names each row Cyan, with CMYK_K's 0 at 550 nm before 0.89 and 0.88, and 0.87 beyond.
        {"a tint keyed by its ink after the column with no name, every colorant whole", "<TAB>Key<TAB>SAMPLE_NAME" + cmyk + nm,
         {"<TAB>1<TAB>Cyan<TAB>10<TAB>10<TAB>0<TAB>0<TAB>0<TAB>0.89<TAB>0.88<TAB>0.87",
          "<TAB>2<TAB>Cyan<TAB>20<TAB>20<TAB>0<TAB>0<TAB>0<TAB>0.86<TAB>0.85<TAB>0.83"},
         {{"10", {0.89}}, {"20", {0.86}}}},
    };
    // Sample numbers that name nothing, a TAB deeper than the format line, of a per-cent or quoted name: read as
    // written. Beside a row named Blue behind the same TABs and an empty sample number, no one table holds both rows
    // as written, and the file is refused, never read with the name TBD and 255 at 550 nm.
    for (const std::string key : {"TBD", "none", "N.A."})
        for (const std::string name : {"50%", "\"100\""}) {
            const std::string row = "<TAB><TAB>" + key + "<TAB>" + name + "<TAB>255<TAB>0.1<TAB>0.2<TAB>0.3";
            const std::string read = name == "50%" ? name : "100";
            cases.push_back({key + " as the sample number of " + name, "<TAB>SampleID<TAB>SAMPLE_NAME<TAB>RGB_R" + nm,
                             {row}, {{read, {0.1}}}});
            cases.push_back({"... beside Blue", "<TAB>SampleID<TAB>SAMPLE_NAME<TAB>RGB_R" + nm,
                             {row, "<TAB><TAB>Blue<TAB>37<TAB>0.4<TAB>0.5<TAB>0.6"}, {}, true});
        }
    // A tint chart keyed by keys of a chart's own, every row a TAB deeper.
    for (const std::string key : {"P-", "#", "Row "})
        for (const bool quoted : {false, true}) {
            Case c{"a tint chart keyed " + key + "1 ..", "Key<TAB>SAMPLE_NAME<TAB>CMYK_C" + nm, {}, {}, true};
            for (int k = 0; k < 5; ++k) {
                const std::string tint = std::to_string(25 * k);
                const std::string name = quoted ? "\"" + tint + "\"" : tint + "%";
                const double first = 0.1 + 0.1 * k;
                c.rows.push_back("<TAB>" + key + std::to_string(k + 1) + "<TAB>" + name + "<TAB>" + tint + "<TAB>" +
                                 std::to_string(first) + "<TAB>0.5<TAB>0.6");
                c.read.push_back({quoted ? tint : name, {first}});
            }
            cases.push_back(c);
        }
    for (const Case& c : cases) {
        const std::string text = minimal(c.format, c.rows);
        SCOPED_TRACE(c.what + "\n" + testing::ShownText(text));
        const Outcome o = ReadChart(text);
        if (c.mayRefuse && o.rows.empty()) {
            EXPECT_FALSE(o.refusal.empty());
            continue;
        }
        // Each row as its name and its value at 550 nm, or the refusal.
        const auto shown = [](const std::vector<Read>& rows) {
            std::ostringstream out;
            for (const Read& r : rows)
                out << r.name << " " << r.values.front() << "; ";
            return out.str();
        };
        EXPECT_EQ(o.refusal + shown(o.rows), shown(c.read));
    }
}

} // namespace
} // namespace kv
