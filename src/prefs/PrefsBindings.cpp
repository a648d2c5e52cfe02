/*
 * Connects the settings held by App with the controls of the preferences pages. A constant table
 * ties setting keys to a control, a page, a caption, a value range and usually a pointer to the
 * App member. The Binding functions take an App and one table row and give what the control shows;
 * the StoreBinding functions take what the user entered and write it back. Plain settings go
 * straight through the member pointer, while the row's rule picks the special path where an entry
 * needs checking or changes several members. Refused entries come back as a StoreResult carrying
 * the message to show.
 */
#include "prefs/PrefsBindings.h"

#include "base/Enums.h"
#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "colour/CIECAM02.h"
#include "colour/RGBSpaces.h"
#include "files/SafeRead.h"
#include "model/AxisQuantities.h"
#include "model/DifferenceZones.h"
#include "model/SpectralSearch.h"
#include "model/Specimen.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <type_traits>

namespace kv {
namespace {

using A = App;
using C = PrefControl;
using R = PrefRule;

// Stands for "no practical limit" in thresholds and zone limits. It is finite so that the range
// message in StoreBindingText can print it as an ordinary number, 1000000000.
constexpr double kHuge = 1e9;

// The page number in a table row is an index into this array, so Search rows carry 3 and Reports
// rows 5. Inserting or moving a title means renumbering the rows and the builders with a fixed
// page: Show uses 0, Zone, Threshold and Weight use 2, Chromaticity uses 4.
constexpr std::string_view kPages[] = {"Collection", "Graph 2D", "Difference", "Search", "Miscellaneous", "Reports"};

// In this and the following row lists the order and the wording both matter. Where the bound
// member is an integer, the row's position is the stored value, so "Logarithmic" would be 1; where
// it is a string, the row's text is stored. Reordering or rewording rows can therefore change what
// an already stored setting means.
constexpr std::string_view kYAxisRows[] = {"Linear", "Logarithmic"};
constexpr std::string_view kEmissiveScaleRows[] = {"Maximum of each", "Maximum of all", "Value at 560 nm"};
constexpr std::string_view kLightUnitRows[] = {"lx", "W/(m^2)"};
constexpr std::string_view kMonitorUnitRows[] = {"cd/m^2", "W/(m^2 sr)"};
// The degree sign is written as its two UTF-8 bytes. A hex escape swallows every hex digit that
// follows it, so text beginning with 0-9 or a-f could not be appended directly; it would need a
// separate literal.
constexpr std::string_view kLocusRows[] = {"CIE 1931 2\xC2\xB0", "CIE 1964 10\xC2\xB0"};
// The first row doubles as the fallback: BindingChoice selects it when the stored pass/fail metric
// matches none of these.
constexpr std::string_view kMetricRows[] = {"dE(ab)", "dE(CMC)", "dE94", "dE2000", "dCCT"};
constexpr std::string_view kSurroundRows[] = {"Average", "Dim", "Dark"};
// Runs parallel to kSurroundRows: row i of the popup stands for kSurrounds[i]. StoreBindingChoice
// checks the row against the number of names and then indexes this array, so a name added above
// needs its surround added here at the same position.
constexpr CIECAM02Surround kSurrounds[] = {kSurroundAverage, kSurroundDim, kSurroundDark};

// Builders, so that the table reads one setting a line.
constexpr PrefBinding Base(std::string_view key, std::string_view control, int page, std::string_view group,
                           std::string_view caption, PrefControl kind, PrefProperty property,
                           PrefRule rule = R::Plain, double min = 0.0, double max = 0.0)
{
    // Fields that are not parameters here, such as tab, mask, words, element, second and mirror,
    // keep the defaults of PrefBinding until a more specific builder fills them. Bounds left out
    // are both 0, and StoreBindingText would then accept nothing but 0, so rows edited as numbers
    // must give their own range.
    PrefBinding b{};
    b.key = key;
    b.control = control;
    b.page = page;
    b.group = group;
    b.caption = caption;
    b.kind = kind;
    b.property = property;
    b.rule = rule;
    b.min = min;
    b.max = max;
    return b;
}
// The mirror is a second flag written together with the first, as for the grid boxes, where one
// tick sets horizontal and vertical lines alike. It is only written: BindingFlag reads the first
// flag, so if the two differ in the App the box shows the first until it is stored again.
constexpr PrefBinding Check(std::string_view key, std::string_view control, int page, std::string_view group,
                            std::string_view caption, bool App::* p, bool App::* mirror = nullptr)
{
    PrefBinding b = Base(key, control, page, group, caption, C::Check, p);
    b.mirror = mirror;
    return b;
}
// These rows are all on page 0 in one group. The tab tells apart rows with the same caption, such
// as "CIELAB" for Light, Monitor, Reflective and Transmissive, each of which has its own key,
// control and flag.
constexpr PrefBinding Show(std::string_view key, std::string_view control, std::string_view tab,
                           std::string_view caption, bool App::* p)
{
    PrefBinding b = Base(key, control, 0, "Show in the Collection Window", caption, C::Check, p);
    b.tab = tab;
    return b;
}
// Both bounds are inclusive and are tested before anything is stored. Tiny lower bounds such as
// 1e-9 for the logarithmic scale's minimum keep zero and negative numbers out while still
// admitting practically every positive value. With no mask the field shows the shortest text that
// reads back as the same number.
constexpr PrefBinding Number(std::string_view key, std::string_view control, int page, std::string_view group,
                             std::string_view caption, double App::* p, double min, double max,
                             std::string_view mask = {}, PrefRule rule = R::Plain)
{
    PrefBinding b = Base(key, control, page, group, caption, C::Number, p, rule, min, max);
    b.mask = mask;
    return b;
}
// The bounds are passed as double because integer fields share the parsing and range test of the
// number fields in StoreBindingText. The bounds also have to fit the integer member, as the
// accepted value is cast to it without a further test.
constexpr PrefBinding Integer(std::string_view key, std::string_view control, int page, std::string_view group,
                              std::string_view caption, std::int64_t App::* p, double min, double max)
{
    return Base(key, control, page, group, caption, C::Integer, p, R::Plain, min, max);
}
// There is no rule and no range, so any Colour32 given to StoreBindingColour is accepted as it is.
constexpr PrefBinding Swatch(std::string_view key, std::string_view control, int page, std::string_view group,
                             std::string_view caption, Colour32 App::* p)
{
    return Base(key, control, page, group, caption, C::Colour, p);
}
// The rows come in as a reference to an array, so the length N is deduced and cannot disagree with
// the list. The element matters only to a rule that reads it: the two surround popups pass 0 for
// the collection and 1 for the difference window, and leave the property empty because their
// choice sets three members, not one.
template <std::size_t N>
constexpr PrefBinding Popup(std::string_view key, std::string_view control, int page, std::string_view group,
                            std::string_view caption, PrefProperty p, const std::string_view (&rows)[N],
                            PrefRule rule = R::Plain, int element = 0)
{
    PrefBinding b = Base(key, control, page, group, caption, C::Choice, p, rule);
    b.words = rows;
    b.element = element;
    return b;
}
// For rows whose list or text depends on the App at run time and is produced by the rule. The
// property may be left out only if the rule has its own case wherever the row is read, as the
// white reference label and the logo file do in BindingText.
constexpr PrefBinding Special(std::string_view key, std::string_view control, int page, std::string_view group,
                              std::string_view caption, PrefControl kind, PrefRule rule, PrefProperty p = {})
{
    return Base(key, control, page, group, caption, kind, p, rule);
}
// The element counts from 0 while keys and captions count from 1: DIFFERENCE_ZONE_1 is
// DiffZoneValues[0]. The property stays empty because a limit is an array element, which no plain
// member pointer to a double can name, so the zone rule does the reading and storing.
constexpr PrefBinding Zone(std::string_view key, std::string_view control, std::string_view caption, int element)
{
    // The bounds are the zone rule's own: each limit above the one below it.
    PrefBinding b = Base(key, control, 2, "Difference Chart", caption, C::Number, {}, R::Zone, -kHuge, kHuge);
    b.element = element;
    return b;
}
// All eight fields share the key MONITOR_PRIMARIES, so a key does not identify a single row of the
// table; the control name does that here. The element is the index into MonPrimaries, which holds
// x and y in turn for white, red, green and blue: green y is 5.
constexpr PrefBinding Chromaticity(std::string_view control, std::string_view caption, int element)
{
    PrefBinding b =
        Base("MONITOR_PRIMARIES", control, 4, "Monitor RGB Space", caption, C::Number, {}, R::MonitorField, 0.0, 1.0);
    b.element = element;
    return b;
}
// Zero is inside the range and is a valid threshold; negative values are refused.
constexpr PrefBinding Threshold(std::string_view key, std::string_view control, std::string_view caption,
                                double App::* p)
{
    return Number(key, control, 2, "Pass/Fail Thresholds", caption, p, 0.0, kHuge);
}
// Zero is kept out by the lower bound because these weights are divisors in the CMC, CIE94 and
// CIEDE2000 difference formulas.
constexpr PrefBinding Weight(std::string_view key, std::string_view control, std::string_view caption,
                             double App::* p)
{
    return Number(key, control, 2, "Colorimetry", caption, p, 1e-6, 1000.0);
}
// The first caption stands for the flag being true and the second for false. With
// COLLECTION_DRAW_WITH_SPECIMEN_COLOR, true selects "Specimen colour" and false "Line colour".
// Swapping the captions alone would reverse the meaning of the stored flag.
constexpr PrefBinding Radios(std::string_view key, std::string_view control, int page, std::string_view group,
                             std::string_view first, std::string_view second, PrefProperty p,
                             PrefRule rule = R::Plain)
{
    PrefBinding b = Base(key, control, page, group, first, C::RadioPair, p, rule);
    b.second = second;
    return b;
}

// Page by page; within a page, group by group in the order the groups are laid out.
const PrefBinding kBindings[] = {
    // ---- Collection: spectral graph ----
    Popup("COLLECTION_SPECTRUM_Y_AXIS_SCALING", "PopCollYAxisScaling", 0, "Spectral Graph", "Y axis:",
          &A::CollSpecYAxisScaling, kYAxisRows),
    Number("COLLECTION_LOG_SCALE_MIN", "FldCollLogScaleMin", 0, "Spectral Graph", "Log minimum:",
           &A::CollSpecLogScaleMin, 1e-9, 1.0),
    Radios("COLLECTION_RT_SPECTRUM_SCALE", "RdoCollScale1", 0, "Spectral Graph", "0-1", "0-100%",
           &A::CollSpecRTScale, R::RTScale),
    Popup("COLLECTION_SPECTRUM_EMISSIVE_SCALING", "PopCollEmisLightScale", 0, "Spectral Graph", "Emissive scale:",
          &A::CollSpecScaleEmissiveLight, kEmissiveScaleRows),
    Check("COLLECTION_SHOW_SPECTRUM_GRID", "ChkCollShowGrid", 0, "Spectral Graph", "Grid", &A::CollSpecShowGridH,
          &A::CollSpecShowGridV),
    Swatch("COLLECTION_SPECTRUM_GRID_COLOR", "CSelCollGrid", 0, "Spectral Graph", "Grid colour:",
           &A::CollSpecGridLineColor),
    Check("COLLECTION_DRAW_WITH_ORIGINAL_DATA", "ChkDataDisplay", 0, "Spectral Graph", "Original data",
          &A::CollSpecDrawWithOriginalData),
    Radios("COLLECTION_DRAW_WITH_SPECIMEN_COLOR", "RdoCollLineSpecimen", 0, "Spectral Graph", "Specimen colour",
           "Line colour", &A::CollSpecDrawWithSpecimenColor),
    Swatch("COLLECTION_SPECTRUM_LINE_COLOR", "CSelCollLine", 0, "Spectral Graph", "Line colour:",
           &A::CollSpecLineColor),
    Integer("COLLECTION_SPECTRUM_LINE_WIDTH", "FldCollLineWidth", 0, "Spectral Graph", "Line width:",
            &A::CollSpecLineWidth, 1, 9),
    Check("COLLECTION_DRAW_WITH_SPECTRAL_BACKGROUND", "ChkCollSpectralBackground", 0, "Spectral Graph",
          "Spectral background", &A::CollSpecDrawWithSpectralBackground),
    Swatch("COLLECTION_SPECTRUM_BACKGROUND_COLOR", "CSelCollBackground", 0, "Spectral Graph", "Background:",
           &A::CollSpecBackgroundColor),

    // ---- Collection: colorimetry ----
    Special("COLLECTION_OBSERVER", "PopDefObs", 0, "Colorimetry", "Observer:", C::Choice, R::Observer,
            &A::CollObserver),
    Special("COLLECTION_ILLUMINANT", "PopDefIllum", 0, "Colorimetry", "Illuminant:", C::Choice, R::Illuminant,
            &A::CollIlluminant),
    Check("LINK_RGB_TO_ILLUMINANT", "ChkLinkRGBToIlluminant", 0, "Colorimetry", "Link RGB space to illuminant",
          &A::LinkRGBToIlluminant),
    Special("RGB_SPACE", "PopRGBSpace", 0, "Colorimetry", "RGB space:", C::Choice, R::WorkingSpace,
            &A::grgbname),
    Popup("COLLECTION_LIGHT_UNITS", "PopCollLightUnits", 0, "Colorimetry", "Light units:", &A::CollLightUnits,
          kLightUnitRows),
    Popup("COLLECTION_MONITOR_UNITS", "PopCollMonitorUnits", 0, "Colorimetry", "Monitor units:",
          &A::CollMonitorUnits, kMonitorUnitRows),
    Popup("COLLECTION_CCOEF", "PopCollViewCond", 0, "Colorimetry", "CIECAM02 surround:", {}, kSurroundRows,
          R::Surround, 0),
    Number("COLLECTION_AMBIENT_LUMINANCE", "FldCIECAM02La", 0, "Colorimetry", "CIECAM02 L\xE2\x82\x90 (cd/m\xC2\xB2):",
           &A::CollLuminanceAmbient, 1e-6, 1e6),

    // ---- Collection: result groups per kind of spectrum ----
    Show("SHOW_EMISSIVE_SPECTRUM", "ChkEmisSpectrum", "Light", "Spectrum", &A::ShowEmisSpectrum),
    Show("SHOW_EMISSIVE_CIEXYZ", "ChkEmisCIEXYZ", "Light", "CIE XYZ", &A::ShowEmisCIEXYZ),
    Show("SHOW_EMISSIVE_CIELAB", "ChkEmisCIELAB", "Light", "CIELAB", &A::ShowEmisCIELAB),
    Show("SHOW_EMISSIVE_CIELUV", "ChkEmisCIELUV", "Light", "CIELUV", &A::ShowEmisCIELUV),
    Show("SHOW_EMISSIVE_CIECAM02", "ChkEmisCIECAM02", "Light", "CIECAM02", &A::ShowEmisCIECAM02),
    Show("SHOW_EMISSIVE_DOMPURITY", "ChkEmisDomPurity", "Light", "Dominant wavelength", &A::ShowEmisDomPurity),
    Show("SHOW_EMISSIVE_CIEUCS", "ChkEmisCIEUCS", "Light", "CIE UCS", &A::ShowEmisCIEUCS),
    Show("SHOW_EMISSIVE_RGB", "ChkEmisRGB", "Light", "RGB", &A::ShowEmisRGB),
    Show("SHOW_EMISSIVE_PHOTOMETRY", "ChkEmisPhotometry", "Light", "Photometry", &A::ShowEmisPhotometry),
    Show("SHOW_EMISSIVE_RENDERING", "ChkEmisRendering", "Light", "Colour rendering", &A::ShowEmisRendering),
    Show("SHOW_MONITOR_SPECTRUM", "ChkMonSpectrum", "Monitor", "Spectrum", &A::ShowMonSpectrum),
    Show("SHOW_MONITOR_CIEXYZ", "ChkMonCIEXYZ", "Monitor", "CIE XYZ", &A::ShowMonCIEXYZ),
    Show("SHOW_MONITOR_CIELAB", "ChkMonCIELAB", "Monitor", "CIELAB", &A::ShowMonCIELAB),
    Show("SHOW_MONITOR_CIELUV", "ChkMonCIELUV", "Monitor", "CIELUV", &A::ShowMonCIELUV),
    Show("SHOW_MONITOR_CIECAM02", "ChkMonCIECAM02", "Monitor", "CIECAM02", &A::ShowMonCIECAM02),
    Show("SHOW_MONITOR_DOMPURITY", "ChkMonDomPurity", "Monitor", "Dominant wavelength", &A::ShowMonDomPurity),
    Show("SHOW_MONITOR_CIEUCS", "ChkMonCIEUCS", "Monitor", "CIE UCS", &A::ShowMonCIEUCS),
    Show("SHOW_MONITOR_RGB", "ChkMonRGB", "Monitor", "RGB", &A::ShowMonRGB),
    Show("SHOW_MONITOR_PHOTOMETRY", "ChkMonPhotometry", "Monitor", "Photometry", &A::ShowMonPhotometry),
    Show("SHOW_REFLECTIVE_SPECTRUM", "ChkReflSpectrum", "Reflective", "Spectrum", &A::ShowReflSpectrum),
    Show("SHOW_REFLECTIVE_CIEXYZ", "ChkReflCIEXYZ", "Reflective", "CIE XYZ", &A::ShowReflCIEXYZ),
    Show("SHOW_REFLECTIVE_CIELAB", "ChkReflCIELAB", "Reflective", "CIELAB", &A::ShowReflCIELAB),
    Show("SHOW_REFLECTIVE_CIELUV", "ChkReflCIELUV", "Reflective", "CIELUV", &A::ShowReflCIELUV),
    Show("SHOW_REFLECTIVE_CIECAM02", "ChkReflCIECAM02", "Reflective", "CIECAM02", &A::ShowReflCIECAM02),
    Show("SHOW_REFLECTIVE_DOMPURITY", "ChkReflDomPurity", "Reflective", "Dominant wavelength",
         &A::ShowReflDomPurity),
    Show("SHOW_REFLECTIVE_CIEUCS", "ChkReflCIEUCS", "Reflective", "CIE UCS", &A::ShowReflCIEUCS),
    Show("SHOW_REFLECTIVE_RGB", "ChkReflRGB", "Reflective", "RGB", &A::ShowReflRGB),
    Show("SHOW_REFLECTIVE_INDICES", "ChkReflIndices", "Reflective", "Indices", &A::ShowReflIndices),
    Show("SHOW_REFLECTIVE_STATUS_V", "ChkReflStatusV", "Reflective", "Density: Visual", &A::ShowReflStatusV),
    Show("SHOW_REFLECTIVE_STATUS_ISO1", "ChkReflStatusISO1", "Reflective", "Density: ISO Type 1",
         &A::ShowReflStatusISO1),
    Show("SHOW_REFLECTIVE_STATUS_ISO2", "ChkReflStatusISO2", "Reflective", "Density: ISO Type 2",
         &A::ShowReflStatusISO2),
    Show("SHOW_REFLECTIVE_STATUS_A", "ChkReflStatusA", "Reflective", "Density: Status A", &A::ShowReflStatusA),
    Show("SHOW_REFLECTIVE_STATUS_E", "ChkReflStatusE", "Reflective", "Density: Status E", &A::ShowReflStatusE),
    Show("SHOW_REFLECTIVE_STATUS_I", "ChkReflStatusI", "Reflective", "Density: Status I", &A::ShowReflStatusI),
    Show("SHOW_REFLECTIVE_STATUS_T", "ChkReflStatusT", "Reflective", "Density: Status T", &A::ShowReflStatusT),
    Show("SHOW_TRANSMISSIVE_SPECTRUM", "ChkTransSpectrum", "Transmissive", "Spectrum", &A::ShowTransSpectrum),
    Show("SHOW_TRANSMISSIVE_CIEXYZ", "ChkTransCIEXYZ", "Transmissive", "CIE XYZ", &A::ShowTransCIEXYZ),
    Show("SHOW_TRANSMISSIVE_CIELAB", "ChkTransCIELAB", "Transmissive", "CIELAB", &A::ShowTransCIELAB),
    Show("SHOW_TRANSMISSIVE_CIELUV", "ChkTransCIELUV", "Transmissive", "CIELUV", &A::ShowTransCIELUV),
    Show("SHOW_TRANSMISSIVE_CIECAM02", "ChkTransCIECAM02", "Transmissive", "CIECAM02", &A::ShowTransCIECAM02),
    Show("SHOW_TRANSMISSIVE_DOMPURITY", "ChkTransDomPurity", "Transmissive", "Dominant wavelength",
         &A::ShowTransDomPurity),
    Show("SHOW_TRANSMISSIVE_CIEUCS", "ChkTransCIEUCS", "Transmissive", "CIE UCS", &A::ShowTransCIEUCS),
    Show("SHOW_TRANSMISSIVE_RGB", "ChkTransRGB", "Transmissive", "RGB", &A::ShowTransRGB),
    Show("SHOW_TRANSMISSIVE_INDICES", "ChkTransIndices", "Transmissive", "Indices", &A::ShowTransIndices),
    Show("SHOW_TRANSMISSIVE_STATUS_V", "ChkTransStatusV", "Transmissive", "Density: Visual", &A::ShowTransStatusV),
    Show("SHOW_TRANSMISSIVE_STATUS_A", "ChkTransStatusA", "Transmissive", "Density: Status A", &A::ShowTransStatusA),
    Show("SHOW_TRANSMISSIVE_STATUS_M", "ChkTransStatusM", "Transmissive", "Density: Status M", &A::ShowTransStatusM),

    // ---- Graph 2D ----
    Special("GRAPH2D_H_AXIS", "PopHAxis", 1, "Axes and Grid", "Horizontal axis:", C::Choice, R::AxisQuantity,
            &A::Graph2DHAxis),
    Special("GRAPH2D_V_AXIS", "PopVAxis", 1, "Axes and Grid", "Vertical axis:", C::Choice, R::AxisQuantity,
            &A::Graph2DVAxis),
    Check("GRAPH2D_SHOW_AXES", "ChkGraph2DShowAxes", 1, "Axes and Grid", "Axes", &A::Graph2DShowAxes),
    Swatch("GRAPH2D_AXES_LINE_COLOR", "CSelGraph2DAxes", 1, "Axes and Grid", "Axes colour:",
           &A::Graph2DAxesLineColor),
    Check("GRAPH2D_SHOW_GRID", "ChkGraph2DShowGrid", 1, "Axes and Grid", "Grid", &A::Graph2DShowGridH,
          &A::Graph2DShowGridV),
    Swatch("GRAPH2D_GRID_LINE_COLOR", "CSelGraph2DGrid", 1, "Axes and Grid", "Grid colour:",
           &A::Graph2DGridLineColor),
    Swatch("GRAPH2D_BACKGROUND_COLOR", "CSelGraph2DBackground", 1, "Axes and Grid", "Background:",
           &A::Graph2DBackgroundColor),
    Integer("GRAPH2D_MARKER_SIZE", "FldMarkerSize", 1, "Markers", "Marker size:", &A::Graph2DMarkerSize, 1, 99),
    Swatch("GRAPH2D_MARKER_COLOR", "CSelMarker", 1, "Markers", "Fill:", &A::Graph2DMarkerColor),
    Swatch("GRAPH2D_MARKER_OUTLINE_COLOR", "CSelMarkerOutline", 1, "Markers", "Outline:",
           &A::Graph2DMarkerOutlineColor),
    Radios("GRAPH2D_USE_GROUP_ATTRIBUTES", "RdoSpecimen1", 1, "Markers", "Group attributes", "These colours",
           &A::Graph2DDrawWithGroupAttributes),
    Check("GRAPH2D_CONNECT_POINTS", "ChkConnect", 1, "Lines", "Connect points", &A::Graph2DConnectPoints),
    Check("GRAPH2D_JOIN_ENDS", "ChkJoin", 1, "Lines", "Join ends", &A::Graph2DJoinEnds),
    Integer("GRAPH2D_CONNECTION_LINE_WIDTH", "FldConnectLineWidth", 1, "Lines", "Connecting width:",
            &A::Graph2DConnectLineWidth, 1, 99),
    Swatch("GRAPH2D_CONNECTION_LINE_COLOR", "CSelConnect", 1, "Lines", "Connecting colour:",
           &A::Graph2DConnectLineColor),
    Integer("GRAPH2D_PAIR_LINE_WIDTH", "FldPairLineWidth", 1, "Lines", "Pair width:", &A::Graph2DPairLineWidth, 1,
            99),
    Swatch("GRAPH2D_PAIR_LINE_COLOR", "CSelPair", 1, "Lines", "Pair colour:", &A::Graph2DPairLineColor),
    Check("GRAPH2D_SHOW_ARROWS", "ChkArrowHeads", 1, "Lines", "Arrow heads", &A::Graph2DShowArrows),
    Integer("GRAPH2D_ARROW_LENGTH", "FldArrowLength", 1, "Lines", "Arrow length:", &A::Graph2DArrowLength, 1, 99),
    Integer("GRAPH2D_ARROW_WIDTH", "FldArrowWidth", 1, "Lines", "Arrow width:", &A::Graph2DArrowWidth, 1, 99),
    Check("GRAPH2D_SHOW_SPECTRAL_LOCUS", "ChkShowLocus", 1, "Spectral Locus", "Show locus", &A::Graph2DShowLocus),
    Popup("GRAPH2D_LOCUS_TYPE", "PopLocus", 1, "Spectral Locus", "Observer:", &A::Graph2DLocusType, kLocusRows),
    Integer("GRAPH2D_LOCUS_LINE_WIDTH", "FldLocusLineWidth", 1, "Spectral Locus", "Line width:",
            &A::Graph2DLocusLineWidth, 1, 9),
    Swatch("GRAPH2D_LOCUS_LINE_COLOR", "CSelLocus", 1, "Spectral Locus", "Line colour:", &A::Graph2DLocusColor),

    // ---- Difference: chart ----
    Swatch("DIFFERENCE_CHART_SURROUND_COLOR", "CSelDiffChartSurround", 2, "Difference Chart", "Surround",
           &A::DiffChartSurroundColor),
    // A zone limit's field stands in the zone legend, under its boundary; the caption names it for tooltips.
    Zone("DIFFERENCE_ZONE_1", "FldZone0", "Upper limit of zone 1", 0),
    Zone("DIFFERENCE_ZONE_2", "FldZone1", "Upper limit of zone 2", 1),
    Zone("DIFFERENCE_ZONE_3", "FldZone2", "Upper limit of zone 3", 2),
    Zone("DIFFERENCE_ZONE_4", "FldZone3", "Upper limit of zone 4", 3),

    // ---- Difference: spectral graph ----
    Check("DIFFERENCE_SHOW_SPECTRUM_GRID", "ChkDiffShowGrid", 2, "Spectral Graph", "Grid", &A::DiffSpecShowGridH,
          &A::DiffSpecShowGridV),
    Swatch("DIFFERENCE_SPECTRUM_GRID_COLOR", "CSelDiffGrid", 2, "Spectral Graph", "Grid colour:",
           &A::DiffSpecGridLineColor),
    Swatch("DIFFERENCE_SPECTRUM_LINE_COLOR", "CSelDiffLine", 2, "Spectral Graph", "Line colour:",
           &A::DiffSpecLineColor),
    Integer("DIFFERENCE_SPECTRUM_LINE_WIDTH", "FldDiffLineWidth", 2, "Spectral Graph", "Line width:",
            &A::DiffSpecLineWidth, 1, 9),
    Swatch("DIFFERENCE_SPECTRUM_BACKGROUND_COLOR", "CSelDiffBackground", 2, "Spectral Graph", "Background:",
           &A::DiffSpecBackgroundColor),
    Swatch("DIFFERENCE_SPECTRUM_AXES_LINE_COLOR", "CSelDiffAxesColor", 2, "Spectral Graph", "Axes:",
           &A::DiffSpecAxesLineColor),

    // ---- Difference: colorimetry ----
    Special("DIFFERENCE_OBSERVER", "PopDiffObserver", 2, "Colorimetry", "Observer:", C::Choice, R::Observer,
            &A::DiffObserver),
    Special("DIFFERENCE_ILLUMINANT", "PopDiffIlluminant", 2, "Colorimetry", "Illuminant:", C::Choice,
            R::Illuminant, &A::DiffIlluminant),
    Popup("DIFFERENCE_CCOEF", "PopDiffViewCond", 2, "Colorimetry", "Surround:", {}, kSurroundRows, R::Surround, 1),
    Number("DIFFERENCE_AMBIENT_LUMINANCE", "FldDiffCIECAM02La", 2, "Colorimetry", "L\xE2\x82\x90 (cd/m\xC2\xB2):",
           &A::DiffLuminanceAmbient, 1e-6, 1e6),
    Weight("DIFFERENCE_CMC_LIGHTNESS_WEIGHTING", "FldCMCl", "CMC l:", &A::DiffCMCl),
    Weight("DIFFERENCE_CMC_CHROMA_WEIGHTING", "FldCMCc", "CMC c:", &A::DiffCMCc),
    Weight("DIFFERENCE_DE1994_LIGHTNESS_WEIGHTING", "Fld1994kL", "1994 kL:", &A::DiffkL94),
    Weight("DIFFERENCE_DE1994_CHROMA_WEIGHTING", "Fld1994kC", "1994 kC:", &A::DiffkC94),
    Weight("DIFFERENCE_DE1994_HUE_WEIGHTING", "Fld1994kH", "1994 kH:", &A::DiffkH94),
    Weight("DIFFERENCE_DE2000_LIGHTNESS_WEIGHTING", "Fld2000kL", "2000 kL:", &A::DiffkL2000),
    Weight("DIFFERENCE_DE2000_CHROMA_WEIGHTING", "Fld2000kC", "2000 kC:", &A::DiffkC2000),
    Weight("DIFFERENCE_DE2000_HUE_WEIGHTING", "Fld2000kH", "2000 kH:", &A::DiffkH2000),

    // ---- Difference: pass/fail ----
    Popup("DIFFERENCE_PASS/FAIL_METRIC", "PopPFMetric", 2, "Pass/Fail Thresholds", "Metric:",
          &A::DiffPassFailMetric, kMetricRows, R::PassFailMetric),
    Threshold("DIFFERENCE_THRESHOLD_DE_CIELAB", "FldThreshdEab", "dE(ab):", &A::DiffThreshdEab),
    Threshold("DIFFERENCE_THRESHOLD_DE_CMC", "FldThreshdECMC", "dE(CMC):", &A::DiffThreshdECMC),
    Threshold("DIFFERENCE_THRESHOLD_DE_1994", "FldThreshdE94", "dE94:", &A::DiffThreshdE94),
    Threshold("DIFFERENCE_THRESHOLD_DE_2000", "FldThreshdE2000", "dE2000:", &A::DiffThreshdE2000),
    Threshold("DIFFERENCE_THRESHOLD_CIEXYZ_X", "FldThreshdXt", "dX:", &A::DiffThreshdXt),
    Threshold("DIFFERENCE_THRESHOLD_CIEXYZ_Y", "FldThreshdYt", "dY:", &A::DiffThreshdYt),
    Threshold("DIFFERENCE_THRESHOLD_CIEXYZ_Z", "FldThreshdZt", "dZ:", &A::DiffThreshdZt),
    Threshold("DIFFERENCE_THRESHOLD_CIEXYY_X", "FldThreshdxc", "dx:", &A::DiffThreshdxc),
    Threshold("DIFFERENCE_THRESHOLD_CIEXYY_Y", "FldThreshdyc", "dy:", &A::DiffThreshdyc),
    Threshold("DIFFERENCE_THRESHOLD_CIELAB_L", "FldThreshdLstar", "dL*:", &A::DiffThreshdLstar),
    Threshold("DIFFERENCE_THRESHOLD_CIELAB_A", "FldThreshdastar", "da*:", &A::DiffThreshdastar),
    Threshold("DIFFERENCE_THRESHOLD_CIELAB_B", "FldThreshdbstar", "db*:", &A::DiffThreshdbstar),
    Threshold("DIFFERENCE_THRESHOLD_CIELAB_C", "FldThreshdCstarab", "dC*ab:", &A::DiffThreshdCstarab),
    Threshold("DIFFERENCE_THRESHOLD_CIELAB_H", "FldThreshdhab", "dhab:", &A::DiffThreshdhab),
    Threshold("DIFFERENCE_THRESHOLD_CIELAB_EC", "FldThreshdEC", "dEC:", &A::DiffThreshdEC),
    Threshold("DIFFERENCE_THRESHOLD_CIELUV_U", "FldThreshdustar", "du*:", &A::DiffThreshdustar),
    Threshold("DIFFERENCE_THRESHOLD_CIELUV_V", "FldThreshdvstar", "dv*:", &A::DiffThreshdvstar),
    Threshold("DIFFERENCE_THRESHOLD_CIELUV_C", "FldThreshdCstaruv", "dC*uv:", &A::DiffThreshdCstaruv),
    Threshold("DIFFERENCE_THRESHOLD_CIELUV_H", "FldThreshdhuv", "dhuv:", &A::DiffThreshdhuv),
    Threshold("DIFFERENCE_THRESHOLD_CIELUV_S", "FldThreshdsuv", "dsuv:", &A::DiffThreshdsuv),
    Threshold("DIFFERENCE_THRESHOLD_CIECAM02_J", "FldThreshdJCIE", "dJ:", &A::DiffThreshdJCIE),
    Threshold("DIFFERENCE_THRESHOLD_CIECAM02_C", "FldThreshdCCIE", "dC:", &A::DiffThreshdCCIE),
    Threshold("DIFFERENCE_THRESHOLD_CIECAM02_H", "FldThreshdhCIE", "dh:", &A::DiffThreshdHCIE),
    Threshold("DIFFERENCE_THRESHOLD_CIECAM02_AC", "FldThreshdacCIE", "dac:", &A::DiffThreshdacCIE),
    Threshold("DIFFERENCE_THRESHOLD_CIECAM02_BC", "FldThreshdbcCIE", "dbc:", &A::DiffThreshdbcCIE),
    Threshold("DIFFERENCE_THRESHOLD_CD", "FldThreshdcd", "dcd/m\xC2\xB2:", &A::DiffThreshdcd),
    Threshold("DIFFERENCE_THRESHOLD_LUX", "FldThreshdlux", "dlx:", &A::DiffThreshdlux),
    Threshold("DIFFERENCE_THRESHOLD_CCT", "FldThreshdCCT", "dCCT:", &A::DiffThreshdCCT),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_V", "FldThreshdStatV", "dD V:", &A::DiffThreshdVdens),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_ISO1", "FldThreshdISO1", "dD ISO 1:", &A::DiffThreshdISO1),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_ISO2", "FldThreshdISO2", "dD ISO 2:", &A::DiffThreshdISO2),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_A_RED", "FldThreshdStatAR", "dD A R:", &A::DiffThreshdAdensR),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_A_GREEN", "FldThreshdStatAG", "dD A G:", &A::DiffThreshdAdensG),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_A_BLUE", "FldThreshdStatAB", "dD A B:", &A::DiffThreshdAdensB),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_E_RED", "FldThreshdStatER", "dD E R:", &A::DiffThreshdEdensR),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_E_GREEN", "FldThreshdStatEG", "dD E G:", &A::DiffThreshdEdensG),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_E_BLUE", "FldThreshdStatEB", "dD E B:", &A::DiffThreshdEdensB),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_I_RED", "FldThreshdStatIR", "dD I R:", &A::DiffThreshdIdensR),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_I_GREEN", "FldThreshdStatIG", "dD I G:", &A::DiffThreshdIdensG),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_I_BLUE", "FldThreshdStatIB", "dD I B:", &A::DiffThreshdIdensB),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_M_RED", "FldThreshdStatMR", "dD M R:", &A::DiffThreshdMdensR),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_M_GREEN", "FldThreshdStatMG", "dD M G:", &A::DiffThreshdMdensG),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_M_BLUE", "FldThreshdStatMB", "dD M B:", &A::DiffThreshdMdensB),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_T_RED", "FldThreshdStatTR", "dD T R:", &A::DiffThreshdTdensR),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_T_GREEN", "FldThreshdStatTG", "dD T G:", &A::DiffThreshdTdensG),
    Threshold("DIFFERENCE_THRESHOLD_STATUS_T_BLUE", "FldThreshdStatTB", "dD T B:", &A::DiffThreshdTdensB),

    // ---- Search ----
    Number("SEARCH_TOLERANCE", "FldSearchTolerance", 3, "Search Tolerance", "Tolerance:", &A::SearchTolerance,
           kLowestSearchTolerance, kHighestSearchTolerance),
    Check("SEARCH_SHOW_SPECTRUM_GRID", "ChkSearchShowGrid", 3, "Spectral Graph", "Grid", &A::SearchSpecShowGridH,
          &A::SearchSpecShowGridV),
    Swatch("SEARCH_SPECTRUM_GRID_COLOR", "CSelSearchSpecGridColor", 3, "Spectral Graph", "Grid colour:",
           &A::SearchSpecGridLineColor),
    Swatch("SEARCH_SPECTRUM_BACKGROUND_COLOR", "CSelSearchSpecBackgroundColor", 3, "Spectral Graph", "Background:",
           &A::SearchSpecBackgroundColor),
    Swatch("SEARCH_SPECTRUM_LINE_COLOR", "CSelSearchGraphLineColor", 3, "Spectral Graph", "Line colour:",
           &A::SearchSpecLineColor),
    Integer("SEARCH_SPECTRUM_LINE_WIDTH", "FldSearchLineWidth", 3, "Spectral Graph", "Line width:",
            &A::SearchSpecLineWidth, 1, 9),

    // ---- Miscellaneous ----
    Special("MONITOR_RGB", "PopRGBMonitor", 4, "Monitor RGB Space", "Space:", C::Choice, R::MonitorName,
            &A::MonRGBName),
    Chromaticity("FldWx", "White x:", 0),
    Chromaticity("FldWy", "White y:", 1),
    Chromaticity("FldRx", "Red x:", 2),
    Chromaticity("FldRy", "Red y:", 3),
    Chromaticity("FldGx", "Green x:", 4),
    Chromaticity("FldGy", "Green y:", 5),
    Chromaticity("FldBx", "Blue x:", 6),
    Chromaticity("FldBy", "Blue y:", 7),
    Number("MONITOR_GAMMA", "FldGamma", 4, "Monitor RGB Space", "Gamma:", &A::MonGamma, 0.1, 10.0, {},
           R::MonitorGamma),
    Special("PRxxx_REF_ID", "TxtPRxxxWhiteReference", 4, "PR-xxx White Reference", "Reference:", C::Shown,
            R::RefLabel),
    Number("LIGHT_THRESHOLD", "FldLightThreshold", 4, "Light Source Threshold", "Threshold:", &A::LightThreshold,
           1e-9, 1.0, {}, R::LightThreshold),
    Special("INSTRUMENT_LIBRARY_FOLDER", "LblInstrumentLibraryFolder", 4, "Instrument Libraries", "Folder:", C::Shown,
            R::LibraryFolder, &A::InstrumentLibraryFolder),

    // ---- Reports ----
    Check("REPORT_USE_LOGO_IMAGE", "ChkPDFReportLogoImage", 5, "PDF Reports", "Logo image on reports",
          &A::PDFReportUseLogo),
    Special("REPORT_LOGO_FILE", "LblPDFReportLogoFile", 5, "PDF Reports", "Logo file:", C::Shown, R::LogoFile),
};

