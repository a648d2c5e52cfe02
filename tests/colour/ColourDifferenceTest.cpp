#include "colour/ColourDifference.h"

#include "colour/ColourSpaces.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

struct LabPair {
    double L1, a1, b1, L2, a2, b2, expected;
};

// Sharma, Wu & Dalal, "The CIEDE2000 color-difference formula: implementation notes, supplementary
// test data, and mathematical observations", Color Res. Appl. 30 (2005), Table 1.
const LabPair kSharmaPairs[] = {
    {50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485, 2.0425},
    {50.0000, 3.1571, -77.2803, 50.0000, 0.0000, -82.7485, 2.8615},
    {50.0000, 2.8361, -74.0200, 50.0000, 0.0000, -82.7485, 3.4412},
    {50.0000, -1.3802, -84.2814, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -1.1848, -84.8006, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -0.9009, -85.5211, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, 0.0000, 0.0000, 50.0000, -1.0000, 2.0000, 2.3669},
    {50.0000, -1.0000, 2.0000, 50.0000, 0.0000, 0.0000, 2.3669},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0009, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0010, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0011, 7.2195},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0012, 7.2195},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0009, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0010, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0011, -2.4900, 4.7461},
    {50.0000, 2.5000, 0.0000, 50.0000, 0.0000, -2.5000, 4.3065},
    {50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000, 27.1492},
    {50.0000, 2.5000, 0.0000, 61.0000, -5.0000, 29.0000, 22.8977},
    {50.0000, 2.5000, 0.0000, 56.0000, -27.0000, -3.0000, 31.9030},
    {50.0000, 2.5000, 0.0000, 58.0000, 24.0000, 15.0000, 19.4535},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.1736, 0.5854, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2972, 0.0000, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 1.8634, 0.5757, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2592, 0.3350, 1.0000},
    {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
    {63.0109, -31.0961, -5.8663, 62.8187, -29.7946, -4.0864, 1.2630},
    {61.2901, 3.7196, -5.3901, 61.4292, 2.2480, -4.9620, 1.8731},
    {35.0831, -44.1164, 3.7933, 35.0232, -40.0716, 1.5901, 1.8645},
    {22.7233, 20.0904, -46.6940, 23.0331, 14.9730, -42.5619, 2.0373},
    {36.4612, 47.8580, 18.3852, 36.2715, 50.5065, 21.2231, 1.4146},
    {90.8027, -2.0831, 1.4410, 91.1528, -1.6435, 0.0447, 1.4441},
    {90.9257, -0.5406, -0.9208, 88.6381, -0.8985, -0.7239, 1.5381},
    {6.7747, -0.2908, -2.4247, 5.8714, -0.0985, -2.2286, 0.6377},
    {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082},
};

TEST(ColourDifferenceTest, CIEDE2000ReproducesSharmaWuDalalData) {
    for (const LabPair& p : kSharmaPairs) {
        SCOPED_TRACE(testing::Message() << p.L1 << " " << p.a1 << " " << p.b1 << " / " << p.L2 << " " << p.a2
                                        << " " << p.b2);
        EXPECT_NEAR(DeltaE2000(p.L1, p.a1, p.b1, p.L2, p.a2, p.b2, 1, 1, 1), p.expected, 5e-5);
        EXPECT_NEAR(DeltaE2000(p.L2, p.a2, p.b2, p.L1, p.a1, p.b1, 1, 1, 1), p.expected, 5e-5);
    }
}

TEST(ColourDifferenceTest, CIEDE2000ParametricFactorsDivideTheirTerms) {
    // A pure lightness difference between neutrals: only the lightness term remains.
    const double unit = DeltaE2000(50, 0, 0, 60, 0, 0, 1, 1, 1);
    EXPECT_NEAR(DeltaE2000(50, 0, 0, 60, 0, 0, 2, 1, 1), unit / 2.0, 1e-12);
    // S_L at L-bar = 55: 1 + 0.015 * 25 / sqrt(45).
    EXPECT_NEAR(unit, 10.0 / (1.0 + 0.375 / std::sqrt(45.0)), 1e-12);
    // Neutral against chromatic: the chromatic colour's hue is the mean hue; a pure chroma difference.
    const double cp = 2.5 * (1.0 + 0.5 * (1.0 - std::sqrt(std::pow(1.25, 7) / (std::pow(1.25, 7) + std::pow(25.0, 7)))));
    EXPECT_NEAR(DeltaE2000(50, 0, 0, 50, 2.5, 0, 1, 1, 1), cp / (1.0 + 0.045 * cp / 2.0), 1e-12);
}

TEST(ColourDifferenceTest, IdenticalSamplesGiveZero) {
    const double L = 47.3, a = -12.5, b = 33.1;
    const ChromaHue ch = abToCh(a, b);
    EXPECT_EQ(DeltaE76(L, a, b, L, a, b), 0.0);
    EXPECT_EQ(DeltaE94(L, a, b, ch.C, ch.h, L, a, b, ch.C, ch.h, 1, 1, 1), 0.0);
    EXPECT_EQ(DeltaECMC(L, a, b, ch.C, ch.h, L, a, b, ch.C, ch.h, 2, 1), 0.0);
    EXPECT_EQ(DeltaE2000(L, a, b, L, a, b, 1, 1, 1), 0.0);
    const double dh = DeltaHab(a, b, a, b);
    EXPECT_EQ(dh, 0.0);
    EXPECT_FALSE(std::signbit(dh));
}

