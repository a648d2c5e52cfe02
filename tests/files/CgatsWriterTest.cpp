// The CGATS family writers: exact bytes of small files, the grid kept within the 1-nm data, what is
// refused, and round trips through the readers.
#include "files/CgatsWriter.h"

#include "CgatsFixtures.h"
#include "colour/ReferenceTables.h"
#include "files/CgatsReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

using testing::Lines;

// The tables are built once, before the first test of the suite, so each test finds them ready
// even when it is run alone through a filter.
class CgatsWriter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// A specimen whose data are 0.001 times (wavelength - 300), with its results set by hand.
std::shared_ptr<Specimen> Plain(const std::string& id, SpectrumType type, std::int64_t start, std::int64_t end,
                                std::int64_t inc)
{
    // Every call makes a new specimen, so a test may change one row without touching the others.
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->Type = type;
    s->DataStart = start;
    s->DataEnd = end;
    s->DataInc = inc;
    // The count includes both ends: 380 to 780 by 10 gives 400 / 10 + 1 = 41 samples. A step of 0
    // means a single value and must not reach the division.
    s->ResizeSampledData(inc > 0 ? (end - start) / inc + 1 : 1);
    // The value tells its wavelength, so a shifted column shows up in the expected text: 400 nm
    // holds 0.100, 410 nm holds 0.110. With a step of 0 the one sample belongs to the start
    // wavelength.
    for (std::size_t k = 0; k < s->DataOriginal.size(); ++k)
        s->DataOriginal[k] = 0.001 * static_cast<double>(start + inc * static_cast<std::int64_t>(k) - 300);
    // Index 0 follows the same formula at 380 nm, 0.001 * (380 - 300) = 0.080. The 1-nm data and
    // the samples therefore agree wherever both exist, and the expected numbers hold whichever of
    // the two a writer reads.
    for (std::size_t i = 0; i < s->Copy1nm().size(); ++i)
        s->Edit1nm()[i] = 0.001 * static_cast<double>(i + 80);
    // The 1-nm data stand for those made from the samples within 380-780 nm, and the results for a
    // computation's.
    s->DataVStart = std::max<std::int64_t>(start, 380);
    s->DataVEnd = std::min<std::int64_t>(end, 780);
    // A range wholly outside the visible one turns around when clipped: 800 to 900 nm becomes 800
    // to 780, so start exceeds end and the specimen has neither 1-nm data nor results. A step of 0
    // has the same effect.
    s->Data1nmAvailable = inc > 0 && s->DataVStart <= s->DataVEnd;
    s->ResultsAvailable = s->Data1nmAvailable;
    s->Xt = 41.24;
    s->Yt = 35.5;
    s->Zt = 0.004;
    s->xc = 0.3127;
    s->yc = 0.329;
    // 66.125 is exact in binary, a true tie at two decimals. The expected texts want 66.13, so a
    // formatter that rounds ties to even, giving 66.12, would fail, while three decimals print it
    // unchanged.
    s->Lstar = 66.125;
    s->astar = -3.2;
    s->bstar = 3.2;
    s->Cstarab = 4.5255;
    // At two decimals this hue rounds up to 360.00. The percent test expects just that text, not a
    // wrap to 0.00.
    s->hab = 359.996;
    s->Instrument = "i1Pro";
    s->Geometry = "45/0";
    s->InstrIlluminant = "D50";
    return s;
}

// The arguments are indices into the viewing choices. In the texts expected below, observer 0
// reads as 2 degree and 1 as 10 degree, and illuminant 2 reads as D50, 4 as D65 and 30 as the
// custom one.
CollectionDocument Doc(int observer, int illuminant)
{
    CollectionDocument doc;
    doc.viewing().observer = observer;
    doc.viewing().illuminant = illuminant;
    return doc;
}