// Each entry gives a key and the reason why no control edits it directly. The first five still
// change when another setting is stored: a surround popup writes its three numbers together, and
// the scale radio buttons write the factor along with the scale's name.
const PrefWithoutControl kWithoutControl[] = {
    {"COLLECTION_CHROMA_INDUCTANCE_FACTOR", "set with c by the collection's surround popup"},
    {"COLLECTION_DEGREE_OF_ADAPTATION", "set with c by the collection's surround popup"},
    {"COLLECTION_RT_SCALE_FACTOR", "follows the 0-1 / 0-100% choice"},
    {"DIFFERENCE_CHROMA_INDUCTANCE_FACTOR", "set with c by the difference surround popup"},
    {"DIFFERENCE_DEGREE_OF_ADAPTATION", "set with c by the difference surround popup"},
    {"PRxxx_REF_START", "part of the white reference, which is loaded whole"},
    {"PRxxx_REF_END", "part of the white reference, which is loaded whole"},
    {"PRxxx_REF_INC", "part of the white reference, which is loaded whole"},
    {"PRxxx_REF_NPTS", "part of the white reference, which is loaded whole"},
    {"PRxxx_REF_DEC", "part of the white reference, which is loaded whole"},
    {"INSTRUMENT_SERIAL_PORTS", "ports the system does not list (simulators), named in the file by hand"},
};

