/*
 * Tests colour differences in three layers: the pair function DifferencesOf on specimens filled by
 * hand, verdicts and statistics on bare numbers, and the DifferenceEngine. The engine takes its
 * own copies, computes them under its viewing settings, pairs tests with references and keeps
 * states, differences and verdicts current as lists or settings change. Its tests use sampled
 * greys and lamps, whose colorimetry relies on the reference tables the fixture builds first. The
 * last tests compare parallel copies with those of one thread and follow specimens without results
 * into the statistics and the exported text.
 */
#include "model/DifferenceEngine.h"

#include "model/DifferenceExport.h"
#include "model/FlatSpectrum.h"
#include "SampledSpecimen.h"

#include "colour/ColourSpaces.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <map>

namespace kv {
namespace {

// A specimen that carries CIELAB values as a colorimetry would have stored them.
Specimen Lab(double L, double a, double b)
{
    // Only the type and the CIELAB fields are set. The rest keep their defaults, so a test of
    // another quantity has to fill it in itself.
    Specimen s;
    s.Type = SpectrumType::Reflective;
    s.Lstar = L;
    s.astar = a;
    s.bstar = b;
    s.Cstarab = std::hypot(a, b);
    // atan2 gives -180 to 180 degrees. Adding 360 before the fmod brings the hue into 0 up to but
    // not including 360: a = 13, b = -4 gives -17.1, stored as 342.9, while a hue of 0 stays 0.
    s.hab = std::fmod(std::atan2(b, a) * 180.0 / M_PI + 360.0, 360.0);
    return s;
}

std::shared_ptr<const Specimen> Sampled(const std::string& id, SpectrumType type, std::function<double(double)> value)
{
    // 730 is the last wavelength, so these specimens cover 380-730 nm. The test of the spectral
    // RMS depends on this range ending before 780 nm.
    return test::SampledSpecimen(id, type, value, 730);
}

std::shared_ptr<const Specimen> Grey(const std::string& id, double level)
{
    // A spectrum flat over wavelength scales the tristimulus values with its level, so two greys
    // differ in lightness and hardly at all in hue or chroma.
    return Sampled(id, SpectrumType::Reflective, [level](double) { return level; });
}

std::shared_ptr<const Specimen> Lamp(const std::string& id, std::function<double(double)> spd)
{
    return Sampled(id, SpectrumType::EmissiveLight, std::move(spd));
}

double Planck(double nm, double kelvin)
{
    // Planck's law wants metres, hence the 1e-9. The leading 1e-12 only scales the curve, which
    // leaves the colour temperature alone. At 500 nm and 5000 K the exponent is 1.4388e-2 /
    // 2.5e-3, about 5.76.
    const double l = nm * 1e-9;
    return 1e-12 / (std::pow(l, 5) * (std::exp(1.4388e-2 / (l * kelvin)) - 1.0));
}

class DifferenceEngineTest : public testing::Test {
protected:
    // Runs once, before the first test of the suite, so the tests share the tables and none may
    // depend on building them itself.
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// ---- The pair function against published values -------------------------------------------------------

TEST_F(DifferenceEngineTest, TotalDifferencesMatchPublishedPairs)
{
    // NAN marks a difference that is not given for that pair. The checks below skip it, because
    // EXPECT_NEAR against a NaN fails.
    struct Case { double L1, a1, b1, L2, a2, b2; double e2000, cmc21, e76; };
    // Reference first. CIEDE2000: Sharma, Wu & Dalal (2005), Table 1. CMC(2:1) and Delta E*ab: the
    // worked examples of the colour-science documentation (colour.difference), Lab_1 the standard.
    const Case cases[] = {
        {50.0, 2.6772, -79.7751, 50.0, 0.0, -82.7485, 2.0425, NAN, NAN},
        {50.0, 2.4900, -0.0010, 50.0, -2.4900, 0.0009, 7.1792, NAN, NAN},
        {50.0, 2.5, 0.0, 73.0, 25.0, -18.0, 27.1492, NAN, NAN},
        {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644, NAN, NAN},
        {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082, NAN, NAN},
        {100.0, 21.57210357, 272.22819350, 100.0, 426.67945353, 72.39590835, 94.0356490, 172.7047712, 451.7133019},
        {48.99183622, -0.10561667, 400.65619925, 50.65907324, -0.11671910, 402.82235718, NAN, 0.8996999, NAN},
    };
    // Only the lightness weight changes, which makes CMC the 2:1 variant. CIEDE2000 and Delta E*ab
    // do not use it, so one set of weights serves the three columns.
    DifferenceWeights w;
    w.CMCl = 2.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.L1 << " " << c.a1 << " " << c.b1);
        // The reference must come first: CMC takes its tolerances from the standard's lightness,
        // chroma and hue, so swapping the pair would change dECMC, though not the symmetric
        // CIEDE2000 or Delta E*ab.
        const PairDifferences d = DifferencesOf(Lab(c.L1, c.a1, c.b1), Lab(c.L2, c.a2, c.b2), w);
        // The table rounds to four decimals, so 5e-5 is half a unit of its last digit.
        if (!std::isnan(c.e2000)) {
            EXPECT_NEAR(d.dE2000, c.e2000, 5e-5);
        }
        if (!std::isnan(c.cmc21)) {
            EXPECT_NEAR(d.dECMC, c.cmc21, 1e-6);
        }
        if (!std::isnan(c.e76)) {
            EXPECT_NEAR(d.dEab, c.e76, 1e-6);
        }
    }
}

TEST_F(DifferenceEngineTest, HueDifferencesFollowCie15Sign)
{
    // The hue difference is 2 sqrt(C1 C2) sin(dh / 2), with the sign of dh. For (10, 0) against
    // (0, 10) the chromas are 10 and dh is 90 degrees: 2 * 10 * sin(45 degrees) = 14.14, which is
    // sqrt(200). A zero chroma on either side makes it 0.
    struct Case { double ra, rb, ta, tb, dH; };
    const Case cases[] = {
        {10, 0, 0, 10, std::sqrt(200.0)},   // test anticlockwise of the reference: positive
        {0, 10, 10, 0, -std::sqrt(200.0)},  // clockwise: negative
        {10, 0, 20, 0, 0.0},                // one hue, chroma differs
        {0, 0, 10, 5, 0.0},                 // a neutral reference
        {10 * std::cos(1 * M_PI / 180), 10 * std::sin(1 * M_PI / 180), 10 * std::cos(359 * M_PI / 180),
         10 * std::sin(359 * M_PI / 180), -2 * 10 * std::sin(M_PI / 180)}, // across 0 degrees, no wrap
        // Exactly opposite hues, Sharma, Wu & Dalal (2005) pairs 10 and 14: the hue difference is +180 in
        // (-180, 180], so 2 sqrt(C1 C2) sin(90 degrees) with its plus sign.
        {2.49, -0.001, -2.49, 0.001, 2 * std::hypot(2.49, 0.001)},
        {-0.001, 2.49, 0.001, -2.49, 2 * std::hypot(2.49, 0.001)},
    };
    for (const Case& c : cases) {
        Specimen r = Lab(50, c.ra, c.rb);
        Specimen t = Lab(50, c.ta, c.tb);
        // The same coordinates go into u* and v*, so both hue differences face one table. Cstaruv
        // and huv stay at their defaults, so dhuv has to follow from u* and v* themselves.
        r.ustar = c.ra, r.vstar = c.rb, t.ustar = c.ta, t.vstar = c.tb;
        const PairDifferences d = DifferencesOf(r, t, {});
        EXPECT_NEAR(d.dhab, c.dH, 1e-9) << c.ta << "," << c.tb;
        EXPECT_NEAR(d.dhuv, c.dH, 1e-9) << c.ta << "," << c.tb;
        // Magnitude: the hue part of Delta E*ab.
        EXPECT_NEAR(d.dhab * d.dhab, d.dEab * d.dEab - d.dLstar * d.dLstar - d.dCstarab * d.dCstarab, 1e-9);
    }
}

TEST_F(DifferenceEngineTest, PlainDifferencesAreTestMinusReference)
{
    Specimen r = Lab(50, 10, 0), t = Lab(52, 13, -4);
    r.Vdens = 1.00, t.Vdens = 1.25;
    r.HCAM02 = 10, t.HCAM02 = 350;
    r.Photometric = 100, t.Photometric = 120;
    const PairDifferences d = DifferencesOf(r, t, {});
    EXPECT_DOUBLE_EQ(d.dLstar, 2.0);
    EXPECT_DOUBLE_EQ(d.dastar, 3.0);
    // The chromatic part alone: a* differs by 3 and b* by -4, so sqrt(9 + 16) = 5. With the
    // lightness difference of 2 it would be sqrt(29), about 5.39.
    EXPECT_DOUBLE_EQ(d.dEc, 5.0);
    EXPECT_DOUBLE_EQ(d.dVdens, 0.25);
    EXPECT_DOUBLE_EQ(d.dPhoto, 20.0);
    // Plain subtraction would give 350 - 10 = 340. The CIECAM02 hue is the one difference here
    // that is wrapped.
    EXPECT_DOUBLE_EQ(d.dhCIE, -20.0);
    EXPECT_TRUE(std::isnan(d.dCCT)) << "surfaces have no CCT difference";
}

TEST_F(DifferenceEngineTest, CiecamHueDifferenceLiesWithinHalfATurn)
{
    struct Case { double test, reference, expected; };
    // The result lies in (-180, 180]: 340 becomes 340 - 360 = -20 and -340 becomes 20. Half a turn
    // is positive both ways, so 10 - 190 = -180 is returned as 180.
    const Case cases[] = {{350, 10, -20}, {10, 350, 20}, {190, 10, 180}, {10, 190, 180}, {30, 20, 10}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(WrappedHueDifference(c.test, c.reference), c.expected) << c.test << " - " << c.reference;
}

TEST_F(DifferenceEngineTest, CctDifferenceOnlyBetweenLampsWithATemperature)
{
    struct Case { SpectrumType rType; double rCct; SpectrumType tType; double tCct; bool available; };
    // A difference needs two emissive specimens that both have a temperature. A CCT of -1 on the
    // test or 0 on the reference means there is none, and surfaces get no difference even when
    // their CCT fields hold plausible numbers.
    const Case cases[] = {
        {SpectrumType::EmissiveLight, 6500, SpectrumType::EmissiveLight, 6620, true},
        {SpectrumType::EmissiveMonitor, 6500, SpectrumType::EmissiveMonitor, 9300, true},
        {SpectrumType::EmissiveLight, 6500, SpectrumType::EmissiveLight, -1, false}, // not -6501
        {SpectrumType::EmissiveLight, 0, SpectrumType::EmissiveLight, 3000, false},
        {SpectrumType::Reflective, 6500, SpectrumType::Reflective, 6600, false},
    };
    for (const Case& c : cases) {
        Specimen r, t;
        r.Type = c.rType, r.CCT = c.rCct, t.Type = c.tType, t.CCT = c.tCct;
        const PairDifferences d = DifferencesOf(r, t, {});
        EXPECT_EQ(d.cctAvailable(), c.available) << c.rCct << " " << c.tCct;
        if (c.available) {
            EXPECT_DOUBLE_EQ(d.dCCT, c.tCct - c.rCct);
        }
        // A threshold of 1e9 lets through each finite difference in the table, so a failure here
        // can only come from the missing temperature.
        EXPECT_EQ(Passes(d, PassFailMetric::dCCT, 1e9), c.available) << "OOR fails";
    }
}

// ---- Judgement and statistics ---------------------------------------------------------------------------

TEST_F(DifferenceEngineTest, VerdictAtTheThreshold)
{
    PairDifferences d;
    struct Case { PassFailMetric metric; double value, threshold; bool pass; };
    // The limit itself passes. dCCT carries a sign and is judged by magnitude: -150 fails against
    // 100, although it is the smaller number. A NaN fails whatever the threshold.
    const Case cases[] = {
        {PassFailMetric::dE2000, 2.0, 2.0, true},   {PassFailMetric::dE2000, 2.0001, 2.0, false},
        {PassFailMetric::dCCT, -100.0, 100.0, true}, {PassFailMetric::dCCT, 100.0, 100.0, true},
        {PassFailMetric::dCCT, -150.0, 100.0, false}, {PassFailMetric::dEab, NAN, 5.0, false},
    };
    for (const Case& c : cases) {
        // The three metrics used in the table get the same value, so whichever one a case names
        // reads it.
        d.dE2000 = d.dCCT = d.dEab = c.value;
        EXPECT_EQ(Passes(d, c.metric, c.threshold), c.pass) << MetricName(c.metric) << " " << c.value;
    }
}

TEST_F(DifferenceEngineTest, StatisticsOfTheJudgedValues)
{
    struct Case { std::vector<double> values; double mean, sd, max; };
    // The standard deviation divides by the count n, not n - 1: for -50, -20, -80 the deviations
    // are 0, 30, -30, and sqrt(1800 / 3) = 24.49, where n - 1 would give 30. The maximum is the
    // signed one, -20, not the value of largest magnitude.
    const Case cases[] = {
        {{-50, -20, -80}, -50.0, 24.494897427831781, -20.0},
        {{1.0, 3.0}, 2.0, 1.0, 3.0},
        {{4.5}, 4.5, 0.0, 4.5},
        {{2.0, NAN, 4.0}, 3.0, 1.0, 4.0}, // a value that is no number stays out
    };
    for (const Case& c : cases) {
        const auto s = StatisticsOf(c.values);
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->mean, c.mean, 1e-12);
        EXPECT_NEAR(s->stdDev, c.sd, 1e-12);
        EXPECT_DOUBLE_EQ(s->maximum, c.max);
    }
    // With no usable number left, the result is empty instead of a mean divided by zero.
    EXPECT_FALSE(StatisticsOf(std::vector<double>{}));
    EXPECT_FALSE(StatisticsOf(std::vector<double>{NAN}));
}

TEST_F(DifferenceEngineTest, MetricNamesRoundTrip)
{
    for (PassFailMetric m : kPassFailMetrics)
        EXPECT_EQ(MetricFromName(MetricName(m)), m);
    // The lookup ignores the case of the letters, and a name it does not know gives an empty
    // result, not some default metric.
    EXPECT_EQ(MetricFromName("DE2000"), PassFailMetric::dE2000);
    EXPECT_FALSE(MetricFromName("dE76"));
}

// ---- The engine ---------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<const Specimen>> Greys(std::initializer_list<double> levels, const char* prefix)
{
    // The ids are the prefix and the position at creation, t0, t1 and so on, so a test can still
    // tell a specimen after its row has moved.
    std::vector<std::shared_ptr<const Specimen>> out;
    int i = 0;
    for (double l : levels)
        out.push_back(Grey(std::string(prefix) + std::to_string(i++), l));
    return out;
}

std::vector<PairState> States(const DifferenceEngine& e)
{
    std::vector<PairState> s;
    for (const TestEntry& t : e.tests())
        s.push_back(t.state);
    return s;
}

TEST_F(DifferenceEngineTest, PairingOneReferenceOrRowByRow)
{
    using P = PairState;
    // A single reference serves every test. With several, row i is compared with reference i:
    // tests beyond the last reference get NoReference, and surplus references go unused.
    struct Case { std::vector<double> refs; std::vector<double> tests; std::vector<P> states; };
    const Case cases[] = {
        {{0.5}, {0.4, 0.5, 0.6, 0.7}, {P::Compared, P::Compared, P::Compared, P::Compared}},
        {{0.5, 0.6}, {0.4, 0.5, 0.6, 0.7, 0.8}, {P::Compared, P::Compared, P::NoReference, P::NoReference, P::NoReference}},
        {{0.5, 0.6, 0.7, 0.8, 0.9}, {0.4, 0.5}, {P::Compared, P::Compared}},
        {{}, {0.4, 0.5}, {P::NoReference, P::NoReference}},
    };
    for (const Case& c : cases) {
        DifferenceEngine e;
        std::vector<std::shared_ptr<const Specimen>> refs, tests;
        for (double l : c.refs)
            refs.push_back(Grey("r", l));
        for (double l : c.tests)
            tests.push_back(Grey("t", l));
        // The tests go in first, while there is nothing to compare them with, so adding the
        // references has to pair them anew.
        e.addTests(tests);
        e.addReferences(refs);
        ASSERT_EQ(States(e), c.states) << c.refs.size() << "x" << c.tests.size();
        for (std::size_t i = 0; i < e.tests().size(); ++i) {
            const TestEntry& t = e.tests()[i];
            if (t.state != P::Compared)
                continue;
            // referenceIndex is read only for a compared pair, since the other states have no
            // reference to point to.
            const Specimen& r = *e.references()[t.referenceIndex];
            EXPECT_EQ(t.referenceIndex, c.refs.size() == 1 ? 0 : i);
            EXPECT_DOUBLE_EQ(t.differences.dYt, t.specimen->Yt - r.Yt);
        }
    }
}

TEST_F(DifferenceEngineTest, StaleResultsNeverOutliveTheirPair)
{
    DifferenceEngine e;
    e.setMetric(PassFailMetric::dEab);
    DifferenceThresholds th;
    // So lenient that a compared pair passes, which leaves the pair's state as the only reason for
    // a failed verdict below.
    th.dEab = 1000;
    e.setThresholds(th);
    e.addReferences(Greys({0.5, 0.6}, "r"));
    e.addTests(Greys({0.3, 0.9}, "t"));
    ASSERT_EQ(States(e), (std::vector{PairState::Compared, PairState::Compared}));
    ASSERT_TRUE(e.tests()[1].pass);
    ASSERT_EQ(e.statistics()->count, 2u);

    // Down to one reference: every test is compared with it.
    const std::size_t second[] = {1};
    e.removeReferences(second);
    ASSERT_EQ(e.references().size(), 1u); // one reference: both compared with it again
    EXPECT_EQ(States(e), (std::vector{PairState::Compared, PairState::Compared}));

    // With two references again, pairing returns to row by row: t0 meets the remaining grey and t1
    // meets the lamp, an emissive spectrum that a reflective one cannot be compared with.
    e.addReference(*Sampled("lamp", SpectrumType::EmissiveLight, [](double) { return 1.0; }));
    EXPECT_EQ(States(e), (std::vector{PairState::Compared, PairState::MismatchedTypes}));
    // The differences must be back at zero and not hold those of the earlier pair. The verdict is
    // false all the same, although 0 lies within the threshold of 1000.
    const TestEntry& mismatched = e.tests()[1];
    EXPECT_FALSE(mismatched.pass);
    EXPECT_EQ(mismatched.differences.dEab, 0.0);
    EXPECT_EQ(PairStateText(mismatched.state), "Mismatched types");
    EXPECT_EQ(e.statistics()->count, 1u) << "a mismatched test stays out of the statistics";

    e.clearReferences();
    EXPECT_EQ(States(e), (std::vector{PairState::NoReference, PairState::NoReference}));
    EXPECT_EQ(PairStateText(PairState::NoReference), "No reference");
    EXPECT_FALSE(e.statistics()) << "statistics over nothing";
    for (const TestEntry& t : e.tests())
        EXPECT_FALSE(t.pass);
}

TEST_F(DifferenceEngineTest, ReorderedTestsCarryTheirResults)
{
    DifferenceEngine e;
    e.addReferences(Greys({0.5}, "r"));
    e.addTests(Greys({0.2, 0.4, 0.6, 0.8}, "t"));
    // Keyed by id, because the row numbers change with the move.
    std::map<std::string, double> before;
    for (const TestEntry& t : e.tests())
        before[t.specimen->Id1] = t.differences.dE2000;
    const std::size_t rows[] = {3, 0};
    // The target row is counted before anything is taken out, and the moved rows keep the order
    // they are listed in. From t0 t1 t2 t3, rows 3 and 0 go in front of t2, which gives t1 t3 t0
    // t2.
    e.moveTests(rows, 2);
    std::vector<std::string> order;
    for (const TestEntry& t : e.tests()) {
        order.push_back(t.specimen->Id1);
        EXPECT_DOUBLE_EQ(t.differences.dE2000, before[t.specimen->Id1]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"t1", "t3", "t0", "t2"}));
    // Row 1 is now t3, not t1. Removal has to follow the new order, which leaves t0 in that row.
    const std::size_t drop[] = {1};
    e.removeTests(drop);
    ASSERT_EQ(e.tests().size(), 3u);
    EXPECT_EQ(e.tests()[1].specimen->Id1, "t0") << "the row shown is the row removed";
}

