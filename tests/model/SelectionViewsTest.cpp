/*
 * Checks the tables shown for a selection, namely the differences of two specimens and the
 * averages of several, and the new specimen that AverageSpecimen makes from sampled spectra. The
 * first two work on results already stored, so most of their tests fill in the fields by hand and
 * look rows up by title. Cells are compared as text, which fixes rounding, signs and units
 * together. AverageSpecimen works on the samples themselves and either averages them directly or
 * moves to a 1-nm grid when the samplings differ. Specimens without usable data are left out and
 * counted, never averaged as zeros.
 */
#include "model/SelectionViews.h"

#include "base/FormatMask.h"
#include "colour/ReferenceTables.h"
#include "model/CollectionDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <numbers>
#include <utility>

namespace kv {
namespace {

// These keys decide which rows appear, but not one for one: CIELAB gives both an L*a*b* and an
// L*C*H* row in the differences, while DomPurity, RGB and the two ISO status keys give none there.
const std::vector<std::string_view> kReflKeys = {"Spectrum", "CIEXYZ",  "CIELAB",   "CIELUV",   "CIECAM02",
                                                 "DomPurity", "CIEUCS", "RGB",      "Indices",  "Status_V",
                                                 "Status_ISO1", "Status_ISO2", "Status_A", "Status_E", "Status_I",
                                                 "Status_T"};
const std::vector<std::string_view> kLampKeys = {"Spectrum", "CIEXYZ", "CIELAB",     "CIELUV",
                                                 "CIECAM02", "CIEUCS", "Photometry", "Rendering"};

// The pointer refers into the caller's vector and is valid only while that vector lives and is
// unchanged. Null means no such title, which the tests for absent rows rely on.
const InspectorRow* Find(const std::vector<InspectorRow>& rows, std::string_view title)
{
    for (const InspectorRow& r : rows)
        if (r.title() == title)
            return &r;
    return nullptr;
}

// Keeps the order of the rows and includes the untitled one below the heading, so a comparison
// fixes the whole layout.
std::vector<std::string> Titles(const std::vector<InspectorRow>& rows)
{
    std::vector<std::string> t;
    for (const InspectorRow& r : rows)
        t.push_back(r.title());
    return t;
}

// CIELAB and CIELUV get the same coordinates, so both must give the same differences. The hue
// angles are not set, so a hue difference cannot come from them.
Specimen Surface(double a, double b)
{
    Specimen s;
    s.Type = SpectrumType::Reflective;
    s.ResultsAvailable = true;
    s.Lstar = 50;
    s.astar = s.ustar = a;
    s.bstar = s.vstar = b;
    s.Cstarab = s.Cstaruv = std::hypot(a, b);
    return s;
}

TEST(SelectionDifferencesTest, RowsShowTheEnginesSignsAndWraps)
{
    // The reference goes first and the test second; differences are test minus reference. From
    // (10, 0) to (0, 10) both chromas are 10, so the whole distance, sqrt(100 + 100) = 14.14, is
    // hue difference.
    Specimen r = Surface(10, 0), t = Surface(0, 10);
    // 350 - 10 = 340 is the long way round the circle; the row must show -20.
    r.HCAM02 = 10, t.HCAM02 = 350;
    r.TdensR = 1.45, t.TdensR = 1.20;
    r.SumSpectrum = 120, t.SumSpectrum = 100;
    const auto v = SelectionDifferences(r, t, kReflKeys, {}, {}, "2°/D65 Abs.");
    ASSERT_TRUE(v.comparable);
    EXPECT_EQ(Titles(v.rows), (std::vector<std::string>{"Differences", "", "Spectrum", "XYZ", "xyY", "L*a*b*",
                                                        "L*C*H*(ab)", "L*u*v*", "L*C*H*s(uv)", "CAM02 JCH",
                                                        "CAM02 Jab", "UCS", "SNI", "Status V", "Status A",
                                                        "Status E", "Status I", "Status T"}));
    EXPECT_EQ(v.rows[0].cells[1], "2°/D65 Abs.");
    EXPECT_EQ(Find(v.rows, "L*C*H*(ab)")->cells[5], "\u0394H*");
    EXPECT_EQ(Find(v.rows, "L*C*H*(ab)")->cells[6], "14.14") << "test anticlockwise of the reference";
    EXPECT_EQ(Find(v.rows, "L*C*H*s(uv)")->cells[6], "14.14");
    EXPECT_EQ(Find(v.rows, "CAM02 JCH")->cells[6], "-20.00");
    // This is the increment sign U+2206, while the hue label above uses the Greek delta U+0394.
    // They look alike but compare as different text.
    EXPECT_EQ(Find(v.rows, "Status T")->cells[1], "\u2206R/C");
    EXPECT_EQ(Find(v.rows, "Status T")->cells[2], "-0.250");
    EXPECT_EQ(Find(v.rows, "Spectrum")->cells[2], "-20.00") << "a negative difference keeps its sign";
    EXPECT_EQ(v.summary.dEab, "14.14");
    EXPECT_EQ(v.summary.rmsd, "") << "neither holds a spectrum to compare";

    // Exchanging the two must turn the signs round: 10 - 350 = -340 wraps to 20.
    const auto swapped = SelectionDifferences(t, r, kReflKeys, {}, {}, "");
    EXPECT_EQ(Find(swapped.rows, "L*C*H*(ab)")->cells[6], "-14.14");
    EXPECT_EQ(Find(swapped.rows, "CAM02 JCH")->cells[6], "20.00");
}

TEST(SelectionDifferencesTest, DifferentTypesSayMismatchedNotZero)
{
    Specimen r = Surface(10, 0), t = Surface(0, 10);
    // Only the type differs from the first test, so the numbers for a difference of 14.14 are
    // present and must still be withheld.
    t.Type = SpectrumType::Transmissive;
    const auto v = SelectionDifferences(r, t, kReflKeys, {}, {}, "");
    EXPECT_FALSE(v.comparable);
    EXPECT_EQ(Titles(v.rows), (std::vector<std::string>{"Differences", "", "Mismatched types"}));
    EXPECT_EQ(v.summary.dEab, "");
    EXPECT_EQ(v.summary.rmsd, "");
}

TEST(SelectionDifferencesTest, APairWithoutResultsSaysNotComputedNotZero)
{
    // A 20-nm grey: its step cannot reach the 1-nm grid, so its colorimetry was never made.
    BuildReferenceTables();
    auto grey20 = std::make_shared<Specimen>();
    grey20->Type = SpectrumType::Reflective;
    grey20->DataStart = 380, grey20->DataEnd = 780, grey20->DataInc = 20;
    // 380 to 780 nm in steps of 20 makes 400 / 20 + 1 = 21 samples.
    grey20->ResizeSampledData(21);
    std::fill(grey20->DataOriginal.begin(), grey20->DataOriginal.end(), 0.5);
    ASSERT_FALSE(ComputeAsRead(*grey20, CollectionViewing::Defaults()));
    const Specimen grey = Surface(0, 0);
    // Both orders are tried, since either side without results must stop the comparison. The raw
    // pointers borrow from the two specimens above, which outlive the loop.
    const Specimen* pairs[][2] = {{&grey, grey20.get()}, {grey20.get(), &grey}};
    for (const auto& [r, t] : pairs) {
        const auto v = SelectionDifferences(*r, *t, kReflKeys, {}, {}, "");
        EXPECT_FALSE(v.comparable);
        EXPECT_EQ(Titles(v.rows), (std::vector<std::string>{"Differences", "", "Not computed"}));
        EXPECT_EQ(v.summary.dEab, "");
        EXPECT_EQ(v.summary.rmsd, "");
    }
}

TEST(SelectionDifferencesTest, LampTemperaturesOrOutOfRange)
{
    struct Case { double rCct, tCct; const char* text; };
    // A temperature of -1 on either side leaves no difference to show, so the text is OOR rather
    // than a number such as -6501 K.
    const Case cases[] = {{6500, 6620, "120 K"}, {6620, 6500, "-120 K"}, {6500, -1, "OOR"}, {-1, 6500, "OOR"}};
    for (const Case& c : cases) {
        Specimen r, t;
        r.Type = t.Type = SpectrumType::EmissiveLight;
        r.ResultsAvailable = t.ResultsAvailable = true;
        r.CCT = c.rCct, t.CCT = c.tCct;
        r.Photometric = 500, t.Photometric = 480;
        InspectorSettings s;
        const auto v = SelectionDifferences(r, t, kLampKeys, s, {}, "");
        EXPECT_EQ(Find(v.rows, "\u0394CCT:")->cells[1], c.text) << c.rCct << " " << c.tCct;
        EXPECT_EQ(Find(v.rows, "\u0394lux")->cells[1], "-20.0");
        EXPECT_FALSE(Find(v.rows, "L*a*b*")) << "absolute lamps have no CIELAB";
        // The units change the label of the light's amount, and relative mode adds the CIELAB row
        // that was absent above.
        s.lightUnits = 1;
        s.relative = true;
        const auto w = SelectionDifferences(r, t, kLampKeys, s, {}, "");
        EXPECT_TRUE(Find(w.rows, "\u0394W/(m^2)"));
        EXPECT_TRUE(Find(w.rows, "L*a*b*"));
    }
}

// The common values are set before the callback runs, so the callback can override any of them. X,
// Y and Z start at 10 because a sum of 0 would mean a specimen without chromaticity.
std::vector<std::shared_ptr<Specimen>> Three(std::function<void(Specimen&, int)> set)
{
    std::vector<std::shared_ptr<Specimen>> v;
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_shared<Specimen>();
        s->Type = SpectrumType::Reflective;
        s->ResultsAvailable = true;
        s->Xt = s->Yt = s->Zt = 10;
        set(*s, i);
        v.push_back(s);
    }
    return v;
}

TEST(SelectionAveragesTest, MeansOfTheSelection)
{
    const auto specimens = Three([](Specimen& s, int i) {
        // The hues lie on both sides of 0, where a plain mean would give 238.33; the mean
        // direction is 358.32.
        const double hues[] = {350, 355, 10}, xs[] = {10, 20, 30.5}, chroma[] = {0.31, 0.0, 0.33};
        const double sums[] = {100, 200, 300.125};
        s.hab = s.huv = s.HCAM02 = hues[i];
        s.Xt = xs[i];
        s.xc = chroma[i];
        // The black still counts in the mean of X, (10 + 0 + 30.5) / 3 = 13.50, but not in that of
        // x, (0.31 + 0.33) / 2 = 0.32.
        if (i == 1)
            s.Xt = s.Yt = s.Zt = 0; // no chromaticity: stays out of the mean x, y
        s.SumSpectrum = sums[i];
        s.TdensR = 0.1 * (i + 1);
    });
    const auto rows = SelectionAverages(specimens, kReflKeys, {}, "2°/D65 Abs.");
    EXPECT_EQ(rows[0].cells[0], "Averages");
    EXPECT_EQ(Find(rows, "L*C*h(ab)")->cells[6], "358.32");
    EXPECT_EQ(Find(rows, "L*C*hs(uv)")->cells[5], "\u03BCh");
    EXPECT_EQ(Find(rows, "L*C*hs(uv)")->cells[6], "358.32");
    EXPECT_EQ(Find(rows, "CAM02 JCH")->cells[6], "358.32");
    // The label here starts with the micro sign U+00B5, but the hue label above with the Greek mu
    // U+03BC.
    EXPECT_EQ(Find(rows, "XYZ")->cells[1], "\u00B5X");
    EXPECT_EQ(Find(rows, "XYZ")->cells[2], "13.50");
    EXPECT_EQ(Find(rows, "xyY")->cells[2], "0.32000");
    EXPECT_EQ(Find(rows, "Spectrum")->cells[2], "200.04");
    EXPECT_EQ(Find(rows, "Status T")->cells[2], "0.200");
}

TEST(SelectionAveragesTest, SpecimensWithoutResultsStayOutOfTheMeans)
{
    const auto specimens = Three([](Specimen& s, int i) {
        s.Xt = 10.0 * (i + 1);
        s.Lstar = 40.0 + 10.0 * i;
        s.ResultsAvailable = i != 1; // the middle one could not be computed
    });
    const auto rows = SelectionAverages(specimens, kReflKeys, {}, "");
    EXPECT_TRUE(Find(rows, "Not computed, left out: 1"));
    EXPECT_EQ(Find(rows, "XYZ")->cells[2], "20.00") << "(10 + 30) / 2, not (10 + 20 + 30) / 3 from its stale value";
    EXPECT_EQ(Find(rows, "L*a*b*")->cells[2], "50.00");

    // The vector is const but the specimens it points to are not. With none left to average, the
    // note on those left out is the only row below the heading.
    for (const auto& s : specimens)
        s->ResultsAvailable = false;
    const auto none = SelectionAverages(specimens, kReflKeys, {}, "");
    EXPECT_EQ(Titles(none), (std::vector<std::string>{"Averages", "", "Not computed, left out: 3"}));
}

TEST(SelectionAveragesTest, LampTemperatureOverThoseThatHaveOne)
{
    struct Case { double ccts[3]; const char* text; };
    // Values of -1 and 0 both mean no temperature. In the second case the mean is (5000 + 5400) /
    // 2 = 5200, not a third of the sum; OOR appears only when none has one.
    const Case cases[] = {{{5000, 5200, 5400}, "5200 K"}, {{5000, -1, 5400}, "5200 K"}, {{-1, 0, -1}, "OOR"}};
    for (const Case& c : cases) {
        const auto specimens = Three([&](Specimen& s, int i) {
            s.Type = SpectrumType::EmissiveLight;
            s.CCT = c.ccts[i];
            // The amounts 500, 520 and 540 average 520 in every case, because a lamp without a
            // temperature still counts here.
            s.Photometric = 500 + 20 * i;
        });
        const auto rows = SelectionAverages(specimens, kLampKeys, {}, "");
        EXPECT_EQ(Find(rows, "\u03BCCCT:")->cells[1], c.text);
        EXPECT_EQ(Find(rows, "\u03BClux:")->cells[1], "520.0");
    }
}

// A selection large enough to be gathered and summed over the cores gives the means of a plain loop over
// the specimens in selection order: the values of every specimen land where they belong, none is counted
// twice or left as uninitialised memory, and the specimens without chromaticity or results stay out. A
// thousand specimens, each selected many times over in a scattered order, make the selection: more than
// is gathered at once, and not a whole number of those gatherings.
TEST(SelectionAveragesTest, LargeSelectionGivesTheMeansOfOnePass)
{
    constexpr int kDistinct = 1000, kCount = 300001;
    std::vector<std::shared_ptr<Specimen>> distinct;
    for (int i = 0; i < kDistinct; ++i) {
        auto s = std::make_shared<Specimen>();
        s->Type = SpectrumType::Reflective;
        // The two exclusions have different periods, 101 and 7, so the selection mixes blacks with
        // results, blacks without, and others of both sorts.
        s->ResultsAvailable = i % 101 != 0;
        const bool black = i % 7 == 0;
        s->Xt = black ? 0.0 : 1.0 + 0.0137 * i;
        s->Yt = black ? 0.0 : 2.0 + 0.0071 * (kDistinct - i);
        s->Zt = black ? 0.0 : 0.5;
        s->xc = black ? 0.9 : 0.2 + 0.3 * i / kDistinct; // a black's x must not count
        // 37 shares no factor with 1000, so each specimen gets a different lightness, in a
        // scattered order.
        s->Lstar = 10.0 + 80.0 * ((i * 37) % kDistinct) / kDistinct;
        // Runs from 300 through 360 and on to about 170, so the hues cross 0.
        s->hab = std::fmod(300.0 + 0.23 * i, 360.0);
        s->TdensR = 0.001 * i;
        distinct.push_back(s);
    }
    std::vector<std::shared_ptr<Specimen>> specimens;
    // The product needs 64 bits: 300000 * 7919 is about 2.38e9, more than a 32-bit int holds.
    for (int i = 0; i < kCount; ++i)
        specimens.push_back(distinct[static_cast<std::size_t>((std::int64_t{i} * 7919 + i / 3) % kDistinct)]);
    // The expected means come from this plain loop, which must apply the same exclusions as the
    // code under test: no results means out of everything, no chromaticity means out of x only.
    double X = 0.0, x = 0.0, L = 0.0, sine = 0.0, cosine = 0.0, T = 0.0;
    int n = 0, chromatic = 0;
    for (const auto& s : specimens) {
        if (!s->ResultsAvailable)
            continue;
        ++n;
        X += s->Xt;
        L += s->Lstar;
        T += s->TdensR;
        sine += std::sin(s->hab * std::numbers::pi / 180.0);
        cosine += std::cos(s->hab * std::numbers::pi / 180.0);
        if (s->Xt + s->Yt + s->Zt > 0.0) {
            x += s->xc;
            ++chromatic;
        }
    }
    const double hue = std::atan2(sine, cosine) * 180.0 / std::numbers::pi;
    const auto rows = SelectionAverages(specimens, kReflKeys, {}, "");
    // The count is of entries in the selection, so a specimen without results counts as often as
    // it was selected.
    EXPECT_TRUE(Find(rows, "Not computed, left out: " + std::to_string(kCount - n)));
    // Both sides are compared after formatting, because adding in another order may change the
    // last bits of a sum but should not show in the printed decimals.
    EXPECT_EQ(Find(rows, "XYZ")->cells[2], FormatMask(X / n, "-#0.00", '.'));
    EXPECT_EQ(Find(rows, "xyY")->cells[2], FormatMask(x / chromatic, "-0.00000", '.'));
    EXPECT_EQ(Find(rows, "L*a*b*")->cells[2], FormatMask(L / n, "-#0.00", '.'));
    // atan2 gives -180 to 180 degrees, so a negative angle is moved up by 360 as the row shows it.
    EXPECT_EQ(Find(rows, "L*C*h(ab)")->cells[6], FormatMask(hue < 0.0 ? hue + 360.0 : hue, "-#0.00", '.'));
    EXPECT_EQ(Find(rows, "Status T")->cells[2], FormatMask(T / n, "-#0.000", '.'));
}

TEST(SelectionAveragesTest, CircularMeanOfHues)
{
    struct Case { std::vector<double> h; double mean; };
    // NAN marks a case without a mean: 90 and 270 point in opposite directions and cancel. In
    // doubles their cosines add up to about 1e-16 rather than 0, so an exact test for zero would
    // miss it. For 359 and 1 the answer must be close to 0; one just below 360 would fail.
    const Case cases[] = {{{350, 355, 10}, 358.3168}, {{10, 20, 30}, 20.0}, {{90, 270}, NAN}, {{359, 1}, 0.0}};
    for (const Case& c : cases) {
        const double m = CircularMeanDegrees(c.h);
        if (std::isnan(c.mean)) {
            EXPECT_TRUE(std::isnan(m));
        } else {
            EXPECT_NEAR(m, c.mean, 1e-4) << c.h[0];
        }
    }
}

// Samples the function at start, start + inc and so on up to end, so the range should be a whole
// number of steps: 380 to 730 by 10 gives 36 values. Nothing is computed here beyond the samples.
std::shared_ptr<Specimen> Spectrum(const std::string& id, std::int64_t start, std::int64_t end, std::int64_t inc,
                                   double (*value)(double), SpectrumType type = SpectrumType::Reflective)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->Type = type;
    s->DataStart = start;
    s->DataEnd = end;
    s->DataInc = inc;
    s->ResizeSampledData((end - start) / inc + 1);
    for (std::int64_t k = 0; k < s->NumData; ++k)
        s->DataOriginal[static_cast<std::size_t>(k)] = value(static_cast<double>(start + k * inc));
    return s;
}

