#include "model/InspectorText.h"

#include "base/FormatMask.h"
#include "colour/ColourRendering.h"
#include "colour/TM30.h"

#include <cmath>

namespace kv {
namespace {

struct Pair {
    std::string_view label;
    std::string value;
};

InspectorRow MakeRow(std::string_view title, std::initializer_list<Pair> pairs)
{
    InspectorRow row;
    row.cells[0] = title;
    std::size_t column = 1;
    for (const auto& p : pairs) {
        row.cells[column] = p.label;
        row.cells[column + 1] = p.value;
        column += 2;
    }
    return row;
}

bool Emissive(const Specimen& s)
{
    return s.Type == SpectrumType::EmissiveLight || s.Type == SpectrumType::EmissiveMonitor;
}

// CIELAB, CIELUV, CIECAM02 and UCS: surfaces always, emissive specimens only against a reference.
bool HasRelativeColourSpace(const Specimen& s, bool relative)
{
    return s.Type == SpectrumType::Reflective || s.Type == SpectrumType::Transmissive || (Emissive(s) && relative);
}

// A value that is not available (not a number, infinite) shows as an empty cell.
std::string Value(double value, std::string_view mask, char dc)
{
    return std::isfinite(value) ? FormatMask(value, mask, dc) : std::string();
}

InspectorRow DensityRow(std::string_view caption, double r, double g, double b, char dc)
{
    return MakeRow(caption, {{"R/C", Value(r, "-#0.000", dc)}, {"G/M", Value(g, "-#0.000", dc)},
                             {"B/Y", Value(b, "-#0.000", dc)}});
}

bool Surface(const Specimen& s)
{
    return s.Type == SpectrumType::Reflective || s.Type == SpectrumType::Transmissive;
}

// CIE 13.3 was evaluated at the specimen's temperature (the indices are 0, not results, outside its range).
bool HasColourRendering(const Specimen& s)
{
    const double t = std::round(s.CCT);
    return s.CCT > 0.0 && t >= kCRIMinKelvin && t <= kCRIMaxKelvin && s.CRIR.size() == kCRISampleCount;
}

// TM-30 results that belong to the present temperature: a failed calculation keeps the former ones.
bool HasTM30(const Specimen& s)
{
    return s.CCT >= kTM30MinKelvin && s.CCT <= kTM30MaxKelvin && s.TMRfces.size() == kTM30SampleCount;
}

} // namespace

std::vector<InspectorRow> InspectorGroupRows(std::string_view key, const Specimen& s, const InspectorSettings& settings)
{
    const char dc = settings.decimalChar;
    const auto f = [dc](double value, std::string_view mask) { return Value(value, mask, dc); };

    if (key == "Spectrum") {
        const double max = settings.drawWithOriginalData ? s.MaxVal : s.MaxVal1nm;
        const double nm = settings.drawWithOriginalData ? s.NmMax : s.NmMax1nm;
        return {MakeRow("Spectrum", {{"\xE2\x88\x91", f(s.SumSpectrum, "#0.00")},
                                     {"Max.", f(max, "#0.0000")},
                                     {"nm", f(nm, "###")}})};
    }
    if (key == "CIEXYZ") {
        const std::string y = f(s.Yt, "#0.00");
        return {MakeRow("XYZ", {{"X", f(s.Xt, "#0.00")}, {"Y", y}, {"Z", f(s.Zt, "#0.00")}}),
                MakeRow("xyY", {{"x", f(s.xc, "0.00000")}, {"y", f(s.yc, "0.00000")}, {"Y", y}})};
    }
    if (key == "CIELAB") {
        if (!HasRelativeColourSpace(s, settings.relative))
            return {};
        const std::string L = f(s.Lstar, "#0.00");
        return {MakeRow("L*a*b*", {{"L*", L}, {"a*", f(s.astar, "-#0.00")}, {"b*", f(s.bstar, "-#0.00")}}),
                MakeRow("L*C*h(ab)", {{"L*", L}, {"C*", f(s.Cstarab, "#0.00")}, {"h", f(s.hab, "#0.00")}})};
    }
    if (key == "CIELUV") {
        if (!HasRelativeColourSpace(s, settings.relative))
            return {};
        const std::string L = f(s.Lstar, "#0.00");
        return {MakeRow("L*u*v*", {{"L*", L}, {"u*", f(s.ustar, "-#0.00")}, {"v*", f(s.vstar, "-#0.00")}}),
                MakeRow("L*C*h(uv)", {{"L*", L}, {"C*", f(s.Cstaruv, "#0.00")}, {"h", f(s.huv, "#0.00")}})};
    }
    if (key == "CIECAM02") {
        if (!HasRelativeColourSpace(s, settings.relative))
            return {};
        const std::string J = f(s.JCAM02, "#0.00");
        return {MakeRow("CAM02 JCh", {{"J", J}, {"C", f(s.CCAM02, "#0.00")}, {"h", f(s.HCAM02, "#0.00")}}),
                MakeRow("CAM02 Jab", {{"J", J}, {"ac", f(s.aCAM02, "-#0.00")}, {"bc", f(s.bCAM02, "-#0.00")}})};
    }
    if (key == "DomPurity")
        return {MakeRow("Dom. wl.", {{"nm", f(s.domwave, "-#0.0")}, {"pe", f(s.pe, "#0.00")}})};
    if (key == "CIEUCS") {
        if (!HasRelativeColourSpace(s, settings.relative))
            return {};
        return {MakeRow("UCS 1976", {{"u'", f(s.uprime, "-#0.00000")}, {"v'", f(s.vprime, "-#0.00000")}})};
    }
    if (key == "RGB") {
        if (!HasFiniteTristimulus(s))
            return {MakeRow(settings.rgbSpace, {{"R", ""}, {"G", ""}, {"B", ""}})};
        // A channel of 0 is written as the digit rather than as an empty cell.
        InspectorRow row = MakeRow(settings.rgbSpace, {{"R", FormatMask(s.SpecColor.red(), "##0")},
                                                       {"G", FormatMask(s.SpecColor.green(), "##0")},
                                                       {"B", FormatMask(s.SpecColor.blue(), "##0")}});
        if (s.RGBClipped)
            row.clipped[2] = row.clipped[4] = row.clipped[6] = true;
        return {row};
    }
    if (key == "Photometry") {
        if (!Emissive(s))
            return {};
        const bool light = s.Type == SpectrumType::EmissiveLight;
        const bool radiometric = (light ? settings.lightUnits : settings.monitorUnits) == 1;
        const std::string_view title = light ? (radiometric ? "W/(m^2)" : "lux") : (radiometric ? "W/(m^2 sr)" : "cd/m^2");
        InspectorRow amount = MakeRow(title, {});
        amount.cells[2] = radiometric ? f(s.Radiometric, "#0.000") : f(s.Photometric, "#0.0");
        InspectorRow temperature = MakeRow("CCT", {});
        temperature.cells[2] = s.CCT > 0.0 ? f(s.CCT, "#0") + " K" : "OOR"; // NaN fails the test too
        return {amount, temperature};
    }
    if (key == "Indices") {
        return {MakeRow("Indices", {{"SNI", f(s.SNI, "-#0.00")},
                                    {"WI", s.CIEWIAvailable ? f(s.CIEWI, "#0.00") : "oor"},
                                    {"TI", s.CIEWIAvailable ? f(s.CIETI, "-#0.00") : "oor"}})};
    }
    if (key == "Status_V") {
        InspectorRow row = MakeRow("Status V", {});
        row.cells[2] = f(s.Vdens, "-#0.000");
        return {row};
    }
    if (key == "Status_ISO1" || key == "Status_ISO2") {
        // The ISO 5-3 printing densities of a surface: type 1 for photographic paper, type 2 for
        // duplicating and print film.
        if (!Surface(s))
            return {};
        const bool type1 = key == "Status_ISO1";
        InspectorRow row = MakeRow(type1 ? "ISO Type 1" : "ISO Type 2", {});
        row.cells[2] = f(type1 ? s.ISO1dens : s.ISO2dens, "-#0.000");
        return {row};
    }
    if (key == "Rendering") {
        // Colour rendering of a light source: CIE 13.3 (Ra, the special index R9 and the mean of R1-R14),
        // IES TM-30 fidelity and gamut, and the temperature with the source's distance from the Planckian
        // locus. What could not be evaluated stays empty.
        if (s.Type != SpectrumType::EmissiveLight)
            return {};
        const bool cri = HasColourRendering(s);
        const bool tm30 = HasTM30(s);
        const auto when = [&f](bool available, double value, std::string_view mask) {
            return available ? f(value, mask) : std::string();
        };
        InspectorRow temperature =
            MakeRow("Tcp", {{"K", when(s.CCT > 0.0, s.CCT, "#0")}, {"Duv", when(s.CCT > 0.0 && std::isfinite(s.duv), s.duv, "-0.0000")}});
        return {MakeRow("CIE 13.3", {{"Ra", when(cri, s.CRI8, "#0.0")},
                                     {"R9", when(cri, ValueAt(s.CRIR, 8), "-#0")},
                                     {"R1-14", when(cri, s.CRI14, "#0.0")}}),
                MakeRow("TM-30", {{"Rf", when(tm30, s.TMRf, "#0.0")}, {"Rg", when(tm30, s.TMRg, "#0.0")}}),
                temperature};
    }
    if (key == "Status_A")
        return {DensityRow("Status A", s.AdensR, s.AdensG, s.AdensB, dc)};
    if (key == "Status_E")
        return {DensityRow("Status E", s.EdensR, s.EdensG, s.EdensB, dc)};
    if (key == "Status_I")
        return {DensityRow("Status I", s.IdensR, s.IdensG, s.IdensB, dc)};
    if (key == "Status_M")
        return {DensityRow("Status M", s.MdensR, s.MdensG, s.MdensB, dc)};
    if (key == "Status_T")
        return {DensityRow("Status T", s.TdensR, s.TdensG, s.TdensB, dc)};
    return {};
}

std::string NotComputedText(const Specimen& s, bool relative)
{
    const std::int64_t step = s.DataInc;
    if (step <= 0)
        return "Not computed: the sampling step is missing";
    if (!(step == 1 || step == 2 || step == 3 || step == 4 || step == 5 || step == 10))
        return "Not computed: sampled every " + std::to_string(step) + " nm";
    const bool emissive = s.Type == SpectrumType::EmissiveLight || s.Type == SpectrumType::EmissiveMonitor;
    if (emissive && relative)
        return "Not computed: no relative reference with a luminance";
    if (!s.Data1nmAvailable)
        return "Not computed: too few samples within 380-780 nm";
    return "Not computed";
}

std::vector<InspectorRow> InspectorRows(const Specimen& specimen, std::span<const std::string_view> keys,
                                        const InspectorSettings& settings)
{
    std::vector<InspectorRow> rows(2);
    rows[0].cells[0] = "Colorimetry";
    for (const auto key : keys)
        for (auto& row : InspectorGroupRows(key, specimen, settings))
            rows.push_back(std::move(row));
    return rows;
}

} // namespace kv
