// The one table of words of the MeasureTool reader: what each kind of field counts as in a colorant, as a name and
// as a sample number or key, as docs/measuretool.md prints it; and files that each word decides, in any letter case.
#include "files/MeasureToolWords.h"

#include "files/CgatsReader.h"

#include "colour/ReferenceTables.h"
#include "model/CollectionDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

class MeasureToolWords : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// The table as the manual prints it, an example or more for each row.
TEST_F(MeasureToolWords, EachKindCountsAsTheManualsTableSays)
{
    using W = MeasureToolWord;
    struct Case {
        std::vector<std::string> fields;
        W word;
        InColorant colorant;
        AsName name;
        AsNumber number;
    };
    const std::vector<Case> cases{
        {{""}, W::Nothing, InColorant::Value, AsName::None, AsNumber::Writers},
        {{"12", "100", "007"}, W::WholeNumber, InColorant::Value, AsName::None, AsNumber::Writers},
        {{"0.5", "-3", "12.0", "1E+02"}, W::OtherNumber, InColorant::Value, AsName::None, AsNumber::Weighed},
        {{"\"12\"", "\"100\""}, W::QuotedWhole, InColorant::Placeholder, AsName::Patch, AsNumber::Writers},
        {{"\"0.5\""}, W::QuotedOther, InColorant::Placeholder, AsName::Patch, AsNumber::Patch},
        {{"100%", "12.5%"}, W::PerCent, InColorant::Placeholder, AsName::Patch, AsNumber::Patch},
        {{"n/a", "N/A", "N/a", "#N/A", "#n/a", "-", "--", "?", "x", "X", "ff", "FF", "Ff", "na", "NA"},
         W::Placeholder, InColorant::Placeholder, AsName::None, AsNumber::None},
        {{"TBD", "tbd", "Tbd", "N.A.", "n.a.", "none", "None", "NONE"}, W::Unset, InColorant::Unset, AsName::Unset,
         AsNumber::None},
        {{"A01", "C100", "\"A01\"", "TBD2"}, W::WritersNumber, InColorant::Text, AsName::Patch, AsNumber::Writers},
        {{"P-1", "A1-a", "#3", "Row 1", "K1x"}, W::Key, InColorant::Text, AsName::Patch, AsNumber::Key},
        {{"Paper", "Cyan", "\"Paper\"", "\"\"", "A", "P-", "\"P-1\"", "n/a x"}, W::Text, InColorant::Text,
         AsName::Patch, AsNumber::Patch},
    };
    for (const Case& c : cases)
        for (const std::string& f : c.fields) {
            SCOPED_TRACE("[" + f + "]");
            EXPECT_EQ(MeasureToolWordOf(f), c.word);
            const MeasureToolWordRule& r = MeasureToolRuleOf(f);
            EXPECT_EQ(r.word, c.word);
            EXPECT_EQ(r.colorant, c.colorant);
            EXPECT_EQ(r.name, c.name);
            EXPECT_EQ(r.number, c.number);
            EXPECT_EQ(MeasureToolHoldsText(f), c.word != W::Nothing && c.word != W::WholeNumber && c.word != W::OtherNumber);
        }
}

std::string Chart(const std::string& format, const std::vector<std::string>& rows)
{
    std::string text = "LGOROWLENGTH\t1\r\nNUMBER_OF_SETS\t" + std::to_string(rows.size()) +
                       "\r\nBEGIN_DATA_FORMAT\r\n" + format + "\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n";
    for (const std::string& row : rows)
        text += row + "\r\n";
    return text + "END_DATA\r\n";
}

// Each row's name, or the refusal.
std::string Outcome(const std::string& text)
{
    const TextImportResult r = ReadMeasureToolText(text, {});
    if (!r.document)
        return r.message;
    std::string names;
    for (std::size_t i = 0; i < r.document->count(); ++i)
        names += (i ? " " : "") + r.document->specimen(i)->Id1;
    return names;
}

