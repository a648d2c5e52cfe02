#include "colour/Density.h"

#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

class DensityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }

    using Member = Densities (*)(std::span<const double, kGridSize>, int, int, int);
    static constexpr Member kMembers[] = {DensityStatusA, DensityStatusE, DensityStatusI,
                                          DensityStatusM, DensityStatusT, DensityVisual};

    static Spectrum401 Constant(double v) {
        Spectrum401 s;
        s.fill(v);
        return s;
    }
};

TEST_F(DensityTest, UniformSpectraReadTheirDecadicDensity) {
    struct Case {
        double factor, density;
    };
    const Case cases[] = {{1.0, 0.0}, {0.1, 1.0}, {0.01, 2.0}};
    for (Member member : kMembers)
        for (const Case& c : cases) {
            const Densities d = member(Constant(c.factor), 380, 780, 1);
            // Every response sums to 100 within 0.046 (the broad curves exactly, once scaled), so a
            // perfect white reads 0 within 0.0002, and a uniform grey its own density as closely.
            for (double v : d)
                EXPECT_NEAR(v, c.density, 2e-4);
        }
}

TEST_F(DensityTest, ZeroSpectrumIsOpaque) {
    for (Member member : kMembers)
        for (double v : member(Constant(0.0), 380, 780, 1))
            EXPECT_EQ(v, HUGE_VAL);
}

TEST_F(DensityTest, UnmeasuredEndsHoldTheEndValues) {
    struct Case {
        int start, end;
    };
    const Case cases[] = {{380, 730}, {400, 700}, {500, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end);
        // 10 % inside the measured range, garbage outside it: the garbage must never be read.
        Spectrum401 s = Constant(5.0);
        for (int nm = c.start; nm <= c.end; ++nm)
            s[nm - kGridStart] = 0.1;
        for (Member member : kMembers) {
            const Densities got = member(s, c.start, c.end, 1);
            const Densities uniform = member(Constant(0.1), 380, 780, 1);
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(got[r], uniform[r], 1e-12);
        }
    }
}

TEST_F(DensityTest, EveryWavelengthWeightedOnce) {
    // A single measured wavelength at 10 % on an otherwise clear spectrum: the density follows the
    // response at that wavelength alone.
    const int k = 550 - kGridStart;
    Spectrum401 s = Constant(1.0);
    s[k] = 0.1;
    const Densities d = DensityStatusM(s, 380, 780, 1);
    for (int r = 0; r < 3; ++r) {
        const double sum = 100.0 - 0.9 * gDensityStatusM[r][k];
        double rowSum = 0.0;
        for (double w : gDensityStatusM[r])
            rowSum += w;
        EXPECT_NEAR(d[r], -std::log10((sum - (100.0 - rowSum)) / 100.0), 1e-12);
    }
}

TEST_F(DensityTest, RangesOutsideTheGridAreNotAvailable) {
    struct Case {
        int start, end, step;
    };
    const Case cases[] = {{600, 500, 1}, {370, 700, 1}, {400, 790, 1}, {400, 700, 0}};
    for (const Case& c : cases)
        for (double v : DensityStatusA(Constant(0.5), c.start, c.end, c.step))
            EXPECT_TRUE(std::isnan(v));
}

} // namespace
} // namespace kv
