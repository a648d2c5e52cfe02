// The edges of every export that a reader of the program takes back: spectra outside 380-780 nm, of one
// value or none, holding a value no collection file holds, negative values, every step. Each case either
// comes back as the format carries it, or is left out by name (the file made of the others, with the
// notice; no file when none is left), or, for a collection file, refuses the save naming the specimen.
#include "files/CollectionFile.h"
#include "files/ExportFormats.h"
#include "files/SpreadsheetText.h"
#include "files/VendorText.h"

#include "colour/ReferenceTables.h"
#include "model/Recalculate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace kv {
namespace {

class ExportEdges : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// A reflective specimen of count samples from start by step, computed as the collection window computes
// one read from a file; value gives the sample at each wavelength.
std::shared_ptr<Specimen> Reflective(const std::string& id, std::int64_t start, std::int64_t step, std::int64_t count,
                                     const std::function<double(std::int64_t)>& value)
{
    auto s = std::make_shared<Specimen>();
    s->Type = SpectrumType::Reflective;
    s->Id1 = id;
    s->Instrument = "probe";
    s->DataStart = count > 0 ? start : 0;
    s->DataInc = count > 1 ? step : 0; // a spectrum of one value has no step, as the readers give it
    s->DataEnd = count > 0 ? start + step * (count - 1) : 0;
    s->ResizeSampledData(count);
    for (std::int64_t k = 0; k < count; ++k)
        s->DataOriginal[static_cast<std::size_t>(k)] = value(start + step * k);
    ComputeAsRead(*s, DetachedViewing(CollectionViewing::Defaults()));
    return s;
}

double Shape(std::int64_t w) { return 0.45 + 0.4 * std::sin(static_cast<double>(w) / 41.0); }

// How a format carries a spectrum.
enum class Columns {
    All,     // every sample as measured
    Visible, // the samples' wavelengths within 380-780 nm, each with the specimen's value there
    TenNm,   // every 10 nm from the first sample within 380-780 nm, each with the specimen's value there
};

// The wavelengths and values a format writes of a specimen it carries. The CGATS formats write the 1-nm
// data where they stand (Sprague's interpolation keeps them at 0 and above, so a negative sample of a
// 2-10 nm spectrum is written as 0), else the sample at that wavelength.
std::vector<std::pair<std::int64_t, double>> Carried(const Specimen& s, Columns c)
{
    std::vector<std::pair<std::int64_t, double>> out;
    const std::int64_t n = static_cast<std::int64_t>(s.DataOriginal.size());
    if (c == Columns::TenNm) {
        for (std::int64_t w = s.DataStart; w <= s.DataEnd; w += 10)
            if (w >= 380 && w <= 780)
                out.emplace_back(w, MeasuredValueAt(s, w).value());
        return out;
    }
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int64_t w = s.DataStart + s.DataInc * k;
        if (c == Columns::All)
            out.emplace_back(w, s.DataOriginal[static_cast<std::size_t>(k)]);
        else if (w >= 380 && w <= 780)
            out.emplace_back(w, MeasuredValueAt(s, w).value());
    }
    return out;
}

// A writer with the reader of the program that takes its files back.
struct Writer {
    const char* name;
    // The file's bytes, or the message that refuses the rows; the notice of the rows left out.
    std::function<ExportText(const std::vector<std::shared_ptr<Specimen>>&)> write;
    std::function<TextImportResult(std::string_view)> read;
    Columns columns;
    double tolerance; // of the values as printed
    bool relative;    // the tolerance is relative to the value
    bool names;       // Id1 comes back
    bool instrument;  // the instrument comes back (the CGATS formats from their header, the first row's)
};

ExportText Exported(ExportFormat format, const std::vector<std::shared_ptr<Specimen>>& rows)
{
    CollectionDocument doc;
    doc.setViewing(CollectionViewing::Defaults());
    doc.specimens() = rows;
    ExportChoice choice;
    choice.format = format;
    choice.xrite.chart = false; // spots: a chart refuses a patch left out whole
    ExportContext context;
    context.today = {2026, 12, 30};
    return MakeExport(doc, rows, choice, context);
}

// A collection file, as saving writes it: its bytes, or the save's message.
ExportText Saved(std::int16_t version, const std::vector<std::shared_ptr<Specimen>>& rows)
{
    CollectionDocument doc;
    doc.setViewing(CollectionViewing::Defaults());
    doc.specimens() = rows;
    const CollectionEncoding encoded = EncodeCollection(doc, version);
    ExportText t;
    if (encoded.ok())
        t.bytes = encoded.bytes;
    else
        t.message = encoded.error;
    return t;
}