// A word decides a file's reading in every letter case a writer may use: a reader that compares a word's case reads
// some of these otherwise.
TEST_F(MeasureToolWords, WordsDecideInAnyLetterCase)
{
    const std::string kNotANumber = "Unable to process the file because a field that must hold a number does not.";
    const std::string kDataFormat =
        "The file could not be processed due to a format conversion error for the data format.";
    const std::string cmyk = "\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570";
    const std::string a2 = "2\tA2\t20\t0\t0\t0\t0.4\t0.5\t0.6";
    for (const std::string w : {"ff", "FF", "N/A", "n/a", "N/a", "#N/A", "#n/a", "x", "X", "na", "NA"}) {
        SCOPED_TRACE(w);
        // A placeholder is as a writer writes a colorant: the paper row a value short is a row cut short, refused at
        // the value it lacks, never read one field over.
        EXPECT_EQ(Outcome(Chart(cmyk, {"\t1\tPaper\t" + w + "\t0\t0\t0\t0.91\t0.92", a2})),
                  kNotANumber + " Line 7, field nm570.");
        // The paper row of a spreadsheet's copy a TAB deeper, the word in every colorant and a value beyond.
        EXPECT_EQ(Outcome(Chart(cmyk, {"\t\tPaper\t" + w + "\t" + w + "\t" + w + "\t" + w + "\t0.91\t0.92\t0.93\t0.94",
                                       "\tA2\t20\t0\t0\t0\t0.4\t0.5\t0.6"})),
                  "Paper A2");
    }
    for (const std::string w : {"TBD", "tbd", "Tbd", "N.A.", "n.a.", "none", "None", "NONE"}) {
        SCOPED_TRACE(w);
        // No name: Green with the word in CMYK_K, not the name the word with Green's values one column over.
        EXPECT_EQ(Outcome(Chart("SampleID\tSAMPLE_NAME\tCMYK_K\tNM560\tNM570\tNM580\tNM590\tNM600",
                                {"\tGreen\t" + w + "\t0.10\t0.04\t0.19\t0.20\t0.93\t0.13",
                                 "\tRed\t5\t0.30\t0.34\t0.39\t0.40\t0.43"})),
                  "Green Red");
        // The paper row reads with the word in CMYK_C, a row as a writer writes it: the reading of the key PAPER and
        // the word as its name takes PAPER from it.
        EXPECT_EQ(Outcome(Chart("SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tnm550\tnm560\tnm570",
                                {"\tPAPER\t" + w + "\t30.8\t0.1\t0.2\t0.3\t0.9", "\tA2\t5\t20\t0.4\t0.5\t0.6\t0.9"})),
                  "PAPER A2");
        // Two TAB groups of a nameless column, the word in CMYK_K of two rows.
        EXPECT_EQ(Outcome(Chart("\tSAMPLE_NAME\tCMYK_K\tnm550\tnm560\tnm570",
                                {"\tA1\t93\t0.1\t0.2\t0.3\t0.9", "2\tA2\t" + w + "\t0.4\t0.5\t0.6\t0.9",
                                 "\tA3\t" + w + "\t0.7\t0.8\t0.9\t0.9"})),
                  "A1 A2 A3");
    }
}

// A date, which a refusal names where it stands in a colorant: three runs of digits parted by one separator.
TEST_F(MeasureToolWords, ADateIsThreeRunsOfDigitsPartedByOneSeparator)
{
    for (const char* date : {"2024-03-07", "3/7/2024", "07.03.2024", "1-1-1"})
        EXPECT_TRUE(MeasureToolDate(date)) << date;
    for (const char* other : {"2024-03", "2024-03-07-1", "2024-03/07", "0.5", "-3", "1--3", "2024-03-", "A-1-2", "\"2024-03-07\"", ""})
        EXPECT_FALSE(MeasureToolDate(other)) << other;
}

} // namespace
} // namespace kv