// The shortest text that reads back as the same double, in fixed notation so that a field never shows an
// exponent the user did not type.
std::string Shortest(double value)
{
    // Infinity and NaN have no digits to show, so they give an empty text.
    if (!std::isfinite(value)) return {};
    // Fixed notation can be long. The smallest positive double, 5e-324, takes 326 characters ("0."
    // and 324 decimals), and the largest has 309 digits before the point, so 400 is enough with a
    // sign included.
    char buffer[400];
    // Without a precision argument to_chars picks the fewest digits that still read back exactly:
    // 0.1 gives "0.1" and 1e-9 gives "0.000000001". It ignores the locale and always writes a
    // point, which ShowNumber relies on.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return {};
    std::string text(buffer, result.ptr);
    // Negative zero comes out as "-0", which would look like a mistake in a field.
    if (text == "-0") text = "0";
    return text;
}

// The App keeps ownership, and the pointer may be null, so callers must test it before use.
Specimen* WhiteReference(const App& app) { return app.PR_RefSpecimen.get(); }

// The three numbers of a CIECAM02 surround: the collection's (element 0) or the difference window's, to read
// from a const App and to change in a mutable one.
template <class Number>
struct Surround {
    // Pointers into the App itself: writing through them changes the settings at once, and they
    // are valid only as long as that App exists.
    Number* c;
    Number* Nc;
    Number* F;
};
// The constness of the App decides the pointer type. BindingChoice passes a const App and gets
// pointers to const double, so it cannot write by accident; StoreBindingChoice passes a mutable
// one. Any element other than 0 selects the difference window's numbers.
template <class AppType>
auto SurroundOf(AppType& app, int element)
{
    using Number = std::conditional_t<std::is_const_v<AppType>, const double, double>;
    if (element == 0) return Surround<Number>{&app.CollCcoef, &app.CollChromInductFactor, &app.CollDegreeOfAdapt};
    return Surround<Number>{&app.DiffCcoef, &app.DiffChromInductFactor, &app.DiffDegreeOfAdapt};
}

