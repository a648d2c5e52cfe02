#pragma once
// A vector shape that a report hands to the PDF writer: one model, written as PDF path operators and painted
// by QPainter from the same outline. Positions are points relative to the point at which the shape is drawn,
// y downward; angles are degrees, counter-clockwise as seen on the page.
#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace kv::pdf {

struct PdfShape {
    enum class Kind { Rectangle, Oval, RoundRect, Arc, Curve, Figure, Text, Group };
    enum class HAlign { Left, Centre, Right };    // where the text stands against its anchor
    enum class VAlign { Baseline, Top, Bottom };  // the anchor on the baseline, the text's top or its bottom
    Kind kind = Kind::Figure;
    // The shape's origin, offset from the drawing point (from its group's origin for a group member): the
    // centre of a rectangle, oval, rounded rectangle and arc, a text's anchor, the point a figure's and a
    // curve's points are measured from, and the point a group's members are measured from.
    double x = 0.0, y = 0.0;
    double width = 0.0, height = 0.0; // rectangle, oval, rounded rectangle, and the ellipse of an arc
    double rotation = 0.0;            // about the origin; a group turns its members with it
    double scale = 1.0;               // about the origin; 0 or less counts as 1; a group scales its members
    // Painting: a border or fill is painted only when switched on and not near white (every component 250 or
    // more). The border width is taken in whole points, so a width below 1 draws no border.
    bool fill = false;
    bool border = true;
    std::uint32_t fillColor = 0x000000;   // 0xRRGGBB
    std::uint32_t borderColor = 0x000000; // 0xRRGGBB
    double borderWidth = 1.0;
    // Figure: an outline through the points, joined last to first when closed; or, when it has curves as
    // members, one outline of those curves in order, each going on from where the one before ended (their
    // points in the figure's own coordinates). Curve: start point, then no control point (a straight line),
    // one (a cubic whose first control point is the start) or two, then the end point; a curve on its own
    // is stroked open.
    std::vector<QPointF> points;
    bool closed = true;
    double cornerWidth = 0.0, cornerHeight = 0.0; // rounded rectangle: the corners' radii
    // Arc of the ellipse: from startAngle through arcAngle (negative runs clockwise), as a polyline of
    // `segments` pieces (0: one for every started 5 degrees). A filled arc is closed through the centre.
    double startAngle = 0.0, arcAngle = 0.0;
    int segments = 0;
    // Text: the first line only, in the standard font that the name and style map to.
    QString text;
    QString textFont = QStringLiteral("Helvetica");
    double textSize = 10.0;
    bool bold = false;
    bool italic = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Baseline;
    // Group: drawn in order, each placed by the group's origin, turn and scale. Figure: its curves.
    std::vector<PdfShape> members;

    static PdfShape Polygon(std::vector<QPointF> outline, std::uint32_t fill, std::uint32_t border)
    {
        PdfShape s;
        s.kind = Kind::Figure;
        s.points = std::move(outline);
        s.fill = true;
        s.fillColor = fill;
        s.borderColor = border;
        return s;
    }
};

} // namespace kv::pdf
