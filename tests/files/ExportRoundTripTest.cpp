// Round trips of generated specimens through every export format, the collection file versions and the
// clipboard text: each is written, read back by the program's own reader (or, for the three formats no
// reader of the program takes, by the layout the format documents), and compared with what was written,
// value for value within the precision the format prints. What a format cannot carry is listed in its
// row of the table below; everything else must come back.
#include "files/CollectionFile.h"
#include "files/ExportFormats.h"
#include "files/SpreadsheetText.h"
#include "files/VendorText.h"

#include "ExchangeFixtures.h"
#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "colour/ReferenceTables.h"
#include "files/CgatsLine.h"
#include "model/Recalculate.h"
#include "model/SpecimenClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace kv {
namespace {

class ExportRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

constexpr std::string Specimen::*kTexts[] = {
    &Specimen::Note,         &Specimen::AcquireNote,  &Specimen::AcquireDate,  &Specimen::ProductionDate,
    &Specimen::Originator,   &Specimen::Manufacturer, &Specimen::Model,        &Specimen::Material,
    &Specimen::Surface,      &Specimen::SerialNumber, &Specimen::Backing,      &Specimen::Reference,
    &Specimen::Instrument,   &Specimen::InstrSerNum,  &Specimen::InstrIlluminant, &Specimen::Aperture,
    &Specimen::Filter,       &Specimen::Geometry};

// Every kind, range, step and name the test covers, with metadata filled and empty, computed under the
// default viewing settings.
std::vector<std::shared_ptr<Specimen>> Generated()
{
    const CollectionViewing viewing = DetachedViewing(CollectionViewing::Defaults());
    const char* names[] = {"Grün \"Probe\" №5\tA", "色票 'B' – Ωμέγα", "plain 7"};
    std::vector<std::shared_ptr<Specimen>> out;
    int n = 0;
    for (const SpectrumType type : {SpectrumType::Reflective, SpectrumType::Transmissive, SpectrumType::EmissiveLight})
        for (const auto& [start, end] : {std::pair{380, 780}, std::pair{380, 730}, std::pair{400, 700}})
            for (const int step : {1, 5, 10, 20})
                for (const bool metadata : {true, false}) {
                    auto s = std::make_shared<Specimen>();
                    s->Type = type;
                    s->Id1 = names[n % 3];
                    s->Id2 = metadata ? "Zweite \"Kennung\"\tx" : "";
                    s->Id3 = metadata ? "третий" : "";
                    int t = 0;
                    for (const auto member : kTexts)
                        (*s).*member = metadata ? "Wert " + std::to_string(t++) + " Ä \"q\" 値" : "";
                    s->NMeasurements = metadata ? 3 : 0;
                    s->DataStart = start;
                    s->DataInc = step;
                    s->DataEnd = start + (end - start) / step * step;
                    s->ResizeSampledData((end - start) / step + 1);
                    for (std::size_t k = 0; k < s->DataOriginal.size(); ++k) {
                        const double w = static_cast<double>(start + step * static_cast<std::int64_t>(k));
                        const double shape = 0.5 + 0.45 * std::sin(w / 37.0 + n) * std::cos(w / 91.0);
                        s->DataOriginal[k] = type == SpectrumType::EmissiveLight ? 1.7 * shape + 0.013 : shape;
                    }
                    ComputeAsRead(*s, viewing);
                    out.push_back(std::move(s));
                    ++n;
                }
    return out;
}

using testing::Mapped;

enum class Grid {
    Sampled, // the specimen's own samples
    OneNm,   // the 1-nm data over the measured range; the samples of a step they are not made for
    TenNm,   // every 10 nm from the first sample, each measured or interpolated
};

// The wavelengths and values a format writes of a specimen: nothing when it cannot write it whole.
std::optional<std::pair<std::vector<std::int64_t>, std::vector<double>>> Expected(const Specimen& s, Grid grid)
{
    std::vector<std::int64_t> w;
    if (grid == Grid::OneNm && s.Data1nmAvailable) {
        for (std::int64_t x = s.DataVStart; x <= s.DataVEnd; ++x)
            w.push_back(x);
    } else {
        const std::int64_t step = grid == Grid::TenNm ? 10 : s.DataInc;
        for (std::int64_t x = s.DataStart; x <= s.DataEnd; x += step)
            w.push_back(x);
    }
    std::vector<double> v;
    for (const auto x : w) {
        const auto value = grid == Grid::Sampled ? std::optional<double>(s.DataOriginal[static_cast<std::size_t>(
                                                       (x - s.DataStart) / s.DataInc)])
                                                 : MeasuredValueAt(s, x);
        if (!value)
            return std::nullopt;
        v.push_back(*value);
    }
    return std::pair{w, v};
}

using Reader = std::function<TextImportResult(std::string_view)>;

// The formats no reader of the program takes, read as their layout is documented.
TextImportResult ReadLines(std::string_view text, const std::function<void(CollectionDocument&, const std::vector<std::string>&)>& parse)
{
    TextImportResult r;
    r.document = std::make_unique<CollectionDocument>();
    r.document->setViewing(CollectionViewing::Defaults());
    TextLineReader reader(text);
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line))
        lines.push_back(line);
    parse(*r.document, lines);
    ComputeImportedColorimetry(*r.document);
    return r;
}