TEST_F(DifferenceEngineTest, EverySettingChangeRejudgesAndRecomputes)
{
    DifferenceEngine e;
    e.addReferences(Greys({0.5}, "r"));
    e.addTests(Greys({0.45, 0.7}, "t"));
    const double e2000 = e.tests()[1].differences.dE2000;
    // One threshold is lenient and the other tight, so the same pair, with unchanged differences,
    // passes or fails by the choice of metric alone.
    DifferenceThresholds th;
    th.dEab = 100;
    th.dE94 = 0.01;
    e.setThresholds(th);
    EXPECT_TRUE(e.tests()[1].pass);
    e.setMetric(PassFailMetric::dE94);
    EXPECT_FALSE(e.tests()[1].pass) << "judged on dE94 alone";
    th.dE94 = 100;
    e.setThresholds(th);
    EXPECT_TRUE(e.tests()[1].pass);

    DifferenceWeights w;
    // kL divides the lightness term of CIEDE2000. Two greys differ almost only in lightness, so
    // doubling it roughly halves dE2000.
    w.kL2000 = 2.0;
    ASSERT_TRUE(e.setWeights(w));
    EXPECT_LT(e.tests()[1].differences.dE2000, e2000);
    // The weights are divisors, so zero, a negative number and NaN are refused. A refused set must
    // leave the previous weights in force.
    for (double bad : {0.0, -1.0, double(NAN)}) {
        DifferenceWeights b = w;
        b.CMCc = bad;
        EXPECT_FALSE(e.setWeights(b));
        EXPECT_EQ(e.weights(), w);
    }

    // Copied out before the change, because setViewing recomputes the specimens the engine holds.
    const double y2 = e.tests()[0].specimen->Yt;
    CollectionViewing v = e.viewing();
    v.observer = 1;
    v.illuminant = CodeOf(Illuminant::A);
    ASSERT_TRUE(e.setViewing(v));
    EXPECT_NE(e.tests()[0].specimen->Yt, y2);
    EXPECT_EQ(e.tests()[0].specimen->observer, 1);
    // Each attempt starts from the accepted settings, so the illuminant is the only thing wrong
    // with it. The custom illuminant has a code, yet is refused here as -1 is.
    for (int bad : {-1, CodeOf(Illuminant::Custom)}) {
        CollectionViewing b = e.viewing();
        b.illuminant = bad;
        EXPECT_FALSE(e.setViewing(b));
    }
    CollectionViewing b = e.viewing();
    // Just above the range accepted for La.
    b.La = 1000.5;
    EXPECT_FALSE(e.setViewing(b));
}

