#include "colour/DominantWavelength.h"

#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

class DominantWavelengthTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
    static constexpr double kXn = 95.047, kYn = 100.0, kZn = 108.883;
    static constexpr double kXw = kXn / (kXn + kYn + kZn), kYw = kYn / (kXn + kYn + kZn);
};

TEST_F(DominantWavelengthTest, LineIntersection) {
    const auto c = LineIntersection(0, 0, 2, 2, 0, 2, 2, 0);
    ASSERT_TRUE(c.has_value());
    EXPECT_DOUBLE_EQ(c->t, 0.5);
    EXPECT_DOUBLE_EQ(c->u, 0.5);
    const auto behind = LineIntersection(0, 0, 1, 0, -2, -1, -2, 1);
    ASSERT_TRUE(behind.has_value());
    EXPECT_DOUBLE_EQ(behind->t, -2.0);
    EXPECT_DOUBLE_EQ(behind->u, 0.5);
    EXPECT_FALSE(LineIntersection(0, 0, 1, 1, 0, 1, 1, 2).has_value()); // parallel
    EXPECT_FALSE(LineIntersection(0, 0, 0, 0, 0, 1, 1, 2).has_value()); // first line is a point
    EXPECT_FALSE(LineIntersection(std::nan(""), 0, 1, 1, 0, 1, 1, 0).has_value());
}

TEST_F(DominantWavelengthTest, CheckValuesUnderD65) {
    struct Case {
        double x, y, wavelength, purity;
    };
    const Case cases[] = {
        {0.5, 0.4, 589.475, 0.722},
        {0.2, 0.6, 523.808, 0.541},
        {0.3, 0.1, -554.162, 0.859}, // a purple: complementary wavelength, purity to the purple line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const DominantWavelengthResult r = DominantWavelength(c.x, c.y, kXn, kYn, kZn);
        EXPECT_NEAR(r.wavelength, c.wavelength, 5e-4);
        EXPECT_NEAR(r.purity, c.purity, 5e-4);
    }
}

TEST_F(DominantWavelengthTest, PointsOnTheLocusHavePurityOne) {
    // Halfway between the 500 and 501 nm table points.
    const double x = 0.5 * (gLocus1931x[120] + gLocus1931x[121]);
    const double y = 0.5 * (gLocus1931y[120] + gLocus1931y[121]);
    const DominantWavelengthResult r = DominantWavelength(x, y, kXn, kYn, kZn);
    EXPECT_NEAR(r.wavelength, 500.5, 1e-6);
    EXPECT_NEAR(r.purity, 1.0, 1e-9);
    // A table point shared by two segments.
    const DominantWavelengthResult p = DominantWavelength(gLocus1931x[200], gLocus1931y[200], kXn, kYn, kZn);
    EXPECT_NEAR(p.wavelength, 580.0, 1e-9);
    EXPECT_NEAR(p.purity, 1.0, 1e-9);
}

TEST_F(DominantWavelengthTest, OneRayOneWavelength) {
    const double dx = 0.5 - kXw, dy = 0.4 - kYw;
    const DominantWavelengthResult inner = DominantWavelength(kXw + 0.3 * dx, kYw + 0.3 * dy, kXn, kYn, kZn);
    const DominantWavelengthResult outer = DominantWavelength(kXw + 2.5 * dx, kYw + 2.5 * dy, kXn, kYn, kZn);
    const DominantWavelengthResult tiny = DominantWavelength(kXw + 1e-7 * dx, kYw + 1e-7 * dy, kXn, kYn, kZn);
    EXPECT_NEAR(inner.wavelength, 589.475, 5e-4);
    EXPECT_NEAR(outer.wavelength, inner.wavelength, 1e-9);
    EXPECT_NEAR(tiny.wavelength, inner.wavelength, 1e-6);
    EXPECT_LT(inner.purity, 1.0);
    EXPECT_GT(outer.purity, 1.0);
    EXPECT_NEAR(outer.purity / inner.purity, 2.5 / 0.3, 1e-9);
    EXPECT_LT(tiny.purity, 1e-6);
    EXPECT_GT(tiny.purity, 0.0);
}

TEST_F(DominantWavelengthTest, PurplesBetweenWhiteAndPurpleLine) {
    const DominantWavelengthResult r = DominantWavelength(0.3, 0.2, kXn, kYn, kZn);
    EXPECT_LT(r.wavelength, -380.0);
    EXPECT_GT(r.wavelength, -780.0);
    EXPECT_LT(r.purity, 1.0);
    EXPECT_GT(r.purity, 0.0);
}

TEST_F(DominantWavelengthTest, LongWavelengthEndStopsAt699) {
    // The locus holds one point from 699 to 780 nm; zero-length segments never intersect.
    const double x = kXw + 0.8 * (gLocus1931x[319] - kXw), y = kYw + 0.8 * (gLocus1931y[319] - kYw);
    EXPECT_NEAR(DominantWavelength(x, y, kXn, kYn, kZn).wavelength, 699.0, 1e-6);
}

TEST_F(DominantWavelengthTest, DegenerateInput) {
    const DominantWavelengthResult atWhite = DominantWavelength(kXw, kYw, kXn, kYn, kZn);
    EXPECT_EQ(atWhite.wavelength, 0.0);
    EXPECT_EQ(atWhite.purity, 0.0);
    const DominantWavelengthResult noWhite = DominantWavelength(0.4, 0.4, 0.0, 0.0, 0.0);
    EXPECT_EQ(noWhite.wavelength, 0.0);
    EXPECT_TRUE(std::isnan(noWhite.purity));
}

} // namespace
} // namespace kv
