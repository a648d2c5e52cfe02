#include "app/ImportClassifier.h"

#include "colour/ReferenceTables.h"
#include "files/ExportFormats.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

struct Case {
    const char* label;
    std::string bytes;
    ImportFormat expected;
};

TEST(ImportClassifier, RecognisesEachFormatByItsFirstLines)
{
    const Case cases[] = {
        {"own v5 after blanks, lower case, TAB", "   kelvandrite\t5.0   \r\nrest\r\n", ImportFormat::Kelvandrite5},
        {"own v5 with more digits", "Kelvandrite\t5.01\n", ImportFormat::Kelvandrite5},
        {"own v4 holds no comma", "Kelvandrite\t4.0\n", ImportFormat::Unknown},
        {"own v3", "Kelvandrite\t3.0\n", ImportFormat::Kelvandrite3},
        {"own v1", "Kelvandrite\t1.0\n", ImportFormat::Kelvandrite1or2},
        {"own v2", "KELVANDRITE 2.0\n", ImportFormat::Kelvandrite1or2},
        {"MeasureTool logo lower case", "logo something\n", ImportFormat::MeasureTool},
        {"MeasureTool LGOR", "LGOR\n", ImportFormat::MeasureTool},
        {"Murakami", "Murakami/Excel data\n", ImportFormat::MurakamiExcel},
        {"ColorMunki with more columns", "Name,L*,a*,b*,380 nm,390 nm,400 nm\nA,1,2\n", ImportFormat::ColorMunki},
        {"StellarNet", "\" File: x.ssm\"\n", ImportFormat::StellarNet},
        {"SolarLaser", "Channel\t1\n", ImportFormat::SolarLaserSDH},
        {"SOCS", "SPECTRUM data\n", ImportFormat::SOCS},
        {"Spectro 1", "date-time,name,code,brand,x\n", ImportFormat::Spectro1},
        {"no comma", "just words\n", ImportFormat::Unknown},
        {"empty file", "", ImportFormat::Unknown},
        {"Sekonic: TITLE in capitals", "a,b,c\rTITLE,x\r", ImportFormat::SekonicC7000},
        {"blank before Title is a spreadsheet", "a,b,c\n Title,x\n", ImportFormat::SpreadsheetH},
        {"one line with commas", "a,b,c", ImportFormat::SpreadsheetH},
        {"CGATS plain", "CGATS.17\nNUMBER_OF_FIELDS 3\n", ImportFormat::CGATS17},
        {"CGATS X-Rite wins over ColorBurst", "CGATS.17\nORIGINATOR \"ColorBurst\"\nSAMPLE_ID SPECTRAL_NM380\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS ColorBurst only in first line", "CGATS.17 ColorBurst\nBEGIN_DATA\n", ImportFormat::ColorBurstCGATS17},
        {"CGATS X-Rite in lower case", "CGATS.17\nSAMPLE_NAME\tspectral_nm380\tSPECTRAL_NM390\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS numbered fields from 400 nm are not X-Rite", "CGATS.17\nSAMPLE_NAME\tSPECTRAL_NM400\tSPECTRAL_NM410\n",
         ImportFormat::CGATS17},
        {"CGATS the X-Rite data format from 400 nm",
         "CGATS.17\r\nBEGIN_DATA_FORMAT\r\n"
         "SAMPLE_ID\tSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B\tSPECTRAL_NM400\tSPECTRAL_NM410\r\nEND_DATA_FORMAT\r\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS that layout in a name, not after BEGIN_DATA_FORMAT",
         "CGATS.17\nBEGIN_DATA\nSAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B SPECTRAL_NM400\n", ImportFormat::CGATS17},
        {"CGATS a format of other fields after the X-Rite ones",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B SPECTRAL_NM400 SPECTRAL_PCT\n",
         ImportFormat::CGATS17},
        {"CGATS the X-Rite fixed fields with no spectral one",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B\n", ImportFormat::CGATS17},
        {"CGATS a name holding NM380 is X-Rite", "CGATS.17\nBEGIN_DATA\n1\t\"SPECTRAL_NM380 cal\"\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS ColorBurst in lower case", "CGATS.17\nORIGINATOR\t\"colorburst rip\"\n",
         ImportFormat::ColorBurstCGATS17},
        {"CGATS pairs of SPECTRAL_NM are generic", "CGATS.17\nSAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_PCT\n", ImportFormat::CGATS17},
        {"CGATS NM380 only in first line is not X-Rite", "CGATS.17 SPECTRAL_NM380\nx\n", ImportFormat::CGATS17},
        {"byte-order mark skipped", "\xEF\xBB\xBFKelvandrite\t5.0\r\n", ImportFormat::Kelvandrite5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportFormatName(ClassifyImportFile(c.bytes)), ImportFormatName(c.expected)) << c.label;
}

// The program's own CGATS.17 export, with names and an instrument that hold words close to the flavours'
// (a numbered SPECTRAL_NM among them), is recognised as CGATS.17 and read back by that reader.
// A reflective specimen measured every 10 nm from start to end, of values rising from 0.1.
std::shared_ptr<Specimen> Every10nm(std::string id, std::int64_t start, std::int64_t end)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = std::move(id);
    s->Type = SpectrumType::Reflective;
    s->DataStart = start;
    s->DataInc = 10;
    s->DataEnd = end;
    const auto n = static_cast<std::size_t>((end - start) / 10 + 1);
    s->ResizeSampledData(n);
    for (std::size_t k = 0; k < n; ++k)
        s->DataOriginal[k] = 0.1 + 0.02 * static_cast<double>(k);
    return s;
}

// The specimens in the document, with their colorimetry, as an import leaves them.
bool Computed(CollectionDocument& document, const std::vector<std::shared_ptr<Specimen>>& rows)
{
    BuildReferenceTables();
    document.setViewing(CollectionViewing::Defaults());
    for (const auto& s : rows) {
        document.specimens().push_back(s);
        if (!ComputeAsRead(*s, document.viewing())) return false;
    }
    return true;
}

TEST(ImportClassifier, TheOwnCGATS17ExportOfNamesLikeTheFlavoursIsCGATS17)
{
    const auto specimen = [](std::string id) {
        auto s = Every10nm(std::move(id), 380, 780);
        s->Instrument = "spectral_nm2 filter";
        return s;
    };
    const std::vector rows{specimen("spectral_nm2 filter"), specimen("SPECTRAL_NM 5 x"), specimen("nm380")};
    CollectionDocument document;
    ASSERT_TRUE(Computed(document, rows));
    for (const bool decimal : {true, false}) {
        ExportChoice choice;
        choice.format = ExportFormat::CGATS17;
        choice.decimalData = decimal;
        const ExportText text = MakeExport(document, rows, choice, ExportContext{});
        ASSERT_TRUE(text.bytes) << text.message;
        ASSERT_NE(text.bytes->find("spectral_nm2 filter"), std::string::npos);
        EXPECT_EQ(ImportFormatName(ClassifyImportFile(*text.bytes)), ImportFormatName(ImportFormat::CGATS17))
            << decimal;

        const auto read = ReadCGATSText(*text.bytes, CgatsFlavour::CGATS17, {});
        ASSERT_TRUE(read.document) << read.message;
        ASSERT_EQ(read.document->specimens().size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Specimen& b = *read.document->specimens()[i];
            EXPECT_EQ(b.Id1, rows[i]->Id1);
            EXPECT_EQ(b.Instrument, "spectral_nm2 filter");
            ASSERT_EQ(b.DataOriginal.size(), 41u);
            EXPECT_NEAR(b.DataOriginal[40], rows[i]->DataOriginal[40], 1e-6);
        }
    }
}

// The program's own X-Rite export of a specimen measured from 400 nm has no SPECTRAL_NM380 column; File > Import
// still knows it by its data format, and the X-Rite reader takes every value back.
TEST(ImportClassifier, TheOwnXRiteExportFrom400nmIsXRite)
{
    // X-Rite writes patch names: the specimen's name is not in the file.
    const auto s = Every10nm("ColorBurst proof", 400, 700);
    CollectionDocument document;
    ASSERT_TRUE(Computed(document, {s}));
    ExportChoice choice;
    choice.format = ExportFormat::XRiteCGATS;
    choice.xrite.chart = false;
    const std::vector rows{s};
    const ExportText text = MakeExport(document, rows, choice, ExportContext{});
    ASSERT_TRUE(text.bytes) << text.message;
    ASSERT_EQ(text.bytes->find("SPECTRAL_NM380"), std::string::npos);
    ASSERT_EQ(ImportFormatName(ClassifyImportFile(*text.bytes)), ImportFormatName(ImportFormat::XRiteCGATS17));
    const auto read = ReadCGATSText(*text.bytes, CgatsFlavour::XRite, {});
    ASSERT_TRUE(read.document) << read.message;
    ASSERT_EQ(read.document->specimens().size(), 1u);
    const Specimen& b = *read.document->specimens()[0];
    EXPECT_EQ(b.DataStart, 400);
    EXPECT_EQ(b.DataEnd, 700);
    ASSERT_EQ(b.DataOriginal.size(), 31u);
    for (std::size_t k = 0; k < 31; ++k)
        EXPECT_NEAR(b.DataOriginal[k], s->DataOriginal[k], 1e-6) << k;
}

TEST(ImportClassifier, NormalisesTheFirstLine)
{
    EXPECT_EQ(NormaliseFirstLine(" \t Kelvandrite\t5.0\t\r\n"), "Kelvandrite 5.0");
    EXPECT_EQ(NormaliseFirstLine("a\tb\tc"), "a b c");
    EXPECT_EQ(NormaliseFirstLine("   "), "");
}

} // namespace
} // namespace kv
