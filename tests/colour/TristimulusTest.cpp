#include "colour/Tristimulus.h"

#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kv {
namespace {

class TristimulusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }

    static Spectrum401 Constant(double v) {
        Spectrum401 s;
        s.fill(v);
        return s;
    }
    // A smooth, non-flat source so that weighting by the illuminant matters.
    static Spectrum401 Ramp() {
        Spectrum401 s;
        for (int i = 0; i < kGridSize; ++i)
            s[i] = 0.2 + 0.003 * i;
        return s;
    }
    // A reflectance with structure across the spectrum.
    static Spectrum401 Reflectance() {
        Spectrum401 s;
        for (int i = 0; i < kGridSize; ++i)
            s[i] = 0.5 + 0.4 * std::sin(i / 40.0);
        return s;
    }
};

void ExpectNear(const XYZ& a, const XYZ& b, double tol) {
    EXPECT_NEAR(a.X, b.X, tol);
    EXPECT_NEAR(a.Y, b.Y, tol);
    EXPECT_NEAR(a.Z, b.Z, tol);
}

void ExpectSame(const XYZ& a, const XYZ& b) {
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.Z, b.Z);
}

// CIE 15:2018 Table T.3 white points (2 and 10 degree), from the illuminant rows of the table. The
// published values sum 360-830 nm; the grid's 380-780 nm moves them by up to 0.02.
TEST_F(TristimulusTest, WhitePointsOfCIEIlluminantsMatchPublishedValues) {
    struct Case {
        int row;
        int observer;
        XYZ expected;
    };
    const Case cases[] = {
        {0, 0, {109.850, 100.0, 35.585}}, // A
        {4, 0, {95.047, 100.0, 108.883}}, // D65
        {2, 0, {96.422, 100.0, 82.521}},  // D50
        {0, 1, {111.144, 100.0, 35.200}}, // A, 10 degree
        {4, 1, {94.811, 100.0, 107.304}}, // D65, 10 degree
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " observer " << c.observer);
        const auto white = RelativeEmissiveXYZ(gIlluminantSPD[c.row], gIlluminantSPD[c.row], c.observer);
        ASSERT_TRUE(white.has_value());
        ExpectNear(*white, c.expected, 0.03);
    }
}

TEST_F(TristimulusTest, EqualEnergyObserverTypeUsesPublishedCMFSums) {
    // Sums of the CIE 1931 1-nm functions over 380-780 nm: 106.8550853, 106.8564263, 106.8460824.
    const auto xyz = ComputeSpecimenXYZ(Constant(1.0), 2, 0, Ramp());
    ASSERT_TRUE(xyz.has_value());
    EXPECT_NEAR(xyz->X, 100.0 * 106.8550853 / 106.8564263, 1e-6);
    EXPECT_NEAR(xyz->Y, 100.0, 1e-12);
    EXPECT_NEAR(xyz->Z, 100.0 * 106.8460824 / 106.8564263, 1e-6);
}

TEST_F(TristimulusTest, PerfectReflectorGivesTheIlluminantWhite) {
    const Spectrum401 s = Ramp();
    for (int observer : {0, 1}) {
        const auto white = RelativeEmissiveXYZ(s, s, observer);
        const auto reflector = XYZFromSpectrum(observer, s, Constant(1.0));
        ASSERT_TRUE(white && reflector);
        ExpectSame(*reflector, *white);
        EXPECT_NEAR(white->Y, 100.0, 1e-12);
    }
}

TEST_F(TristimulusTest, SpecimenTypesDispatchToTheirIntegrations) {
    const Spectrum401 illum = Ramp();
    const Spectrum401 sample = Reflectance();
    for (int observer : {0, 1}) {
        for (int type : {3, 4}) {
            const auto got = ComputeSpecimenXYZ(sample, type, observer, illum);
            ASSERT_TRUE(got.has_value());
            ExpectSame(*got, *XYZFromSpectrum(observer, illum, sample));
        }
        for (int type : {0, 1}) {
            const auto got = ComputeSpecimenXYZ(sample, type, observer, illum);
            ASSERT_TRUE(got.has_value());
            ExpectSame(*got, ComputeEmissiveXYZ(sample, observer));
        }
        // Types 0, 1 and 2 never read the illuminant.
        for (int type : {0, 1, 2})
            ExpectSame(*ComputeSpecimenXYZ(sample, type, observer, illum),
                       *ComputeSpecimenXYZ(sample, type, observer, Constant(0.0)));
    }
    EXPECT_FALSE(ComputeSpecimenXYZ(sample, 5, 0, illum).has_value());
    EXPECT_FALSE(ComputeSpecimenXYZ(sample, -1, 0, illum).has_value());
}

