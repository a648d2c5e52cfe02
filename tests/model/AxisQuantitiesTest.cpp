// The axis quantities of the 2-D graph: the table's rows, each quantity's value for a specimen, and the
// spectral locus of the chromaticity pairs.
#include "model/AxisQuantities.h"

#include "colour/RGBSpaces.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kv {
namespace {

constexpr int kD65 = 4;

class AxisQuantitiesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }

    static Specimen Computed(SpectrumType type, double (*f)(double))
    {
        Specimen s;
        s.Type = type;
        s.DataStart = 380;
        s.DataEnd = 780;
        s.DataInc = 5;
        EXPECT_TRUE(s.ResizeSampledData(81));
        for (int k = 0; k < 81; ++k) s.DataOriginal[static_cast<std::size_t>(k)] = f(380.0 + 5.0 * k);
        RGBMatrix srgb{};
        const auto inv = RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, srgb);
        EXPECT_TRUE(inv.has_value());
        EXPECT_TRUE(s.ComputeColorimetry(0, gIlluminantSPD[kD65], false, nullptr, false, nullptr, 64.0, 0.69, 1.0,
                                         1.0, srgb, *inv, kCompandingSRGB));
        return s;
    }
    static double Greenish(double w)
    {
        return 0.1 + 0.5 * std::exp(-std::pow((w - 530.0) / 40.0, 2)) + 0.3 / (1.0 + std::exp(-(w - 650.0) / 15.0));
    }
    static double Value(const Specimen& s, int index)
    {
        double v = -12345.0;
        EXPECT_TRUE(SelectColorValues(s, index, v)) << index;
        return v;
    }
};

