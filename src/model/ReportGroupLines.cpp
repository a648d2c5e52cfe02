/*
 * Turns one specimen's stored results into the text of one report line, chosen by a group key.
 * ReportGroupLineFor has LineWithValues build the line from the stored numbers and afterwards
 * blanks the values if the specimen has no valid results. An absent line means the group does not
 * apply to this kind of specimen or the key is unknown, while an empty value cell means the group
 * applies but the number is missing. The functions keep no state and do not change the specimen.
 */
#include "model/ReportGroupLines.h"

#include "base/FormatMask.h"

#include <cmath>
#include <initializer_list>

namespace kv {
namespace {

// The label is only a view, which suits the string literals passed below; the value is formatted
// on the spot and has to be owned.
struct Cell {
    std::string_view label;
    std::string value;
};

// The cells fill the columns from the left in the order given. There may be at most six, the size
// of the line's arrays, and CIELUV uses all of them.
ReportGroupLine Line(std::string title, std::initializer_list<Cell> cells)
{
    ReportGroupLine line;
    line.title = std::move(title);
    std::size_t column = 0;
    for (const Cell& c : cells) {
        line.labels[column] = c.label;
        line.values[column] = c.value;
        ++column;
    }
    return line;
}

bool Emissive(const Specimen& s)
{
    return s.Type == SpectrumType::EmissiveLight || s.Type == SpectrumType::EmissiveMonitor;
}

bool Surface(const Specimen& s)
{
    return s.Type == SpectrumType::Reflective || s.Type == SpectrumType::Transmissive;
}

} // namespace

namespace {

// Builds the line without looking at ResultsAvailable, which is left to the caller. A key whose
// condition fails falls through the remaining tests and ends at the empty return, just like an
// unknown key.
std::optional<ReportGroupLine> LineWithValues(std::string_view key, const Specimen& s,
                                              const InspectorSettings& settings)
{
    const char dc = settings.decimalChar;
    // A value that is not available leaves its cell empty.
    const auto f = [dc](double value, std::string_view mask) {
        return std::isfinite(value) ? FormatMask(value, mask, dc) : std::string();
    };
    // The colour spaces need a white to refer to: a surface qualifies at once, an emissive
    // specimen only when the collection computes relative to a reference.
    const bool colourSpaces = Surface(s) || (Emissive(s) && settings.relative);
    const auto density = [&](std::string title, double r, double g, double b) {
        return Line(std::move(title), {{"R/C:", f(r, "-#0.000")}, {"G/M:", f(g, "-#0.000")}, {"B/Y:", f(b, "-#0.000")}});
    };

    if (key == "Spectrum") {
        // The setting switches the peak's wavelength and height together, so both come from the
        // same data; the sum is the same either way.
        const bool original = settings.drawWithOriginalData;
        // The sum sign is the Greek capital sigma, which the report sets in the symbol font.
        return Line("Spectrum", {{"nm:", f(original ? s.NmMax : s.NmMax1nm, "###")},
                                 {"val:", f(original ? s.MaxVal : s.MaxVal1nm, "#0.0000")},
                                 {"\xCE\xA3:", f(s.SumSpectrum, "#0.00")}});
    }
    if (key == "CIEXYZ")
        return Line("CIE XYZ", {{"X:", f(s.Xt, "#0.00")}, {"Y:", f(s.Yt, "#0.00")}, {"Z:", f(s.Zt, "#0.00")},
                                {"x:", f(s.xc, "0.00000")}, {"y:", f(s.yc, "0.00000")}});
    if (key == "CIELAB" && colourSpaces)
        return Line("CIELAB 1976", {{"L*:", f(s.Lstar, "#0.00")}, {"a*:", f(s.astar, "-#0.00")},
                                    {"b*:", f(s.bstar, "-#0.00")}, {"C*:", f(s.Cstarab, "#0.00")},
                                    {"h:", f(s.hab, "#0.00")}});
    if (key == "CIELUV" && colourSpaces)
        return Line("CIELUV 1976", {{"L*:", f(s.Lstar, "#0.00")}, {"u*:", f(s.ustar, "-#0.00")},
                                    {"v*:", f(s.vstar, "-#0.00")}, {"C*:", f(s.Cstaruv, "#0.00")},
                                    {"h:", f(s.huv, "#0.00")}, {"s:", f(s.suv, "#0.00")}});
    if (key == "CIECAM02" && colourSpaces)
        return Line("CIECAM02", {{"J:", f(s.JCAM02, "#0.00")}, {"C:", f(s.CCAM02, "#0.00")},
                                 {"h:", f(s.HCAM02, "#0.00")}, {"ac:", f(s.aCAM02, "-#0.00")},
                                 {"bc:", f(s.bCAM02, "-#0.00")}});
    if (key == "DomPurity")
        return Line("Dom. Wl. & Purity", {{"nm:", f(s.domwave, "-#0.0")}, {"pe:", f(s.pe, "#0.00")}});
    if (key == "CIEUCS" && colourSpaces)
        return Line("CIE 1976 UCS", {{"u':", f(s.uprime, "-#0.00000")}, {"v':", f(s.vprime, "-#0.00000")}});
    if (key == "RGB") {
        // Without finite tristimulus values the stored colour means nothing, so the labels stay
        // and the values are left empty. The channels are integers and could not show this
        // themselves.
        if (!HasFiniteTristimulus(s))
            return Line(settings.rgbSpace + " RGB", {{"R:", ""}, {"G:", ""}, {"B:", ""}});
        // A channel of 0 is written as the digit: it is a value, not a missing one.
        ReportGroupLine line = Line(settings.rgbSpace + " RGB", {{"R:", FormatMask(s.SpecColor.red(), "##0")},
                                                                 {"G:", FormatMask(s.SpecColor.green(), "##0")},
                                                                 {"B:", FormatMask(s.SpecColor.blue(), "##0")}});
        // No other group sets this flag.
        line.clipped = s.RGBClipped;
        return line;
    }
    if (key == "Indices" && Surface(s)) {
        // WI and TI share one availability flag and are left out together, labels included; SNI is
        // shown regardless.
        if (!s.CIEWIAvailable) return Line("Indices", {{"SNI:", f(s.SNI, "#0.00")}});
        return Line("Indices", {{"SNI:", f(s.SNI, "#0.00")}, {"WI:", f(s.CIEWI, "#0.00")}, {"TI:", f(s.CIETI, "-#0.00")}});
    }
    if (key == "Photometry" && Emissive(s)) {
        const bool light = s.Type == SpectrumType::EmissiveLight;
        // Light sources and monitors have separate unit settings, and each is read only for its
        // own kind. A value other than 0 and 1 leaves the amount empty.
        const int units = light ? settings.lightUnits : settings.monitorUnits;
        std::string amount;
        if (units == 0) {
            // The unit is appended only to a value that exists; otherwise the cell would show a
            // bare unit.
            const std::string v = f(s.Photometric, "#0.0");
            if (!v.empty()) amount = v + (light ? " lux" : " cd/m^2");
        } else if (units == 1) {
            const std::string v = f(s.Radiometric, "#0.000");
            if (!v.empty()) amount = v + (light ? " W/(m^2)" : " W/(m^2 sr)");
        }
        ReportGroupLine line = Line("Photometry", {{"", amount}});
        // The temperature goes into the third column, leaving the second one blank because the
        // amount with its unit is wide.
        line.labels[2] = "CCT:";
        // The comparison also fails for NaN, so a missing temperature leaves the label with an
        // empty cell instead of a lone "K".
        if (s.CCT > 0) line.values[2] = f(s.CCT, "#0") + " K";
        return line;
    }
    // The density groups exist for surfaces only; for an emissive specimen these keys reach the
    // empty return below.
    if (Surface(s)) {
        if (key == "Status_V") return Line("Status V", {{"", f(s.Vdens, "-#0.000")}});
        if (key == "Status_ISO1") return Line("Status ISO1", {{"", f(s.ISO1dens, "-#0.000")}});
        if (key == "Status_ISO2") return Line("Status ISO2", {{"", f(s.ISO2dens, "-#0.000")}});
        if (key == "Status_A") return density("Status A", s.AdensR, s.AdensG, s.AdensB);
        if (key == "Status_E") return density("Status E", s.EdensR, s.EdensG, s.EdensB);
        if (key == "Status_I") return density("Status I", s.IdensR, s.IdensG, s.IdensB);
        if (key == "Status_M") return density("Status M", s.MdensR, s.MdensG, s.MdensB);
        if (key == "Status_T") return density("Status T", s.TdensR, s.TdensG, s.TdensB);
    }
    return std::nullopt;
}

} // namespace

std::optional<ReportGroupLine> ReportGroupLineFor(std::string_view key, const Specimen& s,
                                                  const InspectorSettings& settings)
{
    std::optional<ReportGroupLine> line = LineWithValues(key, s, settings);
    // Without results the stored values are zeros or another calculation's: none of them is shown.
    if (line && !s.ResultsAvailable) {
        // Title and labels stay, so the group keeps its place on the page.
        line->values.fill(std::string());
        line->clipped = false;
    }
    return line;
}

} // namespace kv
