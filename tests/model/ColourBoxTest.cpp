/*
 * Checks how a specimen's stored tristimulus values and white point become a monitor swatch
 * through ColorBoxRGB. The tests fill the Specimen fields by hand instead of running a
 * colorimetry, so ResultsAvailable has to be set before a colour comes back.
 */
#include "model/ColourBox.h"

#include "colour/CIECAM02.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

MonitorModel SRGBMonitor()
{
    MonitorModel m;
    const auto inv = RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, m.xyzToRgb);
    EXPECT_TRUE(inv.has_value());
    m.invGamma = 1.0 / 2.4;
    return m;
}

TEST(ColourBoxTest, TheWhiteOfAnySpecimenIsTheMonitorsWhite)
{
    BuildReferenceTables();
    const MonitorModel monitor = SRGBMonitor();
    Specimen s; // a white under illuminant A, Y = 100
    s.ResultsAvailable = true;
    // The sample equals its own white, so adaptation must carry it to full drive in the three
    // channels. Left unadapted, the low Z of 35.585 would give a yellowish swatch.
    s.Xt = s.Xn = 109.85;
    s.Yt = s.Yn = 100.0;
    s.Zt = s.Zn = 35.585;
    const RGB8 rgb = ColorBoxRGB(s, monitor).value();
    EXPECT_EQ(rgb.red, 255);
    EXPECT_EQ(rgb.green, 255);
    EXPECT_EQ(rgb.blue, 255);
}

TEST(ColourBoxTest, FollowsTheMonitorModelAndLeavesTheSpecimenAlone)
{
    MonitorModel monitor = SRGBMonitor();
    Specimen s;
    s.ResultsAvailable = true;
    s.Xt = 20.0, s.Yt = 18.0, s.Zt = 25.0;
    s.Xn = 95.047, s.Yn = 100.0, s.Zn = 108.883; // already the monitor's white: nothing to adapt
    s.SpecColor = Colour32::fromRgb(1, 2, 3);
    s.RGBClipped = true;

    const RGB8 rgb = ColorBoxRGB(s, monitor).value();
    // The expected swatch takes the same adaptation and encoding calls, so it can be compared
    // exactly, without a tolerance.
    const XYZ adapted = CMCCAT2000Adapt(20.0, 18.0, 25.0, 95.047, 100.0, 108.883, 95.047, 100.0, 108.883, 1.0,
                                        1000.0, 1000.0);
    const RGB8 expected = XYZtoRGB8(adapted.X, adapted.Y, adapted.Z, monitor.xyzToRgb, monitor.invGamma,
                                    kCompandingPower);
    EXPECT_EQ(rgb.red, expected.red);
    EXPECT_EQ(rgb.green, expected.green);
    EXPECT_EQ(rgb.blue, expected.blue);
    EXPECT_EQ(s.SpecColor, Colour32::fromRgb(1, 2, 3));
    EXPECT_TRUE(s.RGBClipped);

    monitor.invGamma = 1.0 / 1.8; // another monitor gamma gives another swatch
    // As a plain power, a linear 0.18 encodes to about 0.49 with 1/2.4 and to about 0.39 with
    // 1/1.8.
    const RGB8 other = ColorBoxRGB(s, monitor).value();
    EXPECT_LT(other.green, rgb.green); // a flatter curve encodes mid-tones darker
}

TEST(ColourBoxTest, ASpecimenWithoutResultsHasNoColourWhateverItsValuesHold)
{
    // Zero tristimulus values left by a step the 1-nm grid cannot take would otherwise give black.
    Specimen s;
    s.DataInc = 20;
    s.Xn = 95.047, s.Yn = 100.0, s.Zn = 108.883;
    EXPECT_FALSE(ColorBoxRGB(s, SRGBMonitor()).has_value());
    // The tristimulus values are still the same zeros: the flag alone decides between no colour
    // and black.
    s.ResultsAvailable = true;
    const auto black = ColorBoxRGB(s, SRGBMonitor());
    ASSERT_TRUE(black.has_value());
    EXPECT_EQ(black->red + black->green + black->blue, 0);
}

} // namespace
} // namespace kv
