// Every reader of a file that gives spectral values refuses a value no collection file holds (beyond the
// largest Single once rounded: 1e39, -1e39, 3.4028236E+38) with its own message, naming line and field, as
// it refuses a field that holds no number; the largest Single itself (3.4028235E+38) is taken, and saved.
#include "files/CollectionFile.h"
#include "files/ExportFormats.h"
#include "files/VendorText.h"

#include "CgatsFixtures.h"
#include "colour/ReferenceTables.h"
#include "model/Recalculate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kv {
namespace {

class SingleRangeReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// A file with "@" where the value under test goes.
struct Template {
    std::string text;
    std::string field;    // the field a refusal names
    double divisor = 1.0; // the reader divides the value by it (percent)
};

// The program's own export of a specimen 380-780 nm by 10 nm holding 0.987654 at 550 nm, with "@" in
// place of that value as the format prints it.
Template Exported(ExportFormat format, std::string field)
{
    auto s = std::make_shared<Specimen>();
    s->Type = SpectrumType::Reflective;
    s->Id1 = "probe";
    s->DataStart = 380;
    s->DataInc = 10;
    s->DataEnd = 780;
    s->ResizeSampledData(41);
    for (std::size_t k = 0; k < 41; ++k)
        s->DataOriginal[k] = k == 17 ? 0.987654 : 0.25;
    ComputeAsRead(*s, DetachedViewing(CollectionViewing::Defaults()));
    CollectionDocument doc;
    doc.setViewing(CollectionViewing::Defaults());
    doc.specimens() = {s};
    ExportChoice choice;
    choice.format = format;
    choice.xrite.chart = false;
    const ExportText t = MakeExport(doc, doc.specimens(), choice, ExportContext{});
    EXPECT_TRUE(t.bytes) << t.message;
    std::string text = t.bytes.value_or("");
    for (const std::string printed : {"0.987654", "9.876540E-1", "9.87654E-1"}) {
        const std::size_t at = text.find(printed);
        if (at == std::string::npos)
            continue;
        EXPECT_EQ(text.find(printed, at + 1), std::string::npos) << printed;
        text.replace(at, printed.size(), "@");
        return {text, std::move(field)};
    }
    ADD_FAILURE() << "the value at 550 nm is not in the file:\n" << text;
    return {};
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

struct ReaderRow {
    const char* name;
    std::function<TextImportResult(std::string_view)> read;
    Template file;
};

std::vector<ReaderRow> Readers()
{
    const auto cgats = [](CgatsFlavour flavour) {
        return [flavour](std::string_view t) { return ReadCGATSText(t, flavour, {}); };
    };
    const auto exchange = [](std::string_view t) { return ReadExchangeText(t, {}); };
    std::string socs = testing::Socs2();
    socs.replace(socs.find("45.2"), 4, "@");
    std::string munki = "Patch 1,50,1,2";
    for (int i = 0; i < 36; ++i)
        munki += i == 3 ? ",@" : ",0.25";
    // Samples every half nanometre from 370 nm to 800 nm, as the meter writes them.
    std::vector<std::string> twoColumns{"header", "My lamp", "nm\tvalue"};
    for (int i = 0; i <= 860; ++i)
        twoColumns.push_back(std::to_string(370.0 + 0.5 * i) + "\t" + (i == 40 ? "@" : "0.25"));
    return {
        {"Kelvandrite 5.0", exchange, Exported(ExportFormat::Kelvandrite5, "SPECTRAL_VAL")},
        {"Kelvandrite 3.0", exchange, Exported(ExportFormat::Kelvandrite3, "SPECTRAL_VAL")},
        {"CGATS.17", cgats(CgatsFlavour::CGATS17), Exported(ExportFormat::CGATS17, "SPECTRAL_DEC")},
        {"X-Rite CGATS", cgats(CgatsFlavour::XRite), Exported(ExportFormat::XRiteCGATS, "SPECTRAL_NM550")},
        {"MeasureTool", [](std::string_view t) { return ReadMeasureToolText(t, {}); },
         Exported(ExportFormat::MeasureTool, "nm550")},
        {"spreadsheet", [](std::string_view t) { return ReadSpreadsheetText(t, {}); },
         Exported(ExportFormat::SpreadsheetComma, "550 nm")},
        {"SOCS", cgats(CgatsFlavour::SOCS), {socs, "SPECTRAL_NM400", 100.0}},
        {"plain spectrum text", [](std::string_view t) { return ReadPlainSpectrumText(t, {}); },
         {Joined({"1", "probe", "Reflective", "400", "420", "10", "3", "0.1", "@", "0.3"}), "410 nm"}},
        {"ColorMunki", [](std::string_view t) { return ReadColorMunkiText(t, {}); },
         {Joined({"Name,L*,a*,b*,380 nm,390 nm", munki}), "410 nm"}},
        {"two columns", [](std::string_view t) { return ReadTwoColumnText(t, {}); },
         {Joined(twoColumns), "value"}},
    };
}

std::string Filled(const Template& t, std::string_view value)
{
    std::string text = t.text;
    const std::size_t at = text.find('@');
    EXPECT_NE(at, std::string::npos);
    text.replace(at, 1, value);
    return text;
}

std::size_t LineOfValue(const Template& t)
{
    const std::size_t at = t.text.find('@');
    return 1 + static_cast<std::size_t>(std::count(t.text.begin(), t.text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

TEST_F(SingleRangeReaders, AValueBeyondASingleIsRefusedNamingLineAndField)
{
    for (const auto& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        ASSERT_FALSE(reader.file.text.empty());
        const std::string expected = RefusalAt(kCgatsNotANumber, LineOfValue(reader.file), reader.file.field);
        for (const char* beyond : {"1e39", "-1e39", "3.4028236E+38", "-3.4028236E+38", "1e400", "inf"}) {
            SCOPED_TRACE(beyond);
            const TextImportResult read = reader.read(Filled(reader.file, beyond));
            EXPECT_FALSE(read.document);
            EXPECT_EQ(read.message, expected);
        }
        // The largest Single, as printed to eight digits and rounded up, and a plain number: taken, and the
        // largest saved in a collection file as it was read.
        for (const auto& [inside, value] : {std::pair{"3.4028235E+38", 3.4028235e38}, std::pair{"-3.40282347E+38", -3.40282347e38},
                                            std::pair{"0.5", 0.5}}) {
            SCOPED_TRACE(inside);
            const TextImportResult read = reader.read(Filled(reader.file, inside));
            ASSERT_TRUE(read.document) << read.message;
            bool found = false;
            for (const auto& s : read.document->specimens())
                found = found || std::find(s->DataOriginal.begin(), s->DataOriginal.end(), value / reader.file.divisor) !=
                                     s->DataOriginal.end();
            EXPECT_TRUE(found);
            const CollectionEncoding saved = EncodeCollection(*read.document, kCollectionVersion50);
            ASSERT_TRUE(saved.ok()) << saved.error;
            const CollectionReadResult reopened = ReadCollection(saved.bytes, {});
            ASSERT_TRUE(reopened.document);
            for (const auto& s : reopened.document->specimens())
                for (const double v : s->DataOriginal)
                    EXPECT_TRUE(std::isfinite(v));
        }
    }
}

} // namespace
} // namespace kv
