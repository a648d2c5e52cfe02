#pragma once
// What the file writer and the painter share about a shape, so that both draw the same thing: whether its
// border and fill are painted, where it stands, its outline, and a text's glyph outlines. Private to the
// PDF area.
#include "pdf/PdfShape.h"

#include <QPainterPath>
#include <QTransform>

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::pdfdetail {

// A colour whose red, green and blue are all 250 or more: too close to the paper to be worth painting.
bool NearWhite(std::uint32_t rgb);

struct ShapePaint {
    bool border = false;
    bool fill = false;
    int borderWidth = 0; // whole points
    // A text's glyphs are filled, never outlined: in the fill colour, or the border's where only that shows.
    std::uint32_t textColor = 0;
    bool any() const { return border || fill; }
};
ShapePaint PaintOf(const pdf::PdfShape& shape);

// The shape's own placement: scaled and turned about its origin, then moved to (x, y).
QTransform LocalTransform(const pdf::PdfShape& shape);

// The outline of every kind but text and group, around the shape's origin before its own placement; empty
// when the shape's size draws nothing. `closed` says whether a border runs back to the start.
QPainterPath Outline(const pdf::PdfShape& shape, bool* closed);

// A text shape's first line as the font's codes, with the offset of its baseline's start from the anchor.
struct ShapeText {
    std::string codes;
    std::string baseFont;
    int font = 0;
    double size = 10;
    double dx = 0, dy = 0;
};
ShapeText TextOf(const pdf::PdfShape& shape);

// The glyphs of single-byte text in a standard font at the size, the baseline's start at (0, 0), y
// downward, each glyph where the width table puts it. Needs a GUI application for the fonts.
QPainterPath TextPath(int standardFont, double size, std::string_view codes);

} // namespace kv::pdfdetail
