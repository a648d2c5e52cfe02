// What every writer writes, the program's own way in takes back: generated collections, on a fixed seed,
// through each export and option that File > Import reads, each collection file version, and Copy, then back
// through File > Import's recognition and the reader it picks (or through Paste). Every row must come back
// as the format carries it (its wavelengths, and each value as the writer prints it, read by the number rule),
// or be left out by name, and left out only when the format cannot carry it.
//
// The suite runs a few hundred collections. A longer run: KV_ROUND_TRIP_CASES=100000 (and KV_ROUND_TRIP_SEED to
// start from another seed) in the environment of test_app --gtest_filter='ExportRoundTripProperty.*'. A
// failure names the seed and the case, and describes the collection.
//
// The generator's names hold quotes, TABs, commas, line ends and letters beyond Latin, but never the words
// "SPECTRAL_NM" or "ColorBurst": File > Import looks for them anywhere in a CGATS.17 file to tell its X-Rite and
// ColorBurst kinds apart, so a CGATS.17 file holding such a name is meant to read as that kind.
#include "app/CollectionWindowFactory.h"
#include "app/ImportClassifier.h"
#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "collection/SpecimenTextBytes.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"
#include "files/ExportFormats.h"
#include "files/SpreadsheetText.h"
#include "model/CollectionDocument.h"
#include "model/Recalculate.h"
#include "model/SpecimenClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>

namespace kv {
namespace {

// ---- the generator --------------------------------------------------------------------------------------

// The largest Single, and the first value beyond it that rounds to infinity as a Single: every value below
// the bound is one a collection file holds, and so one that the program's readers take in.
const double kLargest = static_cast<double>(std::numeric_limits<float>::max());
const double kFirstRefused = 0x1.ffffffp+127;

double Between(std::mt19937_64& random, double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(random);
}

double EdgeValue(std::mt19937_64& random)
{
    const double sign = random() % 2 == 0 ? 1.0 : -1.0;
    switch (random() % 12) {
    case 0: return sign * kLargest;
    case 1: return sign * 3.4028235e38;
    case 2: return sign * std::nextafter(kFirstRefused, 0.0);
    case 3: return sign * 3.40282355e38;
    case 4: return sign * Between(random, kLargest, kFirstRefused);
    // Values whose hundredfold crosses the bound.
    case 5: return sign * 1e37;
    case 6: return sign * Between(random, kLargest / 100.0 * 0.999, kLargest / 100.0 * 1.001);
    case 7: return sign * (kFirstRefused / 100.0);
    case 8: return std::numeric_limits<double>::denorm_min();
    case 9: return -0.0;
    case 10: return sign * static_cast<double>(std::numeric_limits<float>::denorm_min());
    default: return sign * Between(random, 1e30, kLargest);
    }
}

// Pieces of names. No piece, and no run of them, spells SPECTRAL_NM or ColorBurst (see the top). RGB_R and
// CMYK_C are the marks of MeasureTool's colorant columns: a specimen so named is exported like any other.
const std::vector<std::string> kNamePieces{"a", "K", "x", "7", " ", "\"", "'", "\t", ",", "\r\n", "\n", "\r",
                                           "é", "Ω", "中", "ß", "ж", "-", ";", "#", "RGB_R", "CMYK_C"};

std::string Name(std::mt19937_64& random)
{
    const std::size_t length = random() % 9;
    std::string name;
    for (std::size_t k = 0; k < length; ++k)
        name += kNamePieces[random() % kNamePieces.size()];
    return name;
}

struct Sampling {
    std::int64_t start = 0;
    std::int64_t step = 0;
    std::int64_t count = 0;
};

Sampling AnySampling(std::mt19937_64& random)
{
    Sampling s;
    const auto kind = random() % 10;
    s.count = kind == 0 ? 1 : static_cast<std::int64_t>(2 + random() % 60);
    s.step = s.count == 1 ? 0 : static_cast<std::int64_t>(1 + random() % 20);
    // Starts below, inside and beyond 380-780 nm, so that ranges lie inside it, across its ends, or outside.
    s.start = static_cast<std::int64_t>(300 + random() % 520);
    if (kind == 1 && s.count > 1)
        s.start = 380, s.count = 400 / s.step + 1;
    return s;
}

std::shared_ptr<Specimen> Generated(std::mt19937_64& random, const Sampling& sampling, bool none)
{
    auto s = std::make_shared<Specimen>();
    s->Type = SpectrumType::Reflective;
    s->Id1 = Name(random);
    s->Instrument = "meter";
    const std::int64_t count = none ? 0 : sampling.count;
    s->DataStart = count > 0 ? sampling.start : 0;
    s->DataInc = count > 1 ? sampling.step : 0; // a spectrum of one value has no step, as the readers give it
    s->DataEnd = count > 0 ? sampling.start + sampling.step * (count - 1) : 0;
    s->ResizeSampledData(count);
    const double edges = std::array{0.0, 0.02, 0.2, 1.0}[random() % 4];
    const double phase = Between(random, 0.0, 6.0);
    for (std::int64_t k = 0; k < count; ++k) {
        const double w = static_cast<double>(s->DataStart + s->DataInc * k);
        s->DataOriginal[static_cast<std::size_t>(k)] =
            Between(random, 0.0, 1.0) < edges ? EdgeValue(random) : 0.5 + 0.45 * std::sin(w / 37.0 + phase);
    }
    ComputeAsRead(*s, DetachedViewing(CollectionViewing::Defaults()));
    return s;
}

std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '"') out += "\\\"";
        else out += c;
    }
    return out;
}

