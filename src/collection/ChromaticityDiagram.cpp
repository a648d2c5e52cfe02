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
    const bool xy = input.plane == ChromaticityPlane::xy;
    G2DGroup group;
    G2DPoint point;
    graph.SetDecimalChar(input.decimalChar);
    graph.DeleteAllGroups();
    graph.DeleteAllRegions();
    if (xy)
        graph.AddRegion(SpectralLocus(input.observer, input.locusColour, input.locusLineWidth));

    point.Size = kMarkerSize;
    // What each selected row's point needs, read on all cores for a large selection (the specimens lie
    // all over memory); the points are then made here, in list order. A name too long for the string
    // itself is copied here, so that its storage comes from this thread.
    struct Plotted {
        const Specimen* specimen = nullptr; // none: the row has no point
        double x = 0.0, y = 0.0;
        Colour32 colour;
        std::string name;
        bool named = false;
    };
    static const std::size_t heldInPlace = std::string().capacity();
    ParallelControl control;
    control.threads = input.rows.size() < 2000 ? 1 : 0;
    const std::vector<Plotted> plotted = *ParallelMap<Plotted>(
        input.rows.size(),
        [&](std::size_t i) {
            const ListedSpecimen& row = input.rows[i];
            if (!row.selected || !row.specimen)
                return Plotted{};
            const Specimen& s = *row.specimen;
            // A specimen without results has no place in either plane: its zeros are not a colour.
            if (!s.ResultsAvailable || (xy ? !PlottedInXY(s) : !PlottedInAStarBStar(s, input.RelCalculate)))
                return Plotted{};
            Plotted p{&s, xy ? s.xc : s.astar, xy ? s.yc : s.bstar, s.SpecColor, {}, s.Id1.size() <= heldInPlace};
            if (p.named)
                p.name = s.Id1;
            return p;
        },
        control);
    group.Group.reserve(static_cast<std::size_t>(
        std::count_if(plotted.begin(), plotted.end(), [](const Plotted& p) { return p.specimen != nullptr; })));
    for (const Plotted& p : plotted) {
        if (p.specimen == nullptr)
            continue;
        point.X = p.x;
        point.Y = p.y;
        point.FillColor = p.colour;
        point.Name = p.named ? p.name : p.specimen->Id1;
        group.AddPoint(point);
    }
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
