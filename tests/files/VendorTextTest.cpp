// The vendor and plain-text readers: a hand-made file of each format, the refusals, and damaged files that
// give a whole collection or a refusal.
#include "files/VendorText.h"

#include "CgatsFixtures.h"
#include "base/FormatMask.h"
#include "colour/ReferenceTables.h"
#include "files/SpreadsheetText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace kv {
namespace {

using testing::Joined;
using testing::Lines;
using testing::Replace;

// The reference tables are built once, before the first test: several tests expect
// ResultsAvailable on what a reader returns, so results are computed during the read.
class VendorText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// Ends the last line with CR LF too, so a text made here has as many line ends as lines.
std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

std::string SpreadsheetFile()
{
    // The wavelengths run from 400 nm by 10 nm. The values are exact in binary, so the tests
    // compare them with ==. Other tests replace pieces such as ",410," and ",420\r\n" in this
    // text, so a change here must keep those pieces.
    return Lines({"ID,400,410,420", "A,1,2,3", "B,0.5,0.25,7.25", ""});
}

// As the program writes it: the marker line, a line of column heads, then one row per specimen of two
// identifiers and 35 values from 390 nm to 730 nm printed with four decimals, "----.----" standing for a
// wavelength the instrument did not measure. The first row's instrument measured 400-700 nm only.
std::string MurakamiFile()
{
    // Four decimals are part of what other tests search for: 13.75 must stand in the file as
    // 13.7500 to be found and replaced.
    const auto value = [](double v) { return FormatMask(v, "0.0000"); };
    return Lines({"Murakami/Excel", "No\tName\t" + Joined(35, [](int i) { return std::to_string(390 + 10 * i); }),
                  "1\tred\t" + Joined(35, [&](int i) {
                      // Column i stands for 390 + 10 * i nm. Columns 1 to 31, 400 to 700 nm, hold
                      // 11.25 to 48.75; column 0 and columns 32 to 34 hold the placeholder. Column
                      // 2 is 12.5000, the same text as the blue row's first value, so a
                      // replacement aimed at the blue row has to include the name.
                      return i == 0 || i > 31 ? std::string("----.----") : value(10.0 + 1.25 * i);
                  }),
                  "2\tblue\t" + Joined(35, [&](int i) { return value(i == 0 ? 12.5 : 50.0); })});
}

std::string ColorMunkiFile()
{
    // The name and three colour values come before the spectrum, so the first spectral value is
    // field 5.
    std::string row = "Patch 1,50,1,2";
    // The row holds 36 values although the head names two wavelengths; the test expects all 36 to
    // be read.
    for (int i = 0; i < 36; ++i)
    {
        row += ',';
        row += std::to_string(0.01 * i);
    }
    return Lines({"Name,L*,a*,b*,380 nm,390 nm", row});
}

std::string Spectro1File()
{
    // The second field, the name, is left empty to make the reader supply one.
    std::vector<std::string> fields{"2024-05-17 10:30", ""};
    // Adds 105 fillers after the two fields above, which puts the first spectral value in field
    // 108. The fillers are letters, so a reader that starts too early meets something that is not
    // a number.
    for (int i = 3; i < 108; ++i)
        fields.push_back("x");
    // 31 values, 0.50 to 0.80, rising by 0.01, so a shift by one field changes the first and the
    // last value.
    for (int k = 0; k < 31; ++k)
        fields.push_back(std::to_string(0.5 + 0.01 * k));
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i ? "," : "") + fields[i];
    return Lines({"date-time,name,code,brand", row});
}

// A C-7000 export as the meter writes it: the date and title, the header block of the measured values,
// the spectrum at 5 nm, the spectrum at 1 nm from line 129, then the TM-30 tables. Every spectral line
// carries its wavelength in a label and the value with twelve decimals. The 5-nm block holds other values
// than the 1-nm one, so that reading the wrong block shows.
std::string SekonicFile(int firstWavelength = 380)
{
    std::vector<std::string> lines{"Date Saved,2024/05/17 10:30:00", "Title,Lamp"};
    const char* header[] = {"Measuring Mode,AMBIENT", "Viewing Angle [\u00b0],2\u00b0", "CCT [K],5029",
                            "\u229Auv,0.0021", "Illuminance [lx],512.3", "Illuminance [fc],47.59",
                            "Tristimulus Value X,497.4", "Tristimulus Value Y,512.3", "Tristimulus Value Z,429.0",
                            "CIE1931 x,0.3446", "CIE1931 y,0.3561", "CIE1931 z,0.2993", "CIE1976 u',0.2109",
                            "CIE1976 v',0.4904", "Dominant Wavelength [nm],571", "Purity [%],8.5",
                            "PPFD [umolm-2s-1],9.71", "CRI Ra,95.1"};
    for (const char* h : header)
        lines.emplace_back(h);
    for (int r = 1; r <= 15; ++r)
        lines.push_back("CRI R" + std::to_string(r) + "," + std::to_string(90 + r % 7));
    for (const char* h : {"TM-30 Rf,92", "TM-30 Rg,101", "SSI [Tungsten],78", "SSI [D50],81", "TLCI,94", "TLMF,0",
                          "Peak Wavelength [nm],452", "Spectral Irradiance Peak [mW/m2],1.2345", "Color Rendition,Good",
                          "Exposure Time [ms],100", "Firmware,1.40", "Serial Number,C7-00123"})
        lines.emplace_back(h);
    char text[96];
    for (int w = 380; w <= 780; w += 5) { // lines 48 to 128
        // The value is 9 throughout, while the 1-nm block holds 0 to 0.4: a reading of 9 at any
        // wavelength comes from this block.
        std::snprintf(text, sizeof text, "Spectral Data %d[nm],%.12f", w, 9.0);
        lines.emplace_back(text);
    }
    for (int k = 0; k < 401; ++k) { // lines 129 to 529
        std::snprintf(text, sizeof text, "Spectral Data %d[nm],%.12f", firstWavelength + k, 0.001 * k);
        lines.emplace_back(text);
    }
    // The tables from here on also hold commas and numbers. They show that the reader stops after
    // the 401 spectral lines.
    lines.emplace_back("TM-30 Color Vector Graphic,Reference Illuminant x,Reference Illuminant y,Measured Illuminant "
                       "x,Measured Illuminant y");
    for (int b = 1; b <= 16; ++b)
        lines.push_back("bin" + std::to_string(b) + ",0.9,0.1,0.95,0.12");
    lines.emplace_back("TM-30 Local Chroma Shift,Local Hue Shift,Local Color Fidelity");
    for (int b = 1; b <= 16; ++b)
        lines.push_back("bin" + std::to_string(b) + ",-3%,0.01,91");
    for (int c = 1; c <= 99; ++c)
        lines.push_back("CES" + std::to_string(c) + "," + std::to_string(80 + c % 20));
    return Join(lines);
}