std::string Described(const std::vector<std::shared_ptr<Specimen>>& rows)
{
    std::ostringstream out;
    out.precision(17);
    for (const auto& s : rows) {
        out << "  \"" << Escaped(s->Id1) << "\" " << s->DataStart << "-" << s->DataEnd << " by " << s->DataInc << ", "
            << s->DataOriginal.size() << " values";
        for (std::size_t k = 0; k < s->DataOriginal.size(); ++k)
            if (!(std::fabs(s->DataOriginal[k]) <= 1.0))
                out << "; " << s->DataStart + s->DataInc * static_cast<std::int64_t>(k) << " nm: " << s->DataOriginal[k];
        out << "\n";
    }
    return out.str();
}

// ---- the formats ----------------------------------------------------------------------------------------

// A value as a text of the format holds it: printed through the writer's mask, read by the readers' rule.
double AsPrinted(double v, std::string_view mask, char decimalChar = '.')
{
    return ParseNumber(FormatMask(v, mask, decimalChar), decimalChar);
}

using Carried = std::vector<std::pair<std::int64_t, double>>;

// The values the format carries of a row, or nothing when it cannot carry the row.
using CarriedOf = std::function<std::optional<Carried>(const Specimen&)>;

std::optional<Carried> Checked(Carried values)
{
    for (const auto& [w, v] : values)
        if (!WithinSingleRange(v))
            return std::nullopt;
    return values;
}

// Every sample as measured, each value through its mask.
CarriedOf EverySample(std::function<std::string_view(double)> mask, char decimalChar)
{
    return [=](const Specimen& s) -> std::optional<Carried> {
        if (s.DataOriginal.empty())
            return std::nullopt;
        Carried out;
        for (std::size_t k = 0; k < s.DataOriginal.size(); ++k) {
            const double v = s.DataOriginal[k];
            if (!WithinSingleRange(v))
                return std::nullopt;
            out.emplace_back(s.DataStart + s.DataInc * static_cast<std::int64_t>(k), AsPrinted(v, mask(v), decimalChar));
        }
        return Checked(std::move(out));
    };
}

// The exchange text's 1-nm layout (the collection window drawing from the 1-nm data): the 1-nm data over the
// measured range where they stand, else every sample.
CarriedOf OneNanometre(std::function<std::string_view(double)> mask)
{
    return [=](const Specimen& s) -> std::optional<Carried> {
        if (!(s.Data1nmAvailable && s.DataVStart >= kGridStart && s.DataVEnd <= kGridEnd && s.DataVStart <= s.DataVEnd))
            return EverySample(mask, '.')(s);
        Spectrum401 scratch;
        const Spectrum401& data = s.Read1nm(scratch);
        Carried out;
        for (std::int64_t w = s.DataVStart; w <= s.DataVEnd; ++w) {
            const double v = data[static_cast<std::size_t>(w - kGridStart)];
            if (!WithinSingleRange(v))
                return std::nullopt;
            out.emplace_back(w, AsPrinted(v, mask(v)));
        }
        return Checked(std::move(out));
    };
}

