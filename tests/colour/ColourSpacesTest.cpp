#include "colour/ColourSpaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv {
namespace {

constexpr double kD65[3] = {95.047, 100.0, 108.883};

TEST(ColourSpacesTest, ChromaticityGuardsNonPositiveSums) {
    struct Case {
        double X, Y, Z, x, y;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {-1, -2, 0.5, 0, 0},
        {1, 1, 1, 1.0 / 3.0, 1.0 / 3.0},
        {95.047, 100.0, 108.883, 0.312727, 0.329023},
    };
    for (const Case& c : cases) {
        const Chromaticity xy = XYZtoxy(c.X, c.Y, c.Z);
        EXPECT_NEAR(xy.x, c.x, 1e-6);
        EXPECT_NEAR(xy.y, c.y, 1e-6);
    }
}

// Published CIELAB / CIELUV of the sRGB primaries and a mid grey under D65 (IEC 61966-2-1 primaries,
// CIE 15 formulas).
TEST(ColourSpacesTest, LabAndLuvMatchPublishedValues) {
    struct Case {
        double X, Y, Z;
        double L, a, b, u, v;
    };
    const Case cases[] = {
        {41.2456, 21.2673, 1.9334, 53.2408, 80.0925, 67.2032, 175.0151, 37.7564},
        {35.7576, 71.5152, 11.9192, 87.7347, -86.1827, 83.1793, -83.0776, 107.3985},
        {18.0437, 7.2175, 95.0304, 32.2970, 79.1875, -107.8602, -9.4054, -130.3423},
    };
    for (const Case& c : cases) {
        const Lab lab = XYZtoLab(c.X, c.Y, c.Z, kD65[0], kD65[1], kD65[2]);
        EXPECT_NEAR(lab.L, c.L, 1e-3);
        EXPECT_NEAR(lab.a, c.a, 1e-3);
        EXPECT_NEAR(lab.b, c.b, 1e-3);
        const Luv luv = XYZtoLuv(c.X, c.Y, c.Z, kD65[0], kD65[1], kD65[2]);
        EXPECT_NEAR(luv.L, c.L, 1e-3);
        EXPECT_NEAR(luv.u, c.u, 1e-3);
        EXPECT_NEAR(luv.v, c.v, 1e-3);
    }
}

TEST(ColourSpacesTest, LightnessFunction) {
    const Lab white = XYZtoLab(kD65[0], kD65[1], kD65[2], kD65[0], kD65[1], kD65[2]);
    EXPECT_NEAR(white.L, 100.0, 1e-12);
    EXPECT_NEAR(white.a, 0.0, 1e-12);
    EXPECT_NEAR(white.b, 0.0, 1e-12);
    EXPECT_NEAR(XYZtoLab(0, 0, 0, 95, 100, 108).L, 0.0, 1e-12);
    // Both branches give 6/29 at the threshold; the linear one is taken there.
    const double t = 216.0 / 24389.0;
    EXPECT_NEAR(CIELabF(t), 6.0 / 29.0, 1e-15);
    EXPECT_NEAR(XYZtoLab(t * 95, t * 100, t * 108, 95, 100, 108).L, 8.0, 1e-12);
    EXPECT_DOUBLE_EQ(CIELabF(-1.0), 841.0 / 108.0 * -1.0 + 4.0 / 29.0);
    // Negative tristimulus values stay on the straight branch and give finite coordinates.
    const Lab neg = XYZtoLab(-2.0, 5.0, -1.0, 95, 100, 108);
    EXPECT_TRUE(std::isfinite(neg.a) && std::isfinite(neg.b));
    EXPECT_NEAR(neg.a, 500.0 * (841.0 / 108.0 * (-2.0 / 95.0) + 4.0 / 29.0 - std::cbrt(0.05)), 1e-9);
}

TEST(ColourSpacesTest, LuvAndUniformChromaticity) {
    // L* of Y is kept when X + Y + Z is not positive; u*, v* are then 0.
    const Luv dark = XYZtoLuv(-1.0, 0.5, -1.0, kD65[0], kD65[1], kD65[2]);
    EXPECT_NEAR(dark.L, 116.0 * (841.0 / 108.0 * 0.005 + 4.0 / 29.0) - 16.0, 1e-12);
    EXPECT_EQ(dark.u, 0.0);
    EXPECT_EQ(dark.v, 0.0);

    const double X = 30.0, Y = 40.0, Z = 20.0;
    const LuvPrime a = XYZtoLuvPrime(X, Y, Z, kD65[0], kD65[1], kD65[2]);
    const LuvPrime b = XYZtoLuvPrime(X, Y, Z, 1.0, kD65[1], 500.0); // Xn, Zn unread
    EXPECT_EQ(a.L, b.L);
    EXPECT_EQ(a.uPrime, b.uPrime);
    EXPECT_EQ(a.vPrime, b.vPrime);
    const Chromaticity xy = XYZtoxy(X, Y, Z);
    const UVPrime uv = xyTouvPrime(xy.x, xy.y);
    EXPECT_NEAR(uv.uPrime, a.uPrime, 1e-15);
    EXPECT_NEAR(uv.vPrime, a.vPrime, 1e-15);
    const LuvPrime none = XYZtoLuvPrime(0, 0, 0, 95, 100, 108);
    EXPECT_EQ(none.uPrime, 0.0);
    EXPECT_EQ(none.vPrime, 0.0);

    EXPECT_NEAR(xyTouvPrime(1.0 / 3.0, 1.0 / 3.0).uPrime, 4.0 / 19.0, 1e-15);
    EXPECT_NEAR(xyTouvPrime(1.0 / 3.0, 1.0 / 3.0).vPrime, 9.0 / 19.0, 1e-15);
    EXPECT_EQ(xyTouvPrime(0, 0).uPrime, 0.0);
    EXPECT_EQ(xyTouvPrime(0, 0).vPrime, 0.0);
}

TEST(ColourSpacesTest, ChromaAndHueAngles) {
    struct Case {
        double a, b, C, h;
    };
    const Case cases[] = {
        {0, 0, 0, 0},       {0, 5, 5, 90},     {0, -5, 5, 270},   {-3, 0, 3, 180},
        {3, 0, 3, 0},       {1, -1, std::sqrt(2.0), 315}, {-1, 1, std::sqrt(2.0), 135},
        {-1, -1, std::sqrt(2.0), 225}, {1, 1, std::sqrt(2.0), 45},
        {5e-7, 5e-7, std::sqrt(5e-13), 0}, // inside the neutral tolerance: hue 0, chroma kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        const ChromaHue ab = abToCh(c.a, c.b);
        EXPECT_NEAR(ab.C, c.C, 1e-15);
        EXPECT_NEAR(ab.h, c.h, 1e-12);
        const ChromaHueSaturation uv = LuvToChs(50.0, c.a, c.b);
        EXPECT_NEAR(uv.C, c.C, 1e-15);
        EXPECT_NEAR(uv.h, c.h, 1e-8); // the 57.295779513 factor
        EXPECT_NEAR(uv.s, c.C / 50.0, 1e-15);
    }
    EXPECT_GT(abToCh(5e-7, 5e-7).C, 0.0);
    EXPECT_LT(abToCh(1.0, -1e-12).h, 360.0);
    const ChromaHueSaturation noL = LuvToChs(0.0, 3.0, 4.0);
    EXPECT_EQ(noL.s, 0.0);
    EXPECT_DOUBLE_EQ(noL.C, 5.0);
    EXPECT_EQ(LuvToChs(-5.0, 3.0, 4.0).s, 0.0);

}

} // namespace
} // namespace kv