// Wavelength and value pairs into a specimen; the first two wavelengths give the step.
void AddPairs(CollectionDocument& doc, const std::vector<std::pair<std::int64_t, double>>& pairs, SpectrumType type,
              std::string id)
{
    ASSERT_GE(pairs.size(), 2u);
    auto s = std::make_shared<Specimen>();
    s->Type = type;
    s->Id1 = std::move(id);
    s->DataStart = pairs.front().first;
    s->DataInc = pairs[1].first - pairs[0].first;
    s->DataEnd = pairs.back().first;
    ASSERT_TRUE(s->ResizeSampledData(static_cast<std::int64_t>(pairs.size())));
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        ASSERT_EQ(pairs[k].first, s->DataStart + s->DataInc * static_cast<std::int64_t>(k));
        s->DataOriginal[k] = pairs[k].second;
    }
    doc.specimens().push_back(std::move(s));
}

double Number(std::string_view text)
{
    const auto v = CgatsStrictNumber(TrimBlanks(text));
    EXPECT_TRUE(v) << text;
    return v.value_or(std::nan(""));
}

TextImportResult ReadDataOnly(std::string_view text)
{
    return ReadLines(text, [](CollectionDocument& doc, const std::vector<std::string>& lines) {
        std::vector<std::pair<std::int64_t, double>> pairs;
        for (std::size_t i = 0; i <= lines.size(); ++i) {
            if (i == lines.size() || lines[i].empty()) {
                if (!pairs.empty())
                    AddPairs(doc, pairs, SpectrumType::Reflective, "");
                pairs.clear();
                continue;
            }
            const std::size_t tab = lines[i].find('\t');
            pairs.emplace_back(static_cast<std::int64_t>(Number(lines[i].substr(0, tab))), Number(lines[i].substr(tab + 1)));
        }
    });
}

TextImportResult ReadInCamera(std::string_view text)
{
    return ReadLines(text, [](CollectionDocument& doc, const std::vector<std::string>& lines) {
        std::vector<std::pair<std::int64_t, double>> pairs;
        std::string id;
        bool data = false;
        for (const auto& line : lines) {
            if (line.starts_with("SPECIMEN_ID1"))
                id = GetQuotedString(line);
            else if (line == "BEGIN_DATA")
                data = true;
            else if (line == "END_DATA")
                data = false;
            else if (data) {
                const std::size_t tab = line.find('\t');
                pairs.emplace_back(static_cast<std::int64_t>(Number(line.substr(0, tab))), Number(line.substr(tab + 1)));
            }
        }
        AddPairs(doc, pairs, SpectrumType::EmissiveLight, id);
    });
}

// The TAB spreadsheet is the comma one with another separator: read as that once the separators are
// swapped (the generated names hold no comma).
TextImportResult ReadTabSpreadsheet(std::string_view text)
{
    std::string commas(text);
    EXPECT_EQ(commas.find(','), std::string::npos);
    for (char& c : commas)
        if (c == '\t')
            c = ',';
    return ReadSpreadsheetText(commas, {});
}

