// The exchange text reader: round trips of random collections through both
// versions, hand-made files for each rule of the reader, and what it refuses.
#include "files/ExchangeText.h"

#include "CgatsFixtures.h"
#include "ExchangeFixtures.h"
#include "SampledSpecimen.h"
#include "colour/ReferenceTables.h"
#include "files/ExchangeRecords.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace kv {
namespace {

using testing::CarriedTexts;
using testing::Joined;
using testing::Lines;
using testing::Mapped;
using testing::Replace;

class ExchangeReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

std::string RandomText(std::mt19937& rng)
{
    static const std::vector<std::string> pieces{"a", "Z", "7", " ", "\"", "\t", "é", "Grün", "色", "-", ",", ".", "'"};
    std::string out;
    const int n = std::uniform_int_distribution<int>(0, 6)(rng);
    for (int i = 0; i < n; ++i)
        out += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
    return out;
}

std::shared_ptr<Specimen> RandomSpecimen(std::mt19937& rng)
{
    auto s = std::make_shared<Specimen>();
    s->Type = static_cast<SpectrumType>(std::uniform_int_distribution<int>(0, 4)(rng));
    auto pick = [&](std::vector<std::string> pool) {
        return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
    };
    s->Id1 = RandomText(rng);
    s->Id2 = RandomText(rng);
    s->Id3 = RandomText(rng);
    // Few distinct values, so that neighbours often share a block and often do not.
    for (auto member : {&Specimen::Originator, &Specimen::Manufacturer, &Specimen::ProductionDate,
                        &Specimen::Material, &Specimen::Model, &Specimen::SerialNumber, &Specimen::Surface,
                        &Specimen::Note, &Specimen::Instrument, &Specimen::InstrSerNum, &Specimen::Geometry,
                        &Specimen::InstrIlluminant, &Specimen::Aperture, &Specimen::Filter, &Specimen::Backing,
                        &Specimen::AcquireNote})
        (*s).*member = pick({"", "", "x", "Grün \"q\"\tz"});
    s->AcquireDate = pick({"", "2024-03-07 10:11:12", "2024-03-07 10:11:13"});
    s->NMeasurements = std::uniform_int_distribution<int>(-1, 3)(rng);
    const std::int64_t step = pick({"1", "5", "10"}) == "1" ? 1 : (rng() % 2 ? 5 : 10);
    const std::int64_t start = 360 + step * std::uniform_int_distribution<int>(0, 4)(rng);
    const std::int64_t n = (rng() % 2) ? (780 - start) / step + 1 : std::uniform_int_distribution<int>(2, 30)(rng);
    s->DataStart = start;
    s->DataInc = step;
    s->DataEnd = start + (n - 1) * step;
    s->ResizeSampledData(n);
    std::uniform_real_distribution<double> value(-0.2, 150.0);
    for (auto& v : s->DataOriginal)
        v = (rng() % 17 == 0) ? 1e-9 * value(rng) : value(rng);
    s->Init1nmData(); // the 1-nm data of the steps that take them, over the measured range
    return s;
}

TEST_F(ExchangeReader, RandomCollectionsRoundTrip)
{
    std::mt19937 rng(20241);
    for (int round = 0; round < 60; ++round) {
        const auto version = round % 2 ? ExchangeVersion::V5 : ExchangeVersion::V3;
        CollectionDocument doc;
        doc.viewing().illuminant = std::uniform_int_distribution<int>(0, 29)(rng);
        std::vector<std::shared_ptr<Specimen>> rows;
        const int count = std::uniform_int_distribution<int>(1, 8)(rng);
        for (int i = 0; i < count; ++i)
            rows.push_back(RandomSpecimen(rng));
        ExchangeExportOptions o;
        o.version = version;
        o.description = RandomText(rng);
        o.drawWithOriginalData = round % 4 < 2;
        o.decimalChar = round % 3 == 0 ? ',' : '.';
        o.lightUnits = static_cast<int>(rng() % 2);
        // Every subset of the quantities is drawn: the reader must find the spectrum behind any of them.
        auto& q = o.quantities;
        for (bool* b : {&q.xyz, &q.xyY, &q.spectralSum, &q.lab, &q.lchab, &q.labch, &q.luv, &q.lchuv, &q.luvchs,
                        &q.jch, &q.jab, &q.jchab, &q.uv, &q.nmpe, &q.rgb, &q.icct, &q.indices, &q.ri, &q.statusV,
                        &q.statusA, &q.statusE, &q.statusI, &q.statusM, &q.statusT})
            *b = rng() % 2;
        const ExportText text = WriteExchangeText(doc, rows, o);
        ASSERT_TRUE(text.bytes);
        const TextImportResult read = ReadExchangeText(*text.bytes, {});
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(read.document) << read.message;
        const CollectionDocument& back = *read.document;
        EXPECT_EQ(back.description(), Mapped(o.description));
        EXPECT_EQ(back.viewing().illuminant, doc.viewing().illuminant);
        ASSERT_EQ(back.count(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Specimen& a = *rows[i];
            const Specimen& b = *back.specimens()[i];
            EXPECT_EQ(b.Type, a.Type);
            EXPECT_EQ(b.Id1, Mapped(a.Id1));
            EXPECT_EQ(b.Id2, Mapped(a.Id2));
            EXPECT_EQ(b.Id3, Mapped(a.Id3));
            EXPECT_EQ(b.NMeasurements, a.NMeasurements);
            for (auto member : CarriedTexts(version, a.Type))
                EXPECT_EQ(b.*member, Mapped(a.*member)) << i;
            // The 1-nm layout writes the 1-nm data over the measured range; a specimen without them as sampled.
            const bool sampled = o.drawWithOriginalData || !a.Data1nmAvailable;
            EXPECT_EQ(b.DataStart, sampled ? a.DataStart : a.DataVStart);
            EXPECT_EQ(b.DataInc, sampled ? a.DataInc : 1);
            ASSERT_EQ(b.NumData, sampled ? a.NumData : a.DataVEnd - a.DataVStart + 1);
            EXPECT_EQ(b.DataEnd, b.DataStart + (b.NumData - 1) * b.DataInc);
            for (std::int64_t k = 0; k < b.NumData; ++k) {
                const double want = sampled ? a.DataOriginal[static_cast<std::size_t>(k)]
                                            : a.Copy1nm()[static_cast<std::size_t>(a.DataVStart - 380 + k)];
                // Version 5 keeps seven significant digits; version 3 six decimals, or seven digits when a
                // value is too small for them.
                const double tolerance = version == ExchangeVersion::V5 || std::fabs(want) < 5e-7
                                             ? 5e-7 * std::fabs(want)
                                             : 5e-7;
                EXPECT_NEAR(b.DataOriginal[static_cast<std::size_t>(k)], want, tolerance * 1.0001) << i << " " << k;
            }
            if (!sampled) {
                EXPECT_TRUE(b.ResultsAvailable) << "colorimetry of " << i;
            }
        }
    }
}

const std::string kPairs3 = "SPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL";

// A version 5 block of n specimens: keyword lines, then the format of ids and three pairs.
std::string Block5(std::initializer_list<std::string_view> keywords, int rows, double level = 0.5)
{
    std::string out = Lines(keywords);
    out += Lines({"NUMBER_OF_FIELDS\t9", "BEGIN_DATA_FORMAT", "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\t" + kPairs3,
                  "END_DATA_FORMAT", "BEGIN_DATA"});
    for (int r = 0; r < rows; ++r)
        out += Lines({"\"s" + std::to_string(r) + "\"\t\"\"\t\"\"\t400\t" + std::to_string(level) + "\t500\t0.25\t600\t1"});
    return out + Lines({"END_DATA"});
}

TEST_F(ExchangeReader, HeaderValuesBelongToTheirBlock)
{
    const std::string file = Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t3"}) +
                             Block5({"MATERIAL\t\"paper\"", "SPECTRUM_TYPE\t\"transmissive\"", "NMEASUREMENTS 4"}, 2) +
                             Block5({"MODEL\t\"m\"", "SPECTRUM_TYPE\t\"OBSERVER\""}, 1);
    const TextImportResult read = ReadExchangeText(file, {});
    ASSERT_TRUE(read.document) << read.message;
    const auto& s = read.document->specimens();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1]->Material, "paper");
    EXPECT_EQ(s[1]->Type, SpectrumType::Transmissive);
    EXPECT_EQ(s[1]->NMeasurements, 4);
    EXPECT_EQ(s[1]->DataStart, 400);
    EXPECT_EQ(s[1]->DataInc, 100);
    EXPECT_EQ(s[1]->DataEnd, 600);
    EXPECT_EQ(s[2]->Material, "");
    EXPECT_EQ(s[2]->Model, "m");
    EXPECT_EQ(s[2]->NMeasurements, 0);
    EXPECT_EQ(s[2]->Type, SpectrumType::Observer);
    EXPECT_EQ(s[2]->Id1, "s0");
}

