#pragma once

// One data set of a graph (also the record of a region or a note): an ordered list of points with the
// attributes of the whole list: connecting line, pair lines to another set with arrow heads, markers
// or bars, legend marker, and the text style of a note.
//
// A graph keeps its own copies (Graph2D::AddGroup, AddRegion, AddNote); the caller's set and points
// are never changed by the graph. Values a set reads its points from (Samples) are the one exception:
// their owner keeps them, and the graph only reads them. The drawing of data sets and regions is defined in G2DGroup.cpp:
// each visible set is drawn as its connecting lines, then its pair lines with arrow heads, then its
// markers (or its bars on a graph with a "bar" scale), a later set over an earlier one.

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPen>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Colour32.h"
#include "graph/G2DPoint.h"

class QPainter;

namespace kv {

class Graph2D;

// One point of a set in compact form: its coordinates alone.
struct G2DXY {
    float X = 0.0f;
    float Y = 0.0f;
    friend bool operator==(const G2DXY&, const G2DXY&) = default;
};

// A coordinate as a compact point holds it: rounded to a float, or, beyond a float's range, an infinity on
// its side (drawn at the data window's edge there); not a number stays one.
inline float CompactValue(double value)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (value > kLargest) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -kLargest) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// Runs of values a graph reads its points from without copying them: the owner keeps them (a selection
// of spectra), and the graph asks for them each time it draws or picks, so a run that has grown or
// shrunk since is read as it stands. Read from several threads at once while the graph draws.
class G2DValueRuns {
public:
    virtual ~G2DValueRuns() = default;
    // The values of run `index`: the owner's own, or values it makes when asked, written into scratch,
    // which the caller leaves alone while it reads them (one scratch a thread serves run after run).
    virtual std::span<const double> Run(std::size_t index, std::vector<double>& scratch) const = 0;
    // The same where values [from, to) alone are read: the others in the span may be anything.
    virtual std::span<const double> RunPart(std::size_t index, std::vector<double>& scratch, std::size_t /*from*/,
                                            std::size_t /*to*/) const
    {
        return Run(index, scratch);
    }
    // How many values Run(index) gives, without making them.
    virtual std::size_t RunSize(std::size_t index) const = 0;
    // A fingerprint of what run `index` is made from, which changes whenever the values the run gives
    // might: a graph that keeps the picture of its curves then knows them unchanged without making their
    // values. Nothing where the values themselves are to be read.
    virtual std::optional<std::uint64_t> RunFingerprint(std::size_t /*index*/) const { return std::nullopt; }
    // A fingerprint of values and of numbers that go with them, each step mixing every bit in.
    static std::uint64_t Fingerprint(std::span<const double> values, std::span<const std::int64_t> numbers);
};

// Evenly spaced points read from a run of values: point k lies at x0 + k dx and takes the value
// first + k of the run times the multiplier, each rounded to a float as a compact point holds it (and
// then, on a logarithmic scale, taken as a compact point's logarithm; beyond a float's range, an infinity
// on its side), so that the points are those
// the same values stored as compact points would give. There are count points, or fewer where the run
// ends sooner.
struct G2DSampledPoints {
    std::shared_ptr<const G2DValueRuns> runs;
    std::size_t index = 0;
    std::size_t first = 0;
    std::size_t count = 0;
    double x0 = 0.0, dx = 1.0, multiplier = 1.0;
    bool logH = false, logV = false;  // the scales were logarithmic when the set was stored

    std::size_t Size() const;
    // Points [from, to) of this run, from its values as they stand (to no further than Size()).
    void Append(std::size_t from, std::size_t to, std::vector<G2DXY>& out) const;
    // The horizontal coordinate of point k, which needs no value.
    float XAt(std::size_t k) const;
    friend bool operator==(const G2DSampledPoints&, const G2DSampledPoints&) = default;
};

struct G2DGroup {
    std::vector<G2DPoint> Group;  // the points, in drawing order
    // The compact form for large sets whose points all look alike, such as the curves of a spectrum
    // graph: coordinates only, 8 bytes a point against some 200 for a G2DPoint (a selection of 100,000
    // spectra holds 40 million points). A set with any Coordinates is drawn and picked from them alone,
    // every point visible, drawn with the set's attributes and named by the set's Name; its Group is
    // not read then.
    std::vector<G2DXY> Coordinates;
    // A compact set may instead read its points from values held elsewhere (a spectrum graph's curves,
    // a million of which would otherwise be held twice): drawn and picked as if they were Coordinates.
    G2DSampledPoints Samples;
    bool Visible = true;
    std::string Name;  // the legend text
    // Connecting line.
    Colour32 LineColor{};
    double LineWidth = 1.0;     // points
    double LineOpacity = 100.0; // percent
    // Marker and bar look when DrawWithGroupAttributes is set (else each point's own); also the legend
    // marker's fill and outline.
    Colour32 FillColor{};
    bool DrawWithGroupAttributes = false;
    bool Connect = false;   // join the visible points in list order
    bool JoinEnds = false;  // with Connect, close the line back to the first visible point
    // Pair lines: the k-th visible point of this set joined to the k-th visible point of the set at
    // position PairGroup of the same list (negative: none).
    bool Pair = false;
    std::int64_t PairGroup = -1;
    double PairLineWidth = 1.0;  // points
    Colour32 PairLineColor{};    // also the colour of the arrow heads
    bool Arrows = false;
    double ArrowLength = 0.0;  // points
    double ArrowWidth = 1.0;   // points
    double PairLineOpacity = 100.0;
    Colour32 OutlineColor{};
    double OutlineWidth = 1.0;  // points
    double OutlineOpacity = 100.0;
    double FillOpacity = 100.0;
    double Size = 1.0;  // points: marker diameter, or text size of a note
    std::string Font = "System";  // carried along
    double FontSize = 10.0;       // carried along
    Colour32 FontColor{};         // carried along
    double LegendMarkerSize = 1.0;  // points
    // Note text style when DrawWithGroupAttributes is set.
    int HAlign = 0;
    int VAlign = 0;
    bool TextBold = false;
    bool TextItalic = false;
    bool TextUnderline = false;
    double TextRotation = 0.0;  // radians

