// The colour swatch and the colour patch, rendered off screen.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

#include "colour/RGBSpaces.h"
#include "graph/widgets/ColorPatch.h"
#include "graph/widgets/ColorSelector.h"
#include "model/Specimen.h"

namespace kv {
namespace {

// The image has the widget's own size, so a pixel position in a test is a widget position. It
// starts fully transparent, and each call paints afresh, so a result reflects the properties set
// just before it.
QImage Render(QWidget& w)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out DrawWindowBackground. With that flag Qt would fill the
    // image with the palette's background first, and the tests that look for alpha 0 where a
    // widget paints nothing would fail.
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// ---- ColorSelector --------------------------------------------------------------------------------------

TEST(ColorSelector, ANewSwatchIsWhiteInALightGreyFrame)
{
    ColorSelector swatch;
    EXPECT_EQ(swatch.size(), QSize(40, 20));
    // QRect takes a width and a height, so the area covers columns 3 to 36 (3 + 34 - 1) and rows 3
    // to 16. The probes at (3, 3) and (36, 16) are its corner pixels, and (37, 17) is already back
    // in the grey frame.
    EXPECT_EQ(ColorSelector::ColourArea(), QRect(3, 3, 34, 14));
    const QImage img = Render(swatch);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(39, 19), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(1, 1), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(img.pixelColor(2, 10), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(img.pixelColor(3, 3), QColor(Qt::black));    // border of the colour area
    EXPECT_EQ(img.pixelColor(36, 16), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(4, 4), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(20, 10), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(37, 17), QColor(0xCC, 0xCC, 0xCC));

    swatch.setColour(Colour32{0x336699});
    EXPECT_EQ(Render(swatch).pixelColor(20, 10), QColor(0x33, 0x66, 0x99));
}

TEST(ColorSelector, PickingStartsAtTheSwatchColourAndACancelChangesNothing)
{
    ColorSelector swatch;
    swatch.setColour(Colour32{0x102030});
    QColor seenInitial;
    QString seenPrompt;
    // Empty stands for a cancelled dialog. The picker captures this by reference, so assigning a
    // colour later changes its reply without installing a new picker.
    std::optional<QColor> answer;
    ColorSelector::SetPicker([&](const QColor& initial, const QString& prompt, QWidget*) {
        seenInitial = initial;
        seenPrompt = prompt;
        return answer;
    });
    int changes = 0;
    // Connected after the initial setColour, so the count covers only what PickColour causes.
    QObject::connect(&swatch, &ColorSelector::colourChanged, [&](Colour32) { ++changes; });

    EXPECT_FALSE(swatch.PickColour(QStringLiteral("Select the grid color")));
    EXPECT_EQ(seenInitial, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(seenPrompt, QStringLiteral("Select the grid color"));
    EXPECT_EQ(swatch.colour(), Colour32{0x102030});
    EXPECT_EQ(changes, 0);

    answer = QColor(0xAB, 0xCD, 0xEF);
    EXPECT_TRUE(swatch.PickColour(QStringLiteral("Select the background color")));
    EXPECT_EQ(swatch.colour(), Colour32{0xABCDEF});
    EXPECT_EQ(changes, 1);
    // The picker is set on the class, not on this swatch, and holds references to locals of this
    // test. It has to be cleared before they go out of scope.
    ColorSelector::SetPicker({});
}

// ---- ColorPatch -------------------------------------------------------------------------------------------

std::shared_ptr<Specimen> Specimen_(double X, double Y, double Z, const std::string& id)
{
    auto s = std::make_shared<Specimen>();
    s->Xt = X;
    s->Yt = Y;
    s->Zt = Z;
    // Colorimetry under the display's own white.
    const PatchDisplayModel d = ColorPatch::SRGBDisplay();
    s->Xn = d.white[0];
    s->Yn = d.white[1];
    s->Zn = d.white[2];
    s->Id1 = id;
    // DisplayColour returns an empty optional for a specimen without results, and value() on that
    // would throw in the tests below.
    s->ResultsAvailable = true;
    return s;
}

TEST(ColorPatch, UnderTheDisplayWhiteThePatchIsTheDisplayEncodingOfTheTristimulusValues)
{
    const PatchDisplayModel d = ColorPatch::SRGBDisplay();
    ASSERT_GT(d.inverseGamma, 0.0);
    struct Case {
        double X, Y, Z;
    };
    // sRGB (IEC 61966-2-1) white encodes as 255, 255, 255; mid grey and a saturated red as the space says.
    const Case cases[] = {{95.047, 100.0, 108.883}, {20.0, 21.0, 23.0}, {41.24, 21.26, 1.93}};
    for (const Case& c : cases) {
        // The specimen's white equals the display's, so no adaptation comes into play and the
        // plain conversion of X, Y, Z is the expected colour.
        const RGB8 expected = XYZtoRGB8(c.X, c.Y, c.Z, d.matrix, d.inverseGamma, d.compand);
        const PatchRgb got = ColorPatch::DisplayColour(*Specimen_(c.X, c.Y, c.Z, ""), d).value();
        EXPECT_EQ(got, (PatchRgb{expected.red, expected.green, expected.blue})) << c.X;
    }
    // The loop compares two pieces of the program with each other; these fixed values would also
    // catch an error common to both.
    const PatchRgb white = ColorPatch::DisplayColour(*Specimen_(95.047, 100.0, 108.883, ""), d).value();
    EXPECT_EQ(white, (PatchRgb{255, 255, 255}));
    const PatchRgb red = ColorPatch::DisplayColour(*Specimen_(41.24, 21.26, 1.93, ""), d).value();
    // The tristimulus values are rounded to two decimals, so the channels may miss 255 and 0 by a
    // step or so.
    EXPECT_GE(red.red, 254);
    EXPECT_LE(red.green, 2);
    EXPECT_LE(red.blue, 2);
}

TEST(ColorPatch, AdaptsFromTheSpecimensWhiteToTheDisplayWhite)
{
    // The white of illuminant A seen under A looks white on a D65 display.
    auto s = std::make_shared<Specimen>();
    // Sample and white are set to the same values. Unadapted, a Z of 35.585 against the display's
    // 108.883 would leave blue far below 254.
    s->Xt = s->Xn = 109.850;
    s->Yt = s->Yn = 100.0;
    s->Zt = s->Zn = 35.585;
    s->ResultsAvailable = true;
    const PatchRgb rgb = ColorPatch::DisplayColour(*s, ColorPatch::SRGBDisplay()).value();
    EXPECT_GE(rgb.red, 254);
    EXPECT_GE(rgb.green, 254);
    EXPECT_GE(rgb.blue, 254);
}

TEST(ColorPatch, PaintsOneOrTwoRoundedPatchesAndNothingForOtherCounts)
{
    ColorPatch patch;
    patch.resize(200, 100);
    patch.RefSpecimen = Specimen_(41.24, 21.26, 1.93, "");  // red
    patch.TestSpecimen = Specimen_(35.76, 71.52, 11.92, "");  // green

    for (std::int64_t count : {0, 3, -1}) {
        patch.NumColorsToShow = count;
        const QImage img = Render(patch);
        // Alpha 0 at the centre shows that not even a background was painted.
        EXPECT_EQ(img.pixelColor(100, 50).alpha(), 0) << count;
    }

    patch.NumColorsToShow = 1;
    QImage img = Render(patch);
    EXPECT_EQ(img.pixelColor(100, 50).red(), 255);
    EXPECT_EQ(img.pixelColor(2, 50).red(), 255);
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);  // rounded corner

    patch.NumColorsToShow = 2;
    img = Render(patch);
    // The test patch covers columns 40 to 159 and rows 20 to 79 on top of the reference. The
    // probes below come in pairs on either side of an edge: column 42 is green and 37 red, row 22
    // green and 17 red, row 76 green and 82 red.
    EXPECT_EQ(img.pixelColor(100, 50).green(), 255);  // test patch at (40, 20), 120 x 60
    EXPECT_LT(img.pixelColor(100, 50).red(), 5);
    EXPECT_EQ(img.pixelColor(42, 50).green(), 255);
    EXPECT_EQ(img.pixelColor(37, 50).red(), 255);
    EXPECT_EQ(img.pixelColor(100, 22).green(), 255);
    EXPECT_EQ(img.pixelColor(100, 17).red(), 255);
    EXPECT_EQ(img.pixelColor(155, 76).green(), 255);
    EXPECT_EQ(img.pixelColor(100, 82).red(), 255);
}

TEST(ColorPatch, ASpecimenWithoutResultsIsAnOutlinedPatchStruckThroughNeverBlack)
{
    ColorPatch patch;
    patch.resize(200, 100);
    const QColor window = patch.palette().color(QPalette::Window);
    ASSERT_GT(window.lightness(), 100);
    const QColor mark(204, 0, 0);
    // Sampled every 20 nm: no results, tristimulus values all zero.
    auto grey20 = std::make_shared<Specimen>();
    // 380 to 780 in steps of 20 makes (780 - 380) / 20 + 1 = 21 values.
    grey20->DataStart = 380, grey20->DataEnd = 780, grey20->DataInc = 20;
    grey20->ResizeSampledData(21);
    ASSERT_FALSE(ColorPatch::DisplayColour(*grey20, ColorPatch::SRGBDisplay()).has_value());
    const auto red = Specimen_(41.24, 21.26, 1.93, "");
    // Whether a row of pixels crosses the mark anywhere in [left, right].
    const auto markedAcross = [&](const QImage& img, int y, int left, int right) {
        // The outline's grey fails the test on red, as 128 is below 150. A patch filled with red
        // would pass it, so the range must stay clear of one.
        for (int x = left; x <= right; ++x)
            if (img.pixelColor(x, y).red() > 150 && img.pixelColor(x, y).green() < 80) return true;
        return false;
    };

    // Alone: the window's colour inside a grey outline, one diagonal through it.
    patch.RefSpecimen = grey20;
    patch.NumColorsToShow = 1;
    QImage img = Render(patch);
    EXPECT_EQ(img.pixelColor(30, 50), window);
    EXPECT_EQ(img.pixelColor(170, 50), window);
    EXPECT_EQ(img.pixelColor(100, 0), QColor(128, 128, 128)) << "outline";
    // The diagonal runs from (0, 100) to (200, 0), which puts it at x = 100 in row 50, x = 20 in
    // row 90 and x = 180 in row 10. The other diagonal would cross row 90 near x = 180, where the
    // last check finds nothing.
    EXPECT_TRUE(markedAcross(img, 50, 90, 110));
    EXPECT_TRUE(markedAcross(img, 90, 5, 30)) << "from the lower left";
    EXPECT_TRUE(markedAcross(img, 10, 170, 195)) << "to the upper right";
    EXPECT_FALSE(markedAcross(img, 90, 100, 199));

    // As a test on a computed reference: the reference keeps its colour, the test shows none.
    patch.RefSpecimen = red;
    patch.TestSpecimen = grey20;
    patch.NumColorsToShow = 2;
    img = Render(patch);
    EXPECT_EQ(img.pixelColor(10, 50), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(60, 50), window);
    // Columns 90 to 110 lie inside the test patch, so the red reference around it cannot be taken
    // for the mark.
    EXPECT_TRUE(markedAcross(img, 50, 90, 110));

    // As the reference of a computed test: the frame is empty, the test keeps its colour.
    patch.RefSpecimen = grey20;
    patch.TestSpecimen = red;
    img = Render(patch);
    // Row 50 meets the reference's diagonal only near x = 100, beneath the test patch, so column
    // 10 shows the plain window colour.
    EXPECT_EQ(img.pixelColor(10, 50), window);
    EXPECT_EQ(img.pixelColor(100, 50), QColor(255, 0, 0));
}

TEST(ColorPatch, IdentifiersAreWrittenOnlyWithTwoPatches)
{
    ColorPatch patch;
    patch.resize(200, 100);
    patch.RefSpecimen = Specimen_(95.047, 100.0, 108.883, "REFERENCE");  // white: dark text
    patch.TestSpecimen = Specimen_(2.0, 2.1, 2.3, "TEST");                // near black: light text
    // Counts pixels darker than the white reference. The rectangle passed in must avoid the
    // near-black test patch, which starts at column 40 and ends at row 79; columns 5 to 38 and
    // rows 80 to 94 do.
    const auto darkTextPixels = [&](int left, int top, int right, int bottom) {
        const QImage img = Render(patch);
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (img.pixelColor(x, y).red() < 200) ++n;
        return n;
    };
    patch.NumColorsToShow = 1;
    // Besides the missing text, this shows that the bare white patch adds nothing to the count.
    EXPECT_EQ(darkTextPixels(5, 80, 38, 94), 0);
    patch.NumColorsToShow = 2;
    EXPECT_GT(darkTextPixels(5, 80, 38, 94), 10);  // baseline at (5, 95)
    patch.ShowIdentifiers = false;
    EXPECT_EQ(darkTextPixels(5, 80, 38, 94), 0);

    // Green decides between dark and light text: 129 gives dark although red and blue are 0, and
    // 128 gives light although both are 255.
    EXPECT_EQ(ColorPatch::IdentifierColour({0, 129, 0}), QColor(64, 64, 64));
    EXPECT_EQ(ColorPatch::IdentifierColour({255, 128, 255}), QColor(200, 200, 200));
}

TEST(ColorPatch, TheDisplayModelIsReadAtEveryPaint)
{
    ColorPatch patch;
    patch.resize(40, 40);
    patch.RefSpecimen = Specimen_(20.0, 21.0, 23.0, "");
    patch.NumColorsToShow = 1;
    const int before = Render(patch).pixelColor(20, 20).green();
    PatchDisplayModel dim = ColorPatch::SRGBDisplay();
    dim.white = {2 * dim.white[0], 2 * dim.white[1], 2 * dim.white[2]};
    for (auto& row : dim.matrix)
        for (double& v : row) v *= 0.5;
    // The source is shared by the class and captures its model by value. The patch itself is not
    // touched between the two renderings, so a changed pixel can only come from asking the source
    // again.
    ColorPatch::SetDisplayModelSource([dim] { return dim; });
    const int after = Render(patch).pixelColor(20, 20).green();
    // An empty source brings back the default model. It is reset before the checks so that later
    // tests do not inherit the dim display, and the last check confirms the return.
    ColorPatch::SetDisplayModelSource({});
    EXPECT_LT(after, before);
    EXPECT_EQ(Render(patch).pixelColor(20, 20).green(), before);
}

}  // namespace
}  // namespace kv
