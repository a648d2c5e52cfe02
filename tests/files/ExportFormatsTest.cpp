// The export choices: the checks made on the rows to be exported, and the spreadsheet and data-only texts.
#include "files/ExportFormats.h"
#include "files/SpreadsheetText.h"

#include "CgatsFixtures.h"
#include "ExchangeFixtures.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using testing::ExchangeSpecimen;
using testing::Lines;

// DataEnd follows from the other three: the defaults give 380 + 10 * 40 = 780, and 380, 5, 81 ends
// at 780 too. n has to be at least 1, or the end would lie before the start.
std::shared_ptr<Specimen> Kind(SpectrumType t, std::int64_t start = 380, std::int64_t step = 10, std::int64_t n = 41)
{
    auto s = ExchangeSpecimen(t);
    s->DataStart = start;
    s->DataInc = step;
    s->DataEnd = start + step * (n - 1);
    s->ResizeSampledData(n);
    return s;
}

// The rows go to MakeExport apart from the document, so a case can hold kinds and counts that the
// document does not. Each case expects either a file or one exact message.
TEST(ExportFormats, ChecksLookAtTheRowsToBeExported)
{
    const CollectionDocument doc = testing::ExchangeDocument();
    // Functions rather than shared specimens: each call builds a new object, so four rows in a
    // case are four separate specimens.
    const auto R = [] { return Kind(SpectrumType::Reflective); };
    const auto T = [] { return Kind(SpectrumType::Transmissive); };
    const auto L = [] { return Kind(SpectrumType::EmissiveLight); };
    struct Case {
        const char* what;
        ExportFormat format;
        std::vector<std::shared_ptr<Specimen>> rows;
        XRiteChartChoice chart;
        std::string message; // empty: a file
    };
    // The chart sizes are texts, and their product has to match the number of reflective rows.
    // "2.9" counts as 2: 2 * 2 = 4 fits four rows, where rounding to 3 would give 6. -2 and -3
    // have a positive product, so the sign has to be checked on each size. 9999999999 squared is
    // about 1e20, beyond 64 bits, and still has to end as a mismatch.
    const Case cases[]{
        {"MeasureTool without reflective rows", ExportFormat::MeasureTool, {T(), L()}, {}, std::string(kExportNoReflective)},
        {"MeasureTool", ExportFormat::MeasureTool, {T(), R()}, {}, ""},
        {"InCamera without a light", ExportFormat::InCamera, {R()}, {}, std::string(kExportNoEmissiveLight)},
        {"InCamera", ExportFormat::InCamera, {R(), L()}, {}, ""},
        {"chart of 2 x 2, four reflective rows", ExportFormat::XRiteCGATS, {R(), R(), R(), R()}, {true, "2", "2"}, ""},
        {"chart of 2.9 x 2 columns, four rows", ExportFormat::XRiteCGATS, {R(), R(), R(), R()}, {true, "2.9", "2"}, ""},
        {"transmissive rows make no patches", ExportFormat::XRiteCGATS, {R(), R(), R(), T()}, {true, "2", "2"},
         std::string(kExportChartMismatch)},
        {"no rows given", ExportFormat::XRiteCGATS, {R()}, {true, "", "1"}, std::string(kExportChartSize)},
        {"negative size", ExportFormat::XRiteCGATS, {R()}, {true, "-2", "-3"}, std::string(kExportChartSize)},
        {"huge size", ExportFormat::XRiteCGATS, {R()}, {true, "9999999999", "9999999999"},
         std::string(kExportChartMismatch)},
        {"spots of transmissive rows", ExportFormat::XRiteCGATS, {T()}, {false, "", ""},
         std::string(kExportNoReflectiveXRite)},
        {"spots", ExportFormat::XRiteCGATS, {T(), R(), R()}, {false, "", ""}, ""},
        {"exchange of nothing", ExportFormat::Kelvandrite5, {}, {}, std::string(kExchangeNothingToExport)},
        {"CGATS.17 of lights", ExportFormat::CGATS17, {L()}, {}, std::string(kCgats17NothingToExport)},
        {"spreadsheet of nothing", ExportFormat::SpreadsheetTab, {}, {}, std::string(kSpreadsheetNothingToExport)},
        {"spreadsheet sampled unalike", ExportFormat::SpreadsheetComma,
         {R(), Kind(SpectrumType::Reflective, 380, 5, 81)}, {}, SpreadsheetSamplingMessage("A\"1")},
        {"data only", ExportFormat::DataOnly, {L(), R()}, {}, ""},
    };
    for (const auto& c : cases) {
        ExportChoice choice;
        choice.format = c.format;
        choice.xrite = c.chart;
        const ExportText text = MakeExport(doc, c.rows, choice, {});
        EXPECT_EQ(text.message, c.message) << c.what;
        // Bytes and message exclude each other: a refused export must not also carry a file.
        EXPECT_EQ(text.bytes.has_value(), c.message.empty()) << c.what;
    }
}

TEST(ExportFormats, SpreadsheetAndDataOnlyBytes)
{
    // The wavelengths 95, 100 and 105 cross from two digits to three, which shows the padding to
    // 095 in the data-only text and its absence in the spreadsheet header.
    auto a = Kind(SpectrumType::Reflective, 95, 5, 3);
    // The name holds both separators. The comma table turns both into blanks, while the TAB table
    // replaces the TAB alone and keeps the comma.
    a->Id1 = std::string("a,b\tc");
    a->DataOriginal = {0.5, 1234.5, -0.25};
    auto b = Kind(SpectrumType::EmissiveLight, 95, 5, 3);
    b->Id1 = std::string("B");
    b->DataOriginal = {1.0, 0.0, 2.5e-12};
    const std::vector rows{a, b};
    // The comma table writes "." under a comma locale, so that it reads back.
    EXPECT_EQ(*WriteSpreadsheetText(rows, ',', ',').bytes,
              Lines({"ID,95,100,105", "a b c,5.0E-1,1.2345E3,-2.5E-1", "B,1.0E0,0.0E0,2.5E-12"}));
    // Here the decimal comma stays, since it cannot be confused with the TAB between cells.
    EXPECT_EQ(*WriteSpreadsheetText(rows, '\t', ',').bytes,
              Lines({"ID\t95\t100\t105", "a,b c\t5,0E-1\t1,2345E3\t-2,5E-1", "B\t1,0E0\t0,0E0\t2,5E-12"}));
    // With 3 as the second argument an empty line follows each specimen, the last one included.
    EXPECT_EQ(*WriteDataOnlyText(rows, 3, '.').bytes,
              Lines({"095\t5.00000000E-1", "100\t1.23450000E+3", "105\t-2.50000000E-1", "", "095\t1.00000000E+0",
                     "100\t0.00000000E+0", "105\t2.50000000E-12", ""}));
    // With 1 as the second argument the same specimen is written without the empty line after it.
    const std::vector one{a};
    EXPECT_EQ(*WriteDataOnlyText(one, 1, '.').bytes,
              Lines({"095\t5.00000000E-1", "100\t1.23450000E+3", "105\t-2.50000000E-1"}));
}

} // namespace
} // namespace kv