TEST(AverageSpecimenTest, MeanMinMaxAndSpreadPerValue)
{
    BuildReferenceTables();
    auto a = Spectrum("Sample 1", 380, 730, 10, [](double) { return 0.2; });
    auto b = Spectrum("Sample 2", 380, 730, 10, [](double) { return 0.6; });
    auto avg = AverageSpecimen(std::vector{a, b});
    ASSERT_TRUE(avg);
    EXPECT_EQ(avg->NumData, 36);
    EXPECT_EQ(avg->DataStart, 380);
    EXPECT_EQ(avg->DataInc, 10);
    EXPECT_EQ(avg->NMeasurements, 2);
    EXPECT_DOUBLE_EQ(avg->DataOriginal[5], 0.4);
    EXPECT_DOUBLE_EQ(avg->DataMin[5], 0.2);
    EXPECT_DOUBLE_EQ(avg->DataMax[5], 0.6);
    // The spread divides by n - 1: deviations of 0.2 either way give sqrt(0.08 / 1) = 0.4 /
    // sqrt(2).
    EXPECT_NEAR(avg->DataStdDev[5], 0.4 / std::sqrt(2.0), 1e-12);

    // Equal values have no spread, not a NaN from rounding.
    auto c = Spectrum("x", 380, 730, 10, [](double) { return 0.1; });
    auto same = AverageSpecimen(std::vector{c, c, c});
    for (double sd : same->DataStdDev)
        EXPECT_EQ(sd, 0.0);

    // Another sampling: the 1-nm grid, over the range both were measured (380-730 nm), not on to 780 nm
    // with zeros standing for the shorter one.
    auto d = Spectrum("y", 380, 780, 5, [](double) { return 0.4; });
    auto mixed = AverageSpecimen(std::vector{a, d});
    // 380 to 730 nm inclusive is 351 values, so index 350 below is the last shared wavelength.
    // Each is (0.2 + 0.4) / 2 = 0.3.
    EXPECT_EQ(mixed->NumData, 351);
    EXPECT_EQ(mixed->DataStart, 380);
    EXPECT_EQ(mixed->DataEnd, 730);
    EXPECT_EQ(mixed->DataInc, 1);
    EXPECT_NEAR(mixed->DataOriginal[100], 0.3, 1e-9);
    EXPECT_NEAR(mixed->DataOriginal[350], 0.3, 1e-9);
    // One specimen alone gives no average.
    EXPECT_FALSE(AverageSpecimen(std::vector{a}));
}