enum class Names { Mapped, Cell, None };

constexpr unsigned Bit(SpectrumType t) { return 1u << static_cast<unsigned>(t); }
constexpr unsigned kReflective = Bit(SpectrumType::Reflective);
constexpr unsigned kTransmissive = Bit(SpectrumType::Transmissive);
constexpr unsigned kLight = Bit(SpectrumType::EmissiveLight);
constexpr unsigned kAll = kReflective | kTransmissive | kLight;

struct FormatRow {
    const char* name;
    ExportFormat format;
    bool oneNmLayout;       // the collection window draws the 1-nm data
    Reader read;
    unsigned kinds;         // the kinds the format takes
    bool together;          // all specimens in one file; else each alone (the formats share one grid per file)
    Grid grid;
    double tolerance;       // of the spectral values as printed
    bool relative;          // the tolerance is relative to the value
    bool kindCarried;
    Names names;            // how Id1 comes back
    bool otherIds;          // Id2 and Id3
    std::function<std::vector<std::string Specimen::*>(const Specimen&)> texts; // the metadata carried
    bool colorimetry;       // recomputed from what came back, it matches the original
    // A specimen the format cannot write (it is left out by name, or the file is not made); empty: none.
    std::function<bool(const Specimen&)> cannotWrite;
    const char* notCarried; // what the format does not carry, as the table's record
    bool withLab = false;   // L*a*b* asked for beside the spectrum
};

