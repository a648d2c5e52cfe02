// The comma spreadsheet's header of one wavelength: taken only as the program's own writer makes it, so
// that a comma list of another kind (a wavelength and its count a line, settings and their units, a
// vendor's dated header) is refused where its header fails, not read as spectra of one value.
#include "files/VendorText.h"

#include "CgatsFixtures.h"
#include "colour/ReferenceTables.h"
#include "files/ExportFormats.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

using testing::Lines;

class SpreadsheetHeader : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// Each is refused as a header that gives no step, as a two-field header always was.
TEST_F(SpreadsheetHeader, ACommaListOfAnotherKindIsRefusedAtItsThirdColumn)
{
    const std::string third = RefusalAt(kCgatsNotANumber, 1, "wavelength of column 3");
    const struct {
        const char* what;
        std::string file;
    } cases[]{
        {"wavelength and counts", Lines({"380,5", "390,6", "400,7", "410,8"})},
        {"settings and their units", Lines({"Exposure,100 ms", "Gain,2", "Temperature,25"})},
        {"a negative wavelength", Lines({"ID,-5", "a,0.5"})},
        {"a wavelength no collection file holds", Lines({"ID,999999", "a,0.5"})},
        // A vendor's header whose second field begins with a year: the date is no wavelength, and the
        // refusal names the header, not a field of the next line.
        {"a dated header", Lines({"Created,2021-06-01 10:15", "Operator,J. Smith"})},
        // Within the grid, but not as the writer writes a wavelength.
        {"a fraction", Lines({"ID,550.0", "a,0.5"})},
        {"a unit", Lines({"ID,550 nm", "a,0.5"})},
        {"a sign", Lines({"ID,+550", "a,0.5"})},
        {"a leading blank", Lines({"ID, 550", "a,0.5"})},
        {"a leading zero", Lines({"ID,0550", "a,0.5"})},
        {"an exponent", Lines({"ID,5.5E2", "a,0.5"})},
        {"just below the grid", Lines({"ID,379", "a,0.5"})},
        {"just above the grid", Lines({"ID,781", "a,0.5"})},
    };
    for (const auto& c : cases) {
        const auto r = ReadSpreadsheetText(c.file, {});
        EXPECT_FALSE(r.document) << c.what;
        EXPECT_EQ(r.message, third) << c.what;
    }
    // A second field with no number at all is refused at that field, as before.
    EXPECT_EQ(ReadSpreadsheetText(Lines({"Name,Value", "a,0.5"}), {}).message,
              RefusalAt(kCgatsNotANumber, 1, "wavelength of column 2"));
}

TEST_F(SpreadsheetHeader, TheWritersOneWavelengthHeaderReadsAsOneValue)
{
    for (const int w : {380, 555, 780}) {
        const auto r = ReadSpreadsheetText(Lines({"ID," + std::to_string(w), "a,0.5", "b,-2.5E-1"}), {});
        ASSERT_TRUE(r.document) << w << ": " << r.message;
        ASSERT_EQ(r.document->specimens().size(), 2u);
        for (const auto& s : r.document->specimens()) {
            EXPECT_EQ(s->DataStart, w);
            EXPECT_EQ(s->DataEnd, w);
            EXPECT_EQ(s->DataInc, 0);
            ASSERT_EQ(s->DataOriginal.size(), 1u);
        }
        EXPECT_EQ(r.document->specimens()[0]->DataOriginal[0], 0.5);
        EXPECT_EQ(r.document->specimens()[1]->DataOriginal[0], -0.25);
    }
}

// The program's own comma export of spectra of one value, as File > Export makes it, reads back whole.
TEST_F(SpreadsheetHeader, TheOwnOneValueExportReadsBack)
{
    const auto one = [](std::string id, double v) {
        auto s = std::make_shared<Specimen>();
        s->Id1 = std::move(id);
        s->DataStart = 550;
        s->DataEnd = 550;
        s->DataInc = 0;
        s->ResizeSampledData(1);
        s->DataOriginal[0] = v;
        return s;
    };
    const std::vector rows{one("first", 0.4375), one("second", 1.0e-3)};
    CollectionDocument document;
    ExportChoice choice;
    choice.format = ExportFormat::SpreadsheetComma;
    const ExportText text = MakeExport(document, rows, choice, ExportContext{});
    ASSERT_TRUE(text.bytes) << text.message;
    EXPECT_EQ(text.message, "");
    EXPECT_EQ(text.bytes->substr(0, 8), "ID,550\r\n");

    const auto r = ReadSpreadsheetText(*text.bytes, {});
    ASSERT_TRUE(r.document) << r.message;
    ASSERT_EQ(r.document->specimens().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Specimen& b = *r.document->specimens()[i];
        EXPECT_EQ(b.Id1, rows[i]->Id1);
        EXPECT_EQ(b.DataStart, 550);
        EXPECT_EQ(b.DataEnd, 550);
        ASSERT_EQ(b.DataOriginal.size(), 1u);
        EXPECT_EQ(b.DataOriginal[0], rows[i]->DataOriginal[0]);
    }
}

} // namespace
} // namespace kv
