#include "app/ImportClassifier.h"

#include "app/CollectionWindowFactory.h"
#include "base/TextLines.h"
#include "files/CgatsLine.h"
#include "files/CgatsReader.h"

#include <QDir>
#include <QFile>

#include "colour/ReferenceTables.h"
#include "files/ExportFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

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
        {"CGATS X-Rite in lower case", "CGATS.17\nSAMPLE_NAME\tspectral_nm380\tSPECTRAL_NM390\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS numbered fields from 400 nm are not X-Rite", "CGATS.17\nSAMPLE_NAME\tSPECTRAL_NM400\tSPECTRAL_NM410\n",
         ImportFormat::CGATS17},
        {"CGATS the X-Rite data format from 400 nm",
         "CGATS.17\r\nBEGIN_DATA_FORMAT\r\n"
         "SAMPLE_ID\tSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B\tSPECTRAL_NM400\tSPECTRAL_NM410\r\nEND_DATA_FORMAT\r\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS that layout in a name, not after BEGIN_DATA_FORMAT",
         "CGATS.17\nBEGIN_DATA\nSAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B SPECTRAL_NM400\n", ImportFormat::CGATS17},
        {"CGATS a format of other fields after the X-Rite ones",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B SPECTRAL_NM400 SPECTRAL_PCT\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS a numbered field on the third line of the data format",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nCMYK_C CMYK_M\n\n  spectral_nm400\nEND_DATA_FORMAT\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS a wavelength in four digits",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID SPECTRAL_NM0380\nEND_DATA_FORMAT\n", ImportFormat::XRiteCGATS17},
        {"CGATS a wavelength with decimals",
         "CGATS.17\rBEGIN_DATA_FORMAT\rSAMPLE_ID\tSPECTRAL_NM400.0\rEND_DATA_FORMAT\r", ImportFormat::XRiteCGATS17},
        {"CGATS the second data format holds the numbered field",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\nEND_DATA\n"
         "BEGIN_DATA_FORMAT\nSPECTRAL_NM400\nEND_DATA_FORMAT\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS no wavelength right after SPECTRAL_NM",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID SPECTRAL_NM_400 SPECTRAL_NMx4 SPECTRAL_NM\nEND_DATA_FORMAT\n",
         ImportFormat::CGATS17},
        {"CGATS a quoted numbered name is no field name",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID \"SPECTRAL_NM400\"\nEND_DATA_FORMAT\n", ImportFormat::CGATS17},
        {"CGATS a numbered name on the BEGIN_DATA_FORMAT line",
         "CGATS.17\nBEGIN_DATA_FORMAT SPECTRAL_NM400\nSAMPLE_ID\nEND_DATA_FORMAT SPECTRAL_NM400\n",
         ImportFormat::CGATS17},
        {"CGATS a numbered name after END_DATA_FORMAT",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nSPECTRAL_NM400\n", ImportFormat::CGATS17},
        {"CGATS a keyword value holding a numbered name",
         "CGATS.17\nORIGINATOR \"SPECTRAL_NM400\"\nKEYWORD SPECTRAL_NM400\nBEGIN_DATA_FORMAT\nSAMPLE_ID\n"
         "END_DATA_FORMAT\n",
         ImportFormat::CGATS17},
        // Records whose first fields are the format's keywords stay records.
        {"CGATS records that read as a data format",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\nBEGIN_DATA_FORMAT\nSPECTRAL_NM400\n"
         "END_DATA\n",
         ImportFormat::CGATS17},
        {"CGATS numbered fields all from 900 nm",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID SPECTRAL_NM900 SPECTRAL_NM910 SPECTRAL_NM9\nEND_DATA_FORMAT\n",
         ImportFormat::XRiteCGATS17},
        // A keyword is the whole first field: a longer one opens or closes nothing.
        {"CGATS BEGIN_DATA_FORMAT_NOTE opens no format",
         "CGATS.17\nBEGIN_DATA_FORMAT_NOTE\nSAMPLE_ID SPECTRAL_NM400\n", ImportFormat::CGATS17},
        {"CGATS BEGIN_DATAX opens no records",
         "CGATS.17\nBEGIN_DATAX\nBEGIN_DATA_FORMAT\nSAMPLE_ID SPECTRAL_NM400\n", ImportFormat::XRiteCGATS17},
        {"CGATS END_DATA_X closes no records",
         "CGATS.17\nBEGIN_DATA\nEND_DATA_X\nBEGIN_DATA_FORMAT\nSPECTRAL_NM400\n", ImportFormat::CGATS17},
        {"CGATS END_DATA_FORMATX closes no format",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMATX\nSPECTRAL_NM400\n", ImportFormat::XRiteCGATS17},
        {"CGATS a quoted END_DATA is a record",
         "CGATS.17\nBEGIN_DATA\n\"END_DATA\"\nBEGIN_DATA_FORMAT\nSPECTRAL_NM400\n", ImportFormat::CGATS17},
        // The keywords and names as the readers convert a line: control characters, DEL and U+00FF dropped,
        // C3 BF being U+00FF only on a line of UTF-8.
        {"CGATS a format opened among dropped characters",
         "CGATS.17\r\n\x01 \tBEGIN\x7F_DATA_FORMAT\xC3\xBF\r\nSAMPLE_ID SPEC\x01TRAL_NM400\r\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS a format closed among dropped characters",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\n\xFF END_DATA_FORMAT \xE9\nSPECTRAL_NM400\n", ImportFormat::CGATS17},
        {"CGATS records closed among dropped characters",
         "CGATS.17\nBEGIN_DATA\n\xC3\xBF\tEND\x1F_DATA\nBEGIN_DATA_FORMAT\nSPECTRAL_NM400\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS C3 BF on a line of Windows-1252 is kept",
         "CGATS.17\nBEGIN\xC3\xBF_DATA_FORMAT \xE9\nSAMPLE_ID SPECTRAL_NM400\n", ImportFormat::CGATS17},
        {"CGATS C3 BF in a name of a line of Windows-1252 is kept",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID \xE9 SPECTRAL\xC3\xBF_NM400\n", ImportFormat::CGATS17},
        {"CGATS the words split over lines or by a control character",
         "CGATS.17\nSPECTRAL_\r\nNM380 SPECTRAL\x01_NM380 Color\rBurst Color\xFF" "Burst\n", ImportFormat::CGATS17},
        {"CGATS ColorBurst after Windows-1252 text, over CR", "CGATS.17\r\xE9\r\xE9 COLORburst\r",
         ImportFormat::ColorBurstCGATS17},
        {"CGATS NM380 on the second line after a byte-order mark", "\xEF\xBB\xBF" "CGATS.17\rSPECTRAL_NM380",
         ImportFormat::XRiteCGATS17},
        {"CGATS the X-Rite fixed fields with no spectral one",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B\n", ImportFormat::CGATS17},
        {"CGATS a name holding NM380 is X-Rite", "CGATS.17\nBEGIN_DATA\n1\t\"SPECTRAL_NM380 cal\"\n",
         ImportFormat::XRiteCGATS17},
        {"CGATS ColorBurst in lower case", "CGATS.17\nORIGINATOR\t\"colorburst rip\"\n",
         ImportFormat::ColorBurstCGATS17},
        {"CGATS pairs of SPECTRAL_NM are generic", "CGATS.17\nSAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_PCT\n", ImportFormat::CGATS17},
        {"CGATS NM380 only in first line is not X-Rite", "CGATS.17 SPECTRAL_NM380\nx\n", ImportFormat::CGATS17},
        {"byte-order mark skipped", "\xEF\xBB\xBFKelvandrite\t5.0\r\n", ImportFormat::Kelvandrite5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportFormatName(ClassifyImportFile(c.bytes)), ImportFormatName(c.expected)) << c.label;
}

// The program's own CGATS.17 export, with names and an instrument that hold words close to the flavours'
// (a numbered SPECTRAL_NM among them), is recognised as CGATS.17 and read back by that reader.
// A reflective specimen measured every 10 nm from start to end, of values rising from 0.1.
std::shared_ptr<Specimen> Every10nm(std::string id, std::int64_t start, std::int64_t end)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = std::move(id);
    s->Type = SpectrumType::Reflective;
    s->DataStart = start;
    s->DataInc = 10;
    s->DataEnd = end;
    const auto n = static_cast<std::size_t>((end - start) / 10 + 1);
    s->ResizeSampledData(n);
    for (std::size_t k = 0; k < n; ++k)
        s->DataOriginal[k] = 0.1 + 0.02 * static_cast<double>(k);
    return s;
}

// The specimens in the document, with their colorimetry, as an import leaves them.
bool Computed(CollectionDocument& document, const std::vector<std::shared_ptr<Specimen>>& rows)
{
    BuildReferenceTables();
    document.setViewing(CollectionViewing::Defaults());
    for (const auto& s : rows) {
        document.specimens().push_back(s);
        if (!ComputeAsRead(*s, document.viewing())) return false;
    }
    return true;
}

TEST(ImportClassifier, TheOwnCGATS17ExportOfNamesLikeTheFlavoursIsCGATS17)
{
    const auto specimen = [](std::string id) {
        auto s = Every10nm(std::move(id), 380, 780);
        s->Instrument = "spectral_nm2 filter";
        return s;
    };
    const std::vector rows{specimen("spectral_nm2 filter"), specimen("SPECTRAL_NM 5 x"), specimen("nm380")};
    CollectionDocument document;
    ASSERT_TRUE(Computed(document, rows));
    for (const bool decimal : {true, false}) {
        ExportChoice choice;
        choice.format = ExportFormat::CGATS17;
        choice.decimalData = decimal;
        const ExportText text = MakeExport(document, rows, choice, ExportContext{});
        ASSERT_TRUE(text.bytes) << text.message;
        ASSERT_NE(text.bytes->find("spectral_nm2 filter"), std::string::npos);
        EXPECT_EQ(ImportFormatName(ClassifyImportFile(*text.bytes)), ImportFormatName(ImportFormat::CGATS17))
            << decimal;

        const auto read = ReadCGATSText(*text.bytes, CgatsFlavour::CGATS17, {});
        ASSERT_TRUE(read.document) << read.message;
        ASSERT_EQ(read.document->specimens().size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Specimen& b = *read.document->specimens()[i];
            EXPECT_EQ(b.Id1, rows[i]->Id1);
            EXPECT_EQ(b.Instrument, "spectral_nm2 filter");
            ASSERT_EQ(b.DataOriginal.size(), 41u);
            EXPECT_NEAR(b.DataOriginal[40], rows[i]->DataOriginal[40], 1e-6);
        }
    }
}

// The program's own X-Rite export of a specimen measured from 400 nm has no SPECTRAL_NM380 column; File > Import
// still knows it by its data format, and the X-Rite reader takes every value back.
TEST(ImportClassifier, TheOwnXRiteExportFrom400nmIsXRite)
{
    // X-Rite writes patch names: the specimen's name is not in the file.
    const auto s = Every10nm("ColorBurst proof", 400, 700);
    CollectionDocument document;
    ASSERT_TRUE(Computed(document, {s}));
    ExportChoice choice;
    choice.format = ExportFormat::XRiteCGATS;
    choice.xrite.chart = false;
    const std::vector rows{s};
    const ExportText text = MakeExport(document, rows, choice, ExportContext{});
    ASSERT_TRUE(text.bytes) << text.message;
    ASSERT_EQ(text.bytes->find("SPECTRAL_NM380"), std::string::npos);
    ASSERT_EQ(ImportFormatName(ClassifyImportFile(*text.bytes)), ImportFormatName(ImportFormat::XRiteCGATS17));
    const auto read = ReadCGATSText(*text.bytes, CgatsFlavour::XRite, {});
    ASSERT_TRUE(read.document) << read.message;
    ASSERT_EQ(read.document->specimens().size(), 1u);
    const Specimen& b = *read.document->specimens()[0];
    EXPECT_EQ(b.DataStart, 400);
    EXPECT_EQ(b.DataEnd, 700);
    ASSERT_EQ(b.DataOriginal.size(), 31u);
    for (std::size_t k = 0; k < 31; ++k)
        EXPECT_NEAR(b.DataOriginal[k], s->DataOriginal[k], 1e-6) << k;
}

// What File > Import makes of a file: the format it recognises, and the specimens its reader gives, or the
// reader's refusal.
struct Imported {
    ImportFormat format = ImportFormat::Unknown;
    std::vector<std::shared_ptr<Specimen>> specimens;
    std::string refusal;
};

Imported Import(const std::string& bytes)
{
    Imported result;
    result.format = ClassifyImportFile(bytes);
    const auto factory = MakeWinCollectionFactory();
    if (!factory->canImport(result.format)) {
        result.refusal = "not imported";
        return result;
    }
    std::shared_ptr<CollectionDocument> document;
    result.refusal = factory
                         ->readImport(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), result.format,
                                      QStringLiteral("other tool.txt"), document)
                         .toStdString();
    if (document) result.specimens = document->specimens();
    return result;
}

// A field of another tool's X-Rite layout other than the spectrum, as that tool fills it for record r.
std::string OtherField(const std::string& name, int r)
{
    if (name == "SAMPLE_ID") return std::to_string(r + 1);
    if (name == "SAMPLE_NAME") return r == 0 ? "A1" : "\"Cyan 100\"";
    if (name == "SAMPLE_FILTER") return "M0";
    if (name.starts_with("CMYK_")) return r == 0 ? "0" : "100";
    if (name == "LAB_H") return "233.42";
    return r == 0 ? "95.12" : "-37.20"; // the L*a*b*, LAB_C and XYZ values
}

// The value of record r at the k-th wavelength.
double ValueAt(int r, std::size_t k)
{
    return 0.05 + 0.02 * static_cast<double>(k) + 0.1 * r;
}

struct OtherLayout {
    const char* label;
    std::vector<std::string> before;  // fields before the spectrum
    std::vector<std::string> after;   // fields after it
    std::string spectral;             // the spectral field's name, %d for the wavelength
    int start = 400;
    int end = 700;
    std::size_t linesOfFormat = 1;    // the data format spread over this many lines
    char separator = '\t';
};

// A CGATS.17 file of two records in that layout, as another tool writes it: its own header, the fields in
// the order given, the values with four decimals.
std::string OtherToolsFile(const OtherLayout& layout)
{
    std::vector<std::string> names = layout.before;
    for (int w = layout.start; w <= layout.end; w += 10) {
        char name[40];
        std::snprintf(name, sizeof name, layout.spectral.c_str(), w);
        names.emplace_back(name);
    }
    names.insert(names.end(), layout.after.begin(), layout.after.end());
    const std::string sep(1, layout.separator);
    std::string text = "CGATS.17\r\nORIGINATOR\t\"Press Profiler 3.2\"\r\nDESCRIPTOR\t\"Proof target\"\r\n"
                       "CREATED\t\"2023-11-02T10:14:07\"\r\nINSTRUMENTATION\t\"i1Pro 2\"\r\n"
                       "MEASUREMENT_SOURCE\t\"Illumination=D50 ObserverAngle=2 WhiteBase=Abs Filter=No\"\r\n"
                       "KEYWORD\t\"SAMPLE_ID\"\r\nNUMBER_OF_FIELDS\t" + std::to_string(names.size()) +
                       "\r\nBEGIN_DATA_FORMAT\r\n";
    const std::size_t perLine = (names.size() + layout.linesOfFormat - 1) / layout.linesOfFormat;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += names[i] + (i + 1 == names.size() || (i + 1) % perLine == 0 ? "\r\n" : sep);
    text += "END_DATA_FORMAT\r\nNUMBER_OF_SETS\t2\r\nBEGIN_DATA\r\n";
    const std::size_t values = static_cast<std::size_t>((layout.end - layout.start) / 10 + 1);
    for (int r = 0; r < 2; ++r) {
        std::vector<std::string> fields;
        for (const auto& f : layout.before) fields.push_back(OtherField(f, r));
        for (std::size_t k = 0; k < values; ++k) {
            char value[16];
            std::snprintf(value, sizeof value, "%.4f", ValueAt(r, k));
            fields.emplace_back(value);
        }
        for (const auto& f : layout.after) fields.push_back(OtherField(f, r));
        for (std::size_t i = 0; i < fields.size(); ++i) text += fields[i] + (i + 1 == fields.size() ? "\r\n" : sep);
    }
    return text + "END_DATA\r\n";
}

// Other tools' X-Rite layouts, from 400 nm or with no SPECTRAL_NM380 field: File > Import reads each as
// X-Rite, every value at the wavelength its field names, the names from SAMPLE_NAME, the other fields
// passed over.
TEST(ImportClassifier, OtherToolsXRiteLayoutsAreReadWithTheirSpectra)
{
    const std::vector<std::string> lab{"LAB_L", "LAB_A", "LAB_B"};
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> idName{"SAMPLE_ID", "SAMPLE_NAME"};
    const std::string nm = "SPECTRAL_NM%d";
    const OtherLayout layouts[] = {
        {"CMYK and L*a*b* before the spectra", with(with(idName, {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}), lab), {},
         nm},
        {"SAMPLE_FILTER after SAMPLE_NAME", with(with(idName, {"SAMPLE_FILTER"}), lab), {}, nm},
        {"SAMPLE_FILTER first", with(with({"SAMPLE_FILTER"}, idName), lab), {}, nm},
        {"LAB_C and LAB_H after LAB_B", with(with(idName, lab), {"LAB_C", "LAB_H"}), {}, nm},
        {"LAB_C and LAB_H at the end", with(idName, lab), {"LAB_C", "LAB_H"}, nm},
        {"XYZ before the spectra", with(with(idName, {"XYZ_X", "XYZ_Y", "XYZ_Z"}), lab), {}, nm},
        {"no L*a*b*, blanks between fields", idName, {}, nm, 400, 700, 1, ' '},
        {"SAMPLE_ID and the spectra only", {"SAMPLE_ID"}, {}, nm},
        {"SAMPLE_NAME before SAMPLE_ID", with({"SAMPLE_NAME", "SAMPLE_ID"}, lab), {}, nm},
        {"SPECTRAL_NM0400", with(idName, lab), {}, "SPECTRAL_NM%04d"},
        {"SPECTRAL_NM0380", with(idName, lab), {}, "SPECTRAL_NM%04d", 380, 730},
        {"SPECTRAL_NM400.0", with(idName, lab), {}, "SPECTRAL_NM%d.0"},
        {"the data format over four lines", with(idName, lab), {}, nm, 400, 700, 4},
    };
    for (const OtherLayout& layout : layouts) {
        SCOPED_TRACE(layout.label);
        const Imported imported = Import(OtherToolsFile(layout));
        EXPECT_EQ(ImportFormatName(imported.format), ImportFormatName(ImportFormat::XRiteCGATS17));
        ASSERT_EQ(imported.refusal, "");
        ASSERT_EQ(imported.specimens.size(), 2u);
        const bool named = std::find(layout.before.begin(), layout.before.end(), "SAMPLE_NAME") != layout.before.end();
        const std::size_t values = static_cast<std::size_t>((layout.end - layout.start) / 10 + 1);
        for (int r = 0; r < 2; ++r) {
            const Specimen& s = *imported.specimens[static_cast<std::size_t>(r)];
            EXPECT_EQ(s.Id1, !named ? "" : r == 0 ? "A1" : "Cyan 100");
            EXPECT_EQ(s.DataStart, layout.start);
            EXPECT_EQ(s.DataInc, 10);
            EXPECT_EQ(s.DataEnd, layout.end);
            ASSERT_EQ(s.DataOriginal.size(), values);
            for (std::size_t k = 0; k < values; ++k) EXPECT_NEAR(s.DataOriginal[k], ValueAt(r, k), 1e-12) << k;
        }
    }

    // The smallest: one field for the number and one for 400 nm, and one record.
    const Imported smallest = Import("CGATS.17\nNUMBER_OF_FIELDS 2\nBEGIN_DATA_FORMAT\nSAMPLE_ID SPECTRAL_NM400\n"
                                     "END_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n1 0.5\nEND_DATA\n");
    EXPECT_EQ(ImportFormatName(smallest.format), ImportFormatName(ImportFormat::XRiteCGATS17));
    ASSERT_EQ(smallest.refusal, "");
    ASSERT_EQ(smallest.specimens.size(), 1u);
    EXPECT_EQ(smallest.specimens[0]->DataStart, 400);
    EXPECT_EQ(smallest.specimens[0]->DataEnd, 400);
    EXPECT_EQ(smallest.specimens[0]->DataOriginal, std::vector<double>{0.5});
}

// What the X-Rite reader cannot take is refused naming the line and the field, never read as other values.
TEST(ImportClassifier, AnXRiteLayoutTheReaderCannotTakeIsRefusedNamingLineAndField)
{
    OtherLayout layout{"", {"SAMPLE_ID", "SAMPLE_NAME"}, {}, "SPECTRAL_NM%d"};
    const std::string file = OtherToolsFile(layout);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = file;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The names stand on line 10, the first record on line 14.
    const std::pair<std::string, std::string> cases[] = {
        {replaced("SPECTRAL_NM410", "SPECTRAL_NM410.5"), RefusalAt(kCgatsNotANumber, 10, "SPECTRAL_NM410.5")},
        {replaced("SPECTRAL_NM410", "SPECTRAL_NM410nm"), RefusalAt(kCgatsNotANumber, 10, "SPECTRAL_NM410nm")},
        {replaced("SPECTRAL_NM420", "SPECTRAL_NM425"), RefusalAt(kCgatsUnevenWavelengths, 10, "SPECTRAL_NM425")},
        {replaced("SPECTRAL_NM420", "SPECTRAL_NM"), RefusalAt(kCgatsNotANumber, 10, "SPECTRAL_NM")},
        {replaced("\t0.0900", "\t9 %"), RefusalAt(kCgatsLongRecord, 14)},
        {replaced("\t0.0900", "\tn/a"), RefusalAt(kCgatsNotANumber, 14, "SPECTRAL_NM420")},
    };
    for (const auto& [text, message] : cases) {
        const Imported imported = Import(text);
        EXPECT_EQ(ImportFormatName(imported.format), ImportFormatName(ImportFormat::XRiteCGATS17));
        EXPECT_TRUE(imported.specimens.empty()) << message;
        EXPECT_NE(imported.refusal.find(message), std::string::npos) << imported.refusal;
    }
}

// A name or keyword value that holds a numbered SPECTRAL_NM stands outside every data format: the file stays
// CGATS.17 and is read as such, its pair with its value; a file where that reader finds no spectrum is refused.
TEST(ImportClassifier, ANameOrKeywordHoldingSpectralNm400LeavesTheFileCGATS17)
{
    const std::string pairs = "CGATS.17\r\nORIGINATOR\t\"SPECTRAL_NM400 exporter\"\r\nKEYWORD\t\"SPECTRAL_NM400\"\r\n"
                              "NUMBER_OF_FIELDS\t3\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_DEC\r\n"
                              "END_DATA_FORMAT\r\nNUMBER_OF_SETS\t2\r\nBEGIN_DATA\r\n"
                              "\"SPECTRAL_NM400 patch\"\t400\t0.25\r\nSPECTRAL_NM400\t410\t0.5\r\nEND_DATA\r\n";
    const Imported read = Import(pairs);
    EXPECT_EQ(ImportFormatName(read.format), ImportFormatName(ImportFormat::CGATS17));
    ASSERT_EQ(read.refusal, "");
    ASSERT_EQ(read.specimens.size(), 2u);
    EXPECT_EQ(read.specimens[0]->Id1, "SPECTRAL_NM400 patch");
    EXPECT_EQ(read.specimens[0]->DataStart, 400);
    EXPECT_EQ(read.specimens[0]->DataOriginal, std::vector<double>{0.25});
    EXPECT_EQ(read.specimens[1]->DataStart, 410);
    EXPECT_EQ(read.specimens[1]->DataOriginal, std::vector<double>{0.5});

    // The word stands only in a keyword value and a name, over a format of other fields.
    const std::string none = "CGATS.17\r\nORIGINATOR\t\"SPECTRAL_NM400\"\r\nNUMBER_OF_FIELDS\t2\r\n"
                             "BEGIN_DATA_FORMAT\r\nSAMPLE_ID\tLAB_L\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t1\r\n"
                             "BEGIN_DATA\r\n\"SPECTRAL_NM400\"\t50\r\nEND_DATA\r\n";
    const Imported refused = Import(none);
    EXPECT_EQ(ImportFormatName(refused.format), ImportFormatName(ImportFormat::CGATS17));
    EXPECT_TRUE(refused.specimens.empty());
    EXPECT_NE(refused.refusal.find(RefusalAt(kCgatsNoSpectralData, 9)), std::string::npos) << refused.refusal;
}

// The fuzz targets' hand-made seeds of other tools' CGATS.17 files are recognised as their names say
// (xrite_, generic_) and read through File > Import with a value in every specimen.
TEST(ImportClassifier, TheFuzzSeedsOfOtherToolsFilesAreReadAsTheirKind)
{
    int seen = 0;
    for (const char* target : {"import_classifier", "cgats"}) {
        const QDir dir(QStringLiteral(KV_SOURCE_DIR "/fuzz/") + QString::fromLatin1(target) + QStringLiteral("/seeds"));
        const QStringList seeds = dir.entryList({QStringLiteral("xrite_*"), QStringLiteral("generic_*")}, QDir::Files);
        for (const QString& name : seeds) {
            SCOPED_TRACE(name.toStdString());
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const Imported imported = Import(bytes.toStdString());
            EXPECT_EQ(ImportFormatName(imported.format),
                      ImportFormatName(name.startsWith(QStringLiteral("xrite_")) ? ImportFormat::XRiteCGATS17
                                                                                 : ImportFormat::CGATS17));
            EXPECT_EQ(imported.refusal, "");
            EXPECT_FALSE(imported.specimens.empty());
            for (const auto& s : imported.specimens) EXPECT_FALSE(s->DataOriginal.empty());
            ++seen;
        }
    }
    EXPECT_GE(seen, 10);
}

// The flavour of a CGATS.17 file by its rules said as plainly as they can be: every line decoded and
// converted as the readers convert it, and looked at whole.
ImportFormat PlainCGATS17Flavour(std::string_view bytes)
{
    TextLineReader reader(bytes);
    std::string line;
    reader.readLine(line);
    bool colorBurst = ContainsIgnoreCase(line, "ColorBurst");
    enum class Block { Header, Format, Data } block = Block::Header;
    std::vector<std::string_view> fields;
    while (reader.readLine(line)) {
        if (ContainsIgnoreCase(line, "SPECTRAL_NM380")) return ImportFormat::XRiteCGATS17;
        colorBurst = colorBurst || ContainsIgnoreCase(line, "ColorBurst");
        const std::string converted = ConvertLine(line);
        SplitTabFields(converted, fields);
        const std::string_view first = fields.empty() ? std::string_view{} : fields.front();
        if (block == Block::Data) {
            if (EqualsIgnoreCase(first, "END_DATA")) block = Block::Header;
        } else if (block == Block::Header) {
            if (EqualsIgnoreCase(first, "BEGIN_DATA_FORMAT")) block = Block::Format;
            else if (EqualsIgnoreCase(first, "BEGIN_DATA")) block = Block::Data;
        } else if (EqualsIgnoreCase(first, "END_DATA_FORMAT")) {
            block = Block::Header;
        } else {
            for (const std::string_view name : fields)
                if (name.size() > 11 && StartsWithIgnoreCase(name, "SPECTRAL_NM") && name[11] >= '0' && name[11] <= '9')
                    return ImportFormat::XRiteCGATS17;
        }
    }
    return colorBurst ? ImportFormat::ColorBurstCGATS17 : ImportFormat::CGATS17;
}

std::string Escaped(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += b >= 32 && b < 127 && b != '\\' ? std::string(1, c) : std::string(hex);
    }
    return out;
}

// Generated CGATS.17 files of the flavours' words, the blocks' keywords, separators, characters the readers
// drop, text that is no UTF-8 and every line end, the words in mixed case and now and then cut: File > Import
// recognises each as the plain rules do.
TEST(ImportClassifier, GeneratedCGATS17FilesAreRecognisedAsThePlainRulesSay)
{
    const std::vector<std::string> words = {
        "SPECTRAL_NM380", "SPECTRAL_NM400", "SPECTRAL_NM9", "SPECTRAL_NM", "SPECTRAL_NMx", "ColorBurst", "END_DATA",
        "BEGIN_DATA", "BEGIN_DATA_FORMAT", "END_DATA_FORMAT", "BEGIN_DATA_FORMAT_NOTE", "SAMPLE_ID", "0.5"};
    const std::vector<std::string> separators = {" ", "\t", "  ", "\"", "\x01", "\x7F", "\xFF", "\xC3\xBF", "\xE9"};
    const std::vector<std::string> ends = {"\n", "\r\n", "\r"};
    constexpr unsigned kSeed = 20261231;
    std::mt19937 random(kSeed);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    int failures = 0;
    for (int n = 0; n < 20000 && failures < 5; ++n) {
        std::string file = pick(4) == 0 ? "\xEF\xBB\xBF" "CGATS.17" : "CGATS.17";
        for (std::size_t lines = pick(10); lines > 0; --lines) {
            file += ends[pick(ends.size())];
            for (std::size_t k = pick(3); k > 0; --k) file += separators[pick(separators.size())];
            for (std::size_t tokens = 1 + pick(4); tokens > 0; --tokens) {
                std::string word = words[pick(words.size())];
                for (char& c : word)
                    if (pick(3) == 0) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (pick(6) == 0) {
                    const std::string& cut = pick(2) ? separators[pick(separators.size())] : ends[pick(ends.size())];
                    word.insert(pick(word.size() + 1), cut);
                }
                file += word + separators[pick(3) ? pick(2) : pick(separators.size())];
            }
        }
        const ImportFormat expected = PlainCGATS17Flavour(file);
        if (ClassifyImportFile(file) != expected) {
            ++failures;
            ADD_FAILURE() << "seed " << kSeed << ", file " << n << " should be " << ImportFormatName(expected) << ": "
                          << Escaped(file);
        }
    }
}

// Blanks and TABs before the first line's word, as hand-edited files and some tools leave them, hide no file's
// kind: each CGATS.17 flavour and each format named by its first line is recognised behind them, and the
// CGATS.17 files are read whole.
TEST(ImportClassifier, BlanksAndTabsBeforeTheFirstLinesWordLeaveTheFilesKind)
{
    const std::string xrite = OtherToolsFile(OtherLayout{"", {"SAMPLE_ID", "SAMPLE_NAME"}, {}, "SPECTRAL_NM%d"});
    const std::string generic = "CGATS.17\r\nNUMBER_OF_FIELDS\t3\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\tSPECTRAL_NM\t"
                                "SPECTRAL_DEC\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\nA1\t400\t0.25\r\n"
                                "END_DATA\r\n";
    for (const std::string before : {" ", "\t", " \t  ", "\t\t", "\xEF\xBB\xBF\t "}) {
        SCOPED_TRACE(Escaped(before));
        const Imported x = Import(before + xrite);
        EXPECT_EQ(ImportFormatName(x.format), ImportFormatName(ImportFormat::XRiteCGATS17));
        EXPECT_EQ(x.refusal, "");
        EXPECT_EQ(x.specimens.size(), 2u);
        const Imported g = Import(before + generic);
        EXPECT_EQ(ImportFormatName(g.format), ImportFormatName(ImportFormat::CGATS17));
        EXPECT_EQ(g.refusal, "");
        ASSERT_EQ(g.specimens.size(), 1u);
        EXPECT_EQ(g.specimens[0]->DataOriginal, std::vector<double>{0.25});

        const Case cases[] = {
            {"ColorBurst", "cgats.17\tColorBurst\nBEGIN_DATA\n", ImportFormat::ColorBurstCGATS17},
            {"own v3", "Kelvandrite\t3.0\n", ImportFormat::Kelvandrite3},
            {"MeasureTool", "LGOROWLENGTH\t1\n", ImportFormat::MeasureTool},
            {"SOCS", "SPECTRUM\n", ImportFormat::SOCS},
            {"SolarLaser", "Channel\t1\n", ImportFormat::SolarLaserSDH},
            {"Spectro 1", "date-time,name,code,brand\n", ImportFormat::Spectro1},
            {"nothing but blanks", "\t\r\nCGATS.17\n", ImportFormat::Unknown},
        };
        for (const Case& c : cases)
            EXPECT_EQ(ImportFormatName(ClassifyImportFile(before + c.bytes)), ImportFormatName(c.expected)) << c.label;
    }
}

// A data format on one line of endless short fields is gone through as any other, in ASCII and in Windows-1252
// text alike: a numbered field at its end makes the file X-Rite, and only when END_DATA_FORMAT does not open it.
TEST(ImportClassifier, ADataFormatOfEndlessShortFieldsIsGoneThroughToItsEnd)
{
    for (const std::string field : {"a ", "\xE9 ", "\xC3\xA9\t", "\x01 "}) {
        std::string many;
        for (int k = 0; k < 100000; ++k) many += field;
        SCOPED_TRACE(Escaped(field));
        const std::string format = "CGATS.17\nBEGIN_DATA_FORMAT\n";
        EXPECT_EQ(ImportFormatName(ClassifyImportFile(format + many + "SPECTRAL_NM400\n")),
                  ImportFormatName(ImportFormat::XRiteCGATS17));
        EXPECT_EQ(ImportFormatName(ClassifyImportFile(format + many + "SPECTRAL_NM\n")),
                  ImportFormatName(ImportFormat::CGATS17));
        EXPECT_EQ(ImportFormatName(ClassifyImportFile(format + "END_DATA_FORMAT " + many + "SPECTRAL_NM400\n")),
                  ImportFormatName(ImportFormat::CGATS17));
    }
}

} // namespace
} // namespace kv
