// Damaged and hostile files of the CGATS family: every cut and thousands of seeded byte flips of small
// files of each flavour, and counts meant to exhaust memory, must give a whole collection or a clean
// refusal with a message, the same when the file is cut into pieces read by several threads.
#include "files/CgatsReader.h"

#include "CgatsFixtures.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <random>

namespace kv {
namespace {

using testing::Lines;

// One input and the reader it belongs to. With measureTool set, flavour is not looked at, which is
// why those entries can carry CGATS17; name only labels failures.
struct Fixture {
    const char* name;
    bool measureTool;
    CgatsFlavour flavour;
    std::string text;
};

// Built afresh on each call. FixturesReadWhole shows that the undamaged texts are read, so a
// refusal in the cut and flip tests comes from the damage.
std::vector<Fixture> Fixtures()
{
    return {{"CGATS.17", false, CgatsFlavour::CGATS17, testing::Cgats17Pairs36()},
            {"X-Rite", false, CgatsFlavour::XRite, testing::XRite41()},
            {"ColorBurst", false, CgatsFlavour::ColorBurst, testing::ColorBurst37()},
            {"SOCS", false, CgatsFlavour::SOCS, testing::Socs2()},
            {"MeasureTool", true, CgatsFlavour::CGATS17, testing::MeasureTool36()}};
}

// The bytes come apart from f.text so that a cut or damaged copy goes through the same reader as
// the fixture it was made from.
TextImportResult ReadAs(const Fixture& f, std::string_view bytes)
{
    return f.measureTool ? ReadMeasureToolText(bytes, {}) : ReadCGATSText(bytes, f.flavour, {});
}

// Holds a result to one of two outcomes: no document and a message, or a document and an empty
// message. The ASSERTs leave only this helper, so a caller runs on after a failure and must test
// r.document itself.
void ExpectWholeOrRefused(const TextImportResult& r, const std::string& where)
{
    if (!r.document) {
        EXPECT_FALSE(r.message.empty()) << where;
        return;
    }
    EXPECT_TRUE(r.message.empty()) << where;
    for (const auto& s : r.document->specimens()) {
        ASSERT_TRUE(s) << where;
        EXPECT_EQ(s->Type, SpectrumType::Reflective) << where;
        // The sign is checked before the cast below, where -1 would become a huge size. Zero
        // values are allowed as long as DataOriginal is empty too.
        ASSERT_GE(s->NumData, 0) << where;
        ASSERT_LE(s->NumData, kMaxSampledValues) << where;
        EXPECT_EQ(s->DataOriginal.size(), static_cast<std::size_t>(s->NumData)) << where;
    }
}

class CgatsFuzz : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the thousands of reads share one set of
    // tables.
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

TEST_F(CgatsFuzz, FixturesReadWhole)
{
    for (const auto& f : Fixtures()) {
        const auto r = ReadAs(f, f.text);
        ASSERT_TRUE(r.document) << f.name << ": " << r.message;
        EXPECT_GE(r.document->count(), 1u) << f.name;
    }
}

// The fuzzers' seed files are whole files of their readers.
TEST_F(CgatsFuzz, SeedCorpusReadsWhole)
{
    for (const bool measureTool : {false, true}) {
        // KV_SOURCE_DIR must be defined as a string literal, since it is joined to "/fuzz/" at
        // compile time.
        const QDir dir(QStringLiteral(KV_SOURCE_DIR "/fuzz/") +
                       (measureTool ? QStringLiteral("measuretool") : QStringLiteral("cgats")) + QStringLiteral("/seeds"));
        const auto names = dir.entryList(QDir::Files);
        // A missing directory gives an empty list, and the loop below would then pass without
        // reading a file; asking for two names makes that fail.
        EXPECT_GE(names.size(), 2) << dir.path().toStdString();
        for (const QString& name : names) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // The view borrows from bytes and takes its length from it, so a zero byte in a seed
            // does not end the text.
            const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            // The start of the file name picks the flavour, so a new seed has to be named for its
            // reader: "socs" at the front gives SOCS, and a name with none of the three prefixes
            // is read as generic CGATS.17.
            const CgatsFlavour flavour = name.startsWith("xrite")        ? CgatsFlavour::XRite
                                         : name.startsWith("colorburst") ? CgatsFlavour::ColorBurst
                                         : name.startsWith("socs")       ? CgatsFlavour::SOCS
                                                                         : CgatsFlavour::CGATS17;
            const auto r = measureTool ? ReadMeasureToolText(text, {}) : ReadCGATSText(text, flavour, {});
            ASSERT_TRUE(r.document) << name.toStdString() << ": " << r.message;
            EXPECT_GE(r.document->count(), 1u) << name.toStdString();
        }
    }
}

TEST_F(CgatsFuzz, EveryCutGivesAWholeCollectionOrARefusal)
{
    // Cuts run from 0, the empty file, up to the full size, the whole one. The view is shortened
    // without a copy, so the rest of the text still lies in memory behind the cut.
    for (const auto& f : Fixtures())
        for (std::size_t cut = 0; cut <= f.text.size(); ++cut)
            ExpectWholeOrRefused(ReadAs(f, std::string_view(f.text).substr(0, cut)),
                                 std::string(f.name) + " cut at " + std::to_string(cut));
}

TEST_F(CgatsFuzz, SeededByteFlips)
{
    // The fixed seed repeats the same damage on each run with the same standard library. One
    // generator runs through all fixtures, so a round depends on the draws before it: reordering
    // fixtures or changing the number of draws changes the later rounds.
    std::mt19937 random(20261217);
    // Bytes that matter to the format as well as any byte at all.
    const std::string telling = "\t \r\n\"-.,0123456789eE\xFF\x01";
    for (const auto& f : Fixtures()) {
        // Both bounds of the distribution are included, hence size() - 1; an empty fixture would
        // wrap that to the largest size.
        std::uniform_int_distribution<std::size_t> position(0, f.text.size() - 1);
        std::uniform_int_distribution<int> byte(0, 255), flips(1, 6), pick(0, static_cast<int>(telling.size()) - 1);
        for (int round = 0; round < 1500; ++round) {
            std::string damaged = f.text;
            // One to six bytes are overwritten and none inserted or removed, so the length stays.
            // Positions may repeat and a byte may be replaced by itself, so a round can leave the
            // text whole, which the check accepts as well.
            for (int k = flips(random); k > 0; --k) {
                const std::size_t at = position(random);
                // Odd rounds write any byte from 0 to 255, even rounds one from telling, which is
                // likelier to break a field, a quote or a number than a random byte.
                damaged[at] = round % 2 ? static_cast<char>(byte(random)) : telling[static_cast<std::size_t>(pick(random))];
            }
            const std::string where = std::string(f.name) + " round " + std::to_string(round);
            const auto r = ReadAs(f, damaged);
            ExpectWholeOrRefused(r, where);
            // The comparison below is between two ways of calling ReadCGATSText, so MeasureTool
            // rounds end here.
            if (f.measureTool)
                continue;
            // Cut into pieces of a few bytes and read by threads, the damaged file gives the same.
            const auto spread = ReadCGATSText(damaged, f.flavour, {}, {3, 1 + static_cast<std::size_t>(round % 13)});
            // The piece size, 1 + round % 13, is 1 in round 0, 13 in round 12 and 1 again in round
            // 13, so the cuts fall at many places within lines and fields. Even the message of a
            // refusal must not depend on them.
            ASSERT_EQ(spread.message, r.message) << where;
            ASSERT_EQ(bool(spread.document), bool(r.document)) << where;
            if (!r.document)
                continue;
            // The loop indexes both collections by the count of one, so unequal counts have to
            // stop the test here.
            ASSERT_EQ(spread.document->count(), r.document->count()) << where;
            for (std::size_t i = 0; i < r.document->count(); ++i) {
                EXPECT_EQ(spread.document->specimen(i)->Id1, r.document->specimen(i)->Id1) << where;
                // Compared without a tolerance: reading in pieces may not change a value at all.
                EXPECT_EQ(spread.document->specimen(i)->DataOriginal, r.document->specimen(i)->DataOriginal) << where;
            }
        }
    }
}

TEST_F(CgatsFuzz, HostileCountsAreBoundedBeforeAnythingIsAllocated)
{
    // The largest signed 64-bit integer, so one more set, or a product with the field count, would
    // overflow. The last case uses it with both signs as wavelengths, whose distance does not fit
    // 64 bits either.
    const std::string huge = "9223372036854775807";
    const std::string format = "SAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_DEC";
    // The number beside each input is the count of specimens expected. The first two inputs differ
    // only in the closing END_DATA: with it the records "a" and "b" count as 2 despite the 9000000
    // announced, without it the result is 0. The MeasureTool pair with 5000000 sets shows the same
    // with 1 and 0.
    const std::vector<std::pair<Fixture, std::size_t>> cases{
        // Announced far beyond the file: the records present are read, and the block closed by END_DATA.
        {{"sets beyond the file", false, CgatsFlavour::CGATS17,
          Lines({"CGATS.17", "NUMBER_OF_FIELDS\t3", "BEGIN_DATA_FORMAT", format, "END_DATA_FORMAT",
                 "NUMBER_OF_SETS\t9000000", "BEGIN_DATA", "\"a\"\t400\t0.5", "\"b\"\t400\t0.5", "END_DATA"})},
         2},
        {{"sets beyond a file cut inside the block", false, CgatsFlavour::CGATS17,
          Lines({"CGATS.17", "NUMBER_OF_FIELDS\t3", "BEGIN_DATA_FORMAT", format, "END_DATA_FORMAT",
                 "NUMBER_OF_SETS\t9000000", "BEGIN_DATA", "\"a\"\t400\t0.5", "\"b\"\t400\t0.5"})},
         0},
        {{"no fields, many sets", false, CgatsFlavour::XRite,
          Lines({"CGATS.17", "SPECTRAL_NM380", "NUMBER_OF_SETS\t9000000", "BEGIN_DATA", "1", "2", "3"})},
         0},
        {{"sets past the limit", false, CgatsFlavour::CGATS17,
          Lines({"CGATS.17", "SPECTRAL_NM", "NUMBER_OF_SETS\t" + huge, "BEGIN_DATA", "x"})},
         0},
        {{"sets adding past the limit", false, CgatsFlavour::ColorBurst,
          Lines({"CGATS.17", "NM_380", "NUMBER_OF_SETS\t9999999", "NUMBER_OF_SETS\t9999999", "BEGIN_DATA", "x"})},
         0},
        {{"fields past any file", false, CgatsFlavour::CGATS17,
          Lines({"CGATS.17", "NUMBER_OF_FIELDS\t" + huge, "BEGIN_DATA_FORMAT", "SPECTRAL_NM", "END_DATA_FORMAT"})},
         0},
        {{"SOCS huge block", false, CgatsFlavour::SOCS,
          Lines({"SPECTRUM", "SPECTRAL_NM", "NUMBER_OF_SETS\t" + huge, "BEGIN_DATA", "400 1"})},
         0},
        {{"MeasureTool huge sets", true, CgatsFlavour::CGATS17,
          Lines({"LGOR", "nm560", "NUMBER_OF_SETS\t" + huge, "BEGIN_DATA"})},
         0},
        {{"MeasureTool sets beyond the file", true, CgatsFlavour::CGATS17,
          Lines({"LGOR", "NUMBER_OF_SETS\t5000000", "BEGIN_DATA_FORMAT", "SampleID\tSAMPLE_NAME\tnm560\tnm570",
                 "END_DATA_FORMAT", "BEGIN_DATA", "1\tx\t0.5\t0.5", "END_DATA"})},
         1},
        {{"MeasureTool sets beyond a file cut inside the block", true, CgatsFlavour::CGATS17,
          Lines({"LGOR", "NUMBER_OF_SETS\t5000000", "BEGIN_DATA_FORMAT", "SampleID\tSAMPLE_NAME\tnm560\tnm570",
                 "END_DATA_FORMAT", "BEGIN_DATA", "1\tx\t0.5\t0.5"})},
         0},
        {{"MeasureTool grid past 3001", true, CgatsFlavour::CGATS17,
          Lines({"LGOR", "NUMBER_OF_SETS\t1", "BEGIN_DATA_FORMAT", "SampleID\tSAMPLE_NAME\tnm1\tnm2\tnm999999",
                 "END_DATA_FORMAT", "BEGIN_DATA", "1\tx\t0.5\t0.5"})},
         0},
        {{"wavelengths past any grid", false, CgatsFlavour::CGATS17,
          Lines({"CGATS.17", "NUMBER_OF_FIELDS\t5", "BEGIN_DATA_FORMAT", "SAMPLE_ID SPECTRAL_NM SPECTRAL_DEC SPECTRAL_NM SPECTRAL_DEC",
                 "END_DATA_FORMAT", "NUMBER_OF_SETS\t1", "BEGIN_DATA", "\"a\" -" + huge + " 1 " + huge + " 2"})},
         0},
    };
    for (const auto& [f, count] : cases) {
        const auto r = ReadAs(f, f.text);
        ExpectWholeOrRefused(r, f.name);
        // A refusal counts as 0 specimens, so the cases expecting 0 accept either a refusal or an
        // empty collection; the message is printed to tell which it was.
        EXPECT_EQ(r.document ? r.document->count() : 0u, count) << f.name << ": " << r.message;
    }
}

} // namespace
} // namespace kv