TEST_F(CgatsWriter, Cgats17Bytes)
{
    const auto doc = Doc(0, 4);
    // The lamp is emissive and gets no row. The first specimen written, 400 to 420 nm, sets the
    // three wavelengths of the file, and the last one, sampled every 5 nm over a wider range,
    // supplies its values at those three only.
    const std::vector<std::shared_ptr<Specimen>> rows{Plain("lamp", SpectrumType::EmissiveLight, 380, 780, 10),
                                                      Plain("A\"1", SpectrumType::Reflective, 400, 420, 10),
                                                      Plain("", SpectrumType::Transmissive, 380, 780, 5)};
    CGATS17ExportOptions o;
    o.withLab = true;
    o.withxyY = true;
    o.panel.originator = "lab";
    // Each tab, carriage return and line feed must become one space and each double quote an
    // apostrophe, since any of them would break a quoted, tab-separated line. The CR LF pair
    // therefore leaves two spaces before "with".
    o.panel.description = "two\tlines\r\nwith \"quotes\"";
    o.panel.manufacturer = "maker";
    // The date is passed in rather than taken from the clock, which keeps the expected bytes the
    // same on every day. Month and day are padded to two digits.
    o.today = {2024, 3, 7};
    const auto text = WriteCGATS17Text(doc, rows, o);
    ASSERT_TRUE(text.bytes);
    EXPECT_EQ(text.message, "");
    // The field count is 1 identifier + 3 xyY + 3 L*a*b* + 3 pairs of wavelength and value = 13.
    // The column line and the data rows end in a tab, which belongs to the expected bytes.
    EXPECT_EQ(*text.bytes,
              Lines({"CGATS.17", "ORIGINATOR\t\"lab\"", "FILE_DESCRIPTOR\t\"two lines  with 'quotes'\"",
                     "CREATED\t\"2024-03-07\"", "MANUFACTURER\t\"maker\"", "INSTRUMENTATION\t\"i1Pro\"",
                     "MEASUREMENT_GEOMETRY\t\"45/0\"", "MEASUREMENT_SOURCE\t\"D50\"",
                     "WEIGHTING_FUNCTION\t\"OBSERVER,2 degree\"", "WEIGHTING_FUNCTION\t\"ILLUMINANT,D65\"",
                     "NUMBER_OF_FIELDS\t13", "BEGIN_DATA_FORMAT",
                     "SAMPLE_ID\tXYY_X\tXYY_Y\tXYY_CAPY\tLAB_L\tLAB_A\tLAB_B\tSPECTRAL_NM\tSPECTRAL_DEC\tSPECTRAL_NM\t"
                     "SPECTRAL_DEC\tSPECTRAL_NM\tSPECTRAL_DEC\t",
                     "END_DATA_FORMAT", "NUMBER_OF_SETS\t2", "BEGIN_DATA",
                     "\"A'1\"\t0.31270\t0.32900\t35.50\t66.13\t-3.20\t3.20\t400\t0.100000\t410\t0.110000\t420\t0.120000\t",
                     "\"\"\t0.31270\t0.32900\t35.50\t66.13\t-3.20\t3.20\t400\t0.100000\t410\t0.110000\t420\t0.120000\t",
                     "END_DATA"}));
}