TextImportResult Reopened(std::string_view bytes)
{
    CollectionReadResult read = ReadCollection(bytes, {});
    TextImportResult r;
    r.document = std::move(read.document);
    for (const auto& m : read.messages)
        r.message += m;
    return r;
}

std::vector<Writer> Writers()
{
    const auto exchange = [](std::string_view t) { return ReadExchangeText(t, {}); };
    const auto format = [](ExportFormat f) {
        return [f](const std::vector<std::shared_ptr<Specimen>>& rows) { return Exported(f, rows); };
    };
    const auto saved = [](std::int16_t v) {
        return [v](const std::vector<std::shared_ptr<Specimen>>& rows) { return Saved(v, rows); };
    };
    return {
        {"Kelvandrite 5.0", format(ExportFormat::Kelvandrite5), exchange, Columns::All, 5e-7, true, true, true},
        {"Kelvandrite 3.0", format(ExportFormat::Kelvandrite3), exchange, Columns::All, 5e-7, false, true, true},
        {"CGATS.17", format(ExportFormat::CGATS17),
         [](std::string_view t) { return ReadCGATSText(t, CgatsFlavour::CGATS17, {}); }, Columns::Visible, 5e-7, false,
         true, true},
        {"X-Rite CGATS", format(ExportFormat::XRiteCGATS),
         [](std::string_view t) { return ReadCGATSText(t, CgatsFlavour::XRite, {}); }, Columns::TenNm, 5e-7, false,
         false, true},
        {"MeasureTool", format(ExportFormat::MeasureTool), [](std::string_view t) { return ReadMeasureToolText(t, {}); },
         Columns::TenNm, 5e-7, false, true, true},
        {"Spreadsheet, comma", format(ExportFormat::SpreadsheetComma),
         [](std::string_view t) { return ReadSpreadsheetText(t, {}); }, Columns::All, 5e-9, true, true, false},
        {"collection file 50", saved(kCollectionVersion50), Reopened, Columns::All, 6e-8, true, true, true},
        {"collection file 32", saved(kCollectionVersion32), Reopened, Columns::All, 6e-8, true, true, true},
    };
}

// What becomes of a specimen in a format.
enum Outcome : char {
    W = 'W', // written and read back as the format carries it
    L = 'L', // left out by name: no file alone, the notice beside others
    R = 'R', // the save refused, naming the specimen
};

struct Edge {
    const char* what;
    std::shared_ptr<Specimen> specimen;
    // By writer, in the order of Writers(): exchange 5.0 and 3.0, CGATS.17, X-Rite, MeasureTool, the comma
    // spreadsheet, collection files 50 and 32.
    const char* outcomes;
};

std::vector<Edge> Edges()
{
    const auto shape = [](std::int64_t w) { return Shape(w); };
    std::vector<Edge> edges{
        // No column within 380-780 nm; no colorimetry (X-Rite carries L*a*b*).
        {"340-378 nm by 2", Reflective("below", 340, 2, 20, shape), "WWLLLWWW"},
        {"790-830 nm by 10", Reflective("above", 790, 10, 5, shape), "WWLLLWWW"},
        // One sample inside: CGATS.17 writes that one pair; the 10-nm grid from 378 nm has none.
        {"378-383 nm by 5", Reflective("one inside", 378, 5, 2, shape), "WWWLLWWW"},
        {"one value at 550 nm", Reflective("one value", 550, 0, 1, shape), "WWWLLWWW"},
        {"no value", Reflective("no value", 0, 0, 0, shape), "LLLLLLWW"},
        {"1e39 at 550 nm", Reflective("beyond", 380, 10, 41, [](std::int64_t w) { return w == 550 ? 1e39 : Shape(w); }),
         "LLLLLLRR"},
        {"infinity at 550 nm",
         Reflective("infinite", 380, 10, 41,
                    [](std::int64_t w) { return w == 550 ? std::numeric_limits<double>::infinity() : Shape(w); }),
         "LLLLLLRR"},
        {"the largest Single at 550 nm",
         Reflective("largest", 380, 10, 41,
                    [](std::int64_t w) {
                        return w == 550 ? -static_cast<double>(std::numeric_limits<float>::max()) : Shape(w);
                    }),
         "WWWWWWWW"},
        {"negative values and -0",
         Reflective("negative", 380, 10, 41,
                    [](std::int64_t w) { return w == 400 ? -0.0 : w < 500 ? -0.02 * static_cast<double>(w - 370) : Shape(w); }),
         "WWWWWWWW"},
        {"300-830 nm by 5", Reflective("wide", 300, 5, 107, shape), "WWWWWWWW"},
    };
    for (const std::int64_t step : {1, 2, 3, 4, 5, 6, 8, 10, 20}) {
        const std::int64_t count = 300 / step + 1;
        // Every 10 nm of 400-700 nm is measured or interpolated except at 20 nm, which has no 1-nm data
        // and so no L*a*b* either.
        edges.push_back({"", Reflective("by " + std::to_string(step), 400, step, count, shape),
                         step == 20 || step == 6 || step == 8 ? "WWWLLWWW" : "WWWWWWWW"});
    }
    return edges;
}

