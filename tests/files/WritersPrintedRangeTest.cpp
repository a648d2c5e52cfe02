// A value at the top of the range a collection file holds, written by each export as that export prints it: a
// value whose printed digits round past the largest Single, or whose percentage lies beyond it, is left out
// by name (the file refused naming it when it is alone, written of the others beside it); one whose print
// stays within is written and read back by the format's own reader.
#include "files/ExportFormats.h"
#include "files/SpreadsheetText.h"
#include "files/VendorText.h"

#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "colour/ReferenceTables.h"
#include "model/Recalculate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kv {
namespace {

class WritersPrintedRange : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

std::shared_ptr<Specimen> WithValueAt550(const std::string& id, double value)
{
    auto s = std::make_shared<Specimen>();
    s->Type = SpectrumType::Reflective;
    s->Id1 = id;
    s->DataStart = 380;
    s->DataInc = 10;
    s->DataEnd = 780;
    s->ResizeSampledData(41);
    for (std::size_t k = 0; k < 41; ++k)
        s->DataOriginal[k] = k == 17 ? value : 0.5;
    ComputeAsRead(*s, DetachedViewing(CollectionViewing::Defaults()));
    return s;
}

ExportText Exported(ExportFormat format, bool decimalData, const std::vector<std::shared_ptr<Specimen>>& rows)
{
    CollectionDocument doc;
    doc.setViewing(CollectionViewing::Defaults());
    doc.specimens() = rows;
    ExportChoice choice;
    choice.format = format;
    choice.decimalData = decimalData;
    ExportContext context;
    context.today = {2026, 12, 31};
    return MakeExport(doc, rows, choice, context);
}

TEST_F(WritersPrintedRange, AValuePrintedBeyondTheLargestSingleIsLeftOutByNameAndOneWithinIsReadBack)
{
    const double largest = static_cast<double>(std::numeric_limits<float>::max());
    const auto exchange = [](std::string_view t) { return ReadExchangeText(t, {}); };
    const auto cgats = [](std::string_view t) { return ReadCGATSText(t, CgatsFlavour::CGATS17, {}); };
    const auto spreadsheet = [](std::string_view t) { return ReadSpreadsheetText(t, {}); };
    struct Case {
        const char* what;
        ExportFormat format;
        bool decimalData;
        double value;
        std::function<TextImportResult(std::string_view)> read;
        double readBack; // NaN: left out
    };
    const double out = std::nan("");
    const Case cases[]{
        // Seven digits: 3.402824E+38 lies beyond; the largest Single is 3.402823E+38.
        {"exchange 5.0", ExportFormat::Kelvandrite5, true, 3.4028235e38, exchange, out},
        {"exchange 5.0", ExportFormat::Kelvandrite5, true, -3.40282355e38, exchange, out},
        {"exchange 5.0", ExportFormat::Kelvandrite5, true, largest, exchange, 3.402823e38},
        // Six decimals: every digit of the integer part, which stays within.
        {"exchange 3.0", ExportFormat::Kelvandrite3, true, 3.4028235e38, exchange, 3.4028235e38},
        {"CGATS.17 0 - 1", ExportFormat::CGATS17, true, 3.4028235e38, cgats, 3.4028235e38},
        // The percentage, not the fraction, is what the file holds.
        {"CGATS.17 0 - 100%", ExportFormat::CGATS17, false, 1e37, cgats, out},
        {"CGATS.17 0 - 100%", ExportFormat::CGATS17, false, 3.41e36, cgats, out},
        {"CGATS.17 0 - 100%", ExportFormat::CGATS17, false, 3.4e36, cgats, 3.4e36},
        // Nine digits: 3.40282357E38 lies beyond, 3.4028235E38 within.
        {"spreadsheet", ExportFormat::SpreadsheetComma, true, 3.4028235677e38, spreadsheet, out},
        {"spreadsheet", ExportFormat::SpreadsheetComma, true, 3.4028235e38, spreadsheet, 3.4028235e38},
    };
    const auto ordinary = WithValueAt550("ordinary", 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + FormatMask(c.value, "0.0#########E+00"));
        const auto edge = WithValueAt550("edge", c.value);
        const ExportText alone = Exported(c.format, c.decimalData, {edge});
        if (std::isnan(c.readBack)) {
            EXPECT_FALSE(alone.bytes);
            EXPECT_EQ(alone.message, NamedSpecimens(kExportAllLeftOut, {"edge"}));
            const ExportText both = Exported(c.format, c.decimalData, {ordinary, edge});
            ASSERT_TRUE(both.bytes) << both.message;
            EXPECT_EQ(both.notice, NamedSpecimens(kExportLeftOut, {"edge"}));
            const TextImportResult back = c.read(*both.bytes);
            ASSERT_TRUE(back.document) << back.message;
            ASSERT_EQ(back.document->count(), 1u);
            EXPECT_EQ(back.document->specimen(0)->Id1, "ordinary");
            continue;
        }
        ASSERT_TRUE(alone.bytes) << alone.message;
        EXPECT_EQ(alone.notice, "");
        const TextImportResult back = c.read(*alone.bytes);
        ASSERT_TRUE(back.document) << back.message;
        ASSERT_EQ(back.document->count(), 1u);
        EXPECT_DOUBLE_EQ(back.document->specimen(0)->DataOriginal[17], c.readBack);
    }
}

