#include "colour/TM30.h"
#include "colour/TM30Bins.h"

#include "colour/CCT.h"
#include "colour/CIECAM02.h"
#include "colour/ColourSpaces.h"
#include "colour/Illuminants.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace kv {
namespace {

class TM30Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

const double kPi = 4.0 * std::atan(1.0);
constexpr double kPerfectFidelity = 100.000454; // 10 ln(e^10 + 1)
constexpr int kF1 = 7, kF2 = 8;                 // rows of the built-in illuminant table

double RobertsonCCT(const Spectrum401& spd)
{
    const XYZ xyz = ComputeEmissiveXYZ(spd, 0);
    const Chromaticity c = XYZtoxy(xyz.X, xyz.Y, xyz.Z);
    double t = -1;
    CCTRobertson(c.x, c.y, t);
    return t;
}

double Y10Sum(const Spectrum401& spd)
{
    double sum = 0;
    for (int i = 0; i < kGridSize; ++i)
        sum += spd[i] * gCIE1964yBar[i];
    return sum;
}

Spectrum401 Normalised(const Spectrum401& spd)
{
    const double y = Y10Sum(spd);
    Spectrum401 out;
    for (int i = 0; i < kGridSize; ++i)
        out[i] = spd[i] * 100.0 / y;
    return out;
}

// CIE FL2 as rated by the CIE 224:2017 and ANSI/IES TM-30-18 calculators.
TEST_F(TM30Test, FluorescentF2GivesThePublishedResults)
{
    const Spectrum401& f2 = gIlluminantSPD[kF2];
    TM30Result r;
    ASSERT_TRUE(ComputeTM30(RobertsonCCT(f2), f2, r));
    EXPECT_NEAR(r.TMRf, 70.1, 0.1);
    EXPECT_NEAR(r.TMRg, 86, 0.5);

    // Sample fidelities, to one decimal (CIE 224:2017 calculator).
    const double rfi[kTM30Samples] = {
        78.9, 59.0, 66.9, 65.7, 35.8, 66.1, 40.4, 34.7, 95.1, 53.5, 47.4, 44.6, 64.1, 86.6, 71.6, 48.8, 56.1,
        68.9, 56.8, 43.9, 46.9, 46.5, 80.0, 62.6, 48.1, 58.4, 82.0, 84.6, 61.5, 69.6, 67.5, 62.3, 73.9, 73.6,
        85.9, 87.5, 79.4, 76.0, 96.6, 92.8, 90.5, 89.1, 83.0, 99.4, 83.1, 80.7, 86.8, 66.1, 79.6, 80.7, 81.3,
        76.1, 68.7, 76.8, 77.0, 66.1, 65.5, 67.4, 78.8, 90.1, 77.5, 86.9, 76.8, 59.7, 61.2, 57.9, 56.2, 62.0,
        72.9, 57.7, 63.7, 84.0, 52.7, 96.2, 66.6, 56.6, 76.2, 63.3, 81.8, 84.5, 73.5, 93.9, 90.9, 85.7, 80.5,
        63.5, 73.7, 69.0, 66.1, 67.5, 92.6, 51.3, 69.5, 40.7, 61.5, 70.2, 80.0, 67.0, 45.0};
    for (int j = 0; j < kTM30Samples; ++j)
        EXPECT_NEAR(r.TMRfces[j], rfi[j], 0.15) << "CES" << j + 1;

    // Local fidelity, chroma shift (%) and hue shift of the 16 hue bins (TM-30-18 calculator, as printed).
    const double lcf[kTM30HueBins] = {60, 61, 53, 68, 80, 88, 77, 73, 76, 62, 70, 77, 81, 71, 64, 65};
    const double rcs[kTM30HueBins] = {-25, -18, -9, 5, 11, 4, -8, -15, -17, -15, -4, 5, 11, 7, -6, -16};
    const double rhs[kTM30HueBins] = {-0.02, 0.14,  0.24,  0.20,  0.09,  -0.07, -0.12, -0.08,
                                      0.01,  0.17,  0.19,  0.11,  -0.08, -0.15, -0.26, -0.17};
    for (int k = 0; k < kTM30HueBins; ++k) {
        EXPECT_NEAR(r.TMlcf[k], lcf[k], 0.55) << "bin " << k + 1;
        EXPECT_NEAR(100 * r.TMrcs[k], rcs[k], 0.55) << "bin " << k + 1;
        EXPECT_NEAR(r.TMrhs[k], rhs[k], 0.0055) << "bin " << k + 1;
    }
}

TEST_F(TM30Test, BinsAreFixedByTheReferenceAndRfByTheMeanDifference)
{
    // Same CCT, very different sources: the samples fall into the same bins, so the reference side of
    // every bin is the same.
    TM30Result f2, f7;
    ASSERT_TRUE(ComputeTM30(4500, gIlluminantSPD[kF2], f2));
    ASSERT_TRUE(ComputeTM30(4500, gIlluminantSPD[13], f7));
    EXPECT_EQ(f2.TMhbinaref, f7.TMhbinaref);
    EXPECT_EQ(f2.TMhbinbref, f7.TMhbinbref);
    EXPECT_EQ(f2.TMxref, f7.TMxref);
    EXPECT_NE(f2.TMhbinatest, f7.TMhbinatest);

    // Rf maps the mean difference; the mapping being convex, it never exceeds the mean sample fidelity.
    for (const TM30Result* r : {&f2, &f7}) {
        double meanDifference = 0, meanFidelity = 0;
        for (int j = 0; j < kTM30Samples; ++j) {
            meanDifference += r->TMdEJab[j] / kTM30Samples;
            meanFidelity += r->TMRfces[j] / kTM30Samples;
            EXPECT_NEAR(r->TMRfces[j], TM30Fidelity(r->TMdEJab[j]), 1e-12);
        }
        EXPECT_NEAR(r->TMRf, TM30Fidelity(meanDifference), 1e-9);
        EXPECT_LE(r->TMRf, meanFidelity);
    }
}

TEST_F(TM30Test, FluorescentF1GivesThePublishedFidelity)
{
    const Spectrum401& f1 = gIlluminantSPD[kF1];
    TM30Result r;
    ASSERT_TRUE(ComputeTM30(RobertsonCCT(f1), f1, r));
    EXPECT_NEAR(r.TMRf, 80.6, 0.1); // CIE 224:2017 calculator
}

TEST_F(TM30Test, TemperatureRangeIsInclusive)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double cct;
        bool done;
    };
    const Case cases[] = {{999.99, false},  {1000, true}, {1200, true}, {25000, true},
                          {25000.01, false}, {-1, false},  {nan, false}};
    const Spectrum401& f2 = gIlluminantSPD[kF2];
    for (const Case& c : cases) {
        TM30Result r;
        r.TMRf = 123;
        r.TMSPDRef[0] = 5;
        r.TMlcf[15] = 7;
        EXPECT_EQ(ComputeTM30(c.cct, f2, r), c.done) << c.cct;
        if (!c.done) {
            EXPECT_EQ(r.TMRf, 123) << c.cct;
            EXPECT_EQ(r.TMSPDRef[0], 5) << c.cct;
            EXPECT_EQ(r.TMlcf[15], 7) << c.cct;
        }
    }
}

