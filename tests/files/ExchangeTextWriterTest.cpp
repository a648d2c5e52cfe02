// The exchange text writer: exact bytes per kind and version, the rules of blocks and counts, and what
// it refuses to write.
#include "files/ExchangeText.h"

#include "CgatsFixtures.h"
#include "ExchangeFixtures.h"
#include "colour/ReferenceTables.h"
#include "model/Recalculate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kv {
namespace {

using testing::ExchangeDocument;
using testing::ExchangeSpecimen;
using testing::Lines;

// Every case shares one set of options, so only the version and the specimen's kind can change the
// text. The quotes inside the description are deliberate: they sit within a quoted field, and the
// expected header shows them as `'q'`.
ExchangeExportOptions FixtureOptions(ExchangeVersion version)
{
    ExchangeExportOptions o;
    o.version = version;
    o.description = "desc \"q\"";
    auto& q = o.quantities;
    // The same ten quantities are requested for each kind. A column absent from an expected block
    // was therefore dropped by the writer for that kind or version, not left unrequested. With
    // both status sets on, Reflective still writes only the E columns and Transmissive only the M
    // columns.
    q.spectrum = q.xyz = q.lab = q.rgb = q.icct = q.ri = q.indices = q.statusV = q.statusE = q.statusM = true;
    return o;
}

// Joins the writer's two outcomes into one string. A refusal is recorded as a failure that shows
// the message, then the test goes on with an empty string, so later searches fail as well instead
// of dereferencing an absent value. A test that expects a refusal has to call WriteExchangeText
// itself.
std::string Write(const CollectionDocument& doc, std::vector<std::shared_ptr<Specimen>> rows,
                  const ExchangeExportOptions& o)
{
    const ExportText text = WriteExchangeText(doc, rows, o);
    EXPECT_TRUE(text.message.empty()) << text.message;
    return text.bytes.value_or("");
}

struct ExactCase {
    SpectrumType kind;
    ExchangeVersion version;
    std::string expected;
};

// Assembles each expected file from shared pieces in file order: head, type word, middle, colour
// space, block header, record, spectrum, end line. A piece shared by several cases states that
// they must agree byte for byte, so editing one moves each case that uses it.
std::vector<ExactCase> ExactCases()
{
    const std::string head5 = Lines({"Kelvandrite\t5.0", "FILE_DESCRIPTOR\t\"desc 'q'\"", "NUMBER_OF_SETS\t1",
                                     "ORIGINATOR\t\"lab\"", "CREATED\t\"\""});
    const std::string head3 = Lines({"Kelvandrite\t3.0", "FILE_DESCRIPTOR\t\"desc 'q'\"", "NUMBER_OF_SETS\t1",
                                     "ORIGINATOR\t\"lab\"", "CREATED\t\"\""});
    // The two flags cover the lines that depend on the kind in version 5.0. The source line is
    // expected for Reflective, Transmissive and Observer but not for the emissive kinds, and the
    // backing line for Reflective alone.
    const auto middle5 = [](bool source, bool backing) {
        std::string out = Lines({"MATERIAL\t\"paper\"", "INSTRUMENTATION\t\"i1\"", "INSTRUMENT_SERIAL_NUMBER\t\"42\"",
                                 "MEASUREMENT_GEOMETRY\t\"45/0\""});
        if (source) out += Lines({"MEASUREMENT_SOURCE\t\"D50\""});
        out += Lines({"MEASUREMENT_APERTURE\t\"\"", "MEASUREMENT_FILTER\t\"UV\""});
        if (backing) out += Lines({"SAMPLE_BACKING\t\"white\""});
        return out + Lines({"NMEASUREMENTS\t3", "OBSERVER\t\"10 degree\"", "ILLUMINANT\t\"D65\""});
    };
    // Version 3.0 needs no flags: its middle is the same for all kinds. It has no serial number or
    // backing line, and it keeps the source line even for emissive specimens.
    const std::string middle3 =
        Lines({"MATERIAL\t\"paper\"", "INSTRUMENTATION\t\"i1\"", "MEASUREMENT_GEOMETRY\t\"45/0\"",
               "MEASUREMENT_SOURCE\t\"D50\"", "MEASUREMENT_APERTURE\t\"\"", "MEASUREMENT_FILTER\t\"UV\"",
               "NMEASUREMENTS\t3", "OBSERVER\t\"10 degree\"", "ILLUMINANT\t\"D65\""});
    // The third identifier is empty and still written as a quoted empty field, so the columns
    // after it keep their places. Each group string ends in a tab, which lets groups be joined
    // freely; the last group before a 5.0 spectrum therefore leaves a tab at the end of its line.
    const std::string ids = "\"A'1\"\t\"x y\"\t\"\"\t";
    const std::string values = "41.25\t35.50\t0.00\t";
    const std::string lab = "66.13\t-3.20\t3.20\t";
    const std::string rgb = "200\t0\t100\t\"True\"\t";
    // The column names repeat once per sample, so the field count grows with the spectrum: three
    // samples add six fields here. The 3.0 names also add six, as start, end and step plus three
    // values.
    const std::string pairs5 = "SPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL";
    const std::string names3 = "SPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC\tSPECTRAL_VAL\tSPECTRAL_VAL\tSPECTRAL_VAL";
    // Version 5.0 puts the samples on lines of their own below the record, each value in exponent
    // form. The exponent carries no padding zero (`E-1`, not `E-01` as printf would give), so a
    // plain `%E` does not reproduce these bytes.
    const std::string spectrum5 = Lines({"400\t5.000000E-1", "410\t-2.500000E-1", "420\t1.000000E-7"});
    // Version 3.0 keeps the spectrum on the record's own line and uses six fixed decimals. The
    // third sample, 1.0E-7, would come out as 0.000000 that way, so it is expected in exponent
    // form.
    const std::string spectrum3 = "400\t420\t10\t0.500000\t-0.250000\t1.000000E-7";
    // The count is passed as text and written out by hand in each case, so it checks the writer's
    // arithmetic. Reflective 5.0 adds up as 3 identifiers, 3 XYZ, 3 Lab, 4 RGB, 3 indices, 4
    // status and 6 spectral fields, which makes 26; 3.0 lacks the three indices and gives 23.
    const auto block = [](std::string count, std::string names) {
        return Lines({"NUMBER_OF_FIELDS\t" + count, "BEGIN_DATA_FORMAT", names, "END_DATA_FORMAT", "BEGIN_DATA"});
    };
    const std::string end = Lines({"END_DATA"});
    const std::string idNames = "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tXYZ_X\tXYZ_Y\tXYZ_Z\t";
    const std::string labNames = "LAB_L\tLAB_A\tLAB_B\t";
    const std::string rgbNames = "RGB_R\tRGB_G\tRGB_B\tRGB_OUT_OF_GAMUT\t";
    const auto type = [](const char* word) { return Lines({std::string("SPECTRUM_TYPE\t\"") + word + "\""}); };
    const std::string space = Lines({"RGB_SPACE\t\"sRGB\""});

    // Observer cases leave out the RGB_SPACE line although they still carry the four RGB columns.
    // For Emissive-light, 3.0 has no rendering columns even though they were requested, hence 18
    // fields against 22 in 5.0.
    return {
        {SpectrumType::Reflective, ExchangeVersion::V5,
         head5 + type("Reflective") + middle5(true, true) + space +
             block("26", idNames + labNames + rgbNames + "SNI\tWI\tTI\tSTATUS_V\tSTATUS_E_R\tSTATUS_E_G\tSTATUS_E_B\t" +
                             pairs5) +
             Lines({ids + values + lab + rgb + "-0.500\t10.000\t0.000\t1.235\t0.100\t0.200\t0.300\t"}) + spectrum5 +
             end},
        {SpectrumType::Reflective, ExchangeVersion::V3,
         head3 + type("Reflective") + middle3 + space +
             block("23", idNames + labNames + rgbNames + "STATUS_V\tSTATUS_E_R\tSTATUS_E_G\tSTATUS_E_B\t" + names3) +
             Lines({ids + values + lab + rgb + "1.235\t0.100\t0.200\t0.300\t" + spectrum3}) + end},
        {SpectrumType::Transmissive, ExchangeVersion::V5,
         head5 + type("Transmissive") + middle5(true, false) + space +
             block("23", idNames + labNames + rgbNames + "STATUS_V\tSTATUS_M_R\tSTATUS_M_G\tSTATUS_M_B\t" + pairs5) +
             Lines({ids + values + lab + rgb + "1.235\t-0.010\t0.000\t0.000\t"}) + spectrum5 + end},
        {SpectrumType::Transmissive, ExchangeVersion::V3,
         head3 + type("Transmissive") + middle3 + space +
             block("23", idNames + labNames + rgbNames + "STATUS_V\tSTATUS_M_R\tSTATUS_M_G\tSTATUS_M_B\t" + names3) +
             Lines({ids + values + lab + rgb + "1.235\t-0.010\t0.000\t0.000\t" + spectrum3}) + end},
        {SpectrumType::Observer, ExchangeVersion::V5,
         head5 + type("Observer") + middle5(true, false) +
             block("21", idNames + labNames + rgbNames + "POWER\tCCT\t" + pairs5) +
             Lines({ids + values + lab + rgb + "523.4\t6504\t"}) + spectrum5 + end},
        {SpectrumType::Observer, ExchangeVersion::V3,
         head3 + type("Observer") + middle3 + block("21", idNames + labNames + rgbNames + "POWER\tCCT\t" + names3) +
             Lines({ids + values + lab + rgb + "523.4\t6504\t" + spectrum3}) + end},
        // Without relative calculation the emissive kinds carry no CIELAB group.
        {SpectrumType::EmissiveMonitor, ExchangeVersion::V5,
         head5 + type("Emissive-monitor") + middle5(false, false) + space +
             block("18", idNames + rgbNames + "CD\tCCT\t" + pairs5) +
             Lines({ids + values + rgb + "523.4\t6504\t"}) + spectrum5 + end},
        {SpectrumType::EmissiveMonitor, ExchangeVersion::V3,
         head3 + type("Emissive-monitor") + middle3 + space + block("18", idNames + rgbNames + "CD\tCCT\t" + names3) +
             Lines({ids + values + rgb + "523.4\t6504\t" + spectrum3}) + end},
        // The rendering group names and writes four values.
        {SpectrumType::EmissiveLight, ExchangeVersion::V5,
         head5 + type("Emissive-light") + middle5(false, false) + space +
             block("22", idNames + rgbNames + "LUX\tCCT\tRf\tRg\tCRI\tCRI-14\t" + pairs5) +
             Lines({ids + values + rgb + "523.4\t6504\t92\t0\t80\t71\t"}) + spectrum5 + end},
        {SpectrumType::EmissiveLight, ExchangeVersion::V3,
         head3 + type("Emissive-light") + middle3 + space + block("18", idNames + rgbNames + "LUX\tCCT\t" + names3) +
             Lines({ids + values + rgb + "523.4\t6504\t" + spectrum3}) + end},
    };
}

TEST(ExchangeWriter, ExactBytesPerKindAndVersion)
{
    const CollectionDocument doc = ExchangeDocument();
    for (const auto& c : ExactCases()) {
        // The compared texts are long and much alike, so the trace names the kind and version of
        // the case that failed.
        SCOPED_TRACE(std::string(SpectrumTypeWord(static_cast<int>(c.kind))) + " version " +
                     std::to_string(static_cast<int>(c.version)));
        EXPECT_EQ(Write(doc, {ExchangeSpecimen(c.kind)}, FixtureOptions(c.version)), c.expected);
    }
}

TEST(ExchangeWriter, OneNanometreDataAndRadiometricUnits)
{
    CollectionDocument doc = ExchangeDocument();
    // 1-nm data made from samples at 400-420 nm: the 1-nm layout writes those wavelengths and no other.
    auto s = ExchangeSpecimen(SpectrumType::EmissiveLight);
    // The ramp makes each value reveal its own index. The file shows 5.0 at 400 nm, which is index
    // 20, so index 0 stands for 380 nm; 420 nm is index 40 and gives 10.0. Values outside 400-420
    // nm are filled too, so writing them would change the field counts below.
    for (std::size_t i = 0; i < s->Copy1nm().size(); ++i)
        s->Edit1nm()[i] = 0.25 * static_cast<double>(i);
    s->Data1nmAvailable = true;
    s->DataVStart = 400;
    s->DataVEnd = 420;
    for (const auto version : {ExchangeVersion::V5, ExchangeVersion::V3}) {
        ExchangeExportOptions o;
        o.version = version;
        // Selects the 1-nm data instead of the samples. In this layout the 5.0 pairs follow one
        // another on a single line, separated by tabs, unlike the sampled layout of the exact
        // cases.
        o.drawWithOriginalData = false;
        // Unit 1 swaps both heading and value: WATTS with 1.235, where the exact cases with
        // default units have LUX with 523.4.
        o.lightUnits = 1;
        o.quantities.icct = true;
        const std::string text = Write(doc, {s}, o);
        if (version == ExchangeVersion::V5) {
            // 400 to 420 nm inclusive is 21 wavelengths, so 3 identifiers + 2 light values + 42
            // spectral fields = 47.
            EXPECT_NE(text.find("NUMBER_OF_FIELDS\t47\r\n"), std::string::npos);
            EXPECT_NE(text.find("\tWATTS\tCCT\tSPECTRAL_NM\tSPECTRAL_VAL\t"), std::string::npos);
            EXPECT_NE(text.find("1.235\t6504\t\r\n400\t5.000000E+0\t401\t5.250000E+0\t"), std::string::npos);
            EXPECT_NE(text.find("\t420\t1.000000E+1\r\nEND_DATA\r\n"), std::string::npos);
        } else {
            // Version 3.0 states the range once: 3 identifiers + 2 light values + 3 range fields +
            // 21 values = 29.
            EXPECT_NE(text.find("NUMBER_OF_FIELDS\t29\r\n"), std::string::npos);
            EXPECT_NE(text.find("1.235\t6504\t400\t420\t1\t5.000000\t5.250000\t"), std::string::npos);
            EXPECT_NE(text.find("\t10.000000\r\nEND_DATA\r\n"), std::string::npos);
        }
    }
}

// Nothing that was not measured or computed is written as a number: a step the 1-nm interpolation does
// not take is written as sampled, values not available leave their fields empty, and a spectrum measured
// to 730 nm stops there.
TEST(ExchangeWriter, WritesNothingMadeUp)
{
    BuildReferenceTables();
    CollectionDocument doc = ExchangeDocument();
    doc.setViewing(CollectionViewing::Defaults());
    const CollectionViewing viewing = DetachedViewing(doc.viewing());
    // The sample count has to agree with the range and step: (780 - 380) / 20 + 1 = 21. The same
    // sum gives (730 - 380) / 10 + 1 = 36 for the next specimen.
    auto coarse = ExchangeSpecimen(SpectrumType::Reflective);
    coarse->DataStart = 380;
    coarse->DataInc = 20;
    coarse->DataEnd = 780;
    coarse->ResizeSampledData(21);
    std::fill(coarse->DataOriginal.begin(), coarse->DataOriginal.end(), 0.5);
    ComputeAsRead(*coarse, viewing);
    // A precondition of the test: if a 20-nm specimen did yield results, the empty L*a*b* fields
    // searched for below would have nothing to show.
    ASSERT_FALSE(coarse->ResultsAvailable);
    auto short730 = ExchangeSpecimen(SpectrumType::Reflective);
    short730->DataStart = 380;
    short730->DataInc = 10;
    short730->DataEnd = 730;
    short730->ResizeSampledData(36);
    std::fill(short730->DataOriginal.begin(), short730->DataOriginal.end(), 0.8);
    ComputeAsRead(*short730, viewing);
    ASSERT_TRUE(short730->ResultsAvailable);
    auto noCct = ExchangeSpecimen(SpectrumType::EmissiveLight);
    // A negative colour temperature stands for none, and must appear as an empty field rather than
    // as -1.
    noCct->CCT = -1.0;

    ExchangeExportOptions o;
    o.drawWithOriginalData = false;
    o.quantities.lab = o.quantities.icct = true;
    const std::string text = Write(doc, {coarse, short730, noCct}, o);
    EXPECT_NE(text.find("\"\"\t\"\"\t\"\"\t\r\n380\t5.000000E-1\t400\t5.000000E-1\t"), std::string::npos)
        << "a 20-nm specimen: empty L*a*b*, its samples";
    EXPECT_NE(text.find("\t730\t8.000000E-1\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\t731\t"), std::string::npos);
    EXPECT_NE(text.find("523.4\t\"\"\t"), std::string::npos) << "a source without a colour temperature";

    // Reading the text back shows that the gaps survive a round trip. The specimen that ends at
    // 730 nm returns with a 1-nm step and its flat 0.8, within the precision of the printed
    // digits, while the coarse one keeps its 20-nm step.
    const TextImportResult back = ReadExchangeText(text, {});
    ASSERT_TRUE(back.document) << back.message;
    const Specimen& b = *back.document->specimen(1);
    EXPECT_EQ(b.DataStart, 380);
    EXPECT_EQ(b.DataEnd, 730);
    EXPECT_EQ(b.DataInc, 1);
    for (const double v : b.DataOriginal)
        EXPECT_NEAR(v, 0.8, 1e-6);
    EXPECT_EQ(back.document->specimen(0)->DataInc, 20);
}

TEST(ExchangeWriter, BlocksFollowMetadataChangesAndUnknownKindsAreLeftOut)
{
    const CollectionDocument doc = ExchangeDocument();
    auto a = ExchangeSpecimen(SpectrumType::Reflective);
    auto b = ExchangeSpecimen(SpectrumType::Reflective);
    b->Id1 = "other";
    auto c = ExchangeSpecimen(SpectrumType::Transmissive);
    auto unknown = ExchangeSpecimen(SpectrumType::Unknown);
    auto d = ExchangeSpecimen(SpectrumType::Reflective);
    ExchangeExportOptions o;
    o.quantities.spectrum = false;
    // The unknown kind and the null entry are skipped, leaving a, b, c and d. NUMBER_OF_SETS
    // counts those four specimens, not the three blocks. Specimen d matches a in kind but comes
    // after c, so it opens a new block: only neighbours share one.
    const std::string text = Write(doc, {a, b, unknown, c, nullptr, d}, o);
    EXPECT_NE(text.find("NUMBER_OF_SETS\t4\r\n"), std::string::npos);
    std::size_t blocks = 0, ends = 0;
    // The line ending is part of the search so that BEGIN_DATA_FORMAT is not counted as a block.
    for (std::size_t p = 0; (p = text.find("BEGIN_DATA\r\n", p)) != std::string::npos; ++p)
        ++blocks;
    for (std::size_t p = 0; (p = text.find("END_DATA\r\n", p)) != std::string::npos; ++p)
        if (p == 0 || text[p - 1] == '\n') ++ends;
    EXPECT_EQ(blocks, 3u); // a and b share one; c; d
    EXPECT_EQ(ends, 3u);
    EXPECT_EQ(text.substr(text.size() - 10), "END_DATA\r\n");
    EXPECT_EQ(text.find("FILE_DESCRIPTOR"), std::string::npos); // no description, no line
}

TEST(ExchangeWriter, NothingToExportWritesNoText)
{
    const CollectionDocument doc = ExchangeDocument();
    // An empty list, a list with only an unknown kind and a list with only a null entry are the
    // same case to the writer: no bytes at all, not a header without records, and one fixed
    // message.
    for (const auto& rows : std::vector<std::vector<std::shared_ptr<Specimen>>>{
             {}, {ExchangeSpecimen(SpectrumType::Unknown)}, {nullptr}}) {
        const ExportText text = WriteExchangeText(doc, rows, {});
        EXPECT_FALSE(text.bytes);
        EXPECT_EQ(text.message, kExchangeNothingToExport);
    }
}

TEST(ExchangeWriter, IlluminantWordsAndRelativeEmissiveGroups)
{
    struct Case {
        int illuminant;
        bool customLight;
        std::string line;
    };
    // Index 30 takes its word from the custom light, so its name is written when one is defined
    // and an empty field when none is.
    for (const auto& c : std::vector<Case>{{19, false, "ILLUMINANT\t\"LEDB1\"\r\n"},
                                           {29, false, "ILLUMINANT\t\"ID65\"\r\n"},
                                           {30, false, "ILLUMINANT\t\"\"\r\n"},
                                           {30, true, "ILLUMINANT\t\"my \"lamp\"\"\r\n"}}) {
        CollectionDocument doc = ExchangeDocument();
        doc.viewing().illuminant = c.illuminant;
        if (c.customLight) {
            doc.viewing().customIlluminant = std::make_shared<Specimen>();
            doc.viewing().customIlluminant->Id1 = "my \"lamp\"";
            doc.viewing().customIlluminantDefined = true;
        }
        const std::string text = Write(doc, {ExchangeSpecimen(SpectrumType::Reflective)}, {});
        // The custom light's name goes through the same quote replacement as the description, so
        // `my "lamp"` is expected with single quotes.
        const std::string expected = c.customLight ? "ILLUMINANT\t\"my 'lamp'\"\r\n" : c.line;
        EXPECT_NE(text.find(expected), std::string::npos) << c.illuminant;
    }
    CollectionDocument doc = ExchangeDocument();
    // Relative calculation gives an emissive specimen its CIELAB group, which the exact cases
    // lack. With the spectrum off, the fields are 3 identifiers + 3 Lab = 6.
    doc.viewing().relative = true;
    ExchangeExportOptions o;
    o.quantities.spectrum = false;
    o.quantities.lab = true;
    const std::string text = Write(doc, {ExchangeSpecimen(SpectrumType::EmissiveLight)}, o);
    EXPECT_NE(text.find("NUMBER_OF_FIELDS\t6\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"\"\t66.13\t-3.20\t3.20\t\r\n"), std::string::npos);
}

TEST(ExchangeWriter, MetadataChangedComparesEveryCarriedField)
{
    const auto base = ExchangeSpecimen(SpectrumType::Reflective);
    // With no previous specimen the answer is true, which is what makes the first record open a
    // block.
    EXPECT_TRUE(MetadataChanged(nullptr, *base));
    struct Case {
        const char* what;
        void (*change)(Specimen&);
        bool changed;
    };
    // Identifiers and measured values belong to the record, so changing them must not split a
    // block. The other rows change something that the block header or its column layout depends
    // on, or that is compared along with them; text is compared with regard to letter case.
    const Case cases[]{
        {"identifiers", [](Specimen& s) { s.Id1 = "z"; s.Id2 = "z"; s.Id3 = "z"; }, false},
        {"values", [](Specimen& s) { s.Xt = 1.0; s.DataOriginal[0] = 9.0; }, false},
        {"time of day", [](Specimen& s) { s.AcquireDate = "2024-01-01 10:00:00"; }, true},
        {"readings", [](Specimen& s) { s.NMeasurements = 4; }, true},
        {"letter case", [](Specimen& s) { s.Material = "Paper"; }, true},
        {"instrument serial", [](Specimen& s) { s.InstrSerNum = "43"; }, true},
        {"backing", [](Specimen& s) { s.Backing = "black"; }, true},
        {"acquire note", [](Specimen& s) { s.AcquireNote = "n"; }, true},
        {"kind", [](Specimen& s) { s.Type = SpectrumType::Transmissive; }, true},
        {"start", [](Specimen& s) { s.DataStart = 390; s.DataEnd = 410; }, true},
        {"step", [](Specimen& s) { s.DataInc = 5; }, true},
        {"count", [](Specimen& s) { s.ResizeSampledData(4); }, true},
    };
    for (const auto& c : cases) {
        // Each row starts from a fresh copy, so one change cannot hide the effect of the next.
        Specimen other = *base;
        c.change(other);
        EXPECT_EQ(MetadataChanged(base.get(), other), c.changed) << c.what;
    }
}

// Large exports are made on several threads: blocks and records still follow the list order.
TEST(ExchangeWriter, ManySpecimensKeepTheirOrderAndBlocks)
{
    const CollectionDocument doc = ExchangeDocument();
    const auto id = [](int i) {
        std::string t(1, 's');
        t += std::to_string(i);
        return t;
    };
    std::vector<std::shared_ptr<Specimen>> rows;
    std::size_t blocks = 0;
    for (int i = 0; i < 5000; ++i) {
        // Kind changes with a period of 3 and material with a period of 7, so block boundaries
        // fall at irregular distances and blocks stay short. That gives a split of the work many
        // chances to cut through or beside a block.
        auto s = ExchangeSpecimen(i % 3 == 0 ? SpectrumType::Transmissive : SpectrumType::Reflective);
        s->Id1 = id(i);
        s->Material = std::to_string(i / 7);
        // The expected number of blocks comes from MetadataChanged itself, applied to neighbours
        // in list order. This test therefore checks that the writer agrees with that function,
        // while the test above checks the function.
        if (MetadataChanged(rows.empty() ? nullptr : rows.back().get(), *s))
            ++blocks;
        rows.push_back(std::move(s));
    }
    const std::string text = Write(doc, rows, {});
    std::size_t begins = 0, last = 0, order = 0;
    for (std::size_t p = 0; (p = text.find("BEGIN_DATA\r\n", p)) != std::string::npos; ++p)
        ++begins;
    EXPECT_EQ(begins, blocks);
    for (int i = 0; i < 5000; ++i) {
        // The line break and opening quote tie the match to the start of a record, and the closing
        // quote and tab keep `s1` from matching `s12`.
        std::string record = "\r\n\"";
        record += id(i);
        record += "\"\t";
        // Each search starts at the previous hit, so a record written too early is not found and
        // the assertion stops the test at its index.
        const std::size_t at = text.find(record, last);
        ASSERT_NE(at, std::string::npos) << i;
        order += at > last || i == 0;
        last = at;
    }
    EXPECT_EQ(order, 5000u);
}

} // namespace
} // namespace kv