TextImportResult ReadOn(const std::string& file, unsigned threads)
{
    TextImportSettings settings;
    settings.readerThreads = threads;
    return ReadExchangeText(file, settings);
}

// The first n lines of a text.
std::string FirstLines(const std::string& text, std::size_t n)
{
    std::size_t end = 0;
    for (std::size_t i = 0; i < n; ++i)
        end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

// The file read on four threads gives what one thread, reading line by line, gives; that reading is returned.
TextImportResult SameAsOneThread(const std::string& file, const char* what)
{
    TextImportResult one = ReadOn(file, 1);
    const TextImportResult many = ReadOn(file, 4);
    EXPECT_EQ(many.message, one.message) << what;
    EXPECT_EQ(!many.document, !one.document) << what;
    if (!one.document || !many.document)
        return one;
    EXPECT_EQ(many.document->description(), one.document->description()) << what;
    EXPECT_EQ(many.document->viewing().illuminant, one.document->viewing().illuminant) << what;
    const auto& a = one.document->specimens();
    const auto& b = many.document->specimens();
    EXPECT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        EXPECT_EQ(b[i]->Id1, a[i]->Id1) << what << " " << i;
        EXPECT_EQ(b[i]->Id2, a[i]->Id2) << what << " " << i;
        EXPECT_EQ(b[i]->Material, a[i]->Material) << what << " " << i;
        EXPECT_EQ(b[i]->Type, a[i]->Type) << what << " " << i;
        EXPECT_EQ(b[i]->DataStart, a[i]->DataStart) << what << " " << i;
        EXPECT_EQ(b[i]->DataEnd, a[i]->DataEnd) << what << " " << i;
        EXPECT_EQ(b[i]->DataOriginal, a[i]->DataOriginal) << what << " " << i;
        EXPECT_EQ(b[i]->Xt, a[i]->Xt) << what << " " << i;
    }
    return one;
}