TEST_F(TM30Test, ReferenceBlendsPlanckianAndDaylightBetween4000And5000K)
{
    const Spectrum401& f2 = gIlluminantSPD[kF2];
    struct Case {
        double cct;
        double planckWeight;
    };
    const Case cases[] = {{1200, 1.0}, {4000, 1.0}, {4500, 0.5}, {4750, 0.25}, {5000, 0.0}, {25000, 0.0}};
    for (const Case& c : cases) {
        Spectrum401 planck{}, daylight{}, blend{};
        PlanckSPD(c.cct, planck);
        DaylightSPD(c.cct, daylight);
        for (int i = 0; i < kGridSize; ++i)
            blend[i] = c.planckWeight * planck[i] + (1 - c.planckWeight) * daylight[i];
        const Spectrum401 expected = Normalised(blend);
        TM30Result r;
        ASSERT_TRUE(ComputeTM30(c.cct, f2, r)) << c.cct;
        for (int i = 0; i < kGridSize; ++i)
            ASSERT_NEAR(r.TMSPDRef[i], expected[i], 1e-12 * expected[i] + 1e-15) << c.cct << " at " << i;
    }
}

TEST_F(TM30Test, BothSpectraAreScaledToAY10SumOf100)
{
    const Spectrum401& f2 = gIlluminantSPD[kF2];
    TM30Result r;
    ASSERT_TRUE(ComputeTM30(4224, f2, r));
    EXPECT_NEAR(Y10Sum(r.TMSPDRef), 100.0, 1e-10);
    EXPECT_NEAR(Y10Sum(r.TMSPDTst), 100.0, 1e-10);
    EXPECT_EQ(r.TMSPDRefMax, *std::max_element(r.TMSPDRef.begin(), r.TMSPDRef.end()));
    EXPECT_EQ(r.TMSPDTstMax, *std::max_element(r.TMSPDTst.begin(), r.TMSPDTst.end()));
}