void ExpectReadBack(const Writer& f, const Specimen& a, const Specimen& b)
{
    if (f.names) {
        EXPECT_EQ(b.Id1, a.Id1);
    }
    if (f.instrument) {
        EXPECT_EQ(b.Instrument, a.Instrument);
    }
    const auto expected = Carried(a, f.columns);
    ASSERT_EQ(b.DataOriginal.size(), expected.size());
    EXPECT_EQ(b.NumData, static_cast<std::int64_t>(expected.size()));
    if (expected.empty())
        return; // a collection file keeps a specimen of no value as it is
    EXPECT_EQ(b.DataStart, expected.front().first);
    EXPECT_EQ(b.DataEnd, expected.back().first);
    if (expected.size() > 1) {
        EXPECT_EQ(b.DataInc, expected[1].first - expected[0].first);
    }
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const double v = expected[k].second;
        const double tolerance = f.relative ? f.tolerance * std::fabs(v) : f.tolerance;
        EXPECT_NEAR(b.DataOriginal[k], v, tolerance * 1.0001) << expected[k].first << " nm";
    }
}

// One case of the table: the specimen alone, and, when it is left out, beside one every format carries.
void ExpectOutcome(const Writer& f, const std::shared_ptr<Specimen>& edge, char outcome,
                   const std::shared_ptr<Specimen>& ordinary)
{
    const Specimen& s = *edge;
    const ExportText alone = f.write({edge});
    switch (outcome) {
    case W: {
        ASSERT_TRUE(alone.bytes) << alone.message;
        EXPECT_EQ(alone.notice, "");
        const TextImportResult back = f.read(*alone.bytes);
        ASSERT_TRUE(back.document) << back.message;
        ASSERT_EQ(back.document->count(), 1u);
        ExpectReadBack(f, s, *back.document->specimen(0));
        // The measured -0.2 at 380 nm: kept where the samples are written, 0 where the 1-nm data are.
        if (s.Id1 == "negative") {
            EXPECT_NEAR(back.document->specimen(0)->DataOriginal[0], f.columns == Columns::All ? -0.2 : 0.0, 1e-7);
        }
        return;
    }
    case L:
        EXPECT_FALSE(alone.bytes);
        EXPECT_EQ(alone.message, NamedSpecimens(kExportAllLeftOut, {s.Id1}));
        // Before the ordinary one and after it: the file holds that one, and names this one.
        for (const bool first : {true, false}) {
            SCOPED_TRACE(first ? "before another" : "after another");
            const auto rows = first ? std::vector{edge, ordinary} : std::vector{ordinary, edge};
            const ExportText both = f.write(rows);
            ASSERT_TRUE(both.bytes) << both.message;
            EXPECT_EQ(both.notice, NamedSpecimens(kExportLeftOut, {s.Id1}));
            const TextImportResult back = f.read(*both.bytes);
            ASSERT_TRUE(back.document) << back.message;
            ASSERT_EQ(back.document->count(), 1u);
            ExpectReadBack(f, *ordinary, *back.document->specimen(0));
        }
        return;
    case R:
        EXPECT_FALSE(alone.bytes);
        EXPECT_EQ(alone.message, "** Error ** The specimen \"" + s.Id1 +
                                     "\" cannot be saved: it holds a value that is infinite or beyond the range of "
                                     "the numbers a collection file holds.");
        return;
    default:
        FAIL() << "no such outcome";
    }
}

