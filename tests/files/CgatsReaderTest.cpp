// The CGATS family readers on small hand-made files: the specimens, their spectra and header texts, and
// the refusals, each with its message and no collection.
#include "files/CgatsReader.h"

#include "CgatsFixtures.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>


namespace kv {
namespace {

using testing::Joined;
using testing::Lines;

class CgatsReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

using testing::Replace;

// Every occurrence of from replaced by to.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The document read, copied out of the result (empty when the file was refused).
CollectionDocument Read(const TextImportResult& r)
{
    EXPECT_EQ(r.message, "");
    return r.document ? *r.document : CollectionDocument{};
}

TEST_F(CgatsReader, GenericPairsGiveSpectraHeaderTextsAndColorimetry)
{
    TextImportSettings settings;
    settings.drawWithSpecimenColor = true;
    const auto r = ReadCGATSText(testing::Cgats17Pairs36(), CgatsFlavour::CGATS17, settings);
    const auto& doc = Read(r);
    ASSERT_EQ(doc.count(), 2u);
    EXPECT_EQ(doc.description(), "Paint chips");
    EXPECT_FALSE(doc.modified());
    const Specimen& a = *doc.specimen(0);
    EXPECT_EQ(a.Id1, "A1");
    EXPECT_EQ(a.Type, SpectrumType::Reflective);
    EXPECT_EQ(a.DataStart, 380);
    EXPECT_EQ(a.DataInc, 10);
    EXPECT_EQ(a.DataEnd, 730);
    EXPECT_EQ(a.NumData, 36);
    EXPECT_DOUBLE_EQ(a.DataOriginal[0], 0.2);
    EXPECT_DOUBLE_EQ(a.DataOriginal[35], (20.0 + 35 * 0.5) / 100.0);
    EXPECT_EQ(a.AcquireDate, "2024-03-07");
    EXPECT_EQ(a.Originator, "lab");
    EXPECT_EQ(a.Instrument, "i1Pro");
    EXPECT_EQ(a.Geometry, "45/0");
    EXPECT_EQ(a.Filter, "UV-Cut");
    EXPECT_TRUE(a.DrawWithSpecColor);
    EXPECT_EQ(doc.specimen(1)->Id1, "B2");

    // The colorimetry is that of the same spectrum computed on its own under the document's settings.
    Specimen same;
    same.Type = SpectrumType::Reflective;
    same.DataStart = 380;
    same.DataEnd = 730;
    same.DataInc = 10;
    same.ResizeSampledData(36);
    same.DataOriginal = a.DataOriginal;
    ASSERT_TRUE(ComputeAsRead(same, doc.viewing()));
    EXPECT_TRUE(a.ResultsAvailable);
    EXPECT_EQ(a.Lstar, same.Lstar);
    EXPECT_EQ(a.astar, same.astar);
    EXPECT_GT(a.Lstar, 0.0);
}

TEST_F(CgatsReader, LineEndsByteOrderMarkAndWindows1252)
{
    // CR line ends, a byte-order mark, and an originator written in Windows-1252 ("Ren\xE9").
    std::string text = testing::Cgats17Pairs36();
    text = ReplaceAll(text, "\r\n", "\r");
    text = "\xEF\xBB\xBF" + Replace(text, "ORIGINATOR\t\"lab\"", "ORIGINATOR\t\"Ren\xE9\"");
    const auto& doc = Read(ReadCGATSText(text, CgatsFlavour::CGATS17, {}));
    ASSERT_EQ(doc.count(), 2u);
    EXPECT_EQ(doc.specimen(0)->Originator, "Ren\xC3\xA9");
    EXPECT_EQ(doc.specimen(1)->NumData, 36);

    // LF alone, with a UTF-8 name above U+00FF kept as text.
    std::string lf = ReplaceAll(testing::Cgats17Pairs36(), "\r\n", "\n");
    lf = Replace(lf, "\"B2\"", "\"\xE2\x82\xAC" "2\"");
    const auto& euro = Read(ReadCGATSText(lf, CgatsFlavour::CGATS17, {}));
    ASSERT_EQ(euro.count(), 2u);
    EXPECT_EQ(euro.specimen(1)->Id1, "\xE2\x82\xAC" "2");
}

TEST_F(CgatsReader, GenericWorkedExampleDecimalAndQuirks)
{
    const std::string text =
        Lines({"CGATS.17", "number_of_fields 7", "begin_data_format", "SAMPLE_ID spectral_nm SPECTRAL_DEC",
               "SPECTRAL_NM SPECTRAL_DEC SPECTRAL_NM SPECTRAL_DEC", "END_DATA_FORMAT", "POLARIZATION \"yes\"",
               "FILTER \"D65\"", "SERIAL unquoted", "  NUMBER_OF_SETS 3", "BEGIN_DATA", "\"A1\" 400 0.5 410 0,6",
               "420 0.7", "", "x\"C3\"y 400 0.1 410 0.2 420 0.3", "A1 400.0 0.5 410 0.6 420 0.7", "END_DATA"});
    const auto r = ReadCGATSText(text, CgatsFlavour::CGATS17, {});
    const auto& doc = Read(r);
    ASSERT_EQ(doc.count(), 3u);
    const Specimen& a = *doc.specimen(0);
    EXPECT_EQ(a.Id1, "A1");
    EXPECT_EQ(a.NumData, 3);
    EXPECT_EQ(a.DataStart, 400);
    EXPECT_EQ(a.DataEnd, 420);
    EXPECT_DOUBLE_EQ(a.DataOriginal[1], 0.6); // a comma is read as the decimal separator
    EXPECT_DOUBLE_EQ(a.DataOriginal[2], 0.7); // the record went on on the next line
    EXPECT_EQ(a.Filter, "Polarizer");
    EXPECT_EQ(a.SerialNumber, "");            // a value without quotes is no value
    EXPECT_EQ(doc.specimen(1)->Id1, "C3");
    EXPECT_EQ(doc.specimen(2)->Id1, "");      // an identifier without quotes
    EXPECT_EQ(doc.specimen(2)->DataStart, 400);
}

// Records read where they stand in the file and records whose text the conversion changes (a TAB after a
// quoted blank dropped, a control character inside a number dropped) side by side.
TEST_F(CgatsReader, RecordsTheConversionChangesReadAsConverted)
{
    const std::string text =
        Lines({"CGATS.17", "NUMBER_OF_FIELDS 5", "BEGIN_DATA_FORMAT", "SAMPLE_ID SPECTRAL_NM SPECTRAL_DEC SPECTRAL_NM SPECTRAL_DEC",
               "END_DATA_FORMAT", "NUMBER_OF_SETS 3", "BEGIN_DATA", "\"Red \tpatch\"\t400\t0.5\t410\t0.6",
               "\"B\" 400 0.\x01" "25 410 0.75", "\"C  c\" 400 0.125 410 1", "END_DATA"});
    for (const unsigned threads : {1u, 3u}) {
        const auto& doc = Read(ReadCGATSText(text, CgatsFlavour::CGATS17, {}, {threads, 0}));
        ASSERT_EQ(doc.count(), 3u);
        EXPECT_EQ(doc.specimen(0)->Id1, "Red patch");
        EXPECT_EQ(doc.specimen(0)->DataOriginal, (std::vector<double>{0.5, 0.6}));
        EXPECT_EQ(doc.specimen(1)->Id1, "B");
        EXPECT_EQ(doc.specimen(1)->DataOriginal, (std::vector<double>{0.25, 0.75}));
        EXPECT_EQ(doc.specimen(2)->Id1, "C  c");
        EXPECT_EQ(doc.specimen(2)->DataOriginal, (std::vector<double>{0.125, 1.0}));
    }
}

TEST_F(CgatsReader, GenericBlocksHeaderBetweenShortBlockAndNoSets)
{
    const std::string format = "SAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_PCT\tSPECTRAL_NM\tSPECTRAL_PCT";
    const std::string text = Lines({"CGATS.17", "NUMBER_OF_FIELDS\t5", "BEGIN_DATA_FORMAT", format, "END_DATA_FORMAT",
                                    "MANUFACTURER\t\"first\"", "NUMBER_OF_SETS\t2", "BEGIN_DATA",
                                    "\"a\"\t400\t10\t410\t20", "\"b\"\t400\t30\t410\t40", "END_DATA",
                                    "MANUFACTURER\t\"second\"", "NUMBER_OF_SETS\t3", "BEGIN_DATA",
                                    "\"c\"\t500\t50\t510\t60", "END_DATA", "\"stray\"\t1\t2\t3\t4"});
    const auto& doc = Read(ReadCGATSText(text, CgatsFlavour::CGATS17, {}));
    // The second block announced three records and held one: it ends at END_DATA.
    ASSERT_EQ(doc.count(), 3u);
    EXPECT_EQ(doc.specimen(1)->Manufacturer, "first");
    EXPECT_EQ(doc.specimen(2)->Manufacturer, "second");
    EXPECT_EQ(doc.specimen(2)->DataStart, 500);

    const auto none = ReadCGATSText(Lines({"CGATS.17", "NUMBER_OF_FIELDS\t5", "BEGIN_DATA_FORMAT", format,
                                           "END_DATA_FORMAT", "BEGIN_DATA", "\"a\"\t400\t10\t410\t20", "END_DATA"}),
                                    CgatsFlavour::CGATS17, {});
    ASSERT_TRUE(none.document);
    EXPECT_EQ(none.document->count(), 0u);
    EXPECT_EQ(none.message, "");

    // A count of 0 announces no data, so a data format without a data block after it is a whole, empty file,
    // before or after the count.
    for (const auto& lines : {std::vector<std::string>{"CGATS.17", "NUMBER_OF_FIELDS\t5", "BEGIN_DATA_FORMAT", format,
                                                       "END_DATA_FORMAT", "NUMBER_OF_SETS\t0"},
                              std::vector<std::string>{"CGATS.17", "NUMBER_OF_SETS\t0", "NUMBER_OF_FIELDS\t5",
                                                       "BEGIN_DATA_FORMAT", format, "END_DATA_FORMAT"}}) {
        std::string zero;
        for (const auto& line : lines) zero += line + "\r\n";
        const auto empty = ReadCGATSText(zero, CgatsFlavour::CGATS17, {});
        ASSERT_TRUE(empty.document) << empty.message;
        EXPECT_EQ(empty.document->count(), 0u);
        EXPECT_EQ(empty.message, "");
    }
}

TEST_F(CgatsReader, XRiteNamedFields)
{
    const auto& doc = Read(ReadCGATSText(testing::XRite41(), CgatsFlavour::XRite, {}));
    ASSERT_EQ(doc.count(), 2u);
    const Specimen& a = *doc.specimen(0);
    EXPECT_EQ(a.Id1, "A1");
    EXPECT_EQ(doc.specimen(1)->Id1, "A2"); // the quotes around a name are no part of it
    EXPECT_EQ(a.DataStart, 380);
    EXPECT_EQ(a.DataInc, 10);
    EXPECT_EQ(a.DataEnd, 730);
    EXPECT_EQ(a.NumData, 36);
    EXPECT_DOUBLE_EQ(a.DataOriginal[0], 0.2); // factors, not percent
    EXPECT_DOUBLE_EQ(a.DataOriginal[35], 0.2 + 35 * 0.005);
    EXPECT_EQ(a.Instrument, "i1Pro");
}

TEST_F(CgatsReader, XRiteWavelengthIsTheWholeNumberAndOtherFieldsStayOut)
{
    const std::string text =
        Lines({"CGATS.17", "NUMBER_OF_FIELDS\t5", "BEGIN_DATA_FORMAT",
               "SAMPLE_NAME\tspectral_nm980\tLAB_L\tSPECTRAL_NM990\tSPECTRAL_NM1000", "END_DATA_FORMAT",
               "NUMBER_OF_SETS\t1", "BEGIN_DATA", "x\t0.1\t55\t0.2\t0.3", "END_DATA"});
    const auto& doc = Read(ReadCGATSText(text, CgatsFlavour::XRite, {}));
    ASSERT_EQ(doc.count(), 1u);
    const Specimen& s = *doc.specimen(0);
    EXPECT_EQ(s.DataStart, 980);
    EXPECT_EQ(s.DataEnd, 1000);
    EXPECT_EQ(s.NumData, 3);
    EXPECT_EQ(s.DataOriginal, (std::vector<double>{0.1, 0.2, 0.3}));
}

TEST_F(CgatsReader, ColorBurstNameSerialAndFactors)
{
    const auto& doc = Read(ReadCGATSText(testing::ColorBurst37(), CgatsFlavour::ColorBurst, {}));
    ASSERT_EQ(doc.count(), 1u);
    const Specimen& s = *doc.specimen(0);
    EXPECT_EQ(s.Id1, "P1");
    EXPECT_EQ(s.Instrument, "i1 Pro");
    EXPECT_EQ(s.InstrSerNum, "12345");
    EXPECT_EQ(s.NumData, 36);
    EXPECT_DOUBLE_EQ(s.DataOriginal[0], 0.45);
    EXPECT_EQ(s.DataEnd, 730);
}

TEST_F(CgatsReader, SocsBlocks)
{
    const auto& doc = Read(ReadCGATSText(testing::Socs2(), CgatsFlavour::SOCS, {}));
    ASSERT_EQ(doc.count(), 2u);
    EXPECT_EQ(doc.description(), "skin");
    const Specimen& a = *doc.specimen(0);
    EXPECT_EQ(a.Id1, "cheek");
    EXPECT_EQ(a.Note, "F, dry");
    EXPECT_EQ(a.AcquireDate, "2009-05-07");
    EXPECT_EQ(a.DataStart, 400);
    EXPECT_EQ(a.DataEnd, 700);
    EXPECT_EQ(a.DataInc, 10);
    EXPECT_EQ(a.NumData, 31);
    EXPECT_DOUBLE_EQ(a.DataOriginal[0], 0.452);
    EXPECT_DOUBLE_EQ(a.DataOriginal[30], 0.601);
    EXPECT_EQ(doc.specimen(1)->Id1, "arm");
    EXPECT_EQ(doc.specimen(1)->AcquireDate, "2009-05-07");
    EXPECT_DOUBLE_EQ(doc.specimen(1)->DataOriginal[15], 0.3);
}

TEST_F(CgatsReader, MeasureToolRows)
{
    const auto& doc = Read(ReadMeasureToolText(testing::MeasureTool36(), {}));
    ASSERT_EQ(doc.count(), 2u);
    const Specimen& a = *doc.specimen(0);
    EXPECT_EQ(a.Id1, "P1"); // the quotes around a name are no part of it
    EXPECT_EQ(a.DataStart, 380);
    EXPECT_EQ(a.DataEnd, 730);
    EXPECT_EQ(a.DataInc, 10);
    EXPECT_EQ(a.NumData, 36);
    EXPECT_DOUBLE_EQ(a.DataOriginal[1], 0.104);
    EXPECT_EQ(a.AcquireDate, "2009-05-07");
    EXPECT_EQ(a.Instrument, "Spectrolino");
    EXPECT_EQ(a.Geometry, "45/0");
    EXPECT_EQ(a.Filter, "D65");
    EXPECT_EQ(a.InstrIlluminant, "D65"); // INSTRUMENTATION came before MEASUREMENT_SOURCE
    EXPECT_EQ(doc.specimen(1)->Filter, "D65");
}

TEST_F(CgatsReader, MeasureToolChartKindsHeaderOrderAndShortBlock)
{
    const std::string names = "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm540\tnm560\tnm580";
    const std::string text = Lines({"LOGO", "MEASUREMENT_SOURCE\t\"Filter=no\"", "INSTRUMENTATION\t\"spectrolino\"",
                                    "NUMBER_OF_SETS\t5", "BEGIN_DATA_FORMAT", names, "END_DATA_FORMAT", "BEGIN_DATA",
                                    "1\tA\t255\t0\t0\t0.1\t0.2\t0.3", "", "2\tB\t0\t255\t0\t0.4\t0.5\t0.6",
                                    "END_DATA", "CREATED\t\"12/25/2009\""});
    const auto& doc = Read(ReadMeasureToolText(text, {}));
    ASSERT_EQ(doc.count(), 2u); // five announced, two before END_DATA
    const Specimen& b = *doc.specimen(1);
    EXPECT_EQ(b.Id1, "B");
    EXPECT_EQ(b.DataOriginal, (std::vector<double>{0.4, 0.5, 0.6}));
    EXPECT_EQ(b.Filter, "None");
    EXPECT_EQ(b.InstrIlluminant, "A"); // MEASUREMENT_SOURCE came first: no D65
    EXPECT_EQ(b.AcquireDate, "2009-12-25"); // a header line after the data still applies
}

// A MeasureTool chart laid out as the export writes one, its colorant columns (RGB_R.., CMYK_C.., or none)
// between the patch name and the spectrum, each row's values those of the spectral names; the last line after
// END_DATA when there is one, each line ended by end, the file's last line by lastEnd.
struct MeasureToolChart {
    std::string colorantNames = {}; // each name followed by a TAB
    std::string colorantValues = {};
    std::string firstName = "P1";
    std::string spectralNames = "nm500\tnm520\tnm540\tnm560\tnm580\tnm600";
    std::string lastLine = {};