TEST_F(TM30Test, ScaleOfTheTestSpectrumDoesNotMatter)
{
    const Spectrum401& f11 = gIlluminantSPD[17];
    Spectrum401 scaled;
    for (int i = 0; i < kGridSize; ++i)
        scaled[i] = f11[i] * 613.0;
    TM30Result a, b;
    ASSERT_TRUE(ComputeTM30(4000, f11, a));
    ASSERT_TRUE(ComputeTM30(4000, scaled, b));
    EXPECT_NEAR(a.TMRf, b.TMRf, 1e-10);
    EXPECT_NEAR(a.TMRg, b.TMRg, 1e-10);
    for (int i = 0; i < kGridSize; ++i)
        ASSERT_NEAR(a.TMSPDTst[i], b.TMSPDTst[i], 1e-12);
    for (int j = 0; j < kTM30Samples; ++j)
        ASSERT_NEAR(a.TMdEJab[j], b.TMdEJab[j], 1e-10);
    for (int k = 0; k < kTM30HueBins; ++k) {
        EXPECT_NEAR(a.TMrcs[k], b.TMrcs[k], 1e-12);
        EXPECT_NEAR(a.TMrhs[k], b.TMrhs[k], 1e-12);
        EXPECT_NEAR(a.TMxtst[k], b.TMxtst[k], 1e-12);
    }
}

TEST_F(TM30Test, ASourceEqualToItsReferenceRendersPerfectly)
{
    for (double cct : {2700.0, 4500.0, 6500.0}) {
        // Built on a different scale from the reference, and for the blend from its two components.
        Spectrum401 planck{}, daylight{}, test{};
        PlanckSPD(cct, planck);
        DaylightSPD(cct, daylight);
        const double m = cct <= 4000 ? 1.0 : cct >= 5000 ? 0.0 : (5000 - cct) / 1000;
        for (int i = 0; i < kGridSize; ++i)
            test[i] = 3.0 * (m * planck[i] + (1 - m) * daylight[i]);
        TM30Result r;
        ASSERT_TRUE(ComputeTM30(cct, test, r)) << cct;
        EXPECT_NEAR(r.TMRf, kPerfectFidelity, 1e-6) << cct;
        EXPECT_NEAR(r.TMRg, 100.0, 1e-9) << cct;
        for (int j = 0; j < kTM30Samples; ++j) {
            ASSERT_NEAR(r.TMdEJab[j], 0.0, 1e-9) << cct;
            ASSERT_NEAR(r.TMRfces[j], kPerfectFidelity, 1e-6) << cct;
        }
        for (int k = 0; k < kTM30HueBins; ++k) {
            EXPECT_NEAR(r.TMrcs[k], 0.0, 1e-10) << cct;
            EXPECT_NEAR(r.TMrhs[k], 0.0, 1e-10) << cct;
            EXPECT_NEAR(r.TMxtst[k], r.TMxref[k], 1e-10) << cct;
            EXPECT_NEAR(r.TMytst[k], r.TMyref[k], 1e-10) << cct;
            EXPECT_NEAR(r.TMlcf[k], kPerfectFidelity, 1e-6) << cct;
            EXPECT_NEAR(std::hypot(r.TMxref[k], r.TMyref[k]), 1.0, 1e-15) << cct;
            // Each bin's mean reference hue lies inside the bin.
            const double hue = std::atan2(r.TMyref[k], r.TMxref[k]) * 180 / kPi;
            const double h = hue < 0 ? hue + 360 : hue;
            EXPECT_GE(h, 22.5 * k) << cct;
            EXPECT_LT(h, 22.5 * (k + 1)) << cct;
        }
    }
}

