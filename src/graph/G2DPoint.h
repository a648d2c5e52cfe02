#pragma once

// One point of a graph's data set, region or note, in world coordinates of the graph's scales, with the
// look of its own marker or bar and, for a note, the text it carries and how that text is set.

#include <string>

#include "base/Colour32.h"

namespace kv {

struct G2DPoint {
    double X = 0.0;  // world units of the horizontal scale
    double Y = 0.0;  // world units of the vertical scale
    // Marker and bar look, used when the point's set does not draw with the set's attributes.
    Colour32 FillColor{};
    Colour32 OutlineColor{};
    double OutlineWidth = 1.0;     // points; also the thickness of a bar
    double Size = 1.0;             // points: marker diameter, or text size of a note label
    double OutlineOpacity = 100.0; // percent, 100 opaque
    double FillOpacity = 100.0;    // percent, 100 opaque
    // An invisible point takes no part in lines, pair lines, bars, markers or notes.
    bool Visible = true;
    std::string Name;       // label shown when picked, and the category name on "dot" and "bar" scales
    bool ShowName = false;  // carried along; the graph does not read it
    // Note text: alignment codes (G2DAlign in Graph2D.h), style, rotation in radians.
    int HAlign = 0;
    int VAlign = 0;
    bool TextBold = false;
    bool TextItalic = false;
    bool TextUnderline = false;
    double TextRotation = 0.0;
    std::string TextFont;  // carried along; labels use the graph's own face
    std::string TextString;

    friend bool operator==(const G2DPoint&, const G2DPoint&) = default;
};

}  // namespace kv