// Files of many blocks are read a block per worker: any thread count must give what one thread gives, and the
// quirks of a block that leans on the blocks before it must survive.
TEST_F(ExchangeReader, ManyBlocksReadAlikeOnAnyNumberOfThreads)
{
    // Specimens of two ranges in turn, written a block each.
    CollectionDocument doc;
    std::vector<std::shared_ptr<Specimen>> rows;
    for (int i = 0; i < 200; ++i) {
        const auto value = [i](double nm) {
            const auto k = static_cast<int>(std::lround((nm - 380.0) / 10.0));
            return 0.001 * static_cast<double>((i * 7 + k * 13) % 1000);
        };
        const std::string id = std::string("p").append(std::to_string(i));
        rows.push_back(test::SampledSpecimen(id, SpectrumType::Reflective, value, i % 2 ? 730 : 780));
    }
    ExchangeExportOptions o;
    o.description = "many";
    const std::string written = *WriteExchangeText(doc, rows, o).bytes;
    const TextImportResult read = SameAsOneThread(written, "written");
    ASSERT_TRUE(read.document) << read.message;
    ASSERT_EQ(read.document->count(), rows.size());
    EXPECT_EQ(read.document->specimens()[199]->Id1, "p199");
    EXPECT_EQ(read.document->specimens()[199]->DataEnd, 730);

    // Hand-made blocks of two records each: block b's records stand on lines 8b + 8 and 8b + 9.
    const auto blocks = [](int count, int damaged, const std::string& damage) {
        std::string out = Lines({"Kelvandrite\t5.0", std::string("NUMBER_OF_SETS\t").append(std::to_string(2 * count))});
        for (int b = 0; b < count; ++b) {
            std::string block = Block5({}, 2);
            if (b == damaged)
                block = Replace(block, "\"s1\"\t\"\"\t\"\"\t400\t0.500000\t500\t0.25", damage);
            out += block;
        }
        return out;
    };
    const auto notANumber = [](int line) { return RefusalAt(kExchangeNotANumber, line, "SPECTRAL_VAL"); };
    struct Case {
        const char* what;
        std::string file;
        std::string message; // empty: read
        std::size_t specimens = 0;
    };
    // A block of no fields that takes the earlier block's format: its one record is the blank line it starts
    // with, whether the block before it was read line by line or in runs.
    const auto noFields = [](int records) {
        return Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t2000"}) + Block5({}, records) +
               Lines({"NUMBER_OF_FIELDS\t0", "BEGIN_DATA", "", "END_DATA"});
    };
    // Sets announced block by block: one block holds a record more than the sets announced by its end, which
    // read whole leaves it unread, and the next block announces more than it holds, so that a piece of the file
    // that holds both holds no record beyond its sets; the block after them holds what they left unread, so
    // that the file holds the specimens it announces.
    const auto setsByBlock = [] {
        std::string out = Lines({"Kelvandrite\t5.0"});
        for (int b = 0; b < 100; ++b) {
            out += Block5({b == 50 ? "NUMBER_OF_SETS\t1" : "NUMBER_OF_SETS\t2"}, b == 51 ? 5 : 2);
            if (b == 50)
                out += Block5({"NUMBER_OF_SETS\t3"}, 0);
        }
        return out;
    };
    // Small blocks, a large one and a last block that takes its format from them, so that the file is read line
    // by line and the large block in runs: of the ends of the small blocks only a few are known.
    const std::string smallThenLarge =
        Replace(blocks(50, -1, ""), "NUMBER_OF_SETS\t100", "NUMBER_OF_SETS\t1101") + Block5({}, 1000) +
        Lines({"BEGIN_DATA", "\"t\"\t\"\"\t\"\"\t400\t1\t500\t2\t600\t3", "END_DATA"});
    const std::string bad = "\"s1\"\t\"\"\t\"\"\t400\t0.5\t500\tabc";
    const std::string laterBad = Replace(blocks(50, 45, bad), "\"s0\"\t\"\"\t\"\"\t400\t0.500000\t500\t0.25\t600",
                                         "\"s0\"\t\"\"\t\"\"\t400\t0.500000\t500\t0.25\t650");
    const Case cases[]{
        {"fifty blocks", blocks(50, -1, ""), "", 100},
        {"letters in block 30", blocks(50, 30, bad), notANumber(8 * 30 + 9)},
        {"the first of two faults", laterBad, std::string(kExchangeBadStep) + "8"},
        {"a record cut by END_DATA in block 12", blocks(50, 12, "\"s1\"\t\"\"\t\"\"\t400\t0.5\r\nEND_DATA"),
         std::string(kExchangeCutRecord) + std::to_string(8 * 12 + 10)},
        {"fewer announced than written", Replace(blocks(50, -1, ""), "NUMBER_OF_SETS\t100", "NUMBER_OF_SETS\t75"),
         "", 75},
        {"a block holding a record beyond the sets announced by its end", setsByBlock(), "", 202},
        {"a file cut between two blocks", FirstLines(blocks(50, -1, ""), 8 * 20 + 10),
         std::string(kExchangeCutSets) + std::to_string(8 * 20 + 10)},
        {"small blocks, then one read in runs", smallThenLarge, "", 1101},
        {"a file cut inside its last block", blocks(50, -1, "").substr(0, blocks(50, -1, "").size() - 10),
         std::string(kExchangeCutBlock) + std::to_string(8 * 49 + 9)},
        {"a block of no fields after a small one", noFields(2), std::string(kExchangeBadStep) + "13"},
        {"a block of no fields after one read in runs", noFields(1000), std::string(kExchangeBadStep) + "1011"},
    };
    for (const auto& c : cases) {
        const TextImportResult one = SameAsOneThread(c.file, c.what);
        EXPECT_EQ(one.message, c.message) << c.what;
        EXPECT_EQ(ReadExchangeText(c.file, {}).message, c.message) << c.what << ", on every core";
        if (c.message.empty()) {
            ASSERT_TRUE(one.document) << c.what;
            EXPECT_EQ(one.document->count(), c.specimens) << c.what;
        }
    }

    // Read a few blocks a thread, a file cut between two blocks, or after a data format, is refused as read line by
    // line: the pieces before the cut are whole.
    TextImportSettings fourThreads;
    fourThreads.readerThreads = 4;
    for (const std::size_t least : {16u, 40u}) {
        EXPECT_EQ(ParseExchangeText(FirstLines(blocks(50, -1, ""), 8 * 20 + 10), fourThreads, least).message,
                  std::string(kExchangeCutSets) + std::to_string(8 * 20 + 10));
        EXPECT_EQ(ParseExchangeText(FirstLines(blocks(50, -1, ""), 8 * 20 + 6), fourThreads, least).message,
                  std::string(kExchangeCutSets) + std::to_string(8 * 20 + 6));
        const std::string formatLast = Replace(blocks(3, -1, ""), "NUMBER_OF_SETS\t6", "NUMBER_OF_SETS\t4");
        EXPECT_EQ(ParseExchangeText(FirstLines(formatLast, 8 * 2 + 6), fourThreads, least).message,
                  std::string(kExchangeCutHeader) + std::to_string(8 * 2 + 6));
    }

    // A block without its own format reads its records by the one before it; an identifier column a later
    // format leaves out is still taken where the earlier format put it.
    const std::string first = Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t2"}) + Block5({"MATERIAL\t\"m\""}, 1);
    const std::string noFormat =
        Lines({"BEGIN_DATA", "\"t\"\t\"u\"\t\"\"\t400\t1\t500\t2\t600\t3", "END_DATA"});
    const std::string noId2 =
        Lines({"NUMBER_OF_FIELDS\t8", "BEGIN_DATA_FORMAT", "SAMPLE_ID1\tSAMPLE_ID3\t" + kPairs3, "END_DATA_FORMAT",
               "BEGIN_DATA", "\"v\"\t\"w\"\t400\t1\t500\t2\t600\t3", "END_DATA"});
    const TextImportResult leant = SameAsOneThread(first + noFormat, "no format");
    ASSERT_TRUE(leant.document) << leant.message;
    ASSERT_EQ(leant.document->count(), 2u);
    const Specimen& t = *leant.document->specimens()[1];
    EXPECT_EQ(t.Id1, "t");
    EXPECT_EQ(t.Id2, "u");
    EXPECT_EQ(t.Material, "");
    EXPECT_EQ(t.DataEnd, 600);
    // Header lines after a block's END_DATA and a lower-case end_data the pieces are not cut at.
    const TextImportResult carried = SameAsOneThread(
        Replace(first, "END_DATA\r\n", "end_data\r\n") + Lines({"MODEL\t\"after\"", "END_DATA"}) + Block5({}, 1), "carried");
    ASSERT_TRUE(carried.document) << carried.message;
    ASSERT_EQ(carried.document->count(), 2u);
    EXPECT_EQ(carried.document->specimens()[1]->Model, "after");
    const TextImportResult kept = SameAsOneThread(first + noId2, "no SAMPLE_ID2");
    ASSERT_TRUE(kept.document) << kept.message;
    ASSERT_EQ(kept.document->count(), 2u);
    const Specimen& v = *kept.document->specimens()[1];
    EXPECT_EQ(v.Id2, "w"); // the second column, where the first format named SAMPLE_ID2
    EXPECT_EQ(v.Id3, "w");

    // Stray END_DATA lines end no block: before the first block, between blocks after a header line the next
    // block takes, after the last; a few of them, or megabytes.
    for (const int strays : {3, 300'000}) {
        std::string endData;
        for (int i = 0; i < strays; ++i)
            endData += "END_DATA\r\n";
        const std::string file = Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t1002"}) + endData + Block5({}, 1000) +
                                 Lines({"MATERIAL\t\"between\""}) + endData + Block5({"MODEL\t\"m\""}, 2) + endData;
        const TextImportResult read = SameAsOneThread(file, "stray END_DATA lines");
        ASSERT_TRUE(read.document) << read.message;
        ASSERT_EQ(read.document->count(), 1002u);
        EXPECT_EQ(read.document->specimens()[999]->Material, "");
        EXPECT_EQ(read.document->specimens()[1001]->Material, "between");
        EXPECT_EQ(read.document->specimens()[1001]->Model, "m");
    }

    // The colorimetry computed as the blocks are read is that of the illuminant the file names last, here in
    // its first block only.
    std::string names = "SAMPLE_ID1";
    for (int k = 0; k < 31; ++k)
        names += "\tSPECTRAL_NM\tSPECTRAL_VAL";
    std::string lit = Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t40"});
    for (int b = 0; b < 20; ++b) {
        lit += Lines({b == 0 ? "ILLUMINANT\t\"A\"" : "MODEL\t\"m\"", "SPECTRUM_TYPE\t\"Reflective\"",
                      "NUMBER_OF_FIELDS\t63", "BEGIN_DATA_FORMAT", names, "END_DATA_FORMAT", "BEGIN_DATA"});
        for (int r = 0; r < 2; ++r) {
            std::string record = std::string("\"b").append(std::to_string(b)).append("\"");
            for (int k = 0; k < 31; ++k)
                record.append("\t").append(std::to_string(400 + 10 * k)).append("\t0.").append(
                    std::to_string(10 + (b * 7 + r * 3 + k) % 80));
            lit += Lines({record});
        }
        lit += Lines({"END_DATA"});
    }
    const TextImportResult computed = SameAsOneThread(lit, "illuminant of the first block");
    ASSERT_TRUE(computed.document) << computed.message;
    EXPECT_EQ(computed.document->viewing().illuminant, 0); // A
    EXPECT_GT(computed.document->specimens()[39]->Xt, 0.0);
}

// The file is cut only after the END_DATA lines that end a block, those with a BEGIN_DATA since the END_DATA
// line before them, wherever the search's own pieces of the file begin and end; of lines close together, only
// a few.
TEST_F(ExchangeReader, OnlyTheEndsOfBlocksCutTheFile)
{
    constexpr std::size_t kLeast = 8192;
    std::string text = "Kelvandrite\t5.0\r\n";
    std::vector<std::size_t> ends; // where the lines that end a block begin
    const auto add = [&](const std::string& lines, std::string_view endLine = {}) {
        text += lines;
        if (!endLine.empty()) {
            ends.push_back(text.size());
            text += endLine;
        }
    };
    std::string strays;
    for (int i = 0; i < 150'000; ++i)
        strays += "END_DATA\r\n";
    add(strays);
    add("BEGIN_DATA\r\nx\r\n", "END_DATA\r\n");
    add(strays);
    add("BEGIN_DATA\r\n" + std::string(2'500'000, '\n'), "END_DATA \"a\"\r\n"); // an opening megabytes before
    // Of thousands of small blocks only a few ends are kept, but the end of a block after them large enough
    // to be read in runs is.
    std::vector<std::size_t> small;
    for (int i = 0; i < 2000; ++i) {
        text += "BEGIN_DATA\r\n";
        small.push_back(text.size());
        text += "END_DATA\r\n";
    }
    add("BEGIN_DATA\r\n" + std::string(2 * kLeast, '\n'), "END_DATA\r\n");
    add("END_DATA_FORMAT\r\nx END_DATA\r\n" + strays);
    add("  BEGIN_DATA\r\nend_data\r\n", "\tEND_DATA");
    for (const unsigned threads : {1u, 4u}) {
        const exchange::LineList lines = exchange::EndDataLines(text, threads, kLeast);
        std::vector<std::size_t> found;
        std::size_t smallKept = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (std::binary_search(small.begin(), small.end(), lines[i].begin))
                ++smallKept;
            else
                found.push_back(lines[i].begin);
        }
        EXPECT_EQ(found, ends) << threads << " threads";
        EXPECT_GE(smallKept, 1u) << threads << " threads";
        EXPECT_LE(smallKept, 2000 * 22 / kLeast + 2) << threads << " threads";
    }
}