TEST_F(TM30Test, SpectraWithoutLuminanceAreNotAvailable)
{
    Spectrum401 zero{};
    Spectrum401 nan;
    nan.fill(std::numeric_limits<double>::quiet_NaN());
    for (const Spectrum401* spd : {&zero, &nan}) {
        TM30Result r;
        r.TMRf = 123;
        r.TMSPDRef[200] = 9;
        EXPECT_FALSE(ComputeTM30(4000, *spd, r));
        EXPECT_EQ(r.TMRf, 123);
        EXPECT_EQ(r.TMSPDRef[200], 9);
    }
}

TEST_F(TM30Test, FidelityScale)
{
    struct Case {
        double difference, fidelity, tolerance;
    };
    const Case cases[] = {{0.0, 100.000454, 5e-7},
                          {1.0, 93.2709, 5e-5},
                          {100.0 / 6.73, 10.0 * std::log(2.0), 1e-12},
                          {1000.0, 0.0, 1e-12}};
    for (const Case& c : cases)
        EXPECT_NEAR(TM30Fidelity(c.difference), c.fidelity, c.tolerance) << c.difference;
    EXPECT_GE(TM30Fidelity(1e6), 0.0);

    // Rf comes from the mean difference, which never exceeds the mean of the sample fidelities.
    EXPECT_NEAR(TM30Fidelity(5.0), 66.36, 0.005);
    EXPECT_NEAR((TM30Fidelity(0.0) + TM30Fidelity(10.0)) / 2, 66.54, 0.005);
}

TEST_F(TM30Test, HueBinsIncludeTheirLowerEdge)
{
    struct Case {
        double hue;
        int bin;
    };
    const Case cases[] = {{0.0, 0},   {22.4999, 0},  {22.5, 1},  {180.0, 8}, {337.5, 15},
                          {359.99, 15}, {360.0, -1}, {-0.01, -1}, {std::numeric_limits<double>::quiet_NaN(), -1}};
    for (const Case& c : cases)
        EXPECT_EQ(TM30HueBin(c.hue), c.bin) << c.hue;
}

TM30BinValues Repeat(double v)
{
    TM30BinValues out;
    out.fill(v);
    return out;
}

// Area of the fan of triangles from the origin, by cross products (an independent formula).
double CrossFanArea(const TM30BinValues& a, const TM30BinValues& b)
{
    double area = 0;
    for (int k = 0; k < kTM30HueBins; ++k) {
        const int n = (k + 1) % kTM30HueBins;
        area += 0.5 * std::abs(a[k] * b[n] - a[n] * b[k]);
    }
    return area;
}

TEST_F(TM30Test, GamutAreaIsTheFanOfUnsignedTriangles)
{
    TM30BinValues a{}, b{};
    for (int k = 0; k < kTM30HueBins; ++k) {
        a[k] = std::cos((11.25 + 22.5 * k) * kPi / 180);
        b[k] = std::sin((11.25 + 22.5 * k) * kPi / 180);
    }
    // Regular 16-gon of radius 1.
    EXPECT_NEAR(TM30FanArea(a, b), 8 * std::sin(22.5 * kPi / 180), 1e-12);

    // Irregular radii; then bin 0 (closing triangle with bin 15) moved; then bin 4 on the far side.
    for (int k = 0; k < kTM30HueBins; ++k) {
        a[k] *= 10 + 3 * (k % 5);
        b[k] *= 10 + 3 * (k % 5);
    }
    EXPECT_NEAR(TM30FanArea(a, b), CrossFanArea(a, b), 1e-10);
    a[0] *= 1.7;
    b[0] *= 0.4;
    EXPECT_NEAR(TM30FanArea(a, b), CrossFanArea(a, b), 1e-10);
    a[4] = -a[4];
    b[4] = -b[4];
    EXPECT_NEAR(TM30FanArea(a, b), CrossFanArea(a, b), 1e-10);

    // Neighbours on one ray from the origin: a flat triangle adds nothing and gives no NaN.
    TM30BinValues ca = a, cb = b;
    ca[7] = 2 * ca[6];
    cb[7] = 2 * cb[6];
    const double area = TM30FanArea(ca, cb);
    EXPECT_TRUE(std::isfinite(area));
    EXPECT_NEAR(area, CrossFanArea(ca, cb), 1e-10);
}