// Writes two header lines, then count samples from first by step, each a wavelength and 100 + w /
// 10. That value is linear in the wavelength, so linear interpolation gives the same formula at a
// grid point between two samples. A negative step makes the wavelengths fall. With closing set to
// nullptr the last line is left out.
std::string StellarNetFile(double step, double first = 379.0, int count = 420, const char* closing = ": 9")
{
    // The second line carries the number of measurements: "Avg: 3" is what the tests expect in
    // NMeasurements.
    std::vector<std::string> lines{"\" File: lamp.ssm", "\" Avg: 3 Int: 10"};
    for (int i = 0; i < count; ++i) {
        const double w = first + step * i;
        char text[64];
        std::snprintf(text, sizeof text, "%.2f  %.4f", w, 100.0 + w / 10.0);
        lines.push_back(text);
    }
    // With ": 9" the tests expect 0.01 of the printed value, 1.38 at 380 nm; without a closing
    // line they expect the printed 138.0.
    if (closing)
        lines.push_back(closing);
    return Join(lines);
}

std::string SolarLaserFile()
{
    std::vector<std::string> lines{"Channel Wavelength Value"};
    for (int i = 0; i < 1024; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%d\t%.3f\t%d", i, 350.0 + 0.45 * i, 1000 + i);
        lines.push_back(text);
    }
    return Join(lines);
}

std::string TwoColumnFile()
{
    // The second line is the name. The blanks and the tab around it are there to be trimmed: the
    // tests expect "My lamp".
    std::vector<std::string> lines{"header", "  My lamp\t ", "nm\tvalue"};
    // The value is the sample's own index, so a result shows which line it was taken from: 380 nm
    // is sample 20 and 780 nm is sample 820.
    for (int i = 0; i <= 860; ++i) // 370 to 800 nm by 0.5 nm
        lines.push_back(std::to_string(370.0 + 0.5 * i) + "\t" + std::to_string(i));
    lines.push_back("");
    return Join(lines);
}

std::string PlainFile()
{
    return Lines({"2", "first\tid", "Reflective", "400", "420", "10", "3", "0.1", "0.2", "0.3", "second", "light",
                  "380", "390", "10", "2", "5", "6"});
}