TEST_F(DifferenceEngineTest, CopiesAreTheEnginesOwn)
{
    // A specimen that can be altered is needed here, and Grey hands out a const one.
    auto original = std::make_shared<Specimen>(*Grey("g", 0.5));
    DifferenceEngine e;
    CollectionViewing v = e.viewing();
    // Set before the specimen is added, so the copy has to be computed under the engine's viewing
    // and not under the settings the original carries.
    v.illuminant = CodeOf(Illuminant::F11);
    ASSERT_TRUE(e.setViewing(v));
    e.addTest(*original);
    original->Id1 = "changed";
    EXPECT_EQ(e.tests()[0].specimen->Id1, "g");
    EXPECT_EQ(e.tests()[0].specimen->IlluminantIndex, CodeOf(Illuminant::F11));
}

TEST_F(DifferenceEngineTest, LampsWithoutTemperatureReadOutOfRange)
{
    DifferenceEngine e;
    e.addReferences(std::vector{Lamp("6500", [](double nm) { return Planck(nm, 6500); })});
    // The red lamp is zero except for its sample at 700 nm. The exact comparison works because 700
    // is one of the sampled wavelengths. Such a colour lies far from the Planckian locus and has
    // no correlated temperature.
    e.addTests(std::vector{Lamp("5000", [](double nm) { return Planck(nm, 5000); }),
                           Lamp("red", [](double nm) { return nm == 700 ? 1.0 : 0.0; })});
    e.setMetric(PassFailMetric::dCCT);
    DifferenceThresholds th;
    th.dCCT = 2000;
    e.setThresholds(th);
    ASSERT_EQ(e.tests().size(), 2u);
    // 5000 - 6500 = -1500, with 30 K of room for the sampling and the estimate of the temperature.
    // Its magnitude is within 2000, so this lamp passes.
    EXPECT_NEAR(e.tests()[0].differences.dCCT, -1500, 30);
    EXPECT_TRUE(e.tests()[0].pass);
    EXPECT_FALSE(e.tests()[1].differences.cctAvailable());
    EXPECT_FALSE(e.tests()[1].pass);
    ASSERT_TRUE(e.statistics());
    // The red lamp fails its verdict but adds nothing to the count, since it has no dCCT to
    // average.
    EXPECT_EQ(e.statistics()->count, 1u);
}


