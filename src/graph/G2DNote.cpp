#include "graph/G2DNote.h"

#include <QPainter>
#include <QString>

#include <cmath>
#include <new>
#include <stdexcept>

#include "graph/G2DRegion.h"
#include "graph/Graph2D.h"

namespace kv {

G2DTextStyle NoteLabelStyle(const G2DGroup& note, const G2DPoint& point)
{
    if (note.DrawWithGroupAttributes) {
        return {note.TextBold,     note.TextItalic,   note.TextUnderline, note.Size,
                note.FillOpacity,  note.FillColor,    note.OutlineOpacity, note.OutlineColor,
                note.OutlineWidth, note.HAlign,       note.VAlign,        note.TextRotation};
    }
    return {point.TextBold,     point.TextItalic,  point.TextUnderline, point.Size,
            point.FillOpacity,  point.FillColor,   point.OutlineOpacity, point.OutlineColor,
            point.OutlineWidth, point.HAlign,      point.VAlign,         point.TextRotation};
}

void Graph2D::AddNote(const G2DGroup& note)
{
    try {
        Notes.push_back(CopyRegionOrNote(note));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Unable to allocate storage for note " + note.Name);
    }
}

void Graph2D::DeleteAllNotes()
{
    Notes.clear();
}

void Graph2D::DrawNotes(QPainter& p)
{
    DrawNoteList(p, *this, Notes);
}

void DrawNoteList(QPainter& p, const Graph2D& graph, const std::vector<G2DGroup>& notes)
{
    if (notes.empty()) {
        return;
    }
    p.save();
    const double minH = graph.WindowMinH[1], maxH = graph.WindowMaxH[1];
    const double minV = graph.WindowMinV[1], maxV = graph.WindowMaxV[1];
    for (const G2DGroup& note : notes) {
        if (!note.Visible) {
            continue;
        }
        for (const G2DPoint& point : note.Group) {
            // Only the anchor is tested: a label whose anchor lies in the window is drawn whole.
            if (!point.Visible || point.TextString.empty() || !Graph2D::ClipPoint2D(point.X, point.Y, minH, maxH, minV, maxV)) {
                continue;
            }
            const G2DTextStyle style = NoteLabelStyle(note, point);
            // On screen a note is held at a readable size, as every other text of the graph.
            const double sizePixels = style.size > 0.0 ? graph.TextPixels(style.size) : 0.0;
            if (!(sizePixels > 0.0) || !std::isfinite(sizePixels)) {
                continue;  // no text size, nothing to show
            }
            double x = 0.0, y = 0.0;
            graph.TransformCoordinates(1, point.X, point.Y, x, y);
            QFont font = Graph2D::MakeFont(QStringLiteral("System"), sizePixels, style.bold, style.italic);
            font.setUnderline(style.underline);
            // The text takes the fill colour at the fill opacity; its outline attributes are carried
            // but glyphs are not stroked, so the default one-point outline does not blot small text.
            const QColor colour = G2DColour(style.fillColour, style.fillOpacity);
            if (colour.alpha() == 0) {
                continue;
            }
            const Colour32 textColour = Colour32::fromRgbOpacity(colour.red(), colour.green(), colour.blue(), colour.alpha());
            Graph2D::DrawTextShape(p, x, y, QString::fromStdString(point.TextString), font, textColour,
                          std::isfinite(style.rotation) ? style.rotation : 0.0, style.hAlign, style.vAlign);
        }
    }
    p.restore();
}

}  // namespace kv