// A line longer than the search's pieces, with END_DATA words all along it, is decided as the engine decides it
// line by line, whichever pieces see its words: by its first field as read, a byte dropped in it or not, in
// the decoding the whole line takes.
TEST_F(ExchangeReader, LinesAcrossManyPiecesAreDecidedAsTheEngineReadsThem)
{
    // Lines of 600 bytes in pieces of a few bytes, and lines of megabytes in the search's own pieces.
    for (const int repeats : {60, 110'000}) {
        std::string words;
        for (int i = 0; i < repeats; ++i)
            words += " xEND_DATA";
        std::string text = "Kelvandrite\t5.0\r\n";
        std::vector<std::size_t> ends; // where the lines that end a block begin
        const auto add = [&](const std::string& line, bool endsBlock) {
            if (endsBlock)
                ends.push_back(text.size());
            text += line + "\r\n";
        };
        add("BEGIN_DATA", false);
        add("EN\x01" "D_DATA" + words, true);                   // a control character dropped: END_DATA
        add("BEGIN_DATA" + words, false);                        // opens a block, and none of its words ends one
        add("END\xC3\xBF_DATA" + words + " \xC3\xA9", true);     // U+00FF in a line of UTF-8: dropped
        add("BEGIN_DATA", false);
        add("END\xC3\xBF_DATA" + words + " \xE9", false);        // a line of Windows-1252: its first field is ENDÃ¿_DATA
        add("x" + words + "\tEND_DATA", false);
        add("\"END_DATA\"" + words, false);                     // the field keeps its quotes
        add("END_DATA" + words, true);
        add("END_DATA" + words, false);                          // no opening since the last
        add(words + "\tBEGIN_DATA" + words, false);              // an opening late in a long line
        add("end_data" + words, true);
        const std::vector<std::size_t> pieces = repeats < 1000 ? std::vector<std::size_t>{7, 64, 1000, 0}
                                                               : std::vector<std::size_t>{100'000, 0};
        for (const std::size_t piece : pieces)
            for (const unsigned threads : {1u, 4u}) {
                const exchange::LineList lines = exchange::EndDataLines(text, threads, 1, piece);
                std::vector<std::size_t> found;
                for (std::size_t i = 0; i < lines.size(); ++i)
                    found.push_back(lines[i].begin);
                EXPECT_EQ(found, ends) << "pieces of " << piece << " bytes, " << threads << " threads";
            }
    }
}

// A file of one data block of version 5 records: three identifiers of varied lengths, then pairs of wavelength
// and value, a record a line or each pair on a line of its own.
struct OneBlock {
    int records = 2000;
    int pairs = 3;
    bool overLines = false;
    std::string eol = "\r\n";
    bool byteOrderMark = false;
    bool lastLineEnded = true;
    int blankEvery = 0;           // a blank line after every n-th record
    int foreignId = -1;           // the record whose second identifier is written in Windows-1252
    int damaged = -1;             // the record whose last pair is written as damage
    std::string damage;
    bool cutLast = false;         // the last record without its last pair
    int endEarly = -1;            // a line "end_data" before this record
    int announced = -1;           // NUMBER_OF_SETS; -1: the records written

    // Filled by write(): where the block's records stand, and the lines faults are reported on.
    std::size_t begin = 0, end = 0;
    std::size_t damagedLine = 0, damagedRecordLine = 0, endDataLine = 0;

    static std::string Id(int i) { return "s" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'x'); }
    static double Value(int i, int k) { return 0.001 * static_cast<double>((i * 7 + k * 13) % 1000); }

    std::string write()
    {
        std::string out = byteOrderMark ? "\xEF\xBB\xBF" : "";
        std::size_t line = 0;
        const auto put = [&](const std::string& text) {
            out += text + eol;
            ++line;
        };
        put("Kelvandrite\t5.0");
        put("NUMBER_OF_SETS\t" + std::to_string(announced < 0 ? records : announced));
        put("MATERIAL\t\"m\"");
        put("SPECTRUM_TYPE\t\"Reflective\"");
        put("NUMBER_OF_FIELDS\t" + std::to_string(3 + 2 * pairs));
        put("BEGIN_DATA_FORMAT");
        std::string names = "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3";
        for (int k = 0; k < pairs; ++k)
            names += "\tSPECTRAL_NM\tSPECTRAL_VAL";
        put(names);
        put("END_DATA_FORMAT");
        put("BEGIN_DATA");
        begin = out.size();
        for (int i = 0; i < records; ++i) {
            if (i == endEarly)
                put("end_data");
            const std::string id2 = i == foreignId ? "caf\xE9" : "";
            std::string record = "\"" + Id(i) + "\"\t\"" + id2 + "\"\t\"\"";
            if (i == damaged)
                damagedRecordLine = line + 1;
            const int written = cutLast && i + 1 == records ? pairs - 1 : pairs;
            for (int k = 0; k < written; ++k) {
                std::string pair = std::to_string(400 + 10 * k) + "\t" + std::to_string(Value(i, k));
                if (i == damaged && k + 1 == pairs)
                    pair = damage;
                if (overLines) {
                    put(record);
                    record = pair;
                } else {
                    record += "\t" + pair;
                }
                if (i == damaged && k + 1 == pairs)
                    damagedLine = line + 1;
            }
            put(record);
            if (blankEvery > 0 && i % blankEvery == 0)
                put("");
        }
        end = out.size();
        endDataLine = line + 1;
        out += lastLineEnded ? "END_DATA" + eol : "END_DATA";
        return out;
    }
};

// A large block is read in runs of its lines on every core: whatever its line ends, line lengths and record
// layout, and wherever a run's edge falls in a record, four threads give what one thread reading line by line
// gives, and a fault anywhere is told with the line and field that reading names.
TEST_F(ExchangeReader, OneLargeBlockReadAlikeOnAnyNumberOfThreads)
{
    struct Case {
        const char* what;
        OneBlock layout;
        bool inRuns;               // read in runs rather than line by line
        std::string message = {};  // "line" and "record" stand for the damaged line and record's line
        int specimens = -1;        // -1: all the records
    };
    const auto damaged = [](OneBlock b, int record, std::string damage) {
        b.damaged = record;
        b.damage = std::move(damage);
        return b;
    };
    OneBlock lines;
    OneBlock overLines;
    overLines.overLines = true;
    overLines.eol = "\n";
    overLines.blankEvery = 97;
    OneBlock marked = overLines;
    marked.byteOrderMark = true;
    marked.lastLineEnded = false;
    marked.foreignId = 1234;
    OneBlock longRecords = overLines;
    longRecords.records = 12;
    longRecords.pairs = 3000; // a record of about 40 KB, over several runs
    std::string tooMany = "30390\t0.5";
    for (int k = 0; k < 3 + 2 * longRecords.pairs; ++k)
        tooMany += "\t7";
    OneBlock cut = overLines;
    cut.cutLast = true;
    OneBlock early = lines;
    early.endEarly = 1500;
    early.announced = 1500; // the records after it are no records of the block
    const Case cases[]{
        {"a record a line", lines, true},
        {"records over lines, LF, blank lines", overLines, true},
        {"a byte-order mark, no end after END_DATA, a Windows-1252 identifier", marked, true},
        {"records longer than a run", longRecords, true},
        {"letters in a late record", damaged(lines, 1900, "420\tabc"), false, "line"},
        {"letters in a late record over lines", damaged(overLines, 1700, "420\t0.5e"), false, "line"},
        {"a late wavelength off its step", damaged(overLines, 1999, "430\t0.5"), false, "step"},
        {"a last record cut short by END_DATA", cut, false, "cut"},
        {"a line of a record holding one value too many", damaged(overLines, 1000, "420\t0.5\t9"), false},
        {"a long record holding a record's worth of values too many", damaged(longRecords, 5, tooMany), false},
        {"a lower-case end_data inside the block", early, false, "", 1500},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = c.layout.write();
        std::string message = c.message;
        if (message == "line")
            message = RefusalAt(kExchangeNotANumber, c.layout.damagedLine, "SPECTRAL_VAL");
        else if (message == "step")
            message = std::string(kExchangeBadStep) + std::to_string(c.layout.damagedRecordLine);
        else if (message == "cut")
            message = std::string(kExchangeCutRecord) + std::to_string(c.layout.endDataLine);
        const TextImportResult one = SameAsOneThread(file, c.what);
        EXPECT_EQ(one.message, message);
        if (message.empty()) {
            ASSERT_TRUE(one.document);
            const auto& s = one.document->specimens();
            ASSERT_EQ(s.size(), static_cast<std::size_t>(c.specimens < 0 ? c.layout.records : c.specimens));
            const int last = static_cast<int>(s.size()) - 1;
            EXPECT_EQ(s[static_cast<std::size_t>(last)]->Id1, OneBlock::Id(last));
            EXPECT_EQ(s[static_cast<std::size_t>(last)]->Material, "m");
            EXPECT_EQ(s[static_cast<std::size_t>(last)]->DataOriginal[1], OneBlock::Value(last, 1));
            if (c.layout.foreignId >= 0) {
                EXPECT_EQ(s[static_cast<std::size_t>(c.layout.foreignId)]->Id2, "caf\u00E9");
            }
        }

        // The runs themselves: a block they can read is read by them, and one that needs the engine's own
        // reading is left to it.
        exchange::BlockFormat format;
        format.fieldCount = 3 + 2 * c.layout.pairs;
        format.idColumn[0] = 1;
        format.idColumn[1] = 2;
        format.idColumn[2] = 3;
        format.spectralColumn = 4;
        const auto runs = exchange::ReadBlockInRuns(
            std::string_view(file).substr(c.layout.begin, c.layout.end - c.layout.begin), format, 4);
        EXPECT_EQ(runs.has_value(), c.inRuns);
        if (runs) {
            EXPECT_EQ(runs->specimens.size(), static_cast<std::size_t>(c.layout.records));
            EXPECT_EQ(runs->lines, c.layout.endDataLine - 10);
        }
    }

    // The colorimetry of a block read in runs is computed as it is read, under the illuminant named so far: a
    // later block that names another has it computed again under that one.
    OneBlock first = overLines;
    first.records = 600;
    first.pairs = 31; // 400-700 nm, enough for colorimetry
    std::string last = "\"last\"\t\"\"\t\"\"";
    for (int k = 0; k < first.pairs; ++k)
        last += "\t" + std::to_string(400 + 10 * k) + "\t0.5";
    const std::string file = Replace(first.write(), "NUMBER_OF_SETS\t600", "NUMBER_OF_SETS\t601") +
                             Lines({"ILLUMINANT\t\"A\"", "BEGIN_DATA", last, "END_DATA"});
    const TextImportResult lit = SameAsOneThread(file, "a later illuminant");
    ASSERT_TRUE(lit.document) << lit.message;
    ASSERT_EQ(lit.document->count(), 601u);
    EXPECT_EQ(lit.document->viewing().illuminant, 0); // A
    EXPECT_TRUE(lit.document->specimens()[0]->ResultsAvailable);
    EXPECT_GT(lit.document->specimens()[0]->Xt, 0.0);
}

// A specimen read in a run with others is destroyed, its spectra given back, when its last holder lets it go,
// while the others of its run live on.
TEST_F(ExchangeReader, ASpecimenReadInARunGoesWithItsLastHolder)
{
    OneBlock lines;
    TextImportResult read = ReadOn(lines.write(), 4);
    ASSERT_TRUE(read.document) << read.message;
    ASSERT_EQ(read.document->count(), static_cast<std::size_t>(lines.records));
    const std::shared_ptr<Specimen> kept = read.document->specimens()[1];
    const std::weak_ptr<Specimen> dropped = read.document->specimens()[0];
    read.document.reset();
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(kept->Id1, OneBlock::Id(1));
    EXPECT_EQ(kept->DataOriginal[2], OneBlock::Value(1, 2));
}

TEST_F(ExchangeReader, OnlyTheSpecimensReadAreKept)
{
    struct Case {
        const char* what;
        std::string file;
        std::size_t specimens;
    };
    const std::string head = Lines({"Kelvandrite\t5.0"});
    const Case cases[]{
        {"two announced, three written", head + Lines({"NUMBER_OF_SETS\t2"}) + Block5({}, 3), 2},
        {"none announced", head + Block5({}, 3), 0},
        {"a whole count written with decimals", head + Lines({"number_of_sets\t3.0"}) + Block5({}, 3), 3},
        {"a record over two lines, a blank line", head + Lines({"NUMBER_OF_SETS\t2", "NUMBER_OF_FIELDS\t9",
                                                              "BEGIN_DATA_FORMAT", "SAMPLE_ID1\tSAMPLE_ID2",
                                                              "SAMPLE_ID3\t" + kPairs3, "END_DATA_FORMAT",
                                                              "BEGIN_DATA", "\"a\" \"\" \"\" 400 1", "",
                                                              "500 2 600 3", "\"b\"\t\"\"\t\"\"\t400\t1\t500\t2\t600\t3",
                                                              "END_DATA"}), 2},
    };
    for (const auto& c : cases) {
        const TextImportResult read = ReadExchangeText(c.file, {});
        ASSERT_TRUE(read.document) << c.what << ": " << read.message;
        ASSERT_EQ(read.document->count(), c.specimens) << c.what;
        for (const auto& s : read.document->specimens()) {
            EXPECT_EQ(s->NumData, 3) << c.what;
            EXPECT_EQ(s->DataOriginal.size(), 3u) << c.what;
        }
    }
}

TEST_F(ExchangeReader, Refusals)
{
    struct Case {
        const char* what;
        std::string file;
        std::string message;
    };
    const std::string head5 = Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t1"});
    const std::string head3 = Lines({"Kelvandrite\t3.0", "NUMBER_OF_SETS\t1"});
    const auto format3 = [](int values) {
        return Lines({"NUMBER_OF_FIELDS\t" + std::to_string(6 + values), "BEGIN_DATA_FORMAT",
                      "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC\t" +
                          Joined(values, [](int) { return std::string("SPECTRAL_VAL"); }),
                      "END_DATA_FORMAT", "BEGIN_DATA"});
    };
    const std::string pairs3002 = Joined(3002, [](int) { return std::string("SPECTRAL_NM\tSPECTRAL_VAL"); });
    const Case cases[]{
        {"version 1", Lines({"Kelvandrite\t1.0", "SPECTRAL_NM", "x"}), std::string(kExchangeOldVersion)},
        {"version 2", Lines({"Kelvandrite 2.0", "SPECTRAL_NM", "x"}), std::string(kExchangeOldVersion)},
        {"version 4", Lines({"Kelvandrite\t4.0", "SPECTRAL_NM", "x"}), std::string(kExchangeUnknownVersion)},
        {"no spectral data", Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t1", "SPECTRAL_START"}),
         std::string(kExchangeNoSpectralData)},
        {"the mark on the last line only", Lines({"Kelvandrite\t5.0", "SPECTRAL_NM"}),
         std::string(kExchangeNoSpectralData)},
        {"version 3 without SPECTRAL_START", Lines({"Kelvandrite\t3.0", "SPECTRAL_VAL", "x"}),
         std::string(kExchangeNoSpectralData)},
        {"field count mismatch", head5 + Lines({"NUMBER_OF_FIELDS\t8", "BEGIN_DATA_FORMAT",
                                                "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\t" + kPairs3, "END_DATA_FORMAT"}),
         std::string(kCgatsFieldCountMismatch)},
        {"the file ends inside the format", head5 + Lines({"NUMBER_OF_FIELDS\t90", "BEGIN_DATA_FORMAT",
                                                           "SAMPLE_ID1\t" + kPairs3, "x"}),
         std::string(kCgatsFieldCountMismatch)},
        {"version 5 step of 0", head5 + Lines({"NUMBER_OF_FIELDS\t7", "BEGIN_DATA_FORMAT",
                                               "SAMPLE_ID1\tSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL",
                                               "SPECTRAL_NM\tSPECTRAL_VAL", "END_DATA_FORMAT", "BEGIN_DATA",
                                               "\"a\"\t400\t1\t400\t2\t400\t3"}),
         std::string(kExchangeBadStep) + "9"},
        {"version 5 a wavelength without its value", head5 + Lines({"NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT",
                                                                   "SAMPLE_ID1\tSPECTRAL_NM", "END_DATA_FORMAT",
                                                                   "BEGIN_DATA", "\"a\"\t400", "END_DATA"}),
         std::string(kExchangeBadStep) + "8"},
        {"version 3 a falling range of one step", head3 + format3(1) + Lines({"\"a\"\t\"\"\t\"\"\t420\t400\t-20\t1"}),
         std::string(kExchangeBadStep) + "8"},
        {"version 5 over 3001 values", head5 + Lines({"NUMBER_OF_FIELDS\t6005", "BEGIN_DATA_FORMAT",
                                                      "SAMPLE_ID1\t" + pairs3002, "END_DATA_FORMAT", "BEGIN_DATA",
                                                      "\"a\"\t" + Joined(3002, [](int i) {
                                                          return std::to_string(300 + i) + "\t1";
                                                      })}),
         std::string(kExchangeTooManyValues) + "8"},
        {"version 3 step of 0", head3 + format3(3) + Lines({"\"a\"\t\"\"\t\"\"\t400\t420\t0\t1\t2\t3"}),
         std::string(kExchangeBadStep) + "8"},
        {"version 3 over 3001 values", head3 + format3(3) + Lines({"\"a\"\t\"\"\t\"\"\t300\t3301\t1\t1\t2\t3"}),
         std::string(kExchangeTooManyValues) + "8"},
        {"no spectral column", head5 + Lines({"NUMBER_OF_FIELDS\t1", "BEGIN_DATA_FORMAT", "SAMPLE_ID1",
                                              "END_DATA_FORMAT", "BEGIN_DATA", "\"a\"", "SPECTRAL_NM", "x"}),
         std::string(kExchangeNoSpectralColumn) + "8"},
        {"too many sets", Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t99999999999", "SPECTRAL_NM", "x"}),
         std::string(kExchangeTooManySets) + "2"},
        // A file that ends before what it announces was cut short, as between two blocks: it names its last line.
        {"five announced, three read", Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS 5"}) + Block5({}, 3),
         std::string(kExchangeCutSets) + "11"},
        {"version 3 two announced, one read", Lines({"Kelvandrite\t3.0", "NUMBER_OF_SETS\t2"}) + format3(3) +
                                                   Lines({"\"a\"\t\"\"\t\"\"\t400\t420\t10\t1\t2\t3", "END_DATA"}),
         std::string(kExchangeCutSets) + "9"},
        {"a format's names after the sets, and no end", head5 + Lines({"NUMBER_OF_FIELDS\t3", "BEGIN_DATA_FORMAT",
                                                                      "SAMPLE_ID1", "SPECTRAL_NM", "SPECTRAL_VAL"}),
         std::string(kExchangeCutSets) + "7"},
        {"a data format and no data block", Lines({"Kelvandrite\t5.0", "NUMBER_OF_FIELDS\t9", "BEGIN_DATA_FORMAT",
                                                  "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\t" + kPairs3, "END_DATA_FORMAT"}),
         std::string(kExchangeCutHeader) + "5"},
    };
    for (const auto& c : cases) {
        const TextImportResult read = ReadExchangeText(c.file, {});
        EXPECT_FALSE(read.document) << c.what;
        EXPECT_EQ(read.message, c.message) << c.what;
    }
}

// A spectrum of one value is read at its one wavelength as written: a single pair in version 5, an end
// equal to the start in version 3 whatever the step written beside them. It has no step.
TEST_F(ExchangeReader, ASpectrumOfOneValueIsReadAtItsWavelength)
{
    const std::string head5 = Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t1"});
    const std::string head3 = Lines({"Kelvandrite\t3.0", "NUMBER_OF_SETS\t1"});
    const std::string format3 =
        Lines({"NUMBER_OF_FIELDS\t7", "BEGIN_DATA_FORMAT",
               "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC\tSPECTRAL_VAL",
               "END_DATA_FORMAT", "BEGIN_DATA"});
    const std::pair<const char*, std::string> files[]{
        {"version 5", head5 + Lines({"NUMBER_OF_FIELDS\t3", "BEGIN_DATA_FORMAT", "SAMPLE_ID1\tSPECTRAL_NM\tSPECTRAL_VAL",
                                     "END_DATA_FORMAT", "BEGIN_DATA", "\"a\"\t555\t-2.5E-1", "END_DATA"})},
        {"version 3, step 5", head3 + format3 + Lines({"\"a\"\t\"\"\t\"\"\t555\t555\t5\t-0.25", "END_DATA"})},
        {"version 3, step 0", head3 + format3 + Lines({"\"a\"\t\"\"\t\"\"\t555\t555\t0\t-0.25", "END_DATA"})},
        {"version 3, step -3", head3 + format3 + Lines({"\"a\"\t\"\"\t\"\"\t555\t555\t-3\t-0.25", "END_DATA"})},
    };
    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        const TextImportResult read = ReadExchangeText(file, {});
        ASSERT_TRUE(read.document) << read.message;
        ASSERT_EQ(read.document->count(), 1u);
        const Specimen& s = *read.document->specimen(0);
        EXPECT_EQ(s.Id1, "a");
        EXPECT_EQ(s.DataStart, 555);
        EXPECT_EQ(s.DataEnd, 555);
        EXPECT_EQ(s.DataInc, 0);
        EXPECT_EQ(s.NumData, 1);
        EXPECT_EQ(s.DataOriginal, std::vector<double>{-0.25});
    }
}