// Colorimetry beside the spectrum is no field a reader takes back: a row whose XYZ or L* lies beyond the largest
// Single, its spectrum within, is written whole, those values with every digit their masks print, and read
// back with its spectrum. An X-Rite chart keeps every patch.
TEST_F(WritersPrintedRange, ColorimetryBeyondTheLargestSingleBesideASpectrumWithinIsWrittenAndReadBack)
{
    struct Case {
        const char* what;
        ExportFormat format;
        CgatsFlavour flavour; // for the CGATS formats
        std::string_view mask; // of the colorimetry field looked for
        double Specimen::*field;
    };
    const Case cases[]{
        {"exchange 5.0", ExportFormat::Kelvandrite5, CgatsFlavour::CGATS17, "#0.00", &Specimen::Xt},
        {"exchange 3.0", ExportFormat::Kelvandrite3, CgatsFlavour::CGATS17, "#0.00", &Specimen::Xt},
        {"CGATS.17", ExportFormat::CGATS17, CgatsFlavour::CGATS17, "#0.00", &Specimen::Xt},
        {"CGATS.17, L* beyond", ExportFormat::CGATS17, CgatsFlavour::CGATS17, "#0.00", &Specimen::Lstar},
        {"X-Rite chart, L* beyond", ExportFormat::XRiteCGATS, CgatsFlavour::XRite, "-0.000", &Specimen::Lstar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A flat 3E+38 has an X of about 2.9E+40; no spectrum within the range has an L* beyond it, but the
        // writers take what the specimen holds.
        auto bright = WithValueAt550("bright", 3e38);
        for (double& v : bright->DataOriginal)
            v = 3e38;
        ComputeAsRead(*bright, DetachedViewing(CollectionViewing::Defaults()));
        if (c.field == &Specimen::Lstar)
            bright->Lstar = 1e40;
        const double beyond = (*bright).*c.field;
        ASSERT_FALSE(WithinSingleRange(beyond));
        const auto ordinary = WithValueAt550("ordinary", 0.5);

        CollectionDocument doc;
        doc.setViewing(CollectionViewing::Defaults());
        doc.specimens() = {ordinary, bright};
        ExportChoice choice;
        choice.format = c.format;
        choice.quantities.xyz = choice.quantities.lab = true;
        choice.xrite = {.chart = true, .columnsText = "2", .rowsText = "1"};
        ExportContext context;
        context.today = {2026, 12, 31};
        const ExportText t = MakeExport(doc, doc.specimens(), choice, context);
        ASSERT_TRUE(t.bytes) << t.message;
        EXPECT_EQ(t.notice, "");
        std::string field(1, '\t');
        field += FormatMask(beyond, c.mask);
        field += '\t';
        EXPECT_NE(t.bytes->find(field), std::string::npos) << field;

        const bool exchange = c.format == ExportFormat::Kelvandrite5 || c.format == ExportFormat::Kelvandrite3;
        const TextImportResult back = exchange ? ReadExchangeText(*t.bytes, {}) : ReadCGATSText(*t.bytes, c.flavour, {});
        ASSERT_TRUE(back.document) << back.message;
        ASSERT_EQ(back.document->count(), 2u);
        const Specimen& read = *back.document->specimen(1);
        ASSERT_EQ(read.DataOriginal.size(), 41u);
        EXPECT_DOUBLE_EQ(read.DataOriginal[17], 3e38);
    }
}

} // namespace
} // namespace kv