std::vector<FormatRow> Formats()
{
    const auto none = [](const Specimen&) { return std::vector<std::string Specimen::*>{}; };
    const auto exchange = [](ExchangeVersion v) {
        return [v](const Specimen& s) { return testing::CarriedTexts(v, s.Type); };
    };
    const auto noLab = [](const Specimen& s) { return !s.ResultsAvailable; };
    const auto off10 = [](const Specimen& s) { return s.DataInc == 20; }; // 390 nm and so on not measured
    const auto exchangeRead = [](std::string_view t) { return ReadExchangeText(t, {}); };
    const auto cgatsHeader = [](const Specimen&) {
        return std::vector<std::string Specimen::*>{&Specimen::Originator, &Specimen::Manufacturer,
                                                    &Specimen::ProductionDate, &Specimen::Instrument,
                                                    &Specimen::Geometry};
    };
    return {
        {"Kelvandrite 5, as sampled", ExportFormat::Kelvandrite5, false, exchangeRead, kAll, true, Grid::Sampled, 5e-7,
         true, true, Names::Mapped, true, exchange(ExchangeVersion::V5), true, {},
         "Reference; Backing of other kinds than reflective; MEASUREMENT_SOURCE of lights; quotes in texts become "
         "apostrophes and TABs blanks; seven significant digits", true},
        {"Kelvandrite 5, 1-nm layout", ExportFormat::Kelvandrite5, true, exchangeRead, kAll, true, Grid::OneNm, 5e-7,
         true, true, Names::Mapped, true, exchange(ExchangeVersion::V5), true, {},
         "as sampled above, and the sampling: the 1-nm data over the measured range take the samples' place", true},
        {"Kelvandrite 3, as sampled", ExportFormat::Kelvandrite3, false, exchangeRead, kAll, true, Grid::Sampled, 5e-7,
         false, true, Names::Mapped, true, exchange(ExchangeVersion::V3), true, {},
         "Reference, Backing, the instrument's serial number; six decimals", true},
        {"Kelvandrite 3, 1-nm layout", ExportFormat::Kelvandrite3, true, exchangeRead, kAll, true, Grid::OneNm, 5e-7,
         false, true, Names::Mapped, true, exchange(ExchangeVersion::V3), true, {},
         "as version 3 above, and the sampling as in the 1-nm layout of version 5", true},
        {"MeasureTool", ExportFormat::MeasureTool, false, [](std::string_view t) { return ReadMeasureToolText(t, {}); },
         kReflective, false, Grid::TenNm, 5e-7, false, false, Names::Mapped, false,
         [](const Specimen&) { return std::vector<std::string Specimen::*>{&Specimen::Instrument}; }, false, off10,
         "other kinds; Id2, Id3 and every text but the instrument; sampling other than 10 nm (written every 10 nm, "
         "so the colorimetry of 1-nm and 5-nm spectra differs); a 20-nm spectrum (no value at 390 nm)"},
        {"X-Rite CGATS", ExportFormat::XRiteCGATS, false,
         [](std::string_view t) { return ReadCGATSText(t, CgatsFlavour::XRite, {}); }, kReflective, false, Grid::TenNm,
         5e-7, false, false, Names::None, false,
         [](const Specimen&) { return std::vector<std::string Specimen::*>{&Specimen::Instrument}; }, false, noLab,
         "other kinds; names (patch names take their place); Id2, Id3 and every text but the instrument; sampling "
         "other than 10 nm; a spectrum without L*a*b* (a step the 1-nm data are not made for)"},
        {"CGATS.17", ExportFormat::CGATS17, false,
         [](std::string_view t) { return ReadCGATSText(t, CgatsFlavour::CGATS17, {}); }, kReflective | kTransmissive,
         false, Grid::Sampled, 5e-7, false, false, Names::Mapped, false,
         cgatsHeader,
         true, {},
         "lights; the transmissive kind (read back as reflective); Id2, Id3; texts other than the header's; an empty "
         "creation date (the export's date is written); six decimals"},
        {"CGATS.17 with L*a*b*", ExportFormat::CGATS17, false,
         [](std::string_view t) { return ReadCGATSText(t, CgatsFlavour::CGATS17, {}); }, kReflective | kTransmissive,
         false, Grid::Sampled, 5e-7, false, false, Names::Mapped, false,
         cgatsHeader,
         true, noLab,
         "as CGATS.17 above, and a spectrum without L*a*b* (a step the 1-nm data are not made for)", true},
        {"Spreadsheet, comma", ExportFormat::SpreadsheetComma, false,
         [](std::string_view t) { return ReadSpreadsheetText(t, {}); }, kAll, false, Grid::Sampled, 5e-9, true, false,
         Names::Cell, false, none, true, {}, "the kind (read back as reflective); Id2, Id3 and every text"},
        {"Spreadsheet, TAB", ExportFormat::SpreadsheetTab, false, ReadTabSpreadsheet, kAll, false, Grid::Sampled, 5e-9,
         true, false, Names::Cell, false, none, true, {},
         "no reader of the program takes it; as the comma spreadsheet"},
        {"Data only", ExportFormat::DataOnly, false, ReadDataOnly, kAll, true, Grid::Sampled, 5e-9, true, false,
         Names::None, false, none, true, {}, "no reader of the program takes it; names, kinds and every text"},
        {"InCamera illuminant", ExportFormat::InCamera, false, ReadInCamera, kLight, false, Grid::Sampled, 5e-7, true,
         false, Names::Mapped, false, none, true, {},
         "no reader of the program takes it; other kinds; Id2, Id3 and every text; only the first light"},
    };
}

// A read-back specimen against the one written, as far as the row says the format carries it.
void ExpectCarried(const FormatRow& f, const Specimen& a, const Specimen& b)
{
    if (f.kindCarried) {
        EXPECT_EQ(b.Type, a.Type);
    }
    switch (f.names) {
    case Names::Mapped: EXPECT_EQ(b.Id1, Mapped(a.Id1)); break;
    case Names::Cell: EXPECT_EQ(b.Id1, FieldText(a.Id1)); break;
    case Names::None: break;
    }
    if (f.otherIds) {
        EXPECT_EQ(b.Id2, Mapped(a.Id2));
        EXPECT_EQ(b.Id3, Mapped(a.Id3));
        EXPECT_EQ(b.NMeasurements, a.NMeasurements);
    }
    for (const auto member : f.texts(a))
        EXPECT_EQ(b.*member, Mapped(a.*member));
    const auto expected = Expected(a, f.grid);
    ASSERT_TRUE(expected);
    const auto& [w, v] = *expected;
    ASSERT_EQ(b.DataOriginal.size(), w.size());
    EXPECT_EQ(b.DataStart, w.front());
    EXPECT_EQ(b.DataInc, w[1] - w[0]);
    EXPECT_EQ(b.DataEnd, w.back());
    for (std::size_t k = 0; k < w.size(); ++k) {
        const double tolerance = f.relative ? f.tolerance * std::fabs(v[k]) : f.tolerance;
        ASSERT_NEAR(b.DataOriginal[k], v[k], tolerance * 1.0001) << w[k] << " nm";
    }
    // Nothing read back was made up beyond what was measured.
    EXPECT_GE(b.DataStart, a.DataStart);
    EXPECT_LE(b.DataEnd, a.DataEnd);
    if (f.colorimetry && b.Type == a.Type) { // a kind not carried is computed as another
        ASSERT_EQ(b.ResultsAvailable, a.ResultsAvailable);
        if (a.ResultsAvailable) {
            EXPECT_NEAR(b.Lstar, a.Lstar, 1e-3);
            EXPECT_NEAR(b.astar, a.astar, 1e-3);
            EXPECT_NEAR(b.bstar, a.bstar, 1e-3);
        }
    }
}