TEST_F(DifferenceEngineTest, CopiesOnEveryCoreEqualThoseOfOneThread)
{
    std::vector<std::shared_ptr<const Specimen>> many;
    // The peak moves by 1 nm from one specimen to the next, so a copy stored in the wrong place
    // would show up as different values.
    for (int i = 0; i < 300; ++i)
        many.push_back(Sampled("s", SpectrumType::Reflective, [i](double nm) { return 0.05 + 0.9 * std::exp(-std::pow((nm - 400 - i) / 50, 2)); }));
    // A null entry is dropped and takes no place in the result: 301 go in and 300 come out, for
    // one thread as for many. Progress counts the 300 as well.
    many.insert(many.begin() + 7, nullptr);
    const CollectionViewing viewing = CollectionViewing::Defaults();
    ParallelControl one;
    one.threads = 1;
    std::size_t told = 0;
    ParallelControl all;
    all.progress = [&told](std::size_t done, std::size_t) { told = done; };
    const auto a = ComputedCopies(many, viewing, one);
    const auto b = ComputedCopies(many, viewing, all);
    ASSERT_EQ(a.size(), 300u);
    ASSERT_EQ(b.size(), 300u);
    EXPECT_EQ(told, 300u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The bytes are compared, so even a difference in the last bit, as from a sum taken in
        // another order, counts as a failure.
        EXPECT_EQ(std::memcmp(&a[i]->Xt, &b[i]->Xt, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&a[i]->JCAM02, &b[i]->JCAM02, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&a[i]->TdensB, &b[i]->TdensB, sizeof(double)), 0);
    }
}