    // Appends a copy of p; the caller's point stays the caller's.
    void AddPoint(const G2DPoint& p) { Group.push_back(p); }
    void AddCoordinates(double x, double y) { Coordinates.push_back({CompactValue(x), CompactValue(y)}); }
    void DeleteAllPoints() {
        Group.clear();
        Coordinates.clear();
        Samples = {};
    }
    bool IsCompact() const { return !Coordinates.empty() || CompactSize() > 0; }
    // The number of compact points, held or read.
    std::size_t CompactSize() const { return Coordinates.empty() ? Samples.Size() : Coordinates.size(); }
    // The compact points, held or read, as a copy.
    std::vector<G2DXY> CompactPoints() const;

    friend bool operator==(const G2DGroup&, const G2DGroup&) = default;
};

// The attributes a graph keeps when it stores a copy of a set: the line, pair-line, arrow, marker and
// bar attributes, Name and Visible; LegendMarkerSize too for a data set. The points, the carried font
// fields and the note text style are not copied (a stored set keeps the defaults of a new one there).
G2DGroup CopyGroupAttributes(const G2DGroup& source, bool withLegendMarkerSize);

// The lines of the curves last drawn together and what they were drawn from: on a transparent picture,
// for each pixel they wrote the position of the curve that wrote it last (in its colour bits, opaque),
// and a fingerprint of the curves' points and looks but their colours, the map and the picture's size.
struct G2DCurveLayer {
    QImage pixels;
    std::uint64_t key = 0;
};

// Draws the visible sets of one list of the graph (its data sets or its regions) onto the offscreen
// picture's painter, clipped to the data window. Pair groups index the same list; a pair group beyond
// its end draws no pair lines. With barsAllowed and a "bar" scale on the graph, sets are drawn as bars
// (clipped to the inside of the frame, so a bar at either end of the scale keeps its whole width) in
// place of markers. When the connected compact sets of the list hold many points together, their lines
// are drawn straight into a 32-bit picture without antialiasing: at that density the curves lie over
// one another and QPainter's stroker would take minutes. On such a picture the markers are painted from
// sprites (G2DMarkerSprites), each centre on the nearest eighth of a device pixel; a set of many markers is
// painted in tiles on several threads (G2DMarkerBatch), with the pixels one thread gives. Where every visible
// set is compact (a large selection of spectra) the picture is split into vertical stripes drawn by
// several threads (Graph2D::DrawingThreads), each drawing every set in order into its own columns only,
// so the pixels are those one thread would give. Points with a coordinate that is not a number (no value,
// or a value of 0 or below stored for a logarithmic scale) are skipped like invisible points, and so are
// full points with an infinite one. A compact coordinate beyond a float's range (an infinity: a value as
// drawn above 3.4E+38, or one not finite after its scaling) stands at the data window's edge on its side,
// as a value above the scale leaves the plot at its top: never left out with its neighbours joined over it.
// With a layer, such curves drawn as lines alone (no markers blended over them) are kept as a picture of
// their own and laid on the graph's picture: while the curves, their looks and the map onto the picture
// stay as they were (a change of grid, titles or background alone), the next drawing lays the kept lines
// again rather than drawing them, with the same pixels; a change of the curves' colours alone lays the
// kept lines in the new colours.
void DrawGroupList(QPainter& p, const Graph2D& graph, const std::vector<G2DGroup>& list, bool barsAllowed,
                   G2DCurveLayer* layer = nullptr);

// The look of the drawing as the painter takes it. An opacity is a percentage (100 opaque) that scales
// the colour's own opacity, limited to 0..100. A width is in pixels; a width of 0 or below (or not
// finite), or nothing left to see, gives no pen rather than Qt's one-pixel cosmetic pen.
QColor G2DColour(Colour32 colour, double opacityPercent);
QPen G2DLinePen(Colour32 colour, double opacityPercent, double widthPixels, Qt::PenCapStyle cap);
QBrush G2DFillBrush(Colour32 colour, double opacityPercent);

}  // namespace kv