TEST_F(CgatsWriter, Cgats17PercentColumnsAndGridWithinTheData)
{
    auto doc = Doc(1, 30);
    // Starting at 360 nm, the columns begin at 380 nm: 360 and 370 have no 1-nm value.
    const std::vector<std::shared_ptr<Specimen>> rows{Plain("a", SpectrumType::Reflective, 360, 400, 10)};
    CGATS17ExportOptions o;
    o.decimalData = false;
    o.withXYZ = true;
    o.withLCHab = true;
    // A creation text from the panel goes into the file as it stands; it need not be a date.
    o.panel.created = "yesterday";
    const auto text = WriteCGATS17Text(doc, rows, o);
    ASSERT_TRUE(text.bytes);
    const std::string& t = *text.bytes;
    EXPECT_NE(t.find("CREATED\t\"yesterday\"\r\n"), std::string::npos);
    // Here 13 comes from 1 identifier + 3 XYZ + 3 LCh + 3 pairs. Finding the field count right
    // after the observer line also proves that no illuminant line stands between them.
    EXPECT_NE(t.find("WEIGHTING_FUNCTION\t\"OBSERVER,10 degree\"\r\nNUMBER_OF_FIELDS\t13\r\n"), std::string::npos);
    EXPECT_EQ(t.find("ILLUMINANT,"), std::string::npos); // the custom illuminant has no name
    // Percent data are the factors times 100 with four decimals, so 0.080 at 380 nm becomes
    // 8.0000. Z of 0.004 shows as 0.00 because XYZ has two decimals.
    EXPECT_NE(t.find("\"a\"\t41.24\t35.50\t0.00\t66.13\t4.53\t360.00\t380\t8.0000\t390\t9.0000\t400\t10.0000\t\r\n"),
              std::string::npos);
    // The tab in the search text matters: the hue 360.00 is in the row and must not count as a
    // 360-nm column.
    EXPECT_EQ(t.find("360\t"), std::string::npos);

    // A spectrum of one value has no step: its one wavelength is the file's one pair.
    const std::vector<std::shared_ptr<Specimen>> single{Plain("b", SpectrumType::Reflective, 400, 400, 0)};
    // This specimen has no 1-nm data, as its step is 0, so 0.100000 can come only from its own
    // sample. The default options add no colorimetry, which leaves 1 identifier + 1 pair = 3
    // fields.
    const auto one = WriteCGATS17Text(doc, single, CGATS17ExportOptions{});
    ASSERT_TRUE(one.bytes);
    EXPECT_NE(one.bytes->find("NUMBER_OF_FIELDS\t3\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_DEC\t\r\n"),
              std::string::npos);
    EXPECT_NE(one.bytes->find("\"b\"\t400\t0.100000\t\r\n"), std::string::npos);
    // Nothing within 380-780 nm: no pair, which no reader takes for a spectrum, so no file; and a first row
    // of no pair lends the file none: it is left out, and the others give the columns.
    const std::vector<std::shared_ptr<Specimen>> outside{Plain("c", SpectrumType::Reflective, 800, 900, 10)};
    const auto none = WriteCGATS17Text(doc, outside, CGATS17ExportOptions{});
    EXPECT_FALSE(none.bytes);
    // When nothing is written the names arrive in the message. When a file is written without some
    // rows, as in the next case, they arrive in the notice beside the bytes.
    EXPECT_EQ(none.message, NamedSpecimens(kExportAllLeftOut, {"c"}));
    const std::vector<std::shared_ptr<Specimen>> after{Plain("c", SpectrumType::Reflective, 800, 900, 10),
                                                       Plain("d", SpectrumType::Reflective, 400, 420, 10)};
    const auto later = WriteCGATS17Text(doc, after, CGATS17ExportOptions{});
    ASSERT_TRUE(later.bytes);
    EXPECT_NE(later.bytes->find("\"d\"\t400\t0.100000\t410\t0.110000\t420\t0.120000\t\r\n"), std::string::npos);
    EXPECT_EQ(later.notice, NamedSpecimens(kExportLeftOut, {"c"}));
}

TEST_F(CgatsWriter, NothingToWrite)
{
    const auto doc = Doc(0, 4);
    const std::vector<std::shared_ptr<Specimen>> lamps{Plain("lamp", SpectrumType::EmissiveLight, 380, 780, 10),
                                                       Plain("mon", SpectrumType::EmissiveMonitor, 380, 780, 10)};
    const std::vector<std::shared_ptr<Specimen>> filters{Plain("f", SpectrumType::Transmissive, 380, 780, 10)};
    const std::vector<std::shared_ptr<Specimen>> none;

    // Specimens of a type this format does not take are not reported by name. The result is one
    // fixed message, unlike that for specimens of the right type without usable data.
    const auto cgats = WriteCGATS17Text(doc, lamps, {});
    EXPECT_FALSE(cgats.bytes);
    EXPECT_EQ(cgats.message, kCgats17NothingToExport);
    EXPECT_FALSE(WriteCGATS17Text(doc, none, {}).bytes);
    // These two writers take reflective specimens only, so lamps, filters and an empty list end
    // alike.
    for (const auto& rows : {lamps, filters, none}) {
        const auto x = WriteXRiteCGATSText(doc, rows, {});
        EXPECT_FALSE(x.bytes);
        // The refusal carries no text here, so a caller has to test the bytes, not the message, to
        // learn that there is no file.
        EXPECT_EQ(x.message, "");
        EXPECT_FALSE(WriteMeasureToolText(rows, {}).bytes);
    }
    // The in-camera writer needs an emissive light; a filter is no substitute.
    EXPECT_FALSE(WriteInCameraIlluminantText(filters).bytes);
    EXPECT_FALSE(WriteInCameraIlluminantText(none).bytes);
}