TEST(AverageSpecimenTest, SpecimensWithoutGridDataAreLeftOutAndCounted)
{
    BuildReferenceTables();
    auto a = Spectrum("Grey 1", 380, 730, 10, [](double) { return 0.2; });
    auto b = Spectrum("Grey 2", 380, 780, 5, [](double) { return 0.4; });
    auto grey20 = Spectrum("Black 20", 380, 780, 20, [](double) { return 0.9; });
    // Starts at a value that no result here can have, which shows that the call sets it.
    std::size_t leftOut = 99;
    // The samplings differ, so the 1-nm grid is needed, and a 20-nm step cannot reach it. The odd
    // one stands in the middle, so leaving it out must not disturb its neighbours.
    auto avg = AverageSpecimen(std::vector{a, grey20, b}, &leftOut);
    ASSERT_TRUE(avg);
    EXPECT_EQ(leftOut, 1u);
    EXPECT_EQ(avg->NMeasurements, 2);
    EXPECT_EQ(avg->DataStart, 380);
    EXPECT_EQ(avg->DataEnd, 730);
    EXPECT_NEAR(avg->DataOriginal[120], 0.3, 1e-9);
    EXPECT_NEAR(avg->DataMax[120], 0.4, 1e-9) << "the 20-nm specimen's 0.9 takes no part";
    EXPECT_NEAR(avg->DataMin[120], 0.2, 1e-9) << "nor does a zero standing for it";
    // The name comes only from the specimens used: "Grey " is shared and " average" is added,
    // hence the two blanks. With "Black 20" included, nothing would be shared.
    EXPECT_EQ(avg->Id1, "Grey  average");

    // None left, or nothing shared: no average at all.
    auto six = Spectrum("Six", 380, 776, 6, [](double) { return 0.5; });
    // Neither a 20-nm nor a 6-nm step reaches the grid, so both are counted although no average
    // results.
    EXPECT_FALSE(AverageSpecimen(std::vector{grey20, six}, &leftOut));
    EXPECT_EQ(leftOut, 2u);
    auto blue = Spectrum("Blue", 380, 500, 10, [](double) { return 0.5; });
    auto red = Spectrum("Red", 600, 780, 10, [](double) { return 0.5; });
    // Both reach the grid, but one ends at 500 nm and the other starts at 600. The count must
    // therefore fall back from 2 to 0 although there is no average.
    EXPECT_FALSE(AverageSpecimen(std::vector{blue, red}, &leftOut));
    EXPECT_EQ(leftOut, 0u);

    // Specimens sharing one sampling are averaged on their own samples, whatever the step: nothing is
    // made up, so none is left out.
    auto other20 = Spectrum("Black 21", 380, 780, 20, [](double) { return 0.7; });
    auto same = AverageSpecimen(std::vector{grey20, other20}, &leftOut);
    ASSERT_TRUE(same);
    EXPECT_EQ(leftOut, 0u);
    EXPECT_EQ(same->DataInc, 20);
    EXPECT_NEAR(same->DataOriginal[3], 0.8, 1e-12);
}

TEST(AverageSpecimenTest, IdentifierFromWhatTheyShare)
{
    struct Case { std::vector<std::string> ids; std::string expected; };
    // The name is the shared beginning plus " average", or "Untitled" when nothing is shared. Case
    // is ignored in the comparison, and the spelling kept in "blue" is the second one's. The two
    // accented letters share their first UTF-8 byte, which must be dropped with the rest of the
    // character.
    const Case cases[] = {
        {{"Sample 1", "Sample 2", "Sample 3"}, "Sample  average"},
        {{"Green 1", "Blue 2"}, "Untitled average"},
        {{"Blue 1", "blue 2"}, "blue  average"},
        {{"Patch", "Patch"}, "Patch average"},
        {{"Patch 10", "Patch 1"}, "Patch 1 average"},
        {{"Patch", ""}, "Untitled average"},
        {{"Caf\u00e9 1", "Caf\u00e8 2"}, "Caf average"}, // no half character is kept
    };
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<Specimen>> v;
        for (const auto& id : c.ids)
            v.push_back(Spectrum(id, 380, 730, 10, [](double) { return 0.5; }));
        EXPECT_EQ(AverageSpecimen(v)->Id1, c.expected) << c.ids[0];
    }
}

} // namespace
} // namespace kv
