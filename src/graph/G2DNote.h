#pragma once

// Notes of a graph: text labels anchored at data coordinates and drawn over everything else. Each
// visible point of a visible note whose anchor lies in the data window is one label: its TextString,
// set in the note's style (DrawWithGroupAttributes) or the point's own. Graph2D::AddNote,
// DeleteAllNotes and the drawing step DrawNotes are defined in G2DNote.cpp.

#include "base/Colour32.h"
#include "graph/G2DGroup.h"

namespace kv {

// How one label is set, in points as stored (the drawing multiplies sizes by the graph's OnePoint).
struct G2DTextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double size = 1.0;  // text size, points
    double fillOpacity = 100.0;
    Colour32 fillColour{};  // the colour of the text
    double outlineOpacity = 100.0;
    Colour32 outlineColour{};
    double outlineWidth = 1.0;  // points
    int hAlign = 0;             // G2DAlign codes
    int vAlign = 0;
    double rotation = 0.0;  // radians, clockwise on the picture

    friend bool operator==(const G2DTextStyle&, const G2DTextStyle&) = default;
};

// The style of point's label in note: from the note when it draws with its own attributes, else from
// the point.
G2DTextStyle NoteLabelStyle(const G2DGroup& note, const G2DPoint& point);

// Draws the labels of a list of notes onto the offscreen picture's painter, in note order and within a
// note in point order. The text takes the style's fill colour and opacity; a label with an empty text
// or no text size shows nothing.
void DrawNoteList(QPainter& p, const Graph2D& graph, const std::vector<G2DGroup>& notes);

}  // namespace kv
