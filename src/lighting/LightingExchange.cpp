/*
 * Turns light sources into a tab-separated CRI text, and specimen clipboard text into computed
 * light sources. The two directions share no state: CRIExportText formats what the specimens
 * already carry, while ReadPastedLightSources gives the clipboard codec a work function that runs
 * ComputePastedLightSource on emissive records. A failure in that work is left in
 * ResultsAvailable, which the sorting loop reads once the codec has returned.
 */
#include "lighting/LightingExchange.h"

#include "base/FormatMask.h"
#include "colour/CCT.h"
#include "colour/ColourSpaces.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"
#include "model/SpecimenClipboard.h"

#include <cmath>
#include <exception>
#include <utility>

namespace kv {
namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string QuotedIdentifier(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '\'';
        else if (c == '\t' || c == '\r' || c == '\n') out += ' ';
        else out += c;
    }
    out += '"';
    return out;
}

// A value that is not finite gives an empty text; the caller still writes its TAB, so the later
// columns keep their places.
std::string Cell(double value, const char* mask)
{
    return std::isfinite(value) ? FormatMask(value, mask) : std::string();
}

std::string TwoDigits(std::size_t n)
{
    return FormatMask(static_cast<double>(n), "00");
}

} // namespace

std::string CRIExportText(std::span<const std::shared_ptr<Specimen>> sources, bool patchValues)
{
    std::string out;
    out.reserve(256 + sources.size() * (patchValues ? 260 : 60));
    const auto line = [&out](std::string_view text) {
        out += text;
        out += kCrLf;
    };
    line("Kelvandrite 5 CRI");
    line("NUMBER_OF_SETS\t" + std::to_string(sources.size()));
    line(patchValues ? "NUMBER_OF_FIELDS\t35" : "NUMBER_OF_FIELDS\t7");
    line("BEGIN_DATA_FORMAT");
    // The TAB after CRI-14 opens an empty seventh name, and each patch name brings its own leading
    // TAB. With the patch values that makes 7 + 2 x 14 = 35 fields, the number announced above.
    std::string names = "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tCCT\tCRI\tCRI-14\t";
    if (patchValues)
        for (std::size_t n = 1; n <= kCRISampleCount; ++n)
            names += "\tTC" + TwoDigits(n) + "\tdE_TC" + TwoDigits(n);
    line(names);
    line("END_DATA_FORMAT");
    line("BEGIN_DATA");
    for (const auto& source : sources) {
        if (!source) continue;
        const Specimen& s = *source;
        // All fourteen indices must be present before a rendering cell is filled; this also keeps
        // the loop over CRIR[i] inside the vector.
        const bool rendered = s.CRIR.size() >= kCRISampleCount;
        std::string data = QuotedIdentifier(s.Id1) + '\t' + QuotedIdentifier(s.Id2) + '\t' + QuotedIdentifier(s.Id3);
        data += '\t' + (s.CCT > 0 ? Cell(s.CCT, "#####") : std::string());
        data += '\t' + (rendered ? Cell(s.CRI8, "###") : std::string());
        data += '\t' + (rendered ? Cell(s.CRI14, "###") : std::string());
        data += '\t'; // the seventh cell, empty as the field list announces it
        if (patchValues) {
            const bool differences = s.CRIdEab.size() >= kCRISampleCount;
            for (std::size_t i = 0; i < kCRISampleCount; ++i) {
                data += '\t' + (rendered ? Cell(s.CRIR[i], "-###") : std::string());
                data += '\t' + (rendered && differences ? Cell(s.CRIdEab[i], "#0.00") : std::string());
            }
        }
        line(data);
    }
    line("END_DATA");
    return out;
}

bool ComputePastedLightSource(Specimen& s, const LightingPasteConditions& c)
{
    if (!s.ComputeColorimetry(s.observer, c.illuminant, false, nullptr, false, nullptr, s.CIECAM02La,
                              s.CIECAM02ccoef, s.CIECAM02Nc, s.CIECAM02F, c.xyzToRgb, c.invGamma, c.compand))
        return false;
    // A lamp's chromaticity and temperature are those of the 2 degree observer, whichever observer the
    // record carries for the rest of its colorimetry.
    const XYZ xyz = ComputeEmissiveXYZ(s.Copy1nm(), 0);
    s.Xt = xyz.X;
    s.Yt = xyz.Y;
    s.Zt = xyz.Z;
    const double sum = xyz.X + xyz.Y + xyz.Z;
    const Chromaticity xy = sum > 0 ? XYZtoxy(xyz.X, xyz.Y, xyz.Z) : Chromaticity{};
    s.xc = xy.x;
    s.yc = xy.y;
    const double d = xyz.X + 15.0 * xyz.Y + 3.0 * xyz.Z;
    // With X = Y = Z = 100 the divisor d is 1900, so u' is 400 / 1900 = 0.2105 and v' is 900 /
    // 1900 = 0.4737. A lamp without any stimulus gets zeros instead of a division by zero.
    s.uprime = sum > 0 && d > 0 ? 4.0 * xyz.X / d : 0.0;
    s.vprime = sum > 0 && d > 0 ? 9.0 * xyz.Y / d : 0.0;
    double t = -1.0;
    // -1 stands for "no temperature"; the export tests CCT > 0 and leaves the cell empty.
    s.CCT = sum > 0 && CCTRobertson(xy.x, xy.y, t) ? t : -1.0;
    return true;
}

PastedLightSources ReadPastedLightSources(std::string_view text, const LightingPasteConditions& c,
                                          const ClipboardReadProgress& progress)
{
    BuildReferenceTables(); // read-only from here on, by every thread
    // Each lamp is computed by the thread that read it and left as a copy would leave it, while the rest
    // of the text is read: the conditions are copied into the work.
    const auto work = [c](Specimen& s, bool typeWordKnown) {
        // Records of another kind are left uncomputed here; the loop after the read counts them as
        // skipped.
        if (!typeWordKnown || s.Type != SpectrumType::EmissiveLight) return;
        bool ok = false;
        try {
            ok = ComputePastedLightSource(s, c);
            if (ok) {
                Specimen own;
                MoveSpecimen(std::move(s), own);
                s = std::move(own);
            }
        } catch (const std::exception&) {
            // An exception ends as a failed evaluation of this one record, so the rest of the text
            // is still read.
            ok = false;
        }
        if (!ok) s.ResultsAvailable = false;
    };
    PastedLightSources result;
    ClipboardReadResult read = ReadSpecimenClipboardText(text, c.decimalChar, work, progress);
    if (!read.ok()) {
        result.error = read.error;
        return result;
    }
    result.sources.reserve(read.specimens.size());
    for (std::size_t i = 0; i < read.specimens.size(); ++i) {
        std::shared_ptr<Specimen>& s = read.specimens[i];
        // A record without an entry in typeWordKnown counts as unknown. The type is tested before
        // ResultsAvailable because the work above sets that flag for emissive records alone.
        const bool known = i < read.typeWordKnown.size() && read.typeWordKnown[i];
        if (!known || s->Type != SpectrumType::EmissiveLight) ++result.skipped;
        else if (s->ResultsAvailable) result.sources.push_back(std::move(s));
        else ++result.unevaluated;
    }
    return result;
}

} // namespace kv
