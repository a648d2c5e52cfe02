// One sample under a light source against its reference illuminant (CIE 13.3's comparison) and against
// D65 after CAT02 adaptation.
#include "colour/Illuminants.h"
#include "colour/ReferenceTables.h"
#include "colour/TestColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace kv {
namespace {

class TestColoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildReferenceTables();
        ASSERT_TRUE(RGBWorkingSpace("sRGB", 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290, 2.2,
                                    display.xyzToRgb));
        for (std::size_t i = 0; i < sample.size(); ++i) // a greenish sample
            sample[i] = 0.1 + 0.5 * std::exp(-std::pow((380.0 + static_cast<double>(i) - 530.0) / 40.0, 2));
    }
    DisplayModel display;
    Spectrum401 sample{};
};

TEST_F(TestColoursTest, TemperatureOutsideTheRangeWritesNothing)
{
    Spectrum401 planck{};
    ASSERT_TRUE(PlanckSPD(3000, planck));
    TestColourLab r;
    r.deltaEab = -7;
    for (double kelvin : {999.9, 25000.1, std::nan("")}) {
        EXPECT_FALSE(MI_Lab(kelvin, planck, sample, display, r)) << kelvin;
        EXPECT_EQ(r.deltaEab, -7);
    }
    EXPECT_TRUE(MI_Lab(1000, planck, sample, display, r));
    EXPECT_TRUE(MI_Lab(25000, planck, sample, display, r));
}

TEST_F(TestColoursTest, ASourceEqualToItsReferenceShowsNoDifference)
{
    struct Case { double kelvin; bool planckian; };
    for (const Case c : {Case{3000, true}, Case{4999.99, true}, Case{5000, false}, Case{6500, false}}) {
        Spectrum401 source{};
        ASSERT_TRUE(c.planckian ? PlanckSPD(c.kelvin, source) : DaylightSPD(c.kelvin, source));
        TestColourLab r;
        ASSERT_TRUE(MI_Lab(c.kelvin, source, sample, display, r));
        EXPECT_NEAR(r.deltaEab, 0.0, 1e-9) << c.kelvin;
        EXPECT_NEAR(r.test.a, r.reference.a, 1e-9);
        EXPECT_EQ(r.testRGB.red, r.referenceRGB.red);
        EXPECT_EQ(r.testRGB.green, r.referenceRGB.green);
        EXPECT_GT(r.referenceRGB.green, r.referenceRGB.red) << "a green sample shows green";
    }
    // The switch to daylight at 5000 K: a Planckian source at 5000 K no longer matches its reference.
    Spectrum401 planck{};
    ASSERT_TRUE(PlanckSPD(5000, planck));
    TestColourLab r;
    ASSERT_TRUE(MI_Lab(5000, planck, sample, display, r));
    EXPECT_GT(r.deltaEab, 0.1);
}

TEST_F(TestColoursTest, APerfectWhiteShowsTheOffsetOfTheSourcesWhite)
{
    Spectrum401 white{};
    white.fill(1.0);
    const Spectrum401& f2 = gIlluminantSPD[8];
    TestColourLab r;
    ASSERT_TRUE(MI_Lab(4230, f2, white, display, r));
    EXPECT_NEAR(r.reference.L, 100.0, 1e-9);
    EXPECT_NEAR(r.reference.a, 0.0, 1e-9);
    EXPECT_NEAR(r.reference.b, 0.0, 1e-9);
    EXPECT_NEAR(r.test.L, 100.0, 1e-9);
    EXPECT_NEAR(r.deltaEab, std::hypot(r.test.a, r.test.b), 1e-9);
    EXPECT_GT(r.deltaEab, 0.5);
}

TEST_F(TestColoursTest, UnderD65TheCorrespondingColourIsTheSame)
{
    RGB8 d65, corresponding;
    CMCCON02RGB(sample, gIlluminantSPD[4], display, d65, corresponding);
    EXPECT_LE(std::abs(d65.red - corresponding.red), 1);
    EXPECT_LE(std::abs(d65.green - corresponding.green), 1);
    EXPECT_LE(std::abs(d65.blue - corresponding.blue), 1);
    // Under illuminant A the sample's own colour is warmer, its corresponding colour close to D65's.
    RGB8 d65Again, fromA;
    CMCCON02RGB(sample, gIlluminantSPD[0], display, d65Again, fromA);
    EXPECT_EQ(d65Again.green, d65.green);
    EXPECT_LE(std::abs(fromA.green - d65.green), 12);
}

} // namespace
} // namespace kv
