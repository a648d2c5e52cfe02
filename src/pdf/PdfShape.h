#pragma once
// A vector shape that a report hands to the PDF writer: one model, written as PDF path operators and painted
// by QPainter alike. Positions are points relative to the point at which the shape is drawn, y downward.
#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace kv::pdf {

struct PdfShape {
    enum class Kind { Rectangle, Oval, Figure, Text, Group };
    Kind kind = Kind::Figure;
    double x = 0.0, y = 0.0;          // offset of the shape's origin from the drawing point
    double width = 0.0, height = 0.0; // rectangle and oval, from the origin
    std::vector<QPointF> points;      // figure outline, from the origin
    bool closed = true;               // a figure's last point joins its first
    bool fill = false;
    bool border = true;
    std::uint32_t fillColor = 0x000000;   // 0xRRGGBB
    std::uint32_t borderColor = 0x000000; // 0xRRGGBB
    double borderWidth = 1.0;             // points; below 0.25 is drawn 0.25 wide
    double rotation = 0.0;                // degrees, counter-clockwise as seen on the page, about the origin
    QString text;                         // text shape: Helvetica at textSize, baseline at the origin
    double textSize = 10.0;
    std::vector<PdfShape> members; // group: drawn in order, each offset by the group's x and y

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
