// Replaying a recorded page onto a QPainter: the same records, attributes, outlines and glyph positions as
// the written file, so a preview or a print shows what a PDF reader shows.
#include "pdf/gPDF.h"

#include "pdf/PdfOutputState.h"
#include "pdf/PdfShapeGeometry.h"
#include "pdf/PdfText.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kv {

using namespace pdfdetail;

namespace {

// Colours are packed as 0xRRGGBB and come out opaque: 0xFF8000 gives red 255, green 128, blue 0.
QColor ToQColor(std::uint32_t rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

// Pages count from 0 here. The recording is walked from its first command whatever page is asked
// for, because a colour or font set on an earlier page still holds on this one. A page whose
// ENDPAGE is not recorded yet is painted as far as it goes, and a page beyond the recording paints
// nothing.
void gPDF::Output(QPainter& p, int page)
{
    Attributes a;
    int current = 0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The caller's transform (a scaled preview, a printer's resolution) stays under everything drawn here.
    const QTransform sheet = p.transform();
    // Qt applies the left transform first, so the margins are points in the caller's scale: a
    // margin of 36 under a doubled preview moves the drawing by 72 device units.
    const QTransform area = QTransform::fromTranslate(marginLeft_, marginTop_) * sheet;
    // Built anew at each use, since it reads the attributes as they stand at that command.
    auto pen = [&] {
        QPen qp(ToQColor(a.color));
        qp.setWidthF(a.penWidth);
        // Qt measures dashes in pen widths, so dividing by the width turns them into points, with
        // 2 points as the least unit. At width 0.5 the unit is 4, and style 1 draws dashes of 8 *
        // 0.5 = 4 points with gaps of 2; at width 3 the unit is 1, giving 6 and 3.
        const double unit = std::max(2.0, a.penWidth) / a.penWidth;
        switch (a.penStyle) {
        case 1: qp.setDashPattern({2 * unit, 1 * unit}); break;
        case 2: qp.setDashPattern({1 * unit, 1 * unit}); break;
        case 3: qp.setDashPattern({2 * unit, 1 * unit, 1 * unit, 1 * unit}); break;
        case 4: qp.setDashPattern({1 * unit, 1 * unit, 2 * unit, 1 * unit, 1 * unit, 1 * unit}); break;
        default: break;
        }
        // Qt's default square cap would lengthen every dash by a pen width and eat into the gaps.
        qp.setCapStyle(Qt::FlatCap);
        qp.setJoinStyle(Qt::MiterJoin);
        return qp;
    };
    for (const std::string& command : commands_) {
        // Only the first colon splits, so a text may hold colons of its own. The tag keeps its
        // colon, and a command without one has an empty argument.
        const std::size_t colon = command.find(':');
        const std::string_view tag =
            std::string_view(command).substr(0, colon == std::string::npos ? command.size() : colon + 1);
        const std::string_view arg =
            colon == std::string::npos ? std::string_view() : std::string_view(command).substr(colon + 1);
        // For page 1, the first ENDPAGE raises the count to 1 and the second leaves the loop with
        // the count still 1, which is what the watermark test after the loop relies on.
        if (SameNoCase(tag, "ENDPAGE:")) {
            if (current == page) break; // the page is complete: only its watermark is still to come
            ++current;
            continue;
        }
        // Attributes run on from page to page, so they are followed on every page.
        if (SameNoCase(tag, "COLOR:")) { a.color = ColorDecode(arg); continue; }
        if (SameNoCase(tag, "PENWIDTH:")) { a.penWidth = Lead(arg); continue; }
        if (SameNoCase(tag, "PENSTYLE:")) { a.penStyle = static_cast<int>(Lead(arg)); continue; }
        if (SameNoCase(tag, "FONT:")) { a.font = std::string(arg); continue; }
        if (SameNoCase(tag, "TextSize:")) { a.size = Lead(arg); continue; }
        if (SameNoCase(tag, "Bold:")) { a.bold = SameNoCase(arg, "TRUE"); continue; }
        if (SameNoCase(tag, "ITALIC:")) { a.italic = SameNoCase(arg, "TRUE"); continue; }
        if (SameNoCase(tag, "UNDERLINE:")) { a.underline = SameNoCase(arg, "TRUE"); continue; }
        // This test has to stay below the attribute commands and above the drawing ones.
        if (current != page) continue;
        p.setTransform(area);
        const std::vector<double> f = Fields(arg);
        // A field left out reads as 0, so a short command still draws, with zeros for the missing
        // numbers.
        auto at = [&](std::size_t i) { return i < f.size() ? f[i] : 0.0; };
        const QColor colour = ToQColor(a.color);
        if (SameNoCase(tag, "DRAWLINE:")) {
            p.setPen(pen());
            p.drawLine(QPointF(at(0), at(1)), QPointF(at(2), at(3)));
        } else if (SameNoCase(tag, "DRAWRECT:") || SameNoCase(tag, "FILLRECT:") || SameNoCase(tag, "CLEARRECT:")) {
            // A negative width or height runs left or up from the point: 100, 50, -30, 20 becomes
            // the rectangle at 70, 50 that is 30 wide and 20 high.
            const QRectF r = QRectF(at(0), at(1), at(2), at(3)).normalized();
            if (tag[0] == 'D') {
                p.setPen(pen());
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            } else {
                p.fillRect(r, tag[0] == 'C' ? QColor(Qt::white) : colour);
            }
        } else if (SameNoCase(tag, "DRAWOVAL:") || SameNoCase(tag, "FILLOVAL:")) {
            const bool fill = tag[0] == 'F';
            p.setPen(fill ? QPen(Qt::NoPen) : pen());
            p.setBrush(fill ? QBrush(colour) : QBrush(Qt::NoBrush));
            p.drawEllipse(QRectF(at(0), at(1), at(2), at(3)));
        } else if (SameNoCase(tag, "DRAWROUNDRECT:") || SameNoCase(tag, "FILLROUNDRECT:")) {
            const bool fill = tag[0] == 'F';
            const QRectF r(at(0), at(1), at(2), at(3));
            // The command gives the corner's full width and height, so they are halved, then held
            // to half the side so that opposite corners cannot overlap. On a side of 100, a corner
            // of 20 gives a radius of 10 and one of 300 gives 50.
            const double rx = std::min(std::abs(at(4)) / 2, std::abs(r.width()) / 2);
            const double ry = std::min(std::abs(at(5)) / 2, std::abs(r.height()) / 2);
            // The same outline as the file: each corner one curve whose second control point is the corner.
            QPainterPath path;
            const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
            path.moveTo(rt - rx, b);
            path.cubicTo(QPointF(rt - rx, b), QPointF(rt, b), QPointF(rt, b - ry));
            path.lineTo(rt, t + ry);
            path.cubicTo(QPointF(rt, t + ry), QPointF(rt, t), QPointF(rt - rx, t));
            path.lineTo(l + rx, t);
            path.cubicTo(QPointF(l + rx, t), QPointF(l, t), QPointF(l, t + ry));
            path.lineTo(l, b - ry);
            path.cubicTo(QPointF(l, b - ry), QPointF(l, b), QPointF(l + rx, b));
            path.closeSubpath();
            if (fill)
                p.fillPath(path, colour);
            else
                p.strokePath(path, pen());
        } else if (SameNoCase(tag, "DRAWPOLY:") || SameNoCase(tag, "FILLPOLY:")) {
            QPolygonF poly;
            // Points are taken in pairs, and an odd number left at the end is dropped.
            for (std::size_t i = 0; i + 1 < f.size(); i += 2) poly << QPointF(f[i], f[i + 1]);
            const bool fill = tag[0] == 'F';
            p.setPen(fill ? QPen(Qt::NoPen) : pen());
            p.setBrush(fill ? QBrush(colour) : QBrush(Qt::NoBrush));
            // Qt's default odd-even rule would leave holes where the outline crosses itself.
            p.drawPolygon(poly, Qt::WindingFill);
        } else if (SameNoCase(tag, "IMAGE:")) {
            // The first field picks the picture and the next two its top left corner; the size on
            // the page is the stored display size, not the pixel count.
            const auto index = static_cast<std::size_t>(at(0));
            if (index < images_.size()) {
                const Image& im = images_[index];
                QImage decoded;
                decoded.loadFromData(im.jpeg, "JPEG");
                p.drawImage(QRectF(at(1), at(2), im.displayWidth, im.displayHeight), decoded);
            }
        } else if (SameNoCase(tag, "SHAPE:")) {
            // The second field is the key of the shape. Its position is in the stored transform,
            // and an unknown key draws nothing.
            const auto it = shapes_.find(static_cast<int>(at(1)));
            if (it != shapes_.end()) paintShape(p, it->second);
        } else if (SameNoCase(tag, "TEXT:")) {
            paintText(p, arg, a);
        }
    }
    // Painted last, so it lies over the page's content, and from the sheet's own corner, without
    // the margins.
    if (current == page) paintWatermark(p, sheet);
    p.restore();
}

void gPDF::paintText(QPainter& p, std::string_view arg, const Attributes& a) const
{
    // The numbers follow the last tab, so tabs inside the text stay part of it. Without a tab
    // there is no position and nothing is drawn.
    const std::size_t tab = arg.rfind('\t');
    if (tab == std::string_view::npos) return;
    const std::vector<double> n = Fields(arg.substr(tab + 1));
    const int font = a.standardFont();
    const double x0 = n.empty() ? 0 : n[0];
    double y = n.size() > 1 ? n[1] : 0;
    const auto lines = layoutText(arg.substr(0, tab), x0, static_cast<int>(n.size() > 2 ? n[2] : 0),
                                  n.size() > 3 && n[3] != 0, a);
    const QColor colour = ToQColor(a.color);
    // Glyph outlines at the size in points, each where the file's width table puts it: the same letters at
    // the same places as a reader draws them, whatever the painter's device resolution.
    for (const std::string& line : lines) {
        p.fillPath(TextPath(font, a.size, line).translated(x0, y), colour);
        if (a.underline) {
            const double width = std::trunc(pdf::TextWidth(font, a.size, line));
            QPen up(colour);
            up.setWidthF(1.7);
            up.setCapStyle(Qt::FlatCap);
            p.setPen(up);
            p.drawLine(QPointF(x0, y + 5.1), QPointF(x0 + width, y + 5.1));
        }
        // Baselines step by the size cut to whole points: at 10.5 the lines stand 10 apart.
        y += static_cast<int>(static_cast<float>(a.size));
    }
}

void gPDF::paintWatermark(QPainter& p, const QTransform& sheet) const
{
    if (watermark_.isEmpty()) return;
    const std::string codes = pdf::EncodeText(watermark_, pdf::kHelvetica);
    const double w = pdf::TextWidth(pdf::kHelvetica, 100, codes);
    const double pw = PageWidth(), ph = PageHeight();
    // Along the sheet's diagonal, the middle of the baseline on its centre, outlined one point wide.
    QTransform t;
    t.translate(pw / 2, ph / 2);
    // The minus sign makes the text rise to the right, as y runs down. A page of 595 by 842 turns
    // it by about 54.8 degrees.
    t.rotate(-std::atan2(ph, pw) * 180.0 / M_PI);
    p.setTransform(t * sheet);
    QPen outline(ToQColor(watermarkColor_), 1);
    outline.setJoinStyle(Qt::MiterJoin);
    // The shift by half the width acts before the turn, so the text is centred along the diagonal.
    // Stroking without filling lets the page show through the letters.
    p.strokePath(TextPath(pdf::kHelvetica, 100, codes).translated(-w / 2, 0), outline);
}

void gPDF::paintShape(QPainter& p, const PlacedShape& placed) const
{
    const pdf::PdfShape& s = placed.shape;
    const ShapePaint paint = PaintOf(s);
    if (!paint.any()) return;
    if (s.kind == pdf::PdfShape::Kind::Text) {
        const ShapeText text = TextOf(s);
        if (text.codes.empty()) return;
        // The alignment offset is applied in the text's own coordinates, before the placement, so
        // it turns and scales with the shape.
        const QPainterPath glyphs = TextPath(text.font, text.size, text.codes).translated(text.dx, text.dy);
        p.fillPath(placed.place.map(glyphs), ToQColor(paint.textColor));
        return;
    }
    bool closed = true;
    // The path is mapped rather than the painter, so a scaled shape keeps its border width in
    // points. A group has no outline of its own and ends at the next test.
    const QPainterPath outline = placed.place.map(Outline(s, &closed));
    if (outline.isEmpty()) return;
    // The fill goes first; painted after the border it would cover the border's inner half.
    if (paint.fill) p.fillPath(outline, ToQColor(s.fillColor));
    if (paint.border) {
        QPen pen(ToQColor(s.borderColor));
        pen.setWidthF(paint.borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::FlatCap);
        p.strokePath(outline, pen);
    }
}

} // namespace kv