// A damaged file is refused whole, naming the line and, where one is at fault, the field.
TEST_F(ExchangeReader, DamagedFilesAreRefusedNamingLineAndField)
{
    const std::string head = Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t3"});
    const std::string whole = head + Block5({}, 3); // records on lines 8 to 10, END_DATA on line 11
    const auto notANumber = [](int line, std::string_view field) { return RefusalAt(kExchangeNotANumber, line, field); };
    const auto format3 = Lines({"NUMBER_OF_FIELDS\t9", "BEGIN_DATA_FORMAT",
                                "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC",
                                "SPECTRAL_VAL\tSPECTRAL_VAL\tSPECTRAL_VAL", "END_DATA_FORMAT", "BEGIN_DATA"});
    struct Case {
        const char* what;
        std::string file;
        std::string message;
    };
    const Case cases[]{
        {"no END_DATA", whole.substr(0, whole.rfind("END_DATA")), std::string(kExchangeCutBlock) + "10"},
        {"a record cut by the end of the file", whole.substr(0, whole.rfind("\t500\t0.25")),
         std::string(kExchangeCutRecord) + "10"},
        {"a record cut by END_DATA", Replace(whole, "\"s2\"\t\"\"\t\"\"\t400\t0.500000\t500\t0.25\t600\t1", "\"s2\"\t\"\"\t\"\"\t400\t0.500000"),
         std::string(kExchangeCutRecord) + "11"},
        {"letters for a value", Replace(whole, "\"s1\"\t\"\"\t\"\"\t400\t0.500000\t500\t0.25", "\"s1\"\t\"\"\t\"\"\t400\t0.5\t500\tabc"),
         notANumber(9, "SPECTRAL_VAL")},
        {"an empty value", Replace(whole, "\"s2\"\t\"\"\t\"\"\t400\t0.500000", "\"s2\"\t\"\"\t\"\"\t400\t\"\""),
         notANumber(10, "SPECTRAL_VAL")},
        {"letters for a wavelength", Replace(whole, "\"s0\"\t\"\"\t\"\"\t400", "\"s0\"\t\"\"\t\"\"\t4x0"),
         notANumber(8, "SPECTRAL_NM")},
        {"a wavelength off the step", Replace(whole, "\"s0\"\t\"\"\t\"\"\t400\t0.500000\t500\t0.25\t600", "\"s0\"\t\"\"\t\"\"\t400\t0.500000\t500\t0.25\t650"),
         std::string(kExchangeBadStep) + "8"},
        {"letters on a record's second line",
         Replace(whole, "\"s1\"\t\"\"\t\"\"\t400\t0.500000\t500\t0.25", "\"s1\"\t\"\"\t\"\"\t400\t0.500000\r\n500\tzz"),
         notANumber(10, "SPECTRAL_VAL")},
        {"letters for the count of sets", Replace(whole, "NUMBER_OF_SETS\t3", "NUMBER_OF_SETS\tthree"),
         notANumber(2, "NUMBER_OF_SETS")},
        // A whole-number field with a fraction would be cut to another number.
        {"a first wavelength with a fraction", Replace(whole, "\"s0\"\t\"\"\t\"\"\t400", "\"s0\"\t\"\"\t\"\"\t400.7"),
         notANumber(8, "SPECTRAL_NM")},
        {"a second wavelength with a fraction", Replace(whole, "\"s1\"\t\"\"\t\"\"\t400\t0.500000\t500", "\"s1\"\t\"\"\t\"\"\t400\t0.5\t500.2"),
         notANumber(9, "SPECTRAL_NM")},
        {"a last wavelength with a fraction", Replace(whole, "\"s2\"\t\"\"\t\"\"\t400\t0.500000\t500\t0.25\t600", "\"s2\"\t\"\"\t\"\"\t400\t0.5\t500\t0.25\t600,9"),
         notANumber(10, "SPECTRAL_NM")},
        {"a field count with a fraction", Replace(whole, "NUMBER_OF_FIELDS\t9", "NUMBER_OF_FIELDS\t9.9"),
         notANumber(3, "NUMBER_OF_FIELDS")},
        {"a count of sets with a fraction", Replace(whole, "NUMBER_OF_SETS\t3", "NUMBER_OF_SETS\t1.9"),
         notANumber(2, "NUMBER_OF_SETS")},
        {"a count of measurements with a fraction", Replace(whole, "NUMBER_OF_FIELDS", "NMEASUREMENTS\t2.5\r\nNUMBER_OF_FIELDS"),
         notANumber(3, "NMEASUREMENTS")},
        {"a version 3 step with a fraction",
         Lines({"Kelvandrite\t3.0", "NUMBER_OF_SETS\t1"}) + format3 +
             Lines({"\"a\"\t\"\"\t\"\"\t400\t420\t10.5\t1\t2\t3", "END_DATA"}),
         notANumber(9, "SPECTRAL_INC")},
        {"a version 3 start with a fraction",
         Lines({"Kelvandrite\t3.0", "NUMBER_OF_SETS\t1"}) + format3 +
             Lines({"\"a\"\t\"\"\t\"\"\t399.5\t420\t10\t1\t2\t3", "END_DATA"}),
         notANumber(9, "SPECTRAL_START")},
        {"version 3 values fewer than start, end and step make",
         Lines({"Kelvandrite\t3.0", "NUMBER_OF_SETS\t1"}) + format3 +
             Lines({"\"a\"\t\"\"\t\"\"\t400\t440\t10\t1\t2\t3", "END_DATA"}),
         notANumber(9, "SPECTRAL_VAL")},
    };
    for (const auto& c : cases) {
        const TextImportResult read = ReadExchangeText(c.file, {});
        EXPECT_FALSE(read.document) << c.what;
        EXPECT_EQ(read.message, c.message) << c.what;
    }

    // Beside them the sound file, and whole numbers written with decimals or a power of ten, as other
    // writers may write them.
    const std::string wholeWritten =
        Replace(Replace(Replace(whole, "NUMBER_OF_FIELDS\t9", "NUMBER_OF_FIELDS\t9.0"), "NUMBER_OF_SETS\t3",
                        "NUMBER_OF_SETS\t3,00"),
                "\"s1\"\t\"\"\t\"\"\t400\t0.500000\t500", "\"s1\"\t\"\"\t\"\"\t4.0E+02\t0.5\t500.000");
    for (const std::string* file : {&whole, &wholeWritten}) {
        const TextImportResult read = ReadExchangeText(*file, {});
        ASSERT_TRUE(read.document) << read.message;
        ASSERT_EQ(read.document->count(), 3u);
        EXPECT_EQ(read.document->specimens()[1]->DataStart, 400);
        EXPECT_EQ(read.document->specimens()[1]->DataEnd, 600);
    }
}