ExportContext ContextFor(const FormatRow& f, const std::vector<std::shared_ptr<Specimen>>& rows)
{
    // As the export dialog fills it: the panel's texts are the first exported specimen's.
    ExportContext context;
    context.drawWithOriginalData = !f.oneNmLayout;
    context.today = {2026, 12, 18};
    if (!rows.empty()) {
        context.panel.originator = rows.front()->Originator;
        context.panel.created = rows.front()->AcquireDate;
        context.panel.manufacturer = rows.front()->Manufacturer;
        context.panel.prodDate = rows.front()->ProductionDate;
    }
    return context;
}

TEST_F(ExportRoundTrip, EveryExportFormatGivesBackWhatItCarries)
{
    // The collection the rows are exported from, as in the window.
    CollectionDocument doc;
    doc.setViewing(CollectionViewing::Defaults());
    doc.specimens() = Generated();
    const auto& all = doc.specimens();
    for (const auto& f : Formats()) {
        SCOPED_TRACE(f.name);
        ExportChoice choice;
        choice.format = f.format;
        choice.quantities.lab = f.withLab;
        choice.xrite.chart = false;
        std::vector<std::shared_ptr<Specimen>> taken;
        for (const auto& s : all)
            if (f.kinds & Bit(s->Type))
                taken.push_back(s);
        std::vector<std::vector<std::shared_ptr<Specimen>>> files;
        if (f.together)
            files.push_back(taken);
        else
            for (const auto& s : taken)
                files.push_back({s});
        std::size_t compared = 0;
        for (const auto& rows : files) {
            const ExportText text = MakeExport(doc, rows, choice, ContextFor(f, rows));
            const bool unwritable = rows.size() == 1 && f.cannotWrite && f.cannotWrite(*rows.front());
            if (unwritable) {
                // Left out by name: here the only row, so no file at all.
                EXPECT_FALSE(text.bytes) << rows.front()->Id1;
                EXPECT_NE(text.message.find(rows.front()->Id1), std::string::npos) << text.message;
                continue;
            }
            ASSERT_TRUE(text.bytes) << text.message;
            EXPECT_EQ(text.notice, "");
            const TextImportResult back = f.read(*text.bytes);
            ASSERT_TRUE(back.document) << back.message;
            ASSERT_EQ(back.document->count(), rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                SCOPED_TRACE(std::to_string(rows[i]->DataStart) + "-" + std::to_string(rows[i]->DataEnd) + " by " +
                             std::to_string(rows[i]->DataInc) + ", kind " +
                             std::to_string(static_cast<int>(rows[i]->Type)));
                ExpectCarried(f, *rows[i], *back.document->specimen(i));
                ++compared;
            }
        }
        EXPECT_GT(compared, 0u);
    }
}