// Gives the popup's rows in display order. The list is rebuilt on each call because it can depend
// on the App: the working spaces change with the link flag and the collection's illuminant.
// BindingChoice and StoreBindingChoice both use it, so a row number means the same to both only
// while those settings stay unchanged; after such a change the popup has to be filled again.
std::vector<std::string> RowsOf(const App& app, const PrefBinding& b)
{
    std::vector<std::string> rows;
    switch (b.rule) {
    case R::AxisQuantity:
        for (const AxisQuantity& q : AxisQuantities()) rows.emplace_back(q.popupText);
        break;
    case R::Illuminant:
        // Illuminants numbered from kBuiltInIlluminantCount upward are not offered. When the
        // setting is an integer, StoreBindingChoice stores the row number itself, which equals the
        // enum value only if the offered rows stand in value order from 0 with no gaps.
        for (const auto& row : EnumRows<Illuminant>())
            if (static_cast<int>(row.value) < kBuiltInIlluminantCount) rows.emplace_back(row.menuName);
        break;
    case R::Observer:
        for (const auto& row : EnumRows<Observer>()) rows.emplace_back(row.menuName);
        break;
    case R::WorkingSpace: {
        // Linked to the illuminant, the spaces defined on its white; otherwise (or for a light no space is
        // defined on) every named space.
        const auto linked = app.LinkRGBToIlluminant ? RGBSpacesForIlluminant(static_cast<int>(app.CollIlluminant))
                                                    : std::vector<std::string_view>{};
        if (!linked.empty()) {
            for (std::string_view name : linked) rows.emplace_back(name);
            break;
        }
        // "Custom" is left out here because the table has no fields to type a custom working
        // space, whereas the monitor has its chromaticity and gamma fields.
        for (std::string_view name : RGBWorkingSpaceNames())
            if (name != "Custom") rows.emplace_back(name);
        break;
    }
    case R::MonitorName:
        // Here "Custom" stays in the list: StoreBindingText switches the monitor to that name as
        // soon as a chromaticity or the gamma is typed, and the popup must be able to show it.
        for (std::string_view name : RGBWorkingSpaceNames()) rows.emplace_back(name);
        break;
    // The fixed lists given to the Popup builder, which includes the surround and pass/fail
    // popups.
    default:
        for (std::string_view w : b.words) rows.emplace_back(w);
        break;
    }
    return rows;
}

