// What the writers must keep doing where a slip in their row checks would change the file with no word to
// the user: the colorimetry-only CGATS.17 file, the columns of a file that holds colorimetry, a row whose
// colorimetry is no number, a version 2 collection file's values, and the names of unnamed rows left out.
#include "files/CgatsReader.h"
#include "files/CollectionFile.h"
#include "files/ExportFormats.h"

#include "colour/ReferenceTables.h"
#include "model/Recalculate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

class WriterBreaks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// A reflective specimen of count samples from start by step, computed as a collection computes one read
// from a file (a step without 1-nm data, such as 20 nm, leaves it without colorimetry).
std::shared_ptr<Specimen> Reflective(std::string id, std::int64_t start, std::int64_t step, std::int64_t count,
                                     double at550 = 0.0)
{
    auto s = std::make_shared<Specimen>();
    s->Type = SpectrumType::Reflective;
    s->Id1 = std::move(id);
    s->DataStart = count > 0 ? start : 0;
    s->DataInc = count > 1 ? step : 0;
    s->DataEnd = count > 0 ? start + step * (count - 1) : 0;
    s->ResizeSampledData(count);
    for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t w = start + step * k;
        s->DataOriginal[static_cast<std::size_t>(k)] =
            w == 550 && at550 != 0.0 ? at550 : 0.45 + 0.4 * std::sin(static_cast<double>(w) / 41.0);
    }
    ComputeAsRead(*s, DetachedViewing(CollectionViewing::Defaults()));
    return s;
}

ExportText Exported(const std::vector<std::shared_ptr<Specimen>>& rows, const ExportChoice& choice)
{
    CollectionDocument doc;
    doc.setViewing(CollectionViewing::Defaults());
    doc.specimens() = rows;
    ExportContext context;
    context.today = {2026, 12, 30};
    return MakeExport(doc, rows, choice, context);
}

ExportChoice Choice(ExportFormat format)
{
    ExportChoice choice;
    choice.format = format;
    return choice;
}

// With Spectrum unchecked, CGATS.17 writes the chosen colorimetry of every row and no spectral column.
TEST_F(WriterBreaks, CGATS17WithoutTheSpectrumWritesTheColorimetryOfEveryRow)
{
    const std::vector rows{Reflective("paper", 380, 10, 41), Reflective("ink", 400, 5, 61)};
    ASSERT_TRUE(rows[0]->ResultsAvailable && rows[1]->ResultsAvailable);
    for (const bool decimal : {true, false}) {
        ExportChoice choice = Choice(ExportFormat::CGATS17);
        choice.decimalData = decimal;
        choice.quantities.spectrum = false;
        choice.quantities.lab = true;
        const ExportText text = Exported(rows, choice);
        ASSERT_TRUE(text.bytes) << text.message;
        EXPECT_EQ(text.message, "");
        EXPECT_EQ(text.notice, "");
        const std::string& b = *text.bytes;
        EXPECT_NE(b.find("SAMPLE_ID\tLAB_L\tLAB_A\tLAB_B"), std::string::npos);
        EXPECT_EQ(b.find("SPECTRAL_"), std::string::npos);
        EXPECT_NE(b.find("NUMBER_OF_SETS\t2"), std::string::npos);
        EXPECT_NE(b.find("\"paper\"\t"), std::string::npos);
        EXPECT_NE(b.find("\"ink\"\t"), std::string::npos);
    }
}

// A row without colorimetry is left out of a file that carries it, and gives that file none of its
// columns: a 20-nm spectrum before a 10-nm one would otherwise bring the 10-nm one back at 20 nm, half
// its values gone, with only the 20-nm row named.
TEST_F(WriterBreaks, ARowLeftOutForItsColorimetryGivesTheFileNoColumns)
{
    const std::vector rows{Reflective("coarse", 380, 20, 21), Reflective("fine", 380, 10, 41)};
    ASSERT_FALSE(rows[0]->ResultsAvailable);
    ASSERT_TRUE(rows[1]->ResultsAvailable);
    ExportChoice choice = Choice(ExportFormat::CGATS17);
    choice.quantities.lab = true;
    const ExportText text = Exported(rows, choice);
    ASSERT_TRUE(text.bytes) << text.message;
    EXPECT_EQ(text.notice, NamedSpecimens(kExportLeftOut, {"coarse"}));
    const TextImportResult back = ReadCGATSText(*text.bytes, CgatsFlavour::CGATS17, {});
    ASSERT_TRUE(back.document) << back.message;
    ASSERT_EQ(back.document->count(), 1u);
    const Specimen& fine = *back.document->specimen(0);
    EXPECT_EQ(fine.Id1, "fine");
    EXPECT_EQ(fine.DataStart, 380);
    EXPECT_EQ(fine.DataInc, 10);
    EXPECT_EQ(fine.DataEnd, 780);
    ASSERT_EQ(fine.DataOriginal.size(), 41u);
    for (std::size_t k = 0; k < 41; ++k)
        EXPECT_NEAR(fine.DataOriginal[k], rows[1]->DataOriginal[k], 5e-7) << k;
}

