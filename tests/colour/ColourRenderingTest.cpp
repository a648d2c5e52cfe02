#include "colour/ColourRendering.h"

#include "colour/CCT.h"
#include "colour/ColourSpaces.h"
#include "colour/Illuminants.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace kv {
namespace {

class ColourRenderingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

using List14 = std::array<double, kTCSRows>;

struct SourceColour {
    double cct = -1.0;
    double uPrime = 0.0, vPrime = 0.0;
};

// How the program describes a light source before rating it: 2 degree chromaticity and Robertson CCT.
SourceColour Describe(const Spectrum401& spd)
{
    const XYZ xyz = ComputeEmissiveXYZ(spd, 0);
    const Chromaticity c = XYZtoxy(xyz.X, xyz.Y, xyz.Z);
    const LuvPrime uv = XYZtoLuvPrime(xyz.X, xyz.Y, xyz.Z, xyz.X, xyz.Y, xyz.Z);
    SourceColour s;
    CCTRobertson(c.x, c.y, s.cct);
    s.uPrime = uv.uPrime;
    s.vPrime = uv.vPrime;
    return s;
}

struct Rendering {
    double ra = 0.0, r14 = 0.0, dc = 0.0;
    List14 ri{}, dE{};
    bool all = false;
};

Rendering Evaluate(const Spectrum401& spd, const SourceColour& s)
{
    Rendering r;
    r.all = ColorRenderingIndex(spd, s.cct, s.uPrime, s.vPrime, r.ra, r.r14, r.dc, r.ri, r.dE);
    return r;
}

TEST_F(ColourRenderingTest, FluorescentIlluminantsGiveTheirPublishedRa)
{
    // CIE 15:2004 Table T.8.2: general colour rendering index of the CIE fluorescent illuminants.
    const double published[12] = {76, 64, 57, 51, 72, 59, 90, 95, 90, 81, 83, 83};
    for (int n = 0; n < 12; ++n) {
        const Spectrum401& spd = gIlluminantSPD[7 + n];
        const Rendering r = Evaluate(spd, Describe(spd));
        EXPECT_TRUE(r.all) << "F" << n + 1;
        EXPECT_NEAR(r.ra, published[n], 0.5) << "F" << n + 1;
    }
}

TEST_F(ColourRenderingTest, ASourceEqualToItsReferenceRendersPerfectly)
{
    struct Case {
        double kelvin;
        bool planckian;
    };
    const Case cases[] = {{3000, true}, {4999, true}, {1000, true}, {5000, false}, {6500, false}, {25000, false}};
    for (const Case& c : cases) {
        Spectrum401 spd{};
        ASSERT_TRUE(c.planckian ? PlanckSPD(c.kelvin, spd) : DaylightSPD(c.kelvin, spd));
        SourceColour s = Describe(spd);
        s.cct = c.kelvin;
        const Rendering r = Evaluate(spd, s);
        EXPECT_TRUE(r.all) << c.kelvin;
        EXPECT_NEAR(r.dc, 0.0, 1e-9) << c.kelvin;
        EXPECT_EQ(r.ra, 100.0) << c.kelvin;
        EXPECT_EQ(r.r14, 100.0) << c.kelvin;
        for (int k = 0; k < kTCSRows; ++k) {
            EXPECT_EQ(r.ri[k], 100.0) << c.kelvin << " R" << k + 1;
            EXPECT_NEAR(r.dE[k], 0.0, 1e-9) << c.kelvin << " R" << k + 1;
        }
    }
}

TEST_F(ColourRenderingTest, ReferenceIsPlanckianBelow5000KAndDaylightFrom5000K)
{
    // A Planckian source rated at 5000 K meets a daylight reference, so it no longer renders perfectly.
    Spectrum401 planck{};
    ASSERT_TRUE(PlanckSPD(5000, planck));
    SourceColour s = Describe(planck);
    s.cct = 5000;
    const Rendering r = Evaluate(planck, s);
    EXPECT_GT(std::abs(r.dc), 1e-3);
    EXPECT_LT(r.ra, 100.0);
}

TEST_F(ColourRenderingTest, TemperatureRangeIsInclusiveAfterRounding)
{
    Spectrum401 spd{};
    ASSERT_TRUE(PlanckSPD(3000, spd));
    const SourceColour base = Describe(spd);
    struct Case {
        double cct;
        bool evaluated;
    };
    const Case cases[] = {{999.0, false},  {999.5, true},    {1000.0, true}, {25000.0, true},
                          {25000.4, true}, {25001.0, false}, {-1.0, false},
                          {std::numeric_limits<double>::quiet_NaN(), false}};
    for (const Case& c : cases) {
        SourceColour s = base;
        s.cct = c.cct;
        double dc = 0, ri = 0, dE = 0;
        Rendering r;
        r.dE.fill(-5.0);
        r.dc = -5.0;
        const bool all = ColorRenderingIndex(spd, s.cct, s.uPrime, s.vPrime, r.ra, r.r14, r.dc, r.ri, r.dE);
        EXPECT_EQ(all, c.evaluated) << c.cct;
        EXPECT_EQ(SpecialCRI(std::round(c.cct), s.uPrime, s.vPrime, spd, gTCSReflectance[0], dc, ri, dE),
                  c.evaluated)
            << c.cct;
        if (!c.evaluated) {
            EXPECT_EQ(r.ra, 0.0) << c.cct;
            EXPECT_EQ(r.r14, 0.0) << c.cct;
            EXPECT_EQ(r.dc, -5.0) << c.cct;
            for (int k = 0; k < kTCSRows; ++k) {
                EXPECT_EQ(r.ri[k], 0.0) << c.cct;
                EXPECT_EQ(r.dE[k], -5.0) << c.cct;
            }
        }
    }
}

TEST_F(ColourRenderingTest, SpecialIndexAgreesWithTheFullEvaluation)
{
    const Spectrum401& f2 = gIlluminantSPD[8];
    const SourceColour s = Describe(f2);
    const Rendering all = Evaluate(f2, s);
    for (int k = 0; k < kTCSRows; ++k) {
        double dc = 0, ri = 0, dE = 0;
        ASSERT_TRUE(SpecialCRI(s.cct, s.uPrime, s.vPrime, f2, gTCSReflectance[k], dc, ri, dE));
        EXPECT_EQ(ri, all.ri[k]) << k;
        EXPECT_EQ(dE, all.dE[k]) << k;
        EXPECT_EQ(dc, all.dc) << k;
    }
    double sum8 = 0;
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(all.ri[k], std::floor(all.ri[k])) << "whole numbers";
        sum8 += all.ri[k];
    }
    EXPECT_EQ(all.ra, sum8 / 8);
}