TEST_F(CgatsWriter, XRiteChartBytes)
{
    const auto doc = Doc(1, 2);
    std::vector<std::shared_ptr<Specimen>> rows;
    rows.push_back(Plain("t", SpectrumType::Transmissive, 380, 780, 10));
    for (int i = 0; i < 4; ++i)
        rows.push_back(Plain(std::string("r").append(std::to_string(i)), SpectrumType::Reflective, 760, 785, 5));
    // Index 0 is the filter, which gets no patch, so rows[3] is the third patch, B1. Its a* alone
    // differs, which ties values to patch names, and -0.5123 shows the cut to three decimals.
    rows[3]->astar = -0.5123;
    XRiteExportOptions o;
    // The number of patches matches the four reflective rows, not the five rows passed. Four
    // patches in two columns give a row length of 2, hence the names A1, A2, B1, B2.
    o.numPatches = 4;
    o.numColumns = 2;
    o.today = {2024, 3, 7};
    const auto text = WriteXRiteCGATSText(doc, rows, o);
    ASSERT_TRUE(text.bytes);
    // 760 to 785 nm gives the columns 760, 770 and 780: 790 lies past the 1-nm data.
    EXPECT_EQ(*text.bytes,
              Lines({"CGATS.17", "ORIGINATOR\t\"Kelvandrite 5\"", "LGOROWLENGTH\t2", "CREATED\t\"2024-03-07\"",
                     "INSTRUMENTATION\t\"i1Pro\"", "MEASUREMENT_SOURCE\t\"WhiteBase=Absolute Filter=No\"",
                     "ILLUMINATION_NAME\t\"D50\"", "OBSERVER_ANGLE\t\"10\"",
                     "WEIGHTING_FUNCTION\t\"OBSERVER,10 degree\"", "WEIGHTING_FUNCTION\t\"ILLUMINANT,D50\"",
                     "KEYWORD\t\"SAMPLE_NAME\"", "NUMBER_OF_FIELDS\t8", "BEGIN_DATA_FORMAT",
                     "SAMPLE_ID\tSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B\tSPECTRAL_NM760\tSPECTRAL_NM770\tSPECTRAL_NM780",
                     "END_DATA_FORMAT", "NUMBER_OF_SETS\t4", "BEGIN_DATA",
                     "1\tA1\t66.125\t-3.200\t3.200\t0.460000\t0.470000\t0.480000",
                     "2\tA2\t66.125\t-3.200\t3.200\t0.460000\t0.470000\t0.480000",
                     "3\tB1\t66.125\t-0.512\t3.200\t0.460000\t0.470000\t0.480000",
                     "4\tB2\t66.125\t-3.200\t3.200\t0.460000\t0.470000\t0.480000", "END_DATA"}));
}

