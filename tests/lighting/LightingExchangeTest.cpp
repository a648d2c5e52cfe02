// The CRI export file and the reading of pasted light sources.
#include "LightingTestSupport.h"

#include "colour/ColourSpaces.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"
#include "lighting/LightingExchange.h"
#include "model/SpecimenClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kv {
namespace {

std::shared_ptr<Specimen> LampA()
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = "Lamp A";
    s->CCT = 2856.4;
    s->CRI8 = 82.4;
    s->CRI14 = 78.6;
    s->CRIR.assign(kCRISampleCount, 0.0);
    s->CRIdEab.assign(kCRISampleCount, 0.0);
    for (std::size_t i = 0; i < kCRISampleCount; ++i) {
        // Index 9, the tenth sample, lands exactly on 0, the one value expected as an empty cell.
        // Later samples go negative, down to -40 at index 13.
        s->CRIR[i] = 90.0 - 10.0 * static_cast<double>(i); // R9 -0, R14 -40
        // Steps of 0.25 are exact in binary, so two decimals print them without rounding, from
        // 0.50 up to 3.75.
        s->CRIdEab[i] = 0.5 + 0.25 * static_cast<double>(i);
    }
    return s;
}

// The set count is fixed at 1 here, so this prefix fits only an export of a single source.
const std::string kHeaderStart = "Kelvandrite 5 CRI\r\nNUMBER_OF_SETS\t1\r\n";

// Six columns are named but seven fields announced: the tab that ends the names line and the data
// line opens a seventh, empty cell.
TEST(CRIExport, LampAWithoutPatchValues)
{
    const std::vector<std::shared_ptr<Specimen>> sources{LampA()};
    EXPECT_EQ(CRIExportText(sources, false),
              kHeaderStart +
                  "NUMBER_OF_FIELDS\t7\r\n"
                  "BEGIN_DATA_FORMAT\r\n"
                  "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tCCT\tCRI\tCRI-14\t\r\n"
                  "END_DATA_FORMAT\r\n"
                  "BEGIN_DATA\r\n"
                  "\"Lamp A\"\t\"\"\t\"\"\t2856\t82\t79\t\r\n"
                  "END_DATA\r\n");
}

TEST(CRIExport, LampAWithPatchValuesCarriesEveryAnnouncedCell)
{
    const std::vector<std::shared_ptr<Specimen>> sources{LampA()};
    const std::string text = CRIExportText(sources, true);
    std::string names = "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tCCT\tCRI\tCRI-14\t";
    std::string data = "\"Lamp A\"\t\"\"\t\"\"\t2856\t82\t79\t";
    // The tenth entry is empty because the index there is 0, while the colour difference beside it
    // is still written as 2.75.
    const char* ri[14] = {"90", "80", "70", "60", "50", "40", "30", "20", "10", "", "-10", "-20", "-30", "-40"};
    const char* de[14] = {"0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00",
                          "2.25", "2.50", "2.75", "3.00", "3.25", "3.50", "3.75"};
    for (int n = 1; n <= 14; ++n) {
        std::string nn = std::to_string(n);
        if (n < 10) nn.insert(nn.begin(), '0');
        // The fixed part already ends in a tab and each name brings its own in front, so an empty
        // cell stands before TC01. That makes 7 + 2 * 14 = 35 fields.
        names.append("\tTC").append(nn).append("\tdE_TC").append(nn);
        data.append("\t").append(ri[n - 1]).append("\t").append(de[n - 1]);
    }
    EXPECT_EQ(text, kHeaderStart + "NUMBER_OF_FIELDS\t35\r\nBEGIN_DATA_FORMAT\r\n" + names +
                        "\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n" + data + "\r\nEND_DATA\r\n");
    // Every line of the data block holds the 35 cells the header announces.
    const std::size_t begin = text.find("BEGIN_DATA\r\n") + 12;
    // The 12 added above is the length of the marker with its line end. Because the line end is
    // part of the search, BEGIN_DATA_FORMAT does not match.
    const std::string line = text.substr(begin, text.find("\r\n", begin) - begin);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 34);
}

TEST(CRIExport, IdentifiersCannotBreakTheirCellsAndMissingValuesStayEmpty)
{
    auto odd = std::make_shared<Specimen>();
    // Double quotes are expected back as single ones, and a tab, carriage return or line feed as
    // one space each, which is why "line" and "break" end up two spaces apart.
    odd->Id1 = "12\" \"tube\"";
    odd->Id2 = "a\tb";
    odd->Id3 = "line\r\nbreak";
    odd->CCT = -1; // no temperature, rendering never computed
    const std::vector<std::shared_ptr<Specimen>> sources{LampA(), odd, LampA()};
    const std::string text = CRIExportText(sources, true);
    EXPECT_NE(text.find("NUMBER_OF_SETS\t3\r\n"), std::string::npos);
    // Four tabs follow the third identifier around the empty CCT, CRI and CRI-14 cells, then 28
    // for the patches. With the two between the identifiers that is 34, the same as for a full
    // line. The line ends on both sides pin the match to one whole line.
    EXPECT_NE(text.find("\r\n\"12' 'tube'\"\t\"a b\"\t\"line  break\"\t\t\t\t" + std::string(28, '\t') + "\r\n"),
              std::string::npos);
}

