#include "app/ImportClassifier.h"

#include <gtest/gtest.h>

#include <string>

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
        {"CGATS X-Rite starting at 400 nm", "CGATS.17\nSAMPLE_NAME\tspectral_nm400\tSPECTRAL_NM410\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS pairs of SPECTRAL_NM are generic", "CGATS.17\nSAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_PCT\n", ImportFormat::CGATS17},
        {"CGATS NM380 only in first line is not X-Rite", "CGATS.17 SPECTRAL_NM380\nx\n", ImportFormat::CGATS17},
        {"byte-order mark skipped", "\xEF\xBB\xBFKelvandrite\t5.0\r\n", ImportFormat::Kelvandrite5},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyImportFile(c.bytes), c.expected) << c.label;
}

TEST(ImportClassifier, NormalisesTheFirstLine)
{
    EXPECT_EQ(NormaliseFirstLine(" \t Kelvandrite\t5.0\t\r\n"), "Kelvandrite 5.0");
    EXPECT_EQ(NormaliseFirstLine("a\tb\tc"), "a b c");
    EXPECT_EQ(NormaliseFirstLine("   "), "");
}

} // namespace
} // namespace kv