TEST_F(AxisQuantitiesTest, TableRowsAsTheAxisPopupsAndScalesUseThem)
{
    const auto table = AxisQuantities();
    ASSERT_EQ(table.size(), 49u);
    struct Row {
        int index;
        const char* popup;
        const char* label;
        const char* format;
        double min, max, limitMin, limitMax, inc;
    };
    const Row rows[] = {
        {0, "X", "X", "##0.0", 0, 100, 0, 200, 10},
        {5, "\u2211", "\u2211", "###.0", 0, 1e6, 0, 1e6, 1e4},
        {7, "a*", "a*", "-###.0", -200, 200, -200, 200, 50},
        {19, "CIECAM02 a", "CIECAM02 a(c)", "-#.00", -200, 200, -200, 200, 50},
        {21, "nm", "nm", "-#0.0", -400, 780, -400, 780, 100},
        {28, "Photo.", "Lux", "#0.0", 0, 20000, 0, 20000, 200},
        {29, "CCT", "CCT", "#.0", 2000, 25000, 2000, 25000, 1000},
        {41, "I:B/Y", "Status I: B/Y", "#.00", 0, 4, 0, 4, 0.5},
        {47, "T:B/Y", "Status T: B/Y", "#.00", 0, 4, 0, 4, 0.5},
        {48, "Specimen", "Specimen", "", 1, 2, 1, 2, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const AxisQuantity& q = table[static_cast<std::size_t>(r.index)];
        EXPECT_EQ(q.popupText, r.popup);
        EXPECT_EQ(q.axisLabel, r.label);
        EXPECT_EQ(q.scaleFormat, r.format);
        EXPECT_EQ(q.worldMin, r.min);
        EXPECT_EQ(q.worldMax, r.max);
        EXPECT_EQ(q.worldLimitMin, r.limitMin);
        EXPECT_EQ(q.worldLimitMax, r.limitMax);
        EXPECT_EQ(q.worldInc, r.inc);
    }
    // Every range that reaches below zero is written with its sign, and only those.
    for (const AxisQuantity& q : table)
        EXPECT_EQ(q.scaleFormat.starts_with('-'), q.worldLimitMin < 0.0) << q.popupText;
    EXPECT_EQ(FindAxisQuantity(49), nullptr);
    EXPECT_EQ(FindAxisQuantity(-1), nullptr);
}

// Each field of the specimen set to its own number: the quantity of index i must read exactly field i.
TEST_F(AxisQuantitiesTest, EveryQuantityReadsItsOwnResult)
{
    Specimen s;
    s.ResultsAvailable = true;
    double* fields[] = {&s.Xt, &s.Yt, &s.Zt, &s.xc, &s.yc, &s.SumSpectrum, &s.Lstar, &s.astar, &s.bstar,
                        &s.Cstarab, &s.hab, &s.ustar, &s.vstar, &s.Cstaruv, &s.huv, &s.suv, &s.JCAM02,
                        &s.CCAM02, &s.HCAM02, &s.aCAM02, &s.bCAM02, &s.domwave, &s.pe, &s.uprime, &s.vprime,
                        nullptr, nullptr, nullptr, &s.Photometric, &s.CCT, &s.Vdens, &s.ISO1dens, &s.ISO2dens,
                        &s.AdensR, &s.AdensG, &s.AdensB, &s.EdensR, &s.EdensG, &s.EdensB, &s.IdensR, &s.IdensG,
                        &s.IdensB, &s.MdensR, &s.MdensG, &s.MdensB, &s.TdensR, &s.TdensG, &s.TdensB};
    static_assert(std::size(fields) == 48);
    for (int i = 0; i < 48; ++i)
        if (fields[i]) *fields[i] = 1000.0 + i; // a CCT of 1029 K is a temperature
    s.domwave = -495.5; // a complementary wavelength keeps its sign
    s.SpecColor = Colour32::fromRgb(255, 128, 64);
    for (int i = 0; i < 48; ++i) {
        if (!fields[i]) continue;
        EXPECT_EQ(Value(s, i), *fields[i]) << i;
    }
    EXPECT_EQ(Value(s, 25), 255.0);
    EXPECT_EQ(Value(s, 26), 128.0);
    EXPECT_EQ(Value(s, 27), 64.0);

    for (const int other : {48, 49, -1, 1000}) {
        double v = 7.25;
        EXPECT_FALSE(SelectColorValues(s, other, v));
        EXPECT_EQ(v, 7.25) << other;
    }
}

TEST_F(AxisQuantitiesTest, ResultsNotAvailableAreNotPlottedAsZero)
{
    Specimen s; // colorimetry never computed
    EXPECT_TRUE(std::isnan(Value(s, 7)));
    s.ResultsAvailable = true;
    for (const double cct : {-1.0, 0.0}) {
        s.CCT = cct; // no temperature found, or none computed for this kind of specimen
        EXPECT_TRUE(std::isnan(Value(s, 29))) << cct;
    }
}

// A spectrum holding an infinity (older collection files could store one) has no colour: its display channels,
// which the conversion leaves at 0, are no point on a graph, as its tristimulus values are none.
TEST_F(AxisQuantitiesTest, ASpecimenHoldingAnInfinityHasNoDisplayChannels)
{
    const int channels[] = {25, 26, 27}; // R, G, B
    const Specimen plain = Computed(SpectrumType::Reflective, &Greenish);
    for (const int c : channels)
        EXPECT_FALSE(std::isnan(Value(plain, c))) << c;
    const Specimen infinite = Computed(SpectrumType::Reflective, [](double w) {
        return w == 580.0 ? std::numeric_limits<double>::infinity() : Greenish(w);
    });
    ASSERT_TRUE(infinite.ResultsAvailable);
    ASSERT_FALSE(std::isfinite(infinite.Yt));
    for (const int c : channels)
        EXPECT_TRUE(std::isnan(Value(infinite, c))) << c;
}

// A known reflectance under D65, 2 degree: the values against the CIE 15 formulas from the specimen's own
// tristimulus values and white.
TEST_F(AxisQuantitiesTest, QuantitiesOfAComputedSpecimenFollowCie15)
{
    const Specimen s = Computed(SpectrumType::Reflective, &Greenish);
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    const double fx = f(s.Xt / s.Xn), fy = f(s.Yt / s.Yn), fz = f(s.Zt / s.Zn);
    const double d = s.Xt + 15.0 * s.Yt + 3.0 * s.Zt;
    struct Case {
        int index;
        double expected;
    } cases[] = {
        {6, 116.0 * fy - 16.0},
        {7, 500.0 * (fx - fy)},
        {8, 200.0 * (fy - fz)},
        {23, 4.0 * s.Xt / d},
        {24, 9.0 * s.Yt / d},
        {3, s.Xt / (s.Xt + s.Yt + s.Zt)},
    };
    for (const Case& c : cases) EXPECT_NEAR(Value(s, c.index), c.expected, 1e-9) << c.index;
    // A green: negative a*, positive b*, Status T densities of a light specimen, the most in the blue.
    EXPECT_LT(Value(s, 7), -10.0);
    EXPECT_GT(Value(s, 45), 0.0);
    EXPECT_GT(Value(s, 47), Value(s, 46));
    EXPECT_EQ(Value(s, 47), s.TdensB);
}

TEST_F(AxisQuantitiesTest, TemperatureOfDaylight)
{
    const Specimen d65 = Computed(SpectrumType::EmissiveLight, [](double w) {
        return gIlluminantSPD[kD65][static_cast<std::size_t>(w - 380.0)];
    });
    EXPECT_NEAR(Value(d65, 29), 6504.0, 5.0);
}

TEST_F(AxisQuantitiesTest, SpectralLocusOfTheChromaticityPairs)
{
    // Published chromaticities of the spectrum colours at 380, 520 and 780 nm.
    struct Case {
        int observer;
        int nm;
        double x, y;
    } cases[] = {
        {0, 380, 0.17411, 0.00496}, {0, 520, 0.0743, 0.8338},    {0, 780, 0.73469, 0.26531},
        {1, 380, 0.18133, 0.01968}, {1, 520, 0.12524, 0.81020}, {1, 780, 0.71606, 0.28394},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.observer) + " " + std::to_string(c.nm));
        const auto i = static_cast<std::size_t>(c.nm - 380);
        const auto xy = SpectralLocusPoints(c.observer, kAxisX, kAxisY);
        const auto yx = SpectralLocusPoints(c.observer, kAxisY, kAxisX);
        const auto uv = SpectralLocusPoints(c.observer, kAxisUPrime, kAxisVPrime);
        const auto vu = SpectralLocusPoints(c.observer, kAxisVPrime, kAxisUPrime);
        ASSERT_EQ(xy.size(), 401u);
        ASSERT_EQ(uv.size(), 401u);
        EXPECT_NEAR(xy[i].h, c.x, 1e-4);
        EXPECT_NEAR(xy[i].v, c.y, 1e-4);
        EXPECT_EQ(yx[i].h, xy[i].v);
        EXPECT_EQ(yx[i].v, xy[i].h);
        const double d = -2.0 * c.x + 12.0 * c.y + 3.0;
        EXPECT_NEAR(uv[i].h, 4.0 * c.x / d, 2e-4);
        EXPECT_NEAR(uv[i].v, 9.0 * c.y / d, 2e-4);
        EXPECT_EQ(vu[i].h, uv[i].v);
        EXPECT_EQ(vu[i].v, uv[i].h);
    }
    EXPECT_TRUE(SpectralLocusPoints(0, kAxisAStar, kAxisBStar).empty());
    EXPECT_TRUE(SpectralLocusPoints(0, 0, 1).empty()); // X against Y
    EXPECT_TRUE(SpectralLocusPoints(2, kAxisX, kAxisY).empty());
}

} // namespace
} // namespace kv