TEST_F(CgatsWriter, XRiteSpotsAndPatchNames)
{
    const auto doc = Doc(0, 30);
    std::vector<std::shared_ptr<Specimen>> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(Plain("r", SpectrumType::Reflective, 380, 730, 10));
    XRiteExportOptions spots;
    spots.chart = false;
    spots.numPatches = 3;
    spots.numColumns = 0; // spot mode passes the column field unchecked: no division by it
    const auto text = WriteXRiteCGATSText(doc, rows, spots);
    ASSERT_TRUE(text.bytes);
    const std::string& t = *text.bytes;
    EXPECT_NE(t.find("LGOROWLENGTH\t1\r\n"), std::string::npos);
    // With the custom illuminant both the illumination name and the illuminant weighting line are
    // absent, although the specimens carry D50 as their instrument's. Those lines thus depend on
    // the viewing settings, not on the measurement.
    EXPECT_NE(t.find("MEASUREMENT_SOURCE\t\"WhiteBase=Absolute Filter=No\"\r\nOBSERVER_ANGLE\t\"2\"\r\n"
                     "WEIGHTING_FUNCTION\t\"OBSERVER,2 degree\"\r\nKEYWORD"),
              std::string::npos);
    // 380 to 730 nm by 10 gives 36 columns; with two name columns and three for L*a*b* that makes
    // 41.
    EXPECT_NE(t.find("NUMBER_OF_FIELDS\t41\r\n"), std::string::npos);
    // Spots keep the letter A and count on, so the third is A3, where a chart of row length 1
    // would name it C1.
    EXPECT_NE(t.find("\r\n3\tA3\t"), std::string::npos);

    // A row length of 1 walks the letters and on through the character table.
    std::vector<std::shared_ptr<Specimen>> many(28, Plain("r", SpectrumType::Reflective, 380, 730, 10));
    // The 28 entries are pointers to one and the same specimen. That suffices here, because number
    // and patch name follow from the position in the list.
    XRiteExportOptions chart;
    // 28 patches in 28 columns leave one patch per column, so the letter moves on with each patch.
    // Patch 27 is 26 characters past A, which is the bracket, and patch 28 is the backslash after
    // it.
    chart.numPatches = 28;
    chart.numColumns = 28;
    const auto column = WriteXRiteCGATSText(doc, many, chart);
    ASSERT_TRUE(column.bytes);
    EXPECT_NE(column.bytes->find("\r\n2\tB1\t"), std::string::npos);
    EXPECT_NE(column.bytes->find("\r\n27\t[1\t"), std::string::npos);
    EXPECT_NE(column.bytes->find("\r\n28\t\\1\t"), std::string::npos);
}

TEST_F(CgatsWriter, MeasureToolBytes)
{
    // The filter "f" is passed over without a word because of its type, while "a" is reflective
    // and has to be named in the notice when it drops out.
    const std::vector<std::shared_ptr<Specimen>> rows{Plain("a", SpectrumType::Reflective, 380, 405, 5),
                                                      Plain("f", SpectrumType::Transmissive, 380, 780, 10),
                                                      Plain("b", SpectrumType::Reflective, 500, 600, 10),
                                                      Plain("c", SpectrumType::Reflective, 380, 780, 10)};
    MeasureToolExportOptions o;
    // This format writes month/day/year without padding, so 5 January gives 1/5/2024.
    o.today = {2024, 1, 5};
    const auto text = WriteMeasureToolText(rows, o);
    ASSERT_TRUE(text.bytes);
    // "b" fixes 11 columns, 500 to 600 nm, and with the two name columns the count is 13. The
    // first column numbers the rows written, so "b" is 1 although it came third in the list; "c"
    // reaches further on both sides but is cut to these columns.
    EXPECT_EQ(*text.bytes,
              Lines({"LGOROWLENGTH\t1", "Measurement_mode\t\"patch\"", "CREATED\t\"1/5/2024\"",
                     "INSTRUMENTATION\t\"i1Pro\"", "MEASUREMENT_SOURCE\t\"WhiteBase=Absolute Filter=No\"",
                     "ILLUMINATION_NAME\t\"D50\"", "OBSERVER_ANGLE\t\"2\"", "KEYWORD\t\"SampleID\"",
                     "KEYWORD\t\"SAMPLE_NAME\"", "NUMBER_OF_FIELDS\t13", "BEGIN_DATA_FORMAT",
                     "SampleID\tSAMPLE_NAME\tnm500\tnm510\tnm520\tnm530\tnm540\tnm550\tnm560\tnm570\tnm580\tnm590\tnm600",
                     "END_DATA_FORMAT", "NUMBER_OF_SETS\t2", "BEGIN_DATA",
                     "1\t\"b\"\t0.200000\t0.210000\t0.220000\t0.230000\t0.240000\t0.250000\t0.260000\t0.270000\t"
                     "0.280000\t0.290000\t0.300000",
                     "2\t\"c\"\t0.200000\t0.210000\t0.220000\t0.230000\t0.240000\t0.250000\t0.260000\t0.270000\t"
                     "0.280000\t0.290000\t0.300000",
                     "END_DATA"}));
    // The reader takes a file by its 560-nm column: "a", measured to 405 nm, gives the file no columns of
    // its own and has no value in those of "b", the first that does; it is left out, by name.
    EXPECT_EQ(text.notice, NamedSpecimens(kExportLeftOut, {"a"}));
}

