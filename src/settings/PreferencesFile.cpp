/*
 * Turns an App into preferences text and back by way of one table of rows, each tying a key to a
 * form and, for most, a member. Writing walks the table: PreferencesText has WriteRow ask
 * RowValues for the fields of each row. Reading walks the file: ApplyPreferencesText hands each
 * line to ApplyLine, which finds the row by key and switches on its form. The two switches mirror
 * each other, so a new form needs a case in both. Lines are applied in file order and some use
 * what earlier ones stored, which makes the order of the table matter.
 */
#include "settings/PreferencesFile.h"

#include "settings/AppSettings.h"
#include "base/Enums.h"
#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "files/SafeRead.h"
#include "files/SafeWrite.h"
#include "model/Helpers.h"
#include "model/Specimen.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStandardPaths>

#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv {

namespace {

using F = PrefForm;

// ---- Words of coded settings ----
constexpr CodeWords kObserverWords{{"2_DEGREE", "10_DEGREE", ""}, 2, 0, false};
// An unrecognised word reads as code 1 here, "W/(m^2)", and not as the row's start value of 0.
constexpr CodeWords kLightUnitWords{{"lx", "W/(m^2)", ""}, 2, 1, false};
constexpr CodeWords kMonitorUnitWords{{"cd/m^2", "W/(m^2 sr)", ""}, 2, 1, false};
constexpr CodeWords kEmissiveScalingWords{{"MAXIMUM OF EACH", "MAXIMUM OF ALL", "VALUE AT 560NM"}, 3, 2, false};
constexpr CodeWords kYAxisWords{{"LINEAR", "LOGARITHMIC", ""}, 2, 1, false};
// The last argument lets this table write a code that has no word: a locus type of 5 is stored as
// "1964", while for the tables above such a code writes no line.
constexpr CodeWords kLocusWords{{"1931", "1964", ""}, 2, 1, true};

// Codes 23 and 24 (u' and v' in the menus) are stored as "v'" and as the empty label, as files of
// every earlier version hold them.
constexpr std::string_view kAxisLabels[] = {
    "X", "Y", "Z", "x", "y", "\xE2\x88\x91", // the last is U+2211 N-ARY SUMMATION
    "L*", "a*", "b*", "C*(ab)", "h(ab)",
    "u*", "v*", "C*(uv)", "h(uv)", "s",
    "CIECAM02 J", "CIECAM02 C", "CIECAM02 h", "CIECAM02 a", "CIECAM02 b",
    "nm", "pe", "v'", "",
    "R", "G", "B", "Photo.", "CCT",
    "V", "ISO1", "ISO2",
    "A:R/C", "A:G/M", "A:B/Y", "E:R/C", "E:G/M", "E:B/Y", "I:R/C", "I:G/M", "I:B/Y",
    "M:R/C", "M:G/M", "M:B/Y", "T:R/C", "T:G/M", "T:B/Y",
    "Specimen",
};
// A label's position is the code held in Graph2DHAxis and Graph2DVAxis, so "a*" at 7 and "b*" at 8
// match their start values. Inserting or removing a label would shift the meaning of the codes
// after it, and the count here catches a table that has grown or shrunk.
static_assert(std::size(kAxisLabels) == 49);

constexpr std::string_view kScientific = "0.0#####E+";
constexpr Colour32 kBlack = Colour32::fromRgb(0, 0, 0);
constexpr Colour32 kWhite = Colour32::fromRgb(255, 255, 255);
constexpr Colour32 kLightGrey = Colour32::fromRgb(240, 240, 240);
constexpr Colour32 kMidGrey = Colour32::fromRgb(192, 192, 192);

// ---- Row builders ----
PreferenceRow Text(std::string_view key, std::string App::* p, std::string_view start,
                   std::string_view legacy = {})
{
    // The last value is the row's start value. Neither ApplyLine nor RowValues looks at it: when a
    // file has no line for the key, the setting keeps what the App already holds.
    return {key, legacy, F::QuotedText, p, {}, start};
}
PreferenceRow Flag(std::string_view key, bool App::* p, bool start, std::string_view legacy = {},
                   bool App::* mirror = nullptr)
{
    // The mirror is a second flag that ApplyLine sets together with the first. Only the first is
    // written, so COLLECTION_SHOW_SPECTRUM_GRID stands for both the horizontal and the vertical
    // grid, and the file cannot hold one on and the other off.
    return {key, legacy, F::BoolWord, p, {}, start, mirror};
}
PreferenceRow Num(std::string_view key, double App::* p, double start, std::string_view mask = kScientific,
                  std::string_view legacy = {})
{
    return {key, legacy, F::Number, p, mask, start};
}
PreferenceRow Int(std::string_view key, std::int64_t App::* p, std::int64_t start, std::string_view mask,
                  std::string_view legacy = {})
{
    return {key, legacy, F::Integer, p, mask, start};
}
PreferenceRow PlainInt(std::string_view key, std::int64_t App::* p, std::int64_t start)
{
    return {key, {}, F::PlainInteger, p, {}, start};
}
PreferenceRow Colour(std::string_view key, Colour32 App::* p, Colour32 start, std::string_view legacy = {})
{
    return {key, legacy, F::Colour, p, {}, start};
}
PreferenceRow Code(std::string_view key, std::int64_t App::* p, const CodeWords& words, std::string_view legacy = {})
{
    // The row keeps the address of the words, so they must live as long as the table; the
    // constants at namespace scope do, a temporary would not.
    return {key, legacy, F::CodeWord, p, {}, std::int64_t{0}, nullptr, &words};
}
PreferenceRow Illum(std::string_view key, std::int64_t App::* p, std::string_view legacy = {})
{
    return {key, legacy, F::IlluminantName, p, {}, std::int64_t{4}};
}
// A zone has no member pointer, because DiffZoneValues is an array and a pointer to member cannot
// name one element. The element number, 0 to 3, takes its place in ApplyLine and RowValues.
PreferenceRow Zone(std::string_view key, int element)
{
    // Zones start at 1, 2, 3, 4: limits that rise, as the difference chart needs.
    return {key, {}, F::ZoneValue, {}, kScientific, static_cast<double>(element + 1), nullptr, nullptr, element};
}
// For rows that carry no member pointer: the form alone tells ApplyLine and RowValues which parts
// of the App to use.
PreferenceRow Special(std::string_view key, PrefForm form, std::string_view mask = {})
{
    return {key, {}, form, {}, mask, {}};
}

// The order of the rows is the order of the lines in the file, and the reader depends on it.
// MONITOR_RGB and MONITOR_GAMMA come before MONITOR_PRIMARIES, since the matrix is worked out from
// the name and gamma already stored. The reference's start, end, step and count come before
// PRxxx_REF_DEC, which takes as many values as the count says and then rebuilds the 1-nm data.
// Moving one of these rows below its dependant would make it work with the previous values.
std::vector<PreferenceRow> BuildRows()
{
    using A = App;
    return {
        // RGB working space, monitor model and the Photo Research white reference.
        {"RGB_SPACE", {}, F::WorkingSpace, &A::grgbname, {}, std::string_view("sRGB")},
        Flag("LINK_RGB_TO_ILLUMINANT", &A::LinkRGBToIlluminant, true),
        Num("LIGHT_THRESHOLD", &A::LightThreshold, 0.08, "##0.000000E"),
        Text("INSTRUMENT_LIBRARY_FOLDER", &A::InstrumentLibraryFolder, ""),
        Text("INSTRUMENT_SERIAL_PORTS", &A::InstrumentSerialPorts, ""),
        {"MONITOR_RGB", {}, F::MonitorName, &A::MonRGBName, {}, std::string_view("sRGB")},
        {"MONITOR_GAMMA", {}, F::MonitorGamma, &A::MonGamma, "0.00", 2.4},
        Special("MONITOR_PRIMARIES", F::MonitorPrimaries, "0.0000"),
        Special("PRxxx_REF_ID", F::RefId),
        Special("PRxxx_REF_START", F::RefStart, "###"),
        Special("PRxxx_REF_END", F::RefEnd, "###"),
        Special("PRxxx_REF_INC", F::RefInc, "###"),
        Special("PRxxx_REF_NPTS", F::RefCount, "###"),
        Special("PRxxx_REF_DEC", F::RefData, "0.000000E"),

        // Collection display.
        Code("COLLECTION_OBSERVER", &A::CollObserver, kObserverWords, "DEFAULT_OBSERVER"),
        Illum("COLLECTION_ILLUMINANT", &A::CollIlluminant, "DEFAULT_ILLUMINANT"),
        Num("COLLECTION_CCOEF", &A::CollCcoef, 0.69),
        Num("COLLECTION_CHROMA_INDUCTANCE_FACTOR", &A::CollChromInductFactor, 1.0),
        Num("COLLECTION_DEGREE_OF_ADAPTATION", &A::CollDegreeOfAdapt, 1.0),
        Num("COLLECTION_AMBIENT_LUMINANCE", &A::CollLuminanceAmbient, 200.0),
        Code("COLLECTION_LIGHT_UNITS", &A::CollLightUnits, kLightUnitWords),
        Code("COLLECTION_MONITOR_UNITS", &A::CollMonitorUnits, kMonitorUnitWords),
        Flag("COLLECTION_DRAW_WITH_SPECTRAL_BACKGROUND", &A::CollSpecDrawWithSpectralBackground, false,
             "DRAW_WITH_SPECTRAL_BACKGROUND"),
        Colour("COLLECTION_SPECTRUM_BACKGROUND_COLOR", &A::CollSpecBackgroundColor, kWhite, "SPECTRUM_BACKGROUND_COLOR"),
        Flag("COLLECTION_DRAW_WITH_ORIGINAL_DATA", &A::CollSpecDrawWithOriginalData, false),
        Flag("COLLECTION_DRAW_WITH_SPECIMEN_COLOR", &A::CollSpecDrawWithSpecimenColor, false, "DRAW_WITH_SPECIMEN_COLOR"),
        Colour("COLLECTION_SPECTRUM_LINE_COLOR", &A::CollSpecLineColor, kBlack, "SPECTRUM_LINE_COLOR"),
        Int("COLLECTION_SPECTRUM_LINE_WIDTH", &A::CollSpecLineWidth, 2, "##", "SPECTRUM_LINE_WIDTH"),
        Flag("COLLECTION_SHOW_SPECTRUM_GRID", &A::CollSpecShowGridH, true, "SHOW_SPECTRUM_GRID", &A::CollSpecShowGridV),
        Colour("COLLECTION_SPECTRUM_GRID_COLOR", &A::CollSpecGridLineColor, kLightGrey, "SPECTRUM_GRID_COLOR"),
        {"COLLECTION_LOG_SCALE_MIN", "LOG_SCALE_MIN", F::LogScaleMin, &A::CollSpecLogScaleMin, "0.0####", 0.01},
        Text("COLLECTION_RT_SPECTRUM_SCALE", &A::CollSpecRTScale, "", "RT_SPECTRUM_SCALE"),
        Num("COLLECTION_RT_SCALE_FACTOR", &A::CollSpecRTScaleFactor, 100.0, "##0", "RT_SCALE_FACTOR"),
        Code("COLLECTION_SPECTRUM_EMISSIVE_SCALING", &A::CollSpecScaleEmissiveLight, kEmissiveScalingWords),
        Code("COLLECTION_SPECTRUM_Y_AXIS_SCALING", &A::CollSpecYAxisScaling, kYAxisWords),

        // Difference tools.
        Code("DIFFERENCE_OBSERVER", &A::DiffObserver, kObserverWords),
        Illum("DIFFERENCE_ILLUMINANT", &A::DiffIlluminant),
        Colour("DIFFERENCE_CHART_SURROUND_COLOR", &A::DiffChartSurroundColor, kBlack),
        Num("DIFFERENCE_CMC_CHROMA_WEIGHTING", &A::DiffCMCc, 1.0),
        Num("DIFFERENCE_CMC_LIGHTNESS_WEIGHTING", &A::DiffCMCl, 1.0),
        Num("DIFFERENCE_CCOEF", &A::DiffCcoef, 0.69),
        Num("DIFFERENCE_CHROMA_INDUCTANCE_FACTOR", &A::DiffChromInductFactor, 1.0),
        Num("DIFFERENCE_DEGREE_OF_ADAPTATION", &A::DiffDegreeOfAdapt, 1.0),
        Num("DIFFERENCE_AMBIENT_LUMINANCE", &A::DiffLuminanceAmbient, 200.0),
        Num("DIFFERENCE_DE1994_CHROMA_WEIGHTING", &A::DiffkC94, 1.0),
        Num("DIFFERENCE_DE1994_HUE_WEIGHTING", &A::DiffkH94, 1.0),
        Num("DIFFERENCE_DE1994_LIGHTNESS_WEIGHTING", &A::DiffkL94, 1.0),
        Num("DIFFERENCE_DE2000_CHROMA_WEIGHTING", &A::DiffkC2000, 1.0),
        Num("DIFFERENCE_DE2000_HUE_WEIGHTING", &A::DiffkH2000, 1.0),
        Num("DIFFERENCE_DE2000_LIGHTNESS_WEIGHTING", &A::DiffkL2000, 1.0),
        Colour("DIFFERENCE_SPECTRUM_AXES_LINE_COLOR", &A::DiffSpecAxesLineColor, kMidGrey),
        Colour("DIFFERENCE_SPECTRUM_BACKGROUND_COLOR", &A::DiffSpecBackgroundColor, kWhite),
        Colour("DIFFERENCE_SPECTRUM_LINE_COLOR", &A::DiffSpecLineColor, kBlack),
        Int("DIFFERENCE_SPECTRUM_LINE_WIDTH", &A::DiffSpecLineWidth, 2, "##"),
        Flag("DIFFERENCE_SHOW_SPECTRUM_GRID", &A::DiffSpecShowGridH, false, {}, &A::DiffSpecShowGridV),
        Colour("DIFFERENCE_SPECTRUM_GRID_COLOR", &A::DiffSpecGridLineColor, kLightGrey),
        Zone("DIFFERENCE_ZONE_1", 0),
        Zone("DIFFERENCE_ZONE_2", 1),
        Zone("DIFFERENCE_ZONE_3", 2),
        Zone("DIFFERENCE_ZONE_4", 3),

        // Pass/fail metric and thresholds.
        Text("DIFFERENCE_PASS/FAIL_METRIC", &A::DiffPassFailMetric, ""),
        Num("DIFFERENCE_THRESHOLD_DE_CIELAB", &A::DiffThreshdEab, 5.0),
        Num("DIFFERENCE_THRESHOLD_DE_CMC", &A::DiffThreshdECMC, 5.0),
        Num("DIFFERENCE_THRESHOLD_DE_1994", &A::DiffThreshdE94, 5.0),
        Num("DIFFERENCE_THRESHOLD_DE_2000", &A::DiffThreshdE2000, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIEXYZ_X", &A::DiffThreshdXt, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIEXYZ_Y", &A::DiffThreshdYt, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIEXYZ_Z", &A::DiffThreshdZt, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIEXYY_X", &A::DiffThreshdxc, 0.002),
        Num("DIFFERENCE_THRESHOLD_CIEXYY_Y", &A::DiffThreshdyc, 0.002),
        Num("DIFFERENCE_THRESHOLD_CIECAM02_J", &A::DiffThreshdJCIE, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIECAM02_C", &A::DiffThreshdCCIE, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIECAM02_H", &A::DiffThreshdHCIE, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIECAM02_AC", &A::DiffThreshdacCIE, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIECAM02_BC", &A::DiffThreshdbcCIE, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIELAB_L", &A::DiffThreshdLstar, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIELAB_A", &A::DiffThreshdastar, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIELAB_B", &A::DiffThreshdbstar, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIELAB_C", &A::DiffThreshdCstarab, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIELAB_H", &A::DiffThreshdhab, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIELAB_EC", &A::DiffThreshdEC, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIELUV_U", &A::DiffThreshdustar, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIELUV_V", &A::DiffThreshdvstar, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIELUV_C", &A::DiffThreshdCstaruv, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIELUV_H", &A::DiffThreshdhuv, 5.0),
        Num("DIFFERENCE_THRESHOLD_CIELUV_S", &A::DiffThreshdsuv, 5.0),
        Num("DIFFERENCE_THRESHOLD_CD", &A::DiffThreshdcd, 5.0),
        Num("DIFFERENCE_THRESHOLD_LUX", &A::DiffThreshdlux, 10.0),
        Num("DIFFERENCE_THRESHOLD_CCT", &A::DiffThreshdCCT, 100.0),
        Num("DIFFERENCE_THRESHOLD_STATUS_V", &A::DiffThreshdVdens, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_ISO1", &A::DiffThreshdISO1, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_ISO2", &A::DiffThreshdISO2, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_A_RED", &A::DiffThreshdAdensR, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_A_GREEN", &A::DiffThreshdAdensG, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_A_BLUE", &A::DiffThreshdAdensB, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_E_RED", &A::DiffThreshdEdensR, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_E_GREEN", &A::DiffThreshdEdensG, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_E_BLUE", &A::DiffThreshdEdensB, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_I_RED", &A::DiffThreshdIdensR, 5.0),
        Num("DIFFERENCE_THRESHOLD_STATUS_I_GREEN", &A::DiffThreshdIdensG, 5.0),
        Num("DIFFERENCE_THRESHOLD_STATUS_I_BLUE", &A::DiffThreshdIdensB, 5.0),
        Num("DIFFERENCE_THRESHOLD_STATUS_M_RED", &A::DiffThreshdMdensR, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_M_GREEN", &A::DiffThreshdMdensG, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_M_BLUE", &A::DiffThreshdMdensB, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_T_RED", &A::DiffThreshdTdensR, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_T_GREEN", &A::DiffThreshdTdensG, 0.2),
        Num("DIFFERENCE_THRESHOLD_STATUS_T_BLUE", &A::DiffThreshdTdensB, 0.2),

        // 2-D graph.
        Flag("GRAPH2D_SHOW_AXES", &A::Graph2DShowAxes, true),
        Colour("GRAPH2D_AXES_LINE_COLOR", &A::Graph2DAxesLineColor, kMidGrey),
        Flag("GRAPH2D_SHOW_GRID", &A::Graph2DShowGridH, false, {}, &A::Graph2DShowGridV),
        Colour("GRAPH2D_GRID_LINE_COLOR", &A::Graph2DGridLineColor, kLightGrey),
        Colour("GRAPH2D_BACKGROUND_COLOR", &A::Graph2DBackgroundColor, kWhite),
        Flag("GRAPH2D_SHOW_ARROWS", &A::Graph2DShowArrows, false),
        PlainInt("GRAPH2D_ARROW_LENGTH", &A::Graph2DArrowLength, 6),
        PlainInt("GRAPH2D_ARROW_WIDTH", &A::Graph2DArrowWidth, 6),
        Flag("GRAPH2D_CONNECT_POINTS", &A::Graph2DConnectPoints, false),
        PlainInt("GRAPH2D_CONNECTION_LINE_WIDTH", &A::Graph2DConnectLineWidth, 1),
        Colour("GRAPH2D_CONNECTION_LINE_COLOR", &A::Graph2DConnectLineColor, kBlack),
        Flag("GRAPH2D_JOIN_ENDS", &A::Graph2DJoinEnds, false),
        PlainInt("GRAPH2D_PAIR_LINE_WIDTH", &A::Graph2DPairLineWidth, 1),
        Colour("GRAPH2D_PAIR_LINE_COLOR", &A::Graph2DPairLineColor, kBlack),
        PlainInt("GRAPH2D_MARKER_SIZE", &A::Graph2DMarkerSize, 7),
        Colour("GRAPH2D_MARKER_OUTLINE_COLOR", &A::Graph2DMarkerOutlineColor, kBlack),
        Colour("GRAPH2D_MARKER_COLOR", &A::Graph2DMarkerColor, kBlack),
        Flag("GRAPH2D_USE_GROUP_ATTRIBUTES", &A::Graph2DDrawWithGroupAttributes, false),
        Flag("GRAPH2D_SHOW_SPECTRAL_LOCUS", &A::Graph2DShowLocus, false),
        Code("GRAPH2D_LOCUS_TYPE", &A::Graph2DLocusType, kLocusWords),
        PlainInt("GRAPH2D_LOCUS_LINE_WIDTH", &A::Graph2DLocusLineWidth, 1),
        Colour("GRAPH2D_LOCUS_LINE_COLOR", &A::Graph2DLocusColor, kBlack),
        {"GRAPH2D_H_AXIS", {}, F::AxisLabel, &A::Graph2DHAxis, {}, std::int64_t{7}},
        {"GRAPH2D_V_AXIS", {}, F::AxisLabel, &A::Graph2DVAxis, {}, std::int64_t{8}},

        // Result groups shown per kind of spectrum.
        Flag("SHOW_EMISSIVE_SPECTRUM", &A::ShowEmisSpectrum, true),
        Flag("SHOW_EMISSIVE_CIEXYZ", &A::ShowEmisCIEXYZ, true),
        Flag("SHOW_EMISSIVE_CIELAB", &A::ShowEmisCIELAB, true),
        Flag("SHOW_EMISSIVE_CIELUV", &A::ShowEmisCIELUV, true),
        Flag("SHOW_EMISSIVE_CIECAM02", &A::ShowEmisCIECAM02, true),
        Flag("SHOW_EMISSIVE_DOMPURITY", &A::ShowEmisDomPurity, true),
        Flag("SHOW_EMISSIVE_CIEUCS", &A::ShowEmisCIEUCS, true),
        Flag("SHOW_EMISSIVE_RGB", &A::ShowEmisRGB, true),
        Flag("SHOW_EMISSIVE_PHOTOMETRY", &A::ShowEmisPhotometry, true),
        Flag("SHOW_EMISSIVE_RENDERING", &A::ShowEmisRendering, true),
        Flag("SHOW_MONITOR_SPECTRUM", &A::ShowMonSpectrum, true),
        Flag("SHOW_MONITOR_CIEXYZ", &A::ShowMonCIEXYZ, true),
        Flag("SHOW_MONITOR_CIELAB", &A::ShowMonCIELAB, true),
        Flag("SHOW_MONITOR_CIELUV", &A::ShowMonCIELUV, true),
        Flag("SHOW_MONITOR_CIECAM02", &A::ShowMonCIECAM02, true),
        Flag("SHOW_MONITOR_DOMPURITY", &A::ShowMonDomPurity, true),
        Flag("SHOW_MONITOR_CIEUCS", &A::ShowMonCIEUCS, true),
        Flag("SHOW_MONITOR_RGB", &A::ShowMonRGB, true),
        Flag("SHOW_MONITOR_PHOTOMETRY", &A::ShowMonPhotometry, true),
        Flag("SHOW_REFLECTIVE_SPECTRUM", &A::ShowReflSpectrum, true),
        Flag("SHOW_REFLECTIVE_CIEXYZ", &A::ShowReflCIEXYZ, true),
        Flag("SHOW_REFLECTIVE_CIELAB", &A::ShowReflCIELAB, true),
        Flag("SHOW_REFLECTIVE_CIELUV", &A::ShowReflCIELUV, true),
        Flag("SHOW_REFLECTIVE_CIECAM02", &A::ShowReflCIECAM02, true),
        Flag("SHOW_REFLECTIVE_DOMPURITY", &A::ShowReflDomPurity, true),
        Flag("SHOW_REFLECTIVE_CIEUCS", &A::ShowReflCIEUCS, true),
        Flag("SHOW_REFLECTIVE_RGB", &A::ShowReflRGB, true),
        Flag("SHOW_REFLECTIVE_INDICES", &A::ShowReflIndices, true),
        Flag("SHOW_REFLECTIVE_STATUS_V", &A::ShowReflStatusV, true),
        Flag("SHOW_REFLECTIVE_STATUS_ISO1", &A::ShowReflStatusISO1, true),
        Flag("SHOW_REFLECTIVE_STATUS_ISO2", &A::ShowReflStatusISO2, true),
        Flag("SHOW_REFLECTIVE_STATUS_A", &A::ShowReflStatusA, true),
        Flag("SHOW_REFLECTIVE_STATUS_E", &A::ShowReflStatusE, true),
        Flag("SHOW_REFLECTIVE_STATUS_I", &A::ShowReflStatusI, true),
        Flag("SHOW_REFLECTIVE_STATUS_T", &A::ShowReflStatusT, true),
        Flag("SHOW_TRANSMISSIVE_SPECTRUM", &A::ShowTransSpectrum, true),
        Flag("SHOW_TRANSMISSIVE_CIEXYZ", &A::ShowTransCIEXYZ, true),
        Flag("SHOW_TRANSMISSIVE_CIELAB", &A::ShowTransCIELAB, true),
        Flag("SHOW_TRANSMISSIVE_CIELUV", &A::ShowTransCIELUV, true),
        Flag("SHOW_TRANSMISSIVE_CIECAM02", &A::ShowTransCIECAM02, true),
        Flag("SHOW_TRANSMISSIVE_DOMPURITY", &A::ShowTransDomPurity, true),
        Flag("SHOW_TRANSMISSIVE_CIEUCS", &A::ShowTransCIEUCS, true),
        Flag("SHOW_TRANSMISSIVE_RGB", &A::ShowTransRGB, true),
        Flag("SHOW_TRANSMISSIVE_INDICES", &A::ShowTransIndices, true),
        Flag("SHOW_TRANSMISSIVE_STATUS_V", &A::ShowTransStatusV, true),
        Flag("SHOW_TRANSMISSIVE_STATUS_A", &A::ShowTransStatusA, true),
        Flag("SHOW_TRANSMISSIVE_STATUS_M", &A::ShowTransStatusM, true),

        // Report logo and spectral search.
        Flag("REPORT_USE_LOGO_IMAGE", &A::PDFReportUseLogo, false),
        Special("REPORT_LOGO_FILE", F::LogoFile),
        Num("SEARCH_TOLERANCE", &A::SearchTolerance, 0.05),
        Colour("SEARCH_SPECTRUM_BACKGROUND_COLOR", &A::SearchSpecBackgroundColor, kWhite),
        Colour("SEARCH_SPECTRUM_LINE_COLOR", &A::SearchSpecLineColor, kBlack),
        Int("SEARCH_SPECTRUM_LINE_WIDTH", &A::SearchSpecLineWidth, 2, "##"),
        Flag("SEARCH_SHOW_SPECTRUM_GRID", &A::SearchSpecShowGridH, false, {}, &A::SearchSpecShowGridV),
        Colour("SEARCH_SPECTRUM_GRID_COLOR", &A::SearchSpecGridLineColor, kLightGrey),
    };
}

// ---- Reading helpers ----

// Field n (from 1) of the line, empty beyond the last.
std::string_view FieldAt(const std::vector<std::string_view>& fields, std::size_t n)
{
    // Value fields start at 2, as field 1 is the key. Asking past the end is normal for a
    // shortened line and gives an empty field instead of reading outside the vector.
    return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string_view{};
}

// The text after the line's first double quote up to the closing one; two double quotes in a row stand
// for one quote inside the text. The rest of the line when no quote closes it, empty without any quote.
std::string QuotedValue(std::string_view line)
{
    // Works on the whole line, not on a split field, so that a TAB between the quotes stays part
    // of the text. The search finds the value's own quote because no key contains one.
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos) return {};
    std::string text;
    for (std::size_t i = open + 1; i < line.size(); ++i) {
        if (line[i] != '"') {
            text.push_back(line[i]);
            continue;
        }
        // From "5""x7" the loop collects 5, then this pair as one quote, then x7. The extra step
        // over the second quote keeps it from ending the text.
        if (i + 1 < line.size() && line[i + 1] == '"') {
            text.push_back('"');
            ++i;
            continue;
        }
        break;
    }
    return text;
}

// A number field in the form the file was written in: files written under a locale with a decimal comma
// are read correctly under any other locale, as no field uses a comma for anything else.
double ReadNumber(std::string_view field, char decimalChar)
{
    // "0,08" read where the locale uses a point still gives 0.08, because the comma in the field
    // decides. Without a comma the locale's separator is passed on.
    const char separator = field.find(',') != std::string_view::npos ? ',' : decimalChar;
    return ParseNumber(field, separator);
}

std::int64_t TruncateToInteger(double value)
{
    // Converting a double outside the 64-bit range is undefined, so values are clamped just inside
    // 2^63, about 9.22e18. Within the limit 2.9 gives 2 and -2.9 gives -2. NaN passes both
    // comparisons, so callers test std::isfinite first.
    constexpr double kLimit = 9.2e18;
    if (value >= kLimit) return static_cast<std::int64_t>(kLimit);
    if (value <= -kLimit) return -static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(value); // truncates toward zero
}

int ColourComponent(double value)
{
    // Cuts the fraction, then clamps before the cast: 127.9 gives 127, 300 gives 255 and -4 gives
    // 0. The value must not be NaN, which would reach the cast; ApplyLine has tested for that.
    const double truncated = std::trunc(value);
    return truncated < 0 ? 0 : (truncated > 255 ? 255 : static_cast<int>(truncated));
}

// The table's own spelling of a space name matched without regard to letter case; empty when unknown.
std::string_view KnownSpaceName(std::string_view name)
{
    // The result is a view of the table's name, not of the argument. ApplyLine depends on this, as
    // it passes a temporary string that is gone by the time the name is used.
    for (std::string_view known : RGBWorkingSpaceNames())
        if (EqualsIgnoreCase(name, known)) return known;
    return {};
}

std::string_view IlluminantFileName(std::int64_t index)
{
    if (index < 0 || index >= kBuiltInIlluminantCount) return {};
    return FileWord(static_cast<Illuminant>(index));
}

// Rebuilds the monitor model from a MONITOR_PRIMARIES line, all or nothing: each check returns
// before the first member is assigned. It takes MonRGBName and MonGamma as they stand, so the
// lines for these must have been applied already.
void ApplyMonitorPrimaries(App& app, const std::vector<std::string_view>& fields)
{
    std::array<double, 8> primaries{};
    for (std::size_t i = 0; i < primaries.size(); ++i) {
        // Fields 2 to 9 in the order of MonPrimaries: white x and y, then red, green and blue. One
        // value that is not finite drops the whole line.
        primaries[i] = ReadNumber(FieldAt(fields, i + 2), app.DecimalChar);
        if (!std::isfinite(primaries[i])) return;
    }
    const double whiteX = primaries[0];
    const double whiteY = primaries[1];
    // A white without luminance defines no monitor white: the model stays as it was.
    if (!(whiteY > 0.0)) return;

    RGBMatrix matrix = app.MonXYZtoRGB;
    const auto inverseGamma = RGBWorkingSpace(app.MonRGBName, primaries[2], primaries[3], primaries[4],
                                              primaries[5], primaries[6], primaries[7], whiteX, whiteY,
                                              app.MonGamma, matrix);
    if (!inverseGamma) return;

    // Scales the white's chromaticity to Y = 100: X = 100x/y and Z = 100(1 - x - y)/y. For x =
    // 0.3127 and y = 0.329 the scale is about 303.951, which gives X = 95.046 and Z = 108.906.
    const double scale = 100.0 / whiteY;
    app.MonPrimaries = primaries;
    app.MonWhite = {whiteX * scale, 100.0, scale - whiteX * scale - 100.0};
    app.MonXYZtoRGB = matrix;
    app.MonInvGamma = *inverseGamma;
    // Both gammas come from the returned inverse, so MonGamma and MonInvGamma stay reciprocal even
    // if the result differs from the gamma passed in.
    app.MonGamma = 1.0 / *inverseGamma;
}

// The bytes of a picture file; empty when the file is missing, unreadable, too large to be a logo, or holds
// something other than a picture (judged by its content, not its name).
QByteArray ReadPicture(const QString& path)
{
    // The path comes from the preferences file, so it may name a device or a FIFO: only a regular file
    // is read, and never more than a logo could hold.
    constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;
    FileReadResult file = ReadRegularFile(path, kMaxPictureBytes);
    if (!file.ok()) return {};
    if (!QMimeDatabase().mimeTypeForData(file.bytes).name().startsWith(QLatin1String("image/"))) return {};
    return std::move(file.bytes);
}

Specimen& WhiteReference(App& app)
{
    // Reference lines can meet an App whose ApplyStartupValues has not run and whose pointer is
    // therefore null. Each PRxxx line goes through here and adds to the same specimen.
    if (!app.PR_RefSpecimen) app.PR_RefSpecimen = std::make_shared<Specimen>();
    return *app.PR_RefSpecimen;
}

// Fills the white reference from the PRxxx_REF_DEC line. The number of values comes from the
// specimen, not from the line, so PRxxx_REF_NPTS must have been applied before.
void ApplyReferenceData(App& app, const std::vector<std::string_view>& fields)
{
    Specimen& reference = WhiteReference(app);
    const std::int64_t count = reference.NumData;
    // Sizes the sample storage to the count before the loop writes by index. If the count is
    // refused, the values are dropped and PR_RefSpecDefined keeps its state.
    if (!reference.ResizeSampledData(count)) return;
    for (std::int64_t i = 0; i < count; ++i) {
        // Value i sits in field i + 2, after the key: with a count of 36, fields 2 to 37 are read.
        // A value that is not finite becomes 0.0, so the later ones keep their wavelength.
        const double value = ReadNumber(FieldAt(fields, static_cast<std::size_t>(i) + 2), app.DecimalChar);
        reference.DataOriginal[static_cast<std::size_t>(i)] = std::isfinite(value) ? value : 0.0;
    }
    // A reference counts as defined only when it holds values that reach the 1-nm grid: a calibration
    // against an empty or unusable reference would divide by zero.
    const bool usable = count > 0 && reference.Init1nmData();
    // This flag also decides saving: RowValues writes the six reference lines only while it is
    // set.
    app.PR_RefSpecDefined = usable;
}

// Applies one line of the file to the App; a line whose key has no row is ignored. Numbers that
// are not finite and names that match nothing leave the setting as it was, while flags, coded
// words and a monitor gamma at or below zero fall back to a fixed value.
void ApplyLine(App& app, std::string_view line)
{
    const std::vector<std::string_view> fields = SplitAt(line, '\t'); // field 1 is the key
    const PreferenceRow* row = FindPreferenceRow(fields.front());
    if (!row) return;

    const char decimal = app.DecimalChar;
    // Parsed for every row, though only the numeric forms use it. A value that is not finite marks
    // a damaged number, and those cases then leave their member alone.
    const double number = ReadNumber(FieldAt(fields, 2), decimal);
    const bool finite = std::isfinite(number);

    switch (row->form) {
    case F::QuotedText:
        // std::get throws when a row's member type does not fit its form. ReadPreferences catches
        // that and reports the file as unreadable, with the lines before it already applied.
        app.*std::get<std::string App::*>(row->property) = QuotedValue(line);
        break;
    case F::BoolWord: {
        // Only TRUE, in any letter case, counts as true; another word or a line without quotes
        // turns the flag off.
        const bool value = EqualsIgnoreCase(QuotedValue(line), "TRUE");
        app.*std::get<bool App::*>(row->property) = value;
        if (row->mirror) app.*(row->mirror) = value;
        break;
    }
    case F::Number:
        if (finite) app.*std::get<double App::*>(row->property) = number;
        break;
    case F::Integer:
    case F::PlainInteger:
        if (finite) app.*std::get<std::int64_t App::*>(row->property) = TruncateToInteger(number);
        break;
    case F::Colour: {
        double components[3];
        for (std::size_t i = 0; i < 3; ++i) {
            components[i] = ReadNumber(FieldAt(fields, i + 2), decimal);
            // Returns before the assignment, so a colour with one damaged component keeps all
            // three old ones.
            if (!std::isfinite(components[i])) return;
        }
        app.*std::get<Colour32 App::*>(row->property) =
            Colour32::fromRgb(ColourComponent(components[0]), ColourComponent(components[1]),
                              ColourComponent(components[2]));
        break;
    }
    case F::CodeWord: {
        const std::string word = QuotedValue(line);
        // Stands if no word matches: "lux" for COLLECTION_LIGHT_UNITS gives code 1. The match
        // ignores letter case and looks at the first count words only, which keeps the empty
        // filler words out of it.
        std::int64_t code = row->words->readFallback;
        for (int i = 0; i < row->words->count; ++i)
            if (EqualsIgnoreCase(word, row->words->words[static_cast<std::size_t>(i)])) {
                code = i;
                break;
            }
        app.*std::get<std::int64_t App::*>(row->property) = code;
        break;
    }
    case F::IlluminantName: {
        const std::string name = QuotedValue(line);
        for (std::int64_t i = 0; i < kBuiltInIlluminantCount; ++i)
            if (EqualsIgnoreCase(name, IlluminantFileName(i))) {
                app.*std::get<std::int64_t App::*>(row->property) = i;
                break;
            }
        break;
    }
    case F::AxisLabel: {
        const std::string label = QuotedValue(line);
        // Compared exactly, unlike the other words, because case tells labels apart: "X" is code 0
        // and "x" is code 3.
        for (std::size_t i = 0; i < std::size(kAxisLabels); ++i)
            if (label == kAxisLabels[i]) {
                app.*std::get<std::int64_t App::*>(row->property) = static_cast<std::int64_t>(i);
                break;
            }
        break;
    }
    case F::LogScaleMin:
        // A value at or below zero is taken as a power of ten: -2 gives 0.01 and 0 gives 1. A
        // positive value is stored as it is. A logarithmic axis cannot start at zero or below.
        if (finite) app.CollSpecLogScaleMin = number <= 0.0 ? std::pow(10.0, number) : number;
        break;
    case F::ZoneValue:
        if (finite) app.DiffZoneValues[static_cast<std::size_t>(row->element)] = number;
        break;
    case F::WorkingSpace: {
        const std::string_view name = KnownSpaceName(QuotedValue(line));
        if (!name.empty()) app.SetWorkingSpace(name); // "Custom" and unknown names define no model
        break;
    }
    case F::MonitorName: {
        const std::string_view name = KnownSpaceName(QuotedValue(line));
        if (name.empty()) break;
        // Stores name and curve only; the matrix, white and inverse gamma follow from the
        // MONITOR_GAMMA and MONITOR_PRIMARIES lines.
        app.MonRGBName = std::string(name);
        app.MonCompand = CompandingKindForName(name);
        break;
    }
    case F::MonitorGamma:
        if (!finite) break;
        // Zero has no inverse, and a negative gamma makes no usable curve, so both give the linear
        // pair 1.0 and 1.0. A gamma of 2.4 gives an inverse of about 0.4167.
        if (number > 0.0) {
            app.MonGamma = number;
            app.MonInvGamma = 1.0 / number;
        } else {
            app.MonGamma = 1.0;
            app.MonInvGamma = 1.0;
        }
        break;
    case F::MonitorPrimaries:
        ApplyMonitorPrimaries(app, fields);
        break;
    case F::RefId:
        WhiteReference(app).Id1 = QuotedValue(line);
        break;
    case F::RefStart:
        // Start, end and step are stored as they come, without a check against each other; whether
        // they make a usable reference shows only in ApplyReferenceData.
        if (finite) WhiteReference(app).DataStart = TruncateToInteger(number);
        break;
    case F::RefEnd:
        if (finite) WhiteReference(app).DataEnd = TruncateToInteger(number);
        break;
    case F::RefInc:
        if (finite) WhiteReference(app).DataInc = TruncateToInteger(number);
        break;
    case F::RefCount:
        // A count beyond what a spectrum can hold is damage: the reference keeps its count.
        if (finite) WhiteReference(app).ResizeSampledData(TruncateToInteger(number));
        break;
    case F::RefData:
        ApplyReferenceData(app, fields);
        break;
    case F::LogoFile: {
        const QString path = QString::fromStdString(QuotedValue(line));
        if (path.isEmpty()) {
            app.PDFReportLogoFile.clear();
            break;
        }
        // Held with forward slashes; on Windows RowValues turns them back into backslashes when
        // saving.
        app.PDFReportLogoFile = QDir::fromNativeSeparators(path);
        // Read at once, so the bytes match the file as it was at loading. When the picture cannot
        // be read the bytes are empty but the path stays, and the next save can write it again.
        app.PDFReportLogo = ReadPicture(app.PDFReportLogoFile);
        break;
    }
    }
}

// ---- Writing helpers ----

std::string Quoted(std::string_view text)
{
    // The inverse of QuotedValue: 5"x7 becomes "5""x7", and the reader makes one quote of the pair
    // again.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

using Fields = std::vector<std::string>;

// The value fields of a row's line, after its key; nothing when the row writes no line.
std::optional<Fields> RowValues(const PreferenceRow& row, const App& app)
{
    // Numbers are written with the App's own decimal separator, so a file saved under a
    // decimal-comma locale holds commas; ReadNumber recognises them later.
    const char decimal = app.DecimalChar;
    const auto number = [&](double value) { return FormatMask(value, row.mask, decimal); };
    // Null unless the reference is defined. Each of the six reference cases then returns nothing,
    // so no partial reference reaches the file.
    const Specimen* reference = app.PR_RefSpecDefined ? app.PR_RefSpecimen.get() : nullptr;

    switch (row.form) {
    case F::QuotedText:
    case F::WorkingSpace:
    case F::MonitorName:
        return Fields{Quoted(app.*std::get<std::string App::*>(row.property))};
    case F::BoolWord:
        return Fields{app.*std::get<bool App::*>(row.property) ? "\"TRUE\"" : "\"FALSE\""};
    case F::Number:
    case F::MonitorGamma:
        return Fields{number(app.*std::get<double App::*>(row.property))};
    case F::LogScaleMin:
        return Fields{number(app.CollSpecLogScaleMin)};
    case F::ZoneValue:
        return Fields{number(app.DiffZoneValues[static_cast<std::size_t>(row.element)])};
    case F::Integer:
        return Fields{number(static_cast<double>(app.*std::get<std::int64_t App::*>(row.property)))};
    case F::PlainInteger:
        return Fields{std::to_string(app.*std::get<std::int64_t App::*>(row.property))};
    case F::Colour: {
        const Colour32 colour = app.*std::get<Colour32 App::*>(row.property);
        return Fields{FormatMask(colour.red(), "###"), FormatMask(colour.green(), "###"),
                      FormatMask(colour.blue(), "###")};
    }
    case F::CodeWord: {
        const std::int64_t code = app.*std::get<std::int64_t App::*>(row.property);
        const CodeWords& words = *row.words;
        // Code 1 of kLightUnitWords writes "W/(m^2)". The range test comes before the array
        // access, as the member can hold a number for which there is no word.
        if (code >= 0 && code < words.count) return Fields{Quoted(words.words[static_cast<std::size_t>(code)])};
        if (words.writeOtherAsLastWord) return Fields{Quoted(words.words[static_cast<std::size_t>(words.count - 1)])};
        return std::nullopt; // a code without a word has no line
    }
    case F::IlluminantName: {
        const std::string_view name = IlluminantFileName(app.*std::get<std::int64_t App::*>(row.property));
        if (name.empty()) return std::nullopt; // an index outside the built-in illuminants has no name to write
        return Fields{Quoted(name)};
    }
    case F::AxisLabel: {
        const std::int64_t code = app.*std::get<std::int64_t App::*>(row.property);
        // Codes 0 to 48 have a label. Beyond them no line is written, so the next load keeps the
        // axis the App starts with.
        if (code < 0 || code >= static_cast<std::int64_t>(std::size(kAxisLabels))) return std::nullopt;
        return Fields{Quoted(kAxisLabels[static_cast<std::size_t>(code)])};
    }
    case F::MonitorPrimaries: {
        Fields values;
        // Eight values, white first, the order in which ApplyMonitorPrimaries takes fields 2 to 9.
        for (double value : app.MonPrimaries) values.push_back(number(value));
        return values;
    }
    case F::RefId:
        if (!reference) return std::nullopt;
        return Fields{Quoted(reference->Id1)};
    case F::RefStart:
        if (!reference) return std::nullopt;
        return Fields{number(static_cast<double>(reference->DataStart))};
    case F::RefEnd:
        if (!reference) return std::nullopt;
        return Fields{number(static_cast<double>(reference->DataEnd))};
    case F::RefInc:
        if (!reference) return std::nullopt;
        return Fields{number(static_cast<double>(reference->DataInc))};
    case F::RefCount:
        if (!reference) return std::nullopt;
        return Fields{number(static_cast<double>(reference->NumData))};
    case F::RefData: {
        if (!reference) return std::nullopt;
        Fields values;
        // With 36 samples the line has the key, 36 values and one empty field. The reader stops at
        // NumData and never reaches the empty one.
        for (std::int64_t i = 0; i < reference->NumData; ++i)
            values.push_back(number(ValueAt(reference->DataOriginal, static_cast<std::size_t>(i))));
        values.emplace_back(); // every value is followed by a TAB
        return values;
    }
    case F::LogoFile:
        // The path is written only while the logo is switched on; otherwise the line is left out
        // and the next load finds no path.
        if (!app.PDFReportUseLogo || app.PDFReportLogoFile.isEmpty()) return std::nullopt;
        return Fields{Quoted(QDir::toNativeSeparators(app.PDFReportLogoFile).toStdString())};
    }
    return std::nullopt;
}

void WriteRow(TextLineWriter& out, const PreferenceRow& row, const App& app)
{
    // No value and an empty value differ: without fields the row is skipped, while an empty text
    // still writes its key with "".
    const auto values = RowValues(row, app);
    if (!values) return;
    // The current key, never the older one, so a file read through older keys comes out with the
    // current ones at the next save.
    out.addField(row.key);
    for (const std::string& value : *values) out.addField(value);
    out.endLine();
}

} // namespace

std::span<const PreferenceRow> PreferenceRows()
{
    // Built on the first call and never changed afterwards. The span handed out and the row
    // pointers kept by FindPreferenceRow point into this vector, so adding rows later could leave
    // them dangling.
    static const std::vector<PreferenceRow> rows = BuildRows();
    return rows;
}

namespace {

// Keys hashed and compared as EqualsIgnoreCase compares them: ASCII letters in either case, other bytes as
// they stand.
struct KeyHash {
    std::size_t operator()(std::string_view key) const noexcept
    {
        std::uint64_t h = 14695981039346656037u; // FNV-1a
        for (const char c : key) {
            // Lower-case letters are folded to upper case before hashing, so "rgb_space" and
            // "RGB_SPACE" get one hash. The map needs this: keys that KeyEqual calls equal must
            // hash alike, or a lookup would miss them. The cast keeps bytes above 127 from being
            // sign-extended.
            h ^= static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            h *= 1099511628211u;
        }
        return static_cast<std::size_t>(h);
    }
};

struct KeyEqual {
    bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoreCase(a, b); }
};

} // namespace

