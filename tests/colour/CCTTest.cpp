#include "colour/CCT.h"

#include "colour/Illuminants.h"
#include "colour/PlanckianLocus.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace kv {
namespace {

class CCTTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

TEST_F(CCTTest, RobertsonCheckValues) {
    struct Case {
        double x, y;
        bool found;
        double cct;
    };
    const Case cases[] = {
        {0.31271, 0.32902, true, 6503},       // D65
        {0.44757, 0.40745, true, 2856},       // illuminant A
        {1.0 / 3.0, 1.0 / 3.0, true, 5454},   // equal-energy white
        {0.25, 0.25, true, 28848},            // between the 30 and 40 reciprocal-megakelvin lines
        {0.3, 0.6, true, 6064},               // far from the Planckian locus, still bracketed
        {0.7, 0.3, false, -1},                // beyond the 600 line
        {0.2, 0.2, false, -1},                // beyond the 0 line
        {1.5 + 6 * 0.2, 0.2, false, -1},      // the UCS denominator is 0
        {std::numeric_limits<double>::quiet_NaN(), 0.3, false, -1},
        {0.3, std::numeric_limits<double>::quiet_NaN(), false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        double t = 12345.0;
        EXPECT_EQ(CCTRobertson(c.x, c.y, t), c.found);
        EXPECT_EQ(t, c.cct);
    }
}

TEST_F(CCTTest, PlanckianLocusPointsOfTheTableReturnTheirTemperature) {
    // Each tabulated locus point (u, v) lies on its own line; the 1960 UCS point converts back to x, y.
    for (int r = 2; r < kRobertsonRows - 1; ++r) {
        const double u = gRobertsonTable[r][1], v = gRobertsonTable[r][2];
        const double den = 2.0 * u - 8.0 * v + 4.0;
        const double x = 3.0 * u / den, y = 2.0 * v / den;
        double t = 0.0;
        ASSERT_TRUE(CCTRobertson(x, y, t)) << r;
        EXPECT_NEAR(t, std::round(1e6 / gRobertsonTable[r][0]), 1.0) << r;
    }
}


struct UVPoint {
    double u, v;
};

UVPoint UVOf(const Spectrum401& spd)
{
    const XYZ c = ComputeEmissiveXYZ(spd, 0);
    const double d = c.X + 15.0 * c.Y + 3.0 * c.Z;
    return {4.0 * c.X / d, 6.0 * c.Y / d};
}

double DuvOf(const Spectrum401& spd)
{
    const XYZ c = ComputeEmissiveXYZ(spd, 0);
    const double sum = c.X + c.Y + c.Z;
    return PlanckianDuv(c.X / sum, c.Y / sum);
}

// Duv of published chromaticities (ANSI C78.377, IES TM-30-18 give Duv to four decimals), and of the
// program's own illuminant spectra. F2 depends on how its 5-nm table reaches 1 nm: linear interpolation
// gives x, y = 0.37208, 0.37529 (as TM-30 tools hold it) and +0.0019; the CIE 15 chromaticity 0.3721,
// 0.3751, which the Sprague-interpolated table of this program keeps, gives +0.0018.
TEST_F(CCTTest, DuvOfPublishedSources) {
    struct Chromaticity {
        const char* name;
        double x, y, duv;
    };
    for (const Chromaticity& c : {Chromaticity{"D65", 0.31271, 0.32902, 0.0032},
                                  Chromaticity{"F2 linear", 0.37208, 0.37529, 0.0019},
                                  Chromaticity{"F2 CIE 15", 0.3721, 0.3751, 0.0018},
                                  Chromaticity{"A", 0.44757, 0.40745, 0.0000}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PlanckianDuv(c.x, c.y), c.duv, 0.00005);
    }
    struct Spectrum {
        const char* name;
        int row;
        double duv;
    };
    for (const Spectrum& c : {Spectrum{"D65", 4, 0.0032}, Spectrum{"F2", 8, 0.0018}, Spectrum{"A", 0, 0.0000}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(DuvOf(gIlluminantSPD[static_cast<std::size_t>(c.row)]), c.duv, 0.00005);
    }
    Spectrum401 planck{};
    for (double kelvin : {2700.0, 7000.0, 12345.6}) {
        ASSERT_TRUE(PlanckSPD(kelvin, planck));
        EXPECT_EQ(DuvOf(planck), 0.0) << kelvin;
    }
}

// A chromaticity moved off the locus along its normal, by an amount measured independently of the
// locus table: integrations of Planck's law at temperatures between the table's points.
TEST_F(CCTTest, DuvIsTheSignedDistanceAlongTheNormal) {
    for (double kelvin : {2011.3, 3000.0, 5503.7, 9000.0, 40000.0}) {
        Spectrum401 spd{};
        ASSERT_TRUE(PlanckSPD(kelvin, spd));
        const UVPoint p = UVOf(spd);
        ASSERT_TRUE(PlanckSPD(kelvin * 0.999, spd));
        const UVPoint a = UVOf(spd);
        ASSERT_TRUE(PlanckSPD(kelvin * 1.001, spd));
        const UVPoint b = UVOf(spd);
        const double tu = b.u - a.u, tv = b.v - a.v, len = std::hypot(tu, tv);
        // The unit normal pointing to larger v.
        double nu = -tv / len, nv = tu / len;
        if (nv < 0.0) {
            nu = -nu;
            nv = -nv;
        }
        for (double offset : {0.02, 0.0054, -0.0031, -0.015}) {
            const double u = p.u + offset * nu, v = p.v + offset * nv;
            const double den = 2.0 * u - 8.0 * v + 4.0;
            EXPECT_NEAR(PlanckianDuv(3.0 * u / den, 2.0 * v / den), offset, 2e-7) << kelvin << " " << offset;
        }
    }
    EXPECT_TRUE(std::isnan(PlanckianDuv(std::numeric_limits<double>::quiet_NaN(), 0.3)));
    EXPECT_TRUE(std::isnan(PlanckianDuv(1.5 + 6 * 0.2, 0.2)));
}

// The table built into the program is the one its colour-matching functions give, to the last bit: the
// generator wrote every value without loss and was run on the functions the program holds.
TEST_F(CCTTest, BuiltInLocusIsTheComputedLocusBitForBit) {
    const auto computed = std::make_unique<PlanckianLocusTable>(
        ComputePlanckianLocus(gCIE1931xBar.data(), gCIE1931yBar.data(), gCIE1931zBar.data()));
    for (std::size_t k = 0; k < computed->size(); ++k) {
        const LocusPoint& a = kPlanckianLocus[k];
        const LocusPoint& b = (*computed)[k];
        ASSERT_TRUE(std::memcmp(&a.u, &b.u, sizeof(double)) == 0 && std::memcmp(&a.v, &b.v, sizeof(double)) == 0)
            << "point " << k << ": " << a.u << ", " << a.v << " against " << b.u << ", " << b.v;
    }
    // Robertson's points of the locus (five decimals, from older tables of the functions) lie within 1e-4.
    for (const auto& line : gRobertsonTable) {
        const auto k = static_cast<std::size_t>(std::lround(line[0] / kLocusStep));
        ASSERT_LT(k, kPlanckianLocus.size());
        EXPECT_NEAR(kPlanckianLocus[k].u, line[1], 1e-4) << line[0];
        EXPECT_NEAR(kPlanckianLocus[k].v, line[2], 1e-4) << line[0];
    }
}

} // namespace
} // namespace kv