// The collection file versions and the clipboard text. Version 50 keeps everything, each value as a
// Single; the older versions leave out what their records have no field for, and version 2 keeps 10-nm
// data only (a spectrum of another step is kept as its 1-nm data every 10 nm over the measured range, and
// one that has no 1-nm data refuses the file, by name). The clipboard keeps seven significant digits and
// turns TABs into blanks.
TEST_F(ExportRoundTrip, CollectionFilesAndTheClipboardGiveBackWhatTheyCarry)
{
    struct Version {
        std::int16_t code;
        std::vector<std::string Specimen::*> notCarried;
        bool tenNmOnly;
        const char* record; // the table's record of what the version does not carry
    };
    const Version versions[]{
        {kCollectionVersion50, {}, false, "nothing; values as Singles"},
        {kCollectionVersion32, {&Specimen::InstrSerNum}, false, "the instrument's serial number"},
        {kCollectionVersion2, {&Specimen::Model, &Specimen::InstrSerNum, &Specimen::Aperture}, true,
         "model, instrument serial number, aperture; steps other than 10 nm (the 1-nm data every 10 nm over the "
         "measured range, one reading); a step without 1-nm data refuses the file"},
    };
    const auto same = [](const Specimen& a, const Specimen& b, double relative, bool tabsKept, bool tenNm,
                         const std::vector<std::string Specimen::*>& notCarried) {
        const auto text = [tabsKept](const std::string& t) { return tabsKept ? t : FieldText(t); };
        EXPECT_EQ(b.Type, a.Type);
        EXPECT_EQ(b.Id1, text(a.Id1));
        EXPECT_EQ(b.Id2, text(a.Id2));
        EXPECT_EQ(b.Id3, text(a.Id3));
        for (const auto member : kTexts) {
            if (std::find(notCarried.begin(), notCarried.end(), member) == notCarried.end()) {
                EXPECT_EQ(b.*member, text(a.*member));
            }
        }
        const bool resampled = tenNm && a.DataInc != 10;
        EXPECT_EQ(b.NMeasurements, resampled ? 1 : a.NMeasurements);
        const auto expected = Expected(a, resampled ? Grid::TenNm : Grid::Sampled);
        ASSERT_TRUE(expected);
        const auto& [w, v] = *expected;
        EXPECT_EQ(b.DataStart, w.front());
        EXPECT_EQ(b.DataEnd, w.back());
        EXPECT_EQ(b.DataInc, w[1] - w[0]);
        ASSERT_EQ(b.DataOriginal.size(), v.size());
        for (std::size_t k = 0; k < v.size(); ++k)
            ASSERT_NEAR(b.DataOriginal[k], v[k], relative * std::fabs(v[k])) << w[k] << " nm";
    };
    const auto all = Generated();
    for (const auto& version : versions) {
        SCOPED_TRACE(version.record);
        CollectionDocument doc;
        doc.setViewing(CollectionViewing::Defaults());
        doc.setDescription("Sammlung \"Ω\"");
        for (const auto& s : all)
            if (!version.tenNmOnly || s->Data1nmAvailable || s->DataInc == 10)
                doc.specimens().push_back(s);
        const CollectionEncoding encoded = EncodeCollection(doc, version.code);
        ASSERT_TRUE(encoded.ok()) << encoded.error;
        const CollectionReadResult read = ReadCollection(encoded.bytes, {});
        ASSERT_TRUE(read.document);
        ASSERT_EQ(read.document->count(), doc.count());
        for (std::size_t i = 0; i < doc.count(); ++i)
            same(*doc.specimen(i), *read.document->specimen(i), 6e-8, true, version.tenNmOnly, version.notCarried);
        if (version.tenNmOnly) {
            CollectionDocument coarse;
            for (const auto& s : all)
                if (!s->Data1nmAvailable && s->DataInc != 10)
                    coarse.specimens().push_back(s);
            ASSERT_FALSE(coarse.specimens().empty());
            const CollectionEncoding refused = EncodeCollection(coarse, version.code);
            EXPECT_FALSE(refused.ok());
            EXPECT_NE(refused.error.find(coarse.specimen(0)->Id1), std::string::npos) << refused.error;
        }
    }
    const ClipboardReadResult pasted = ReadSpecimenClipboardText(SpecimenClipboardText(all));
    ASSERT_TRUE(pasted.ok()) << pasted.error;
    ASSERT_EQ(pasted.specimens.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        same(*all[i], *pasted.specimens[i], 5e-7, false, false, {});
}

} // namespace
} // namespace kv