// The monitor model from eight chromaticities (white first) and a gamma, under the given name; false, with
// the model untouched, when they define no space.
bool SetMonitorModel(App& app, std::string_view name, const std::array<double, 8>& p, double gamma)
{
    // White and matrix are first worked out in locals, and the App is written only after both
    // steps have succeeded. This keeps name, primaries, white, matrix and gamma consistent with
    // each other; assigning as the values are computed would leave a mixed model after a failure.
    std::array<double, 3> white{};
    if (!MonitorWhiteFromChromaticity(p[0], p[1], white)) return false;
    RGBMatrix matrix{};
    // The order changes here: the array holds white first, but the call takes red, green and blue
    // before white, hence indices 2 to 7 and then 0 and 1. The matrix is filled through the
    // reference, and the inverse gamma is the result, empty when no space can be built.
    const auto inverse = RGBWorkingSpace("Custom", p[2], p[3], p[4], p[5], p[6], p[7], p[0], p[1], gamma, matrix);
    if (!inverse) return false;
    app.MonRGBName = std::string(name);
    // When only the gamma is edited, the caller passes the App's own MonPrimaries as p, so this
    // assigns the array to itself, which changes nothing.
    app.MonPrimaries = p;
    app.MonWhite = white;
    app.MonXYZtoRGB = matrix;
    app.MonGamma = gamma;
    app.MonInvGamma = *inverse;
    // The curve belongs to the name: sRGB keeps its own, a custom space follows its gamma.
    app.MonCompand = CompandingKindForName(name);
    // Raised on every successful call, even if the new numbers equal the old ones. Nothing in
    // these functions lowers it again.
    app.MonRGBChanged = true;
    return true;
}