// No writer makes up a value: a row without a measured value in every column of the file, or without
// the colorimetry the file carries, is left out by name (a chart is refused whole), and a specimen whose
// step the 1-nm interpolation does not take is written from its own samples where they meet the columns.
TEST_F(CgatsWriter, RowsWithoutMeasuredValuesAreLeftOutByName)
{
    const auto doc = Doc(0, 4);
    auto coarse = Plain("coarse", SpectrumType::Reflective, 380, 780, 20);
    // Plain has marked the data as available for any step above 0. Both flags are cleared by hand
    // to get a specimen with samples but neither 1-nm data nor colorimetry.
    coarse->Data1nmAvailable = false;
    coarse->ResultsAvailable = false;
    const auto full = Plain("full", SpectrumType::Reflective, 380, 780, 10);
    // Without an identifier a specimen is named by its place in the list passed in, counted from
    // 1: this third one appears as "#3".
    const auto narrow = Plain("", SpectrumType::Reflective, 400, 700, 10);

    // The 20-nm grid of the first specimen: the 10-nm specimen meets it, the narrow one does not.
    const std::vector<std::shared_ptr<Specimen>> rows{coarse, full, narrow};
    const auto spectra = WriteCGATS17Text(doc, rows, CGATS17ExportOptions{});
    ASSERT_TRUE(spectra.bytes);
    EXPECT_NE(spectra.bytes->find("\"coarse\"\t380\t0.080000\t400\t0.100000\t"), std::string::npos);
    // The search text runs across the line end: the last pair of "coarse" is 780 nm, and "full"
    // follows directly as the next row, starting at 380 nm.
    EXPECT_NE(spectra.bytes->find("\t780\t0.480000\t\r\n\"full\"\t380\t0.080000\t"), std::string::npos);
    EXPECT_EQ(spectra.notice, NamedSpecimens(kExportLeftOut, {"#3"}));

    // With L*a*b*, the specimen without colorimetry goes too; alone, nothing is written.
    CGATS17ExportOptions lab;
    lab.withLab = true;
    const auto withLab = WriteCGATS17Text(doc, rows, lab);
    ASSERT_TRUE(withLab.bytes);
    EXPECT_EQ(withLab.bytes->find("coarse"), std::string::npos);
    EXPECT_EQ(withLab.bytes->find(" 0.00\t0.00\t0.00"), std::string::npos);
    // Now "full" gives the columns, and the narrow specimen still lacks 380 nm. The names keep the
    // order of the list.
    EXPECT_EQ(withLab.notice, NamedSpecimens(kExportLeftOut, {"coarse", "#3"}));
    const std::vector<std::shared_ptr<Specimen>> alone{coarse};
    const auto none = WriteCGATS17Text(doc, alone, lab);
    EXPECT_FALSE(none.bytes);
    EXPECT_EQ(none.message, NamedSpecimens(kExportAllLeftOut, {"coarse"}));

    // X-Rite patches always carry L*a*b*: a chart with such a patch is refused, a list of spots leaves it out.
    const std::vector<std::shared_ptr<Specimen>> patches{full, coarse};
    XRiteExportOptions chart;
    chart.numPatches = 2;
    chart.numColumns = 2;
    const auto refused = WriteXRiteCGATSText(doc, patches, chart);
    EXPECT_FALSE(refused.bytes);
    // Leaving a patch out would move each later one to another name, so a chart is all or nothing
    // and the reason comes as the message.
    EXPECT_EQ(refused.message, NamedSpecimens(kExportChartLeftOut, {"coarse"}));
    XRiteExportOptions spots;
    spots.chart = false;
    const auto listed = WriteXRiteCGATSText(doc, patches, spots);
    ASSERT_TRUE(listed.bytes);
    // The set count is that of the rows written, not of the specimens passed.
    EXPECT_NE(listed.bytes->find("NUMBER_OF_SETS\t1\r\n"), std::string::npos);
    EXPECT_EQ(listed.notice, NamedSpecimens(kExportLeftOut, {"coarse"}));
}

