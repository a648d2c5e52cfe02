/*
 * Checks the small colour picture of a specimen pixel by pixel. SwatchRgb gives the fill and
 * MakeColorBoxPicture draws it inside a black outline, both from the monitor model that
 * SRGBMonitor builds. The first test feeds them specimens with results from Computed; the second
 * feeds one without, which must come out as a red line on a transparent ground.
 */
#include "files/SpecimenSwatch.h"

#include "colour/RGBSpaces.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

MonitorModel SRGBMonitor()
{
    MonitorModel m;
    EXPECT_TRUE(RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, m.xyzToRgb).has_value());
    return m;
}

// Sets the tristimulus values, the white and the flag by hand, so no spectrum has to be computed
// first.
Specimen Computed(double X, double Y, double Z)
{
    Specimen s;
    s.Xt = X, s.Yt = Y, s.Zt = Z;
    s.Xn = 95.047, s.Yn = 100.0, s.Zn = 108.883;
    s.ResultsAvailable = true;
    return s;
}

bool Edge(int x, int y) { return x == 0 || x == kSwatchWidth - 1 || y == 0 || y == kSwatchHeight - 1; }

TEST(SpecimenSwatchTest, TwentyByElevenWithABlackOutlineAroundTheColour)
{
    const MonitorModel monitor = SRGBMonitor();
    const Specimen s = Computed(20.0, 18.0, 25.0);
    const RGB8 rgb = ColorBoxRGB(s, monitor).value();
    // With a black fill the loop below could not tell the outline from the colour inside it.
    ASSERT_FALSE(rgb.red == 0 && rgb.green == 0 && rgb.blue == 0);
    EXPECT_EQ(SwatchRgb(s, monitor), qRgb(rgb.red, rgb.green, rgb.blue));

    const QImage picture = MakeColorBoxPicture(s, monitor);
    ASSERT_EQ(picture.width(), 20);
    ASSERT_EQ(picture.height(), 11);
    EXPECT_EQ(picture.depth(), 32);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 20; ++x) {
            const QRgb expected = Edge(x, y) ? qRgb(0, 0, 0) : qRgb(rgb.red, rgb.green, rgb.blue);
            EXPECT_EQ(picture.pixel(x, y), expected) << x << "," << y;
        }
    }
    // A computed black is still a colour: filled, not marked.
    EXPECT_EQ(MakeColorBoxPicture(Computed(0, 0, 0), monitor).pixel(10, 5), qRgb(0, 0, 0));
}

TEST(SpecimenSwatchTest, ASpecimenWithoutResultsIsAnEmptyOutlineStruckThroughNeverBlack)
{
    // Sampled every 20 nm: no 1-nm data, so no results and all-zero tristimulus values.
    Specimen s;
    s.DataStart = 380, s.DataEnd = 780, s.DataInc = 20;
    // 380 to 780 nm by 20 nm is 400 / 20 + 1 = 21 values.
    s.ResizeSampledData(21);
    ASSERT_FALSE(s.ResultsAvailable);
    EXPECT_EQ(SwatchRgb(s, SRGBMonitor()), kNoSwatchColour);

    const QImage picture = MakeColorBoxPicture(s, SRGBMonitor());
    ASSERT_EQ(picture.size(), QSize(kSwatchWidth, kSwatchHeight));
    EXPECT_EQ(picture, SwatchPicture(kNoSwatchColour));
    int marked = 0, empty = 0;
    for (int y = 0; y < kSwatchHeight; ++y) {
        for (int x = 0; x < kSwatchWidth; ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (Edge(x, y)) {
                EXPECT_EQ(c, QColor(Qt::black)) << x << "," << y;
            } else if (c.alpha() == 0) {
                ++empty;
            } else {
                EXPECT_EQ(c, QColor(204, 0, 0)) << x << "," << y;
                ++marked;
            }
        }
    }
    // One line from the lower left to the upper right; everything else shows the list behind it.
    EXPECT_EQ(picture.pixelColor(1, kSwatchHeight - 2), QColor(204, 0, 0));
    EXPECT_EQ(picture.pixelColor(kSwatchWidth - 2, 1), QColor(204, 0, 0));
    // The interior is 18 by 9, or 162 pixels. One or two marked pixels a column make 18 to 36,
    // which leaves at least 126 transparent.
    EXPECT_GE(marked, kSwatchWidth - 2);
    EXPECT_LE(marked, 2 * (kSwatchWidth - 2));
    EXPECT_GT(empty, 100);
}

} // namespace
} // namespace kv