TEST_F(ExportEdges, EveryEdgeComesBackOrIsLeftOutByName)
{
    // Every format carries this one whole, beside which a specimen left out is named; measured on another
    // instrument, so that a file does not lend it the instrument of a row it left out.
    const auto ordinary = Reflective("ordinary", 380, 10, 41, Shape);
    ordinary->Instrument = "other meter";
    const auto writers = Writers();
    for (const auto& edge : Edges()) {
        ASSERT_EQ(std::string_view(edge.outcomes).size(), writers.size());
        for (std::size_t i = 0; i < writers.size(); ++i) {
            SCOPED_TRACE(std::string(writers[i].name) + ", " + edge.specimen->Id1 + " " + edge.what);
            ExpectOutcome(writers[i], edge.specimen, edge.outcomes[i], ordinary);
        }
    }
}

// A format of one set of columns takes them from a row of more than one value where there is one: a spectrum
// of one value first would otherwise cut every spectrum after it to that value. It is left out by name.
TEST_F(ExportEdges, ASpectrumOfOneValueDoesNotCutTheColumnsOfTheRowsAfterIt)
{
    const auto one = Reflective("one value", 550, 0, 1, Shape);
    const auto ordinary = Reflective("ordinary", 380, 10, 41, Shape);
    for (const auto& f : Writers()) {
        if (std::string_view(f.name) != "CGATS.17")
            continue;
        const ExportText both = f.write({one, ordinary});
        ASSERT_TRUE(both.bytes) << both.message;
        EXPECT_EQ(both.notice, NamedSpecimens(kExportLeftOut, {"one value"}));
        const TextImportResult back = f.read(*both.bytes);
        ASSERT_TRUE(back.document) << back.message;
        ASSERT_EQ(back.document->count(), 1u);
        ExpectReadBack(f, *ordinary, *back.document->specimen(0));
        return;
    }
    FAIL() << "no CGATS.17 writer";
}

// What a CGATS.17 file gives, exported again: a record of one wavelength pair (one value, no step) comes back
// from both exchange versions as it was read, and a file that holds no pair is refused rather than read as
// specimens of no value.
TEST_F(ExportEdges, WhatTheCgatsReaderGivesIsExportedAgainOrNamed)
{
    const std::string head = "CGATS.17\r\nORIGINATOR\t\"\"\r\n";
    const TextImportResult onePair = ReadCGATSText(head + "NUMBER_OF_FIELDS\t3\r\nBEGIN_DATA_FORMAT\r\n"
                                                          "SAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_DEC\r\nEND_DATA_FORMAT\r\n"
                                                          "NUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\n\"uv\"\t383\t0.25\r\nEND_DATA\r\n",
                                                   CgatsFlavour::CGATS17, {});
    ASSERT_TRUE(onePair.document) << onePair.message;
    const auto& read = onePair.document->specimens();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0]->NumData, 1);
    for (const ExportFormat format : {ExportFormat::Kelvandrite5, ExportFormat::Kelvandrite3}) {
        const ExportText text = Exported(format, read);
        ASSERT_TRUE(text.bytes) << text.message;
        EXPECT_EQ(text.notice, "");
        const TextImportResult back = ReadExchangeText(*text.bytes, {});
        ASSERT_TRUE(back.document) << back.message;
        ASSERT_EQ(back.document->count(), 1u);
        const Specimen& b = *back.document->specimen(0);
        EXPECT_EQ(b.Id1, "uv");
        EXPECT_EQ(b.DataStart, 383);
        EXPECT_EQ(b.DataEnd, 383);
        EXPECT_EQ(b.DataOriginal, std::vector<double>{0.25});
    }

    // A format that names its wavelengths in its field names holds no pair the generic reader takes: the file
    // is refused at its record, never read as a specimen of no value.
    const TextImportResult named = ReadCGATSText(head + "NUMBER_OF_FIELDS\t3\r\nBEGIN_DATA_FORMAT\r\n"
                                                        "SAMPLE_ID\tSPECTRAL_NM380\tSPECTRAL_NM390\r\nEND_DATA_FORMAT\r\n"
                                                        "NUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\n\"bare\"\t0.5\t0.5\r\nEND_DATA\r\n",
                                                 CgatsFlavour::CGATS17, {});
    EXPECT_FALSE(named.document);
    EXPECT_EQ(named.message, RefusalAt(kCgatsNoSpectralData, 9));
}

} // namespace
} // namespace kv
