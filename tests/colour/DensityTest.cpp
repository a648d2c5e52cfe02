#include "colour/Density.h"

#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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

// All densities in one pass, in four lanes and in two, give each table's densities to the bit (a not-a-number
// matching any not-a-number), over every kind of range: whole, held ends, ranges whose length leaves one,
// two or three values after the last group of four, a single wavelength and ranges that are refused.
TEST_F(DensityTest, AllDensitiesInOnePassMatchEachTable) {
    struct Range {
        int start, end, step;
    };
    const Range ranges[] = {{380, 780, 1}, {400, 700, 1}, {381, 779, 1}, {383, 780, 1}, {380, 782, 1},
                            {500, 500, 1}, {500, 502, 1}, {450, 460, 1}, {379, 700, 1}, {600, 500, 1},
                            {400, 700, 0}};
    std::vector<Spectrum401> spectra;
    for (int n = 0; n < 6; ++n) {
        Spectrum401 s;
        for (int i = 0; i < kGridSize; ++i)
            s[i] = 0.02 + 0.9 / (1.0 + std::exp(-(i - 60.0 * n) / (7.0 + n)));
        spectra.push_back(s);
    }
    Spectrum401 odd = Constant(0.3);
    odd[170] = -0.2; // a negative sum in some responses
    odd[10] = std::numeric_limits<double>::infinity();
    odd[300] = std::numeric_limits<double>::quiet_NaN();
    spectra.push_back(odd);
    spectra.push_back(Constant(0.0));

    const auto same = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (std::size_t n = 0; n < spectra.size(); ++n) {
        for (const Range& r : ranges) {
            SCOPED_TRACE(testing::Message() << "spectrum " << n << ", " << r.start << "-" << r.end << " step " << r.step);
            for (const AllDensities& all : {DensitiesOfSpectrum(spectra[n], r.start, r.end, r.step),
                                            DensitiesOfSpectrumInPairs(spectra[n], r.start, r.end, r.step)}) {
                const Densities* got[] = {&all.statusA, &all.statusE, &all.statusI,
                                          &all.statusM, &all.statusT, &all.visual};
                for (int t = 0; t < 6; ++t) {
                    const Densities expected = kMembers[t](spectra[n], r.start, r.end, r.step);
                    for (int c = 0; c < 3; ++c)
                        EXPECT_TRUE(same((*got[t])[c], expected[c]))
                            << "table " << t << " row " << c << ": " << (*got[t])[c] << " vs " << expected[c];
                }
            }
        }
    }
}

} // namespace
} // namespace kv