// One sample per bin, at hue 22.5 k + 5 degrees (off the bin middle), chroma 20 + k; the test source sees
// every sample with its chroma multiplied by `gain` and its difference `dE`.
TM30BinSums SyntheticBins(double gain, double dE)
{
    TM30BinSums s;
    for (int k = 0; k < kTM30HueBins; ++k) {
        const double hue = 22.5 * k + 5;
        const double c = 20 + k;
        const double a = c * std::cos(hue * kPi / 180), b = c * std::sin(hue * kPi / 180);
        s.Add(k, a, b, gain * a, gain * b, hue, dE);
    }
    return s;
}

TEST_F(TM30Test, GamutIndexFollowsTheSquareOfAUniformChromaGain)
{
    struct Case {
        double gain, rg;
    };
    const Case cases[] = {{1.0, 100.0}, {1.1, 121.0}, {0.8, 64.0}};
    for (const Case& c : cases) {
        TM30Result r;
        ASSERT_TRUE(TM30BinResults(SyntheticBins(c.gain, 0.0), r));
        if (c.gain == 1.0)
            EXPECT_EQ(r.TMRg, 100.0);
        else
            EXPECT_NEAR(r.TMRg, c.rg, 1e-10) << c.gain;
    }
}

TEST_F(TM30Test, ChromaGainGivesLocalShiftsAlongTheBinMiddle)
{
    TM30Result r;
    ASSERT_TRUE(TM30BinResults(SyntheticBins(1.1, 2.0), r));
    for (int k = 0; k < kTM30HueBins; ++k) {
        const double alpha = (22.5 * k + 5) * kPi / 180; // hue of the bin's reference average
        const double phi = (22.5 * k + 11.25) * kPi / 180;
        EXPECT_NEAR(r.TMrcs[k], 0.1 * std::cos(alpha - phi), 1e-12) << k;
        EXPECT_NEAR(r.TMrhs[k], 0.1 * std::sin(alpha - phi), 1e-12) << k;
        // The graphic puts the reference point at the mean hue and moves the test point 0.1 along it.
        EXPECT_NEAR(r.TMxref[k], std::cos(alpha), 1e-12) << k;
        EXPECT_NEAR(r.TMyref[k], std::sin(alpha), 1e-12) << k;
        EXPECT_NEAR(r.TMxtst[k] - r.TMxref[k], 0.1 * std::cos(alpha), 1e-12) << k;
        EXPECT_NEAR(r.TMytst[k] - r.TMyref[k], 0.1 * std::sin(alpha), 1e-12) << k;
        EXPECT_NEAR(r.TMlcf[k], TM30Fidelity(2.0), 1e-12) << k;
        EXPECT_NEAR(r.TMhbinatest[k], 1.1 * r.TMhbinaref[k], 1e-12) << k;
    }
}

TEST_F(TM30Test, BinAveragesAndLocalFidelityAreMeansOverTheBinsSamples)
{
    TM30BinSums s = SyntheticBins(1.0, 1.0);
    // A second sample in bin 3: averages and mean difference move to the middle of the two.
    const double a3 = s.refA[3], b3 = s.refB[3], h3 = s.hue[3];
    s.Add(3, 3 * a3, 3 * b3, 3 * a3, 3 * b3, h3 + 10, 3.0);
    TM30Result r;
    ASSERT_TRUE(TM30BinResults(s, r));
    EXPECT_NEAR(r.TMhbinaref[3], 2 * a3, 1e-12);
    EXPECT_NEAR(r.TMhbinbref[3], 2 * b3, 1e-12);
    EXPECT_NEAR(std::atan2(r.TMyref[3], r.TMxref[3]) * 180 / kPi, h3 + 5, 1e-10);
    EXPECT_NEAR(r.TMlcf[3], TM30Fidelity(2.0), 1e-12);
}