// Takes the readers one after another, each in a block of its own. A failed ASSERT ends the whole
// test, so the formats below it are then not checked.
TEST_F(VendorText, HandMadeFileOfEachFormat)
{
    {
        const auto r = ReadSpreadsheetText(SpreadsheetFile(), {});
        ASSERT_TRUE(r.document) << r.message;
        ASSERT_EQ(r.document->count(), 2u); // the blank last line is no row
        const Specimen& b = *r.document->specimens()[1];
        EXPECT_EQ(b.Id1, "B");
        EXPECT_EQ(b.DataStart, 400);
        EXPECT_EQ(b.DataInc, 10);
        EXPECT_EQ(b.DataOriginal, (std::vector<double>{0.5, 0.25, 7.25}));
        // The file names no instrument and no type; these two are what the reader fills in by
        // itself.
        EXPECT_EQ(b.Instrument, "Unknown");
        EXPECT_EQ(b.Type, SpectrumType::Reflective);
    }
    {
        const auto r = ReadMurakamiExcelText(MurakamiFile(), {});
        ASSERT_TRUE(r.document) << r.message;
        ASSERT_EQ(r.document->count(), 2u);
        // The wavelengths marked as not measured are left out, never read as 0.
        const Specimen& s = *r.document->specimens()[0];
        EXPECT_EQ(s.Id1, "1");
        EXPECT_EQ(s.Id2, "red");
        EXPECT_EQ(s.DataStart, 400);
        EXPECT_EQ(s.DataEnd, 700);
        EXPECT_EQ(s.DataInc, 10);
        ASSERT_EQ(s.NumData, 31);
        // Column 1, at 400 nm, is 10 + 1.25 * 1 = 11.25, and column 31, at 700 nm, is 10 + 1.25 *
        // 31 = 48.75. Both ends are checked because a placeholder taken as a value would shift one
        // of them.
        EXPECT_EQ(s.DataOriginal.front(), 11.25);
        EXPECT_EQ(s.DataOriginal.back(), 48.75);
        EXPECT_EQ(std::count(s.DataOriginal.begin(), s.DataOriginal.end(), 0.0), 0);
        EXPECT_TRUE(s.ResultsAvailable);
        EXPECT_EQ(s.Instrument, "");
        const Specimen& b = *r.document->specimens()[1];
        // The second row was measured over the full span. It keeps all of it, so the span is
        // settled for each row and not for the file.
        EXPECT_EQ(b.DataStart, 390);
        EXPECT_EQ(b.DataEnd, 730);
        EXPECT_EQ(b.DataOriginal[0], 12.5);
    }
    {
        const auto r = ReadColorMunkiText(ColorMunkiFile(), {});
        ASSERT_TRUE(r.document) << r.message;
        const Specimen& s = *r.document->specimens()[0];
        EXPECT_EQ(s.Id1, "Patch 1");
        EXPECT_EQ(s.NumData, 36);
        EXPECT_DOUBLE_EQ(s.DataOriginal[35], 0.35);
        // Nothing in the file gives an aperture; the reader supplies it for this format.
        EXPECT_EQ(s.Aperture, "4 mm");
        EXPECT_TRUE(s.ResultsAvailable);
    }
    {
        const auto r = ReadSpectro1Text(Spectro1File(), {});
        ASSERT_TRUE(r.document) << r.message;
        const Specimen& s = *r.document->specimens()[0];
        // The name field is empty in the file, so the reader makes a name.
        EXPECT_EQ(s.Id1, "Untitled-0");
        EXPECT_EQ(s.AcquireDate, "2024-05-17 10:30");
        EXPECT_EQ(s.DataStart, 400);
        // The last of the 31 values: 0.5 + 0.01 * 30 = 0.8.
        EXPECT_DOUBLE_EQ(s.DataOriginal[30], 0.8);
        EXPECT_EQ(s.Geometry, "d/0");
    }
    {
        const auto r = ReadSekonicC7000Text(SekonicFile(), {});
        ASSERT_TRUE(r.document) << r.message;
        const Specimen& s = *r.document->specimens()[0];
        EXPECT_EQ(s.Id1, "Lamp");
        // The file writes the date with slashes; the reader turns them into dashes and keeps the
        // time.
        EXPECT_EQ(s.AcquireDate, "2024-05-17 10:30:00");
        EXPECT_EQ(s.Type, SpectrumType::EmissiveLight);
        EXPECT_EQ(s.Filter, "None");
        EXPECT_EQ(s.Geometry, "d/0");
        EXPECT_EQ(s.NMeasurements, 1);
        ASSERT_EQ(s.NumData, 401);
        // The 1-nm block starts with 0 at 380 nm; the 5-nm block would give 9 here.
        EXPECT_EQ(s.DataOriginal[0], 0.0);
        EXPECT_DOUBLE_EQ(s.DataOriginal[1], 0.001);
        EXPECT_DOUBLE_EQ(s.DataOriginal[400], 0.4);
        EXPECT_TRUE(s.ResultsAvailable);
    }
    {
        const auto r = ReadSolarLaserSDHText(SolarLaserFile(), {});
        ASSERT_TRUE(r.document) << r.message;
        const Specimen& s = *r.document->specimens()[0];
        EXPECT_EQ(s.NumData, 401);
        // 380 nm lies between the channels at 379.85 and 380.30: linear interpolation.
        const double at380 = 1000 + 66 + (380.0 - 379.7) / 0.45;
        // Channel 66 is at 350 + 0.45 * 66 = 379.70 nm and holds 1066, channel 67 is at 380.15 nm
        // and holds 1067. 380 nm lies 0.30 / 0.45, or two thirds, of the way, which gives
        // 1066.667. The reader also divides by 16383.
        EXPECT_NEAR(s.DataOriginal[0], at380 / 16383.0, 1e-12);
        EXPECT_GT(s.DataOriginal[400], 0.0); // every grid point is filled
    }
    {
        const auto r = ReadTwoColumnText(TwoColumnFile(), {});
        ASSERT_TRUE(r.document) << r.message;
        const Specimen& s = *r.document->specimens()[0];
        EXPECT_EQ(s.Id1, "My lamp");
        // The samples start at 370 nm. Those below 380 nm are dropped, and of the rest every
        // second one falls on a whole nanometre, which gives 401 values.
        EXPECT_EQ(s.DataStart, 380);
        EXPECT_EQ(s.NumData, 401);
        EXPECT_EQ(s.DataOriginal[0], 20.0);
        EXPECT_EQ(s.DataOriginal[400], 820.0);
    }
    {
        const auto r = ReadPlainSpectrumText(PlainFile(), {});
        ASSERT_TRUE(r.document) << r.message;
        ASSERT_EQ(r.document->count(), 2u);
        // The tab inside the name stays: this format holds one item a line, so a tab does not
        // separate fields.
        EXPECT_EQ(r.document->specimens()[0]->Id1, "first\tid");
        EXPECT_EQ(r.document->specimens()[0]->Type, SpectrumType::Reflective);
        EXPECT_EQ(r.document->specimens()[1]->Type, SpectrumType::EmissiveLight);
        EXPECT_EQ(r.document->specimens()[1]->DataOriginal, (std::vector<double>{5.0, 6.0}));
    }
}