TEST_F(CgatsWriter, InCameraBytes)
{
    auto lamp = Plain("lamp \"A\"", SpectrumType::EmissiveLight, 95, 105, 5);
    // Three values keep the length that 95 to 105 nm by 5 requires. Their sizes exercise both
    // signs of the exponent.
    lamp->DataOriginal = {0.5, 2500.0, 0.0123};
    const std::vector<std::shared_ptr<Specimen>> rows{Plain("r", SpectrumType::Reflective, 380, 780, 10),
                                                      Plain("m", SpectrumType::EmissiveMonitor, 380, 780, 10), lamp,
                                                      Plain("second", SpectrumType::EmissiveLight, 380, 780, 10)};
    const auto text = WriteInCameraIlluminantText(rows);
    ASSERT_TRUE(text.bytes);
    // Only the first emissive light is written; the monitor before it and the second lamp are
    // passed over. Wavelengths are padded to three digits, exponents are not padded, and the
    // samples are written although they lie below 380 nm.
    EXPECT_EQ(*text.bytes,
              Lines({"BEGIN_RECORD", "SPECIMEN_ID1\t\"lamp 'A'\"", "BEGIN_DATA_FORMAT", "SPECTRAL_NM\tSPECTRAL_RM",
                     "END_DATA_FORMAT", "NUMBER_OF_SETS\t3", "BEGIN_DATA", "095\t5.000000E-1", "100\t2.500000E+3",
                     "105\t1.230000E-2", "END_DATA", "END_RECORD"}));
}

// Reflective specimens sampled 380-730 nm by 10 nm and computed, as a collection holds them.
std::vector<std::shared_ptr<Specimen>> Computed(const CollectionDocument& doc, int n)
{
    std::vector<std::shared_ptr<Specimen>> rows;
    for (int k = 0; k < n; ++k) {
        auto s = std::make_shared<Specimen>();
        s->Id1 = std::string("S").append(std::to_string(k));
        s->Type = SpectrumType::Reflective;
        s->DataStart = 380;
        s->DataEnd = 730;
        s->DataInc = 10;
        s->ResizeSampledData(36);
        // The values stay within 0.05 and 0.95. The shift of 7 samples per specimen makes the
        // curves differ, so rows read back in the wrong order would be noticed.
        for (int i = 0; i < 36; ++i)
            s->DataOriginal[static_cast<std::size_t>(i)] = 0.05 + 0.9 * std::fabs(std::sin(0.1 * (i + 7 * k)));
        // A fatal assertion is not possible in a function that returns a value, hence EXPECT.
        EXPECT_TRUE(ComputeAsRead(*s, doc.viewing()));
        rows.push_back(s);
    }
    return rows;
}