TEST(ColourDifferenceTest, SignedHueDifference) {
    struct Case {
        double a1, b1, a2, b2, expected;
    };
    const Case cases[] = {
        {10, 0, 0, 10, 14.142135623730951},   // sample 2 at 90 degrees, counter-clockwise
        {0, 10, 10, 0, -14.142135623730951},  // clockwise
        {10, 0, -10, 0, 20.0},                // exactly opposite hues: the hue difference is +180
        {-10, 0, 10, 0, 20.0},                // from either side
        {10, 0, 20, 0, 0.0},                  // same hue, different chroma
        {0, 0, 10, 10, 0.0},                  // a neutral has no hue difference
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DeltaHab(c.a1, c.b1, c.a2, c.b2), c.expected, 1e-12);
}

TEST(ColourDifferenceTest, CIE76AndCIE94AreSymmetric) {
    const double L1 = 60, a1 = 20, b1 = -5, L2 = 58, a2 = 15, b2 = 3;
    const ChromaHue c1 = abToCh(a1, b1), c2 = abToCh(a2, b2);
    EXPECT_DOUBLE_EQ(DeltaE76(L1, a1, b1, L2, a2, b2), DeltaE76(L2, a2, b2, L1, a1, b1));
    EXPECT_NEAR(DeltaE76(0, 0, 0, 1, 2, 2), 3.0, 1e-15);
    EXPECT_DOUBLE_EQ(DeltaE94(L1, a1, b1, c1.C, c1.h, L2, a2, b2, c2.C, c2.h, 1, 1, 1),
                     DeltaE94(L2, a2, b2, c2.C, c2.h, L1, a1, b1, c1.C, c1.h, 1, 1, 1));
}

TEST(ColourDifferenceTest, CIE94Weights) {
    // Equal chroma 10, hue 0 and 90 degrees: S_H = 1 + 0.015 * 10, Delta H = sqrt(200).
    EXPECT_NEAR(DeltaE94(50, 10, 0, 10, 0, 50, 0, 10, 10, 90, 1, 1, 1), std::sqrt(200.0) / 1.15, 1e-12);
    // Chroma 4 and 9 on one hue: geometric mean 6, S_C = 1.27.
    EXPECT_NEAR(DeltaE94(50, 4, 0, 4, 0, 50, 9, 0, 9, 0, 1, 1, 1), 5.0 / 1.27, 1e-12);
    // Lightness only, graphic-arts kL = 1 against textiles kL = 2.
    EXPECT_NEAR(DeltaE94(50, 0, 0, 0, 0, 42, 0, 0, 0, 0, 2, 1, 1), 4.0, 1e-12);
}

TEST(ColourDifferenceTest, CMCLightnessWeighting) {
    struct Case {
        double L1, L2, l, expected;
    };
    const Case cases[] = {
        {10, 20, 1, 10.0 / 0.511},                             // dark reference: S_L = 0.511
        {16, 26, 1, 10.0 / (0.040975 * 16.0 / 1.2824)},        // 16 takes the formula: 0.5112
        {50, 40, 1, 9.188529591214154},                        // S_L = 2.04875 / 1.8825
        {50, 40, 2, 9.188529591214154 / 2.0},                  // CMC(2:1) halves the lightness term
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DeltaECMC(c.L1, 0, 0, 0, 0, c.L2, 0, 0, 0, 0, c.l, 1), c.expected, 1e-9);
}

TEST(ColourDifferenceTest, CMCHueWeightingSwitchesAt164And345) {
    // Two samples of chroma 30 whose hues differ by 2 degrees around h1; S_H = S_C (F T + 1 - F).
    const double C = 30.0;
    const double sC = 0.0638 * C / (1.0 + 0.0131 * C) + 0.638;
    const double f = std::sqrt(C * C * C * C / (C * C * C * C + 1900.0));
    struct Case {
        double h1, t;
    };
    const Case cases[] = {
        {164.0, 0.7365895185717855}, // 0.56 + |0.2 cos(332)|
        {345.0, 0.7382013048376737}, // 0.56 + |0.2 cos(513)|
        {163.9, 0.7384341435310181}, // 0.36 + |0.4 cos(198.9)|
    };
    for (const Case& c : cases) {
        const double r1 = c.h1 * std::acos(-1.0) / 180.0, r2 = (c.h1 + 2.0) * std::acos(-1.0) / 180.0;
        const double a1 = C * std::cos(r1), b1 = C * std::sin(r1), a2 = C * std::cos(r2), b2 = C * std::sin(r2);
        const double dH = 2.0 * C * std::sin(std::acos(-1.0) / 180.0);
        const double expected = dH / (sC * (f * c.t + 1.0 - f));
        EXPECT_NEAR(DeltaECMC(50, a1, b1, C, c.h1, 50, a2, b2, C, c.h1 + 2.0, 1, 1), expected, 1e-6);
    }
}

TEST(ColourDifferenceTest, CMCTakesWeightsFromTheReference) {
    const ChromaHue c1 = abToCh(40, 10), c2 = abToCh(20, 30);
    EXPECT_NE(DeltaECMC(50, 40, 10, c1.C, c1.h, 55, 20, 30, c2.C, c2.h, 1, 1),
              DeltaECMC(55, 20, 30, c2.C, c2.h, 50, 40, 10, c1.C, c1.h, 1, 1));
}

TEST(ColourDifferenceTest, Distance2D) {
    EXPECT_DOUBLE_EQ(Distance2D(0, 0, 3, 4), 5.0);
    EXPECT_DOUBLE_EQ(Distance2D(-1, -1, -1, -1), 0.0);
}

} // namespace
} // namespace kv
