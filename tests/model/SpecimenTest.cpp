// The specimen record, its resampling onto the 1-nm grid, the colorimetry pipeline and the deep copy.
#include "model/Specimen.h"

#include "colour/CCT.h"
#include "colour/CIECAM02.h"
#include "colour/ColourRendering.h"
#include "colour/ColourSpaces.h"
#include "colour/Density.h"
#include "colour/DominantWavelength.h"
#include "colour/RGBSpaces.h"
#include "colour/ReferenceTables.h"
#include "colour/Sprague.h"
#include "colour/TM30.h"
#include "colour/Tristimulus.h"
#include "colour/Whiteness.h"
#include "model/Statistics.h"

#include "model/SrgbFixture.h"

#include "SpecimenBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace kv {
namespace {

// Positions in the gIlluminantSPD table, so they must follow its order. The checks that expect
// 6504 K from the spectrum at kD65 would fail if that entry moved.
constexpr int kD65 = 4;
constexpr int kIllA = 0;

// SrgbFixture supplies srgb_ and invGamma_, the matrix and gamma arguments that both Compute and
// the expected XYZtoRGB8 values need. Sharing them is what lets the colour results be compared for
// equality.
class SpecimenTest : public test::SrgbFixture {
protected:
    // Samples every `step` nm from start to end, value f(wavelength).
    static void Fill(Specimen& s, SpectrumType type, std::int64_t start, std::int64_t end, std::int64_t step,
                     const std::function<double(double)>& f)
    {
        // The end wavelength is inclusive: 380 to 780 in steps of 10 gives 400 / 10 + 1 = 41
        // samples. The step must not be zero, and a range that is no whole number of steps stops
        // at the last sample before the end.
        s.Type = type;
        s.DataStart = start;
        s.DataEnd = end;
        s.DataInc = step;
        // ResizeSampledData also sets NumData, which bounds the loop below, so it has to come
        // before the values are written. A failed ASSERT here marks the test as failed but returns
        // only from Fill, and the calling test runs on.
        ASSERT_TRUE(s.ResizeSampledData((end - start) / step + 1));
        for (std::int64_t k = 0; k < s.NumData; ++k)
            s.DataOriginal[static_cast<std::size_t>(k)] = f(static_cast<double>(start + k * step));
    }

    // A smooth reflectance with a peak in the green and a rise into the red.
    static double Greenish(double w)
    {
        // The three terms stay between 0.1 and 0.9 together, so the curve is a possible
        // reflectance. At 530 nm it is about 0.1 + 0.5 = 0.6; at 650 nm the red step is at half
        // height and the value is about 0.1 + 0.15 = 0.25.
        return 0.1 + 0.5 * std::exp(-std::pow((w - 530.0) / 40.0, 2)) + 0.3 / (1.0 + std::exp(-(w - 650.0) / 15.0));
    }