void ExpectSameSpectra(const std::vector<std::shared_ptr<Specimen>>& written, const TextImportResult& read,
                       double tolerance, bool idsKept = true)
{
    // These two stop the helper at once, since the loop below indexes the document by the number
    // of specimens written.
    ASSERT_TRUE(read.document) << read.message;
    ASSERT_EQ(read.document->count(), written.size());
    for (std::size_t k = 0; k < written.size(); ++k) {
        const Specimen& a = *written[k];
        const Specimen& b = *read.document->specimen(k);
        // Chart files carry patch names such as A1 in place of Id1, so those callers turn this
        // check off.
        if (idsKept) {
            EXPECT_EQ(b.Id1, a.Id1);
        }
        EXPECT_EQ(b.DataStart, 380);
        EXPECT_EQ(b.DataEnd, 730);
        EXPECT_EQ(b.DataInc, 10);
        ASSERT_EQ(b.NumData, 36);
        for (std::size_t i = 0; i < 36; ++i)
            EXPECT_NEAR(b.DataOriginal[i], a.DataOriginal[i], tolerance) << k << " " << i;
        // L* is computed anew from the rounded values read back, so it gets a tolerance of its
        // own.
        EXPECT_NEAR(b.Lstar, a.Lstar, 1e-3);
    }
}

TEST_F(CgatsWriter, RoundTrips)
{
    CollectionDocument doc;
    // The readers below get default options, and L* from both sides is compared, so the rows are
    // computed under the default viewing conditions too.
    doc.setViewing(CollectionViewing::Defaults());
    const auto rows = Computed(doc, 5);

    CGATS17ExportOptions decimal;
    decimal.withLabCh = true;
    const auto dec = WriteCGATS17Text(doc, rows, decimal);
    ASSERT_TRUE(dec.bytes);
    // 5e-7 is half a unit of the sixth decimal, the most that correct rounding can change a value.
    ExpectSameSpectra(rows, ReadCGATSText(*dec.bytes, CgatsFlavour::CGATS17, {}), 5e-7);

    CGATS17ExportOptions percent;
    percent.decimalData = false;
    const auto pct = WriteCGATS17Text(doc, rows, percent);
    ASSERT_TRUE(pct.bytes);
    // Percent data lose no more than decimal data: four decimals of a percent are six of the
    // factor, as 12.3456 stands for 0.123456.
    ExpectSameSpectra(rows, ReadCGATSText(*pct.bytes, CgatsFlavour::CGATS17, {}), 5e-7);

    XRiteExportOptions chart;
    chart.numPatches = 5;
    chart.numColumns = 5;
    const auto xrite = WriteXRiteCGATSText(doc, rows, chart);
    ASSERT_TRUE(xrite.bytes);
    ExpectSameSpectra(rows, ReadCGATSText(*xrite.bytes, CgatsFlavour::XRite, {}), 5e-7, false);

    const auto mt = WriteMeasureToolText(rows, {});
    ASSERT_TRUE(mt.bytes);
    const auto back = ReadMeasureToolText(*mt.bytes, {});
    ExpectSameSpectra(rows, back, 5e-7, false);
    EXPECT_EQ(back.document->specimen(0)->Id1, "S0"); // the quotes around a name are no part of it
}

TEST_F(CgatsWriter, SaveGoesThroughTheSafeWriter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.txt");
    // An empty result means success; a failure returns its text.
    EXPECT_FALSE(SaveExportText(path, "CGATS.17\r\n"));
    QFile f(path);
    // Opened without text mode, so the CR LF is compared as stored and not translated.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("CGATS.17\r\n"));
    // A failure names the file and the reason, as a collection's save does.
    const auto failure = SaveExportText(dir.filePath("missing/out.txt"), "x");
    ASSERT_TRUE(failure);
    // The message gives the file name alone, without its directory.
    const std::string named = "** Error ** Unable to save the export file \"out.txt\": ";
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(failure->rfind(named, 0), 0u) << *failure;
    EXPECT_GT(failure->size(), named.size()) << "the reason given";
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const auto folder = SaveExportText(dir.filePath("folder"), "x");
    ASSERT_TRUE(folder);
    EXPECT_NE(folder->find("\"folder\" is not a regular file"), std::string::npos) << *folder;
}

} // namespace
} // namespace kv
