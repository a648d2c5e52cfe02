#include "colour/Illuminants.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv {
namespace {

class IlluminantsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

constexpr int Index(int nm) { return nm - kGridStart; }

struct Weights {
    double m1, m2;
};

// The basis weights recovered from a daylight spectrum at 380 and 390 nm, where CIE 15 tabulates
// S0 = 63.4, 65.8; S1 = 38.5, 35.0; S2 = 3.0, 1.2.
Weights RecoverWeights(const Spectrum401& spd)
{
    const double r0 = spd[Index(380)] - 0.634;
    const double r1 = spd[Index(390)] - 0.658;
    const double det = 0.385 * 0.012 - 0.030 * 0.350;
    return {(r0 * 0.012 - 0.030 * r1) / det, (0.385 * r1 - 0.350 * r0) / det};
}

// The daylight-locus chromaticity x that produced the weights M1, M2 (the weight formulas solved for x).
double LocusXFromWeights(Weights w)
{
    const double a1 = 0.2554 * w.m1 + 1.77864, b1 = -0.73218 * w.m1 - 5.90745;
    const double c1 = -1.34666 - 0.02387 * w.m1;
    const double a2 = 0.2554 * w.m2 + 31.44505, b2 = -0.73218 * w.m2 - 30.06408;
    const double c2 = 0.03656 - 0.02387 * w.m2;
    return (c1 * b2 - c2 * b1) / (a1 * b2 - a2 * b1);
}

TEST_F(IlluminantsTest, DaylightWeightsAndValuesAt6504K)
{
    Spectrum401 spd{};
    ASSERT_TRUE(DaylightSPD(6504.0, spd));
    const Weights w = RecoverWeights(spd);
    EXPECT_NEAR(w.m1, -0.30159, 5e-6);
    EXPECT_NEAR(w.m2, -0.71346, 5e-6);
    EXPECT_NEAR(spd[0], 0.496485, 5e-7);
}

TEST_F(IlluminantsTest, DaylightLocusSwitchesFormulaAbove7000K)
{
    struct Case {
        double kelvin;
        double x;
    };
    const Case cases[] = {{7000.0, 0.305357}, {7001.0, 0.305343}};
    for (const Case& c : cases) {
        Spectrum401 spd{};
        ASSERT_TRUE(DaylightSPD(c.kelvin, spd));
        EXPECT_NEAR(LocusXFromWeights(RecoverWeights(spd)), c.x, 6e-7) << c.kelvin;
    }
}

TEST_F(IlluminantsTest, PlanckianValuesAtTheEndsOfTheGrid)
{
    struct Case {
        double kelvin, at380, at780;
    };
    const Case cases[] = {{2856.0, 0.098018, 2.415773}, {100000.0, 4.423775, 0.275860}};
    for (const Case& c : cases) {
        Spectrum401 spd{};
        ASSERT_TRUE(PlanckSPD(c.kelvin, spd));
        EXPECT_NEAR(spd[0], c.at380, 5e-7) << c.kelvin;
        EXPECT_NEAR(spd[400], c.at780, 5e-7) << c.kelvin;
    }
}

TEST_F(IlluminantsTest, PlanckianFollowsPlancksLawBetweenAnyTwoWavelengths)
{
    // Ratio of exitances at 450 and 650 nm at 4000 K, from Planck's law with c2 = 0.014388 m K.
    Spectrum401 spd{};
    ASSERT_TRUE(PlanckSPD(4000.0, spd));
    auto law = [](double nm) {
        const double l = nm * 1e-9;
        return 1.0 / (std::pow(l, 5) * (std::exp(0.014388 / (l * 4000.0)) - 1.0));
    };
    EXPECT_NEAR(spd[Index(450)] / spd[Index(650)], law(450) / law(650), 1e-12);
}

TEST_F(IlluminantsTest, BothAreOneAt560nmAcrossTemperatures)
{
    for (double t : {1000.0, 2856.0, 4000.0, 4500.0, 6504.0, 25000.0, 100000.0}) {
        Spectrum401 daylight{}, planck{};
        ASSERT_TRUE(DaylightSPD(t, daylight));
        ASSERT_TRUE(PlanckSPD(t, planck));
        EXPECT_DOUBLE_EQ(daylight[Index(560)], 1.0) << t;
        EXPECT_EQ(planck[Index(560)], 1.0) << t;
        const double k = 0.3;
        EXPECT_DOUBLE_EQ(k * planck[Index(560)] + (1 - k) * daylight[Index(560)], 1.0) << t;
    }
}

TEST_F(IlluminantsTest, DaylightIsExtrapolatedOutsideItsRange)
{
    for (double t : {3000.0, 30000.0}) {
        Spectrum401 spd;
        spd.fill(-7.0);
        ASSERT_TRUE(DaylightSPD(t, spd)) << t;
        for (double v : spd) {
            ASSERT_TRUE(std::isfinite(v)) << t;
            ASSERT_NE(v, -7.0) << t;
        }
    }
}

TEST_F(IlluminantsTest, TemperaturesWithoutASpectrumLeaveTheArrayUntouched)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        bool (*fn)(double, Spectrum401&);
        double kelvin;
    };
    const Case cases[] = {
        {"daylight NaN", &DaylightSPD, nan},
        {"planck NaN", &PlanckSPD, nan},
        {"daylight 0 K", &DaylightSPD, 0.0},
        {"planck 0 K", &PlanckSPD, 0.0},
        {"planck 20 K overflows at 560 nm", &PlanckSPD, 20.0},
    };
    for (const Case& c : cases) {
        Spectrum401 spd;
        spd.fill(0.25);
        EXPECT_FALSE(c.fn(c.kelvin, spd)) << c.what;
        for (double v : spd)
            ASSERT_EQ(v, 0.25) << c.what;
    }
}

} // namespace
} // namespace kv