// The counterpart of the empty StoreResult that the successful paths return. The message is a full
// sentence meant for the user.
StoreResult Refused(std::string message) { return {false, std::move(message)}; }

} // namespace

// The arrays have static storage, so these spans, and references to their rows, stay valid for the
// whole run of the program.
std::span<const PrefBinding> PrefBindings() { return kBindings; }
std::span<const PrefWithoutControl> PrefsWithoutControl() { return kWithoutControl; }
std::span<const std::string_view> PrefPageTitles() { return kPages; }

// Turns a chromaticity into XYZ scaled to Y = 100, using X = 100x/y and Z = 100(1 - x - y)/y. For
// x = 0.3127 and y = 0.3290 that gives about 95.05, 100 and 108.91.
bool MonitorWhiteFromChromaticity(double x, double y, std::array<double, 3>& white)
{
    // Written as a negated comparison so that a NaN y is refused along with zero and negative
    // values; y is the divisor below. On refusal the caller's array is not touched.
    if (!(y > 0.0) || !std::isfinite(x) || !std::isfinite(y)) return false;
    white = {100.0 * x / y, 100.0, 100.0 * (1.0 - x - y) / y};
    return true;
}

// A mask leaves the whole layout to FormatMask, including the decimal character. Without one the
// number appears at full precision, and a value that is not finite appears as an empty text.
std::string ShowNumber(double value, std::string_view mask, char decimalChar)
{
    if (!mask.empty()) return FormatMask(value, mask, decimalChar);
    std::string text = Shortest(value);
    // The shortest text has a point at most once and no thousands separators, so a plain
    // replacement is enough: 0.5 becomes "0,5" with a decimal comma.
    if (decimalChar != '.') std::replace(text.begin(), text.end(), '.', decimalChar);
    return text;
}