// A whole-number field is decided on its digits: a count the writers write comes back as itself however
// large, one beyond 64 bits is refused rather than held at the limit, and a fraction too small for a double
// to keep is still a fraction.
TEST_F(ExchangeReader, WholeNumbersAreExactToTheLastDigit)
{
    for (const auto version : {ExchangeVersion::V5, ExchangeVersion::V3})
        for (const std::int64_t count : {std::int64_t{9007199254740993}, std::int64_t{1234567890123456789}}) {
            auto s = testing::ExchangeSpecimen(SpectrumType::Reflective);
            s->NMeasurements = count;
            const std::vector rows{s};
            ExchangeExportOptions o;
            o.version = version;
            o.drawWithOriginalData = true;
            const ExportText text = WriteExchangeText(testing::ExchangeDocument(), rows, o);
            ASSERT_TRUE(text.bytes);
            ASSERT_NE(text.bytes->find("NMEASUREMENTS\t" + std::to_string(count)), std::string::npos);
            const TextImportResult read = ReadExchangeText(*text.bytes, {});
            ASSERT_TRUE(read.document) << read.message;
            EXPECT_EQ(read.document->specimens()[0]->NMeasurements, count);
        }

    const std::string whole = Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t3", "NMEASUREMENTS\t2"}) + Block5({}, 3);
    const std::string first = "\"s0\"\t\"\"\t\"\"\t400"; // a record on line 9
    const auto measurements = [&](const char* text) { return Replace(whole, "NMEASUREMENTS\t2", std::string("NMEASUREMENTS\t") + text); };
    const auto wavelength = [&](const char* text) { return Replace(whole, first, "\"s0\"\t\"\"\t\"\"\t" + std::string(text)); };
    struct Case {
        const char* what;
        std::string file;
        std::int64_t measurements; // read; -1: refused at the field below
        int line;
        const char* field;
    };
    const Case cases[]{
        {"2^53 + 1", measurements("9007199254740993"), 9007199254740993, 0, ""},
        {"nineteen digits", measurements("1234567890123456789"), 1234567890123456789, 0, ""},
        {"the largest", measurements("9223372036854775807"), std::numeric_limits<std::int64_t>::max(), 0, ""},
        {"with decimals", measurements("400.0"), 400, 0, ""},
        {"with a decimal comma", measurements("400,0"), 400, 0, ""},
        {"with a power of ten", measurements("4.0E+02"), 400, 0, ""},
        {"2^63", measurements("9223372036854775808"), -1, 3, "NMEASUREMENTS"},
        {"1e19", measurements("1e19"), -1, 3, "NMEASUREMENTS"},
        {"twenty nines", measurements("99999999999999999999"), -1, 3, "NMEASUREMENTS"},
        {"below the least", measurements("-9223372036854775809"), -1, 3, "NMEASUREMENTS"},
        {"a fraction a double loses", measurements("2.0000000000000001"), -1, 3, "NMEASUREMENTS"},
        {"sets beyond 64 bits", Replace(whole, "NUMBER_OF_SETS\t3", "NUMBER_OF_SETS\t18446744073709551619"), -1, 2,
         "NUMBER_OF_SETS"},
        {"a wavelength a double holds as 400", wavelength("400.00000000000001"), -1, 9, "SPECTRAL_NM"},
        {"the same with a power of ten", wavelength("4.000000000000000001E2"), -1, 9, "SPECTRAL_NM"},
        {"a wavelength beyond 64 bits", wavelength("400000000000000000000"), -1, 9, "SPECTRAL_NM"},
        {"a wavelength written 4.0E+02", wavelength("4.0E+02"), 2, 0, ""},
        {"a wavelength written 400,0", wavelength("400,0"), 2, 0, ""},
    };
    for (const auto& c : cases) {
        const TextImportResult read = ReadExchangeText(c.file, {});
        if (c.measurements < 0) {
            EXPECT_FALSE(read.document) << c.what;
            EXPECT_EQ(read.message, RefusalAt(kExchangeNotANumber, static_cast<std::size_t>(c.line), c.field)) << c.what;
            continue;
        }
        ASSERT_TRUE(read.document) << c.what << ": " << read.message;
        ASSERT_EQ(read.document->count(), 3u) << c.what;
        EXPECT_EQ(read.document->specimens()[0]->NMeasurements, c.measurements) << c.what;
        EXPECT_EQ(read.document->specimens()[0]->DataStart, 400) << c.what;
    }
}