    // Runs the whole pipeline with fixed viewing settings, so that a test varies only the
    // observer, the illuminant and the reference. It needs no earlier Init1nmData call: the
    // pipeline resamples by itself while Data1nmAvailable is false, and otherwise works from the
    // 1-nm data already there.
    bool Compute(Specimen& s, int observer, const Spectrum401& illuminant, bool relative = false,
                 const Specimen* reference = nullptr)
    {
        // The four numbers after the null pointer are the ones a test must also give
        // CIECAM02Forward to get equal results. The first two come back in the record as
        // CIECAM02La and CIECAM02ccoef.
        return s.ComputeColorimetry(observer, illuminant, relative, reference, false, nullptr, 64.0, 0.69, 1.0,
                                    1.0, srgb_, invGamma_, kCompandingSRGB);
    }
};

TEST_F(SpecimenTest, NewSpecimenHoldsDefaults)
{
    const Specimen s;
    EXPECT_EQ(s.NumData, 0);
    EXPECT_EQ(s.Type, SpectrumType::EmissiveLight);
    EXPECT_EQ(s.observer, 0);
    EXPECT_EQ(s.IlluminantIndex, 0);
    EXPECT_FALSE(s.Data1nmAvailable);
    EXPECT_FALSE(s.CIEWIAvailable);
    EXPECT_FALSE(s.DrawWithSpecColor);
    EXPECT_FALSE(s.ResultsAvailable);
    EXPECT_EQ(s.SpecColor, Colour32{});
    EXPECT_EQ(s.SpotColor, Colour32{});
    for (const double v : s.Copy1nm())
        EXPECT_EQ(v, 0.0);
    // Arrays that hold nothing read as zeros at every index the record has ever had.
    EXPECT_EQ(ValueAt(s.CRIR, 13), 0.0);
    // These are the last valid positions: 98 for the 99 TM-30 samples and 400 for the 780-nm grid
    // point. ValueAt is needed because indexing the empty vector directly would be undefined.
    EXPECT_EQ(ValueAt(s.TMRfces, 98), 0.0);
    EXPECT_EQ(ValueAt(s.Data1nmRel, 400), 0.0);
}

TEST_F(SpecimenTest, SampledDataAreBoundedAtThreeThousandAndOneValues)
{
    Specimen s;
    // The second argument asks for the spread arrays as well, which is why DataStdDev grows along
    // with DataOriginal.
    ASSERT_TRUE(s.ResizeSampledData(kMaxSampledValues, true));
    EXPECT_EQ(s.DataOriginal.size(), 3001u);
    EXPECT_EQ(s.DataStdDev.size(), 3001u);
    s.DataOriginal[3000] = 1.5;

    // A refused size, one too many or negative, must leave the record whole: the count, the array
    // length and the value stored in the last slot are checked after both calls.
    EXPECT_FALSE(s.ResizeSampledData(kMaxSampledValues + 1));
    EXPECT_FALSE(s.ResizeSampledData(-1));
    EXPECT_EQ(s.NumData, 3001);
    EXPECT_EQ(s.DataOriginal.size(), 3001u);
    EXPECT_EQ(s.DataOriginal[3000], 1.5);

    // Leaving out the flag drops the spread arrays instead of cutting them to the new length, so
    // DataMax is empty and not 36 long.
    ASSERT_TRUE(s.ResizeSampledData(36));
    EXPECT_EQ(s.DataOriginal.size(), 36u);
    EXPECT_TRUE(s.DataMax.empty()); // no spread asked for: nothing held
}

TEST_F(SpecimenTest, TenNmDataAreInterpolatedAndZeroBeyondTheirEnd)
{
    Specimen s;
    Fill(s, SpectrumType::Reflective, 380, 730, 10, Greenish);
    ASSERT_TRUE(s.Init1nmData());

    EXPECT_EQ(s.DataVStart, 380);
    EXPECT_EQ(s.DataVEnd, 730);
    EXPECT_EQ(s.DataVNumData, 36);
    EXPECT_EQ(s.DataVOriginal, s.DataOriginal);

    // The expected spectrum comes straight from the Sprague routine with the same 36 samples, so
    // the record must add nothing of its own. The last sample at 730 nm is grid index 350; the 50
    // grid points after it are not extrapolated.
    Spectrum401 expected{};
    ASSERT_TRUE(SpragueTo1nmFrom10nm(s.DataOriginal, 380, 730, 10, 36, expected));
    EXPECT_EQ(s.Copy1nm(), expected);
    for (int w = 731; w <= 780; ++w)
        EXPECT_EQ(s.Copy1nm()[w - 380], 0.0) << w;
    EXPECT_TRUE(s.Data1nmAvailable);
}

TEST_F(SpecimenTest, DataStartingBelowTheGridKeepOnlyTheVisibleSamples)
{
    Specimen s;
    // 360 to 750 nm holds 40 samples. Those at 360 and 370 lie below the grid, which leaves 38 and
    // makes index 2 of DataOriginal the first one kept.
    Fill(s, SpectrumType::Reflective, 360, 750, 10, Greenish);
    ASSERT_TRUE(s.Init1nmData());
    EXPECT_EQ(s.DataVStart, 380);
    EXPECT_EQ(s.DataVEnd, 750);
    EXPECT_EQ(s.DataVNumData, 38);
    ASSERT_EQ(s.DataVOriginal.size(), 38u);
    EXPECT_EQ(s.DataVOriginal[0], s.DataOriginal[2]); // the 380-nm sample
    // The interpolation passes through the samples themselves, so at 380 nm the curve must return
    // the sampled value up to rounding.
    EXPECT_NEAR(s.Copy1nm()[0], Greenish(380), 1e-12);
    for (int w = 751; w <= 780; ++w)
        EXPECT_EQ(s.Copy1nm()[w - 380], 0.0) << w;
}

TEST_F(SpecimenTest, OneNmDataAreCopiedAtTheirOwnWavelengths)
{
    Specimen s;
    // A value that the new data cannot produce, so that any grid point Init1nmData failed to
    // overwrite or clear would show.
    s.Edit1nm().fill(7.0); // left from an earlier spectrum
    Fill(s, SpectrumType::Reflective, 400, 700, 1, [](double w) { return (w - 550.0) / 1000.0; });
    ASSERT_TRUE(s.Init1nmData());
    // Grid index i stands for 380 + i nm, so 400 to 700 nm falls on indices 20 to 320. Equality
    // can be exact because 1-nm data pass through without interpolation and both sides do the same
    // arithmetic on whole numbers.
    for (int i = 20; i <= 320; ++i)
        EXPECT_EQ(s.Copy1nm()[i], (380.0 + i - 550.0) / 1000.0) << i; // negative values kept as they are
    // Nothing of the earlier spectrum survives outside the new range.
    for (int i : {0, 19, 321, 400})
        EXPECT_EQ(s.Copy1nm()[i], 0.0) << i;
}

TEST_F(SpecimenTest, StartOffTheStepGridIsResampledAtTrueWavelengths)
{
    // A straight line: Sprague interpolation reproduces it exactly, so every grid value must be the
    // line's value at that very wavelength, not at a wavelength shifted by the 5-nm offset.
    const auto line = [](double w) { return 0.2 + 0.001 * (w - 375.0); };
    Specimen s;
    Fill(s, SpectrumType::Reflective, 375, 775, 10, line);
    ASSERT_TRUE(s.Init1nmData());
    // The samples lie at 375, 385, 395 and so on. The first of the 41 is below the grid, so the
    // visible range begins at 385 and not at 380, with 40 samples left. Grid indices 0 to 4
    // therefore come before the data and stay zero.
    EXPECT_EQ(s.DataVStart, 385);
    EXPECT_EQ(s.DataVEnd, 775);
    EXPECT_EQ(s.DataVNumData, 40);
    EXPECT_EQ(s.DataVOriginal[0], line(385));
    for (int w = 380; w < 385; ++w)
        EXPECT_EQ(s.Copy1nm()[w - 380], 0.0) << w;
    for (int w = 385; w <= 775; ++w)
        EXPECT_NEAR(s.Copy1nm()[w - 380], line(w), 1e-12) << w;
    for (int w = 776; w <= 780; ++w)
        EXPECT_EQ(s.Copy1nm()[w - 380], 0.0) << w;
}

TEST_F(SpecimenTest, UnusableSamplingIsRefusedAndNothingIsAvailable)
{
    struct Case {
        const char* what;
        std::int64_t start, end, step;
    };
    // The cases fail for different reasons: a step that is not supported or not positive, too few
    // samples to resample, and ranges without a single sample between 380 and 780 nm. The row with
    // 400 to 440 nm has (440 - 400) / 10 + 1 = 5 samples.
    const Case cases[] = {
        {"unsupported step", 380, 730, 7},  {"step of zero", 380, 380, 0},    {"negative step", 780, 380, -10},
        {"five samples", 400, 440, 10},     {"one 1-nm sample", 500, 500, 1}, {"beyond the grid", 800, 900, 10},
        {"below the grid", 200, 370, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Specimen s;
        s.Type = SpectrumType::Reflective;
        s.DataStart = c.start;
        s.DataEnd = c.end;
        s.DataInc = c.step;
        // A step of zero cannot be divided by, so steps that are not positive get a fixed count of
        // 5. This gives the record real values to hold, and the refusal cannot come from an empty
        // array.
        const std::int64_t n = c.step > 0 ? (c.end - c.start) / c.step + 1 : 5;
        ASSERT_TRUE(s.ResizeSampledData(n));
        std::fill(s.DataOriginal.begin(), s.DataOriginal.end(), 0.5);
        // Different from the 0.5 of the samples, so that a resampling which began to write before
        // it refused would be noticed.
        s.Edit1nm().fill(0.25);

        EXPECT_FALSE(s.Init1nmData());
        EXPECT_FALSE(s.Data1nmAvailable);
        EXPECT_EQ(s.Copy1nm()[200], 0.25); // untouched

        // With Data1nmAvailable still false the pipeline tries the resampling again, and must stop
        // on its failure before it writes a result. Yt and Lstar are therefore still at their
        // defaults.
        EXPECT_FALSE(Compute(s, 0, gIlluminantSPD[kD65]));
        EXPECT_FALSE(s.ResultsAvailable);
        EXPECT_EQ(s.Yt, 0.0);
        EXPECT_EQ(s.Lstar, 0.0);
    }
}

TEST_F(SpecimenTest, CountsThatDisagreeWithTheArrayNeverReadBeyondIt)
{
    Specimen s;
    Fill(s, SpectrumType::Reflective, 380, 780, 10, Greenish);
    s.NumData = 41;
    s.DataOriginal.resize(20); // fewer values than the count claims: only those held are used
    ASSERT_TRUE(s.Init1nmData());
    // The 20 values held run from 380 nm in steps of 10, so the last lies at 380 + 19 * 10 = 570
    // nm, although DataEnd still says 780.
    EXPECT_EQ(s.DataVEnd, 570);
    EXPECT_EQ(s.DataVNumData, 20);
}

TEST_F(SpecimenTest, MaximumOfTheResampledSpectrum)
{
    // A spectrum of zeros still has a maximum, at the first grid point, because the search starts
    // from a value slightly below zero.
    Specimen zeros;
    Fill(zeros, SpectrumType::Reflective, 380, 780, 10, [](double) { return 0.0; });
    ASSERT_TRUE(zeros.Init1nmData());
    EXPECT_EQ(zeros.NmMax1nm, 380.0);
    EXPECT_EQ(zeros.MaxVal1nm, 0.0);

    Specimen twin;
    // Two equal peaks: the one at the shorter wavelength wins, so a later equal value must not
    // replace the maximum already found.
    Fill(twin, SpectrumType::Reflective, 380, 780, 1, [](double w) { return w == 500 || w == 600 ? 0.9 : 0.1; });
    ASSERT_TRUE(twin.Init1nmData());
    EXPECT_EQ(twin.NmMax1nm, 500.0);
    EXPECT_EQ(twin.MaxVal1nm, 0.9);

    Specimen negative;
    // No value here exceeds the starting value of the search, so both fields keep their starting
    // values. A maximum wavelength of -999 therefore means that nothing at or above zero was
    // found.
    Fill(negative, SpectrumType::Reflective, 380, 780, 1, [](double) { return -1.0; });
    ASSERT_TRUE(negative.Init1nmData());
    EXPECT_EQ(negative.NmMax1nm, -999.0);
    EXPECT_EQ(negative.MaxVal1nm, -9.99999999e-99);
}

// The pipeline's results are those of the colorimetry functions called one by one.
TEST_F(SpecimenTest, ReflectiveResultsMatchTheColorimetryFunctions)
{
    // Most comparisons below use exact equality on purpose: the pipeline must call the same
    // functions with the same arguments. Recomputing a value another way, even with a difference
    // in the last bit only, would fail them.
    const Spectrum401& d65 = gIlluminantSPD[kD65];
    for (const int observer : {0, 1}) {
        SCOPED_TRACE(observer);
        Specimen s;
        Fill(s, SpectrumType::Reflective, 380, 780, 10, Greenish);
        ASSERT_TRUE(Compute(s, observer, d65, true, nullptr)); // the relative flag has no meaning here
        EXPECT_TRUE(s.ResultsAvailable);
        EXPECT_EQ(s.observer, observer);

        // The illuminant taken relative to itself is the white point, which puts its Y at 100 up
        // to rounding. This white enters the CIELAB, CIELUV, CIECAM02 and dominant wavelength
        // values that follow, so a wrong one would show in many checks at once.
        const XYZ white = *RelativeEmissiveXYZ(d65, d65, observer);
        EXPECT_EQ(s.Xn, white.X);
        EXPECT_DOUBLE_EQ(s.Yn, 100.0);
        EXPECT_EQ(s.Zn, white.Z);
        // Copy1nm is read only after Compute, which has made the resampled spectrum. Using that
        // spectrum here, and not the 10-nm samples, is what makes the tristimulus values agree
        // exactly.
        const XYZ xyz = *XYZFromSpectrum(observer, d65, s.Copy1nm());
        EXPECT_EQ(s.Xt, xyz.X);
        EXPECT_EQ(s.Yt, xyz.Y);
        EXPECT_EQ(s.Zt, xyz.Z);
        EXPECT_EQ(s.Photometric, xyz.Y);

        const Chromaticity xy = XYZtoxy(xyz.X, xyz.Y, xyz.Z);
        EXPECT_EQ(s.xc, xy.x);
        EXPECT_EQ(s.yc, xy.y);
        const Lab lab = XYZtoLab(xyz.X, xyz.Y, xyz.Z, white.X, white.Y, white.Z);
        EXPECT_EQ(s.Lstar, lab.L);
        EXPECT_EQ(s.astar, lab.a);
        EXPECT_EQ(s.bstar, lab.b);
        const ChromaHue ch = abToCh(lab.a, lab.b);
        EXPECT_EQ(s.Cstarab, ch.C);
        EXPECT_EQ(s.hab, ch.h);
        const LuvPrime lp = XYZtoLuvPrime(xyz.X, xyz.Y, xyz.Z, white.X, white.Y, white.Z);
        EXPECT_EQ(s.uprime, lp.uPrime);
        EXPECT_EQ(s.vprime, lp.vPrime);
        const Luv luv = XYZtoLuv(xyz.X, xyz.Y, xyz.Z, white.X, white.Y, white.Z);
        EXPECT_EQ(s.ustar, luv.u);
        EXPECT_EQ(s.vstar, luv.v);
        const ChromaHueSaturation chs = LuvToChs(luv.L, luv.u, luv.v);
        EXPECT_EQ(s.Cstaruv, chs.C);
        EXPECT_EQ(s.huv, chs.h);
        EXPECT_EQ(s.suv, chs.s);

        const CIECAM02Result cam = *CIECAM02Forward(xyz.X, xyz.Y, xyz.Z, white.X, white.Y, white.Z, 64.0, 0.69,
                                                    1.0, 1.0);
        EXPECT_EQ(s.CIECAM02La, 64.0);
        EXPECT_EQ(s.CIECAM02ccoef, 0.69);
        EXPECT_EQ(s.JCAM02, cam.J);
        EXPECT_EQ(s.CCAM02, cam.C);
        EXPECT_EQ(s.HCAM02, cam.h);
        EXPECT_EQ(s.aCAM02, cam.a);
        EXPECT_EQ(s.bCAM02, cam.b);

        const RGB8 rgb = XYZtoRGB8(xyz.X, xyz.Y, xyz.Z, srgb_, invGamma_, kCompandingSRGB);
        EXPECT_EQ(s.SpecColor, Colour32::fromRgb(rgb.red, rgb.green, rgb.blue));
        EXPECT_TRUE(s.SpecColor.isOpaque());
        EXPECT_EQ(s.RGBClipped, rgb.clipped);

        // The specimen goes in as chromaticity x, y but the white as tristimulus X, Y, Z. The
        // order of the arguments matters, since they are all plain doubles.
        const DominantWavelengthResult dw = DominantWavelength(xy.x, xy.y, white.X, white.Y, white.Z);
        EXPECT_EQ(s.domwave, dw.wavelength);
        EXPECT_EQ(s.pe, dw.purity);
        EXPECT_GT(s.domwave, 500.0); // a green-yellow
        EXPECT_LT(s.domwave, 600.0);

        EXPECT_EQ(s.SNI, ComputeSNI(s.Copy1nm(), 380, 780, 1));
        // Only the returned availability is compared for this green specimen. The whiteness and
        // tint values themselves are checked on a neutral reflector in a later test.
        double wi = 0.0, ti = 0.0;
        EXPECT_EQ(s.CIEWIAvailable, WhitenessTint(observer, s.Copy1nm(), wi, ti));

        // The density results are read by position: 0, 1 and 2 are red, green and blue for Status
        // A and T. In the visual result, position 0 goes to Vdens and position 2 to ISO2dens.
        const Densities a = DensityStatusA(s.Copy1nm(), 380, 780, 1);
        const Densities t = DensityStatusT(s.Copy1nm(), 380, 780, 1);
        const Densities v = DensityVisual(s.Copy1nm(), 380, 780, 1);
        EXPECT_EQ(s.AdensR, a[0]);
        EXPECT_EQ(s.AdensB, a[2]);
        EXPECT_EQ(s.TdensG, t[1]);
        EXPECT_EQ(s.Vdens, v[0]);
        EXPECT_EQ(s.ISO2dens, v[2]);

        // The tolerance is relative to the sum, which leaves room for rounding only. Radiometric
        // must then be the very same number as SumSpectrum.
        double sum = 0.0;
        for (const double x : s.Copy1nm())
            sum += x;
        EXPECT_NEAR(s.SumSpectrum, sum, 1e-12 * sum);
        EXPECT_EQ(s.Radiometric, s.SumSpectrum);

        // Light-source analyses belong to emissive specimens only.
        EXPECT_EQ(s.CCT, 0.0);
        EXPECT_TRUE(s.CRIR.empty());
        EXPECT_TRUE(s.TMRfces.empty());
    }
}

TEST_F(SpecimenTest, StatisticsCoverTheVisibleSamples)
{
    Specimen s;
    Fill(s, SpectrumType::Reflective, 400, 700, 10, Greenish);
    ASSERT_TRUE(Compute(s, 0, gIlluminantSPD[kD65]));
    EXPECT_EQ(s.DataVStart, 400);
    EXPECT_EQ(s.DataVEnd, 700);
    EXPECT_EQ(s.DataVNumData, 31);
    const auto it = std::max_element(s.DataOriginal.begin(), s.DataOriginal.end());
    EXPECT_EQ(s.MaxVal, *it);
    // Turns the position of the largest sample back into a wavelength. For this curve the peak is
    // at position 13, which gives 400 + 10 * 13 = 530 nm.
    EXPECT_EQ(s.NmMax, 400.0 + 10.0 * static_cast<double>(it - s.DataOriginal.begin()));
    EXPECT_EQ(s.MinVal, *std::min_element(s.DataOriginal.begin(), s.DataOriginal.end()));
    // The spread and the mean are taken over the 31 samples as measured, not over the 301
    // interpolated grid values. Only the uniformity index below uses the grid.
    EXPECT_EQ(s.SDev, StdDev(s.DataOriginal));
    double sum = 0.0;
    for (const double v : s.DataOriginal)
        sum += v;
    EXPECT_DOUBLE_EQ(s.Mean, sum / 31.0);
    // Uniformity over the 301 grid values from 400 to 700 nm.
    EXPECT_EQ(s.SNI, ComputeSNI(std::span<const double>(s.Copy1nm().data() + 20, 301), 400, 700, 1));

    Specimen wide;
    // The samples at 360 and 370 nm are ten times larger than the rest, so they would take over
    // the maximum and the deviation if they were counted. Without them the 38 remaining values are
    // equal: the maximum is the first, at 380 nm, and the deviation is zero.
    Fill(wide, SpectrumType::Reflective, 360, 750, 10, [](double w) { return w < 380 ? 5.0 : 0.5; });
    ASSERT_TRUE(Compute(wide, 0, gIlluminantSPD[kD65]));
    EXPECT_EQ(wide.DataVNumData, 38);
    EXPECT_EQ(wide.MaxVal, 0.5); // the samples below 380 nm are not counted
    EXPECT_EQ(wide.NmMax, 380.0);
    EXPECT_EQ(wide.SDev, 0.0);
}

TEST_F(SpecimenTest, EmissiveLightGetsAbsoluteValuesTemperatureAndRendering)
{
    const Spectrum401& d65 = gIlluminantSPD[kD65];
    Specimen lamp;
    // The wavelength minus 380 is the index into the illuminant table, so this function may only
    // be sampled from 380 to 780 nm. The factor 0.01 changes the absolute level but not the
    // chromaticity.
    Fill(lamp, SpectrumType::EmissiveLight, 380, 780, 5,
         [&](double w) { return 0.01 * d65[static_cast<std::size_t>(w - 380)]; });
    ASSERT_TRUE(Compute(lamp, 0, d65));

    const XYZ absolute = ComputeEmissiveXYZ(lamp.Copy1nm(), 0);
    EXPECT_EQ(lamp.Xt, absolute.X);
    EXPECT_EQ(lamp.Yt, absolute.Y);
    EXPECT_EQ(lamp.Photometric, lamp.Yt);
    // The white stays that of the illuminant, scaled to 100, although the lamp's own Yt is an
    // absolute value.
    EXPECT_DOUBLE_EQ(lamp.Yn, 100.0);

    double t = 0.0;
    ASSERT_TRUE(CCTRobertson(lamp.xc, lamp.yc, t));
    EXPECT_EQ(lamp.CCT, t);
    EXPECT_NEAR(lamp.CCT, 6504.0, 10.0);

    std::array<double, kTCSRows> ri{}, dE{};
    double ra = 0.0, r14 = 0.0, dc = 0.0;
    // The rendering index needs the temperature and the u', v' chromaticity first, so the pipeline
    // has to compute those before it. The record's own u' and v' can serve here because the lamp
    // was computed for observer 0.
    ColorRenderingIndex(lamp.Copy1nm(), lamp.CCT, lamp.uprime, lamp.vprime, ra, r14, dc, ri, dE);
    EXPECT_EQ(lamp.CRI8, ra);
    EXPECT_EQ(lamp.CRI14, r14);
    EXPECT_EQ(lamp.duv, PlanckianDuv(lamp.xc, lamp.yc)); // from the Planckian locus, not CIE 13.3's reference
    EXPECT_NEAR(lamp.duv, 0.0032, 0.00005);
    // The length is asserted before the elements are read, here and for the TM-30 arrays below. A
    // shorter vector would otherwise be indexed past its end.
    ASSERT_EQ(lamp.CRIR.size(), kCRISampleCount);
    for (std::size_t i = 0; i < kCRISampleCount; ++i) {
        EXPECT_EQ(lamp.CRIR[i], ri[i]);
        EXPECT_EQ(lamp.CRIdEab[i], dE[i]);
    }
    EXPECT_GT(lamp.CRI8, 95.0); // daylight against its own reference

    TM30Result tm;
    ASSERT_TRUE(ComputeTM30(lamp.CCT, lamp.Copy1nm(), tm));
    EXPECT_EQ(lamp.TMRf, tm.TMRf);
    EXPECT_EQ(lamp.TMRg, tm.TMRg);
    EXPECT_EQ(lamp.TMSPDRefMax, tm.TMSPDRefMax);
    ASSERT_EQ(lamp.TMRfces.size(), kTM30SampleCount);
    EXPECT_EQ(lamp.TMRfces[98], tm.TMRfces[98]);
    EXPECT_EQ(lamp.TMdEJab[0], tm.TMdEJab[0]);
    ASSERT_EQ(lamp.TMlcf.size(), kTM30BinCount);
    EXPECT_EQ(lamp.TMlcf[15], tm.TMlcf[15]);
    EXPECT_EQ(lamp.TMhbinbtest[3], tm.TMhbinbtest[3]);
    ASSERT_EQ(lamp.TMSPDTst.size(), static_cast<std::size_t>(kGridSize));
    EXPECT_EQ(lamp.TMSPDTst[200], tm.TMSPDTst[200]);

    // Surface analyses do not run for a light source.
    EXPECT_EQ(lamp.SNI, 0.0);
    EXPECT_EQ(lamp.AdensR, 0.0);
    EXPECT_FALSE(lamp.CIEWIAvailable);
}

TEST_F(SpecimenTest, LightWithoutTemperatureGetsNoRenderingAndKeepsItsTM30)
{
    const Spectrum401& d65 = gIlluminantSPD[kD65];
    Specimen lamp;
    Fill(lamp, SpectrumType::EmissiveLight, 380, 780, 10, [&](double w) { return d65[static_cast<std::size_t>(w - 380)]; });
    ASSERT_TRUE(Compute(lamp, 0, d65));
    ASSERT_FALSE(lamp.TMRfces.empty());
    // Kept from the first, successful computation, to be compared after the second one, in which
    // TM-30 cannot be made.
    const double rf = lamp.TMRf;
    const std::vector<double> fidelities = lamp.TMRfces;

    // Now a deep red source, far beyond the lowest isotemperature line.
    for (std::size_t k = 0; k < lamp.DataOriginal.size(); ++k)
        lamp.DataOriginal[k] = k >= 28 && k <= 32 ? 1.0 : 0.0; // 660-700 nm
    // Without this reset the pipeline would go on using the daylight spectrum resampled by the
    // first call, and the new samples would have no effect.
    lamp.Data1nmAvailable = false;
    ASSERT_TRUE(Compute(lamp, 0, d65));
    // A temperature of -1 marks a chromaticity for which none could be found. The colour rendering
    // arrays keep their full length but are set to zero, unlike the TM-30 results, which are left
    // as they were.
    EXPECT_EQ(lamp.CCT, -1.0);
    EXPECT_EQ(lamp.CRI8, 0.0);
    EXPECT_EQ(lamp.CRI14, 0.0);
    ASSERT_EQ(lamp.CRIR.size(), kCRISampleCount);
    for (std::size_t i = 0; i < kCRISampleCount; ++i) {
        EXPECT_EQ(lamp.CRIR[i], 0.0);
        EXPECT_EQ(lamp.CRIdEab[i], 0.0);
    }
    EXPECT_EQ(lamp.TMRf, rf); // TM-30 could not be made: the former results stay
    EXPECT_EQ(lamp.TMRfces, fidelities);
    EXPECT_GT(lamp.domwave, 600.0);
}

TEST_F(SpecimenTest, MonitorColourGetsTemperatureButNoRendering)
{
    const Spectrum401& d65 = gIlluminantSPD[kD65];
    Specimen white;
    // The same spectrum that gives a light source its full rendering results. Only the type
    // differs, so the type alone must switch off the rendering and TM-30 steps.
    Fill(white, SpectrumType::EmissiveMonitor, 380, 780, 10, [&](double w) { return d65[static_cast<std::size_t>(w - 380)]; });
    ASSERT_TRUE(Compute(white, 0, d65));
    EXPECT_NEAR(white.CCT, 6504.0, 10.0);
    EXPECT_TRUE(white.CRIR.empty());
    EXPECT_EQ(white.CRI8, 0.0);
    EXPECT_TRUE(white.TMRfces.empty());
}

// The correlated colour temperature is defined on the CIE 1931 2 degree chromaticity: D65 is 6504 K under
// either observer (the 10 degree chromaticity would give about 6430 K), and colour rendering follows it.
TEST_F(SpecimenTest, TemperatureAndRenderingFollowTheTwoDegreeChromaticityUnderEitherObserver)
{
    const Spectrum401& d65 = gIlluminantSPD[kD65];
    // For the monitor type the rendering and TM-30 steps do not run, so those comparisons only
    // confirm that both records stay equally empty. The temperature and duv checks carry the
    // weight there.
    for (const SpectrumType type : {SpectrumType::EmissiveLight, SpectrumType::EmissiveMonitor}) {
        SCOPED_TRACE(static_cast<int>(type));
        Specimen two, ten;
        for (Specimen* s : {&two, &ten})
            Fill(*s, type, 380, 780, 5, [&](double w) { return 0.01 * d65[static_cast<std::size_t>(w - 380)]; });
        ASSERT_TRUE(Compute(two, 0, d65));
        ASSERT_TRUE(Compute(ten, 1, d65));
        EXPECT_NE(ten.xc, two.xc); // the displayed chromaticity stays the observer's own
        EXPECT_NEAR(ten.CCT, 6504.0, 3.0);
        // Exact equality shows that the temperature comes from the same 2 degree chromaticity in
        // both records, and not from two estimates that happen to be close.
        EXPECT_EQ(ten.CCT, two.CCT);
        EXPECT_EQ(ten.CRI8, two.CRI8);
        EXPECT_EQ(ten.CRI14, two.CRI14);
        EXPECT_NEAR(ten.duv, two.duv, 1e-12);
        EXPECT_EQ(ten.CRIR, two.CRIR);
        EXPECT_EQ(ten.TMRf, two.TMRf);
        EXPECT_EQ(ten.TMRg, two.TMRg);
    }
}

TEST_F(SpecimenTest, EmissiveRelativeToItselfPutsItsWhiteAtOneHundred)
{
    const Spectrum401& d65 = gIlluminantSPD[kD65];
    const auto lampSpectrum = [](double w) { return 0.5 + 0.002 * (w - 380.0); };
    Specimen lamp;
    Fill(lamp, SpectrumType::EmissiveLight, 380, 780, 10, lampSpectrum);
    Specimen reference;
    Fill(reference, SpectrumType::EmissiveLight, 380, 780, 10, lampSpectrum);
    // The reference is passed as a pointer to const, so the pipeline cannot resample it. Its 1-nm
    // data must exist before the call, or there is no white to scale by.
    ASSERT_TRUE(reference.Init1nmData());

    ASSERT_TRUE(Compute(lamp, 0, d65, true, &reference));
    const XYZ absolute = ComputeEmissiveXYZ(lamp.Copy1nm(), 0);
    // Yt is rescaled so that the reference's Y becomes 100, while Photometric keeps the luminance
    // before scaling. CIELAB and CIECAM02 take the reference as their white too, which is why the
    // specimen comes out neutral.
    EXPECT_DOUBLE_EQ(lamp.Yt, 100.0);
    EXPECT_EQ(lamp.Photometric, absolute.Y); // the absolute value stays
    // Relative to itself the specimen is its own white: CIELAB neutral at L* = 100.
    EXPECT_NEAR(lamp.Lstar, 100.0, 1e-9);
    EXPECT_NEAR(lamp.astar, 0.0, 1e-9);
    EXPECT_NEAR(lamp.bstar, 0.0, 1e-9);
    EXPECT_NEAR(lamp.JCAM02, 100.0, 1e-6);
    // The dominant wavelength still refers to the illuminant's white.
    const DominantWavelengthResult dw = DominantWavelength(lamp.xc, lamp.yc, lamp.Xn, lamp.Yn, lamp.Zn);
    EXPECT_EQ(lamp.domwave, dw.wavelength);
}

TEST_F(SpecimenTest, RelativeCalculationWithoutUsableReferenceChangesNothing)
{
    const Spectrum401& d65 = gIlluminantSPD[kD65];
    Specimen lamp;
    Fill(lamp, SpectrumType::EmissiveMonitor, 380, 780, 10, [](double w) { return 1.0 + 0.001 * w; });
    ASSERT_TRUE(Compute(lamp, 0, d65));
    const Specimen before = lamp;

    Specimen unresampled; // its 1-nm data were never made: Y = 0, no white to be relative to
    unresampled.Type = SpectrumType::EmissiveLight;
    const Specimen* const references[] = {nullptr, &unresampled};
    for (const Specimen* reference : references) {
        // The observer, the illuminant and the viewing settings all differ from those of the first
        // call, for example 20.0 against 64.0. A field written before the reference was checked
        // would therefore no longer match the saved record.
        EXPECT_FALSE(lamp.ComputeColorimetry(1, gIlluminantSPD[kIllA], true, reference, false, nullptr, 20.0, 0.59,
                                             0.9, 0.9, srgb_, invGamma_, kCompandingSRGB));
        // This flag is the one thing that does change: the former numbers are still in the record,
        // but they no longer count as results of the latest call.
        EXPECT_FALSE(lamp.ResultsAvailable);
        // All or nothing: every result is still that of the earlier call.
        EXPECT_EQ(lamp.observer, before.observer);
        EXPECT_EQ(lamp.Xn, before.Xn);
        EXPECT_EQ(lamp.Xt, before.Xt);
        EXPECT_EQ(lamp.Yt, before.Yt);
        EXPECT_EQ(lamp.Lstar, before.Lstar);
        EXPECT_EQ(lamp.CIECAM02La, before.CIECAM02La);
        EXPECT_EQ(lamp.JCAM02, before.JCAM02);
        EXPECT_EQ(lamp.CCT, before.CCT);
        EXPECT_EQ(lamp.MaxVal, before.MaxVal);
        EXPECT_EQ(lamp.SpecColor, before.SpecColor);
    }
}

TEST_F(SpecimenTest, LaterCallsReuseTheOneNmDataUnderNewSettings)
{
    Specimen s;
    Fill(s, SpectrumType::Reflective, 380, 780, 10, Greenish);
    ASSERT_TRUE(Compute(s, 0, gIlluminantSPD[kD65]));
    // Copied by value, so that it still shows the first spectrum after the second computation.
    const Spectrum401 first1nm = s.Copy1nm();
    const double xnD65 = s.Xn;
    const double ltD65 = s.Lstar;

    // Sample 20 is the one at 580 nm. Code that edits DataOriginal has to clear Data1nmAvailable
    // itself if the change is to reach the results.
    s.DataOriginal[20] = 0.0; // not resampled again while Data1nmAvailable holds
    ASSERT_TRUE(Compute(s, 0, gIlluminantSPD[kIllA]));
    EXPECT_EQ(s.Copy1nm(), first1nm);
    EXPECT_NE(s.Xn, xnD65);
    EXPECT_NE(s.Lstar, ltD65);
    EXPECT_EQ(s.Xt, XYZFromSpectrum(0, gIlluminantSPD[kIllA], first1nm)->X);
}

TEST_F(SpecimenTest, UnknownTypeKeepsItsTristimulusValues)
{
    Specimen s;
    Fill(s, SpectrumType::Unknown, 380, 780, 10, Greenish);
    // For this type the pipeline takes the three values as input and derives the rest from them,
    // so they must be set before the call. Here x = 20 / (20 + 30 + 40) = 0.222. Photometric is
    // not written and keeps its zero.
    s.Xt = 20.0;
    s.Yt = 30.0;
    s.Zt = 40.0;
    ASSERT_TRUE(Compute(s, 0, gIlluminantSPD[kD65]));
    EXPECT_EQ(s.Xt, 20.0);
    EXPECT_EQ(s.Yt, 30.0);
    EXPECT_EQ(s.Photometric, 0.0);
    EXPECT_EQ(s.xc, XYZtoxy(20.0, 30.0, 40.0).x);
}

TEST_F(SpecimenTest, WhitenessBelongsToReflectiveSpecimensOnly)
{
    Specimen s;
    Fill(s, SpectrumType::Reflective, 380, 780, 10, [](double) { return 0.9; });
    ASSERT_TRUE(Compute(s, 1, gIlluminantSPD[kD65]));
    ASSERT_TRUE(s.CIEWIAvailable);
    EXPECT_NEAR(s.CIEWI, 90.0, 0.05); // a neutral 90 % reflector: W = Y, T = 0
    EXPECT_NEAR(s.CIETI, 0.0, 0.05);
    const double wi = s.CIEWI;
    const double densityBefore = s.AdensR;

    s.Type = SpectrumType::Transmissive;
    // The edit goes directly into the 1-nm data after they were made. Data1nmAvailable still
    // holds, so the next computation uses 0.5; resampling would bring back the 0.9 of the samples.
    for (double& v : s.Edit1nm())
        v = 0.5;
    ASSERT_TRUE(Compute(s, 1, gIlluminantSPD[kD65]));
    EXPECT_FALSE(s.CIEWIAvailable);
    EXPECT_EQ(s.CIEWI, wi); // kept, but no longer available
    EXPECT_NE(s.AdensR, densityBefore);
    // The density follows the new spectrum: -log10(0.5) is about 0.301, where the earlier 0.9 gave
    // about 0.046.
    EXPECT_NEAR(s.AdensR, -std::log10(0.5), 1e-3);
}

TEST_F(SpecimenTest, ObserverSpecimenGetsCoreAppearanceAndDominantWavelengthOnly)
{
    Specimen s;
    Fill(s, SpectrumType::Observer, 380, 780, 10, Greenish);
    ASSERT_TRUE(Compute(s, 0, gIlluminantSPD[kD65]));
    // The type is passed on because it decides how the spectrum is weighted, so the expected value
    // must be asked for with the Observer type as well.
    const XYZ xyz = *ComputeSpecimenXYZ(s.Copy1nm(), static_cast<int>(SpectrumType::Observer), 0, gIlluminantSPD[kD65]);
    EXPECT_EQ(s.Yt, xyz.Y);
    EXPECT_NE(s.domwave, 0.0);
    EXPECT_EQ(s.CCT, 0.0);
    EXPECT_EQ(s.SNI, 0.0);
    EXPECT_EQ(s.AdensR, 0.0);
}

TEST_F(SpecimenTest, AnIlluminantWithoutLightGivesNoResults)
{
    Specimen s;
    Fill(s, SpectrumType::Reflective, 380, 780, 10, Greenish);
    // A white with Y = 0 cannot be scaled to 100, so the pipeline has to give up before it writes
    // a result, and Lstar keeps its default.
    const Spectrum401 dark{}; // the custom illuminant before one is defined
    EXPECT_FALSE(Compute(s, 0, dark));
    EXPECT_FALSE(s.ResultsAvailable);
    EXPECT_EQ(s.Lstar, 0.0);
}

TEST_F(SpecimenTest, CopyIsIndependentAndKeepsTheTargetsOwnSettings)
{
    Specimen source;
    Fill(source, SpectrumType::Reflective, 380, 780, 10, [](double) { return 0.9; });
    // Fill asks for no spread arrays, so the record is sized again with the flag before DataStdDev
    // is written. The count stays 41.
    ASSERT_TRUE(source.ResizeSampledData(41, true));
    source.DataStdDev[3] = 0.01;
    source.Id1 = "Paper white";
    source.Instrument = "Spectro";
    source.NMeasurements = 4;
    source.SpotColor = Colour32::fromRgb(10, 20, 30);
    ASSERT_TRUE(Compute(source, 1, gIlluminantSPD[kD65]));
    ASSERT_TRUE(source.CIEWIAvailable);

    Specimen target;
    // These settings differ from those of the source, so a copy that overwrote them would be seen.
    target.IlluminantIndex = 7;
    target.CIECAM02La = 31.8;
    target.DrawWithSpecColor = true;
    CopySpecimen(source, target);

    EXPECT_EQ(target.Id1, "Paper white");
    EXPECT_EQ(target.Instrument, "Spectro");
    EXPECT_EQ(target.Type, SpectrumType::Reflective);
    EXPECT_EQ(target.NMeasurements, 4);
    EXPECT_EQ(target.NumData, 41);
    EXPECT_EQ(target.DataOriginal, source.DataOriginal);
    EXPECT_EQ(target.DataStdDev, source.DataStdDev);
    EXPECT_EQ(target.Copy1nm(), source.Copy1nm());
    EXPECT_EQ(target.Lstar, source.Lstar);
    EXPECT_EQ(target.Vdens, source.Vdens);
    EXPECT_EQ(target.observer, 1);
    EXPECT_EQ(target.Xn, source.Xn);
    EXPECT_EQ(target.SpecColor, source.SpecColor);
    EXPECT_EQ(target.SpotColor, source.SpotColor);
    // Not copied: the target's own viewing settings, flags and indices.
    EXPECT_EQ(target.IlluminantIndex, 7);
    EXPECT_EQ(target.CIECAM02La, 31.8);
    EXPECT_TRUE(target.DrawWithSpecColor);
    // The 1-nm values were copied but the flag was not, so the next computation resamples from the
    // copied samples. Whiteness and the maximum are likewise left at the target's own values, here
    // the defaults, until then.
    EXPECT_FALSE(target.Data1nmAvailable);
    EXPECT_FALSE(target.CIEWIAvailable);
    EXPECT_EQ(target.CIEWI, 0.0);
    EXPECT_EQ(target.MaxVal, 0.0);

    // Changing the source afterwards shows that the two records share no storage for the spectrum,
    // the samples or the text.
    source.Edit1nm()[100] = 5.0;
    source.DataOriginal[0] = 5.0;
    source.Id1 = "changed";
    EXPECT_NE(target.Copy1nm()[100], 5.0);
    EXPECT_NE(target.DataOriginal[0], 5.0);
    EXPECT_EQ(target.Id1, "Paper white");

    // The next computation on the copy rebuilds what was not copied.
    ASSERT_TRUE(Compute(target, 1, gIlluminantSPD[kD65]));
    EXPECT_TRUE(target.CIEWIAvailable);
}

// A computed target keeps its own visible-range samples and resampled flag through a copy, yet its 1-nm data
// are the source's, and its next computation works from them. A target whose samples give those data
// already holds no array of its own.
TEST_F(SpecimenTest, CopyOntoAComputedSpecimenBringsTheSourcesOneNanometreData)
{
    Specimen source;
    Fill(source, SpectrumType::Reflective, 380, 780, 10, Greenish);
    ASSERT_TRUE(Compute(source, 0, gIlluminantSPD[kD65]));

    Specimen target;
    // Range, step and values all differ from the source, so whatever the target keeps of its own
    // can be told apart from what the copy brought.
    Fill(target, SpectrumType::Reflective, 400, 700, 5, [](double) { return 0.2; });
    ASSERT_TRUE(Compute(target, 0, gIlluminantSPD[kD65]));
    CopySpecimen(source, target);
    ASSERT_TRUE(target.Data1nmAvailable);
    EXPECT_EQ(target.DataVStart, 400); // its own working data stay
    EXPECT_EQ(target.Copy1nm(), source.Copy1nm());
    // Because Data1nmAvailable is still true, this call does not resample but works from the
    // spectrum the copy brought. The results therefore match the source and not the flat 0.2 of
    // the old samples.
    ASSERT_TRUE(Compute(target, 0, gIlluminantSPD[kD65]));
    EXPECT_EQ(target.Lstar, source.Lstar);
    EXPECT_EQ(target.SNI, source.SNI);
    // Resampling now starts from the copied samples and yields the same spectrum. The record no
    // longer needs a separate array for it, so Data1nmHeld is null while Copy1nm still returns the
    // same values.
    ASSERT_TRUE(target.Init1nmData());
    EXPECT_EQ(target.Data1nmHeld.get(), nullptr);
    EXPECT_EQ(target.Copy1nm(), source.Copy1nm());

    Specimen same;
    Fill(same, SpectrumType::Reflective, 380, 780, 10, Greenish);
    ASSERT_TRUE(Compute(same, 1, gIlluminantSPD[kD65]));
    // Both records hold the same samples, so the source's spectrum is already what the target's
    // own samples give. Storing it again would make the footprint larger than the source's.
    CopySpecimen(source, same);
    EXPECT_EQ(same.Data1nmHeld.get(), nullptr);
    EXPECT_EQ(same.Footprint(), source.Footprint());
}

TEST_F(SpecimenTest, AMoveLeavesTheTargetAsACopyWould)
{
    Specimen lamp; // a light source sampled every 5 nm, with its rendering and TM-30 arrays
    Fill(lamp, SpectrumType::EmissiveLight, 380, 780, 5, [](double w) { return 0.2 + std::exp(-std::pow((w - 600.0) / 60.0, 2)); });
    lamp.Id1 = "A lamp with a name longer than the in-place text buffer";
    lamp.Note = "pasted";
    ASSERT_TRUE(Compute(lamp, 0, gIlluminantSPD[kD65]));
    ASSERT_FALSE(lamp.TMRfces.empty());

    Specimen held; // a reflectance with readings' spread and a 1-nm spectrum set by hand
    Fill(held, SpectrumType::Reflective, 380, 780, 10, Greenish);
    ASSERT_TRUE(held.ResizeSampledData(41, true));
    held.DataStdDev[3] = 0.01;
    held.SpotColor = Colour32::fromRgb(10, 20, 30);
    ASSERT_TRUE(Compute(held, 1, gIlluminantSPD[kD65]));
    // After this edit the spectrum can no longer be derived from the samples, so it has to travel
    // as data of its own. Index 100 is 480 nm.
    held.Edit1nm()[100] = 0.75;

    Specimen owner; // a target with settings, statistics and working data of its own
    Fill(owner, SpectrumType::Reflective, 380, 780, 10, Greenish);
    owner.IlluminantIndex = 7;
    owner.DrawWithSpecColor = true;
    ASSERT_TRUE(Compute(owner, 0, gIlluminantSPD[kIllA]));

    // The members are references, so the loop reads the records above without copying them. They
    // have to outlive the loop and must not be changed by it, since owner serves as both source
    // and target.
    struct Case {
        const char* what;
        const Specimen& source;
        const Specimen& target;
    };
    const Specimen fresh;
    for (const Case& c : {Case{"lamp into a new specimen", lamp, fresh}, Case{"lamp onto a computed specimen", lamp, owner},
                          Case{"held spectrum into a new specimen", held, fresh},
                          Case{"held spectrum onto the same samples", held, owner},
                          Case{"samples onto the same samples", owner, owner}}) {
        // Both ways start from fresh copies of the same target, and the move gets a source of its
        // own to give up. The result of CopySpecimen then serves as the expected value for
        // MoveSpecimen.
        Specimen copied = c.target;
        CopySpecimen(c.source, copied);
        Specimen moved = c.target;
        Specimen givenUp = c.source;
        MoveSpecimen(std::move(givenUp), moved);
        EXPECT_TRUE(test::SameSpecimenBits(moved, copied)) << c.what;
        // Equal contents are not enough: a moved record that also held a 1-nm array which the copy
        // does without would show up here as extra memory.
        EXPECT_EQ(moved.Footprint(), copied.Footprint()) << c.what;
    }
    Specimen self = lamp;
    // Source and target are the same object, so a move that emptied its source would destroy the
    // record.
    MoveSpecimen(std::move(self), self);
    EXPECT_TRUE(test::SameSpecimenBits(self, lamp)) << "a move onto itself changes nothing";
}

TEST_F(SpecimenTest, CopyOntoItselfChangesNothing)
{
    Specimen s;
    Fill(s, SpectrumType::Reflective, 380, 780, 10, Greenish);
    ASSERT_TRUE(Compute(s, 0, gIlluminantSPD[kD65]));
    s.Id1 = "self";
    const Specimen before = s;
    // A copy that cleared the target before reading the source would lose the samples here,
    // because both are the same record.
    CopySpecimen(s, s);
    EXPECT_EQ(s.Id1, "self");
    EXPECT_EQ(s.DataOriginal, before.DataOriginal);
    EXPECT_EQ(s.Copy1nm(), before.Copy1nm());
    EXPECT_EQ(s.Lstar, before.Lstar);
}

TEST_F(SpecimenTest, ReflectiveTenNmSpecimenWithResultsFitsInSixteenKilobytes)
{
    Specimen s;
    Fill(s, SpectrumType::Reflective, 380, 780, 10, Greenish);
    s.Id1 = "A patch with a name longer than the in-place text buffer";
    ASSERT_TRUE(Compute(s, 0, gIlluminantSPD[kD65]));
    EXPECT_LT(s.Footprint(), 16u * 1024u);
    // The footprint counts the texts' and arrays' own storage, not only the object.
    EXPECT_GE(s.Footprint(), sizeof(Specimen) + 2 * 41 * sizeof(double) + s.Id1.size());
}

} // namespace
} // namespace kv