// The rule is looked at before the property, because the settings with a rule of their own here
// are array elements, belong to another object or need words in place of an empty value. Other
// rows are read through their member pointer by type. A row with neither a number nor a text rule,
// such as a check box, gives an empty text.
std::string BindingText(const App& app, const PrefBinding& b)
{
    switch (b.rule) {
    case R::Zone:
        return ShowNumber(app.DiffZoneValues[static_cast<std::size_t>(b.element)], b.mask, app.DecimalChar);
    case R::MonitorField:
        return ShowNumber(app.MonPrimaries[static_cast<std::size_t>(b.element)], b.mask, app.DecimalChar);
    case R::RefLabel: {
        const Specimen* reference = WhiteReference(app);
        // Both conditions are needed: the flag can be checked without the object, but Id1 can be
        // read only if the reference exists.
        return app.PR_RefSpecDefined && reference ? reference->Id1 : std::string("None");
    }
    case R::LogoFile:
        return app.PDFReportLogoFile.isEmpty() ? std::string("None") : app.PDFReportLogoFile.toStdString();
    case R::LibraryFolder:
        // The words are for display only and the stored folder stays empty. "None" for a missing
        // logo or white reference works the same way.
        return app.InstrumentLibraryFolder.empty() ? std::string("System library path") : app.InstrumentLibraryFolder;
    default:
        break;
    }
    if (b.kind == C::Integer) return std::to_string(BindingInteger(app, b));
    if (const auto* p = std::get_if<double App::*>(&b.property))
        return ShowNumber(app.**p, b.mask, app.DecimalChar);
    return {};
}

// Meant for zone rows only, since the element is used as an index into the zone limits without
// looking at the rule. It formats the limit with the fixed zone mask, whereas BindingText shows
// the same limit with the row's own mask, which is empty, and so at full precision.
std::string EditedZoneText(const App& app, const PrefBinding& b)
{
    return FormatMask(app.DiffZoneValues[static_cast<std::size_t>(b.element)], kZoneLimitMask, app.DecimalChar);
}

// Gives 0 for a row that is not bound to an integer, which cannot be told apart from a stored 0;
// callers should look at the row's kind first.
std::int64_t BindingInteger(const App& app, const PrefBinding& b)
{
    const auto* p = std::get_if<std::int64_t App::*>(&b.property);
    return p ? app.**p : 0;
}

// For a pair of radio buttons, true means the first one. The reflectance/transmittance scale is
// held as a name and a factor, and the name has priority: "0-100%" gives false even with a factor
// of 1, while an empty or unknown name with a factor of 1 gives true.
bool BindingFlag(const App& app, const PrefBinding& b)
{
    if (const auto* p = std::get_if<bool App::*>(&b.property)) return app.**p;
    // The scale's name decides; without one, the factor in force does.
    if (b.rule == R::RTScale)
        return EqualsIgnoreCase(app.CollSpecRTScale, "0-1") ||
               (!EqualsIgnoreCase(app.CollSpecRTScale, "0-100%") && app.CollSpecRTScaleFactor == 1.0);
    return false;
}

// A row that is not bound to a colour gives a default Colour32.
Colour32 BindingColour(const App& app, const PrefBinding& b)
{
    const auto* p = std::get_if<Colour32 App::*>(&b.property);
    return p ? app.**p : Colour32{};
}

// Finds the row that matches the stored value and leaves the App unchanged. A value that matches
// no row is not hidden: it is added as an extra last row and selected, so the popup shows what is
// really stored. With two fixed rows and a stored code of 7, the list gains the row "(7)" at index
// 2.
ChoiceState BindingChoice(const App& app, const PrefBinding& b)
{
    ChoiceState state;
    state.rows = RowsOf(app, b);
    std::string unknown;
    if (b.rule == R::Surround) {
        const auto s = SurroundOf(app, b.element);
        // Exact comparison works for numbers that StoreBindingChoice copied from kSurrounds. All
        // three must match; if one of them differs, for instance after a change in the settings
        // file, the popup spells out the three numbers.
        for (std::size_t i = 0; i < std::size(kSurrounds); ++i)
            if (*s.c == kSurrounds[i].c && *s.Nc == kSurrounds[i].Nc && *s.F == kSurrounds[i].F)
                state.selected = static_cast<int>(i);
        if (state.selected < 0) {
            unknown = "c ";
            unknown += ShowNumber(*s.c, {}, app.DecimalChar);
            unknown += ", Nc ";
            unknown += ShowNumber(*s.Nc, {}, app.DecimalChar);
            unknown += ", F ";
            unknown += ShowNumber(*s.F, {}, app.DecimalChar);
        }
    } else if (const auto* code = std::get_if<std::int64_t App::*>(&b.property)) {
        // The range is tested on the full 64-bit value and narrowed to int only afterwards, so a
        // very large stored number cannot wrap round into a valid row.
        const std::int64_t value = app.**code;
        if (value >= 0 && value < static_cast<std::int64_t>(state.rows.size()))
            state.selected = static_cast<int>(value);
        else {
            unknown = "(";
            unknown += std::to_string(value);
            unknown += ")";
        }
    } else if (const auto* name = std::get_if<std::string App::*>(&b.property)) {
        const std::string& value = app.**name;
        // Letter case is ignored, so a name stored as "d65" would still select a row "D65".
        for (std::size_t i = 0; i < state.rows.size(); ++i)
            if (EqualsIgnoreCase(state.rows[i], value)) state.selected = static_cast<int>(i);
        if (state.selected < 0) unknown = value.empty() ? std::string("(none)") : value;
    }
    // The metric gets no extra row. The first row is selected in its place and standIn tells the
    // caller that this is not the stored value; the App itself keeps the unknown one. This has to
    // come before the general case below, which would add the row.
    if (state.selected < 0 && b.rule == R::PassFailMetric) {
        state.selected = 0;
        state.standIn = true;
        return state;
    }
    // Adding the row at the end leaves the numbers of the real rows unchanged and puts this one
    // past the end of RowsOf, which is how StoreBindingChoice recognises it.
    if (state.selected < 0) {
        state.rows.push_back(unknown);
        state.selected = static_cast<int>(state.rows.size()) - 1;
    }
    return state;
}

// Checks typed text in a fixed order: is it a number, is it in the row's range, does the rule
// accept it. Only then is it stored. A refusal leaves the App unchanged, with one exception: a
// refused light threshold also resets the setting to 0.0001, so the field must be shown again
// after it.
StoreResult StoreBindingText(App& app, const PrefBinding& b, std::string_view text)
{
    const char dec = app.DecimalChar;
    const bool numeric = IsNumeric(text, dec);
    double value = numeric ? ParseNumber(text, dec) : std::numeric_limits<double>::quiet_NaN();
    // The fraction is dropped before the range test, so the number tested is the number stored.
    // With a range of 1 to 9, "9.7" becomes 9 and is accepted, while "0.9" becomes 0 and is
    // refused.
    if (b.kind == C::Integer && numeric) value = std::trunc(value);

    // This stands ahead of the general checks because they would refuse the entry without putting
    // the fallback in force. The negated condition catches text that is no number as well as
    // values out of range.
    if (b.rule == R::LightThreshold && !(numeric && value >= b.min && value <= b.max)) {
        // A threshold that lets nothing through would count every reading as light: fall back to a small one.
        app.StoreLightThreshold(0.0001);
        // The message is put together so that the number shows the user's decimal character,
        // "0,0001" with a comma. It must be kept in step with the value stored just above.
        std::string message = "The light threshold must be greater than 0 and at most 1; it is now 0";
        message += dec;
        message += "0001.";
        return Refused(message);
    }
    // A NaN must be stopped here: both comparisons of the range test below are false for it, so it
    // would pass as a value in range.
    if (!numeric || !std::isfinite(value)) {
        std::string message = "\"";
        message += text;
        message += "\" is not a number.";
        return Refused(message);
    }
    if (value < b.min || value > b.max) {
        std::string message = "The value must lie between ";
        message += ShowNumber(b.min, {}, dec);
        message += " and ";
        message += ShowNumber(b.max, {}, dec);
        message += ".";
        return Refused(message);
    }

    switch (b.rule) {
    case R::Zone: {
        // The result is a complete set of limits, as storing one limit may move others, so the
        // whole array is replaced. When the change is refused the old array is still in place, and
        // the message is made from it.
        const auto limits = PushUpZoneLimits(app.DiffZoneValues, b.element, value);
        if (!limits)
            return Refused(ZoneRefusalMessage(app.DiffZoneValues, b.element, dec));
        app.DiffZoneValues = *limits;
        return {};
    }
    case R::MonitorField: {
        // The change is tried on a copy, so a refusal leaves the stored primaries as they were.
        // Success also renames the model to "Custom", because a named space with one altered
        // chromaticity is no longer that space.
        std::array<double, 8> p = app.MonPrimaries;
        p[static_cast<std::size_t>(b.element)] = value;
        if (!SetMonitorModel(app, "Custom", p, app.MonGamma))
            return Refused("These chromaticities define no RGB space; the monitor model is unchanged.");
        return {};
    }
    // A typed gamma turns the model into "Custom" too, and with that name the curve follows the
    // gamma. This holds even if the space in force was sRGB, which has a curve of its own.
    case R::MonitorGamma:
        if (!SetMonitorModel(app, "Custom", app.MonPrimaries, value))
            return Refused("This gamma defines no RGB space; the monitor model is unchanged.");
        return {};
    case R::LightThreshold:
        // The row does carry a pointer to LightThreshold, but the value is stored through the
        // App's own function, as the fallback above is, and not by writing the member directly.
        app.StoreLightThreshold(value);
        return {};
    default:
        break;
    }
    // The property holds one pointer at a time, so at most one of these two lines stores. The cast
    // to an integer loses nothing, since the fraction of an integer row was removed before the
    // range test.
    if (const auto* p = std::get_if<double App::*>(&b.property)) app.**p = value;
    if (const auto* p = std::get_if<std::int64_t App::*>(&b.property)) app.**p = static_cast<std::int64_t>(value);
    return {};
}

