// Damaged and hostile exchange files: every cut and thousands of seeded byte flips of files of both
// versions, and counts meant to exhaust memory or stall the reader, must give a whole collection or a
// clean refusal with a message.
#include "files/ExchangeText.h"

#include "CgatsFixtures.h"
#include "ExchangeFixtures.h"
#include "colour/ReferenceTables.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace kv {
namespace {

using testing::Lines;

// The reference tables are built once, before the first test of the suite, and shared by all its
// tests.
class ExchangeFuzz : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// Gives one file in version 5, then one in version 3, each of three specimens. The first two rows
// differ in material and the last two in kind, both of which stand in a block's header, so no two
// neighbours can share a block.
std::vector<std::string> Fixtures()
{
    std::vector<std::string> out;
    const CollectionDocument doc = testing::ExchangeDocument();
    for (const auto version : {ExchangeVersion::V5, ExchangeVersion::V3}) {
        ExchangeExportOptions o;
        o.version = version;
        o.description = "d";
        // These quantities are written beside the spectrum, so the reader has to find the spectral
        // columns among others.
        o.quantities.xyz = o.quantities.icct = o.quantities.ri = true;
        std::vector<std::shared_ptr<Specimen>> rows;
        for (const auto kind : {SpectrumType::Reflective, SpectrumType::Reflective, SpectrumType::EmissiveLight})
            rows.push_back(testing::ExchangeSpecimen(kind));
        rows[1]->Material = "other";
        out.push_back(*WriteExchangeText(doc, rows, o).bytes);
    }
    return out;
}

// Accepts either outcome but no mixture: no document and a message, or a document without one
// whose specimens all agree with their own counts. A failed ASSERT leaves only this helper, so the
// calling test goes on to its next input; where tells which input failed.
void ExpectWholeOrRefused(const TextImportResult& r, const std::string& where)
{
    if (!r.document) {
        EXPECT_FALSE(r.message.empty()) << where;
        return;
    }
    EXPECT_TRUE(r.message.empty()) << where;
    for (const auto& s : r.document->specimens()) {
        ASSERT_TRUE(s) << where;
        // Checked before the sizes are compared: a negative count cast to size_t below would
        // become a huge one.
        ASSERT_GE(s->NumData, 1) << where;
        ASSERT_LE(s->NumData, kMaxSampledValues) << where;
        // A spectrum of one value has no step; any other rises.
        if (s->NumData == 1) {
            EXPECT_EQ(s->DataInc, 0) << where;
            EXPECT_EQ(s->DataEnd, s->DataStart) << where;
        } else {
            EXPECT_GT(s->DataInc, 0) << where;
        }
        EXPECT_EQ(s->DataOriginal.size(), static_cast<std::size_t>(s->NumData)) << where;
    }
}

// The damage tests also pass on a refusal, so a reader that refused everything would satisfy them.
// This test shows that the undamaged files are read.
TEST_F(ExchangeFuzz, FixturesAndSeedsReadWhole)
{
    for (const auto& f : Fixtures()) {
        const auto r = ReadExchangeText(f, {});
        ASSERT_TRUE(r.document) << r.message;
        EXPECT_EQ(r.document->count(), 3u);
    }
    const QDir dir(QStringLiteral(KV_SOURCE_DIR "/fuzz/exchange/seeds"));
    const auto names = dir.entryList(QDir::Files);
    // A missing or empty directory gives no names, and the loop below would then check nothing.
    EXPECT_GE(names.size(), 3);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The length is passed along, so a zero byte in a seed does not end the text early.
        const auto r = ReadExchangeText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), {});
        ASSERT_TRUE(r.document) << name.toStdString() << ": " << r.message;
        EXPECT_GE(r.document->count(), 1u) << name.toStdString();
    }
}

TEST_F(ExchangeFuzz, EveryCutGivesAWholeCollectionOrARefusal)
{
    for (const auto& f : Fixtures())
        for (std::size_t cut = 0; cut <= f.size(); ++cut)
            ExpectWholeOrRefused(ReadExchangeText(std::string_view(f).substr(0, cut), {}),
                                 "cut at " + std::to_string(cut));
}

TEST_F(ExchangeFuzz, SeededByteFlips)
{
    // The fixed seed repeats the same damage on every run with a given standard library; the round
    // number in a failure then leads back to its file.
    std::mt19937 random(20261217);
    // Bytes that matter to the parsing: separators, line ends, quotes and the characters of
    // numbers, then 0xFF, which valid UTF-8 never holds, and a control character.
    const std::string telling = "\t \r\n\"-.,0123456789eE\xFF\x01";
    for (const auto& f : Fixtures()) {
        std::uniform_int_distribution<std::size_t> position(0, f.size() - 1);
        std::uniform_int_distribution<int> byte(0, 255), flips(1, 6), pick(0, static_cast<int>(telling.size()) - 1);
        for (int round = 0; round < 2000; ++round) {
            std::string damaged = f;
            // The number of flips is drawn once, 1 to 6. Odd rounds write any byte, even rounds
            // one from telling. A position may be drawn twice or receive the byte it already had,
            // so fewer bytes may change.
            for (int k = flips(random); k > 0; --k)
                damaged[position(random)] =
                    round % 2 ? static_cast<char>(byte(random)) : telling[static_cast<std::size_t>(pick(random))];
            ExpectWholeOrRefused(ReadExchangeText(damaged, {}), "round " + std::to_string(round));
        }
    }
}

