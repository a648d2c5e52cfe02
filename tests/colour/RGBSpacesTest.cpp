#include "colour/RGBSpaces.h"

#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kv {
namespace {

constexpr double kSRGBWhite[3] = {95.0456, 100.0, 108.9058};

RGBMatrix SRGB() {
    RGBMatrix m{};
    EXPECT_TRUE(RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, m).has_value());
    return m;
}

TEST(RGBSpacesTest, SRGBMatrixMatchesIEC61966) {
    RGBMatrix m{};
    const auto invGamma = RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, m);
    ASSERT_TRUE(invGamma.has_value());
    EXPECT_DOUBLE_EQ(*invGamma, 1.0 / 2.4);
    const double expected[3][3] = {{3.240970, -1.537383, -0.498611},
                                   {-0.969244, 1.875968, 0.041555},
                                   {0.055630, -0.203977, 1.056972}};
    for (int channel = 0; channel < 3; ++channel)
        for (int component = 0; component < 3; ++component)
            EXPECT_NEAR(m[component][channel] * 100.0, expected[channel][component], 1e-6);
}

TEST(RGBSpacesTest, EveryNamedSpaceMapsItsWhiteToOne) {
    // Each named space with its white chromaticity, from the table of working spaces.
    struct Case {
        const char* name;
        double wx, wy, gamma;
    };
    const Case cases[] = {
        {"Adobe 1998", 0.3127, 0.329, 2.2}, {"Apple", 0.3127, 0.329, 1.8},    {"Beta", 0.3457, 0.3585, 2.2},
        {"CIE", 0.3333, 0.3333, 2.2},       {"ColorMatch", 0.3457, 0.3585, 1.8}, {"e-sRGB", 0.3127, 0.329, 1.86},
        {"eciRGB v2", 0.3457, 0.3585, 2.43}, {"HDTV", 0.3127, 0.329, 1.88},   {"LCD", 0.2806, 0.2958, 1.8},
        {"NTSC", 0.3101, 0.3162, 2.2},      {"ProPhoto", 0.3457, 0.3585, 1.8}, {"ProStar", 0.3457, 0.3585, 2.43},
        {"SMPTE-C", 0.3127, 0.329, 2.2},    {"sRGB", 0.3127, 0.329, 2.4},      {"Wide Gamut", 0.3457, 0.3585, 2.2},
    };
    EXPECT_EQ(RGBWorkingSpaceNames().size(), std::size(cases) + 1);
    EXPECT_EQ(RGBWorkingSpaceNames().back(), "Custom");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RGBMatrix m{};
        const auto invGamma = RGBWorkingSpace(c.name, 0, 0, 0, 0, 0, 0, 0, 0, 0, m);
        ASSERT_TRUE(invGamma.has_value());
        EXPECT_DOUBLE_EQ(*invGamma, 1.0 / c.gamma);
        const double X = 100.0 * c.wx / c.wy, Y = 100.0, Z = 100.0 / c.wy - 100.0 - X;
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m[0][j] * X + m[1][j] * Y + m[2][j] * Z, 1.0, 1e-12);
    }
}

TEST(RGBSpacesTest, NamesAndCustomSpaces) {
    const RGBMatrix srgb = SRGB();
    RGBMatrix custom{}, upper{};
    const auto g1 = RGBWorkingSpace("Custom", 0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329, 2.4, custom);
    const auto g2 = RGBWorkingSpace("SRGB", 1, 1, 1, 1, 1, 1, 1, 1, 9, upper);
    ASSERT_TRUE(g1 && g2);
    EXPECT_DOUBLE_EQ(*g1, 1.0 / 2.4);
    EXPECT_DOUBLE_EQ(*g2, 1.0 / 2.4);
    EXPECT_EQ(custom, srgb);
    EXPECT_EQ(upper, srgb);

    EXPECT_EQ(CompandingKindForName("sRGB"), kCompandingSRGB);
    EXPECT_EQ(CompandingKindForName("ECIRGB V2"), kCompandingLStar);
    EXPECT_EQ(CompandingKindForName("Custom"), kCompandingPower);
    EXPECT_EQ(CompandingKindForName("Adobe 1998"), kCompandingPower);
}

TEST(RGBSpacesTest, UndefinedSpacesLeaveTheMatrixAlone) {
    const RGBMatrix srgb = SRGB();
    struct Case {
        std::string name;
        double rx, ry, gx, gy, bx, by, wx, wy, gamma;
    };
    const Case cases[] = {
        {"Unknown", 0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329, 2.4},
        {"Custom", 0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.0, 2.4},  // white y of 0
        {"Custom", 0.2, 0.2, 0.3, 0.3, 0.4, 0.4, 0.3127, 0.329, 2.4},    // collinear primaries
        {"Custom", 0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329, 0.0}, // gamma 0
    };
    for (const Case& c : cases) {
        RGBMatrix m = srgb;
        EXPECT_FALSE(RGBWorkingSpace(c.name, c.rx, c.ry, c.gx, c.gy, c.bx, c.by, c.wx, c.wy, c.gamma, m));
        EXPECT_EQ(m, srgb);
    }
}