// The wavelengths of a grid within 380-780 nm, each with the specimen's value there (its 1-nm data where they
// stand), scaled, printed, read and scaled back. Colorimetry, when the format carries it, must be available.
CarriedOf OnGrid(std::int64_t gridStep, std::string_view mask, double scale, bool colorimetry,
                 std::size_t leastColumns = 1, std::optional<std::int64_t> needed = std::nullopt)
{
    return [=](const Specimen& s) -> std::optional<Carried> {
        if (s.DataOriginal.empty() || (colorimetry && !s.ResultsAvailable))
            return std::nullopt;
        const std::int64_t step = gridStep > 0 ? gridStep : (s.DataOriginal.size() == 1 ? 1 : s.DataInc);
        Carried out;
        for (std::int64_t w = s.DataStart; w <= s.DataEnd; w += step) {
            if (w < 380 || w > 780)
                continue;
            const auto v = MeasuredValueAt(s, w);
            // The reader takes the field as printed, a percentage before it is divided by 100.
            if (!v || !WithinSingleRange(*v) || !WithinSingleRange(AsPrinted(*v * scale, mask)))
                return std::nullopt;
            out.emplace_back(w, AsPrinted(*v * scale, mask) / scale);
        }
        if (out.size() < leastColumns)
            return std::nullopt;
        if (needed && std::none_of(out.begin(), out.end(), [&](const auto& p) { return p.first == *needed; }))
            return std::nullopt;
        return Checked(std::move(out));
    };
}