TEST_F(ExchangeFuzz, HostileCountsAreBounded)
{
    // 2^63 - 1, the largest signed 64-bit value. A range from its negative up to it spans 2^64 -
    // 2, which no longer fits in 64 signed bits.
    const std::string huge = "9223372036854775807";
    const std::string pairs = "SPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL";
    // The huge number stands in turn as a count of sets, a count of fields before and after the
    // format, and a wavelength or range limit. The last file has a step of 0.5, which would become
    // 0 if cut to a whole number.
    const std::vector<std::string> files{
        Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t" + huge, "SPECTRAL_NM", "x"}),
        Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t9999999", "NUMBER_OF_SETS\t9999999", "SPECTRAL_NM", "x"}),
        Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t3", "NUMBER_OF_FIELDS\t" + huge, "BEGIN_DATA_FORMAT", pairs,
               "END_DATA_FORMAT", "BEGIN_DATA", "1 2 3 4"}),
        Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t3", "NUMBER_OF_FIELDS\t4", "BEGIN_DATA_FORMAT", pairs,
               "END_DATA_FORMAT", "NUMBER_OF_FIELDS\t" + huge, "BEGIN_DATA", "1 2 3 4", "5 6 7 8"}),
        Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t3", "NUMBER_OF_FIELDS\t4", "BEGIN_DATA_FORMAT", pairs,
               "END_DATA_FORMAT", "NUMBER_OF_FIELDS\t-" + huge, "BEGIN_DATA", "1 2 3 4", "5 6 7 8"}),
        Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t1", "NUMBER_OF_FIELDS\t4", "BEGIN_DATA_FORMAT", pairs,
               "END_DATA_FORMAT", "BEGIN_DATA", "-" + huge + " 1 " + huge + " 2"}),
        Lines({"Kelvandrite\t3.0", "NUMBER_OF_SETS\t1", "NUMBER_OF_FIELDS\t4", "BEGIN_DATA_FORMAT",
               "SPECTRAL_START SPECTRAL_END SPECTRAL_INC SPECTRAL_VAL", "END_DATA_FORMAT", "BEGIN_DATA",
               "-" + huge + " " + huge + " 1 5"}),
        Lines({"Kelvandrite\t3.0", "NUMBER_OF_SETS\t1", "NUMBER_OF_FIELDS\t4", "BEGIN_DATA_FORMAT",
               "SPECTRAL_START SPECTRAL_END SPECTRAL_INC SPECTRAL_VAL", "END_DATA_FORMAT", "BEGIN_DATA",
               "380 780 0.5 5"}),
    };
    for (std::size_t i = 0; i < files.size(); ++i)
        ExpectWholeOrRefused(ReadExchangeText(files[i], {}), "file " + std::to_string(i));
}

// Lines of plain TAB-separated fields take a short way through the reader; a leading blank sends the
// same lines the long way, and the collections read must agree in every value.
TEST_F(ExchangeFuzz, PlainLinesReadAsConvertedOnes)
{
    for (const auto& f : Fixtures()) {
        std::string slow;
        std::size_t start = 0;
        // Puts a blank before each line: "A\r\nB\r\n" becomes " A\r\n B\r\n", with start going
        // from 0 to 3 to 6. Every line must end in "\r\n", the last one too; otherwise find gives
        // npos, npos + 2 wraps to 1 and the loop never ends.
        while (start < f.size()) {
            const std::size_t end = f.find("\r\n", start);
            slow += ' ';
            slow += f.substr(start, end - start + 2);
            start = end + 2;
        }
        const auto a = ReadExchangeText(f, {});
        const auto b = ReadExchangeText(slow, {});
        ASSERT_TRUE(a.document && b.document);
        // Equal counts are required before the loop, which indexes both collections by the first
        // one's count.
        ASSERT_EQ(a.document->count(), b.document->count());
        for (std::size_t i = 0; i < a.document->count(); ++i) {
            const Specimen& x = *a.document->specimens()[i];
            const Specimen& y = *b.document->specimens()[i];
            EXPECT_EQ(x.Id1, y.Id1);
            EXPECT_EQ(x.Material, y.Material);
            EXPECT_EQ(x.DataStart, y.DataStart);
            // Compared without a tolerance: both ways must turn the same digits into the same
            // doubles.
            EXPECT_EQ(x.DataOriginal, y.DataOriginal);
        }
    }
}

} // namespace
} // namespace kv
