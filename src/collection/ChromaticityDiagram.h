#pragma once
// The collection window's chromaticity diagram: the selected specimens as points filled with their display
// colour, in the CIELAB a*, b* plane over a picture of that plane. The CIE 1931 x, y plane with the
// spectral locus is offered as well, for owners that plot chromaticities.
//
// Plain code over a Graph2D: set the diagram up once, then rebuild its points whenever the selection, the
// list order or a viewing setting changes; the caller asks its on-screen control to repaint.
#include "base/Colour32.h"
#include "collection/SpectrumGraph.h"

#include <QImage>

#include <vector>

namespace kv {

class Graph2D;
struct G2DGroup;
struct G2DPoint;

enum class ChromaticityPlane {
    AStarBStar, // CIELAB a*, b* from -128 to 127
    xy,         // CIE 1931 x, y with the spectral locus
};

struct ChromaticityInput {
    std::vector<ListedSpecimen> rows; // list order
    // The collection's relative calculation: with it every selected specimen is plotted in the a*, b*
    // plane; without it only reflectance and transmittance are.
    bool RelCalculate = false;
    ChromaticityPlane plane = ChromaticityPlane::AStarBStar;
    int observer = 0; // the locus of the x, y plane: 0 CIE 1931 2 degree, otherwise CIE 1964 10 degree
    Colour32 locusColour = Colour32::fromRgb(0, 0, 0);
    double locusLineWidth = 1.0; // points
    char decimalChar = '.';      // decimal separator of the labels (App.DecimalChar)
};

// The one-time set-up when a collection window opens: the collection graph look, data rectangle, fonts,
// axis titles, scales and their limits for the plane, the background picture (the a*, b* plane only) and
// the pick tolerance, then Initialize. screenWidth is the main screen's width in pixels.
void SetUpChromaticityDiagram(Graph2D& graph, ChromaticityPlane plane, const QImage& background, int screenWidth);

// Replaces the diagram's points by one group holding a point per plotted selected specimen, in list
// order: a*, b* (or x, y) at 10 points across, filled with the specimen's display colour, named by its
// first identifier. In the x, y plane the spectral locus is the diagram's one region, and every selected
// specimen but an observer response is plotted.
void UpdateChromaticityGraph(Graph2D& graph, const ChromaticityInput& input);
// The same, the points placed in blank: points as G2DPoint{} makes them, made beforehand (a million are
// some 180 MB, whose memory another thread can make ready while the caller does other work). They serve
// where the diagram's points of the last selection have too little room and there are as many as the
// points placed, and are let go otherwise.
void UpdateChromaticityGraph(Graph2D& graph, const ChromaticityInput& input, std::vector<G2DPoint>&& blank);

// The spectral locus from 380 nm to 780 nm closed by the purple line, as a region of the x, y plane.
G2DGroup SpectralLocus(int observer, Colour32 colour, double lineWidth);

} // namespace kv