TEST_F(TM30Test, ABinWithoutSamplesIsNaNAndLeavesTheOtherBinsAlone)
{
    TM30Result full;
    ASSERT_TRUE(TM30BinResults(SyntheticBins(1.1, 2.0), full));

    for (const int emptyBin : {0, 9, 15}) { // bins 0 and 15 close the polygon
        TM30BinSums sums = SyntheticBins(1.1, 2.0);
        sums.refA[emptyBin] = sums.refB[emptyBin] = sums.testA[emptyBin] = sums.testB[emptyBin] = 0;
        sums.hue[emptyBin] = sums.difference[emptyBin] = 0;
        sums.count[emptyBin] = 0;
        TM30Result r;
        ASSERT_TRUE(TM30BinResults(sums, r)) << emptyBin;
        EXPECT_TRUE(std::isnan(r.TMRg)) << emptyBin;
        for (int k = 0; k < kTM30HueBins; ++k) {
            const double values[] = {r.TMhbinaref[k], r.TMhbinbref[k], r.TMhbinatest[k], r.TMhbinbtest[k],
                                     r.TMxref[k],     r.TMyref[k],     r.TMxtst[k],      r.TMytst[k],
                                     r.TMrcs[k],      r.TMrhs[k],      r.TMlcf[k]};
            const double expected[] = {full.TMhbinaref[k], full.TMhbinbref[k], full.TMhbinatest[k],
                                       full.TMhbinbtest[k], full.TMxref[k],    full.TMyref[k],
                                       full.TMxtst[k],      full.TMytst[k],    full.TMrcs[k],
                                       full.TMrhs[k],       full.TMlcf[k]};
            for (std::size_t v = 0; v < std::size(values); ++v) {
                if (k == emptyBin) {
                    EXPECT_TRUE(std::isnan(values[v])) << "bin " << k << " value " << v;
                } else {
                    EXPECT_EQ(values[v], expected[v]) << "empty " << emptyBin << " bin " << k << " value " << v;
                }
            }
        }
    }
}

TEST_F(TM30Test, ReferenceWithoutChromaIsNotAvailable)
{
    TM30BinSums neutral;
    for (int k = 0; k < kTM30HueBins; ++k)
        neutral.Add(k, 0, 0, 1, 1, 22.5 * k, 0);
    TM30Result r;
    EXPECT_FALSE(TM30BinResults(neutral, r));
    EXPECT_EQ(TM30FanArea(Repeat(0), Repeat(0)), 0.0);
}

// How many of the 99 samples fall into each hue bin under a (normalised) reference, from their CIECAM02
// hue as CAM02-UCS takes it: La = 100, average surround, the reference's own white.
std::array<int, kTM30HueBins> SamplesPerBin(const Spectrum401& reference)
{
    const XYZ raw = ComputeEmissiveXYZ(reference, 1);
    const XYZ white{100 * raw.X / raw.Y, 100, 100 * raw.Z / raw.Y};
    std::array<int, kTM30HueBins> count{};
    for (int j = 0; j < kTM30Samples; ++j) {
        const std::optional<XYZ> xyz = XYZFromSpectrum(1, reference, gTM30CESReflectance[j]);
        EXPECT_TRUE(xyz.has_value());
        if (!xyz)
            continue;
        const auto cam = CIECAM02Forward(xyz->X, xyz->Y, xyz->Z, white.X, white.Y, white.Z, 100, 0.69, 1, 1);
        EXPECT_TRUE(cam.has_value());
        if (cam)
            ++count[static_cast<int>(std::floor(cam->h / 22.5))];
    }
    return count;
}

