/*
 * Turns a PdfShape into what is needed to draw it: which paints apply, a transform, an outline,
 * and text as character codes with their glyph outlines. Outlines and text offsets are relative to
 * the shape's origin, y downward, and leave out its position, turn and scale; LocalTransform gives
 * those separately, to be applied by the caller. Text goes through TextOf for font, codes and
 * alignment, then TextPath for the letters, while Outline returns an empty path for it and for a
 * group. Numbers that are not finite or out of range are mostly replaced or clamped here, and a
 * shape without a usable size gives an empty path.
 */
#include "pdf/PdfShapeGeometry.h"

#include "pdf/PdfText.h"

#include <QFont>

#include <algorithm>
#include <cmath>
#include <map>

namespace kv::pdfdetail {

using pdf::PdfShape;

// All three components must reach 250: 0xFAFAFA counts as white, but 0xFFFF00 does not, its blue
// being 0.
bool NearWhite(std::uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) >= 250 && ((rgb >> 8) & 0xFF) >= 250 && (rgb & 0xFF) >= 250;
}

ShapePaint PaintOf(const PdfShape& s)
{
    ShapePaint paint;
    // The finite test comes first because a NaN passes through clamp and cannot be converted to
    // int. A width of 2.9 becomes 2 and 0.5 becomes 0, which switches the border off below.
    paint.borderWidth = std::isfinite(s.borderWidth) ? static_cast<int>(std::clamp(s.borderWidth, 0.0, 1000.0)) : 0;
    paint.border = s.border && paint.borderWidth > 0 && !NearWhite(s.borderColor);
    paint.fill = s.fill && !NearWhite(s.fillColor);
    // Text has a single colour: the fill's when a fill is visible, otherwise the border's.
    paint.textColor = paint.fill ? s.fillColor : s.borderColor;
    return paint;
}

QTransform LocalTransform(const PdfShape& s)
{
    const double scale = std::isfinite(s.scale) && s.scale > 0 ? s.scale : 1.0;
    // Qt applies the step added last first, so a point is scaled, then turned, then moved. With
    // scale 2, rotation 90 and x 10, the point (5, 0) goes to (10, 0), then (0, -10), then (10,
    // -10).
    QTransform t;
    t.translate(std::isfinite(s.x) ? s.x : 0, std::isfinite(s.y) ? s.y : 0);
    if (std::isfinite(s.rotation) && s.rotation != 0) t.rotate(-s.rotation); // y runs down: minus turns left
    if (scale != 1) t.scale(scale, scale);
    return t;
}

QPainterPath Outline(const PdfShape& s, bool* closed)
{
    QPainterPath path;
    *closed = true;
    const double w = s.width, h = s.height;
    const QRectF box(-w / 2, -h / 2, w, h);
    switch (s.kind) {
    case PdfShape::Kind::Rectangle:
        // A height of 0 is let through and gives a flat line; a width of 0 is not.
        if (w > 0 && h >= 0) path.addRect(box);
        break;
    case PdfShape::Kind::Oval:
        if (w > 0 && h > 0) path.addEllipse(box);
        break;
    case PdfShape::Kind::RoundRect:
        if (w > 0 && h > 0)
            path.addRoundedRect(box, std::clamp(s.cornerWidth, 0.0, w / 2), std::clamp(s.cornerHeight, 0.0, h / 2));
        break;
    case PdfShape::Kind::Arc: {
        const double rx = w / 2, ry = h / 2;
        // Written as a negated test so that a NaN size is turned away too.
        if (!(rx > 0 && ry > 0) || !std::isfinite(s.arcAngle) || s.arcAngle == 0 || !std::isfinite(s.startAngle))
            break;
        const double sweep = std::clamp(s.arcAngle, -360.0, 360.0);
        // A sweep of 90 gives 18 pieces and 92 gives 19. The small subtraction keeps rounding
        // noise from adding a piece to an exact multiple of 5.
        const int n = s.segments > 0 ? std::min(s.segments, 3600)
                                     : std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 5 - 1e-9)));
        // Runs through n itself, as n pieces need n + 1 points.
        for (int i = 0; i <= n; ++i) {
            const double a = (s.startAngle + sweep * i / n) * M_PI / 180.0;
            const QPointF p(std::cos(a) * rx, -std::sin(a) * ry); // counter-clockwise on the page
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        // A filled arc is a slice of the ellipse; a border alone stays an open arc.
        *closed = s.fill && !NearWhite(s.fillColor);
        if (*closed) {
            path.lineTo(0, 0);
            path.closeSubpath();
        }
        break;
    }
    case PdfShape::Kind::Curve: {
        const auto& p = s.points;
        *closed = false;
        // Any other number of points leaves the path empty, which callers take as nothing to draw.
        if (p.size() < 2 || p.size() > 4) break;
        path.moveTo(p.front());
        if (p.size() == 2)
            path.lineTo(p[1]);
        else if (p.size() == 3)
            path.cubicTo(p[0], p[1], p[2]);
        else
            path.cubicTo(p[1], p[2], p[3]);
        break;
    }
    case PdfShape::Kind::Figure:
        *closed = s.closed;
        if (!s.members.empty()) {
            for (const PdfShape& piece : s.members) {
                const auto& p = piece.points;
                if (piece.kind != PdfShape::Kind::Curve || p.size() < 2 || p.size() > 4) continue;
                // Only the first usable curve's start point is used; later ones go on from the
                // current position, so the outline has no breaks even where their start points
                // differ.
                if (path.elementCount() == 0) path.moveTo(p.front());
                if (p.size() == 2)
                    path.lineTo(p[1]);
                else if (p.size() == 3)
                    path.cubicTo(path.currentPosition(), p[1], p[2]);
                else
                    path.cubicTo(p[1], p[2], p[3]);
            }
            if (s.closed && path.elementCount() > 0) path.closeSubpath();
            break;
        }
        if (s.points.size() < 2) break;
        path.moveTo(s.points.front());
        for (std::size_t i = 1; i < s.points.size(); ++i) path.lineTo(s.points[i]);
        if (s.closed) path.closeSubpath();
        break;
    case PdfShape::Kind::Text:
    case PdfShape::Kind::Group: break;
    }
    return path;
}