TEST_F(ColourRenderingTest, ScaleOfTheTestSpectrumDoesNotMatter)
{
    const Spectrum401& f7 = gIlluminantSPD[13];
    Spectrum401 scaled;
    for (int i = 0; i < kGridSize; ++i)
        scaled[i] = f7[i] * 37.5;
    const SourceColour s = Describe(f7);
    const Rendering a = Evaluate(f7, s);
    const Rendering b = Evaluate(scaled, s);
    EXPECT_EQ(a.ra, b.ra);
    EXPECT_EQ(a.r14, b.r14);
    EXPECT_EQ(a.ri, b.ri);
    for (int k = 0; k < kTCSRows; ++k)
        EXPECT_NEAR(a.dE[k], b.dE[k], 1e-10);
}

TEST_F(ColourRenderingTest, DistanceIsSignedByTheDifferenceInV)
{
    Spectrum401 spd{};
    ASSERT_TRUE(PlanckSPD(3000, spd));
    const SourceColour base = Describe(spd);
    struct Case {
        double dvPrime;
        int sign;
    };
    const Case cases[] = {{+0.003, +1}, {-0.003, -1}};
    for (const Case& c : cases) {
        double dc = 0, ri = 0, dE = 0;
        ASSERT_TRUE(SpecialCRI(3000, base.uPrime, base.vPrime + c.dvPrime, spd, gTCSReflectance[0], dc, ri, dE));
        EXPECT_EQ(dc > 0 ? 1 : -1, c.sign);
        EXPECT_NEAR(std::abs(dc), 0.002, 1e-6); // v = v' / 1.5
    }
    // Equal v, different u: the distance is not negative.
    double dc = 0, ri = 0, dE = 0;
    ASSERT_TRUE(SpecialCRI(3000, base.uPrime + 0.002, base.vPrime, spd, gTCSReflectance[0], dc, ri, dE));
    EXPECT_GE(dc, 0.0);
}

TEST_F(ColourRenderingTest, SourcesWithoutLightAreNotRated)
{
    Spectrum401 zero{};
    Spectrum401 nan;
    nan.fill(std::numeric_limits<double>::quiet_NaN());
    for (const Spectrum401* spd : {&zero, &nan}) {
        Rendering r;
        r.dE.fill(3.0);
        r.dc = 3.0;
        r.ra = 3.0;
        EXPECT_FALSE(ColorRenderingIndex(*spd, 4000, 0.0, 0.0, r.ra, r.r14, r.dc, r.ri, r.dE));
        EXPECT_EQ(r.ra, 0.0);
        EXPECT_EQ(r.r14, 0.0);
        EXPECT_EQ(r.dc, 3.0);
        for (int k = 0; k < kTCSRows; ++k) {
            EXPECT_EQ(r.ri[k], 0.0);
            EXPECT_EQ(r.dE[k], 3.0);
        }
    }
}

} // namespace
} // namespace kv