// A line that is no UTF-8 is read as Windows-1252 on its own, wherever it stands and however many there are;
// the lines of valid UTF-8 around it are read as they stand.
TEST_F(VendorText, NamesInWindows1252AreReadAsUtf8)
{
    // The first and third names are Windows-1252, the middle one is UTF-8. If the whole text were
    // converted because of one bad line, the middle name would be converted a second time and come
    // out wrong. A hex escape takes in all hex digits behind it, so a name with a letter from a to
    // f after the escape needs the literal split there.
    const std::string plain = Lines({"3", "Caf\xE9", "Reflective", "400", "410", "10", "2", "0.1", "0.2",
                                     "Cr\xC3\xA8me", "light", "380", "390", "10", "2", "5", "6",
                                     "na\xEFve \x80", "light", "380", "390", "10", "2", "7", "8"});
    const auto r = ReadPlainSpectrumText(plain, {});
    ASSERT_TRUE(r.document) << r.message;
    ASSERT_EQ(r.document->count(), 3u);
    EXPECT_EQ(r.document->specimens()[0]->Id1, "Caf\xC3\xA9");
    EXPECT_EQ(r.document->specimens()[1]->Id1, "Cr\xC3\xA8me");
    // The byte 80 is the euro sign in Windows-1252 and a control character in Latin-1, so this
    // name tells the two apart.
    EXPECT_EQ(r.document->specimens()[2]->Id1, "na\xC3\xAFve \xE2\x82\xAC");
    // The values behind the last name show that the conversion did not disturb the division into
    // lines.
    EXPECT_EQ(r.document->specimens()[2]->DataOriginal, (std::vector<double>{7.0, 8.0}));

    const auto two = ReadTwoColumnText(Replace(TwoColumnFile(), "  My lamp\t ", "  L\xE4mpchen\t "), {});
    ASSERT_TRUE(two.document) << two.message;
    EXPECT_EQ(two.document->specimens()[0]->Id1, "L\xC3\xA4mpchen");
}

TEST_F(VendorText, StellarNetSteps)
{
    struct Case {
        double step;
        std::string message; // empty: read
    };
    // The steps that are read do not form a range: 1.5 is refused although 1.33 and 2.0 are taken.
    // The refusal's text contains the step.
    const Case cases[]{{0.5, ""}, {1.0, ""}, {1.3, ""}, {1.33, ""}, {2.0, ""}, {1.5, StellarNetBandwidthMessage(1.5)},
                       {5.0, StellarNetBandwidthMessage(5.0)}};
    for (const auto& c : cases) {
        // 410 / step samples from 379 nm reach beyond 780 nm at each step that is read, so the
        // grid is covered to its end. For example, step 2.0 gives 205 samples, the last at 379 + 2
        // * 204 = 787 nm.
        const auto r = ReadStellarNetText(StellarNetFile(c.step, 379.0, static_cast<int>(410 / c.step)), {});
        EXPECT_EQ(r.message, c.message) << c.step;
        if (!r.document)
            continue;
        const Specimen& s = *r.document->specimens()[0];
        EXPECT_EQ(s.NMeasurements, 3);
        EXPECT_EQ(s.Instrument, "StellarNet");
        // Every grid point interpolated between its neighbours, times the ": 9" scale.
        for (const int k : {0, 1, 200, 400})
            EXPECT_NEAR(s.DataOriginal[static_cast<std::size_t>(k)], 0.01 * (100.0 + (380.0 + k) / 10.0), 1e-4)
                << c.step << " at " << 380 + k;
    }
    const auto noScale = ReadStellarNetText(StellarNetFile(1.0, 379.0, 420, nullptr), {});
    ASSERT_TRUE(noScale.document);
    // 380 nm is the second sample, 100 + 38 = 138, so no interpolation and no factor come into it.
    EXPECT_NEAR(noScale.document->specimens()[0]->DataOriginal[0], 138.0, 1e-9);
}

// Samples over 390.5-700.5 nm give values at 391-700 nm and no others: nothing beyond the measured span
// is kept as a zero.
TEST_F(VendorText, StellarNetKeepsTheMeasuredSpan)
{
    // 311 samples from 390.5 nm by 1 nm end at 700.5 nm. The whole nanometres between them are 391
    // to 700, which is 310 values.
    const auto r = ReadStellarNetText(StellarNetFile(1.0, 390.5, 311), {});
    ASSERT_TRUE(r.document) << r.message;
    const Specimen& s = *r.document->specimens()[0];
    EXPECT_EQ(s.DataStart, 391);
    EXPECT_EQ(s.DataEnd, 700);
    ASSERT_EQ(s.NumData, 310);
    // The smallest true value is 0.01 * (100 + 39.1) = 1.391 at 391 nm, so the bound of 1 catches
    // a zero or a value left unfilled.
    for (const double v : s.DataOriginal)
        EXPECT_GT(v, 1.0);
    EXPECT_TRUE(s.ResultsAvailable);
}

