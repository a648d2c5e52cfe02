// Data sets of a graph: the point and set records, the copies the graph stores, and how the drawing
// pass paints markers, connecting lines, pair lines with arrow heads and bars into a picture.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"

#include "GraphCanvas.h"

namespace kv {
namespace {

constexpr Colour32 kWhite{0xFFFFFF};
constexpr Colour32 kRed{0xFF0000};
constexpr Colour32 kBlue{0x0000FF};
constexpr Colour32 kGreen{0x00FF00};

using Canvas = test::GraphCanvas;

G2DPoint Point(double x, double y, Colour32 fill = kRed, double size = 8.0)
{
    G2DPoint p;
    p.X = x;
    p.Y = y;
    p.FillColor = fill;
    p.OutlineColor = fill;
    p.Size = size;
    return p;
}

G2DGroup Line(std::initializer_list<G2DPoint> points, Colour32 colour = kBlue, double width = 3.0)
{
    G2DGroup g;
    for (const G2DPoint& p : points) g.AddPoint(p);
    g.Connect = true;
    g.LineColor = colour;
    g.LineWidth = width;
    return g;
}

bool IsWhite(const QColor& c) { return c == QColor(Qt::white); }

// The colour within antialiasing's rounding of the expected one.
::testing::AssertionResult Looks(const QColor& actual, Qt::GlobalColor expected)
{
    const QColor e(expected);
    if (std::abs(actual.red() - e.red()) <= 24 && std::abs(actual.green() - e.green()) <= 24 &&
        std::abs(actual.blue() - e.blue()) <= 24) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.name().toStdString() << " is not " << e.name().toStdString();
}

// ---- Records ----------------------------------------------------------------------------------------

TEST(G2DRecords, NewRecordsCarryTheirDefaults)
{
    const G2DGroup g;
    EXPECT_TRUE(g.Group.empty());
    EXPECT_TRUE(g.Visible);
    EXPECT_EQ(g.PairGroup, -1);
    EXPECT_EQ(g.Font, "System");
    EXPECT_EQ(g.FontSize, 10.0);
    EXPECT_EQ(g.ArrowLength, 0.0);
    EXPECT_EQ(g.ArrowWidth, 1.0);
    EXPECT_EQ(g.LineOpacity, 100.0);
    const G2DPoint p;
    EXPECT_TRUE(p.Visible);
    EXPECT_EQ(p.FillColor, Colour32{});
    EXPECT_EQ(p.Size, 1.0);
    EXPECT_EQ(p.OutlineWidth, 1.0);
    EXPECT_EQ(p.FillOpacity, 100.0);
    EXPECT_EQ(p.OutlineOpacity, 100.0);
    EXPECT_EQ(p.X, 0.0);
}

TEST(G2DRecords, AddPointKeepsItsOwnCopy)
{
    G2DPoint p = Point(1, 2);
    p.ShowName = true;
    p.TextString = "note";
    p.TextRotation = 1.5;
    G2DGroup g;
    g.AddPoint(p);
    g.AddPoint(p);
    p.X = 99;
    p.TextString = "changed";
    ASSERT_EQ(g.Group.size(), 2u);
    EXPECT_EQ(g.Group[0].X, 1.0);
    EXPECT_EQ(g.Group[0].TextString, "note");
    EXPECT_TRUE(g.Group[0].ShowName);
    EXPECT_EQ(g.Group[0], g.Group[1]);
    g.DeleteAllPoints();
    EXPECT_TRUE(g.Group.empty());
    g.AddPoint(p);
    EXPECT_EQ(g.Group[0].X, 99.0);
}

// ---- Stored copies ------------------------------------------------------------------------------------

TEST(G2DAddGroup, StoresACopyWithTheSetAttributesButNotTheTextStyle)
{
    Graph2D graph;
    G2DGroup g = Line({Point(10, 20), Point(30, 40)});
    g.Name = "D65";
    g.Pair = true;
    g.PairGroup = 3;
    g.Arrows = true;
    g.ArrowLength = 4;
    g.LegendMarkerSize = 7;
    g.Font = "Courier";
    g.FontSize = 22;
    g.TextBold = true;
    g.HAlign = kAlignRight;
    g.TextRotation = 1.0;
    graph.AddGroup(g);
    ASSERT_EQ(graph.DataGroups.size(), 1u);
    const G2DGroup& s = graph.DataGroups[0];
    EXPECT_EQ(s.Group, g.Group);
    EXPECT_EQ(s.Name, "D65");
    EXPECT_TRUE(s.Connect);
    EXPECT_EQ(s.PairGroup, 3);
    EXPECT_EQ(s.ArrowLength, 4.0);
    EXPECT_EQ(s.LegendMarkerSize, 7.0);
    EXPECT_EQ(s.Font, "System");
    EXPECT_EQ(s.FontSize, 10.0);
    EXPECT_FALSE(s.TextBold);
    EXPECT_EQ(s.HAlign, 0);
    EXPECT_EQ(s.TextRotation, 0.0);
    // Later changes to the caller's set do not reach the graph.
    g.Group[0].X = 77;
    EXPECT_EQ(graph.DataGroups[0].Group[0].X, 10.0);
}

TEST(G2DAddGroup, LogarithmicScalesStoreLogarithmsAndLeaveTheCallersPoints)
{
    struct Case {
        const char* typeH;
        const char* typeV;
        double x, y;
        double storedX, storedY;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"log", "log", 100.0, 10.0, 2.0, 1.0},
        {"linear", "log", 100.0, 10.0, 100.0, 1.0},
        {"log", "linear", 0.001, 5.0, -3.0, 5.0},
        {"linear", "linear", 100.0, 0.0, 100.0, 0.0},
        // No logarithm for 0 or below: the stored point has no position and is skipped when drawn.
        {"log", "log", 0.0, -5.0, nan, nan},
        {"linear", "log", 3.0, 0.0, 3.0, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typeH) + "/" + c.typeV + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        Graph2D graph;
        graph.ScaleTypeH = c.typeH;
        graph.ScaleTypeV = c.typeV;
        G2DGroup g;
        g.AddPoint(Point(c.x, c.y));
        const G2DGroup before = g;
        graph.AddGroup(g);
        EXPECT_EQ(g, before);  // the caller's points are not converted
        const G2DPoint& s = graph.DataGroups.at(0).Group.at(0);
        if (std::isnan(c.storedX)) EXPECT_TRUE(std::isnan(s.X)); else EXPECT_DOUBLE_EQ(s.X, c.storedX);
        if (std::isnan(c.storedY)) EXPECT_TRUE(std::isnan(s.Y)); else EXPECT_DOUBLE_EQ(s.Y, c.storedY);
    }
}

TEST(G2DDeleteGroup, RemovesByPositionAndIgnoresIndicesOutsideTheList)
{
    Graph2D graph;
    for (int i = 0; i < 3; ++i) {
        G2DGroup g;
        g.Name = std::to_string(i);
        g.PairGroup = i + 1;
        graph.AddGroup(g);
    }
    graph.DeleteGroup(3);
    graph.DeleteGroup(-1);
    EXPECT_EQ(graph.DataGroups.size(), 3u);
    graph.DeleteGroup(0);
    ASSERT_EQ(graph.DataGroups.size(), 2u);
    EXPECT_EQ(graph.DataGroups[0].Name, "1");
    EXPECT_EQ(graph.DataGroups[0].PairGroup, 2);  // not renumbered
    graph.DeleteGroup(1);
    ASSERT_EQ(graph.DataGroups.size(), 1u);
    EXPECT_EQ(graph.DataGroups[0].Name, "1");
}

// ---- Markers ------------------------------------------------------------------------------------------

TEST(G2DMarkers, AMarkerIsDrawnInItsColourAtItsDataPoint)
{
    Canvas c;
    G2DGroup g;
    g.AddPoint(Point(25, 75, kRed));
    g.AddPoint(Point(60, 30, kGreen));
    c.graph.AddGroup(g);
    c.Draw();
    EXPECT_TRUE(Looks(c.At(25, 75), Qt::red));
    EXPECT_TRUE(Looks(c.At(60, 30), Qt::green));
    EXPECT_TRUE(IsWhite(c.At(60, 75)));
    // Size 8 points at one pixel per point: 8 pixels across, centred on the point.
    EXPECT_TRUE(Looks(c.Pixel(100 + 2, 100), Qt::red));
    EXPECT_TRUE(IsWhite(c.Pixel(100 + 6, 100)));
}

TEST(G2DMarkers, SizeAndOutlineScaleWithOnePoint)
{
    Canvas c;
    c.graph.OnePoint = 5.0;
    G2DPoint p = Point(50, 50, kRed, 4.0);  // 20 pixels across
    p.OutlineColor = kBlue;
    p.OutlineWidth = 1.0;  // 5 pixels, centred on the rim
    G2DGroup g;
    g.AddPoint(p);
    c.graph.AddGroup(g);
    c.Draw();
    EXPECT_TRUE(Looks(c.Pixel(150, 150), Qt::red));
    EXPECT_TRUE(Looks(c.Pixel(150 + 10, 150), Qt::blue));
    EXPECT_TRUE(IsWhite(c.Pixel(150 + 14, 150)));
}

TEST(G2DMarkers, WindowBorderVisibilityAndSetAttributesDecide)
{
    Canvas c;
    G2DGroup g;
    g.AddPoint(Point(100, 50));       // on the border: whole marker
    g.AddPoint(Point(100.5, 20));     // just outside: none, though it would overlap the window
    G2DPoint hidden = Point(50, 50);
    hidden.Visible = false;
    g.AddPoint(hidden);
    g.AddPoint(Point(std::nan(""), 80));
    c.graph.AddGroup(g);
    c.Draw();
    EXPECT_TRUE(Looks(c.At(100, 50), Qt::red));
    EXPECT_TRUE(Looks(c.Pixel(250 + 2, 150), Qt::red));  // reaches beyond the window
    EXPECT_TRUE(IsWhite(c.Pixel(249, 210)));
    EXPECT_TRUE(IsWhite(c.At(50, 50)));

    Canvas d;
    G2DGroup s;
    s.AddPoint(Point(50, 50, kRed, 2.0));
    s.DrawWithGroupAttributes = true;
    s.FillColor = kGreen;
    s.OutlineColor = kGreen;
    s.Size = 10;
    d.graph.AddGroup(s);
    d.Draw();
    EXPECT_TRUE(Looks(d.At(50, 50), Qt::green));
    EXPECT_TRUE(Looks(d.Pixel(150 + 3, 150), Qt::green));  // the set's size, not the point's
}

TEST(G2DMarkers, NoOutlineWidthMeansNoOutlineAndOpacityBlends)
{
    Canvas c;
    G2DPoint p = Point(50, 50, kWhite, 20.0);
    p.OutlineColor = Colour32{0x000000};
    p.OutlineWidth = 0.0;
    G2DPoint q = Point(20, 20, Colour32{0x000000}, 20.0);
    q.FillOpacity = 50.0;
    q.OutlineOpacity = 0.0;
    G2DGroup g;
    g.AddPoint(p);
    g.AddPoint(q);
    c.graph.AddGroup(g);
    c.Draw();
    for (int dx = -12; dx <= 12; ++dx) {
        EXPECT_TRUE(IsWhite(c.Pixel(150 + dx, 150))) << dx;
    }
    EXPECT_NEAR(c.At(20, 20).red(), 128, 2);
}

// ---- Connecting lines ----------------------------------------------------------------------------------

TEST(G2DLines, JoinVisiblePointsInListOrderAndBridgeInvisibleOnes)
{
    Canvas c;
    G2DPoint hidden = Point(50, 90);
    hidden.Visible = false;
    G2DGroup g = Line({Point(10, 50, kRed, 0), hidden, Point(90, 50, kRed, 0)});
    c.graph.AddGroup(g);
    c.Draw();
    EXPECT_TRUE(Looks(c.At(30, 50), Qt::blue));
    EXPECT_TRUE(Looks(c.At(50, 50), Qt::blue));
    EXPECT_TRUE(IsWhite(c.At(50, 70)));
    EXPECT_TRUE(IsWhite(c.At(50, 90)));
}

TEST(G2DLines, JoinEndsClosesTheFigureAndNeedsConnect)
{
    Canvas c;
    G2DGroup g = Line({Point(10, 10, kRed, 0), Point(90, 10, kRed, 0), Point(90, 90, kRed, 0)});
    g.JoinEnds = true;
    c.graph.AddGroup(g);
    g.Connect = false;
    for (G2DPoint& p : g.Group) p.Y += 5;  // a second set, not connected
    c.graph.AddGroup(g);
    c.Draw();
    EXPECT_TRUE(Looks(c.At(50, 50), Qt::blue));   // on the closing diagonal
    EXPECT_TRUE(IsWhite(c.At(50, 55)));          // the unconnected set draws no line
    EXPECT_TRUE(Looks(c.At(50, 10), Qt::blue));
}

TEST(G2DLines, SegmentsAreClippedToTheDataWindow)
{
    Canvas c;
    c.graph.AddGroup(Line({Point(50, 50, kRed, 0), Point(150, 50, kRed, 0), Point(150, 150, kRed, 0),
                           Point(60, 80, kRed, 0)}));
    c.Draw();
    EXPECT_TRUE(Looks(c.At(99, 50), Qt::blue));
    EXPECT_TRUE(IsWhite(c.At(110, 50)));
    EXPECT_TRUE(IsWhite(c.At(100, 101)));
    EXPECT_TRUE(IsWhite(c.At(101, 101)));
    // The last segment starts from (150, 150) itself, not from a clipped position: it enters the
    // window on its top edge on the line towards (60, 80).
    EXPECT_TRUE(Looks(c.At(60 + 90 * (2.0 / 7.0), 80 + 70 * (2.0 / 7.0)), Qt::blue));
}

TEST(G2DLines, WidthAndOpacityComeFromTheSet)
{
    Canvas c;
    c.graph.OnePoint = 2.0;
    G2DGroup g = Line({Point(0, 50, kRed, 0), Point(100, 50, kRed, 0)}, Colour32{0x000000}, 3.0);  // 6 px
    g.LineOpacity = 50.0;
    c.graph.AddGroup(g);
    c.Draw();
    EXPECT_NEAR(c.Pixel(150, 150).red(), 128, 2);
    EXPECT_NEAR(c.Pixel(150, 152).red(), 128, 2);
    EXPECT_TRUE(IsWhite(c.Pixel(150, 155)));
}

TEST(G2DLines, ValuesWithoutALogarithmAreSkippedNotDrawnAsInfinities)
{
    Canvas c;
    c.graph.ScaleTypeV = "log";
    c.graph.DefineWindow(1, 0.0, 100.0, -1.0, 2.0);  // 0.1 to 100
    G2DGroup g = Line({Point(10, 1.0, kRed, 6), Point(50, 0.0, kRed, 6), Point(70, -3.0, kRed, 6),
                       Point(90, 100.0, kRed, 6)});
    c.graph.AddGroup(g);
    c.Draw();
    // Log 1 = 0 lies a third of the way up; log 100 = 2 at the top.
    const auto at = [&](double x, double logY) { return c.At(x, (logY + 1.0) * 100.0 / 3.0); };
    EXPECT_TRUE(Looks(at(10, 0.0), Qt::red));
    EXPECT_TRUE(Looks(at(90, 2.0), Qt::red));
    EXPECT_TRUE(Looks(at(50, 1.0), Qt::blue));  // the line bridges the skipped points
    // Nothing was drawn at the bottom edge of the window or below it for the skipped values.
    for (int px = 50; px <= 250; ++px) {
        EXPECT_TRUE(IsWhite(c.Pixel(px, 252))) << px;
    }
}

// A compact coordinate beyond a float's range (a difference of 1e40 %, say) stands at the window's edge on
// its side, on a linear and a logarithmic scale, and the line runs to it there; a value that is no number
// is still left out and bridged.
TEST(G2DLines, CompactValuesBeyondAFloatStandAtTheWindowsEdge)
{
    const double nan = std::nan("");
    for (const bool logarithmic : {false, true}) {
        SCOPED_TRACE(logarithmic ? "log" : "linear");
        Canvas c;
        if (logarithmic) {
            c.graph.ScaleTypeV = "log";
            c.graph.DefineWindow(1, 0.0, 100.0, 0.0, 2.0); // 1 to 100
        }
        G2DGroup g;
        g.Connect = true;
        g.LineColor = kBlue;
        g.LineWidth = 3.0;
        g.AddCoordinates(10, 50);
        g.AddCoordinates(30, 1e40);
        g.AddCoordinates(40, 1e40);
        g.AddCoordinates(50, 50);
        g.AddCoordinates(65, -1e40);
        g.AddCoordinates(75, -1e40);
        g.AddCoordinates(90, 50);
        c.graph.AddGroup(g);
        G2DGroup gap = g;
        gap.Coordinates.clear();
        gap.LineColor = kRed;
        gap.AddCoordinates(10, 20);
        gap.AddCoordinates(50, nan);
        gap.AddCoordinates(90, 20);
        c.graph.AddGroup(gap);
        c.Draw();
        const auto at = [&](double x, double value) { return c.At(x, logarithmic ? 50.0 * std::log10(value) : value); };
        EXPECT_TRUE(Looks(at(35, 100), Qt::blue)) << "along the top edge";
        EXPECT_TRUE(Looks(at(20, logarithmic ? std::sqrt(50.0 * 100.0) : 75.0), Qt::blue)) << "up to it";
        if (logarithmic) {
            // No logarithm below 0: left out and bridged from 50 to 90.
            EXPECT_TRUE(Looks(at(70, 50), Qt::blue));
            EXPECT_EQ(c.Inked(50, 249, 250, 252), 0);
        } else {
            EXPECT_TRUE(Looks(at(70, 0), Qt::blue)) << "along the bottom edge";
            EXPECT_TRUE(Looks(at(57.5, 25), Qt::blue)) << "down to it";
        }
        EXPECT_TRUE(Looks(at(50, 20), Qt::red)) << "no value, bridged as before";
    }
}

// ---- Pair lines and arrows ------------------------------------------------------------------------------

TEST(G2DPairs, TheKthVisiblePointMeetsTheKthVisiblePartner)
{
    Canvas c;
    G2DGroup own;
    own.AddPoint(Point(10, 10, kRed, 0));
    G2DPoint hidden = Point(30, 10, kRed, 0);
    hidden.Visible = false;
    own.AddPoint(hidden);
    own.AddPoint(Point(50, 10, kRed, 0));
    own.Pair = true;
    own.PairGroup = 1;
    own.PairLineColor = kBlue;
    own.PairLineWidth = 3;
    G2DGroup partner;
    partner.Visible = false;  // still supplies the ends
    partner.AddPoint(Point(10, 90, kRed, 0));
    partner.AddPoint(Point(50, 90, kRed, 0));
    partner.AddPoint(Point(90, 90, kRed, 0));
    c.graph.AddGroup(own);
    c.graph.AddGroup(partner);
    c.Draw();
    EXPECT_TRUE(Looks(c.At(10, 50), Qt::blue));   // A - P
    EXPECT_TRUE(Looks(c.At(50, 50), Qt::blue));   // C - Q
    EXPECT_TRUE(IsWhite(c.At(30, 50)));          // the hidden point has no line
    EXPECT_TRUE(IsWhite(c.At(70, 50)));          // C is not paired with R
    EXPECT_TRUE(IsWhite(c.At(90, 50)));
}

TEST(G2DPairs, ArrowHeadsStopShortOfThePartnerAndAreOpaque)
{
    Canvas c;
    G2DGroup own;
    own.AddPoint(Point(10, 50, kRed, 20));  // setback 10 pixels
    own.Pair = true;
    own.PairGroup = 1;
    own.PairLineColor = Colour32{0x000000};
    own.PairLineOpacity = 0.0;  // invisible line, opaque head
    own.Arrows = true;
    own.ArrowLength = 10;
    own.ArrowWidth = 10;
    G2DGroup partner;
    partner.AddPoint(Point(90, 50, kGreen, 0));
    c.graph.AddGroup(own);
    c.graph.AddGroup(partner);
    c.Draw();
    // Partner at pixel 230: tip at 220, base at 210, 10 pixels wide.
    EXPECT_TRUE(Looks(c.Pixel(215, 150), Qt::black));
    EXPECT_TRUE(Looks(c.Pixel(212, 153), Qt::black));
    EXPECT_TRUE(IsWhite(c.Pixel(224, 150)));
    EXPECT_TRUE(IsWhite(c.Pixel(150, 150)));  // the line itself is fully transparent
}

TEST(G2DPairs, StalePairIndicesAndZeroLengthArrowsAreHarmless)
{
    Canvas c;
    G2DGroup self;
    self.AddPoint(Point(20, 20, kRed, 6));
    self.Pair = true;
    self.PairGroup = 0;  // itself: zero-length pair lines
    self.Arrows = true;
    self.ArrowLength = 5;
    self.ArrowWidth = 5;
    G2DGroup stale;
    stale.AddPoint(Point(80, 80, kGreen, 6));
    stale.Pair = true;
    stale.PairGroup = 7;  // beyond the list, e.g. after a DeleteGroup
    stale.Arrows = true;
    c.graph.AddGroup(self);
    c.graph.AddGroup(stale);
    c.Draw();
    EXPECT_TRUE(Looks(c.At(20, 20), Qt::red));
    EXPECT_TRUE(Looks(c.At(80, 80), Qt::green));
    EXPECT_TRUE(IsWhite(c.At(50, 50)));
}

// ---- Bars ---------------------------------------------------------------------------------------------

TEST(G2DBars, VerticalBarsStandOnTheZeroLineAndReplaceMarkers)
{
    Canvas c;
    c.graph.HScaleType = "bar";
    c.graph.DefineWindow(1, 0.0, 100.0, -50.0, 50.0);  // zero line at pixel row 150
    G2DGroup g;
    G2DPoint up = Point(20, 40, kRed, 30);
    up.OutlineColor = kBlue;
    up.OutlineWidth = 6;
    G2DPoint down = up;
    down.X = 60;
    down.Y = -30;
    g.AddPoint(up);
    g.AddPoint(down);
    c.graph.AddGroup(g);
    c.Draw();
    EXPECT_TRUE(Looks(c.Pixel(90, 149), Qt::blue));
    EXPECT_TRUE(Looks(c.Pixel(90, 72), Qt::blue));   // up to the point (row 70)
    EXPECT_TRUE(IsWhite(c.Pixel(90, 66)));
    EXPECT_TRUE(IsWhite(c.Pixel(98, 100)));          // 6 pixels thick: marker size has no effect
    EXPECT_TRUE(Looks(c.Pixel(170, 200), Qt::blue));   // downwards to row 210
    EXPECT_TRUE(IsWhite(c.Pixel(170, 214)));
    for (int dx = -10; dx <= 10; ++dx) EXPECT_FALSE(Looks(c.Pixel(90 + dx, 70), Qt::red)) << dx;  // no marker
}

TEST(G2DBars, BarsAreClippedToTheDataRectangle)
{
    Canvas c;
    c.graph.HScaleType = "bar";
    c.graph.DefineWindow(1, 0.0, 100.0, 20.0, 80.0);  // world 0 lies below the rectangle
    G2DGroup g;
    g.DrawWithGroupAttributes = true;
    g.OutlineColor = kBlue;
    g.OutlineWidth = 4;
    g.AddPoint(Point(50, 60));
    g.AddPoint(Point(70, 90));  // outside the window: no bar at all
    c.graph.AddGroup(g);
    c.Draw();
    EXPECT_TRUE(Looks(c.Pixel(150, 248), Qt::blue));
    EXPECT_TRUE(IsWhite(c.Pixel(150, 253)));  // not below the data rectangle
    EXPECT_TRUE(IsWhite(c.Pixel(190, 200)));
}

TEST(G2DBars, AVerticalBarScaleAloneGivesHorizontalBars)
{
    Canvas c;
    c.graph.VScaleType = "bar";
    G2DGroup g;
    G2DPoint p = Point(40, 50);
    p.OutlineColor = kBlue;
    p.OutlineWidth = 4;
    g.AddPoint(p);
    c.graph.AddGroup(g);
    c.Draw();
    EXPECT_TRUE(Looks(c.Pixel(52, 150), Qt::blue));   // from horizontal world value 0
    EXPECT_TRUE(Looks(c.Pixel(128, 150), Qt::blue));  // to the point at column 130
    EXPECT_TRUE(IsWhite(c.Pixel(133, 150)));
    EXPECT_TRUE(IsWhite(c.Pixel(90, 140)));
}

}  // namespace
}  // namespace kv