// Goes through the program's own clipboard writer, so the field layout is the real one, and then
// overwrites only the type word. The table is read at 1 nm spacing, so step has to divide 400.
std::string Record(const std::string& id, const std::string& type, const std::string& observer, int row,
                   int step = 5)
{
    // A lamp sampled from 380 to 780 nm, the form every specimen list of the program writes.
    Specimen s;
    s.Id1 = id;
    s.Type = SpectrumType::EmissiveLight;
    s.observer = observer == "1964 10-degree" ? 1 : 0;
    s.DataStart = 380;
    s.DataEnd = 780;
    s.DataInc = step;
    // Both ends of the range are sampled: a step of 5 gives 400 / 5 + 1 = 81 values, the last read
    // from column 400.
    s.ResizeSampledData(400 / step + 1);
    for (std::int64_t k = 0; k < s.NumData; ++k)
        s.DataOriginal[static_cast<std::size_t>(k)] = gIlluminantSPD[static_cast<std::size_t>(row)][static_cast<std::size_t>(k * step)];
    std::string record = SpecimenClipboardRecord(s);
    // Put the type word in as the test wants it.
    const std::size_t a = record.find('\t', record.find('\t', record.find('\t') + 1) + 1) + 1;
    // The position a is just past the third tab, so the word replaced is the fourth field. An
    // empty type leaves the field in place with nothing in it.
    const std::size_t b = record.find('\t', a);
    return record.replace(a, b - a, type);
}

LightingPasteConditions D65()
{
    BuildReferenceTables();
    LightingPasteConditions c;
    c.illuminant = gIlluminantSPD[4];
    c.invGamma = 1.0 / 2.2;
    return c;
}

TEST(LightingPaste, OnlyRecordsTypedEmissiveLightAreAdded)
{
    struct Case { const char* word; bool added; };
    // Case is ignored but the hyphen counts: "Emissive light" with a space is skipped. Two of the
    // nine words are accepted, so seven records must be counted as skipped.
    const Case cases[] = {{"Emissive-light", true}, {"EMISSIVE-LIGHT", true}, {"Reflective", false},
                          {"Transmissive", false}, {"Observer", false},     {"Emissive-monitor", false},
                          {"unknown", false},      {"Emissive light", false}, {"", false}};
    std::string text;
    std::size_t expected = 0;
    for (const Case& c : cases) {
        // The word doubles as the identifier, so the checks below can tell which records came
        // through and in what order.
        text += Record(c.word, c.word, "1931 2-degree", 8);
        expected += c.added ? 1 : 0;
    }
    const PastedLightSources pasted = ReadPastedLightSources(text, D65());
    ASSERT_TRUE(pasted.error.empty()) << pasted.error;
    // Has to stop the test on a mismatch, since the lines below index the first two sources.
    ASSERT_EQ(pasted.sources.size(), expected);
    EXPECT_EQ(pasted.skipped, std::size(cases) - expected);
    EXPECT_EQ(pasted.sources[0]->Id1, "Emissive-light");
    EXPECT_EQ(pasted.sources[1]->Id1, "EMISSIVE-LIGHT");
    EXPECT_NEAR(pasted.sources[0]->TMRf, 70.1, 0.1) << "F2 computed as it was pasted";
    EXPECT_FALSE(pasted.sources[0]->CRIR.empty());
}

TEST(LightingPaste, BadCountsAndStepsAreRefusedWhole)
{
    std::string good = Record("lamp", "Emissive-light", "1931 2-degree", 8);
    struct Case { std::size_t field; const char* value; };
    for (const Case& c : {Case{32, "0"}, Case{32, "-5"}, Case{33, "3002"}, Case{33, "-1"}, Case{31, "900"}}) {
        std::string bad = good;
        std::size_t at = 0;
        // Fields count from 1, so reaching field 32 means stepping past 31 tabs.
        for (std::size_t f = 1; f < c.field; ++f) at = bad.find('\t', at) + 1;
        bad.replace(at, bad.find('\t', at) - at, c.value);
        // The sound record comes first, so an empty result shows that one bad record also discards
        // those read before it.
        const PastedLightSources pasted = ReadPastedLightSources(good + bad, D65());
        EXPECT_FALSE(pasted.error.empty()) << c.field << " " << c.value;
        EXPECT_TRUE(pasted.sources.empty()) << c.field << " " << c.value;
    }
    EXPECT_TRUE(ReadPastedLightSources("", D65()).sources.empty());
    EXPECT_TRUE(ReadPastedLightSources(good.substr(0, good.size() - 1), D65()).sources.empty())
        << "a record without its form feed is not a record";
}

TEST(LightingPaste, ChromaticityAndTemperatureComeFromTheTwoDegreeObserver)
{
    const PastedLightSources pasted =
        ReadPastedLightSources(Record("ten", "Emissive-light", "1964 10-degree", 0), D65());
    ASSERT_EQ(pasted.sources.size(), 1u);
    const Specimen& s = *pasted.sources[0];
    EXPECT_EQ(s.observer, 1);
    // The record keeps its 10 degree observer, yet the stored values must equal a fresh
    // computation with observer 0.
    const XYZ xyz = ComputeEmissiveXYZ(s.Copy1nm(), 0);
    EXPECT_DOUBLE_EQ(s.Yt, xyz.Y);
    // These are the 2 degree coordinates of illuminant A. The 10 degree ones differ by more than
    // 0.001, far outside the tolerance, so a mix-up of observers would fail here.
    EXPECT_NEAR(s.xc, 0.44757, 5e-5);
    EXPECT_NEAR(s.yc, 0.40745, 5e-5);
    EXPECT_NEAR(s.CCT, 2856, 1.0);
}

} // namespace
} // namespace kv