std::string QuotedName(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        if (c == '"') c = '\'';
        else if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

struct Format {
    std::string name;
    std::function<ExportText(const std::vector<std::shared_ptr<Specimen>>&)> write;
    CarriedOf carried;
    std::function<std::optional<std::string>(std::string_view)> nameAsRead; // nothing: names are not carried
    bool exact = false; // a collection file: the values as Singles
};

ExportText Exported(const std::vector<std::shared_ptr<Specimen>>& rows, ExportChoice choice, char decimalChar = '.',
                    bool drawWithOriginalData = true)
{
    CollectionDocument doc;
    doc.setViewing(CollectionViewing::Defaults());
    doc.specimens() = rows;
    ExportContext context;
    context.decimalChar = decimalChar;
    context.drawWithOriginalData = drawWithOriginalData;
    context.today = {2026, 12, 31};
    return MakeExport(doc, rows, choice, context);
}

ExportChoice Choice(ExportFormat format)
{
    ExportChoice choice;
    choice.format = format;
    choice.xrite.chart = false; // spots: a chart refuses a patch left out
    return choice;
}

std::vector<Format> Formats()
{
    std::vector<Format> formats;
    const auto quoted = [](std::string_view n) { return std::optional<std::string>(QuotedName(n)); };
    const auto v5 = [](double) { return std::string_view("0.000000E+"); };
    const auto v3 = [](double v) {
        return std::string_view(v != 0.0 && std::fabs(v) < 0.0000005 ? "0.000000E+" : "0.000000");
    };
    for (const char decimal : {'.', ','}) {
        const std::string on = decimal == ',' ? ", decimal comma" : "";
        formats.push_back({"Kelvandrite 5.0" + on,
                           [=](const auto& rows) { return Exported(rows, Choice(ExportFormat::Kelvandrite5), decimal); },
                           EverySample(v5, decimal), quoted});
        formats.push_back({"Kelvandrite 3.0" + on,
                           [=](const auto& rows) { return Exported(rows, Choice(ExportFormat::Kelvandrite3), decimal); },
                           EverySample(v3, decimal), quoted});
    }
    formats.push_back({"Kelvandrite 5.0, 1-nm data",
                       [](const auto& rows) { return Exported(rows, Choice(ExportFormat::Kelvandrite5), '.', false); },
                       OneNanometre(v5), quoted});
    formats.push_back({"Kelvandrite 3.0, 1-nm data",
                       [](const auto& rows) { return Exported(rows, Choice(ExportFormat::Kelvandrite3), '.', false); },
                       OneNanometre(v3), quoted});
    {
        // With colorimetry beside the spectrum, which the reader passes over: a value of it beyond the range
        // a collection file holds bars no row.
        ExportChoice c = Choice(ExportFormat::Kelvandrite5);
        c.quantities.xyz = c.quantities.lab = c.quantities.uv = true;
        formats.push_back({"Kelvandrite 5.0 with XYZ, L*a*b* and u'v'", [=](const auto& rows) { return Exported(rows, c); },
                           EverySample(v5, '.'), quoted});
    }
    for (const bool decimalData : {true, false}) {
        ExportChoice c = Choice(ExportFormat::CGATS17);
        c.decimalData = decimalData;
        formats.push_back({decimalData ? "CGATS.17 0 - 1" : "CGATS.17 0 - 100%",
                           [=](const auto& rows) { return Exported(rows, c); },
                           OnGrid(0, decimalData ? "0.000000" : "##0.0000", decimalData ? 1.0 : 100.0, false), quoted});
    }
    {
        ExportChoice c = Choice(ExportFormat::CGATS17);
        c.quantities.lab = true;
        formats.push_back({"CGATS.17 0 - 1 with L*a*b*", [=](const auto& rows) { return Exported(rows, c); },
                           // The colorimetry must be a number, of any size: the reader passes it over.
                           [](const Specimen& s) -> std::optional<Carried> {
                               for (const double v : {s.Lstar, s.astar, s.bstar})
                                   if (!std::isfinite(v))
                                       return std::nullopt;
                               return OnGrid(0, "0.000000", 1.0, true)(s);
                           },
                           quoted});
    }
    formats.push_back({"X-Rite CGATS, spots", [](const auto& rows) { return Exported(rows, Choice(ExportFormat::XRiteCGATS)); },
                       [](const Specimen& s) -> std::optional<Carried> {
                           for (const double v : {s.Lstar, s.astar, s.bstar})
                               if (!std::isfinite(v))
                                   return std::nullopt;
                           return OnGrid(10, "0.000000", 1.0, true)(s);
                       },
                       [](std::string_view) { return std::optional<std::string>(); }});
    formats.push_back({"MeasureTool", [](const auto& rows) { return Exported(rows, Choice(ExportFormat::MeasureTool)); },
                       OnGrid(10, "0.000000", 1.0, false, 2, 560), quoted});
    formats.push_back({"Spreadsheet (Horiz.) comma",
                       [](const auto& rows) { return Exported(rows, Choice(ExportFormat::SpreadsheetComma), ','); },
                       // A header of one wavelength is read as the writer's only within 380-780 nm.
                       [](const Specimen& s) -> std::optional<Carried> {
                           if (s.DataOriginal.size() == 1 && (s.DataStart < 380 || s.DataStart > 780))
                               return std::nullopt;
                           return EverySample([](double) { return std::string_view("0.0#######E-##"); }, '.')(s);
                       },
                       [](std::string_view n) {
                           std::string id = FieldText(n);
                           for (char& c : id)
                               if (c == ',') c = ' ';
                           return std::optional<std::string>(id);
                       }});
    for (const std::int16_t version : {kCollectionVersion50, kCollectionVersion32})
        formats.push_back({"collection file " + std::to_string(version),
                           [version](const auto& rows) {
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
                           },
                           [](const Specimen& s) -> std::optional<Carried> {
                               Carried out;
                               for (std::size_t k = 0; k < s.DataOriginal.size(); ++k)
                                   out.emplace_back(s.DataStart + s.DataInc * static_cast<std::int64_t>(k),
                                                    static_cast<double>(static_cast<float>(s.DataOriginal[k])));
                               return out;
                           },
                           [](std::string_view n) { return std::optional<std::string>(n); }, true});
    return formats;
}

// ---- the property ---------------------------------------------------------------------------------------

struct Back {
    std::vector<std::shared_ptr<Specimen>> specimens;
    std::string refusal;
};

// File > Import: the format as the import recognises it from the bytes, and the reader it hands them to.
Back Imported(const std::string& bytes, bool collectionFile)
{
    Back back;
    if (collectionFile) {
        CollectionReadResult read = ReadCollection(bytes, {});
        if (!read.document) {
            for (const auto& m : read.messages)
                back.refusal += m;
            return back;
        }
        back.specimens = read.document->specimens();
        return back;
    }
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const ImportFormat format = ClassifyImportFile(bytes);
    const auto factory = MakeWinCollectionFactory();
    if (!factory->canImport(format)) {
        back.refusal = "recognised as " + std::string(ImportFormatName(format)) + ", which is not imported";
        return back;
    }
    std::shared_ptr<CollectionDocument> document;
    const QString refusal = factory->readImport(data, format, QStringLiteral("round trip.txt"), document);
    if (!refusal.isEmpty() || !document) {
        back.refusal = "as " + std::string(ImportFormatName(format)) + ": " + refusal.toStdString();
        return back;
    }
    back.specimens = document->specimens();
    return back;
}

// The specimens read back, in order, are the rows carried; the others are named as left out, in the notice
// beside the file or in the message that refuses it when none is left.
void ExpectRoundTrip(const std::string& formatName, const std::vector<std::shared_ptr<Specimen>>& rows,
                     const CarriedOf& carriedOf, const std::function<std::optional<std::string>(std::string_view)>& nameAsRead,
                     bool exact, const std::optional<std::string>& bytes, const std::string& refusalOrNotice,
                     std::string_view leftOutMessage, std::string_view allLeftOutMessage, bool collectionFile,
                     const std::function<Back(const std::string&)>& readBack)
{
    SCOPED_TRACE(formatName);
    std::vector<Carried> expected;
    std::vector<const Specimen*> kept;
    std::vector<std::string> leftOut;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (auto c = carriedOf(*rows[i])) {
            expected.push_back(std::move(*c));
            kept.push_back(rows[i].get());
        } else {
            leftOut.push_back(ExportedName(*rows[i], i));
        }
    }
    if (kept.empty()) {
        EXPECT_FALSE(bytes) << "a file of no row carried";
        EXPECT_EQ(refusalOrNotice, NamedSpecimens(allLeftOutMessage, leftOut));
        return;
    }
    ASSERT_TRUE(bytes) << "refused: " << refusalOrNotice;
    EXPECT_EQ(refusalOrNotice, leftOut.empty() ? std::string() : NamedSpecimens(leftOutMessage, leftOut));
    const Back back = readBack(*bytes);
    ASSERT_EQ(back.refusal, "") << "the program's own reader refuses what its writer wrote";
    ASSERT_EQ(back.specimens.size(), kept.size());
    (void)collectionFile;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE("row \"" + Escaped(kept[i]->Id1) + "\"");
        const Specimen& b = *back.specimens[i];
        if (const auto name = nameAsRead(kept[i]->Id1)) {
            EXPECT_EQ(Escaped(b.Id1), Escaped(*name));
        }
        const Carried& e = expected[i];
        ASSERT_EQ(b.DataOriginal.size(), e.size());
        if (e.empty())
            continue;
        EXPECT_EQ(b.DataStart, e.front().first);
        EXPECT_EQ(b.DataEnd, e.back().first);
        if (e.size() > 1) {
            EXPECT_EQ(b.DataInc, e[1].first - e[0].first);
        }
        for (std::size_t k = 0; k < e.size(); ++k) {
            const double v = e[k].second;
            // A text reader's division by 100 may differ from the scaled value in its last bit.
            const double tolerance = exact ? 0.0 : std::fabs(v) * 4 * std::numeric_limits<double>::epsilon();
            EXPECT_NEAR(b.DataOriginal[k], v, tolerance) << e[k].first << " nm";
            EXPECT_TRUE(WithinSingleRange(b.DataOriginal[k]));
        }
    }
}