TEST_F(VendorText, Refusals)
{
    struct Case {
        const char* what;
        // Holds the call and not its result, so the reader runs in the loop below, where a failure
        // is reported with the name of its case.
        std::function<TextImportResult()> read;
        // Compared whole, so a case also fixes which check speaks first when a file has more than
        // one fault.
        std::string message;
    };
    // This is the complete file; the cut at half its length is made in the lambda, which holds a
    // reference to this string.
    std::string badSekonic = SekonicFile();
    // Some files have two faults on purpose. "ID,1,2,5000" asks for 5000 values while its row has
    // one, and a plain count of 4000 is followed by one value: both must be refused for the grid,
    // so the size is judged before the values are read. In the Murakami cases 13.7500 is column 3,
    // 420 nm, with measured values on both sides. A placeholder there is refused, unlike the ones
    // at the ends of the row.
    const Case cases[]{
        {"spreadsheet without rows", [] { return ReadSpreadsheetText("ID,400,410\r\n", {}); }, std::string(kVendorNoData)},
        {"spreadsheet step 0", [] { return ReadSpreadsheetText("ID,400,400,400\r\nA,1,2,3\r\n", {}); },
         std::string(kVendorBadGrid)},
        {"spreadsheet over 3001 values", [] { return ReadSpreadsheetText("ID,1,2,5000\r\nA,1\r\n", {}); },
         std::string(kVendorBadGrid)},
        {"spreadsheet header with wavelengths left out",
         [] { return ReadSpreadsheetText("ID,400,410,700\r\nA,1,2,3\r\n", {}); }, std::string(kVendorBadGrid)},
        {"spreadsheet header off its step",
         [] { return ReadSpreadsheetText("ID,400,410,425,430\r\nA,1,2,3,4\r\n", {}); }, std::string(kVendorBadGrid)},
        {"plain step 0", [] { return ReadPlainSpectrumText(Lines({"1", "a", "reflective", "400", "500", "0", "3", "1", "2", "3"}), {}); },
         std::string(kVendorBadGrid)},
        {"plain over 3001 values", [] { return ReadPlainSpectrumText(Lines({"1", "a", "reflective", "1", "5000", "1", "4000", "1"}), {}); },
         std::string(kVendorBadGrid)},
        {"plain cut short", [] { return ReadPlainSpectrumText(Lines({"1", "a", "reflective", "400", "420", "10", "3", "1"}), {}); },
         std::string(kVendorTooShort)},
        {"plain count beyond the file", [] { return ReadPlainSpectrumText(Lines({"99999999999"}), {}); },
         std::string(kVendorTooShort)},
        {"Murakami headers only", [] { return ReadMurakamiExcelText(Lines({"Murakami/Excel", "x"}), {}); },
         std::string(kVendorNoData)},
        {"Sekonic off the grid", [] { return ReadSekonicC7000Text(SekonicFile(381), {}); },
         RefusalAt(kSekonicWavelengths, 129, "380 nm")},
        {"Sekonic cut short", [&] { return ReadSekonicC7000Text(badSekonic.substr(0, badSekonic.size() / 2), {}); },
         std::string(kVendorTooShort)},
        {"StellarNet one line", [] { return ReadStellarNetText(StellarNetFile(1.0, 379.0, 1), {}); },
         std::string(kStellarNetNoData)},
        {"StellarNet above 780 nm", [] { return ReadStellarNetText(StellarNetFile(1.0, 790.0, 20), {}); },
         std::string(kVendorOutOfRange)},
        {"StellarNet falling", [] { return ReadStellarNetText(StellarNetFile(-1.0, 700.0, 20), {}); },
         std::string(kVendorBadGrid)},
        {"SolarLaser cut short", [] { return ReadSolarLaserSDHText(SolarLaserFile().substr(0, 500), {}); },
         std::string(kVendorTooShort)},
        {"two columns without a sample from 380 nm", [] { return ReadTwoColumnText(Lines({"h", "n", "300\t1", "301\t2"}), {}); },
         std::string(kVendorNoData)},
        // A value that is not a number, or not there, is never read as 0.
        {"spreadsheet empty cell", [] { return ReadSpreadsheetText(Lines({"ID,400,410,420", "A,1,2,3", "B,0.5,,7.25"}), {}); },
         RefusalAt(kCgatsNotANumber, 3, "410 nm")},
        {"spreadsheet row cut short", [] { return ReadSpreadsheetText(Lines({"ID,400,410,420", "A,1,2"}), {}); },
         RefusalAt(kCgatsNotANumber, 2, "420 nm")},
        {"plain letters for a value", [] { return ReadPlainSpectrumText(Lines({"1", "a", "reflective", "400", "420", "10", "3", "1", "x", "3"}), {}); },
         RefusalAt(kCgatsNotANumber, 9, "410 nm")},
        {"Murakami row without values", [] { return ReadMurakamiExcelText(Lines({"Murakami/Excel", "No\tName\t390", "2\tblue"}), {}); },
         RefusalAt(kCgatsNotANumber, 3, "390 nm")},
        {"Murakami letters for a value", [] { return ReadMurakamiExcelText(Replace(MurakamiFile(), "\tblue\t12.5000\t", "\tblue\tzz\t"), {}); },
         RefusalAt(kCgatsNotANumber, 4, "390 nm")},
        {"Murakami unmeasured between measured", [] { return ReadMurakamiExcelText(Replace(MurakamiFile(), "\t13.7500\t", "\t----.----\t"), {}); },
         RefusalAt(kVendorUnmeasuredInside, 3, "420 nm")},
        {"Murakami row of nothing measured", [] { return ReadMurakamiExcelText(Lines({"Murakami/Excel", "No\tName", "3\tgrey\t" + Joined(35, [](int) { return std::string("----.----"); })}), {}); },
         RefusalAt(kVendorNothingMeasured, 3)},
        {"Murakami placeholder with a blank before it", [] { return ReadMurakamiExcelText(Replace(MurakamiFile(), "\tred\t----.----", "\tred\t ----.----"), {}); },
         RefusalAt(kCgatsNotANumber, 3, "390 nm")},
        {"StellarNet letters for a value", [] { return ReadStellarNetText(Replace(StellarNetFile(1.0, 379.0, 20), "  137.9000", "  x"), {}); },
         RefusalAt(kCgatsNotANumber, 3, "value")},
    };
    // A refusal must do both: return no document, not even the part read before the fault, and
    // give exactly this message.
    for (const auto& c : cases) {
        const TextImportResult r = c.read();
        EXPECT_FALSE(r.document) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
}

// The meter separates fields with commas. A spectral line is the label of the wavelength expected there and
// one number, the value in field 2: where the meter writes a comma for the decimals too, a line holds two
// numbers, and its first alone would be a value cut to its whole part; a label of another wavelength, of a
// fraction or of a negative one, or one that also holds the value (";" between the fields), would put a value
// at the wrong wavelength. Each is refused, naming the line and wavelength.
TEST_F(VendorText, SekonicSpectralLinesHoldTheirLabelAndOneValue)
{
    const std::string line400 = "Spectral Data 400[nm],0.020000000000"; // line 149
    const std::string several = RefusalAt(kSekonicSeveralValues, 149, "400 nm");
    const std::string label = RefusalAt(kSekonicWavelengths, 149, "400 nm");
    struct Case {
        const char* what;
        std::string line;
        std::string message; // empty: read, 0.02 at 400 nm
    };
    // Empty or blank fields behind the value are allowed; a number there makes the line ambiguous,
    // and other text gets a message of its own. 400.00000000000001 differs from 400 by less than a
    // double can show, so the label has to be judged on its digits: converted first, it would pass
    // as 400.
    const Case cases[]{
        {"as the meter writes it", line400, ""},
        {"an empty field behind the value", line400 + ",", ""},
        {"blanks behind the value", line400 + ", ", ""},
        {"a bare wavelength for the label", "400,0.020000000000", ""},
        {"decimal comma", "Spectral Data 400[nm],0,020000000000", several},
        {"decimal comma, value above 1", "Spectral Data 400[nm],1,5", several},
        {"a second value", line400 + ",7", several},
        {"a second value behind an empty field", line400 + ",,7", several},
        {"a note behind the value", line400 + ",lamp", RefusalAt(kSekonicSpectralLine, 149, "400 nm")},
        {"semicolon between the fields, comma for the decimals", "Spectral Data 400[nm];0,001", label},
        {"semicolon between the fields, no decimals", "Spectral Data 400[nm];1", label},
        {"a fraction of a nanometre", "Spectral Data 400.5[nm],0.020000000000", label},
        {"a fraction a double holds as 400", "Spectral Data 400.00000000000001[nm],0.020000000000", label},
        {"a negative wavelength", "Spectral Data -400[nm],0.020000000000", label},
        {"the next wavelength", "Spectral Data 401[nm],0.020000000000", label},
        {"no wavelength", "Spectral Data [nm],0.020000000000", label},
        {"no value", "Spectral Data 400[nm]", RefusalAt(kCgatsNotANumber, 149, "400 nm")},
    };
    for (const auto& c : cases) {
        // The line end is part of the replaced text, so the whole rest of the line is exchanged
        // and the lines below keep their numbers.
        const TextImportResult r = ReadSekonicC7000Text(Replace(SekonicFile(), line400 + "\r\n", c.line + "\r\n"), {});
        if (!c.message.empty()) {
            EXPECT_FALSE(r.document) << c.what;
            EXPECT_EQ(r.message, c.message) << c.what;
            continue;
        }
        ASSERT_TRUE(r.document) << c.what << ": " << r.message;
        // Index 20 is 400 nm, as the values start at 380 nm by 1 nm.
        EXPECT_DOUBLE_EQ(r.document->specimens()[0]->DataOriginal[20], 0.02) << c.what;
    }

    // A whole export in the other convention, ";" between the fields and "," for the decimals, whose first line
    // holds a comma: every value would be read 10^12 times too large and the title lost. It is refused at its
    // first spectral line.
    std::string semicolons = SekonicFile();
    // Each character is changed at most once, from what it was, so a comma made from a point does
    // not become a semicolon as well. "Spectral Data 381[nm],0.001000000000" turns into "Spectral
    // Data 381[nm];0,001000000000", whose text behind the comma reads as 10^9 in place of 0.001.
    for (char& ch : semicolons)
        ch = ch == ',' ? ';' : ch == '.' ? ',' : ch;
    // Has to come after the loop: it looks for the line with its semicolon, and a comma put in
    // earlier would have been changed too.
    semicolons = Replace(semicolons, "Date Saved;2024/05/17 10:30:00", "Date Saved;2024/05/17 10:30:00,000");
    const TextImportResult r = ReadSekonicC7000Text(semicolons, {});
    EXPECT_FALSE(r.document);
    EXPECT_EQ(r.message, RefusalAt(kSekonicWavelengths, 129, "380 nm"));
}

// Every whole-number field of the vendor texts is decided on its digits: a wavelength or count written with
// decimals or a power of ten is read, a fraction however small refuses the file, naming the line and field.
TEST_F(VendorText, WholeNumberFieldsAreDecidedOnTheirDigits)
{
    using Reader = TextImportResult (*)(std::string_view, const TextImportSettings&);
    // Must equal the first seven lines of PlainFile character for character, line ends included,
    // as it is the text that plain searches for.
    const std::string plainHead = "2\r\nfirst\tid\r\nReflective\r\n400\r\n420\r\n10\r\n3\r\n";
    // The plain list with its first spectrum's header lines written otherwise.
    const auto plain = [&](const char* n, const char* start, const char* step, const char* count) {
        // The name, the type and the last wavelength, 420, stay as they are, so a case differs
        // from a readable file only in the four fields passed in.
        return Replace(PlainFile(), plainHead,
                       std::string(n) + "\r\nfirst\tid\r\nReflective\r\n" + start + "\r\n420\r\n" + step + "\r\n" + count + "\r\n");
    };
    struct Case {
        const char* what;
        Reader read;
        std::string file;
        std::string message;      // empty: read
        // Compared only for a case whose message is empty.
        std::int64_t start = 0;   // of the first specimen, when read
    };
    const Case cases[]{
        {"spreadsheet, a first wavelength a double holds as 400", ReadSpreadsheetText,
         Replace(SpreadsheetFile(), "ID,400,", "ID,400.00000000000001,"), RefusalAt(kCgatsNotANumber, 1, "wavelength of column 2")},
        {"spreadsheet, a middle wavelength with a fraction", ReadSpreadsheetText, Replace(SpreadsheetFile(), ",410,", ",410.5,"),
         RefusalAt(kCgatsNotANumber, 1, "wavelength of column 3")},
        {"spreadsheet, a last wavelength beyond 64 bits", ReadSpreadsheetText,
         Replace(SpreadsheetFile(), ",420\r\n", ",99999999999999999999\r\n"), RefusalAt(kCgatsNotANumber, 1, "wavelength of column 4")},
        {"spreadsheet, no wavelength", ReadSpreadsheetText, Replace(SpreadsheetFile(), ",410,", ",x,"),
         RefusalAt(kCgatsNotANumber, 1, "wavelength of column 3")},
        {"spreadsheet, wavelengths with decimals and units", ReadSpreadsheetText,
         Replace(SpreadsheetFile(), "ID,400,410,420", "ID,4.0E+02,410.0 nm,420 nm"), "", 400},
        {"plain, a first wavelength a double holds as 400", ReadPlainSpectrumText,
         plain("2", "400.00000000000001", "10", "3"),
         RefusalAt(kCgatsNotANumber, 4, "first wavelength")},
        {"plain, a step with a fraction", ReadPlainSpectrumText,
         plain("2", "400", "10.5", "3"),
         RefusalAt(kCgatsNotANumber, 6, "wavelength step")},
        {"plain, a count a double holds as 3", ReadPlainSpectrumText,
         plain("2", "400", "10", "3.0000000000000001"),
         RefusalAt(kCgatsNotANumber, 7, "number of values")},
        {"plain, a number of spectra beyond 64 bits", ReadPlainSpectrumText,
         plain("9223372036854775808", "400", "10", "3"),
         RefusalAt(kCgatsNotANumber, 1, "number of spectra")},
        {"plain, no number of spectra", ReadPlainSpectrumText,
         plain("two", "400", "10", "3"),
         RefusalAt(kCgatsNotANumber, 1, "number of spectra")},
        {"plain, whole numbers with decimals and a power of ten", ReadPlainSpectrumText,
         plain("2,0", "4.0E+02", "10.0", "3,000"), "", 400},
        {"StellarNet, an average with a fraction", ReadStellarNetText,
         Replace(StellarNetFile(1.0), "Avg: 3 ", "Avg: 3.5 "), RefusalAt(kCgatsNotANumber, 2, "Avg:")},
        {"two columns, the first sample from 380 nm off the whole nanometre", ReadTwoColumnText,
         Lines({"h", "lamp", "379.9\t1", "380.4\t2", "380.9\t3", "381.4\t4"}), RefusalAt(kCgatsNotANumber, 4, "wavelength")},
        {"two columns, a first sample a double holds as 380", ReadTwoColumnText,
         Lines({"h", "lamp", "380.00000000000001\t2", "380.5\t3", "381\t4"}), RefusalAt(kCgatsNotANumber, 3, "wavelength")},
        {"two columns, the first sample written 3.8E+02", ReadTwoColumnText,
         Lines({"h", "lamp", "3.8E+02\t2", "380.5\t3", "381\t4"}), "", 380},
    };
    for (const auto& c : cases) {
        const TextImportResult r = c.read(c.file, {});
        if (!c.message.empty()) {
            EXPECT_FALSE(r.document) << c.what;
            EXPECT_EQ(r.message, c.message) << c.what;
            continue;
        }
        ASSERT_TRUE(r.document) << c.what << ": " << r.message;
        EXPECT_EQ(r.document->specimens()[0]->DataStart, c.start) << c.what;
    }

    // The number of measurements that a StellarNet header gives, read whole: "Avg: 12" is twelve, not one.
    const TextImportResult twelve = ReadStellarNetText(Replace(StellarNetFile(1.0), "Avg: 3 ", "Avg: 12 "), {});
    // The header is otherwise unchanged, so a wrong number here comes from how "12" is read.
    ASSERT_TRUE(twelve.document) << twelve.message;
    EXPECT_EQ(twelve.document->specimens()[0]->NMeasurements, 12);
}

TEST_F(VendorText, SpreadsheetWrittenReadsBack)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = "tile";
    s->DataStart = 380;
    s->DataInc = 5;
    s->DataEnd = 780;
    // 380 to 780 nm by 5 nm is 400 / 5 + 1 = 81 values.
    s->ResizeSampledData(81);
    // The values run from 0.0000001 to 6.4000001, none with more than eight significant digits, so
    // both very small and ordinary numbers pass through the writer.
    for (std::size_t k = 0; k < 81; ++k)
        s->DataOriginal[k] = 0.001 * static_cast<double>(k * k) + 1e-7;
    const std::vector rows{s};
    const ExportText text = WriteSpreadsheetText(rows, ',', ','); // a comma locale still writes "."
    ASSERT_TRUE(text.bytes);
    const auto r = ReadSpreadsheetText(*text.bytes, {});
    ASSERT_TRUE(r.document) << r.message;
    const Specimen& b = *r.document->specimens()[0];
    EXPECT_EQ(b.Id1, "tile");
    EXPECT_EQ(b.DataInc, 5);
    ASSERT_EQ(b.NumData, 81);
    // The tolerance is relative: 5e-16 for the first value and 3.2e-8 for the last. Both are below
    // the 1e-7 that each value carries, so a writer that dropped it would fail at every
    // wavelength.
    for (std::size_t k = 0; k < 81; ++k)
        EXPECT_NEAR(b.DataOriginal[k], s->DataOriginal[k], 5e-9 * s->DataOriginal[k]) << k;
}

