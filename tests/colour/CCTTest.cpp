#include "colour/CCT.h"

#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

} // namespace
} // namespace kv