// A 0.5 grey sampled every 20 nm: a step the 1-nm grid cannot take, so it has no colorimetry.
std::shared_ptr<const Specimen> Grey20nm(const std::string& id)
{
    return test::FlatSpectrum(id, 380, 780, 20, 0.5);
}

TEST_F(DifferenceEngineTest, ATestWithoutOneNmDataIsNotComputedStaysOutOfTheStatisticsAndTheExportSaysSo)
{
    DifferenceEngine engine;
    engine.addReference(*Grey("Grey 50", 0.5));
    engine.addTests(std::vector{Grey("Grey 45", 0.45), Grey20nm("Grey 20 nm")});
    // A reference to the engine's own list, so the verdicts read after setThresholds are the new
    // ones.
    const auto& tests = engine.tests();
    ASSERT_EQ(tests.size(), 2u);
    EXPECT_EQ(tests[0].state, PairState::Compared);
    EXPECT_EQ(tests[1].state, PairState::NotComputed);
    EXPECT_EQ(PairStateText(tests[1].state), "Not computed");
    EXPECT_FALSE(tests[1].pass);
    // Judged on a lenient threshold it still gets no verdict: there is nothing to judge.
    DifferenceThresholds lenient;
    lenient.dEab = 1000.0;
    engine.setThresholds(lenient);
    EXPECT_TRUE(tests[0].pass);
    EXPECT_FALSE(tests[1].pass);
    EXPECT_EQ(engine.comparedCount(), 1u);
    const auto stats = engine.statistics();
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->count, 1u);
    // The mean of a single value is that value, so exact equality holds; a second entry of zero
    // would halve it.
    EXPECT_EQ(stats->mean, tests[0].differences.dEab) << "only the computed test counts";

    // The export writes the row, with empty values and the reason in every verdict cell.
    const std::vector<std::size_t> rows = {0, 1};
    // Starting from nothing selected fixes the columns. These two options give four pairs of value
    // and verdict, so the row without results is its name followed by four times an empty cell and
    // the reason.
    DiffExportOptions options = DiffExportOptions::DeselectAll();
    options.dE1976 = options.Lab = true;
    DiffExportCounts counts;
    const std::string text = DifferenceExportText(ExportInputOf(engine, rows), options, '.', &counts);
    // The row that was not computed is counted as written too; leftOut would count rows missing
    // from the text.
    EXPECT_EQ(counts.written, 2u);
    EXPECT_EQ(counts.notComputed, 1u);
    EXPECT_EQ(counts.leftOut, 0u);
    EXPECT_NE(text.find("\r\nGrey 20 nm\t\tNot computed\t\tNot computed\t\tNot computed\t\tNot computed\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\nGrey 45\t"), std::string::npos);

    // Without results on the reference's side, no test has a difference either.
    DifferenceEngine reversed;
    reversed.addReference(*Grey20nm("Grey 20 nm"));
    reversed.addTests(std::vector{Grey("Grey 50", 0.5)});
    EXPECT_EQ(reversed.tests()[0].state, PairState::NotComputed);
    EXPECT_FALSE(reversed.statistics());
}

TEST_F(DifferenceEngineTest, SpectralRmsKeepsToTheRangeBothWereMeasured)
{
    // A 380-730 nm grey against the same grey measured to 780 nm: the same where both were measured.
    auto longer = std::make_shared<Specimen>(*Grey("Long", 0.5));
    // The end, the number of samples and the values have to change together: 380 to 780 nm in
    // steps of 10 makes (780 - 380) / 10 + 1 = 41 samples.
    longer->DataEnd = 780;
    longer->ResizeSampledData(41);
    std::fill(longer->DataOriginal.begin(), longer->DataOriginal.end(), 0.5);
    DifferenceEngine engine;
    engine.addReference(*longer);
    engine.addTests(std::vector{Grey("Short", 0.5)});
    ASSERT_EQ(engine.tests()[0].state, PairState::Compared);
    // Had the shorter grey counted as zero beyond its end, the samples from 740 to 780 nm would
    // each differ by 0.5 and the RMS would be well above zero.
    EXPECT_NEAR(engine.tests()[0].differences.dRMS, 0.0, 1e-12) << "not a fall to zero past 730 nm";
}

} // namespace
} // namespace kv