TEST_F(ExchangeReader, NumbersSeparatorsAndIdentifiers)
{
    const std::string file5 =
        Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t1", "NUMBER_OF_FIELDS\t9", "BEGIN_DATA_FORMAT",
               "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\t" + kPairs3, "END_DATA_FORMAT", "BEGIN_DATA",
               "\"two  words\"\tbare\t\"open\t400,0\t0,5\t410\t2.5E-1\t420\t-1", "END_DATA"});
    const TextImportResult read = ReadExchangeText(file5, {});
    ASSERT_TRUE(read.document) << read.message;
    const Specimen& s = *read.document->specimens()[0];
    EXPECT_EQ(s.Id1, "two  words");
    EXPECT_EQ(s.Id2, "");
    EXPECT_EQ(s.Id3, "open");
    EXPECT_EQ(s.DataStart, 400);
    EXPECT_EQ(s.DataInc, 10);
    EXPECT_EQ(s.DataOriginal, (std::vector<double>{0.5, 0.25, -1.0}));

    const std::string file3 =
        Lines({"Kelvandrite 3.0", "NUMBER_OF_SETS\t1", "NUMBER_OF_FIELDS\t9", "BEGIN_DATA_FORMAT",
               "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC\tSPECTRAL_VAL\t"
               "SPECTRAL_VAL\tSPECTRAL_VAL",
               "END_DATA_FORMAT", "BEGIN_DATA", "\"a\"\t\"b\"\t\"c\"\t380\t405\t10\t0,512300\t0.25\t7", "END_DATA"});
    const TextImportResult read3 = ReadExchangeText(file3, {});
    ASSERT_TRUE(read3.document) << read3.message;
    const Specimen& t = *read3.document->specimens()[0];
    EXPECT_EQ(t.NumData, 3); // 2.5 steps: the last value at 400 nm
    EXPECT_EQ(t.DataEnd, 405);
    EXPECT_EQ(t.DataOriginal, (std::vector<double>{0.5123, 0.25, 7.0}));
}