// Just above 1000 K the reddish reference crowds the samples' hues so that some bins stay empty. Rf and
// every sample value are still there; only the empty bins' values and Rg, whose polygon lacks a vertex,
// are not.
TEST_F(TM30Test, ReddishReferencesWithEmptyBinsStillGiveFidelity)
{
    for (double cct : {1000.0, 1020.0, 1100.0, 1138.0, 1200.0}) {
        Spectrum401 planck{};
        PlanckSPD(cct, planck);
        for (double& v : planck)
            v *= 7.0;
        TM30Result r;
        ASSERT_TRUE(ComputeTM30(cct, planck, r)) << cct;

        const std::array<int, kTM30HueBins> count = SamplesPerBin(r.TMSPDRef);
        const bool anyEmpty = std::find(count.begin(), count.end(), 0) != count.end();
        if (cct == 1000.0) { // hue bins 4, 6 and 13 as numbered on screen
            EXPECT_EQ(count[3] + count[5] + count[12], 0);
        }
        EXPECT_EQ(anyEmpty, cct < 1139.0) << cct;

        // A Planckian source against its own Planckian reference renders perfectly.
        EXPECT_NEAR(r.TMRf, kPerfectFidelity, 1e-6) << cct;
        for (int j = 0; j < kTM30Samples; ++j) {
            ASSERT_NEAR(r.TMdEJab[j], 0.0, 1e-9) << cct;
            ASSERT_NEAR(r.TMRfces[j], kPerfectFidelity, 1e-6) << cct;
        }
        if (anyEmpty) {
            EXPECT_TRUE(std::isnan(r.TMRg)) << cct;
        } else {
            EXPECT_NEAR(r.TMRg, 100.0, 1e-9) << cct;
        }

        for (int k = 0; k < kTM30HueBins; ++k) {
            const double values[] = {r.TMhbinaref[k], r.TMhbinbref[k], r.TMhbinatest[k], r.TMhbinbtest[k],
                                     r.TMxref[k],     r.TMyref[k],     r.TMxtst[k],      r.TMytst[k],
                                     r.TMrcs[k],      r.TMrhs[k],      r.TMlcf[k]};
            for (const double v : values)
                EXPECT_EQ(std::isnan(v), count[k] == 0) << cct << " bin " << k;
            if (count[k] == 0)
                continue;
            EXPECT_NEAR(r.TMrcs[k], 0.0, 1e-10) << cct << " bin " << k;
            EXPECT_NEAR(r.TMrhs[k], 0.0, 1e-10) << cct << " bin " << k;
            EXPECT_NEAR(r.TMxtst[k], r.TMxref[k], 1e-10) << cct << " bin " << k;
            EXPECT_NEAR(r.TMytst[k], r.TMyref[k], 1e-10) << cct << " bin " << k;
            EXPECT_NEAR(r.TMlcf[k], kPerfectFidelity, 1e-6) << cct << " bin " << k;
        }
    }
}

// A source that is not its own reference: fidelity falls below 100, and empty bins stay confined.
TEST_F(TM30Test, FluorescentSourceAtOneThousandKelvinKeepsItsSampleValues)
{
    TM30Result r;
    ASSERT_TRUE(ComputeTM30(1000, gIlluminantSPD[kF2], r));
    EXPECT_TRUE(std::isfinite(r.TMRf));
    EXPECT_LT(r.TMRf, 90.0);
    EXPECT_GE(r.TMRf, 0.0);
    double meanDifference = 0;
    for (int j = 0; j < kTM30Samples; ++j) {
        ASSERT_TRUE(std::isfinite(r.TMdEJab[j])) << j;
        ASSERT_NEAR(r.TMRfces[j], TM30Fidelity(r.TMdEJab[j]), 1e-12) << j;
        meanDifference += r.TMdEJab[j] / kTM30Samples;
    }
    EXPECT_NEAR(r.TMRf, TM30Fidelity(meanDifference), 1e-9);
    EXPECT_TRUE(std::isnan(r.TMRg));

    const std::array<int, kTM30HueBins> count = SamplesPerBin(r.TMSPDRef);
    for (int k = 0; k < kTM30HueBins; ++k) {
        EXPECT_EQ(std::isnan(r.TMlcf[k]), count[k] == 0) << k;
        EXPECT_EQ(std::isnan(r.TMrcs[k]), count[k] == 0) << k;
        EXPECT_EQ(std::isnan(r.TMxtst[k]), count[k] == 0) << k;
    }
}

} // namespace
} // namespace kv
