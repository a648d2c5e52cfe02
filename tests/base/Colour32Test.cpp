#include "base/Colour32.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(Colour32Test, ComponentsAndOpacity) {
    const Colour32 orange = Colour32::fromRgb(255, 128, 0);
    EXPECT_EQ(orange.value, 0x00FF8000u);
    EXPECT_EQ(orange.red(), 255);
    EXPECT_EQ(orange.green(), 128);
    EXPECT_EQ(orange.blue(), 0);
    EXPECT_TRUE(orange.isOpaque());
    EXPECT_EQ(orange.opacity(), 255);

    const Colour32 glass = Colour32::fromRgb(10, 20, 30, 200);
    EXPECT_EQ(glass.alpha(), 200);
    EXPECT_EQ(glass.opacity(), 55);
    EXPECT_EQ(glass.opaque(), Colour32::fromRgb(10, 20, 30));
    EXPECT_EQ(Colour32::fromRgbOpacity(10, 20, 30, 55), glass);
    EXPECT_EQ(Colour32::fromRgb(-5, 300, 7).value, 0x0000FF07u);
}

TEST(Colour32Test, TextForm) {
    EXPECT_EQ(ColourToText(Colour32::fromRgb(255, 128, 0)), "&h00FF8000");
    EXPECT_EQ(ColourToText(Colour32::fromRgb(1, 2, 3, 255)), "&hFF010203");
    EXPECT_EQ(ColourFromText("&h00ff8000"), Colour32::fromRgb(255, 128, 0));
    EXPECT_EQ(ColourFromText("&HFF010203"), Colour32::fromRgb(1, 2, 3, 255));
    EXPECT_EQ(ColourFromText("#FF8000"), Colour32::fromRgb(255, 128, 0));
    EXPECT_EQ(ColourFromText("&h"), std::nullopt);
    EXPECT_EQ(ColourFromText("&h123456789"), std::nullopt);
    EXPECT_EQ(ColourFromText("&hGG0000"), std::nullopt);
    EXPECT_EQ(ColourFromText("FF8000"), std::nullopt);
}

}  // namespace
}  // namespace kv
