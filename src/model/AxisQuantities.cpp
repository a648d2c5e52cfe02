/*
 * Maps an axis index to a table row, and through that row's function pointer to one number of a
 * specimen. The row's place in the table is the index itself, so FindAxisQuantity is a bounds
 * check and a subscript, and SelectColorValues builds on it. Results a specimen lacks come out as
 * NaN, which keeps them apart from a real 0. SpectralLocusPoints stands beside the table: it
 * recognises the chromaticity axis pairs by the same index constants and turns the reference locus
 * into points in the order of the axes.
 */
#include "model/AxisQuantities.h"

#include "colour/ColourSpaces.h"
#include "colour/ReferenceTables.h"

#include <limits>

namespace kv {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// A correlated colour temperature exists only when one was found: 0 (not computed for this kind of
// specimen) and -1 (no temperature near the Planckian locus) are not temperatures.
double Temperature(const Specimen& s) { return s.CCT > 0.0 ? s.CCT : kNoValue; }

// The display channels of a specimen with no colour to show (tristimulus values that are not finite, from a
// spectrum holding an infinity) are the zeros the conversion left: no point, never a black one.
double Red(const Specimen& s) { return ColourAvailable(s) ? static_cast<double>(s.SpecColor.red()) : kNoValue; }
double Green(const Specimen& s) { return ColourAvailable(s) ? static_cast<double>(s.SpecColor.green()) : kNoValue; }
double Blue(const Specimen& s) { return ColourAvailable(s) ? static_cast<double>(s.SpecColor.blue()) : kNoValue; }

// The lambda captures nothing, so it converts to the plain function pointer that
// AxisQuantity::value holds, and the cast lets fields of other numeric types share the one
// signature.
#define KV_FIELD(field) [](const Specimen& s) { return static_cast<double>(s.field); }

// Row order is the contract: kAxisX (3), kAxisAStar (7), kAxisUPrime (23) and
// kAxisSpecimenPosition (48) are positions in this table, so a row inserted or moved means
// changing those constants too. A surplus row does not compile, but a missing one does: the array
// is then filled up with an empty row whose value pointer is null.
constexpr AxisQuantity kTable[kAxisQuantityCount] = {
    {"X", "X", "##0.0", 0, 100, 0, 200, 10, KV_FIELD(Xt)},
    {"Y", "Y", "##0.0", 0, 100, 0, 200, 10, KV_FIELD(Yt)},
    {"Z", "Z", "##0.0", 0, 100, 0, 200, 10, KV_FIELD(Zt)},
    {"x", "x", "#.00", 0, 1, 0, 1, 0.1, KV_FIELD(xc)},
    {"y", "y", "#.00", 0, 1, 0, 1, 0.1, KV_FIELD(yc)},
    {"\u2211", "\u2211", "###.0", 0, 1000000, 0, 1000000, 10000, KV_FIELD(SumSpectrum)},
    {"L*", "L*", "###.0", 0, 100, 0, 100, 10, KV_FIELD(Lstar)},
    {"a*", "a*", "-###.0", -200, 200, -200, 200, 50, KV_FIELD(astar)},
    {"b*", "b*", "-###.0", -200, 200, -200, 200, 50, KV_FIELD(bstar)},
    {"C*(ab)", "C*(ab)", "###.0", 0, 150, 0, 150, 15, KV_FIELD(Cstarab)},
    {"h(ab)", "h(ab)", "###.0", 0, 360, 0, 360, 45, KV_FIELD(hab)},
    {"u*", "u*", "-###.0", -200, 200, -200, 200, 20, KV_FIELD(ustar)},
    {"v*", "v*", "-###.0", -200, 200, -200, 200, 20, KV_FIELD(vstar)},
    {"C*(uv)", "C*(uv)", "###.0", 0, 250, 0, 250, 25, KV_FIELD(Cstaruv)},
    {"h(uv)", "h(uv)", "###.0", 0, 360, 0, 360, 45, KV_FIELD(huv)},
    {"s", "s", "#.00", 0, 2, 0, 2, 0.2, KV_FIELD(suv)},
    {"CIECAM02 J", "CIECAM02 J", "#.00", 0, 100, 0, 100, 10, KV_FIELD(JCAM02)},
    {"CIECAM02 C", "CIECAM02 C", "#.00", 0, 150, 0, 150, 15, KV_FIELD(CCAM02)},
    {"CIECAM02 h", "CIECAM02 h", "#.00", 0, 360, 0, 360, 45, KV_FIELD(HCAM02)},
    {"CIECAM02 a", "CIECAM02 a(c)", "-#.00", -200, 200, -200, 200, 50, KV_FIELD(aCAM02)},
    {"CIECAM02 b", "CIECAM02 b(c)", "-#.00", -200, 200, -200, 200, 50, KV_FIELD(bCAM02)},
    {"nm", "nm", "-#0.0", -400, 780, -400, 780, 100, KV_FIELD(domwave)},
    {"pe", "pe", "#.00", 0, 1, 0, 1, 0.1, KV_FIELD(pe)},
    {"u'", "u'", "#.00", 0, 1, 0, 1, 0.1, KV_FIELD(uprime)},
    {"v'", "v'", "#.00", 0, 1, 0, 1, 0.1, KV_FIELD(vprime)},
    {"R", "R", "###", 0, 255, 0, 255, 16, &Red},
    {"G", "G", "###", 0, 255, 0, 255, 16, &Green},
    {"B", "B", "###", 0, 255, 0, 255, 16, &Blue},
    {"Photo.", "Lux", "#0.0", 0, 20000, 0, 20000, 200, KV_FIELD(Photometric)},
    {"CCT", "CCT", "#.0", 2000, 25000, 2000, 25000, 1000, &Temperature},
    {"V", "Status V", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(Vdens)},
    {"ISO1", "ISO1", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(ISO1dens)},
    {"ISO2", "ISO2", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(ISO2dens)},
    {"A:R/C", "Status A: R/C", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(AdensR)},
    {"A:G/M", "Status A: G/M", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(AdensG)},
    {"A:B/Y", "Status A: B/Y", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(AdensB)},
    {"E:R/C", "Status E: R/C", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(EdensR)},
    {"E:G/M", "Status E: G/M", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(EdensG)},
    {"E:B/Y", "Status E: B/Y", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(EdensB)},
    {"I:R/C", "Status I: R/C", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(IdensR)},
    {"I:G/M", "Status I: G/M", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(IdensG)},
    {"I:B/Y", "Status I: B/Y", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(IdensB)},
    {"M:R/C", "Status M: R/C", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(MdensR)},
    {"M:G/M", "Status M: G/M", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(MdensG)},
    {"M:B/Y", "Status M: B/Y", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(MdensB)},
    {"T:R/C", "Status T: R/C", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(TdensR)},
    {"T:G/M", "Status T: G/M", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(TdensG)},
    {"T:B/Y", "Status T: B/Y", "#.00", 0, 4, 0, 4, 0.5, KV_FIELD(TdensB)},
    {"Specimen", "Specimen", "", 1, 2, 1, 2, 1, nullptr},
};

#undef KV_FIELD

} // namespace