class ExportRoundTripProperty : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

TEST_F(ExportRoundTripProperty, EveryWriterWritesWhatItsReaderTakesBackOrNamesTheRowLeftOut)
{
    const std::uint64_t seed = FromEnvironment("KV_ROUND_TRIP_SEED", 20261231);
    const std::uint64_t cases = FromEnvironment("KV_ROUND_TRIP_CASES", 300);
    const auto formats = Formats();
    const auto begun = std::chrono::steady_clock::now();
    for (std::uint64_t n = 0; n < cases; ++n) {
        std::mt19937_64 random(seed + n);
        const Sampling sampling = AnySampling(random);
        std::vector<std::shared_ptr<Specimen>> rows;
        const std::size_t count = 1 + random() % 5;
        for (std::size_t k = 0; k < count; ++k)
            rows.push_back(Generated(random, sampling, random() % 8 == 0));
        const std::string described = Described(rows);
        SCOPED_TRACE("seed " + std::to_string(seed + n) + " (case " + std::to_string(n) + " from seed " +
                     std::to_string(seed) + "):\n" + described);
        for (const Format& f : formats) {
            const ExportText t = f.write(rows);
            const bool collectionFile = f.exact;
            if (collectionFile) {
                // A collection file holds every row that came in through a reader.
                ASSERT_TRUE(t.bytes) << f.name << ": " << t.message;
            }
            ExpectRoundTrip(f.name, rows, f.carried, f.nameAsRead, f.exact, t.bytes, t.bytes ? t.notice : t.message,
                            kExportLeftOut, kExportAllLeftOut, collectionFile,
                            [collectionFile](const std::string& bytes) { return Imported(bytes, collectionFile); });
        }
        // Copy, then Paste: the clipboard's bytes as Copy makes them, read by Paste's reader.
        for (const char decimal : {'.', ','}) {
            std::vector<CopyLeftOut> leftOut;
            const QByteArray bytes = SpecimenTextBytes(rows, decimal, QStringLiteral("Copying %1"), nullptr, &leftOut);
            // The names left out, in the order of the rows (ExpectRoundTrip compares them), each under its
            // reason: a row that holds no spectral value has its own.
            const CarriedOf carried = EverySample([](double) { return std::string_view("0.000000E-00"); }, decimal);
            std::vector<bool> withoutValues;
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (!carried(*rows[i]))
                    withoutValues.push_back(std::min<std::int64_t>(rows[i]->NumData,
                                                                   std::ssize(rows[i]->DataOriginal)) <= 0);
            std::vector<std::string> names;
            std::vector<bool> saidWithoutValues;
            for (const auto& [name, noSpectralValue] : leftOut) {
                names.push_back(name);
                saidWithoutValues.push_back(noSpectralValue);
            }
            EXPECT_EQ(saidWithoutValues, withoutValues);
            std::string notice;
            if (!names.empty())
                notice = NamedSpecimens(names.size() == rows.size() ? kCopyNothing : kCopyLeftOut, names);
            std::optional<std::string> text;
            if (!bytes.isEmpty())
                text = bytes.toStdString();
            ExpectRoundTrip(std::string("Copy, Paste") + (decimal == ',' ? ", decimal comma" : ""), rows,
                            EverySample([](double) { return std::string_view("0.000000E-00"); }, decimal),
                            [](std::string_view n) {
                                std::string id(n);
                                for (char& c : id)
                                    if (c == '\t' || c == '\f') c = ' ';
                                return std::optional<std::string>(id);
                            },
                            false, text, notice, kCopyLeftOut, kCopyNothing, false, [decimal](const std::string& b) {
                                ClipboardReadResult read = ReadSpecimenClipboardText(b, decimal);
                                return Back{std::move(read.specimens), read.error};
                            });
        }
        if (HasFatalFailure() || HasNonfatalFailure())
            break; // the first case that fails is the one to look at
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    RecordProperty("cases", std::to_string(cases));
    std::cout << cases << " collections from seed " << seed << " through " << formats.size() + 2 << " writers in "
              << seconds << " s\n";
}

} // namespace
} // namespace kv