const PreferenceRow* FindPreferenceRow(std::string_view key)
{
    if (key.empty()) return nullptr;
    // Every line of a file is looked up here: a file of every row, compared with each row in turn, took
    // some tens of thousands of comparisons. The first row whose key or older key it is wins, as in order.
    static const auto rows = [] {
        std::unordered_map<std::string_view, const PreferenceRow*, KeyHash, KeyEqual> byKey;
        for (const PreferenceRow& row : PreferenceRows()) {
            // emplace leaves an existing entry alone, which is what lets the first row win. The
            // map holds views of the key texts, not copies.
            byKey.emplace(row.key, &row);
            // DEFAULT_OBSERVER leads to the COLLECTION_OBSERVER row in this way. If a file holds
            // both keys, both lines are applied and the later one stands. Rows without an older
            // key are skipped, so the empty key never enters the map.
            if (!row.legacyKey.empty()) byKey.emplace(row.legacyKey, &row);
        }
        return byKey;
    }();
    const auto found = rows.find(key);
    return found == rows.end() ? nullptr : found->second;
}

std::span<const std::string_view> Graph2DAxisFileLabels()
{
    return kAxisLabels;
}

QString PreferencesFile::DefaultFolder()
{
    // GenericConfigLocation is the folder shared by the user's applications, so the path does not
    // depend on the application name set in Qt. An empty result is passed on by DefaultPath, and
    // Save_Preferences turns it into an error message.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString PreferencesFile::DefaultPath()
{
    const QString folder = DefaultFolder();
    // Without this test QDir would take the empty folder for the current directory, and the file
    // would land wherever the program was started.
    if (folder.isEmpty()) return {};
    return QDir(folder).filePath(QString::fromUtf8(kFileName.data(), static_cast<qsizetype>(kFileName.size())));
}

std::string PreferencesText(const App& app)
{
    TextLineWriter out;
    for (const PreferenceRow& row : PreferenceRows()) WriteRow(out, row, app);
    return out.take();
}

void ApplyPreferencesText(App& app, std::string_view bytes)
{
    // Each line is applied on its own and in file order. Settings without a line keep their value,
    // and with a repeated key the last usable line stands.
    TextLineReader reader(bytes);
    std::string line;
    while (reader.readLine(line)) ApplyLine(app, line);
}

PreferencesReadStatus ReadPreferences(App& app, const QString& path)
{
    try {
        const FileReadResult file = ReadRegularFile(path, PreferencesFile::kMaxFileBytes);
        // A missing file, as at a first start, is reported apart from one that exists but cannot
        // be read. In both cases the App is untouched.
        if (file.status == FileReadStatus::Missing) return PreferencesReadStatus::NoFile;
        if (!file.ok()) return PreferencesReadStatus::Unreadable;
        ApplyPreferencesText(app, std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())));
        return PreferencesReadStatus::Read;
    } catch (const std::exception&) {
        // Start-up goes on with whatever was applied before the failure.
        return PreferencesReadStatus::Unreadable;
    }
}

bool WritePreferences(const App& app, const QString& path, std::string* errorMessage)
{
    // Creates the folder if needed. The result is not tested here: a folder that could not be made
    // shows up as a failed write below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const std::optional<QString> reason = WriteFileSafely(path, PreferencesText(app))) {
        // The file and the file system's reason follow, so that the user (or, at a signal's end, the terminal)
        // knows what to mend.
        if (errorMessage)
            *errorMessage = "** Error ** Unable to save the preferences file.\n" +
                            QDir::toNativeSeparators(path).toStdString() + "\n" + reason->toStdString();
        return false;
    }
    return true;
}

} // namespace kv
