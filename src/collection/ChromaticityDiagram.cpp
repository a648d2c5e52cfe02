#include "collection/ChromaticityDiagram.h"

#include "colour/ReferenceTables.h"
#include "graph/G2DGroup.h"
#include "graph/G2DPoint.h"
#include "graph/Graph2D.h"
#include "model/ParallelMap.h"
#include "model/Specimen.h"

#include <algorithm>
#include <string>

namespace kv {

namespace {

constexpr double kMarkerSize = 10.0; // points

bool PlottedInAStarBStar(const Specimen& s, bool relative)
{
    return s.Type == SpectrumType::Reflective || s.Type == SpectrumType::Transmissive || relative;
}

// Chromaticities of an observer response mean nothing; those of every other kind do.
bool PlottedInXY(const Specimen& s) { return s.Type != SpectrumType::Observer; }

} // namespace

void SetUpChromaticityDiagram(Graph2D& graph, ChromaticityPlane plane, const QImage& background, int screenWidth)
{
    ApplyCollectionGraphLook(graph);
    // Room on the left and below for the tick labels and the axis symbols beside them, which the
    // window's small diagram holds larger than the page would.
    graph.SetDataRectangle(1.2, 0.95, 5.6, 5.7);
    graph.SetDataRectSpacing(0.04);
    graph.SetTitleSpacing(0.09);
    graph.SetTitleFontSize(17.0);
    if (plane == ChromaticityPlane::AStarBStar) {
        graph.SetScaleLimitsH(-128.0, 127.0);
        graph.SetScaleLimitsV(-128.0, 127.0);
        graph.ScaleLabelH = QStringLiteral("a*");
        graph.SetScaleLabelSpacingH(0.6);
        graph.ScaleLabelV = QStringLiteral("b*");
        graph.SetScaleLabelSpacingV(0.65);
        graph.SetScaleLabelFontSize(15.0);
        graph.ShowAxes = true;
        // Labelled every 50 with ticks every 25: on the window's small diagram labels every 25 would run
        // into one another at a readable size.
        graph.SetScaleH("linear", -128.0, 127.0, 50.0, 25.0);
        graph.SetScaleV("linear", -128.0, 127.0, 50.0, 25.0);
        graph.SetTickMarkLabelFontSize(14.0);
        graph.BackgroundImage = background;
        graph.ShowBackgroundImage = true;
        graph.TickMarkLabelFormatH = "-0";
        graph.TickMarkLabelFormatV = "-0";
    } else {
        // Every chromaticity of real colours lies within x 0-0.8, y 0-0.9.
        graph.SetScaleLimitsH(0.0, 0.8);
        graph.SetScaleLimitsV(0.0, 0.9);
        graph.ScaleLabelH = QStringLiteral("x");
        graph.SetScaleLabelSpacingH(0.6);
        graph.ScaleLabelV = QStringLiteral("y");
        graph.SetScaleLabelSpacingV(0.65);
        graph.SetScaleLabelFontSize(15.0);
        graph.ShowAxes = false;
        graph.SetScaleH("linear", 0.0, 0.8, 0.1, 0.1);
        graph.SetScaleV("linear", 0.0, 0.9, 0.1, 0.1);
        graph.SetTickMarkLabelFontSize(14.0);
        graph.ShowBackgroundImage = false;
        graph.TickMarkLabelFormatH = "0.0";
        graph.TickMarkLabelFormatV = "0.0";
    }
    const double pick = screenWidth < 2000 ? 3.0 : 6.0;
    graph.SetPickTolerance(pick, pick);
    graph.Initialize();
}

void UpdateChromaticityGraph(Graph2D& graph, const ChromaticityInput& input)
{
    UpdateChromaticityGraph(graph, input, std::vector<G2DPoint>());
}

void UpdateChromaticityGraph(Graph2D& graph, const ChromaticityInput& input, std::vector<G2DPoint>&& blank)
{
    const bool xy = input.plane == ChromaticityPlane::xy;
    // The points of the last selection are overwritten in place: a million points are some 200 MB,
    // which would otherwise be given back and taken again.
    G2DGroup group;
    if (!graph.DataGroups.empty())
        group.Group = std::move(graph.DataGroups.back().Group);
    graph.SetDecimalChar(input.decimalChar);
    graph.DeleteAllGroups();
    graph.DeleteAllRegions();
    if (xy)
        graph.AddRegion(SpectralLocus(input.observer, input.locusColour, input.locusLineWidth));

    // Which rows have a point is read on all cores for a large selection (the specimens lie all over
    // memory); each point then goes to its place in list order, also on all cores. A name too long for
    // the string itself is copied here afterwards, so that its storage comes from this thread.
    ParallelControl control;
    control.threads = input.rows.size() < 2000 ? 1 : 0;
    const std::vector<const Specimen*> plotted = *ParallelMap<const Specimen*>(
        input.rows.size(),
        [&](std::size_t i) -> const Specimen* {
            const ListedSpecimen& row = input.rows[i];
            if (!row.selected || !row.specimen)
                return nullptr;
            const Specimen& s = *row.specimen;
            // A specimen without results has no place in either plane: its zeros are not a colour.
            if (!s.ResultsAvailable || (xy ? !PlottedInXY(s) : !PlottedInAStarBStar(s, input.RelCalculate)))
                return nullptr;
            return &s;
        },
        control);
    std::vector<const Specimen*> shown;
    shown.reserve(plotted.size());
    for (const Specimen* s : plotted)
        if (s != nullptr)
            shown.push_back(s);
    // Storage much larger than the new selection needs is given back (a single row after Select All).
    if (shown.size() < group.Group.capacity() / 2)
        std::vector<G2DPoint>().swap(group.Group);
    if (group.Group.capacity() < shown.size() && blank.size() == shown.size())
        group.Group = std::move(blank);
    std::vector<G2DPoint>().swap(blank);
    group.Group.resize(shown.size());
    G2DPoint point;
    point.Size = kMarkerSize;
    ParallelFor(
        shown.size(),
        [&](std::size_t k) {
            const Specimen& s = *shown[k];
            G2DPoint& p = group.Group[k];
            p = point;
            p.X = xy ? s.xc : s.astar;
            p.Y = xy ? s.yc : s.bstar;
            p.FillColor = s.SpecColor;
            if (CopiedInPlace(s.Id1))
                p.Name = s.Id1;
        },
        control);
    for (std::size_t k = 0; k < shown.size(); ++k)
        if (!CopiedInPlace(shown[k]->Id1))
            group.Group[k].Name = shown[k]->Id1;
    group.Connect = false;
    graph.AddGroup(std::move(group));
    graph.NeedsRedrawing = true;
}

G2DGroup SpectralLocus(int observer, Colour32 colour, double lineWidth)
{
    BuildReferenceTables();
    const Spectrum401& x = observer == 0 ? gLocus1931x : gLocus1964x;
    const Spectrum401& y = observer == 0 ? gLocus1931y : gLocus1964y;
    G2DGroup locus;
    locus.Name = observer == 0 ? "CIE 1931 2 degree spectral locus" : "CIE 1964 10 degree spectral locus";
    locus.Connect = true;
    locus.JoinEnds = true; // the purple line
    locus.LineColor = colour;
    locus.LineWidth = lineWidth;
    // A line only: no marker at each wavelength.
    locus.DrawWithGroupAttributes = true;
    locus.Size = 0.0;
    locus.FillOpacity = 0.0;
    locus.OutlineOpacity = 0.0;
    G2DPoint point;
    for (std::size_t i = 0; i < x.size(); ++i) {
        point.X = x[i];
        point.Y = y[i];
        point.Name = std::to_string(380 + i) + " nm";
        locus.AddPoint(point);
    }
    return locus;
}

} // namespace kv