// The span views static storage, so it and the pointers FindAxisQuantity gives stay valid while
// the program runs.
std::span<const AxisQuantity> AxisQuantities() { return kTable; }

const AxisQuantity* FindAxisQuantity(int index)
{
    return index >= 0 && index < kAxisQuantityCount ? &kTable[index] : nullptr;
}

// True says that the index names a specimen quantity, not that a number was found. Index 29 (CCT)
// for a specimen whose CCT is -1 gives true with NaN, while index 48 gives false and leaves value
// untouched.
bool SelectColorValues(const Specimen& specimen, int index, double& value)
{
    const AxisQuantity* q = FindAxisQuantity(index);
    if (q == nullptr || q->value == nullptr) return false;
    // ResultsAvailable is asked before the field is read, so the fields of a specimen that was
    // never computed are not taken for results.
    value = specimen.ResultsAvailable ? q->value(specimen) : kNoValue;
    return true;
}

std::vector<LocusPoint> SpectralLocusPoints(int observer, int horizontal, int vertical)
{
    std::vector<LocusPoint> points;
    const bool xy = horizontal == kAxisX && vertical == kAxisY;
    const bool yx = horizontal == kAxisY && vertical == kAxisX;
    const bool uv = horizontal == kAxisUPrime && vertical == kAxisVPrime;
    const bool vu = horizontal == kAxisVPrime && vertical == kAxisUPrime;
    // Pairs that mix the two diagrams, such as x with v', are refused here along with unknown
    // observers, before a table is touched.
    if (!(xy || yx || uv || vu) || (observer != 0 && observer != 1)) return points;
    const Spectrum401& xs = observer == 0 ? gLocus1931x : gLocus1964x;
    const Spectrum401& ys = observer == 0 ? gLocus1931y : gLocus1964y;
    points.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        double a = xs[i], b = ys[i];
        // The tables hold x and y, so the conversion always takes them in that order; swapping for
        // the axes has to wait until afterwards.
        if (uv || vu) {
            const UVPrime p = xyTouvPrime(a, b);
            a = p.uPrime;
            b = p.vPrime;
        }
        // The condition groups as (xy || uv). A table entry x = 0.1, y = 0.8 becomes {0.1, 0.8}
        // for x-y and {0.8, 0.1} for y-x.
        points.push_back(xy || uv ? LocusPoint{a, b} : LocusPoint{b, a});
    }
    return points;
}

} // namespace kv