TEST(RGBSpacesTest, EightBitEncoding) {
    const RGBMatrix m = SRGB();
    const double g = 1.0 / 2.4;
    struct Case {
        double scale; // of the sRGB white
        int kind;
        int value;
        bool clipped;
    };
    const Case cases[] = {
        {1.0, 1, 255, false},
        {0.0, 1, 0, false},
        {0.002, 1, 7, false},   // linear 0.002 on the straight part: 3294.6 * 0.002 = 6.59
        {0.2, 1, 124, false},
        {0.2, 0, 130, false},
        {0.2, 2, 132, false},   // CIE L* of Y = 20 is 51.84
        {0.2, 3, 132, false},   // unknown kinds use the L* curve
        {1.2, 1, 255, true},    // about 276.2 before clipping
        {1.2, 0, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " kind " << c.kind);
        const RGB8 rgb =
            XYZtoRGB8(c.scale * kSRGBWhite[0], c.scale * kSRGBWhite[1], c.scale * kSRGBWhite[2], m, g, c.kind);
        EXPECT_EQ(rgb.red, c.value);
        EXPECT_EQ(rgb.green, c.value);
        EXPECT_EQ(rgb.blue, c.value);
        EXPECT_EQ(rgb.clipped, c.clipped);
    }
}

TEST(RGBSpacesTest, LStarCurveIsCIELightness) {
    // Identity matrix: linear value = X / 1 so the curve itself is probed.
    const RGBMatrix identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // At the junction both parts give 0.08 of full scale: 20.4, hence 20.
    EXPECT_EQ(XYZtoRGB8(216.0 / 24389.0, 0, 0, identity, 1.0 / 2.2, kCompandingLStar).red, 20);
    // L* = 60 gives 0.6 of full scale, 153; the space's gamma does not enter.
    const double y60 = std::pow(76.0 / 116.0, 3.0);
    for (double invGamma : {1.0 / 2.43, 1.0 / 1.8})
        EXPECT_EQ(XYZtoRGB8(y60, y60, y60, identity, invGamma, kCompandingLStar).green, 153);
    // Monotonic through the dark tones, with no jump at the junction.
    int previous = 0;
    for (int i = 0; i <= 2000; ++i) {
        const int v = XYZtoRGB8(i * 1e-5, 0, 0, identity, 1.0 / 2.43, kCompandingLStar).red;
        EXPECT_GE(v, previous);
        EXPECT_LE(v - previous, 1);
        previous = v;
    }
}

TEST(RGBSpacesTest, ClippingAndOutOfGamutChannels) {
    const RGBMatrix identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // 255.01 is not clipped.
    const double justOver = std::pow(255.01 / 255.0, 2.2);
    const RGB8 edge = XYZtoRGB8(justOver, 0.5, 0.25, identity, 1.0 / 2.2, kCompandingPower);
    EXPECT_EQ(edge.red, 255);
    EXPECT_FALSE(edge.clipped);
    // Scaled down together: ratios kept, the largest channel exactly 255.
    const RGB8 over = XYZtoRGB8(4.0, 1.0, 0.0, identity, 0.5, kCompandingPower);
    EXPECT_TRUE(over.clipped);
    EXPECT_EQ(over.red, 255);
    EXPECT_EQ(over.green, 128); // 255 * (1/2) / 1, ratio 2:1 kept (127.5 rounds up)
    EXPECT_EQ(over.blue, 0);
    // A negative channel is 0 and does not count as clipped.
    const RGB8 neg = XYZtoRGB8(-0.2, 0.5, -0.3, identity, 0.5, kCompandingPower);
    EXPECT_EQ(neg.red, 0);
    EXPECT_EQ(neg.blue, 0);
    EXPECT_EQ(neg.green, 180); // 255 * sqrt(0.5) = 180.3
    EXPECT_FALSE(neg.clipped);
    // Not-a-number input encodes as black.
    const RGB8 nan = XYZtoRGB8(std::nan(""), 0.5, 0.5, SRGB(), 1.0 / 2.4, kCompandingSRGB);
    EXPECT_EQ(nan.red + nan.green + nan.blue, 0);
    EXPECT_FALSE(nan.clipped);
}

TEST(RGBSpacesTest, EqualEnergySpectrumIsFlat) {
    BuildReferenceTables();
    for (double v : gEqualEnergySPD)
        EXPECT_EQ(v, 1.0);
}

} // namespace

// Spaces pair with an illuminant by white: NTSC was defined on C, the CIE primaries on E.
TEST(RGBSpaces, IlluminantsOfferTheSpacesDefinedOnTheirWhite)
{
    using Names = std::vector<std::string_view>;
    EXPECT_EQ(RGBSpacesForIlluminant(1), (Names{"NTSC"}));
    EXPECT_EQ(RGBSpacesForIlluminant(6), (Names{"CIE"}));
    EXPECT_EQ(RGBSpacesForIlluminant(2), (Names{"Beta", "ColorMatch", "eciRGB v2", "ProPhoto", "ProStar", "Wide Gamut"}));
    EXPECT_EQ(RGBSpacesForIlluminant(4), (Names{"Adobe 1998", "Apple", "e-sRGB", "HDTV", "SMPTE-C", "sRGB"}));
    EXPECT_TRUE(RGBSpacesForIlluminant(0).empty()); // A
    EXPECT_TRUE(RGBSpacesForIlluminant(30).empty());
}

} // namespace kv
