#pragma once
// The collection window's spectrum graph: the spectra of the selected specimens against wavelength, each
// kind of spectrum scaled its own way, with the settings of the graph page (vertical axis, emission
// scaling, 1-nm or sampled data, grid, background, line colours and width).
//
// Everything here is plain code over a Graph2D, so the graph can be drawn and checked without a window.
// A redraw replaces the graph's curves, scales, legend, title and background and sets NeedsRedrawing; the
// caller then asks its on-screen control to repaint.
//
// Use from the collection window:
//   SetUpSpectrumGraph(view.graph(), settings, axis, AppInstance(), SpecGridColor, spectrum_background(), w);
//   ...
//   SpectrumGraphInput in{rows, settings, SpectrumAxisSettingsFrom(AppInstance()), spectrum_background()};
//   UpdateSpectrumGraph(view.graph(), in);
//   view.update();
#include "base/Colour32.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class App;
class Graph2D;
class Specimen;
struct G2DGroup;

// One row of the specimen list as the graphs see it: the row's specimen and whether the row is selected.
// Rows are handed over in list order; the curves and points follow that order.
struct ListedSpecimen {
    std::shared_ptr<const Specimen> specimen;
    bool selected = false;
};

// How reflectance and transmittance are shown, from the program-wide settings.
struct SpectrumAxisSettings {
    bool factorTitles = false; // "0-1": factors; otherwise percent (titles only)
    double fullScale = 100.0;  // full-scale value of reflectance and transmittance: 1 or 100
    double logScaleMin = 0.01; // smallest value shown on a logarithmic axis
    char decimalChar = '.';    // decimal separator of the graph's labels (App.DecimalChar)
};

// The reflectance scale of App.CollSpecRTScale, CollSpecRTScaleFactor and CollSpecLogScaleMin, and the
// decimal separator App.DecimalChar. A smallest logarithmic value that is not a positive number has no
// logarithm and is taken as 0.01.
SpectrumAxisSettings SpectrumAxisSettingsFrom(const App& app);

// The spectrum graph settings one collection window keeps.
struct SpectrumGraphSettings {
    int YAxisScaling = 0;       // 0 linear vertical axis, any other value logarithmic
    int ScaleEmissiveLight = 0; // 0 "Maximum of each", 1 "Maximum of all", 2 "560 nm"
    bool DrawWithOriginalData = true; // the data as sampled; false: the 1-nm data
    bool DrawWithSpectralBackground = false;
    int SpectrumLineWidth = 2;  // points
    Colour32 SpectrumBackgroundColor = Colour32::fromRgb(255, 255, 255);
    std::vector<double> mags;   // zoom steps of the graph
};

// The 14 zoom steps a collection window gives its spectrum graph; step 4 (1x) is the default.
std::vector<double> SpectrumGraphMagnifications();
inline constexpr int kSpectrumGraphDefaultMagnification = 4;

struct SpectrumGraphInput {
    std::vector<ListedSpecimen> rows;
    SpectrumGraphSettings settings;
    SpectrumAxisSettings axis;
    QImage spectralBackground; // the visible spectrum, shown behind the curves when asked for
};

// What the redraw learns from the selection before it draws.
struct SpectrumSelectionSurvey {
    int selectedCount = 0;
    int firstKind = -1;   // Type of the first selected specimen
    bool mixed = false;   // emission spectra together with observer, reflectance or transmittance
    double maxSampled = -999999.0; // largest MaxVal
    double max1nm = -999999.0;     // largest MaxVal1nm
    double minStart = 999999.0;    // smallest DataStart, nm
    double maxEnd = -999999.0;     // largest DataEnd, nm
};
SpectrumSelectionSurvey SurveySelection(const std::vector<ListedSpecimen>& rows);

// Sets the vertical axis the graph shows while no specimen is selected, and the vertical limits every
// later redraw stays within: 0 to 4 F on a linear axis, Log10(L) to Log10(4 F) on a logarithmic one.
void SetSpectrumGraphVAxis(Graph2D& graph, int YAxisScaling, const SpectrumAxisSettings& axis);

// Rebuilds the graph from the selected rows: horizontal axis, one curve per selected specimen scaled for
// its kind, legend (two to four curves), title (one curve) and background. The zoom step is kept. Each
// curve is a compact set (coordinates only) named by the specimen's first identifier; the 1-nm data are
// drawn over the measured range only, and a specimen without 1-nm data (a step of 20 nm) is drawn from
// its samples.
void UpdateSpectrumGraph(Graph2D& graph, const SpectrumGraphInput& input);
// The same, the curves built in blank: groups as G2DGroup{} makes them, made beforehand (a million are
// some 360 MB, whose memory another thread can make ready while the caller does other work). They serve
// where there are as many as the curves built, and are let go otherwise.
void UpdateSpectrumGraph(Graph2D& graph, const SpectrumGraphInput& input, std::vector<G2DGroup>&& blank);

// Gives the curves UpdateSpectrumGraph last built from these rows the colours their specimens are drawn
// in now, and nothing else: for a change that recoloured the selection and left every curve where it was
// (specimens drawn in their own colours under another illuminant), a million curves are not built
// again. The selected specimens are given in list order. False, with the graph left alone, where the
// graph's curves are not those of the selected specimens.
bool RecolourSpectrumGraph(Graph2D& graph, std::span<const Specimen* const> selected);

// The look every graph of a collection window starts with: grey axes, light grid (off), black frame on
// white, the small system font, zoom in both directions.
void ApplyCollectionGraphLook(Graph2D& graph);

// The one-time set-up when a collection window opens: the look all collection graphs share, zoom steps,
// data rectangle, fonts, horizontal scale 380-780 nm, the vertical axis, grid, title and pick tolerance,
// then Initialize. screenWidth is the main screen's width in pixels (wide screens get a wider pick).
void SetUpSpectrumGraph(Graph2D& graph, const SpectrumGraphSettings& settings, const SpectrumAxisSettings& axis,
                        const App& app, Colour32 SpecGridColor, const QImage& spectralBackground, int screenWidth);

// ---- The graph page's controls -------------------------------------------------------------------------

// "Emissive Scaling": the setting named by a row text, or the current one for any other text.
int EmissiveScalingFromText(std::string_view rowText, int current);

// "Width": the curve width a typed text gives, 1 to 9 (a text without a number counts as 0).
int LineWidthFromText(std::string_view text, char decimalChar);
// The text the up (down) arrow writes into the width field: one more, at most 9 (one less, at least 1).
std::string LineWidthArrowUp(std::string_view text, char decimalChar);
std::string LineWidthArrowDown(std::string_view text, char decimalChar);

// "Grid": both grids of the graph together.
void ShowSpectrumGrid(Graph2D& graph, bool shown);
// A new grid colour, shown at the next paint without rebuilding the curves.
void SetSpectrumGridColour(Graph2D& graph, Colour32 colour);

// Line colouring of the selected specimens: their own display colour; a line colour without changing how
// they are drawn; or the line colour, drawn with it.
void DrawWithSpecimenColour(const std::vector<std::shared_ptr<Specimen>>& selected);
void SetLineColour(const std::vector<std::shared_ptr<Specimen>>& selected, Colour32 colour);
void DrawWithLineColour(const std::vector<std::shared_ptr<Specimen>>& selected, Colour32 colour);

// The colour a specimen's curve is drawn in.
Colour32 CurveColour(const Specimen& specimen);

} // namespace kv