// A version 2 file keeps 10-nm Singles, resampled from the 1-nm spectrum at other steps: a value beyond a
// Single's range refuses the save naming the specimen, at either step, rather than being stored as
// infinity.
TEST_F(WriterBreaks, AVersion2SaveOfAValueBeyondASingleIsRefused)
{
    for (const std::int64_t step : {10, 5}) {
        const auto beyond = Reflective("beyond", 380, step, 400 / step + 1, 1e39);
        CollectionDocument doc;
        doc.setViewing(CollectionViewing::Defaults());
        doc.specimens() = {Reflective("plain", 380, 10, 41), beyond};
        const CollectionEncoding encoded = EncodeCollection(doc, kCollectionVersion2);
        EXPECT_FALSE(encoded.ok()) << step;
        EXPECT_TRUE(encoded.bytes.empty()) << step;
        EXPECT_NE(encoded.error.find("\"beyond\""), std::string::npos) << step << ": " << encoded.error;
        EXPECT_NE(encoded.error.find("beyond the range of the numbers a collection file holds"), std::string::npos)
            << step << ": " << encoded.error;
    }
}

// A row whose colorimetry is no number (an L* of NaN or of either infinity) is left out by name of a file that
// carries colorimetry, CGATS.17 with L*a*b* and X-Rite spots, which always carry it: a word in its place would
// stand in the file as though it were the row's value.
TEST_F(WriterBreaks, ARowWhoseColorimetryIsNoNumberIsLeftOutByName)
{
    ExportChoice cgats = Choice(ExportFormat::CGATS17);
    cgats.quantities.lab = true;
    ExportChoice spots = Choice(ExportFormat::XRiteCGATS);
    spots.xrite.chart = false;
    for (const double lstar : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        auto odd = Reflective("odd", 380, 10, 41);
        ASSERT_TRUE(odd->ResultsAvailable);
        odd->Lstar = lstar;
        const std::vector rows{Reflective("paper", 380, 10, 41), odd};
        for (const auto& [format, choice] : {std::pair{"CGATS.17", cgats}, std::pair{"X-Rite spots", spots}}) {
            const std::string what = std::string(format) + ", L* " + std::to_string(lstar);
            const ExportText text = Exported(rows, choice);
            ASSERT_TRUE(text.bytes) << what << ": " << text.message;
            EXPECT_EQ(text.notice, NamedSpecimens(kExportLeftOut, {"odd"})) << what;
            EXPECT_NE(text.bytes->find("NUMBER_OF_SETS\t1\r\n"), std::string::npos) << what;
        }
    }
}

// An unnamed row left out is named by its place among the rows exported, counted over every row, those
// written and those left out alike.
TEST_F(WriterBreaks, AnUnnamedRowLeftOutIsNamedByItsPlace)
{
    const std::vector rows{Reflective("", 0, 0, 0), Reflective("kept", 380, 10, 41), Reflective("", 0, 0, 0),
                           Reflective("", 380, 10, 41)};
    for (const ExportFormat format :
         {ExportFormat::Kelvandrite5, ExportFormat::Kelvandrite3, ExportFormat::SpreadsheetComma,
          ExportFormat::SpreadsheetTab}) {
        const ExportText text = Exported(rows, Choice(format));
        ASSERT_TRUE(text.bytes) << static_cast<int>(format) << ": " << text.message;
        EXPECT_EQ(text.notice, NamedSpecimens(kExportLeftOut, {"#1", "#3"})) << static_cast<int>(format);
    }
}

} // namespace
} // namespace kv