TEST_F(VendorText, DamagedFilesReadWholeOrNotAtAll)
{
    using Reader = TextImportResult (*)(std::string_view, const TextImportSettings&);
    // Function pointers suffice, as these readers share one signature. Each text is a complete
    // file that the damage below starts from.
    const std::vector<std::pair<Reader, std::string>> files{
        {ReadSpreadsheetText, SpreadsheetFile()}, {ReadMurakamiExcelText, MurakamiFile()},
        {ReadColorMunkiText, ColorMunkiFile()},   {ReadSpectro1Text, Spectro1File()},
        {ReadSekonicC7000Text, SekonicFile()},    {ReadStellarNetText, StellarNetFile(0.5, 379.0, 50)},
        {ReadTwoColumnText, TwoColumnFile()},     {ReadPlainSpectrumText, PlainFile()},
    };
    // A fixed seed gives the same damage on each run, so a failure can be repeated from the two
    // numbers it prints.
    std::mt19937 random(1717);
    // Separators, signs, digits and line ends: characters that change how a line is divided or
    // what a number is worth, where random bytes would mostly just be refused.
    const std::string telling = "\t ,.-0123456789\r\n";
    for (std::size_t f = 0; f < files.size(); ++f) {
        const auto& [read, text] = files[f];
        std::uniform_int_distribution<std::size_t> position(0, text.size() - 1);
        for (int round = 0; round < 300; ++round) {
            // The first 40 rounds cut the file at a random place, from nothing at all to one
            // character short of the whole. The other 260 keep the length and overwrite up to
            // three characters.
            std::string damaged = round < 40 ? text.substr(0, position(random)) : text;
            if (round >= 40)
                for (int k = 0; k < 3; ++k)
                    damaged[position(random)] = telling[random() % telling.size()];
            const TextImportResult r = read(damaged, {});
            if (!r.document) {
                // A refusal without a reason would leave the user with nothing to go on.
                EXPECT_FALSE(r.message.empty()) << f << " " << round;
                continue;
            }
            // The values themselves are not checked, since a digit replaced by another digit still
            // makes a valid file. What must hold is that the specimen agrees with itself: as many
            // values as NumData says, within the cap.
            for (const auto& s : r.document->specimens()) {
                ASSERT_LE(s->NumData, kMaxSampledValues);
                EXPECT_EQ(s->DataOriginal.size(), static_cast<std::size_t>(s->NumData)) << f << " " << round;
                // A spreadsheet of one wavelength is a spectrum of one value, which has no step.
                if (s->NumData == 1)
                    EXPECT_EQ(s->DataEnd, s->DataStart) << f << " " << round;
                else
                    EXPECT_GT(s->DataInc, 0) << f << " " << round;
            }
        }
    }
}

} // namespace
} // namespace kv
