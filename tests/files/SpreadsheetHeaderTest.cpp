// The comma spreadsheet's header of one wavelength: taken only as the program's own writer makes it, so
// that a comma list of another kind (a wavelength and its count a line, settings and their units, a
// vendor's dated header) is refused where its header fails, not read as spectra of one value.
#include "files/VendorText.h"

#include "CgatsFixtures.h"
#include "colour/ReferenceTables.h"
#include "files/ExportFormats.h"
#include "files/SpreadsheetText.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

using testing::Lines;

class SpreadsheetHeader : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

std::shared_ptr<Specimen> OneValue(std::string id, std::int64_t wavelength, double v)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = std::move(id);
    s->DataStart = wavelength;
    s->DataEnd = wavelength;
    s->DataInc = 0;
    s->ResizeSampledData(1);
    s->DataOriginal[0] = v;
    return s;
}

// A header of two fields that is not the writer's is refused at the field that differs from it: a second
// field that is not a wavelength of 380-780 nm in digits alone, as any header's wavelength is refused, or else
// a first field other than ID. Never at a third column, which such a line does not have, and never read as
// spectra of one value.
TEST_F(SpreadsheetHeader, ACommaListOfAnotherKindIsRefusedAtTheFieldAtFault)
{
    // The first field's refusal says why: such a table is read only as the writer heads one.
    const std::string first = "Unknown error occurred while processing the import file. Line 1, field ID of column 1. "
                              "A comma table of two columns is read only as spectra of one value, headed ID, then "
                              "the wavelength.";
    const std::string second = RefusalAt(kCgatsNotANumber, 1, "wavelength of column 2");
    const struct {
        const char* what;
        std::string file;
        const std::string& message;
    } cases[]{
        {"a spectrometer's wavelengths and counts", Lines({"500,450", "510,460", "520,470"}), first},
        {"a wavelength and its count at the grid's start", Lines({"380,5", "390,6", "400,7", "410,8"}), second},
        {"a range and its step", Lines({"Start,380", "End,780", "Step,10"}), first},
        {"thresholds", Lines({"Threshold,400", "Max,700"}), first},
        {"a name of another kind", Lines({"Name,550", "a,0.5"}), first},
        {"a letter", Lines({"X,550", "a,0.5"}), first},
        {"an empty first field", Lines({",550", "a,0.5"}), first},
        {"ID within a longer word", Lines({"IDs,550", "a,0.5"}), first},
        {"settings and their units", Lines({"Exposure,100 ms", "Gain,2", "Temperature,25"}), second},
        // A vendor's header whose second field begins with a year: the date is no wavelength, and the
        // refusal names that field of the header, not a field of the next line.
        {"a dated header", Lines({"Created,2021-06-01 10:15", "Operator,J. Smith"}), second},
        {"a negative wavelength", Lines({"ID,-5", "a,0.5"}), second},
        {"a wavelength no collection file holds", Lines({"ID,999999", "a,0.5"}), second},
        // Within the grid, but not as the writer writes a wavelength.
        {"a fraction", Lines({"ID,550.0", "a,0.5"}), second},
        {"a unit", Lines({"ID,550 nm", "a,0.5"}), second},
        {"a unit without a blank", Lines({"ID,550nm", "a,0.5"}), second},
        {"a sign", Lines({"ID,+550", "a,0.5"}), second},
        {"a leading blank", Lines({"ID, 550", "a,0.5"}), second},
        {"a leading zero", Lines({"ID,0550", "a,0.5"}), second},
        {"an exponent", Lines({"ID,5.5E2", "a,0.5"}), second},
        {"an exponent of a whole number", Lines({"ID,5E2", "a,0.5"}), second},
        {"just below the grid", Lines({"ID,379", "a,0.5"}), second},
        {"just above the grid", Lines({"ID,781", "a,0.5"}), second},
        // Each digit of the field counts: a number that a lax reading cuts to its first digit (4, 5) is no
        // wavelength of the grid, whatever follows it.
        {"a fraction of one digit", Lines({"ID,4.0", "a,0.5"}), second},
        {"a digit and a colon", Lines({"ID,5:0", "a,0.5"}), second},
    };
    for (const auto& c : cases) {
        const auto r = ReadSpreadsheetText(c.file, {});
        EXPECT_FALSE(r.document) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
    // A second field with no number at all is refused at that field, as before.
    EXPECT_EQ(ReadSpreadsheetText(Lines({"Name,Value", "a,0.5"}), {}).message, second);
}

// A header of three or more fields is read by its wavelengths alone: its first field may hold anything.
TEST_F(SpreadsheetHeader, TheFirstFieldOfALongerHeaderIsNotRead)
{
    for (const char* label : {"ID", "Name", "", "500"}) {
        const auto r = ReadSpreadsheetText(Lines({std::string(label) + ",400,410", "a,0.5,0.25"}), {});
        ASSERT_TRUE(r.document) << label << ": " << r.message;
        ASSERT_EQ(r.document->specimens().size(), 1u);
        const Specimen& s = *r.document->specimens()[0];
        EXPECT_EQ(s.DataStart, 400);
        EXPECT_EQ(s.DataInc, 10);
        EXPECT_EQ(s.DataOriginal, (std::vector<double>{0.5, 0.25}));
    }
}

TEST_F(SpreadsheetHeader, TheWritersOneWavelengthHeaderReadsAsOneValue)
{
    for (const std::string header : {"ID,380", "ID,555", "ID,780", "id,555", "Id,555"}) {
        const int w = std::stoi(header.substr(3));
        const auto r = ReadSpreadsheetText(Lines({header, "a,0.5", "b,-2.5E-1"}), {});
        ASSERT_TRUE(r.document) << header << ": " << r.message;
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
    const std::vector rows{OneValue("first", 550, 0.4375), OneValue("second", 550, 1.0e-3)};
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

// The comma writer heads a one-value spectrum only where the reader takes that header back: 380 to 780 nm,
// both bounds included. Just beyond them the specimen is left out by name, as the reader would refuse its
// header; the TAB spreadsheet, which no reader of the program takes, writes it.
TEST_F(SpreadsheetHeader, TheCommaWriterHeadsOneValueWithinTheGridBoundsIncluded)
{
    const struct {
        std::int64_t wavelength;
        char separator;
        bool written;
    } cases[]{{379, ',', false}, {380, ',', true}, {780, ',', true}, {781, ',', false}, {379, '\t', true}, {781, '\t', true}};
    for (const auto& c : cases) {
        const std::string at = std::to_string(c.wavelength) + (c.separator == ',' ? " nm, comma" : " nm, TAB");
        const std::vector rows{OneValue("lone", c.wavelength, 0.5)};
        const ExportText text = WriteSpreadsheetText(rows, c.separator, '.');
        if (!c.written) {
            EXPECT_FALSE(text.bytes) << at;
            EXPECT_EQ(text.message, NamedSpecimens(kExportAllLeftOut, {"lone"})) << at;
            continue;
        }
        ASSERT_TRUE(text.bytes) << at << ": " << text.message;
        EXPECT_EQ(text.message, "") << at;
        EXPECT_EQ(*text.bytes, "ID" + std::string(1, c.separator) + std::to_string(c.wavelength) + "\r\nlone" +
                                   std::string(1, c.separator) + "5.0E-1\r\n")
            << at;
        if (c.separator != ',')
            continue;
        const auto r = ReadSpreadsheetText(*text.bytes, {});
        ASSERT_TRUE(r.document) << at << ": " << r.message;
        ASSERT_EQ(r.document->specimens().size(), 1u) << at;
        const Specimen& b = *r.document->specimens()[0];
        EXPECT_EQ(b.Id1, "lone") << at;
        EXPECT_EQ(b.DataStart, c.wavelength) << at;
        EXPECT_EQ(b.DataOriginal, std::vector<double>{0.5}) << at;
    }
}

} // namespace
} // namespace kv
