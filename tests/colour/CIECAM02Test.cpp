#include "colour/CIECAM02.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv {
namespace {

constexpr double kD65[3] = {95.0456, 100.0, 108.9058};
constexpr double kD50[3] = {96.42, 100.0, 82.51};

TEST(CMCCAT2000Test, EqualWhitesLeaveTheSampleUnchanged) {
    struct Case {
        double F, LA1, LA2;
    };
    const Case cases[] = {{1.0, 1000, 1000}, {0.8, 200, 50}, {1.0, 1e5, 1e5}};
    for (const Case& c : cases) {
        const XYZ out = CMCCAT2000Adapt(19.31, 23.93, 10.14, kD65[0], kD65[1], kD65[2], kD65[0], kD65[1], kD65[2],
                                        c.F, c.LA1, c.LA2);
        EXPECT_NEAR(out.X, 19.31, 23.93e-5);
        EXPECT_NEAR(out.Y, 23.93, 23.93e-5);
        EXPECT_NEAR(out.Z, 10.14, 23.93e-5);
    }
}

TEST(CMCCAT2000Test, DegreeOfAdaptation) {
    auto adaptWhite = [](double F, double LA1, double LA2) {
        return CMCCAT2000Adapt(kD65[0], kD65[1], kD65[2], kD65[0], kD65[1], kD65[2], kD50[0], kD50[1], kD50[2], F,
                               LA1, LA2);
    };
    // Full adaptation: D = 0.08 log10(1000) + 0.76 = 1.
    const XYZ full = adaptWhite(1.0, 1000, 1000);
    EXPECT_NEAR(full.X, kD50[0], 1e-3);
    EXPECT_NEAR(full.Y, kD50[1], 1e-3);
    EXPECT_NEAR(full.Z, kD50[2], 1e-3);
    // D = 1.16 is used as computed, beyond the destination white.
    const XYZ bright = adaptWhite(1.0, 1e5, 1e5);
    EXPECT_NEAR(bright.X, 96.64, 5e-3);
    EXPECT_NEAR(bright.Y, 100.00, 5e-3);
    EXPECT_NEAR(bright.Z, 78.29, 5e-3);
    // D = 0.08 log10(125) + 0.76 - 0.45 * 0.6 = 0.6578: the white lands that far along the way.
    const double d = 0.08 * std::log10(125.0) + 0.76 - 0.27;
    EXPECT_NEAR(d, 0.6578, 1e-4);
    const XYZ partial = adaptWhite(1.0, 200, 50);
    EXPECT_NEAR(partial.X, d * kD50[0] + (1 - d) * kD65[0], 2e-3);
    EXPECT_NEAR(partial.Z, d * kD50[2] + (1 - d) * kD65[2], 2e-3);
}

TEST(CIECAM02Test, CheckValues) {
    struct Case {
        double La, F;
        double J, C, M, h, a, b;
    };
    const Case cases[] = {
        {200, 1.0, 45.653, 33.602, 33.602, 114.231, -13.791, 30.641},
        {200, 0.8, 45.653, 33.602, 33.602, 114.231, -13.791, 30.641}, // F has no effect
        {40, 1.0, 45.459, 33.519, 29.312, NAN, NAN, NAN}, // h moves with La through F_L
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "La " << c.La << " F " << c.F);
        const auto r = CIECAM02Forward(19.31, 23.93, 10.14, kD65[0], kD65[1], kD65[2], c.La, 0.69, 1.0, c.F);
        ASSERT_TRUE(r.has_value());
        EXPECT_NEAR(r->J, c.J, 1e-3);
        EXPECT_NEAR(r->C, c.C, 1e-3);
        EXPECT_NEAR(r->M, c.M, 1e-3);
        if (!std::isnan(c.h)) {
            EXPECT_NEAR(r->h, c.h, 1e-3);
            EXPECT_NEAR(r->a, c.a, 1e-3);
            EXPECT_NEAR(r->b, c.b, 1e-3);
        }
    }
}

TEST(CIECAM02Test, WhiteIsLightnessHundredAndNeutral) {
    for (double La : {4.0, 64.0, 318.31, 1000.0}) {
        const auto r = CIECAM02Forward(kD65[0], kD65[1], kD65[2], kD65[0], kD65[1], kD65[2], La, 0.59, 0.9, 0.9);
        ASSERT_TRUE(r.has_value());
        EXPECT_NEAR(r->J, 100.0, 1e-9);
        EXPECT_LT(r->C, 0.01);
    }
}

TEST(CIECAM02Test, HueStaysWithinOneTurn) {
    // Samples around the hue circle, including reds below 20.14 degrees.
    int belowQuadratureStart = 0;
    for (int i = 0; i < 72; ++i) {
        const double t = i * 2.0 * std::acos(-1.0) / 72.0;
        const double X = 30.0 + 12.0 * std::cos(t), Y = 30.0, Z = 33.0 + 15.0 * std::sin(t);
        const auto r = CIECAM02Forward(X, Y, Z, kD65[0], kD65[1], kD65[2], 100.0, 0.69, 1.0, 1.0);
        ASSERT_TRUE(r.has_value());
        EXPECT_GE(r->h, 0.0);
        EXPECT_LT(r->h, 360.0);
        EXPECT_NEAR(r->a, r->C * std::cos(r->h * std::acos(-1.0) / 180.0), 1e-9);
        EXPECT_NEAR(r->b, r->C * std::sin(r->h * std::acos(-1.0) / 180.0), 1e-9);
        if (r->h < 20.14)
            ++belowQuadratureStart;
    }
    EXPECT_GT(belowQuadratureStart, 0);
}

TEST(CIECAM02Test, NegativeConeResponsesStayFinite) {
    // A spectral blue-violet and a spectral green beyond what real surfaces reach: some cone responses
    // are negative after adaptation.
    const double samples[][3] = {{15.0, 1.0, 80.0}, {2.0, 30.0, 1.0}, {-1.0, 2.0, 5.0}};
    for (const auto& s : samples) {
        const auto r = CIECAM02Forward(s[0], s[1], s[2], kD65[0], kD65[1], kD65[2], 100.0, 0.69, 1.0, 1.0);
        ASSERT_TRUE(r.has_value());
        for (double v : {r->J, r->C, r->M, r->h, r->a, r->b})
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(CIECAM02Test, UnusableWhitesAreNotAvailable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(CIECAM02Forward(20, 20, 20, 95, 0, 108, 100, 0.69, 1, 1));
    EXPECT_FALSE(CIECAM02Forward(20, 20, 20, 0, 0, 0, 100, 0.69, 1, 1));
    EXPECT_FALSE(CIECAM02Forward(20, 20, 20, 95, 100, 108, -1, 0.69, 1, 1));
    EXPECT_FALSE(CIECAM02Forward(nan, 20, 20, 95, 100, 108, 100, 0.69, 1, 1));
}

} // namespace
} // namespace kv