ShapeText TextOf(const PdfShape& s)
{
    ShapeText t;
    QString line = s.text;
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Trimmed before the cut, so blank lines at the start do not count as the first line:
    // "\n\nTotal \nrest" gives "Total".
    line = line.trimmed();
    const qsizetype feed = line.indexOf(QLatin1Char('\n'));
    if (feed >= 0) line = line.left(feed).trimmed();
    // The font is settled before encoding because the codes depend on it, and the width below
    // needs font, size and codes.
    t.font = pdf::StandardFont(s.textFont.toStdString(), s.bold, s.italic, &t.baseFont);
    t.codes = pdf::EncodeText(line, t.font);
    t.size = std::isfinite(s.textSize) && s.textSize > 0 ? std::min(s.textSize, 1000.0) : 10.0;
    const double width = pdf::TextWidth(t.font, t.size, t.codes);
    if (s.hAlign == PdfShape::HAlign::Centre) t.dx = -width / 2;
    if (s.hAlign == PdfShape::HAlign::Right) t.dx = -width;
    // The ascent and height the writer measures every text with.
    const double ascent = std::trunc(static_cast<float>(t.size) * 0.75);
    const double height = std::trunc(static_cast<float>(t.size));
    // With y downward, a positive offset lowers the baseline. At size 11 the ascent is 8.25 cut to
    // 8, so Top moves it down 8 and Bottom moves it up 11 - 8 = 3.
    if (s.vAlign == PdfShape::VAlign::Top) t.dy = ascent;
    if (s.vAlign == PdfShape::VAlign::Bottom) t.dy = -(height - ascent);
    return t;
}

namespace {

// Fonts are numbered from 1 in fours, one four for each family up to 12.
QString FamilyOf(int font)
{
    if (font <= 4) return QStringLiteral("Nimbus Mono PS");
    if (font <= 8) return QStringLiteral("Nimbus Sans");
    if (font <= 12) return QStringLiteral("Nimbus Roman");
    return font == pdf::kSymbol ? QStringLiteral("Standard Symbols PS") : QStringLiteral("D050000L");
}

// One glyph's outline at a 1000-unit em, as the standard font's metric twin draws it.
const QPainterPath& GlyphPath(int font, unsigned char code)
{
    // Shared by all calls and kept until the program ends, without a lock, so calls must not
    // overlap between threads. A map does not move its entries, so returned references stay valid
    // as it grows.
    static std::map<int, QPainterPath> cache;
    const int key = font * 256 + code;
    const auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    QFont f(FamilyOf(font));
    f.setPixelSize(1000);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Keeps Qt from borrowing a missing glyph from another family.
    f.setStyleStrategy(QFont::NoFontMerging);
    const bool styled = font < pdf::kSymbol;
    // Font 8 gives 7 % 4 = 3, bold italic.
    const int style = styled ? (font - 1) % 4 : 0; // regular, bold, italic, bold italic
    f.setBold(style == 1 || style == 3);
    f.setItalic(style == 2 || style == 3);
    QPainterPath glyph;
    // Codes up to 32 have no outline; their empty path is cached like any other.
    if (code > 32) {
        // A symbol face shows its glyphs at its own codes, as a reader takes them from its built-in
        // encoding; the character the code stands for serves where the face has no such map.
        if (!styled) glyph.addText(QPointF(0, 0), f, QString(QChar(code)));
        const QString ch = pdf::DecodeCode(code, font);
        if (glyph.isEmpty() && !ch.trimmed().isEmpty()) glyph.addText(QPointF(0, 0), f, ch);
    }
    return cache.emplace(key, glyph).first->second;
}

} // namespace

QPainterPath TextPath(int font, double size, std::string_view codes)
{
    QPainterPath path;
    double x = 0;
    // Glyphs are drawn at 1000 units, so size 12 scales them by 0.012.
    const double unit = size / 1000.0;
    for (char c : codes) {
        // A plain char may be signed, and a code above 127 would then turn negative.
        const auto code = static_cast<unsigned char>(c);
        const QPainterPath& glyph = GlyphPath(font, code);
        if (!glyph.isEmpty()) path.addPath(QTransform(unit, 0, 0, unit, x, 0).map(glyph));
        // The advance comes from the width table, not the drawn glyph, so a blank still takes its
        // room: a width of 0.5 at size 12 moves on by 6.
        x += pdf::GlyphWidth(font, code) * size;
    }
    return path;
}

} // namespace kv::pdfdetail