// The scale rule writes name and factor as a pair: the first button gives "0-1" with 1, the second
// "0-100%" with 100. Writing only one of them would leave BindingFlag, which trusts the name, at
// odds with code that reads the factor.
void StoreBindingFlag(App& app, const PrefBinding& b, bool on)
{
    if (b.rule == R::RTScale) {
        app.CollSpecRTScale = on ? "0-1" : "0-100%";
        app.CollSpecRTScaleFactor = on ? 1.0 : 100.0;
        return;
    }
    if (const auto* p = std::get_if<bool App::*>(&b.property)) app.**p = on;
    // Only rows built with a mirror have one, namely the grid boxes; the test skips the null
    // pointer of the others.
    if (b.mirror) app.*b.mirror = on;
}

// Rows that are not bound to a colour are ignored without a message.
void StoreBindingColour(App& app, const PrefBinding& b, Colour32 colour)
{
    if (const auto* p = std::get_if<Colour32 App::*>(&b.property)) app.**p = colour;
}

// The caller passes the row number together with the text shown in that row. The number decides
// whether the choice is a real one and which surround or code is stored, and the text is what name
// settings keep. The two are not compared, so they must belong to the same row.
void StoreBindingChoice(App& app, const PrefBinding& b, int row, std::string_view rowText)
{
    // The list is worked out again from the App as it is now, so it has to be the same list the
    // popup was filled from.
    const std::vector<std::string> rows = RowsOf(app, b);
    // The extra row that shows an unknown stored value stands for that value: choosing it keeps it.
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    switch (b.rule) {
    case R::Surround: {
        // The three numbers are replaced together, so that the next BindingChoice finds the same
        // row again. Changing only one would give a mixture that matches none of the named
        // surrounds.
        const auto s = SurroundOf(app, b.element);
        const CIECAM02Surround& chosen = kSurrounds[static_cast<std::size_t>(row)];
        *s.c = chosen.c;
        *s.Nc = chosen.Nc;
        *s.F = chosen.F;
        return;
    }
    // The space is passed on by name because the row number means different spaces depending on
    // whether the list is limited to the linked illuminant.
    case R::WorkingSpace:
        app.SetWorkingSpace(rowText);
        return;
    case R::MonitorName: {
        // No definition belongs to "Custom", and any other name that is not found is treated the
        // same way.
        const RGBSpaceDefinition* space = FindRGBSpace(rowText);
        if (!space) {
            // "Custom" keeps the numbers in force under the new name.
            app.MonRGBName = "Custom";
            app.MonCompand = CompandingKindForName("Custom");
            app.MonRGBChanged = true;
            return;
        }
        // The chromaticities are listed in the order of MonPrimaries, white first and then red,
        // green and blue. The name is taken from the definition and not from the popup, and
        // SetMonitorModel derives white, matrix, inverse gamma and curve from these numbers.
        SetMonitorModel(app, space->name,
                        {space->wx, space->wy, space->rx, space->ry, space->gx, space->gy, space->bx, space->by},
                        space->gamma);
        return;
    }
    default:
        break;
    }
    // An integer setting keeps the row number and a text setting keeps the row's text, replacing
    // whatever spelling was stored before.
    if (const auto* code = std::get_if<std::int64_t App::*>(&b.property)) app.**code = row;
    if (const auto* name = std::get_if<std::string App::*>(&b.property)) app.**name = std::string(rowText);
}

// Reads and checks the file first and changes the App last, so any refusal leaves the previous
// logo and its path in force. The App keeps the file's bytes as well as the path.
StoreResult StoreLogoFile(App& app, const QString& path)
{
    // 64 MiB, or 67,108,864 bytes; the reader gets this limit and reports a larger file as
    // TooLarge.
    constexpr qint64 kMaxLogoBytes = 64 * 1024 * 1024;
    FileReadResult file = ReadRegularFile(path, kMaxLogoBytes);
    if (!file.ok())
    {
        std::string message = "The logo could not be read: ";
        // Only the size case has wording of its own here; for other failures the reader's error
        // text is passed on.
        message += file.status == FileReadStatus::TooLarge ? std::string("the file is too large.")
                                                           : file.error.toStdString();
        return Refused(message);
    }
    // The type is judged from the content and not from the file's extension, so a text document
    // named logo.png is refused.
    if (!QMimeDatabase().mimeTypeForData(file.bytes).name().startsWith(QLatin1String("image/")))
        return Refused("The file chosen as logo holds no picture.");
    // The path is stored with forward slashes, so on Windows a backslash path is converted and the
    // setting has one form on every platform.
    app.PDFReportLogoFile = QDir::fromNativeSeparators(path);
    // The bytes are moved, not copied, so nothing after this point may use file.bytes.
    app.PDFReportLogo = std::move(file.bytes);
    return {};
}

// The test fails for an ordinary file as well as for a missing folder, and both get the same
// message. An empty path is refused too, so this function cannot bring back the empty value that
// stands for the system library path.
StoreResult StoreLibraryFolder(App& app, const QString& path)
{
    if (!QFileInfo(path).isDir()) return {false, "The folder " + path.toStdString() + " does not exist."};
    app.InstrumentLibraryFolder = QDir::fromNativeSeparators(path).toStdString();
    return {};
}

// Builds one text from the preferences and from further values added below, so that two states of
// the settings can be compared as strings. It is not a format to read back: values have no names,
// and some flags follow each other without a separator.
std::string KeptSettings(const App& app)
{
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart. With the stream's default
    // of six, 0.12345678 and 0.12345679 would both be written as 0.123457, and the change would go
    // unnoticed.
    out.precision(17);
    out << PreferencesText(app);
    // The list copies both matrices, and the loops write them row by row, the working space first.
    // The order is part of the result, so texts can be compared only if they were built by the
    // same code.
    for (const auto& m : {app.gXYZtoRGB, app.MonXYZtoRGB})
        for (const auto& row : m)
            for (double v : row) out << v << ' ';
    for (double v : app.MonWhite) out << v << ' ';
    // The four vertical grid flags are the mirrors of the grid boxes. Each prints as a single 0 or
    // 1, so they stay unambiguous without spaces between them. The logo enters by its size in
    // bytes and not by its content, which keeps the text short.
    out << app.ginvgamma << ' ' << app.MonInvGamma << ' ' << app.gcompand << ' ' << app.MonCompand << ' '
        << app.CollSpecRTScaleFactor << ' ' << app.CollSpecShowGridV << app.DiffSpecShowGridV
        << app.Graph2DShowGridV << app.SearchSpecShowGridV << ' ' << app.RelSpecimenThreshold << ' '
        << app.PDFReportLogo.size();
    return out.str();
}

} // namespace kv