// Values written with a power of ten take a shorter way than other numbers: they must come out bit for bit
// as the general reading gives them, and whatever that refuses stays refused.
TEST_F(ExchangeReader, ValuesWithAPowerOfTenReadToTheLastBit)
{
    std::vector<std::string> texts{"9.460687E-2", "1.000000E+0", "-3.5e-7", "0,5E1", "+2.25E+22", "1.5E-22",
                                   "7.0E-23", "1.0E23", "123456789.012345E-5", "1234567890.123456E-5",
                                   "0.0E0", "-0.0E-0", "5.E-1", ".5E-1", "1.5E", "1.5E-", "1.5E-1x", "1.5E-0001",
                                   "1,5e-2", "1.5e+308", "1.5", "15E-1", "1.5 E-1", "--1.5E-1", "9.999999E-1"};
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        char text[64];
        const double value = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 120));
        const int digits = 1 + static_cast<int>(rng() % 16);
        std::snprintf(text, sizeof text, i % 2 ? "%.*E" : "%.*e", digits, i % 3 ? value : -value);
        texts.emplace_back(text);
    }
    for (const std::string& text : texts) {
        const std::optional<double> general = CgatsStrictNumber(text);
        const std::optional<double> read = exchange::FileNumber(text);
        ASSERT_EQ(read.has_value(), general.has_value()) << text;
        if (general) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(*general)) << text;
        }
    }
}

TEST_F(ExchangeReader, IlluminantOfTheFileElseTheCollections)
{
    struct Case {
        const char* line; // the block's ILLUMINANT line, if any
        int settings;     // the collection's illuminant
        int expected;
    };
    const Case cases[]{
        {"ILLUMINANT\t\"D50\"", 4, 2},      {"ILLUMINANT\t\"id65\"", 0, 29}, {"ILLUMINANT\t\"LED-B1\"", 0, 0},
        {"ILLUMINANT\t\"\"", 5, 5},         {"", 1, 1},
        {"", 30, 4}, // the custom code without a custom light: the program's default
    };
    for (const auto& c : cases) {
        TextImportSettings settings;
        settings.viewing.illuminant = c.settings;
        const std::string file =
            Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t1"}) +
            Block5({c.line, "SPECTRUM_TYPE\t\"Reflective\""}, 1);
        const TextImportResult read = ReadExchangeText(file, settings);
        ASSERT_TRUE(read.document) << read.message;
        EXPECT_EQ(read.document->viewing().illuminant, c.expected) << c.line;
        EXPECT_EQ(read.document->specimens()[0]->IlluminantIndex, c.expected) << c.line;
    }
    // Version 3 reads the illuminant too: its writer names it in the same way.
    const std::string file3 = Lines({"Kelvandrite\t3.0", "NUMBER_OF_SETS\t1", "ILLUMINANT\t\"A\"", "NUMBER_OF_FIELDS\t7",
                                     "BEGIN_DATA_FORMAT",
                                     "SAMPLE_ID1\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC\tSPECTRAL_VAL\tSPECTRAL_VAL\t"
                                     "SPECTRAL_VAL",
                                     "END_DATA_FORMAT", "BEGIN_DATA", "\"a\"\t400\t600\t100\t1\t2\t3", "END_DATA"});
    const TextImportResult read3 = ReadExchangeText(file3, {});
    ASSERT_TRUE(read3.document) << read3.message;
    EXPECT_EQ(read3.document->viewing().illuminant, 0);
}

} // namespace
} // namespace kv
