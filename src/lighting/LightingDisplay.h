#pragma once
// What the lighting window shows of one light source, built without a screen: the texts of its values
// panel and the contents of its six graphs (spectral power, the TM-30 colour vector graphic, the
// sample fidelities and the three hue-bin graphs). The window only hands these to its controls.
//
// Every figure comes ready-made with the source's Specimen (CIE 13.3 and TM-30 results computed under
// the 2 degree and 10 degree observers); nothing here recomputes colorimetry. A value the source does
// not have (an empty TM-30 hue bin, a gamut index of a polygon that lacks a vertex, results never
// computed) shows as nothing at all rather than as 0 or "NaN".
#include "model/Specimen.h"

#include <QImage>
#include <QString>

namespace kv {

class Graph2D;

// The values panel of the selected source.
struct LightingValues {
    QString x, y, uprime, vprime; // "0.0000"
    QString note;
    QString ra, r1to14;           // "###"
    QString r9, r12;              // "-###"
    bool outOfRange = false;      // no correlated colour temperature: the out-of-range notice shows
};
LightingValues SelectedSourceValues(const Specimen& source, char decimalChar);

// A number through a mask, or the empty text when it is not finite.
QString ShownValue(double value, const char* mask, char decimalChar);

// ---- Set-up of each graph when the window opens (frame, scales, labels; no data) ----
void SetUpSourceGraph(Graph2D& graph);
void SetUpVectorGraph(Graph2D& graph, const QImage& background);
void SetUpSampleFidelityGraph(Graph2D& graph);
void SetUpChromaShiftGraph(Graph2D& graph);
void SetUpHueShiftGraph(Graph2D& graph);
void SetUpLocalFidelityGraph(Graph2D& graph);

// ---- The source's contents, replacing whatever the graph showed; each marks the graph for redrawing ----

// "Reference" (black) and "Test" (red), scaled together so that the higher peak stands at 100. A source
// whose TM-30 spectra were never filled (both maxima 0) gets no curves.
void ShowSourceGraph(Graph2D& graph, const Specimen& source);
// Spokes at the 16 bin boundaries, the reference polygon with an arrow per bin to the red test polygon,
// the bin numbers, and Rf, Rg, CCT ("OOR" without one) and Duv in the corners: four groups, three notes.
void ShowVectorGraph(Graph2D& graph, const Specimen& source, char decimalChar);
// 99 bars in the samples' display colours, named CES01 .. CES99; a fidelity above 100 (a sample
// reproduced exactly scores 100.00045) stands as a full bar.
void ShowSampleFidelityGraph(Graph2D& graph, const Specimen& source);
// 16 bars in the hue-bin colours with their values as turned labels beyond the bars' ends. A shift
// beyond the scale is cut at the scale's edge and its label put inside the graph.
void ShowChromaShiftGraph(Graph2D& graph, const Specimen& source, char decimalChar);
void ShowHueShiftGraph(Graph2D& graph, const Specimen& source, char decimalChar);
// 16 bars of local fidelity with their whole-number values on top.
void ShowLocalFidelityGraph(Graph2D& graph, const Specimen& source, char decimalChar);

// The colour vector graphic's background for the plot area from -1.5 to 1.5 on both axes, pixels
// square: hue bin n's colour over 22.5 (n - 1) to 22.5 n degrees counter-clockwise from +a', inside a
// disc of radius 1.5, the black reference circle of radius 1, white beyond the disc.
QImage DrawVectorGraphBackground(int pixels = 600);
// The colour a bin's sector has in that picture: the bin's display colour lightened toward white, so
// that the grey bin numbers and the black reference polygon stay readable over it.
QRgb VectorGraphSectorColour(int bin);

} // namespace kv