TEST_F(TristimulusTest, AbsoluteEmissionIsPhotometric) {
    // 1 W/m2/nm at 555 nm alone gives 683.002 lx (y-bar is 1 there).
    Spectrum401 line{};
    line[555 - kGridStart] = 1.0;
    const XYZ xyz = ComputeEmissiveXYZ(line, 0);
    EXPECT_NEAR(xyz.Y, 683.002, 1e-9);
    EXPECT_NEAR(xyz.X, 683.002 * gCIE1931xBar[175], 1e-9);
}

TEST_F(TristimulusTest, ObserverCodeOtherThanZeroMeansTenDegree) {
    const Spectrum401 illum = Ramp();
    const Spectrum401 sample = Reflectance();
    const XYZ ten = *XYZFromSpectrum(1, illum, sample);
    ExpectSame(*XYZFromSpectrum(2, illum, sample), ten);
    ExpectSame(*XYZFromSpectrum(-1, illum, sample), ten);
    EXPECT_NE(XYZFromSpectrum(0, illum, sample)->X, ten.X);
}

TEST_F(TristimulusTest, ScalingBehaviour) {
    const Spectrum401 illum = Ramp();
    const Spectrum401 sample = Reflectance();
    const XYZ base = *XYZFromSpectrum(0, illum, sample);
    Spectrum401 brighter = illum, halfSpec = sample;
    for (int i = 0; i < kGridSize; ++i) {
        brighter[i] *= 7.5;
        halfSpec[i] *= 0.5;
    }
    ExpectNear(*XYZFromSpectrum(0, brighter, sample), base, 1e-10);
    const XYZ half = *XYZFromSpectrum(0, illum, halfSpec);
    ExpectNear(half, {base.X * 0.5, base.Y * 0.5, base.Z * 0.5}, 1e-10);
    ExpectSame(*XYZFromSpectrum(0, illum, Constant(0.0)), XYZ{0.0, 0.0, 0.0});
}

TEST_F(TristimulusTest, ZeroNormalisingSumIsNotAvailable) {
    const Spectrum401 zero = Constant(0.0);
    const Spectrum401 sample = Reflectance();
    EXPECT_FALSE(XYZFromSpectrum(0, zero, sample).has_value());
    EXPECT_FALSE(RelativeEmissiveXYZ(sample, zero, 1).has_value());
    EXPECT_FALSE(ComputeSpecimenXYZ(sample, 3, 0, zero).has_value());
    // The custom illuminant row holds zeros until the user fills it.
    EXPECT_FALSE(RelativeEmissiveXYZ(gIlluminantSPD[30], gIlluminantSPD[30], 0).has_value());
    Spectrum401 nanIllum = Ramp();
    nanIllum[100] = std::nan("");
    EXPECT_FALSE(XYZFromSpectrum(0, nanIllum, sample).has_value());
}

TEST_F(TristimulusTest, NegativeValuesAreSummedUnclipped) {
    const Spectrum401 illum = Ramp();
    const XYZ pos = *XYZFromSpectrum(0, illum, Constant(0.3));
    const XYZ neg = *XYZFromSpectrum(0, illum, Constant(-0.3));
    ExpectNear(neg, {-pos.X, -pos.Y, -pos.Z}, 1e-12);
}

// One pass under two illuminants gives each illuminant's own integration to the bit, and refuses exactly
// where that one does (an illuminant with no luminance).
TEST_F(TristimulusTest, TwoIlluminantsInOnePassMatchTheirOwnIntegrations) {
    const Spectrum401 zero = Constant(0.0);
    const Spectrum401* illuminants[] = {&gIlluminantSPD[0], &gIlluminantSPD[4], &gIlluminantSPD[17], &zero};
    const auto same = [](const std::optional<XYZ>& a, const std::optional<XYZ>& b) {
        return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(XYZ)) == 0);
    };
    for (int observer : {0, 1})
        for (const Spectrum401* first : illuminants)
            for (const Spectrum401* second : illuminants)
                for (const Spectrum401& sample : {Reflectance(), Ramp(), Constant(1.0)}) {
                    const auto both = XYZFromSpectrumUnderTwo(observer, *first, *second, sample);
                    EXPECT_TRUE(same(both[0], XYZFromSpectrum(observer, *first, sample)));
                    EXPECT_TRUE(same(both[1], XYZFromSpectrum(observer, *second, sample)));
                }
}

} // namespace
} // namespace kv
