// What the lighting window shows of a source, against the colorimetry functions themselves and against
// published values, and the graphs as they are drawn.
#include "LightingTestSupport.h"

#include "base/FormatMask.h"
#include "colour/CCT.h"
#include "colour/ColourRendering.h"
#include "colour/ColourSpaces.h"
#include "colour/Illuminants.h"
#include "colour/ReferenceTables.h"
#include "colour/TM30.h"
#include "colour/Tristimulus.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "lighting/LightingDisplay.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace kv {
namespace {

using test::Lamp;

// Stands for a value that could not be computed; it must show up as empty text or a hidden point,
// never as a number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string Text(const QString& s) { return s.toStdString(); }

// The figures a lamp should show, computed here from the colour functions alone.
struct Expected {
    // The defaults are those of a source without results: a temperature of -1 and a Duv that is
    // not a number.
    double cct = -1, ra = 0, r14 = 0, dc = 0, duv = kNaN;
    std::array<double, kTCSRows> ri{}, dE{};
    TM30Result tm;
    bool tmOk = false;
};

// The order matters: the chromaticity comes from the tristimulus values, the temperature from the
// chromaticity, and both colour rendering and TM-30 need that temperature to choose their
// reference.
Expected Evaluate(const Spectrum401& spd)
{
    Expected e;
    const XYZ xyz = ComputeEmissiveXYZ(spd, 0);
    const Chromaticity xy = XYZtoxy(xyz.X, xyz.Y, xyz.Z);
    CCTRobertson(xy.x, xy.y, e.cct);
    e.duv = PlanckianDuv(xy.x, xy.y);
    const UVPrime uv = xyTouvPrime(xy.x, xy.y);
    ColorRenderingIndex(spd, e.cct, uv.uPrime, uv.vPrime, e.ra, e.r14, e.dc, e.ri, e.dE);
    e.tmOk = ComputeTM30(e.cct, spd, e.tm);
    return e;
}

// Gives the graph a fixed canvas and resolution for tests that draw it and read pixels. It returns
// its argument so that it can stand inside the SetUp call; tests that look only at groups and
// notes do without it.
Graph2D& Prepared(Graph2D& g, int w, int h)
{
    g.SetCanvasSize(w, h);
    g.SetPageResolution(100);
    return g;
}

TEST(LightingValues, EveryLabelOfEachLampIsWhatTheColourFunctionsGive)
{
    // CIE 15:2004 Table T.8.2 for F1..F12; A and the LED illuminants against the functions alone.
    const double publishedRa[12] = {76, 64, 57, 51, 72, 59, 90, 95, 90, 81, 83, 83};
    std::vector<int> rows = {0};
    // Row 0 is illuminant A, rows 7 to 18 are F1 to F12 and rows 19 to 27 the LED illuminants, 22
    // lamps in all.
    for (int r = 7; r <= 27; ++r) rows.push_back(r);
    for (int row : rows) {
        SCOPED_TRACE("illuminant row " + std::to_string(row));
        const auto lamp = Lamp(row, "lamp");
        const Expected e = Evaluate(gIlluminantSPD[static_cast<std::size_t>(row)]);
        const LightingValues v = SelectedSourceValues(*lamp, '.');
        EXPECT_EQ(Text(v.x), FormatMask(lamp->xc, "0.0000"));
        EXPECT_EQ(Text(v.ra), FormatMask(e.ra, "###"));
        EXPECT_EQ(Text(v.r1to14), FormatMask(e.r14, "###"));
        // The array counts from zero, so R9 is at index 8 and R12 at index 11.
        EXPECT_EQ(Text(v.r9), FormatMask(e.ri[8], "-###"));
        EXPECT_EQ(Text(v.r12), FormatMask(e.ri[11], "-###"));
        EXPECT_FALSE(v.outOfRange);
        if (row >= 7 && row <= 18) {
            // Row 8 is F2 and is compared with entry 1, which is 64. Both sides are whole numbers,
            // so a difference of one unit is let through.
            EXPECT_LE(std::abs(std::stod(Text(v.ra)) - publishedRa[row - 7]), 1.0);
        }

        Graph2D g;
        ShowVectorGraph(g, *lamp, '.');
        ASSERT_EQ(g.Notes.size(), 3u);
        // The second note holds the figures in a fixed order: Rf, temperature, Rg and Duv. Other
        // tests in these graphs rely on the same positions.
        const auto& figures = g.Notes[1].Group;
        ASSERT_EQ(figures.size(), 4u);
        ASSERT_TRUE(e.tmOk);
        EXPECT_EQ(figures[0].TextString, FormatMask(e.tm.TMRf, "###"));
        EXPECT_EQ(figures[1].TextString, FormatMask(e.cct, "#####"));
        EXPECT_EQ(figures[2].TextString, FormatMask(e.tm.TMRg, "###"));
        EXPECT_EQ(figures[3].TextString, FormatMask(e.duv, "-0.####"));
        if (row == 8) { // F2: TM-30-18 Annex, Rf 70.1, Rg 86; Duv of its CIE 15 chromaticity 0.3721, 0.3751
            EXPECT_EQ(figures[0].TextString, "70");
            EXPECT_EQ(figures[2].TextString, "86");
            EXPECT_EQ(figures[3].TextString, "0.0018");
        }
    }
}

TEST(LightingValues, MissingValuesShowNothing)
{
    Specimen s; // nothing computed
    // A temperature of -1 marks the source as out of range, but its chromaticity is still shown,
    // with the decimal sign that was passed in.
    s.CCT = -1;
    s.xc = 0.44757;
    s.uprime = 0.2;
    LightingValues v = SelectedSourceValues(s, ',');
    EXPECT_TRUE(v.outOfRange);
    EXPECT_EQ(Text(v.x), "0,4476");
    EXPECT_EQ(Text(v.uprime), "0,2000");
    EXPECT_TRUE(v.ra.isEmpty() && v.r9.isEmpty() && v.r12.isEmpty() && v.r1to14.isEmpty());

    // The list is empty until now and must get its full length before single entries are set. Its
    // being empty is what left the rendering labels blank above.
    s.CRIR.assign(kCRISampleCount, 0.0);
    s.CRIR[8] = -23.4;
    s.CRIR[11] = 61.2;
    s.CRI8 = 82.6;
    s.CCT = kNaN;
    v = SelectedSourceValues(s, '.');
    EXPECT_TRUE(v.outOfRange) << "a temperature that is not a number counts as none";
    // Ra is rounded, not cut: 82.6 shows as 83, while -23.4 becomes -23 and keeps its sign.
    EXPECT_EQ(Text(v.ra), "83");
    EXPECT_EQ(Text(v.r9), "-23");
    EXPECT_EQ(Text(v.r12), "61");

    Graph2D g;
    s.TMRg = kNaN;
    ShowVectorGraph(g, s, '.');
    EXPECT_EQ(g.Notes[1].Group[1].TextString, "OOR");
    EXPECT_EQ(g.Notes[1].Group[2].TextString, "") << "a gamut index that is not a number is an empty figure";
    EXPECT_EQ(g.Notes[1].Group[3].TextString, "") << "a source never rated has no Duv";
}

// Duv in the vector graphic is the distance from the Planckian locus (published: D65 +0.0032), not from the
// rendering reference; a Planckian radiator lies on the locus.
TEST(VectorGraph, DuvIsTheDistanceFromThePlanckianLocus)
{
    Spectrum401 planck{};
    ASSERT_TRUE(PlanckSPD(7000.0, planck));
    // Above 5000 K the rendering reference is a phase of daylight, so the two cases tell the
    // distances apart: measured from that reference, D65 would come out near zero and the
    // Planckian radiator would not. The "0" also shows that the mask drops unused decimals.
    const struct {
        std::shared_ptr<Specimen> lamp;
        const char* duv;
    } cases[] = {{test::Lamp(4, "D65"), "0.0032"}, {test::LampOf(planck, "7000 K"), "0"}};
    for (const auto& c : cases) {
        Graph2D g;
        ShowVectorGraph(g, *c.lamp, '.');
        ASSERT_EQ(g.Notes.size(), 3u);
        EXPECT_EQ(g.Notes[1].Group[3].TextString, c.duv) << c.lamp->Id1;
    }
}

TEST(VectorGraph, SelectingTwiceLeavesFourGroupsAndThreeNotesAtTheirPlaces)
{
    const auto lamp = Lamp(8, "F2");
    Graph2D g;
    SetUpVectorGraph(g, DrawVectorGraphBackground(90));
    ShowVectorGraph(g, *lamp, '.');
    // The second call must replace what the first one put there; if it added to it, the counts
    // below would double.
    ShowVectorGraph(g, *lamp, '.');
    ASSERT_EQ(g.DataGroups.size(), 4u);
    ASSERT_EQ(g.Notes.size(), 3u);
    const auto& numbers = g.Notes[0].Group;
    ASSERT_EQ(numbers.size(), 16u);
    struct At { std::size_t bin; double x, y; };
    // The number of bin n stands in the middle of its sector, at radius 1.4 and angle 22.5n -
    // 11.25 degrees. Bin 1 lies at 11.25 degrees, which gives 1.4 × 0.9808 = 1.3731 and 1.4 ×
    // 0.1951 = 0.2731. The tolerance matches the four decimals written here.
    for (const At& at : {At{1, 1.3731, 0.2731}, At{5, -0.2731, 1.3731}, At{9, -1.3731, -0.2731},
                         At{13, 0.2731, -1.3731}, At{16, 1.3731, -0.2731}}) {
        EXPECT_EQ(numbers[at.bin - 1].TextString, std::to_string(at.bin));
        EXPECT_NEAR(numbers[at.bin - 1].X, at.x, 5e-5) << at.bin;
        EXPECT_NEAR(numbers[at.bin - 1].Y, at.y, 5e-5) << at.bin;
    }
    // The fourth spoke stands upright, the sixteenth along +a'.
    EXPECT_NEAR(g.DataGroups[0].Group[3].X, 0.0, 1e-12);
    // Spokes stand on the borders between bins, at 22.5 degrees times their number: the fourth at
    // 90 degrees, the sixteenth at 360. The cosine of 90 degrees is not exactly zero in floating
    // point, hence the small tolerance.
    EXPECT_NEAR(g.DataGroups[1].Group[3].Y, 1.4, 1e-12);
    EXPECT_NEAR(g.DataGroups[1].Group[15].X, 1.4, 1e-12);
    // The pairing goes by group number, and group 3 is the red test polygon, so the order of the
    // groups must not change without this number.
    EXPECT_EQ(g.DataGroups[2].PairGroup, 3);
    EXPECT_TRUE(g.DataGroups[2].Arrows);
    EXPECT_EQ(g.DataGroups[3].LineColor, Colour32::fromRgb(255, 0, 0));
}

TEST(VectorGraph, BackgroundHasEachBinsColourInItsSectorAndTheBlackUnitCircle)
{
    const int n = 600;
    const QImage picture = DrawVectorGraphBackground(n);
    // The picture spans three units from side to side, so the unit circle has a radius of 200
    // pixels here and the edge lies at 1.5.
    const double unit = n / 3.0;
    for (int bin = 0; bin < kTM30HueBins; ++bin) {
        // The middle of bin n + 1, at radius 0.6 and 1.25 (inside and outside the reference circle).
        const double angle = (22.5 * bin + 11.25) * std::numbers::pi / 180.0;
        for (double r : {0.6, 1.25}) {
            const int x = static_cast<int>(std::lround(n / 2.0 + r * unit * std::cos(angle)));
            // The sine is subtracted because image rows count downwards. For the first bin at
            // radius 0.6 the point is 120 pixels from the centre at 11.25 degrees, which is pixel
            // 418, 277.
            const int y = static_cast<int>(std::lround(n / 2.0 - r * unit * std::sin(angle)));
            EXPECT_EQ(picture.pixel(x, y), VectorGraphSectorColour(bin)) << "bin " << bin + 1 << " r " << r;
        }
        const QColor bin1 = QColor::fromRgb(VectorGraphSectorColour(bin));
        // Sector colours are the bin colours moved 35 percent of the way to white: a red of 100
        // would become 100 + 155 × 0.35 = 154.25, rounded to 154. The name bin1 stands for the bin
        // of the current turn, not for the first.
        const int lighter = static_cast<int>(std::lround(gTM30HueBinRed[bin] + (255 - gTM30HueBinRed[bin]) * 0.35));
        EXPECT_EQ(bin1.red(), lighter);
    }
    // The reference circle: black where it crosses +a' and +b'; white in the corners beyond the disc.
    EXPECT_LT(QColor(picture.pixel(n / 2 + static_cast<int>(unit), n / 2)).lightness(), 40);
    EXPECT_LT(QColor(picture.pixel(n / 2, n / 2 - static_cast<int>(unit))).lightness(), 40);
    // Pixel 3, 3 is about 420 pixels from the centre, or 2.1 units, well outside the disc.
    EXPECT_EQ(picture.pixel(3, 3), qRgb(255, 255, 255));
}

TEST(VectorGraph, TheTestPolygonIsDrawnRed)
{
    const auto lamp = Lamp(8, "F2");
    Graph2D g;
    SetUpVectorGraph(Prepared(g, 400, 400), DrawVectorGraphBackground(300));
    ShowVectorGraph(g, *lamp, '.');
    ASSERT_TRUE(g.RenderOffscreen());
    const QImage& image = g.OffscreenPicture;
    // Walk the test polygon's first edge and find its red there.
    QPointF a, b;
    // The polygon's corners are given in data units; the transform turns them into positions on
    // the picture just drawn.
    ASSERT_TRUE(g.TransformData(lamp->TMxtst[0], lamp->TMytst[0], a));
    ASSERT_TRUE(g.TransformData(lamp->TMxtst[1], lamp->TMytst[1], b));
    int red = 0;
    // Samples the middle part of the edge and keeps away from its ends, where other marks meet the
    // corners. Of at most nine samples six must be red, so a few may miss the thin line through
    // rounding to whole pixels.
    for (double t = 0.3; t <= 0.7; t += 0.05) {
        const QPointF p = a + (b - a) * t;
        const QColor c = image.pixelColor(p.toPoint());
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
    }
    EXPECT_GE(red, 6);
}

TEST(VectorGraph, AnEmptyHueBinDrawsNeitherPointNorArrow)
{
    auto lamp = Lamp(0, "A");
    // Index 4 is the fifth hue bin; an empty bin has neither a reference nor a test point.
    lamp->TMxref[4] = lamp->TMyref[4] = lamp->TMxtst[4] = lamp->TMytst[4] = kNaN;
    Graph2D g;
    ShowVectorGraph(g, *lamp, '.');
    // The points are hidden and not removed, so those after them keep their index and the two
    // groups still match pair by pair. The neighbour at index 5 shows that only the empty bin is
    // affected.
    EXPECT_FALSE(g.DataGroups[2].Group[4].Visible);
    EXPECT_FALSE(g.DataGroups[3].Group[4].Visible);
    EXPECT_TRUE(g.DataGroups[2].Group[5].Visible);
}

TEST(SourceGraph, CurvesScaledTogetherAndNoneWithoutSpectra)
{
    const auto lamp = Lamp(8, "F2");
    Graph2D g;
    SetUpSourceGraph(g);
    ShowSourceGraph(g, *lamp);
    ShowSourceGraph(g, *lamp);
    ASSERT_EQ(g.DataGroups.size(), 2u);
    EXPECT_EQ(g.DataGroups[0].Name, "Reference");
    EXPECT_EQ(g.DataGroups[1].Name, "Test");
    double peak = 0;
    // The peak is sought over both curves because they share one factor: the higher of them
    // reaches 100 and the other keeps its height relative to it.
    for (const auto& group : g.DataGroups)
        for (const auto& p : group.Group) peak = std::max(peak, p.Y);
    EXPECT_NEAR(peak, 100.0, 1e-9);
    EXPECT_EQ(g.DataGroups[1].Group[0].Name, "F2");

    Specimen none; // both maxima 0
    // With both maxima at zero there is nothing to scale by. The curves of the previous lamp must
    // still go, and the graph must ask to be redrawn, or the old picture would stay on view.
    ShowSourceGraph(g, none);
    EXPECT_TRUE(g.DataGroups.empty());
    EXPECT_TRUE(g.NeedsRedrawing);
}

// The pixel colour at the middle of a bar's height.
QColor BarMiddle(Graph2D& g, double x, double y)
{
    QPointF p;
    // EXPECT is used because ASSERT needs a function that returns nothing. The graph must have
    // been rendered before the call, as the colour is read from its picture.
    EXPECT_TRUE(g.TransformData(x, y / 2.0, p));
    return g.OffscreenPicture.pixelColor(p.toPoint());
}

TEST(SampleFidelityGraph, APerfectSampleKeepsAFullBarInItsColour)
{
    Specimen s;
    s.TMRfces.assign(kTM30SampleCount, 50.0);
    // A value slightly above 100 can come out of the computation for a sample without any
    // difference. It has to be cut to 100 and not treated as off the scale, which would lose the
    // bar.
    s.TMRfces[11] = 100.000454; // reproduced without difference
    Graph2D g;
    SetUpSampleFidelityGraph(Prepared(g, 800, 240));
    ShowSampleFidelityGraph(g, s);
    ASSERT_EQ(g.DataGroups.size(), 1u);
    const auto& bars = g.DataGroups[0].Group;
    ASSERT_EQ(bars.size(), 99u);
    // Names count from one with two digits, so index 11 is CES12.
    EXPECT_EQ(bars[0].Name, "CES01");
    EXPECT_EQ(bars[98].Name, "CES99");
    EXPECT_EQ(bars[11].Y, 100.0);
    ASSERT_TRUE(g.RenderOffscreen());
    QPointF top;
    // The horizontal position of a bar is its index. At 99 the point lies just under the top,
    // where only a bar of full height has its colour.
    ASSERT_TRUE(g.TransformData(11, 99.0, top));
    const QColor c = g.OffscreenPicture.pixelColor(top.toPoint());
    EXPECT_EQ(c, QColor::fromRgb(static_cast<int>(gTM30CESRed[11]), static_cast<int>(gTM30CESGreen[11]),
                                static_cast<int>(gTM30CESBlue[11])));
}

// The scale ends at 0.4 on both sides. A longer bar is cut there, but its label still tells the
// true value, as 45% for a bar drawn to 0.4. A label normally stands 0.03 beyond the end of its
// bar and moves 0.03 inside where it would otherwise leave the scale.
TEST(ShiftGraphs, ShiftsBeyondTheScaleAreCutWithTheirLabelInside)
{
    Specimen s;
    s.TMrcs.assign(kTM30BinCount, 0.1);
    s.TMrcs[0] = 0.45;   // beyond the top
    s.TMrcs[1] = -0.6;   // beyond the bottom
    s.TMrcs[2] = 0.38;   // its label would leave the scale
    s.TMrcs[4] = -0.123;
    s.TMrcs[5] = kNaN;   // an empty bin
    Graph2D g;
    SetUpChromaShiftGraph(Prepared(g, 500, 180));
    ShowChromaShiftGraph(g, s, '.');
    ShowChromaShiftGraph(g, s, '.');
    ASSERT_EQ(g.DataGroups.size(), 1u);
    ASSERT_EQ(g.Notes.size(), 1u);
    const auto& bars = g.DataGroups[0].Group;
    const auto& labels = g.Notes[0].Group;
    // Bars keep an entry for the empty bin, hidden, while labels skip it. From there on the label
    // index is one behind: label 5 belongs to bar 6, the seventh bin.
    ASSERT_EQ(labels.size(), 15u) << "no label for the empty bin";
    EXPECT_EQ(bars[0].Y, 0.4);
    EXPECT_EQ(bars[1].Y, -0.4);
    EXPECT_FALSE(bars[5].Visible);
    EXPECT_EQ(bars[5].Name, "6");
    struct Label { std::size_t index; const char* text; double y; int align; };
    // The cut bar at 0.4 has its label at 0.37. The bar of 0.38 would need 0.41, which is off the
    // scale, so it gets 0.35. The bar of -0.123 has room and gets -0.153. Where 0.03 is added the
    // text is left-aligned, where it is taken away right-aligned.
    for (const Label& l : {Label{0, "45%", 0.37, kAlignRight}, Label{1, "-60%", -0.37, kAlignLeft},
                           Label{2, "38%", 0.35, kAlignRight}, Label{4, "-12%", -0.153, kAlignRight},
                           Label{5, "10%", 0.13, kAlignLeft}}) {
        EXPECT_EQ(labels[l.index].TextString, l.text) << l.index;
        EXPECT_NEAR(labels[l.index].Y, l.y, 1e-12) << l.index;
        EXPECT_EQ(labels[l.index].HAlign, l.align) << l.index;
    }
    ASSERT_TRUE(g.RenderOffscreen());
    const QColor bin1 = QColor::fromRgb(static_cast<int>(gTM30HueBinRed[0]), static_cast<int>(gTM30HueBinGreen[0]),
                                       static_cast<int>(gTM30HueBinBlue[0]));
    QPointF nearTop;
    // The point at 0.39 is just below the cut at 0.4, so it has the bar's colour only if the bar
    // is drawn right up to the limit.
    ASSERT_TRUE(g.TransformData(0, 0.39, nearTop));
    EXPECT_EQ(g.OffscreenPicture.pixelColor(nearTop.toPoint() + QPoint(2, 0)), bin1) << "the cut bar reaches the edge";

    s.TMrhs.assign(kTM30BinCount, 0.12345);
    Graph2D h;
    SetUpHueShiftGraph(h);
    ShowHueShiftGraph(h, s, '.');
    // Hue shifts are shown as plain fractions with two decimals, not as percentages like the
    // chroma shifts.
    EXPECT_EQ(h.Notes[0].Group[0].TextString, "0.12");
}

TEST(LocalFidelityGraph, BarsInBinColoursWithWholeNumbersOnTop)
{
    Specimen s;
    s.TMlcf.assign(kTM30BinCount, 80.0);
    s.TMlcf[0] = 87.6;
    s.TMlcf[15] = 100.0;
    // The empty eighth bin has no label, so 15 remain, and the last of them, 100, belongs to the
    // sixteenth bin although its index is 14.
    s.TMlcf[7] = kNaN;
    Graph2D g;
    SetUpLocalFidelityGraph(Prepared(g, 500, 180));
    ShowLocalFidelityGraph(g, s, '.');
    const auto& labels = g.Notes[0].Group;
    ASSERT_EQ(labels.size(), 15u);
    // Labels are rounded to whole numbers, 87.6 to 88, while the bar keeps its exact height.
    EXPECT_EQ(labels[0].TextString, "88");
    EXPECT_EQ(labels.back().TextString, "100");
    EXPECT_FALSE(g.DataGroups[0].Group[7].Visible);
    ASSERT_TRUE(g.RenderOffscreen());
    const QColor bin1 = QColor::fromRgb(static_cast<int>(gTM30HueBinRed[0]), static_cast<int>(gTM30HueBinGreen[0]),
                                       static_cast<int>(gTM30HueBinBlue[0]));
    // The middle of this bar is at 43.8, away from the number on its top.
    EXPECT_EQ(BarMiddle(g, 0, 87.6), bin1);
}

} // namespace
} // namespace kv
