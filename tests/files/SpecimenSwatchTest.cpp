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

TEST(SpecimenSwatchTest, TwentyByElevenWithABlackOutlineAroundTheColour)
{
    const MonitorModel monitor = SRGBMonitor();
    Specimen s;
    s.Xt = 20.0, s.Yt = 18.0, s.Zt = 25.0;
    s.Xn = 95.047, s.Yn = 100.0, s.Zn = 108.883;
    const RGB8 rgb = ColorBoxRGB(s, monitor);
    ASSERT_FALSE(rgb.red == 0 && rgb.green == 0 && rgb.blue == 0);

    const QImage picture = MakeColorBoxPicture(s, monitor);
    ASSERT_EQ(picture.width(), 20);
    ASSERT_EQ(picture.height(), 11);
    EXPECT_EQ(picture.depth(), 32);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool edge = x == 0 || x == 19 || y == 0 || y == 10;
            const QRgb expected = edge ? qRgb(0, 0, 0) : qRgb(rgb.red, rgb.green, rgb.blue);
            EXPECT_EQ(picture.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(SpecimenSwatchTest, SameSizeForAnyValues)
{
    const MonitorModel monitor = SRGBMonitor();
    Specimen dark; // a new specimen: all zero, even its white
    const QImage a = MakeColorBoxPicture(dark, monitor);
    Specimen bright;
    bright.Xt = 500.0, bright.Yt = 900.0, bright.Zt = 20.0;
    bright.Xn = 95.047, bright.Yn = 100.0, bright.Zn = 108.883;
    const QImage b = MakeColorBoxPicture(bright, monitor);
    EXPECT_EQ(a.size(), QSize(20, 11));
    EXPECT_EQ(b.size(), QSize(20, 11));
}

} // namespace
} // namespace kv
