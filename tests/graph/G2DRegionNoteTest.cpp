// Regions (drawn beneath the data with lines, pair lines and markers) and notes (text labels over
// everything): the copies the graph keeps and what they paint.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "graph/G2DNote.h"
#include "graph/G2DRegion.h"
#include "graph/Graph2D.h"

#include "GraphCanvas.h"

namespace kv {
namespace {

constexpr Colour32 kRed{0xFF0000};
constexpr Colour32 kBlue{0x0000FF};

using Canvas = test::GraphCanvas;

G2DPoint Point(double x, double y, double size = 8.0)
{
    G2DPoint p;
    p.X = x;
    p.Y = y;
    p.Size = size;
    p.FillColor = kRed;
    p.OutlineColor = kRed;
    return p;
}

G2DPoint Label(double x, double y, const std::string& text, double size = 20.0)
{
    G2DPoint p = Point(x, y, size);
    p.TextString = text;
    p.FillColor = kBlue;
    return p;
}

// ---- Lists ------------------------------------------------------------------------------------------

TEST(G2DRegionList, KeepsIndependentCopiesWithoutLogarithmsOrTextStyle)
{
    Graph2D graph;
    graph.ScaleTypeH = "log";
    graph.ScaleTypeV = "log";
    G2DGroup locus;
    locus.Name = "locus";
    locus.Connect = true;
    locus.JoinEnds = true;
    locus.LineWidth = 2.5;
    locus.OutlineWidth = 0.0;
    locus.LegendMarkerSize = 9;
    locus.FontSize = 30;
    locus.TextBold = true;
    locus.AddPoint(Point(100, 0));
    graph.AddRegion(locus);
    graph.AddRegion(locus);
    locus.DeleteAllPoints();
    ASSERT_EQ(graph.Regions.size(), 2u);
    for (const G2DGroup& r : graph.Regions) {
        ASSERT_EQ(r.Group.size(), 1u);
        EXPECT_EQ(r.Group[0].X, 100.0);  // no logarithm
        EXPECT_EQ(r.Group[0].Y, 0.0);
        EXPECT_EQ(r.Name, "locus");
        EXPECT_TRUE(r.JoinEnds);
        EXPECT_EQ(r.LineWidth, 2.5);
        EXPECT_EQ(r.OutlineWidth, 0.0);
        EXPECT_EQ(r.LegendMarkerSize, 1.0);
        EXPECT_EQ(r.FontSize, 10.0);
        EXPECT_FALSE(r.TextBold);
    }
    EXPECT_TRUE(graph.DataGroups.empty());
}

TEST(G2DRegionList, DeleteRegionAndTheEmptyingOperations)
{
    Graph2D graph;
    for (const char* name : {"a", "b", "c"}) {
        G2DGroup g;
        g.Name = name;
        graph.AddRegion(g);
        graph.AddNote(g);
    }
    graph.DeleteRegion(3);
    graph.DeleteRegion(-1);
    EXPECT_EQ(graph.Regions.size(), 3u);
    graph.DeleteRegion(1);
    ASSERT_EQ(graph.Regions.size(), 2u);
    EXPECT_EQ(graph.Regions[0].Name, "a");
    EXPECT_EQ(graph.Regions[1].Name, "c");
    graph.DeleteAllRegions();
    graph.DeleteAllRegions();
    EXPECT_TRUE(graph.Regions.empty());
    EXPECT_EQ(graph.Notes.size(), 3u);
    graph.DeleteAllNotes();
    EXPECT_TRUE(graph.Notes.empty());
}

// ---- Region drawing ------------------------------------------------------------------------------------

TEST(G2DRegionDrawing, OutlinesAndMarkersWhateverTheScaleType)
{
    Canvas c;
    c.graph.HScaleType = "bar";  // regions never become bars
    G2DGroup r;
    r.Connect = true;
    r.JoinEnds = true;
    r.LineColor = kBlue;
    r.LineWidth = 3;
    r.AddPoint(Point(20, 20));
    r.AddPoint(Point(80, 20));
    r.AddPoint(Point(50, 80));
    G2DGroup hidden = r;
    hidden.Visible = false;
    for (G2DPoint& p : hidden.Group) p.Y += 10;
    c.graph.AddRegion(r);
    c.graph.AddRegion(hidden);
    c.DrawRegions();
    const QImage& img = c.graph.OffscreenPicture;
    EXPECT_EQ(img.pixelColor(90, 210), QColor(Qt::red));    // marker at (20, 20)
    EXPECT_EQ(img.pixelColor(150, 210), QColor(Qt::blue));  // line along the base
    EXPECT_EQ(img.pixelColor(120, 150), QColor(Qt::blue));  // closing line from (50, 80) to (20, 20)
    EXPECT_EQ(img.pixelColor(150, 90), QColor(Qt::red));    // marker at (50, 80)
    EXPECT_EQ(c.Inked(140, 185, 160, 195), 0);             // the invisible region draws nothing
    EXPECT_EQ(img.pixelColor(150, 150), QColor(Qt::white)); // no area is filled
}

TEST(G2DRegionDrawing, PairLinesIndexTheRegionsAndAStaleIndexDrawsNone)
{
    Canvas c;
    G2DGroup from;
    from.AddPoint(Point(20, 20, 0));
    from.Pair = true;
    from.PairGroup = 1;
    from.PairLineColor = kBlue;
    from.PairLineWidth = 3;
    G2DGroup to;
    to.AddPoint(Point(20, 80, 0));
    to.Pair = true;
    to.PairGroup = 5;  // no such region
    c.graph.AddRegion(from);
    c.graph.AddRegion(to);
    c.DrawRegions();
    EXPECT_EQ(c.graph.OffscreenPicture.pixelColor(90, 150), QColor(Qt::blue));
}

// ---- Notes --------------------------------------------------------------------------------------------

TEST(G2DNotes, LabelStyleComesFromTheNoteOrThePoint)
{
    G2DGroup note;
    note.TextBold = true;
    note.Size = 12;
    note.FillColor = kRed;
    note.HAlign = kAlignCentre;
    note.TextRotation = 1.0;
    G2DPoint point;
    point.TextItalic = true;
    point.Size = 7;
    point.FillColor = kBlue;
    point.VAlign = kAlignTop;
    point.OutlineWidth = 2;

    note.DrawWithGroupAttributes = true;
    const G2DTextStyle fromNote = NoteLabelStyle(note, point);
    EXPECT_TRUE(fromNote.bold);
    EXPECT_FALSE(fromNote.italic);
    EXPECT_EQ(fromNote.size, 12.0);
    EXPECT_EQ(fromNote.fillColour, kRed);
    EXPECT_EQ(fromNote.hAlign, kAlignCentre);
    EXPECT_EQ(fromNote.vAlign, 0);
    EXPECT_EQ(fromNote.rotation, 1.0);
    EXPECT_EQ(fromNote.outlineWidth, 1.0);

    note.DrawWithGroupAttributes = false;
    const G2DTextStyle fromPoint = NoteLabelStyle(note, point);
    EXPECT_FALSE(fromPoint.bold);
    EXPECT_TRUE(fromPoint.italic);
    EXPECT_EQ(fromPoint.size, 7.0);
    EXPECT_EQ(fromPoint.fillColour, kBlue);
    EXPECT_EQ(fromPoint.vAlign, kAlignTop);
    EXPECT_EQ(fromPoint.outlineWidth, 2.0);

    // A note stored by the graph keeps none of the given group's text fields.
    Graph2D graph;
    note.DrawWithGroupAttributes = true;
    graph.AddNote(note);
    const G2DTextStyle stored = NoteLabelStyle(graph.Notes[0], point);
    EXPECT_FALSE(stored.bold);
    EXPECT_EQ(stored.hAlign, 0);
    EXPECT_EQ(stored.rotation, 0.0);
    EXPECT_EQ(stored.size, 12.0);
    EXPECT_EQ(stored.fillColour, kRed);
}

TEST(G2DNotes, ALabelStartsAtItsAnchorOnTheBaseline)
{
    Canvas c;
    G2DGroup note;
    note.AddPoint(Label(50, 50, "WWW"));  // anchor at pixel (150, 150), left aligned, on the baseline
    c.graph.AddNote(note);
    c.DrawNotes();
    EXPECT_GT(c.Inked(151, 136, 180, 149), 20);  // the text lies right of and above its anchor
    EXPECT_EQ(c.Inked(120, 136, 148, 149), 0);
    EXPECT_EQ(c.Inked(150, 155, 200, 170), 0);
    bool blue = false;
    for (int x = 151; x < 190; ++x)
        for (int y = 136; y < 150; ++y)
            if (c.graph.OffscreenPicture.pixelColor(x, y) == QColor(Qt::blue)) blue = true;
    EXPECT_TRUE(blue);
}

TEST(G2DNotes, OnlyVisibleLabelsAnchoredInTheWindowAreDrawn)
{
    Canvas c;
    G2DGroup shown;
    shown.AddPoint(Label(100, 10, "WWWWWW"));  // anchor on the border: drawn whole, past the rectangle
    G2DPoint hidden = Label(20, 80, "WWW");
    hidden.Visible = false;
    shown.AddPoint(hidden);
    shown.AddPoint(Label(100.5, 50, "WWW"));   // just outside
    shown.AddPoint(Label(std::nan(""), 50, "WWW"));
    G2DGroup invisible;
    invisible.Visible = false;
    invisible.AddPoint(Label(20, 30, "WWW"));
    c.graph.AddNote(shown);
    c.graph.AddNote(invisible);
    c.DrawNotes();
    EXPECT_GT(c.Inked(252, 215, 300, 229), 10);  // beyond the data rectangle's right edge
    EXPECT_EQ(c.Inked(90, 76, 130, 89), 0);
    EXPECT_EQ(c.Inked(252, 136, 300, 149), 0);
    EXPECT_EQ(c.Inked(90, 176, 130, 189), 0);
}

TEST(G2DNotes, TextSizeIsInPoints)
{
    Canvas small, large;
    for (Canvas* c : {&small, &large}) {
        G2DGroup note;
        note.AddPoint(Label(10, 10, "W", 10.0));
        c->graph.AddNote(note);
    }
    large.graph.OnePoint = 5.0;  // 10 points are 50 pixels
    small.DrawNotes();
    large.DrawNotes();
    EXPECT_GT(large.Inked(70, 180, 130, 229), 6 * small.Inked(70, 180, 130, 229));
    EXPECT_GT(large.Inked(70, 180, 130, 205), 0);  // reaches 25 pixels up
    EXPECT_EQ(small.Inked(70, 180, 130, 220), 0);
}

}  // namespace
}  // namespace kv
