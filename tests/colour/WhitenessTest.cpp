#include "colour/Whiteness.h"

#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace kv {
namespace {

class WhitenessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

Spectrum401 Flat(double value)
{
    Spectrum401 s;
    s.fill(value);
    return s;
}

TEST_F(WhitenessTest, NeutralGreysSitOnTheWhitePointAxis)
{
    // A neutral of reflectance r has the white's chromaticity: W = 100 r and T = 0. The validity range
    // W < 5Y - 280 then holds for r > 0.7 only.
    struct Case {
        double reflectance;
        bool available;
    };
    const Case cases[] = {{1.0, true}, {0.95, true}, {0.71, true}, {0.69, false}, {0.3, false}};
    for (int observer : {0, 1}) {
        for (const Case& c : cases) {
            double w = -1, t = -1;
            EXPECT_EQ(WhitenessTint(observer, Flat(c.reflectance), w, t), c.available)
                << observer << " " << c.reflectance;
            EXPECT_NEAR(w, 100 * c.reflectance, 1e-9) << observer;
            EXPECT_NEAR(t, 0.0, 1e-9) << observer;
        }
    }
}

TEST_F(WhitenessTest, BlackIsOutsideTheRangeWithTheWhitesOwnWhiteness)
{
    // Black has x = y = 0, so W = 800 xn + 1700 yn and T = 1000 xn - 650 yn with the D65 white point of
    // the observer (CIE 15: 0.31272, 0.32903 for 2 degrees; 0.31382, 0.33100 for 10 degrees, integrated at
    // 5 nm; on the 1-nm grid the 10 degree white lies within 3e-5 of it).
    struct Case {
        int observer;
        double xn, yn;
    };
    const Case cases[] = {{0, 0.31272, 0.32903}, {1, 0.31382, 0.33100}};
    for (const Case& c : cases) {
        double w = 0, t = 0;
        EXPECT_FALSE(WhitenessTint(c.observer, Flat(0.0), w, t));
        EXPECT_NEAR(w, 800 * c.xn + 1700 * c.yn, 0.06) << c.observer;
        EXPECT_NEAR(t, 1000 * c.xn - 650 * c.yn, 0.03) << c.observer;
    }
}

TEST_F(WhitenessTest, BluishWhiteIsWhiterThanItsNeutralBase)
{
    // Extra reflectance from 420 to 480 nm (as a fluorescent brightener gives) makes a white look whiter
    // than the neutral of the same base, and it stays within the formulae's range.
    Spectrum401 s = Flat(0.9);
    for (int nm = 420; nm < 480; ++nm)
        s[nm - kGridStart] = 1.0;
    double w = 0, t = 0;
    const bool ok = WhitenessTint(1, s, w, t);
    double wPlain = 0, tPlain = 0;
    WhitenessTint(1, Flat(0.9), wPlain, tPlain);
    EXPECT_GT(w, wPlain);
    EXPECT_TRUE(ok);
    EXPECT_GT(t, -4.0);
    EXPECT_LT(t, 2.0);
}

TEST_F(WhitenessTest, SpectralNonUniformity)
{
    struct Case {
        const char* what;
        std::vector<double> values;
        int start, end, step;
        double sni;
    };
    const Case cases[] = {
        {"flat", std::vector<double>(401, 0.42), 380, 780, 1, 100.0},
        {"zeros (mean guard)", std::vector<double>(401, 0.0), 380, 780, 1, 100.0},
        {"negative mean (mean guard)", {-0.5, -0.2}, 0, 1, 1, 100.0},
        {"two values", {0.25, 0.75}, 0, 1, 1, 50.0},
        // 380 to 385 in steps of 2: three values; the fourth is never read.
        {"three of four", {0.25, 0.75, 0.5, 1e6}, 380, 385, 2, 100.0 - 100.0 * std::sqrt(1.0 / 6.0)},
        // Asked for more values than there are: only those that exist are read.
        {"cut to the span", {0.25, 0.75}, 380, 780, 1, 50.0},
        {"step 0", {0.25, 0.75}, 0, 1, 0, 100.0},
        {"end before start", {0.25, 0.75}, 1, 0, 1, 100.0},
        {"empty", {}, 0, 10, 1, 100.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ComputeSNI(c.values, c.start, c.end, c.step), c.sni, 1e-12) << c.what;
}

TEST_F(WhitenessTest, SpectralRMSDifference)
{
    Spectrum401 a{}, b{};
    for (int i = 0; i < kGridSize; ++i) {
        a[i] = 0.2 + 0.001 * i;
        b[i] = a[i] + 0.01;
    }
    EXPECT_EQ(SpectralRMSDifference(a, a), 0.0);
    EXPECT_NEAR(SpectralRMSDifference(a, b), 0.01, 1e-15);
    EXPECT_EQ(SpectralRMSDifference(a, b), SpectralRMSDifference(b, a));
    // One wavelength off by 0.401: sqrt(0.401^2 / 401).
    Spectrum401 c = a;
    c[200] += 0.401;
    EXPECT_NEAR(SpectralRMSDifference(a, c), 0.401 / std::sqrt(401.0), 1e-15);
}

} // namespace
} // namespace kv