    std::string text(std::string_view end, bool lastEnd) const
    {
        const std::string names = "SampleID\tSAMPLE_NAME\t" + colorantNames + spectralNames;
        const auto fields = std::count(names.begin(), names.end(), '\t') + 1;
        std::vector<std::string> lines = {"LGOROWLENGTH\t1", "Measurement_mode\t\"patch\"", "CREATED\t\"3/7/2024\"",
                                          "INSTRUMENTATION\t\"i1Pro\"",
                                          "MEASUREMENT_SOURCE\t\"WhiteBase=Absolute Filter=No\"",
                                          "ILLUMINATION_NAME\t\"D50\"", "OBSERVER_ANGLE\t\"2\"",
                                          "KEYWORD\t\"SampleID\"", "KEYWORD\t\"SAMPLE_NAME\"",
                                          "NUMBER_OF_FIELDS\t" + std::to_string(fields), "BEGIN_DATA_FORMAT", names,
                                          "END_DATA_FORMAT", "NUMBER_OF_SETS\t2", "BEGIN_DATA",
                                          "1\t\"" + firstName + "\"\t" + colorantValues +
                                              "0.100000\t0.200000\t0.300000\t0.400000\t0.500000\t0.600000",
                                          "2\t\"P2\"\t" + colorantValues +
                                              "0.150000\t0.250000\t0.350000\t0.450000\t0.550000\t0.650000",
                                          "END_DATA"};
        if (!lastLine.empty())
            lines.push_back(lastLine);
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += lines[i];
            if (i + 1 < lines.size() || lastEnd)
                out += end;
        }
        return out;
    }
};

// The spectrum begins where the format line shows it (right after the patch name, or after three or four
// colorants) whatever a chart's marks (RGB_R, CMYK_C) say or wherever they stand, and is read whole; a column
// before it that may be one of its own refuses the file. The 560-nm column that makes it a spectral file
// counts anywhere but on the file's last line (a file whose format line is its last has no data).
TEST_F(CgatsReader, MeasureToolChartsWhateverTheirMarksSay)
{
    const std::string rgbNames = "RGB_R\tRGB_G\tRGB_B\t", rgbValues = "255\t128\t0\t";
    const std::string cmykNames = "CMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\t", cmykValues = "100\t40\t0\t10\t";
    const std::string densityNames = "D_RED\tD_GREEN\tD_BLUE\tD_VIS\t", densityValues = "0.52\t0.61\t0.48\t0.55\t";
    struct Case {
        const char* what;
        MeasureToolChart chart;
        std::string refusal; // empty: the two rows are read whole, 500-600 nm by 20 nm
    };
    const Case cases[] = {
        {"an RGB chart", {.colorantNames = rgbNames, .colorantValues = rgbValues}, ""},
        {"a CMYK chart", {.colorantNames = cmykNames, .colorantValues = cmykValues}, ""},
        {"an RGB chart with a patch named for CMYK_C",
         {.colorantNames = rgbNames, .colorantValues = rgbValues, .firstName = "CMYK_C 100"}, ""},
        {"a spectral chart with a patch named RGB_Red", {.firstName = "RGB_Red"}, ""},
        {"a spectral chart with a patch named CMYK_Cyan", {.firstName = "CMYK_Cyan"}, ""},
        {"a CMYK chart, RGB_R on its last line only",
         {.colorantNames = cmykNames, .colorantValues = cmykValues, .lastLine = "DESCRIPTOR\t\"RGB_R from proof\""},
         ""},
        // Four columns that name no wavelength before a grid that runs to the end of the line: the names
        // settle where the spectrum begins, whatever the marks say.
        {"a density chart, CMYK_C on its last line only",
         {.colorantNames = densityNames, .colorantValues = densityValues,
          .lastLine = "DESCRIPTOR\t\"CMYK_C from proof\""},
         ""},
        // Colorant names that end in digits make no grid of their own: the chart kind's field holds.
        {"an RGB chart of colorants RGB_R1 RGB_G1 RGB_B1",
         {.colorantNames = "RGB_R1\tRGB_G1\tRGB_B1\t", .colorantValues = rgbValues}, ""},
        {"a CMYK chart of colorants CMYK_C1 .. CMYK_K1 with a patch named CMYK_Cyan",
         {.colorantNames = "CMYK_C1\tCMYK_M1\tCMYK_Y1\tCMYK_K1\t", .colorantValues = cmykValues,
          .firstName = "CMYK_Cyan"},
         ""},
        {"colorants R8 G8 B8 beside a patch named RGB_Red",
         {.colorantNames = "R8\tG8\tB8\t", .colorantValues = rgbValues, .firstName = "RGB_Red"}, ""},
        {"colorants C100 M100 Y100 K100 beside a patch named CMYK_Cyan",
         {.colorantNames = "C100\tM100\tY100\tK100\t", .colorantValues = cmykValues, .firstName = "CMYK_Cyan"},
         ""},
        {"colorants R8 G8 B8 beside a patch named CMYK_Cyan: the spectrum begins before the CMYK field",
         {.colorantNames = "R8\tG8\tB8\t", .colorantValues = rgbValues, .firstName = "CMYK_Cyan"}, ""},
        {"four colorants beside a patch named RGB_Red: the last colorant is no wavelength of the grid",
         {.colorantNames = "C100\tM100\tY100\tK100\t", .colorantValues = cmykValues, .firstName = "RGB_Red",
          .spectralNames = "nm400\tnm440\tnm480\tnm520\tnm560\tnm700"},
         RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", 12, "nm700") + " It stands off the spectrum's grid, from nm400 by 40 nm."},
        // A column named as the spectral columns are may be one of them, whatever its wavelength.
        {"a first colorant column nm0 beside a patch named CMYK_Cyan",
         {.colorantNames = "nm0\tM\tY\tK\t", .colorantValues = cmykValues, .firstName = "CMYK_Cyan"},
         RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", 12, "nm0") + " It may be a column of the spectrum, which begins at nm500."},
        // A spectrum that begins right after the patch name, its first column named in a form the reader does
        // not take: refused as any chart with that name, never read with its first wavelengths dropped.
        {"a spectral chart with a patch named RGB_Red, its first column \" nm500\"",
         {.firstName = "RGB_Red", .spectralNames = " nm500\tnm520\tnm540\tnm560\tnm580\tnm600"},
         RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", 12, " nm500") + " It may be a column of the spectrum, which begins at nm520."},
        {"a spectral chart with a patch named RGB_Red, its first column 500nm",
         {.firstName = "RGB_Red", .spectralNames = "500nm\tnm520\tnm540\tnm560\tnm580\tnm600"},
         RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", 12, "500nm") + " It may be a column of the spectrum, which begins at nm520."},
        {"a spectral chart with a patch named CMYK_Cyan, its first column a quoted \"nm500\"",
         {.firstName = "CMYK_Cyan", .spectralNames = "\"nm500\"\tnm520\tnm540\tnm560\tnm580\tnm600"},
         RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", 12, "\"nm500\"") + " It may be a column of the spectrum, which begins at nm520."},
        {"a spectral chart with a patch named CMYK_Cyan, its first column nm500.5",
         {.firstName = "CMYK_Cyan", .spectralNames = "nm500.5\tnm520\tnm540\tnm560\tnm580\tnm600"},
         RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", 12, "nm500.5") + " It may be a column of the spectrum, which begins at nm520."},
        {"nm560 on the last line only",
         {.spectralNames = "nm500\tnm540\tnm580\tnm620\tnm660\tnm700", .lastLine = "DESCRIPTOR\t\"no nm560\""},
         std::string(kMeasureToolNoSpectralData)},
    };
    for (const auto& c : cases)
        for (const std::string_view end : {"\n", "\r\n", "\r"})
            for (const bool lastEnd : {true, false}) {
                SCOPED_TRACE(std::string(c.what) + (end == "\n" ? ", LF" : end == "\r" ? ", CR" : ", CR LF") +
                             (lastEnd ? "" : ", no end on the last line"));
                const TextImportResult r = ReadMeasureToolText(c.chart.text(end, lastEnd), {});
                if (!c.refusal.empty()) {
                    EXPECT_FALSE(r.document);
                    EXPECT_EQ(r.message, c.refusal);
                    continue;
                }
                const CollectionDocument doc = Read(r);
                EXPECT_EQ(doc.count(), 2u);
                if (doc.count() != 2u)
                    continue;
                const Specimen& a = *doc.specimen(0);
                EXPECT_EQ(a.Id1, c.chart.firstName);
                EXPECT_EQ(a.DataStart, 500);
                EXPECT_EQ(a.DataInc, 20);
                EXPECT_EQ(a.DataEnd, 600);
                EXPECT_EQ(a.DataOriginal, (std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5, 0.6}));
                EXPECT_EQ(doc.specimen(1)->Id1, "P2");
                EXPECT_EQ(doc.specimen(1)->DataOriginal, (std::vector<double>{0.15, 0.25, 0.35, 0.45, 0.55, 0.65}));
            }
}

// Record i of a generic file of 36 decimal pairs.
std::string RecordRow(int i)
{
    return "\"P" + std::to_string(i) + "\"\t" + Joined(36, [i](int j) {
               return std::to_string(380 + 10 * j) + "\t0." + std::to_string(100000 + (i * 7 + j * 13) % 97 * 9001);
           });
}

// A generic file of many records of 36 decimal pairs; edit may rewrite each record's text (i from 0).
std::string ManyRecords(int records, const std::function<std::string(int, std::string)>& edit = nullptr,
                        const std::string& after = "")
{
    const std::string names =
        "SAMPLE_ID\t" + Joined(36, [](int) { return std::string("SPECTRAL_NM\tSPECTRAL_DEC"); });
    std::string text = Lines({"CGATS.17", "ORIGINATOR\t\"lab\"", "NUMBER_OF_FIELDS\t73", "BEGIN_DATA_FORMAT", names,
                              "END_DATA_FORMAT", "NUMBER_OF_SETS\t" + std::to_string(records), "BEGIN_DATA"});
    for (int i = 0; i < records; ++i)
        text += (edit ? edit(i, RecordRow(i)) : RecordRow(i)) + "\r\n";
    return text + "END_DATA\r\n" + after;
}

void ExpectSameDocument(const CollectionDocument& a, const CollectionDocument& b, const std::string& where)
{
    EXPECT_EQ(a.description(), b.description()) << where;
    ASSERT_EQ(a.count(), b.count()) << where;
    for (std::size_t i = 0; i < a.count(); ++i) {
        const Specimen& x = *a.specimen(i);
        const Specimen& y = *b.specimen(i);
        const std::string at = where + ", specimen " + std::to_string(i);
        EXPECT_EQ(x.Id1, y.Id1) << at;
        EXPECT_EQ(x.Originator, y.Originator) << at;
        EXPECT_EQ(x.Manufacturer, y.Manufacturer) << at;
        EXPECT_EQ(x.Instrument, y.Instrument) << at;
        EXPECT_EQ(x.DataStart, y.DataStart) << at;
        EXPECT_EQ(x.DataInc, y.DataInc) << at;
        EXPECT_EQ(x.DataEnd, y.DataEnd) << at;
        EXPECT_EQ(x.DataOriginal, y.DataOriginal) << at;
        EXPECT_EQ(x.ResultsAvailable, y.ResultsAvailable) << at;
        EXPECT_EQ(x.Xt, y.Xt) << at;
        EXPECT_EQ(x.Yt, y.Yt) << at;
        EXPECT_EQ(x.Lstar, y.Lstar) << at;
        EXPECT_EQ(x.bstar, y.bstar) << at;
    }
}

// However the file is cut into pieces and however many threads read its records, the collection, or the
// first refusal in file order, is that of a read on the calling thread alone.
TEST_F(CgatsReader, ReadingOnTheCoresGivesTheSerialResult)
{
    const auto G = CgatsFlavour::CGATS17;
    const std::string tail = Lines({"NUMBER_OF_FIELDS\t3", "BEGIN_DATA_FORMAT", "A\tB", "END_DATA_FORMAT"});
    const std::string xriteNames = "SAMPLE_NAME\t" + Joined(36, [](int i) { return "SPECTRAL_NM" + std::to_string(380 + 10 * i); });
    std::string xrite = Lines({"CGATS.17", "NUMBER_OF_FIELDS\t37", "BEGIN_DATA_FORMAT", xriteNames, "END_DATA_FORMAT",
                               "NUMBER_OF_SETS\t250", "BEGIN_DATA"});
    for (int i = 0; i < 250; ++i) {
        xrite += 'N';
        xrite += std::to_string(i);
        xrite += '\t';
        xrite += Joined(36, [i](int j) { return std::to_string((i + j) % 50) + ",25"; });
        xrite += '\n';
    }
    std::string socs = "SPECTRUM\r\nSPECTRAL_NM\r\n";
    for (int b = 0; b < 40; ++b) {
        socs += "NUMBER_OF_SETS\t31\r\nBEGIN_DATA\r\n";
        for (int k = 0; k < 31; ++k)
            socs += std::to_string(400 + 10 * k) + "\t" + std::to_string(b + k) + ".5\r\n";
        socs += "END_DATA\r\n";
    }
    struct Case {
        const char* what;
        CgatsFlavour flavour;
        std::string text;
        std::size_t count;          // specimens read, when the file is read whole
        std::string_view message;   // or the refusal
    };
    const Case cases[] = {
        {"plain", G, ManyRecords(300), 300, ""},
        {"records over lines, LF, a byte-order mark, decimal commas, Windows-1252 names", G,
         "\xEF\xBB\xBF" + ReplaceAll(ManyRecords(300, [](int i, std::string row) {
             if (i % 4 == 0)
                 row = Replace(row, "\t500\t", "\r\n\t500\t");
             if (i % 5 == 0)
                 row = Replace(Replace(row, "\t0.", "\t0,"), "\"P", "\"\xE9P");
             return row;
         }), "\r\n", "\n"),
         300, ""},
        {"CR line ends, blanks and a second block with its own header", G,
         ReplaceAll(ManyRecords(200, [](int, std::string row) { return ReplaceAll(row, "\t", "  "); },
                                Lines({"MANUFACTURER\t\"second\"", "NUMBER_OF_SETS\t5", "BEGIN_DATA", RecordRow(7),
                                       RecordRow(8), "END_DATA"})),
                    "\r\n", "\r"),
         202, ""},
        {"a late record's uneven wavelengths", G,
         ManyRecords(300, [](int i, std::string row) { return i == 290 ? Replace(row, "\t600\t", "\t601\t") : row; }),
         0, kCgatsUnevenWavelengths},
        {"a late uneven record before a later refusal", G,
         ManyRecords(300, [](int i, std::string row) { return i == 295 ? Replace(row, "\t600\t", "\t601\t") : row; },
                     tail),
         0, kCgatsUnevenWavelengths},
        {"a refusal after the records", G, ManyRecords(300, nullptr, tail), 0, kCgatsFieldCountMismatch},
        {"a late record short of a field, spread over lines", G,
         ManyRecords(300, [](int i, std::string row) { return i == 280 ? Replace(row, "\t720\t", "\r\n") : row; }),
         0, kCgatsRecordOverrun},
        {"the file ends inside the last record", G, ManyRecords(300).substr(0, ManyRecords(300).rfind("\t700\t")), 0,
         kCgatsCutRecord},
        {"X-Rite named fields", CgatsFlavour::XRite, xrite + "END_DATA\n", 250, ""},
        {"SOCS blocks", CgatsFlavour::SOCS, socs, 40, ""},
        // Cut short after whole blocks: what the header announced is missing, wherever the runs' edges fall.
        {"the file ends before a second block its count announces", G,
         ManyRecords(300, nullptr, Lines({"NUMBER_OF_SETS\t5"})), 0, kCgatsCutSets},
        {"the file ends after a second data format", G,
         ManyRecords(300, nullptr, Lines({"NUMBER_OF_FIELDS\t73", "BEGIN_DATA_FORMAT",
                                          "SAMPLE_ID\t" + Joined(36, [](int) { return std::string("SPECTRAL_NM\tSPECTRAL_DEC"); }),
                                          "END_DATA_FORMAT"})),
         0, kCgatsCutHeader},
        {"a second data format announcing no sets", G,
         ManyRecords(300, nullptr, Lines({"NUMBER_OF_FIELDS\t73", "BEGIN_DATA_FORMAT",
                                          "SAMPLE_ID\t" + Joined(36, [](int) { return std::string("SPECTRAL_NM\tSPECTRAL_DEC"); }),
                                          "END_DATA_FORMAT", "NUMBER_OF_SETS\t0"})),
         300, ""},
        {"X-Rite ends before a second block", CgatsFlavour::XRite, xrite + "END_DATA\nNUMBER_OF_SETS\t3\n", 0,
         kCgatsCutSets},
    };
    const CgatsReadTuning tunings[] = {{0, 0}, {0, 1}, {3, 7}, {0, 4093}, {2, 65536}};
    for (const auto& c : cases) {
        const auto serial = ReadCGATSText(c.text, c.flavour, {}, {1, c.text.size()});
        if (c.message.empty()) {
            ASSERT_TRUE(serial.document) << c.what << ": " << serial.message;
            EXPECT_EQ(serial.document->count(), c.count) << c.what;
        } else {
            EXPECT_FALSE(serial.document) << c.what;
            EXPECT_TRUE(serial.message.starts_with(c.message)) << c.what << ": " << serial.message;
        }
        for (const auto& t : tunings) {
            const std::string where = std::string(c.what) + ", " + std::to_string(t.threads) + " threads, pieces of " +
                                      std::to_string(t.pieceBytes);
            const auto r = ReadCGATSText(c.text, c.flavour, {}, t);
            EXPECT_EQ(r.message, serial.message) << where;
            ASSERT_EQ(bool(r.document), bool(serial.document)) << where;
            if (r.document)
                ExpectSameDocument(*r.document, *serial.document, where);
        }
    }
}

// Two late records hold a word where a number stands: the earlier one's refusal, naming its line and field,
// is the file's, however the records are spread over threads, whether its lines are read where they stand
// or converted (a name in Windows-1252), and when it spans two lines.
TEST_F(CgatsReader, TheFirstRefusalInFileOrderNamesItsLineAndField)
{
    for (const bool converted : {false, true}) {
        const std::string text = ManyRecords(300, [converted](int i, std::string row) {
            if (i == 250) {
                row = Replace(Replace(row, "\t500\t", "\r\n\t500\t"), "\t700\t0.", "\t700\tx0.");
                if (converted)
                    row = Replace(row, "\"P", "\"\xE9P");
            }
            return i == 280 ? Replace(row, "\t400\t0.", "\t400\tx0.") : row;
        });
        // Record i stands on line 9 + i; record 250's second line holds 700 nm.
        const std::string expected = RefusalAt(kCgatsNotANumber, 260, "SPECTRAL_DEC");
        for (const CgatsReadTuning t : {CgatsReadTuning{1, text.size()}, CgatsReadTuning{1, 0},
                                        CgatsReadTuning{3, 7}, CgatsReadTuning{0, 0}, CgatsReadTuning{0, 4093}}) {
            const auto r = ReadCGATSText(text, CgatsFlavour::CGATS17, {}, t);
            EXPECT_FALSE(r.document);
            EXPECT_EQ(r.message, expected) << converted << ", " << t.threads << " threads, pieces of " << t.pieceBytes;
        }
    }
}

struct Refusal {
    const char* what;
    CgatsFlavour flavour;
    bool measureTool;
    std::string text;
    std::string_view message;
};

std::vector<Refusal> Refusals()
{
    const std::string pairs = testing::Cgats17Pairs36();
    const std::string xrite = testing::XRite41();
    const std::string socs = testing::Socs2();
    const std::string mt = testing::MeasureTool36();
    const auto G = CgatsFlavour::CGATS17;
    const auto X = CgatsFlavour::XRite;
    const auto S = CgatsFlavour::SOCS;
    const std::string many = Lines({"CGATS.17", "NUMBER_OF_FIELDS\t3003", "BEGIN_DATA_FORMAT",
                                    "SAMPLE_NAME\t" + Joined(3002, [](int i) {
                                        return "SPECTRAL_NM" + std::to_string(380 + i);
                                    }),
                                    "END_DATA_FORMAT", "NUMBER_OF_SETS\t1", "BEGIN_DATA", "x", "END_DATA"});
    return {
        {"empty file", G, false, "", kCgatsNoSpectralData},
        {"no spectral field", G, false, Lines({"CGATS.17", "NUMBER_OF_SETS\t1"}), kCgatsNoSpectralData},
        {"spectral field on the last line only", G, false, "CGATS.17\r\nSPECTRAL_NM", kCgatsNoSpectralData},
        {"ColorBurst without NM_", CgatsFlavour::ColorBurst, false, pairs, kCgatsNoSpectralData},
        {"SOCS without spectral field", S, false, Lines({"SPECTRUM", "BEGIN_DATA"}), kSocsNoSpectralData},
        {"field count", G, false, Replace(pairs, "NUMBER_OF_FIELDS\t73", "NUMBER_OF_FIELDS\t74"),
         kCgatsFieldCountMismatch},
        {"mixed scales", G, false, Replace(pairs, "SPECTRAL_PCT\tSPECTRAL_NM\tSPECTRAL_PCT",
                                           "SPECTRAL_PCT\tSPECTRAL_NM\tSPECTRAL_DEC"),
         kCgatsMixedScales},
        {"no scale", G, false, ReplaceAll(pairs, "SPECTRAL_PCT", "VALUE"), kCgatsNoScale},
        {"uneven wavelengths", G, false, Replace(pairs, "\t390\t", "\t395\t"), kCgatsUnevenWavelengths},
        {"falling wavelengths", G, false, Replace(pairs, "\"A1\"\t380\t", "\"A1\"\t999\t"), kCgatsUnevenWavelengths},
        {"a line short of a field", G, false, Replace(pairs, "\t720\t", "\t"), kCgatsRecordOverrun},
        {"negative NUMBER_OF_SETS", G, false, Replace(pairs, "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\t-2"),
         kSpecimenStorageError},
        {"huge NUMBER_OF_SETS", G, false, Replace(pairs, "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\t99999999999"),
         kSpecimenStorageError},
        {"format without its end", G, false, pairs.substr(0, pairs.find("END_DATA_FORMAT")) + "NUMBER_OF_SETS\t2\r\n", kCgatsCutFormat},
        {"file ends inside a record", G, false, pairs.substr(0, pairs.rfind("\t730\t")), kCgatsCutRecord},
        {"X-Rite uneven names", X, false, Replace(xrite, "SPECTRAL_NM400", "SPECTRAL_NM405"), kCgatsUnevenWavelengths},
        {"X-Rite names falling", X, false, Replace(xrite, "SPECTRAL_NM380", "SPECTRAL_NM999"), kCgatsUnevenWavelengths},
        {"X-Rite field count", X, false, Replace(xrite, "NUMBER_OF_FIELDS\t41", "NUMBER_OF_FIELDS\t38"),
         kCgatsFieldCountMismatch},
        {"over 3001 values", X, false, many, kCgatsTooManyValues},
        {"SOCS block of 36 lines", S, false, Replace(socs, "NUMBER_OF_SETS\t31", "NUMBER_OF_SETS\t36"),
         kSocsSpectrumLength},
        {"SOCS count below 0", S, false, Replace(socs, "NUMBER_OF_SETS\t31", "NUMBER_OF_SETS\t-1"), kSocsSpectrumLength},
        {"SOCS block cut by END_DATA", S, false, Replace(socs, "700 60.1\r\n", ""), kSocsSpectrumLength},
        {"MeasureTool without nm560", G, true, Replace(mt, "nm560", "nm56"), kMeasureToolNoSpectralData},
        {"MeasureTool without NUMBER_OF_SETS", G, true, Replace(mt, "NUMBER_OF_SETS", "SETS"), kMeasureToolNoSets},
        {"MeasureTool cut before its data block", G, true, mt.substr(0, mt.find("BEGIN_DATA\r\n")) + "\r\n",
         kCgatsCutSets},
        {"MeasureTool negative NUMBER_OF_SETS", G, true, Replace(mt, "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\t-3"),
         kSpecimenStorageError},
    };
}

TEST_F(CgatsReader, RefusalsGiveTheirMessageAndNoCollection)
{
    for (const auto& c : Refusals()) {
        const auto r = c.measureTool ? ReadMeasureToolText(c.text, {}) : ReadCGATSText(c.text, c.flavour, {});
        EXPECT_FALSE(r.document) << c.what;
        EXPECT_TRUE(r.message.starts_with(c.message)) << c.what << ": " << r.message;
    }
}

// A damaged file is refused whole, naming the line and the field at fault.
TEST_F(CgatsReader, DamagedFilesAreRefusedNamingLineAndField)
{
    // X-Rite: records on lines 13 and 14, END_DATA on line 15; CGATS.17: records on lines 14 and 15. A file
    // cut short is refused naming its last line.
    const std::string xrite = testing::XRite41();
    const std::string pairs = testing::Cgats17Pairs36();
    const auto X = CgatsFlavour::XRite;
    const auto G = CgatsFlavour::CGATS17;
    const std::string fiveSets = Replace(xrite, "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\t5");
    // A file of one record under the given names: the names on line 4, the record on line 8.
    const auto oneRecord = [](const std::string& names, const std::string& record) {
        const auto fields = std::count(names.begin(), names.end(), '\t') + 1;
        return Lines({"CGATS.17", "NUMBER_OF_FIELDS\t" + std::to_string(fields), "BEGIN_DATA_FORMAT", names,
                      "END_DATA_FORMAT", "NUMBER_OF_SETS\t1", "BEGIN_DATA", record, "END_DATA"});
    };
    // The word the flavours look for stands in the file, but no format names a spectral field.
    const std::string labOnly = Lines({"CGATS.17", "ORIGINATOR\t\"SPECTRAL_NM\"", "NUMBER_OF_FIELDS\t4",
                                       "BEGIN_DATA_FORMAT", "SAMPLE_ID\tLAB_L\tLAB_A\tLAB_B", "END_DATA_FORMAT",
                                       "NUMBER_OF_SETS\t0"});
    struct Case {
        const char* what;
        CgatsFlavour flavour;
        std::string text;
        std::string message;
    };
    const Case cases[]{
        {"X-Rite file cut inside the third of five records", X,
         fiveSets.substr(0, fiveSets.find("END_DATA\r\n", fiveSets.find("BEGIN_DATA\r\n"))) + "3\tA3\t50.000\t1.0",
         RefusalAt(kCgatsShortRecord, 15, "LAB_B")},
        {"X-Rite file without END_DATA", X, Replace(fiveSets, "END_DATA\r\n", ""), RefusalAt(kCgatsCutBlock, 14)},
        {"X-Rite letters for a value", X, Replace(xrite, "\t0.205000", "\tabc"),
         RefusalAt(kCgatsNotANumber, 13, "SPECTRAL_NM390")},
        {"X-Rite record with a field too many", X, Replace(xrite, "\t0.205000", "\t0.205000\t0.5"),
         RefusalAt(kCgatsLongRecord, 13)},
        {"CGATS.17 letters for a value", G, Replace(pairs, "\t400\t", "\t400\tx"),
         RefusalAt(kCgatsNotANumber, 14, "SPECTRAL_PCT")},
        {"CGATS.17 letters for a wavelength", G, Replace(pairs, "\t400\t", "\tfour\t"),
         RefusalAt(kCgatsNotANumber, 14, "SPECTRAL_NM")},
        {"CGATS.17 without END_DATA", G, pairs.substr(0, pairs.rfind("END_DATA")), RefusalAt(kCgatsCutBlock, 15)},
        // A file that ends before the data its header announces was cut short: it names its last line.
        {"CGATS.17 cut before its data block", G, pairs.substr(0, pairs.find("BEGIN_DATA\r\n")),
         RefusalAt(kCgatsCutSets, 12)},
        {"CGATS.17 cut before the data block of its one set", G,
         Replace(pairs.substr(0, pairs.find("BEGIN_DATA\r\n")), "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\t1"),
         RefusalAt(kCgatsCutSets, 12)},
        {"CGATS.17 cut after its data format", G, pairs.substr(0, pairs.find("NUMBER_OF_SETS")),
         RefusalAt(kCgatsCutHeader, 11)},
        {"X-Rite cut before its data block", X, xrite.substr(0, xrite.find("BEGIN_DATA\r\n")),
         RefusalAt(kCgatsCutSets, 11)},
        {"a data block of nothing but blank lines", G,
         pairs.substr(0, pairs.find("\"A1\"")) + std::string(100'000, '\n'), RefusalAt(kCgatsCutBlock, 13)},
        {"letters for the number of sets", G, Replace(pairs, "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\ttwo"),
         RefusalAt(kCgatsNotANumber, 12, "NUMBER_OF_SETS")},
        // A whole-number field with a fraction would be cut to another number.
        {"CGATS.17 a wavelength with a fraction", G, Replace(pairs, "\t400\t", "\t400.7\t"),
         RefusalAt(kCgatsNotANumber, 14, "SPECTRAL_NM")},
        {"CGATS.17 a wavelength of the second record with a fraction", G,
         Replace(pairs, "\"B2\"\t380\t40.000000\t390", "\"B2\"\t380\t40.000000\t390,2"),
         RefusalAt(kCgatsNotANumber, 15, "SPECTRAL_NM")},
        {"a field count with a fraction", G, Replace(pairs, "NUMBER_OF_FIELDS\t73", "NUMBER_OF_FIELDS\t73.9"),
         RefusalAt(kCgatsNotANumber, 8, "NUMBER_OF_FIELDS")},
        {"a number of sets with a fraction", G, Replace(pairs, "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\t1.9"),
         RefusalAt(kCgatsNotANumber, 12, "NUMBER_OF_SETS")},
        // The names stand on line 9 of the X-Rite file and on line 6 of the ColorBurst one.
        {"X-Rite a wavelength name with a fraction", X, Replace(xrite, "SPECTRAL_NM400", "SPECTRAL_NM400.5"),
         RefusalAt(kCgatsNotANumber, 9, "SPECTRAL_NM400.5")},
        {"X-Rite a wavelength name without its number", X, Replace(xrite, "SPECTRAL_NM380", "SPECTRAL_NMx"),
         RefusalAt(kCgatsNotANumber, 9, "SPECTRAL_NMx")},
        {"ColorBurst a wavelength name with a fraction", CgatsFlavour::ColorBurst,
         Replace(testing::ColorBurst37(), "NM_390", "NM_390,5"), RefusalAt(kCgatsNotANumber, 6, "NM_390,5")},
        // The X-Rite grid: the field whose wavelength leaves it, or the first beyond what a spectrum holds.
        {"X-Rite a wavelength off the step", X, Replace(xrite, "SPECTRAL_NM400", "SPECTRAL_NM405"),
         RefusalAt(kCgatsUnevenWavelengths, 9, "SPECTRAL_NM405")},
        {"X-Rite wavelengths falling", X, Replace(xrite, "SPECTRAL_NM380", "SPECTRAL_NM999"),
         RefusalAt(kCgatsUnevenWavelengths, 9, "SPECTRAL_NM390")},
        {"X-Rite wavelengths of no step", X,
         oneRecord("SAMPLE_ID\tSPECTRAL_NM400\tSPECTRAL_NM400\tSPECTRAL_NM400", "1\t0.1\t0.2\t0.3"),
         RefusalAt(kCgatsUnevenWavelengths, 4, "SPECTRAL_NM400")},
        {"CGATS.17 wavelengths of no step", G,
         oneRecord("SAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_DEC\tSPECTRAL_NM\tSPECTRAL_DEC\tSPECTRAL_NM\tSPECTRAL_DEC",
                   "\"a\"\t400\t0.1\t400\t0.2\t400\t0.3"),
         RefusalAt(kCgatsUnevenWavelengths, 8, "SPECTRAL_NM")},
        // A wavelength beyond a billion nm is none, even as a grid of its own.
        {"X-Rite a wavelength of two billion nm", X, oneRecord("SAMPLE_ID\tSPECTRAL_NM2000000000", "1\t0.1"),
         RefusalAt(kCgatsUnevenWavelengths, 4, "SPECTRAL_NM2000000000")},
        {"X-Rite a wavelength of minus two billion nm", X, oneRecord("SAMPLE_ID\tSPECTRAL_NM-2000000000", "1\t0.1"),
         RefusalAt(kCgatsUnevenWavelengths, 4, "SPECTRAL_NM-2000000000")},
        {"CGATS.17 a wavelength of two billion nm", G,
         oneRecord("SAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_DEC", "\"a\"\t2000000000\t0.1"),
         RefusalAt(kCgatsUnevenWavelengths, 8, "SPECTRAL_NM")},
        {"X-Rite over 3001 values", X,
         Lines({"CGATS.17", "NUMBER_OF_FIELDS\t3003", "BEGIN_DATA_FORMAT", "SAMPLE_NAME",
                Joined(3002, [](int i) { return "SPECTRAL_NM" + std::to_string(380 + i); }), "END_DATA_FORMAT"}),
         RefusalAt(kCgatsTooManyValues, 5, "SPECTRAL_NM3381")},
        // No reader gives a specimen of no value: a record under a format that names no spectrum the reader
        // takes is refused at its line, and a file whose formats name none at all is refused whole, whatever
        // words stand in it.
        {"CGATS.17 a format of numbered fields", G, xrite, RefusalAt(kCgatsNoSpectralData, 13)},
        {"CGATS.17 the word in a keyword value over a format of other fields", G,
         Lines({"CGATS.17", "ORIGINATOR\t\"SPECTRAL_NM\"", "NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT",
                "SAMPLE_ID\tLAB_L", "END_DATA_FORMAT", "NUMBER_OF_SETS\t1", "BEGIN_DATA", "\"a\"\t50", "END_DATA"}),
         RefusalAt(kCgatsNoSpectralData, 9)},
        {"CGATS.17 the word in a keyword value and no record", G,
         Lines({"CGATS.17", "ORIGINATOR\t\"SPECTRAL_NM\"", "NUMBER_OF_SETS\t0", "BEGIN_DATA", "END_DATA"}),
         std::string(kCgatsNoSpectralData)},
        {"CGATS.17 the word in a keyword value over a format of L*a*b* announcing no sets", G, labOnly,
         std::string(kCgatsNoSpectralData)},
        {"X-Rite the word in a keyword value over a format of L*a*b* announcing no sets", X, labOnly,
         std::string(kCgatsNoSpectralData)},
        {"X-Rite a name holding SPECTRAL_NM380 over a format of no numbered field", X,
         Lines({"CGATS.17", "NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT", "SAMPLE_ID\tSAMPLE_NAME", "END_DATA_FORMAT",
                "NUMBER_OF_SETS\t1", "BEGIN_DATA", "1\tSPECTRAL_NM380", "END_DATA"}),
         RefusalAt(kCgatsNoSpectralData, 8)},
    };
    for (const auto& c : cases) {
        for (const unsigned threads : {1u, 4u}) {
            TextImportSettings settings;
            settings.readerThreads = threads;
            const auto r = ReadCGATSText(c.text, c.flavour, settings);
            EXPECT_FALSE(r.document) << c.what;
            EXPECT_EQ(r.message, c.message) << c.what << ", on " << threads << " threads";
        }
    }
    // Beside them the sound file, and whole numbers written with decimals or a power of ten.
    const std::string wholeWritten = Replace(Replace(ReplaceAll(pairs, "\t400\t", "\t4.0E+02\t"), "NUMBER_OF_SETS\t2",
                                                     "NUMBER_OF_SETS\t2.0"),
                                             "NUMBER_OF_FIELDS\t73", "NUMBER_OF_FIELDS\t73,00");
    for (const std::string* text : {&pairs, &wholeWritten}) {
        const auto& doc = Read(ReadCGATSText(*text, G, {}));
        ASSERT_EQ(doc.count(), 2u);
        EXPECT_EQ(doc.specimen(1)->DataStart, 380);
        EXPECT_EQ(doc.specimen(1)->DataEnd, 730);
    }
    // MeasureTool, the same rule: rows on lines 13 and 14, END_DATA on line 15.
    const std::string mt = testing::MeasureTool36();
    const std::pair<std::string, std::string> measureTool[]{
        {mt.substr(0, mt.rfind("END_DATA")), RefusalAt(kCgatsCutBlock, 14)},
        {mt.substr(0, mt.find("2\t\"P2\"")) + "2\t\"P2\"\tabc\r\nEND_DATA\r\n", RefusalAt(kCgatsNotANumber, 14, "nm380")},
        // A count of sets with a fraction, or with none, would be cut to another count.
        {Replace(mt, "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\t2.9"), RefusalAt(kCgatsNotANumber, 11, "NUMBER_OF_SETS")},
        {Replace(mt, "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\ttwo"), RefusalAt(kCgatsNotANumber, 11, "NUMBER_OF_SETS")},
    };
    for (const auto& [text, message] : measureTool) {
        const auto r = ReadMeasureToolText(text, {});
        EXPECT_FALSE(r.document) << message;
        EXPECT_EQ(r.message, message);
    }
    // Beside them the sound file, and its count written with decimals.
    for (const std::string& text : {mt, Replace(mt, "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\t2.0")})
        EXPECT_EQ(Read(ReadMeasureToolText(text, {})).count(), 2u);
}

// A whole-number field is decided on its digits, in every flavour and in MeasureTool: a count beyond 64 bits
// is refused rather than held at the limit, and a fraction too small for a double to keep is still a
// fraction. Each refusal names the line and field.
TEST_F(CgatsReader, WholeNumbersAreDecidedOnTheirDigits)
{
    const std::string pairs = testing::Cgats17Pairs36(); // NUMBER_OF_FIELDS on line 8, sets on 12, records 14 and 15
    const std::string xrite = testing::XRite41();        // names on line 9
    const std::string mt = testing::MeasureTool36();     // names on line 9, sets on 11
    const auto G = CgatsFlavour::CGATS17;
    const auto X = CgatsFlavour::XRite;
    const auto sets = [&](const char* text) { return Replace(pairs, "NUMBER_OF_SETS\t2", std::string("NUMBER_OF_SETS\t") + text); };
    const std::string conversion = std::string(kMeasureToolConversionError) + "the data format.";
    struct Case {
        const char* what;
        CgatsFlavour flavour;
        bool measureTool;
        std::string text;
        std::string message; // empty: read, its first specimen from 380 nm
    };
    const Case cases[]{
        {"2^63 sets", G, false, sets("9223372036854775808"), RefusalAt(kCgatsNotANumber, 12, "NUMBER_OF_SETS")},
        {"1e19 sets", G, false, sets("1e19"), RefusalAt(kCgatsNotANumber, 12, "NUMBER_OF_SETS")},
        {"twenty nines", G, false, sets("99999999999999999999"), RefusalAt(kCgatsNotANumber, 12, "NUMBER_OF_SETS")},
        {"below the least", G, false, sets("-9223372036854775809"), RefusalAt(kCgatsNotANumber, 12, "NUMBER_OF_SETS")},
        {"sets a double holds as 2", G, false, sets("2.0000000000000001"), RefusalAt(kCgatsNotANumber, 12, "NUMBER_OF_SETS")},
        {"a field count a double holds as 73", G, false,
         Replace(pairs, "NUMBER_OF_FIELDS\t73", "NUMBER_OF_FIELDS\t73.00000000000001"),
         RefusalAt(kCgatsNotANumber, 8, "NUMBER_OF_FIELDS")},
        {"a field count of 2^53 + 1", G, false,
         Replace(pairs, "NUMBER_OF_FIELDS\t73", "NUMBER_OF_FIELDS\t9007199254740993"), std::string(kCgatsFieldCountMismatch)},
        {"a wavelength a double holds as 400", G, false, Replace(pairs, "\t400\t", "\t400.00000000000001\t"),
         RefusalAt(kCgatsNotANumber, 14, "SPECTRAL_NM")},
        {"the same with a power of ten", G, false, Replace(pairs, "\t400\t", "\t4.000000000000000001E2\t"),
         RefusalAt(kCgatsNotANumber, 14, "SPECTRAL_NM")},
        {"a wavelength written 400,0", G, false, Replace(pairs, "\t400\t", "\t400,0\t"), ""},
        {"X-Rite a name a double holds as 500", X, false,
         Replace(xrite, "SPECTRAL_NM500", "SPECTRAL_NM500.00000000000001"),
         RefusalAt(kCgatsNotANumber, 9, "SPECTRAL_NM500.00000000000001")},
        {"X-Rite a name beyond 64 bits", X, false, Replace(xrite, "SPECTRAL_NM500", "SPECTRAL_NM18446744073709552116"),
         RefusalAt(kCgatsNotANumber, 9, "SPECTRAL_NM18446744073709552116")},
        {"X-Rite a name written 4.0E+02", X, false, Replace(xrite, "SPECTRAL_NM400", "SPECTRAL_NM4.0E+02"), ""},
        {"MeasureTool sets a double holds as 2", G, true, Replace(mt, "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\t2.0000000000000001"),
         RefusalAt(kCgatsNotANumber, 11, "NUMBER_OF_SETS")},
        {"MeasureTool 2^63 sets", G, true, Replace(mt, "NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\t9223372036854775808"),
         RefusalAt(kCgatsNotANumber, 11, "NUMBER_OF_SETS")},
        {"MeasureTool a first name a double holds as 380", G, true, Replace(mt, "\tnm380\t", "\tnm380.00000000000001\t"),
         RefusalAt(conversion, 9, "nm380.00000000000001") + " It may be a column of the spectrum, which begins at nm390."},
        {"MeasureTool a second name with a fraction", G, true, Replace(mt, "\tnm390\t", "\tnm390.5\t"),
         RefusalAt(conversion, 9, "nm380") + " It may be a column of the spectrum, which begins at nm400."},
        {"MeasureTool a last name with a fraction", G, true, Replace(mt, "\tnm730\r\n", "\tnm730.00000000000001\r\n"),
         RefusalAt(conversion, 9, "nm730.00000000000001") + " Its wavelength is no whole number."},
        {"MeasureTool a name written nm380.0", G, true, Replace(mt, "\tnm380\t", "\tnm380.0\t"), ""},
        {"MeasureTool a last name written nm730,0", G, true, Replace(mt, "\tnm730\r\n", "\tnm730,0\r\n"), ""},
    };
    for (const auto& c : cases) {
        const auto r = c.measureTool ? ReadMeasureToolText(c.text, {}) : ReadCGATSText(c.text, c.flavour, {});
        if (!c.message.empty()) {
            EXPECT_FALSE(r.document) << c.what;
            EXPECT_EQ(r.message, c.message) << c.what;
            continue;
        }
        ASSERT_TRUE(r.document) << c.what << ": " << r.message;
        EXPECT_EQ(r.document->specimen(0)->DataStart, 380) << c.what;
        EXPECT_EQ(r.document->specimen(0)->DataEnd, 730) << c.what;
    }
}

// A refusal deep in a long file names its line as an editor counts it, whatever the line ends (LF, CR LF
// and CR mixed, blank lines and lines of blanks among them, a byte-order mark) and however the file is cut
// into pieces: a name deep in a data format of one name per line, a value of a late record when the file
// is cut after it (the record's refusal comes first, though the cut was found later), and the cut itself.
TEST_F(CgatsReader, ARefusalDeepInALongFileNamesItsLine)
{
    constexpr int kNames = 400;
    constexpr int kRecords = 300;
    struct Line {
        std::string text;
        std::size_t number = 0; // as an editor counts it
    };
    // The file's lines, each ended by one of the three line ends in turn, with lines that hold no field
    // between them; the number of each line that holds a field is kept. An empty line never follows a CR,
    // with which its LF would make one line end.
    const auto build = [](const std::vector<std::string>& lines, bool mark, std::vector<std::size_t>& numbers) {
        static const char* const kEnds[] = {"\n", "\r\n", "\r"};
        std::string text = mark ? "\xEF\xBB\xBF" : "";
        std::size_t number = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string_view end = kEnds[i % 3];
            text += lines[i];
            text += end;
            numbers.push_back(++number);
            if (i % 7 == 3) {
                if (end == "\r")
                    text += "  \t ";
                text += end;
                ++number;
            }
            if (i % 11 == 5) {
                text += " \r\n";
                ++number;
            }
        }
        return text;
    };
    std::vector<std::string> lines{"CGATS.17", "NUMBER_OF_FIELDS\t" + std::to_string(kNames + 1), "BEGIN_DATA_FORMAT",
                                   "SAMPLE_NAME"};
    const std::size_t firstName = lines.size();
    for (int k = 0; k < kNames; ++k)
        lines.push_back("SPECTRAL_NM" + std::to_string(380 + k));
    lines.push_back("END_DATA_FORMAT");
    lines.push_back("NUMBER_OF_SETS\t" + std::to_string(kRecords));
    lines.push_back("BEGIN_DATA");
    const std::size_t firstRecord = lines.size();
    for (int i = 0; i < kRecords; ++i) {
        std::string row = "P";
        row += std::to_string(i);
        row += '\t';
        row += Joined(kNames, [i](int k) { return std::to_string((i + k) % 90) + ".5"; });
        lines.push_back(std::move(row));
    }
    lines.push_back("END_DATA");

    const std::size_t badName = firstName + 350;
    const std::size_t badRecord = firstRecord + 280;
    for (const bool mark : {false, true}) {
        struct Case {
            const char* what;
            std::vector<std::string> lines;
            std::size_t at; // the line refused
            std::string field;
            std::string_view message;
        };
        std::vector<Case> cases;
        cases.push_back({"a name", lines, badName, "SPECTRAL_NMx", kCgatsNotANumber});
        cases.back().lines[badName] = "SPECTRAL_NMx";
        cases.push_back({"a late value before the cut", lines, badRecord, "SPECTRAL_NM382", kCgatsNotANumber});
        cases.back().lines[badRecord] = Replace(lines[badRecord], "\t" + std::to_string((280 + 2) % 90) + ".5", "\tabc");
        cases.back().lines.resize(firstRecord + 290);
        cases.push_back({"the cut", lines, firstRecord + 289, "", kCgatsCutBlock});
        cases.back().lines.resize(firstRecord + 290);
        for (const auto& c : cases) {
            std::vector<std::size_t> numbers;
            const std::string text = build(c.lines, mark, numbers);
            const std::string expected = RefusalAt(c.message, numbers[c.at], c.field);
            for (const CgatsReadTuning t : {CgatsReadTuning{1, text.size()}, CgatsReadTuning{1, 0},
                                            CgatsReadTuning{3, 7}, CgatsReadTuning{0, 4093}}) {
                const auto r = ReadCGATSText(text, CgatsFlavour::XRite, {}, t);
                EXPECT_FALSE(r.document);
                EXPECT_EQ(r.message, expected) << c.what << ", mark " << mark << ", " << t.threads
                                               << " threads, pieces of " << t.pieceBytes;
            }
        }
    }
}

TEST_F(CgatsReader, MeasureToolGridRefusals)
{
    const std::string mt = testing::MeasureTool36();
    const std::string format = std::string(kMeasureToolConversionError) + "the data format.";
    const std::pair<const char*, std::string> cases[] = {
        {"step of 0", Replace(mt, "\tnm390\t", "\tnm380\t")},
        {"falling", Replace(Replace(mt, "\tnm380\t", "\tnm730\t"), "\tnm730\r\n", "\tnm380\r\n")},
        {"end off the grid", Replace(mt, "\tnm730\r\n", "\tnm735\r\n")},
        {"no format line", Replace(mt, "BEGIN_DATA_FORMAT", "DATA_FORMAT")},
    };
    for (const auto& [what, text] : cases) {
        const auto r = ReadMeasureToolText(text, {});
        EXPECT_FALSE(r.document) << what;
        EXPECT_TRUE(r.message.starts_with(kMeasureToolConversionError)) << what << ": " << r.message;
    }
    EXPECT_EQ(ReadMeasureToolText(cases[0].second, {}).message,
              RefusalAt(format, 9, "nm380") + " It does not rise from nm380 before it.");
    EXPECT_EQ(ReadMeasureToolText(cases[2].second, {}).message,
              RefusalAt(format, 9, "nm735") + " It stands off the spectrum's grid, from nm380 by 10 nm.");
    EXPECT_EQ(ReadMeasureToolText(cases[3].second, {}).message, std::string(kMeasureToolConversionError) + "\"P1\" value 0");

    // A last column of four digits is read whole.
    const std::string wide = Lines({"LGOR", "NUMBER_OF_SETS\t1", "BEGIN_DATA_FORMAT", "SampleID\tSAMPLE_NAME\tnm560\tnm780\tnm1000",
                                    "END_DATA_FORMAT", "BEGIN_DATA", "1\tx\t0.1\t0.2\t0.3", "END_DATA"});
    const auto& doc = Read(ReadMeasureToolText(wide, {}));
    ASSERT_EQ(doc.count(), 1u);
    EXPECT_EQ(doc.specimen(0)->DataEnd, 1000);
    EXPECT_EQ(doc.specimen(0)->NumData, 3);
}

} // namespace
} // namespace kv
