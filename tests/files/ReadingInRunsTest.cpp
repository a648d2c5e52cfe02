// The readers that spread a file over threads give one reading of it: each shape of record that can cross the
// edge of a run or a piece, read on one thread and on four with runs and pieces of a few dozen bytes (their
// edges swept over every line, quote and line end), gives the same collection or the same refusal on the same
// line. A quote left open holds the rest of its line and no more, so the line's last field ends with the line.
#include "files/CgatsReader.h"
#include "files/ExchangeText.h"

#include "../../fuzz/ExchangeReading.h"
#include "CgatsFixtures.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kv {
namespace {

using testing::Replace;

class ReadingInRuns : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// The two readings compared whole: the refusal, or every specimen's names, grid, values to the bit and
// metadata, and the colorimetry where it was computed. Empty when they are the same, else the first difference.
std::string Difference(const TextImportResult& a, const TextImportResult& b)
{
    if (a.message != b.message)
        return "refusal \"" + a.message + "\" against \"" + b.message + "\"";
    if (!a.document != !b.document)
        return "a collection against none";
    if (!a.document)
        return {};
    if (a.document->description() != b.document->description())
        return "description";
    if (a.document->viewing().illuminant != b.document->viewing().illuminant)
        return "illuminant";
    const auto& x = a.document->specimens();
    const auto& y = b.document->specimens();
    if (x.size() != y.size())
        return std::to_string(x.size()) + " specimens against " + std::to_string(y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const Specimen& s = *x[i];
        const Specimen& t = *y[i];
        const std::string at = "specimen " + std::to_string(i) + ": ";
        if (s.Id1 != t.Id1 || s.Id2 != t.Id2 || s.Id3 != t.Id3)
            return at + "names \"" + s.Id1 + "\" \"" + s.Id2 + "\" \"" + s.Id3 + "\" against \"" + t.Id1 + "\" \"" +
                   t.Id2 + "\" \"" + t.Id3 + "\"";
        if (s.Type != t.Type || s.DataStart != t.DataStart || s.DataInc != t.DataInc || s.DataEnd != t.DataEnd)
            return at + "kind or grid";
        if (!fuzz::SameBits(s.DataOriginal, t.DataOriginal))
            return at + "values";
        if (s.Originator != t.Originator || s.Material != t.Material || s.Note != t.Note ||
            s.Instrument != t.Instrument || s.NMeasurements != t.NMeasurements)
            return at + "metadata";
        if (!fuzz::SameColorimetry(s, t))
            return at + "colorimetry";
    }
    return {};
}

// What a row of the tables must read as: a count of specimens and the names of one of them, or a refusal.
struct Expected {
    std::size_t specimens = 0;
    std::size_t named = 0;       // the specimen whose names are held
    std::string id1, id3;        // its names (id3: the exchange text's SAMPLE_ID3)
    std::string_view refusal;    // the refusal's start; empty: read
};

void ExpectReading(const TextImportResult& r, const Expected& e, const std::string& where)
{
    if (!e.refusal.empty()) {
        EXPECT_FALSE(r.document) << where;
        EXPECT_TRUE(r.message.starts_with(e.refusal)) << where << ": " << r.message;
        return;
    }
    ASSERT_TRUE(r.document) << where << ": " << r.message;
    ASSERT_EQ(r.document->count(), e.specimens) << where;
    const Specimen& s = *r.document->specimen(e.named);
    EXPECT_EQ(s.Id1, e.id1) << where;
    EXPECT_EQ(s.Id3, e.id3) << where;
}

// The line ends a table's rows are written with: the files are made with LF and given each of them.
std::string WithLineEnds(const std::string& text, std::string_view end)
{
    std::string out;
    for (const char c : text)
        if (c == '\n')
            out += end;
        else
            out += c;
    return out;
}

constexpr std::string_view kLineEnds[] = {"\n", "\r\n", "\r"};

std::string Named(std::string_view what, std::string_view end)
{
    return std::string(what) + (end == "\n" ? ", LF" : end == "\r\n" ? ", CR LF" : ", CR");
}

// An edit of the rows' files: `from` replaced by `to` in record `record` alone.
std::function<std::string(int, std::string)> InRecord(int record, std::string from, std::string to)
{
    return [record, from, to](int i, std::string text) { return i == record ? Replace(text, from, to) : text; };
}

// ---- exchange text ----

enum class Records {
    Spread,    // the names on one line, then a line for each wavelength and its value
    AsALine,   // a record a line, SAMPLE_ID3 its last field
};

// A version 5.0 file of `records` records in `blocks` blocks, each record edited by edit (given its index and
// text, lines ended by LF). Record i is named "p<i>" and "q<i>".
std::string ExchangeFile(Records layout, int records, int blocks,
                         const std::function<std::string(int, std::string)>& edit = nullptr)
{
    const bool spread = layout == Records::Spread;
    std::string out = "Kelvandrite\t5.0\nFILE_DESCRIPTOR\t\"runs\"\n";
    int i = 0;
    for (int b = 0; b < blocks; ++b) {
        const int count = records * (b + 1) / blocks - records * b / blocks;
        out += "NUMBER_OF_SETS\t" + std::to_string(count) + "\nSPECTRUM_TYPE\t\"Reflective\"\nMATERIAL\t\"m" +
               std::to_string(b) + "\"\n";
        out += spread ? "NUMBER_OF_FIELDS\t9\nBEGIN_DATA_FORMAT\nSAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\t"
                      : "NUMBER_OF_FIELDS\t8\nBEGIN_DATA_FORMAT\nSAMPLE_ID1\t";
        out += "SPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL";
        out += spread ? "\nEND_DATA_FORMAT\nBEGIN_DATA\n" : "\tSAMPLE_ID3\nEND_DATA_FORMAT\nBEGIN_DATA\n";
        for (int k = 0; k < count; ++k, ++i) {
            const auto value = [i](int w) { return std::to_string(0.01 * (3 * i + w + 1)) + "E+00"; };
            std::string record = "\"p" + std::to_string(i) + "\"\t";
            if (spread)
                record += "\"\"\t\"q" + std::to_string(i) + "\"\n400\t" + value(0) + "\n410\t" + value(1) + "\n420\t" +
                          value(2) + "\n";
            else
                record += "400\t" + value(0) + "\t410\t" + value(1) + "\t420\t" + value(2) + "\t\"q" +
                          std::to_string(i) + "\"\n";
            out += edit ? edit(i, record) : record;
        }
        out += "END_DATA\n";
    }
    return out;
}

// A version 5.0 file of `records` spectra of one value each, a record spread over two lines.
std::string OneValueExchangeFile(int records)
{
    std::string out = "Kelvandrite\t5.0\nNUMBER_OF_SETS\t" + std::to_string(records) +
                      "\nSPECTRUM_TYPE\t\"Reflective\"\nNUMBER_OF_FIELDS\t5\nBEGIN_DATA_FORMAT\n"
                      "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_NM\tSPECTRAL_VAL\nEND_DATA_FORMAT\nBEGIN_DATA\n";
    for (int i = 0; i < records; ++i)
        out += "\"p" + std::to_string(i) + "\"\t\"\"\t\"q" + std::to_string(i) + "\"\n" + std::to_string(400 + 10 * i) +
               "\t5.000000E-01\n";
    return out + "END_DATA\n";
}

// Read on one thread, line by line, and on four with runs of every size from 16 to 64 bytes (a file of many
// blocks is then read a few blocks a thread too): every reading is the first's, which is returned.
TextImportResult ExchangeReadAlike(const std::string& file, const std::string& where)
{
    TextImportSettings one;
    one.readerThreads = 1;
    TextImportResult first = ParseExchangeText(file, one);
    TextImportSettings four;
    four.readerThreads = 4;
    for (std::size_t least = 16; least <= 64; ++least) {
        const std::string difference = Difference(first, ParseExchangeText(file, four, least));
        EXPECT_EQ(difference, "") << where << ", four threads, runs of at least " << least << " bytes";
        if (!difference.empty())
            break;
    }
    return first;
}

TEST_F(ReadingInRuns, ExchangeTextReadsAlikeWhereverARunEnds)
{
    struct Row {
        const char* what;
        std::string file; // lines ended by LF
        Expected expected;
    };
    const Row rows[] = {
        {"every quote closed", ExchangeFile(Records::Spread, 12, 1), {12, 7, "p7", "q7", {}}},
        {"a quote left open at the end of the first record's first line, after a blank",
         ExchangeFile(Records::Spread, 12, 1, InRecord(0, "\"q0\"", "\" ")), {12, 0, "p0", " ", {}}},
        {"a quote left open at a line's end after text and a blank",
         ExchangeFile(Records::Spread, 12, 1, InRecord(5, "\"q5\"", "\"q5 ")), {12, 5, "p5", "q5 ", {}}},
        {"a quote left open at a line's end after blanks and a TAB",
         ExchangeFile(Records::Spread, 12, 1, InRecord(5, "\"q5\"", "\"q5  \t")), {12, 5, "p5", "q5  ", {}}},
        {"a quote left open at a line's end after text",
         ExchangeFile(Records::Spread, 12, 1, InRecord(5, "\"q5\"", "\"q5")), {12, 5, "p5", "q5", {}}},
        {"quotes left open on every record's first line",
         ExchangeFile(Records::Spread, 12, 1,
                      [](int i, std::string text) { return Replace(text, "\"q" + std::to_string(i) + "\"", "\" "); }),
         {12, 11, "p11", " ", {}}},
        {"a quote left open in the middle block of three",
         ExchangeFile(Records::Spread, 12, 3, InRecord(6, "\"q6\"", "\"q6 ")), {12, 6, "p6", "q6 ", {}}},
        {"a quote left open at the end of the block's last line",
         ExchangeFile(Records::AsALine, 12, 1, InRecord(11, "\"q11\"", "\"q11 ")), {12, 11, "p11", "q11 ", {}}},
        {"a quote left open at the end of every line of a record a line",
         ExchangeFile(Records::AsALine, 12, 1,
                      [](int i, std::string text) {
                          return Replace(text, "\"q" + std::to_string(i) + "\"", "\"q" + std::to_string(i) + " ");
                      }),
         {12, 4, "p4", "q4 ", {}}},
        {"the block's last line a record's first, left open",
         ExchangeFile(Records::Spread, 12, 1,
                      InRecord(11, "\"q11\"\n400\t0.340000E+00\n410\t0.350000E+00\n420\t0.360000E+00\n", "\" \n")),
         {0, 0, {}, {}, kExchangeCutRecord}},
        {"a TAB inside a closed quote moves the fields after it",
         ExchangeFile(Records::Spread, 12, 1, InRecord(8, "\"q8\"", "\"q\t8\"")), {0, 0, {}, {}, kExchangeNotANumber}},
        {"a quote left open in the middle of a line takes the field after a blank and a TAB",
         ExchangeFile(Records::AsALine, 12, 1, InRecord(3, "\"p3\"\t", "\"p3 \t")),
         {0, 0, {}, {}, kExchangeNotANumber}},
        {"a value beyond a collection file's range",
         ExchangeFile(Records::Spread, 12, 1, InRecord(9, "420\t0.300000E+00", "420\t1.0E+39")),
         {0, 0, {}, {}, kExchangeNotANumber}},
        {"spectra of one value", OneValueExchangeFile(12), {12, 7, "p7", "q7", {}}},
    };
    for (const Row& row : rows)
        for (const std::string_view end : kLineEnds) {
            const std::string where = Named(row.what, end);
            const std::string file = WithLineEnds(row.file, end);
            ExpectReading(ExchangeReadAlike(file, where), row.expected, where);
        }
}

// The file of the size where the reader's runs are its usual ones: 20,000 sets, one quote left open half way.
TEST_F(ReadingInRuns, ALargeExchangeTextReadsAlikeOnEveryNumberOfThreads)
{
    const std::string file = WithLineEnds(
        ExchangeFile(Records::Spread, 20000, 1,
                     [](int i, std::string text) { return i == 10000 ? Replace(text, "\"q10000\"", "\" ") : text; }),
        "\r\n");
    TextImportSettings one;
    one.readerThreads = 1;
    const TextImportResult first = ReadExchangeText(file, one);
    ExpectReading(first, {20000, 10000, "p10000", " ", {}}, "one thread");
    for (const unsigned threads : {0u, 2u, 4u}) {
        TextImportSettings many;
        many.readerThreads = threads;
        EXPECT_EQ(Difference(first, ReadExchangeText(file, many)), "") << threads << " threads";
    }
}

// ---- the CGATS family ----

// A CGATS.17 file of `records` records of three wavelengths, SAMPLE_ID on a line of its own (spread) or last on
// a record's one line, each record edited by edit. Record i is named "p<i>".
std::string CgatsFile(bool spread, int records, const std::function<std::string(int, std::string)>& edit = nullptr)
{
    std::string out = "CGATS.17\nORIGINATOR\t\"lab\"\nNUMBER_OF_FIELDS\t7\nBEGIN_DATA_FORMAT\n";
    out += spread ? "SAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_DEC\tSPECTRAL_NM\tSPECTRAL_DEC\tSPECTRAL_NM\tSPECTRAL_DEC\n"
                  : "SPECTRAL_NM\tSPECTRAL_DEC\tSPECTRAL_NM\tSPECTRAL_DEC\tSPECTRAL_NM\tSPECTRAL_DEC\tSAMPLE_ID\n";
    out += "END_DATA_FORMAT\nNUMBER_OF_SETS\t" + std::to_string(records) + "\nBEGIN_DATA\n";
    for (int i = 0; i < records; ++i) {
        const auto value = [i](int w) { return std::to_string(0.01 * (3 * i + w + 1)); };
        const std::string id = "\"p" + std::to_string(i) + "\"";
        std::string record =
            spread ? id + "\n400\t" + value(0) + "\n410\t" + value(1) + "\n420\t" + value(2) + "\n"
                   : "400\t" + value(0) + "\t410\t" + value(1) + "\t420\t" + value(2) + "\t" + id + "\n";
        out += edit ? edit(i, record) : record;
    }
    return out + "END_DATA\n";
}

// An X-Rite file of a record a line, its name last.
std::string XRiteFile(int records, const std::function<std::string(int, std::string)>& edit = nullptr)
{
    std::string out = "CGATS.17\nNUMBER_OF_FIELDS\t4\nBEGIN_DATA_FORMAT\nSPECTRAL_NM400\tSPECTRAL_NM410\tSPECTRAL_NM420"
                      "\tSAMPLE_NAME\nEND_DATA_FORMAT\nNUMBER_OF_SETS\t" +
                      std::to_string(records) + "\nBEGIN_DATA\n";
    for (int i = 0; i < records; ++i) {
        std::string record = "0.1\t0.2\t0." + std::to_string(i + 1) + "\tp" + std::to_string(i) + "\n";
        out += edit ? edit(i, record) : record;
    }
    return out + "END_DATA\n";
}

TEST_F(ReadingInRuns, CgatsTextReadsAlikeWhereverAPieceEnds)
{
    struct Row {
        const char* what;
        CgatsFlavour flavour;
        std::string file;
        Expected expected; // id3 unused
    };
    const Row rows[] = {
        {"every quote closed", CgatsFlavour::CGATS17, CgatsFile(true, 12), {12, 7, "p7", {}, {}}},
        {"a quote left open at a line's end after a blank", CgatsFlavour::CGATS17,
         CgatsFile(true, 12, InRecord(5, "\"p5\"", "\"p5 ")), {12, 5, "p5 ", {}, {}}},
        {"a quote left open at a line's end after a blank and a TAB", CgatsFlavour::CGATS17,
         CgatsFile(true, 12, InRecord(5, "\"p5\"", "\"p5 \t")), {12, 5, "p5 ", {}, {}}},
        {"a quote left open at a line's end after text", CgatsFlavour::CGATS17,
         CgatsFile(true, 12, InRecord(5, "\"p5\"", "\"p5")), {12, 5, "p5", {}, {}}},
        {"a quote left open at the end of the block's last line", CgatsFlavour::CGATS17,
         CgatsFile(false, 12, InRecord(11, "\"p11\"", "\"p11 ")), {12, 11, "p11 ", {}, {}}},
        {"the block's last line a record's first, left open", CgatsFlavour::CGATS17,
         CgatsFile(true, 12, InRecord(11, "\"p11\"\n400\t0.340000\n410\t0.350000\n420\t0.360000\n", "\" \n")),
         {0, 0, {}, {}, kCgatsCutRecord}},
        {"a TAB inside a closed quote moves the fields after it", CgatsFlavour::CGATS17,
         CgatsFile(true, 12, InRecord(8, "\"p8\"", "\"p\t8\"")), {0, 0, {}, {}, kCgatsRecordOverrun}},
        {"an X-Rite name left open at the end of the block's last line", CgatsFlavour::XRite,
         XRiteFile(12, InRecord(11, "\tp11", "\t\"p11 ")), {12, 11, "", {}, {}}},
        {"an X-Rite name left open in the middle of a line", CgatsFlavour::XRite,
         XRiteFile(12, InRecord(4, "0.1\t", "\"0.1 \t")), {0, 0, {}, {}, kCgatsShortRecord}},
        {"a value beyond a collection file's range", CgatsFlavour::CGATS17,
         CgatsFile(true, 12, InRecord(8, "420\t0.270000", "420\t1e39")), {0, 0, {}, {}, kCgatsNotANumber}},
    };
    for (const Row& row : rows)
        for (const std::string_view end : kLineEnds) {
            const std::string where = Named(row.what, end);
            const std::string file = WithLineEnds(row.file, end);
            const TextImportResult first = ParseCGATSText(file, row.flavour, {}, {1, file.size()});
            ExpectReading(first, row.expected, where);
            for (std::size_t piece = 1; piece <= 48; ++piece)
                EXPECT_EQ(Difference(first, ParseCGATSText(file, row.flavour, {}, {4, piece})), "")
                    << where << ", four threads, pieces of " << piece << " bytes";
        }
}

} // namespace
} // namespace kv
