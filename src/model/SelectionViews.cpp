/*
 * Builds the rows shown for a selection of specimens: the differences of two, the averages of
 * many, and a new specimen averaged from the spectra of several. Both row builders start with a
 * heading and a blank row, then walk the caller's keys in order and append the rows of each group
 * that suits the specimen type. The averages are first summed block by block over threads and only
 * then formatted, so the choice of keys does not affect the summing. Missing numbers travel as NaN
 * and become empty text, or "OOR" for a colour temperature. The average specimen takes the sampled
 * data as they are if all spectra share one layout, and otherwise goes through the 1-nm grid.
 */
#include "model/SelectionViews.h"

#include "base/FormatMask.h"
#include "colour/Grid.h"
#include "model/MeasuredRange.h"
#include "model/ParallelMap.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace kv {
namespace {

// Stands for "no value" in the calculations; the formatting lambdas turn it into empty text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two different increment signs stand in these labels: U+2206 for the spectrum sum and the densities,
// U+0394 for the rest.
constexpr const char* kIncrement = "\u2206";
constexpr const char* kDelta = "\u0394";
// This sign and the next look alike but are different characters, so a search for one does not
// find the other.
constexpr const char* kMicro = "\u00B5"; // the mean sign of most groups
constexpr const char* kMu = "\u03BC";    // the mean sign of CIELUV and photometry

// The label is owned here because L() puts it together from a sign and a name.
struct Cell {
    std::string label;
    std::string value;
};

// Each cell takes two columns after the title: label and value go to 1 and 2, then 3 and 4, then 5
// and 6. The callers pass at most three cells, so the last value lands in cells[6].
InspectorRow Row(std::string_view title, std::initializer_list<Cell> cells)
{
    InspectorRow row;
    row.cells[0] = title;
    std::size_t column = 1;
    for (const Cell& c : cells) {
        row.cells[column] = c.label;
        row.cells[column + 1] = c.value;
        column += 2;
    }
    return row;
}

// A photometry row: its title, the value in column 1.
InspectorRow ValueRow(std::string_view title, std::string value)
{
    InspectorRow row;
    row.cells[0] = title;
    row.cells[1] = std::move(value);
    return row;
}

bool Emissive(SpectrumType t)
{
    return t == SpectrumType::EmissiveLight || t == SpectrumType::EmissiveMonitor;
}

bool Surface(SpectrumType t)
{
    return t == SpectrumType::Reflective || t == SpectrumType::Transmissive;
}

// The values of an emissive specimen are shown in these spaces only when they were computed
// relative to a reference.
bool ShowsColourSpaces(SpectrumType t, bool relative)
{
    return Surface(t) || (Emissive(t) && relative);
}

std::string L(const char* sign, std::string_view label)
{
    return std::string(sign) + std::string(label);
}

// The photometry row's title and which quantity it shows, by the kind and the window's units.
struct Photometry {
    // A view is enough because the titles are string literals.
    std::string_view title;
    bool radiometric;
};

// Meant for emissive types: whatever is not a light is treated as a monitor. Any unit setting
// other than 1 falls back to the photometric quantity.
Photometry PhotometryOf(SpectrumType t, const InspectorSettings& s)
{
    if (t == SpectrumType::EmissiveLight)
        return s.lightUnits == 1 ? Photometry{"W/(m^2)", true} : Photometry{"lux", false};
    return s.monitorUnits == 1 ? Photometry{"W/(m^2 sr)", true} : Photometry{"cd/m^2", false};
}

} // namespace

// ---- Two specimens -----------------------------------------------------------------------------------------

TwoSpecimenDifferences SelectionDifferences(const Specimen& reference, const Specimen& test,
                                            std::span<const std::string_view> keys,
                                            const InspectorSettings& settings, const DifferenceWeights& weights,
                                            std::string_view caption)
{
    const char dc = settings.decimalChar;
    const auto f = [dc](double v, std::string_view mask) {
        return std::isfinite(v) ? FormatMask(v, mask, dc) : std::string();
    };

    TwoSpecimenDifferences out;
    InspectorRow head;
    head.cells[0] = "Differences";
    head.cells[1] = caption;
    out.rows.push_back(head);
    out.rows.push_back(InspectorRow{});
    // The types are compared before the results are checked, so a pair that fails both tests is
    // reported as mismatched. Either way the output ends after the heading, the blank row and one
    // message.
    if (reference.Type != test.Type) {
        out.rows.push_back(ValueRow(PairStateText(PairState::MismatchedTypes), ""));
        return out;
    }
    if (!reference.ResultsAvailable || !test.ResultsAvailable) {
        out.rows.push_back(ValueRow(PairStateText(PairState::NotComputed), ""));
        return out;
    }
    // Set only past both checks, so differences and summary are filled only for a pair that can be
    // compared.
    out.comparable = true;
    const PairDifferences d = DifferencesOf(reference, test, weights);
    out.differences = d;
    // The summary is filled by position and does not depend on the keys: it is there even when the
    // key list is empty.
    out.summary = {f(d.dEab, "-#0.00"), f(d.dE2000, "-#0.00"), f(d.dE94, "-#0.00"), f(d.dECMC, "-#0.00"),
                   f(d.dRMS, "-#0.000")};

    // The types are known to be equal here, so the reference's type stands for both.
    const SpectrumType type = reference.Type;
    const bool spaces = ShowsColourSpaces(type, settings.relative);
    auto& rows = out.rows;
    const auto density = [&](std::string_view title, double r, double g, double b) {
        rows.push_back(Row(title, {{L(kIncrement, "R/C"), f(r, "-#0.000")},
                                   {L(kIncrement, "G/M"), f(g, "-#0.000")},
                                   {L(kIncrement, "B/Y"), f(b, "-#0.000")}}));
    };
    // The rows follow the order of the keys. An unknown key, or one whose group does not suit the
    // type, adds nothing; a repeated key repeats its rows.
    for (std::string_view key : keys) {
        if (key == "Spectrum") {
            rows.push_back(Row("Spectrum", {{L(kIncrement, "\u2211"), f(d.dSum, "#0.00")}}));
        } else if (key == "CIEXYZ") {
            // Formatted once because both rows show the same difference; the lightness and J
            // differences below are shared in the same way.
            const std::string dY = f(d.dYt, "-#0.00");
            rows.push_back(Row("XYZ", {{L(kDelta, "X"), f(d.dXt, "-#0.00")}, {L(kDelta, "Y"), dY},
                                       {L(kDelta, "Z"), f(d.dZt, "-#0.00")}}));
            rows.push_back(Row("xyY", {{L(kDelta, "x"), f(d.dxc, "-0.00000")}, {L(kDelta, "y"), f(d.dyc, "-0.00000")},
                                       {L(kDelta, "Y"), dY}}));
        } else if (key == "CIELAB" && spaces) {
            const std::string dL = f(d.dLstar, "-#0.00");
            rows.push_back(Row("L*a*b*", {{L(kDelta, "L*"), dL}, {L(kDelta, "a*"), f(d.dastar, "-#0.00")},
                                          {L(kDelta, "b*"), f(d.dbstar, "-#0.00")}}));
            rows.push_back(Row("L*C*H*(ab)", {{L(kDelta, "L*"), dL}, {L(kDelta, "C*"), f(d.dCstarab, "-#0.00")},
                                              {L(kDelta, "H*"), f(d.dhab, "-#0.00")}}));
        } else if (key == "CIELUV" && spaces) {
            const std::string dL = f(d.dLstar, "-#0.00");
            rows.push_back(Row("L*u*v*", {{L(kDelta, "L*"), dL}, {L(kDelta, "u*"), f(d.dustar, "-#0.00")},
                                          {L(kDelta, "v*"), f(d.dvstar, "-#0.00")}}));
            rows.push_back(Row("L*C*H*s(uv)", {{L(kDelta, "L*"), dL}, {L(kDelta, "C*"), f(d.dCstaruv, "-#0.00")},
                                               {L(kDelta, "H*"), f(d.dhuv, "-#0.00")}}));
        } else if (key == "CIECAM02" && spaces) {
            const std::string dJ = f(d.dJCIE, "-#0.00");
            rows.push_back(Row("CAM02 JCH", {{L(kDelta, "J"), dJ}, {L(kDelta, "C"), f(d.dCCIE, "-#0.00")},
                                             {L(kDelta, "H"), f(d.dhCIE, "-#0.00")}}));
            rows.push_back(Row("CAM02 Jab", {{L(kDelta, "J"), dJ}, {L(kDelta, "ac"), f(d.dacCIE, "-#0.00")},
                                             {L(kDelta, "bc"), f(d.dbcCIE, "-#0.00")}}));
        } else if (key == "CIEUCS" && spaces) {
            rows.push_back(Row("UCS", {{L(kDelta, "u'"), f(d.duprime, "-#0.00000")},
                                       {L(kDelta, "v'"), f(d.dvprime, "-#0.00000")}}));
        } else if (key == "Indices") {
            rows.push_back(Row("SNI", {{L(kDelta, "SNI"), f(d.dSNI, "-#0.00")}}));
        } else if (key == "Photometry" && Emissive(type)) {
            const Photometry p = PhotometryOf(type, settings);
            // The decimals follow the quantity: three for the radiometric one, one for the
            // photometric one.
            rows.push_back(ValueRow(L(kDelta, p.title), p.radiometric ? f(d.dRadiometric, "-#0.000")
                                                                      : f(d.dPhoto, "-#0.0")));
            // "OOR" replaces the number, unit included, when the pair has no temperature
            // difference to show.
            rows.push_back(ValueRow(L(kDelta, "CCT:"), d.cctAvailable() ? f(d.dCCT, "-#0") + " K" : "OOR"));
        } else if (key == "Status_V") {
            rows.push_back(Row("Status V", {{L(kIncrement, "V"), f(d.dVdens, "-#0.000")}}));
        } else if (key == "Status_A") {
            density("Status A", d.dAdensR, d.dAdensG, d.dAdensB);
        } else if (key == "Status_E") {
            density("Status E", d.dEdensR, d.dEdensG, d.dEdensB);
        } else if (key == "Status_I") {
            density("Status I", d.dIdensR, d.dIdensG, d.dIdensB);
        } else if (key == "Status_M") {
            density("Status M", d.dMdensR, d.dMdensG, d.dMdensB);
        } else if (key == "Status_T") {
            density("Status T", d.dTdensR, d.dTdensG, d.dTdensB);
        }
    }
    return out;
}

// ---- Averages -------------------------------------------------------------------------------------------------

namespace {

// The mean direction of n angles from the sums of their sines and cosines, in degrees.
double CircularMeanOfSums(double s, double c, std::size_t n)
{
    // Hues spread evenly round the circle have no mean direction.
    if (n == 0 || std::hypot(s, c) < 1e-9 * static_cast<double>(n))
        return kNaN;
    // Averaging directions avoids the jump at 360: for 350 and 10 degrees the sines cancel and the
    // cosines add up to about 1.97, which gives 0, where the plain mean would give 180.
    double mean = std::atan2(s, c) * 180.0 / std::numbers::pi;
    // atan2 answers between -180 and 180, so a direction of -10 becomes 350.
    if (mean < 0.0)
        mean += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360; returning 0 for it keeps the result
    // at or above 0 and below 360.
    return mean >= 360.0 ? 0.0 : mean;
}

} // namespace

// The angles are in degrees and need not be reduced to one turn. An empty list gives NaN, and so
// do 0 and 180, whose directions cancel. A single NaN angle makes the whole result NaN.
double CircularMeanDegrees(std::span<const double> angles)
{
    double s = 0.0, c = 0.0;
    for (double a : angles) {
        s += std::sin(a * std::numbers::pi / 180.0);
        c += std::cos(a * std::numbers::pi / 180.0);
    }
    return CircularMeanOfSums(s, c, angles.size());
}

// Null entries are passed on as null pointers, because the other overload recognises and skips
// them. The explicit span type selects that overload, and the vector has to live until it returns.
std::vector<InspectorRow> SelectionAverages(std::span<const std::shared_ptr<Specimen>> specimens,
                                            std::span<const std::string_view> keys,
                                            const InspectorSettings& settings, std::string_view caption)
{
    std::vector<const Specimen*> pointers;
    pointers.reserve(specimens.size());
    for (const auto& s : specimens)
        pointers.push_back(s.get());
    return SelectionAverages(std::span<const Specimen* const>(pointers), keys, settings, caption);
}

std::vector<InspectorRow> SelectionAverages(std::span<const Specimen* const> specimens,
                                            std::span<const std::string_view> keys,
                                            const InspectorSettings& settings, std::string_view caption)
{
    std::vector<InspectorRow> rows;
    InspectorRow head;
    head.cells[0] = "Averages";
    head.cells[1] = caption;
    rows.push_back(head);
    rows.push_back(InspectorRow{});

    // Every value the rows average is gathered specimen by specimen, with the sine and cosine of each hue:
    // reading one member of a large selection at a time would fetch each specimen's memory anew for every
    // member. The gathering touches each specimen alone and runs over the cores, into one column per
    // value, a block of the selection at a time; each column of the block is then added to its running
    // total down the selection in its order, a column per task, so that the means are those of one
    // thread, bit for bit. One block's table serves block after block: a table of the whole selection
    // (some 400 MB for a million specimens) would be paid for in page faults on every change.
    static constexpr std::array<double Specimen::*, 42> kAveraged = {
        &Specimen::SumSpectrum, &Specimen::Xt,      &Specimen::Yt,      &Specimen::Zt,      &Specimen::xc,
        &Specimen::yc,          &Specimen::Lstar,   &Specimen::astar,   &Specimen::bstar,   &Specimen::Cstarab,
        &Specimen::hab,         &Specimen::ustar,   &Specimen::vstar,   &Specimen::Cstaruv, &Specimen::huv,
        &Specimen::JCAM02,      &Specimen::CCAM02,  &Specimen::HCAM02,  &Specimen::aCAM02,  &Specimen::bCAM02,
        &Specimen::uprime,      &Specimen::vprime,  &Specimen::SNI,     &Specimen::Radiometric,
        &Specimen::Photometric, &Specimen::CCT,     &Specimen::Vdens,   &Specimen::AdensR,  &Specimen::AdensG,
        &Specimen::AdensB,      &Specimen::EdensR,  &Specimen::EdensG,  &Specimen::EdensB,  &Specimen::IdensR,
        &Specimen::IdensG,      &Specimen::IdensB,  &Specimen::MdensR,  &Specimen::MdensG,  &Specimen::MdensB,
        &Specimen::TdensR,      &Specimen::TdensG,  &Specimen::TdensB};
    // The position in this list fixes where a hue's sine and cosine stand in the table, and the
    // hue lambda below looks it up again.
    static constexpr std::array<double Specimen::*, 3> kHues = {&Specimen::hab, &Specimen::huv, &Specimen::HCAM02};
    // That is 42 + 2 * 3 = 48 columns. Hue h has its sine in column 42 + 2h and its cosine in the
    // one after, so HCAM02 uses columns 46 and 47.
    constexpr std::size_t kColumns = kAveraged.size() + 2 * kHues.size(); // each hue's sine and cosine last
    // 131072 rows of 48 doubles make a table of 48 MiB, the most it takes however large the
    // selection is.
    constexpr std::size_t kBlock = std::size_t{1} << 17;
    const std::size_t n = specimens.size();
    // A small selection gets a table of its own size. For an empty one this is 0, and the block
    // loop is never entered.
    const std::size_t rowsPerBlock = std::min(n, kBlock);
    // A specimen without results has no values to average: zeros would pull every mean down.
    enum : char { kAbsent, kNotComputed, kComputed };
    // One byte per specimen lets the threads write neighbouring entries at the same time, which a
    // vector of bool would not allow.
    std::vector<char> state(n, kAbsent);
    // Left uninitialised: rows of specimens without results are never read.
    const std::unique_ptr<double[]> table(new double[rowsPerBlock * kColumns]);
    // A small selection is gathered and summed before threads would have started.
    ParallelControl control;
    control.threads = n < 5000 ? 1 : 0;
    // Gives a member's column by searching the list. The member must be in kAveraged: for one that
    // is not, the search ends at 42, which is the first hue's sine column.
    const auto column = [](double Specimen::*member) {
        return static_cast<std::size_t>(std::find(kAveraged.begin(), kAveraged.end(), member) - kAveraged.begin());
    };
    // A chromaticity is defined only where X+Y+Z is above 0, a temperature only where it is above 0: those
    // means have sums of their own over the specimens that have one (the last two tasks).
    const std::size_t X = column(&Specimen::Xt), Y = column(&Specimen::Yt), Z = column(&Specimen::Zt);
    const std::size_t x = column(&Specimen::xc), y = column(&Specimen::yc), T = column(&Specimen::CCT);
    std::array<double, kColumns> totals{};
    double xTotal = 0.0, yTotal = 0.0, temperatureTotal = 0.0;
    std::size_t chromatic = 0, warm = 0;
    for (std::size_t first = 0; first < n; first += rowsPerBlock) {
        // The last block may be shorter: 300000 specimens are taken as 131072, 131072 and 37856.
        const std::size_t inBlock = std::min(rowsPerBlock, n - first);
        // The stride is the size of the current block, not of the table. The writes below use the
        // same one; if they differed, the columns would be mixed up in a short last block.
        const auto value = [&](std::size_t c, std::size_t i) { return table[c * inBlock + i]; };
        ParallelFor(inBlock, [&](std::size_t i) {
            // Each call writes its own state entry and its own row of every column, so the
            // gathering needs no lock.
            const Specimen* s = specimens[first + i];
            if (s == nullptr)
                return;
            if (!s->ResultsAvailable) {
                // Such a specimen is counted for the message, whereas a null entry keeps kAbsent
                // and is passed over silently.
                state[first + i] = kNotComputed;
                return;
            }
            state[first + i] = kComputed;
            for (std::size_t c = 0; c < kAveraged.size(); ++c)
                table[c * inBlock + i] = s->*kAveraged[c];
            for (std::size_t h = 0; h < kHues.size(); ++h) {
                const double radians = s->*kHues[h] * std::numbers::pi / 180.0;
                table[(kAveraged.size() + 2 * h) * inBlock + i] = std::sin(radians);
                table[(kAveraged.size() + 2 * h + 1) * inBlock + i] = std::cos(radians);
            }
        }, control);
        const char* computedHere = state.data() + first;
        // The sums may start only now, when the whole block is gathered. Tasks 0 to 47 each add up
        // one column, task 48 the chromaticities and task 49 the temperatures.
        ParallelFor(
            kColumns + 2,
            [&](std::size_t task) {
                if (task < kColumns) {
                    // The sum continues from the running total instead of starting at 0 for each
                    // block: subtotals added afterwards would round differently. Working on a
                    // local copy also keeps the threads from writing to neighbouring totals at
                    // every step.
                    double total = totals[task];
                    for (std::size_t i = 0; i < inBlock; ++i)
                        if (computedHere[i] == kComputed)
                            total += value(task, i);
                    totals[task] = total;
                } else if (task == kColumns) {
                    // This is the one task that touches xTotal, yTotal and chromatic, so they need
                    // no protection; the same holds for the temperature task and its two
                    // variables.
                    for (std::size_t i = 0; i < inBlock; ++i) {
                        // The comparison is false for NaN too, so a specimen with undefined
                        // tristimulus values does not spoil the mean.
                        if (computedHere[i] == kComputed && value(X, i) + value(Y, i) + value(Z, i) > 0.0) {
                            xTotal += value(x, i);
                            yTotal += value(y, i);
                            ++chromatic;
                        }
                    }
                } else {
                    for (std::size_t i = 0; i < inBlock; ++i) {
                        // Temperatures of 5000, 0 and 7000 give a total of 12000 over 2 specimens,
                        // hence a mean of 6000 and not 4000.
                        if (computedHere[i] == kComputed && value(T, i) > 0.0) {
                            temperatureTotal += value(T, i);
                            ++warm;
                        }
                    }
                }
            },
            control);
    }
    const auto computed = static_cast<std::size_t>(std::count(state.begin(), state.end(), kComputed));
    const auto notComputed = static_cast<std::size_t>(std::count(state.begin(), state.end(), kNotComputed));
    // This row comes before the early return, so a selection with nothing computed still says why
    // it shows no averages.
    if (notComputed > 0)
        rows.push_back(ValueRow("Not computed, left out: " + std::to_string(notComputed), ""));
    // Past this point computed is at least 1, which the division in mean and the backward search
    // for the last computed specimen rely on.
    if (computed == 0)
        return rows;

    const auto mean = [&](double Specimen::*member) { return totals[column(member)] / static_cast<double>(computed); };
    const auto hue = [&](double Specimen::*member) {
        // The member must be one of the three in kHues, since its position leads to the sine and
        // cosine totals.
        const auto h = static_cast<std::size_t>(std::find(kHues.begin(), kHues.end(), member) - kHues.begin());
        const std::size_t sine = kAveraged.size() + 2 * h;
        return CircularMeanOfSums(totals[sine], totals[sine + 1], computed);
    };
    // For means over a part of the selection, which may be empty even though some specimens were
    // computed; NaN then marks the missing mean.
    const auto meanOf = [](double total, std::size_t count) {
        return count > 0 ? total / static_cast<double>(count) : kNaN;
    };
    // The kind of the last specimen with results decides the groups.
    std::size_t last = n;
    // Here last is one past the index looked at. With the states computed, computed, absent it
    // goes from 3 to 2, and specimens[1] decides. It cannot run below the start because at least
    // one entry is computed.
    while (state[last - 1] != kComputed)
        --last;

    const char dc = settings.decimalChar;
    const auto f = [dc](double v, std::string_view mask) {
        return std::isfinite(v) ? FormatMask(v, mask, dc) : std::string();
    };
    // In a mixed selection this one type chooses the groups, while the means still cover every
    // computed specimen.
    const SpectrumType type = specimens[last - 1]->Type;
    const bool spaces = ShowsColourSpaces(type, settings.relative);
    const auto density = [&](std::string_view title, double Specimen::*r, double Specimen::*g, double Specimen::*b) {
        rows.push_back(Row(title, {{L(kMicro, "R/C"), f(mean(r), "-#0.000")},
                                   {L(kMicro, "G/M"), f(mean(g), "-#0.000")},
                                   {L(kMicro, "B/Y"), f(mean(b), "-#0.000")}}));
    };
    // The same rules apply as for the differences: the keys set the order, and those that do not
    // apply add no row.
    for (std::string_view key : keys) {
        if (key == "Spectrum") {
            rows.push_back(Row("Spectrum", {{L(kMicro, "\u2211"), f(mean(&Specimen::SumSpectrum), "#0.00")}}));
        } else if (key == "CIEXYZ") {
            // This text hides the column index Y declared above, inside this branch only.
            const std::string Y = f(mean(&Specimen::Yt), "-#0.00");
            rows.push_back(Row("XYZ", {{L(kMicro, "X"), f(mean(&Specimen::Xt), "-#0.00")}, {L(kMicro, "Y"), Y},
                                       {L(kMicro, "Z"), f(mean(&Specimen::Zt), "-#0.00")}}));
            // x and y are means over the specimens with a defined chromaticity, while Y covers all
            // computed ones, so the three may rest on different counts.
            rows.push_back(Row("xyY", {{L(kMicro, "x"), f(meanOf(xTotal, chromatic), "-0.00000")},
                                       {L(kMicro, "y"), f(meanOf(yTotal, chromatic), "-0.00000")},
                                       {L(kMicro, "Y"), Y}}));
        } else if (key == "CIELAB" && spaces) {
            const std::string Ls = f(mean(&Specimen::Lstar), "-#0.00");
            rows.push_back(Row("L*a*b*", {{L(kMicro, "L*"), Ls}, {L(kMicro, "a*"), f(mean(&Specimen::astar), "-#0.00")},
                                          {L(kMicro, "b*"), f(mean(&Specimen::bstar), "-#0.00")}}));
            // Chroma is the mean of the specimens' own chromas and hue their mean direction;
            // neither is worked out from the mean a* and b* in the row above, so the two rows need
            // not agree for widely spread colours.
            rows.push_back(Row("L*C*h(ab)", {{L(kMicro, "L*"), Ls},
                                             {L(kMicro, "C*"), f(mean(&Specimen::Cstarab), "-#0.00")},
                                             {L(kMicro, "h"), f(hue(&Specimen::hab), "-#0.00")}}));
        } else if (key == "CIELUV" && spaces) {
            const std::string Ls = f(mean(&Specimen::Lstar), "-#0.00");
            rows.push_back(Row("L*u*v*", {{L(kMu, "L*"), Ls}, {L(kMu, "u*"), f(mean(&Specimen::ustar), "-#0.00")},
                                          {L(kMu, "v*"), f(mean(&Specimen::vstar), "-#0.00")}}));
            rows.push_back(Row("L*C*hs(uv)", {{L(kMu, "L*"), Ls}, {L(kMu, "C*"), f(mean(&Specimen::Cstaruv), "-#0.00")},
                                              {L(kMu, "h"), f(hue(&Specimen::huv), "-#0.00")}}));
        } else if (key == "CIECAM02" && spaces) {
            const std::string J = f(mean(&Specimen::JCAM02), "-#0.00");
            // H is an angle like the other hues and takes the circular mean.
            rows.push_back(Row("CAM02 JCH", {{L(kMicro, "J"), J}, {L(kMicro, "C"), f(mean(&Specimen::CCAM02), "-#0.00")},
                                             {L(kMicro, "H"), f(hue(&Specimen::HCAM02), "-#0.00")}}));
            rows.push_back(Row("CAM02 Jab", {{L(kMicro, "J"), J}, {L(kMicro, "ac"), f(mean(&Specimen::aCAM02), "-#0.00")},
                                             {L(kMicro, "bc"), f(mean(&Specimen::bCAM02), "-#0.00")}}));
        } else if (key == "CIEUCS" && spaces) {
            rows.push_back(Row("UCS", {{L(kMicro, "u'"), f(mean(&Specimen::uprime), "-#0.00000")},
                                       {L(kMicro, "v'"), f(mean(&Specimen::vprime), "-#0.00000")}}));
        } else if (key == "Indices") {
            rows.push_back(Row("SNI", {{L(kMicro, "SNI"), f(mean(&Specimen::SNI), "-#0.00")}}));
        } else if (key == "Photometry" && Emissive(type)) {
            const Photometry p = PhotometryOf(type, settings);
            rows.push_back(ValueRow(L(kMu, std::string(p.title) + ":"),
                                    p.radiometric ? f(mean(&Specimen::Radiometric), "#0.000")
                                                  : f(mean(&Specimen::Photometric), "#0.0")));
            // NaN here means that no specimen had a temperature above 0, and the row then says
            // "OOR" without a unit.
            const double cct = meanOf(temperatureTotal, warm);
            rows.push_back(ValueRow(L(kMu, "CCT:"), std::isnan(cct) ? std::string("OOR") : f(cct, "#0") + " K"));
        } else if (key == "Status_V") {
            rows.push_back(Row("Status V", {{L(kMicro, "V"), f(mean(&Specimen::Vdens), "-#0.000")}}));
        } else if (key == "Status_A") {
            density("Status A", &Specimen::AdensR, &Specimen::AdensG, &Specimen::AdensB);
        } else if (key == "Status_E") {
            density("Status E", &Specimen::EdensR, &Specimen::EdensG, &Specimen::EdensB);
        } else if (key == "Status_I") {
            density("Status I", &Specimen::IdensR, &Specimen::IdensG, &Specimen::IdensB);
        } else if (key == "Status_M") {
            density("Status M", &Specimen::MdensR, &Specimen::MdensG, &Specimen::MdensB);
        } else if (key == "Status_T") {
            density("Status T", &Specimen::TdensR, &Specimen::TdensG, &Specimen::TdensB);
        }
    }
    return rows;
}

// ---- The average specimen -------------------------------------------------------------------------------------

namespace {

// The cast is needed because tolower is undefined for negative values, which bytes above 127 have
// where char is signed. The comparison goes byte by byte, not character by character.
bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The length of the text without a UTF-8 character cut short at its end.
std::size_t WholeCharacters(std::string_view text)
{
    // Steps back over the continuation bytes, so lead ends one past the last byte that starts a
    // character.
    std::size_t lead = text.size();
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    // The text is empty or holds continuation bytes only; there is no character start to cut at,
    // so its length is kept.
    if (lead == 0)
        return text.size();
    const unsigned char c = static_cast<unsigned char>(text[lead - 1]);
    // The first byte tells how many bytes the character should have.
    const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // If fewer bytes follow than announced, the cut goes before the character. For "Gr" plus the
    // first byte of a two-byte letter, 1 byte is present where 2 are needed, so the length is 2.
    return text.size() - (lead - 1) < length ? lead - 1 : text.size();
}

} // namespace

// Returns null for fewer than two specimens, for spectra without a common range, or when the
// sampled data cannot be sized. The result carries spectrum, spread, type and name; its
// colorimetry is not computed here.
std::shared_ptr<Specimen> AverageSpecimen(std::span<const std::shared_ptr<Specimen>> specimens, std::size_t* leftOut)
{
    // Set at once so that the caller reads a defined number after each of the early returns too.
    if (leftOut != nullptr)
        *leftOut = 0;
    std::vector<const Specimen*> all;
    for (const auto& s : specimens)
        if (s)
            all.push_back(s.get());
    if (all.size() < 2)
        return nullptr;

    const Specimen& first = *all.front();
    // The samples can be averaged index by index only if type, range, step and count all agree.
    // The test of the array's size guards the indexing in the averaging loop.
    bool shared = true;
    for (const Specimen* s : all)
        shared = shared && s->Type == first.Type && s->DataStart == first.DataStart && s->DataEnd == first.DataEnd &&
                 s->DataInc == first.DataInc && s->NumData == first.NumData &&
                 static_cast<std::int64_t>(s->DataOriginal.size()) >= s->NumData;

    auto avg = std::make_shared<Specimen>();
    std::int64_t start = kGridStart, end = kGridEnd, inc = 1;
    std::int64_t count = 0;
    std::int64_t offset = 0; // grid index of the first averaged wavelength
    // An agreed layout with no samples or no positive step is of no use, so it takes the grid path
    // as well.
    if (shared && first.DataInc > 0 && first.NumData > 0) {
        start = first.DataStart;
        end = first.DataEnd;
        inc = first.DataInc;
        count = first.NumData;
    } else {
        shared = false;
    }
    // On the 1-nm grid: the 1-nm data of a specimen whose colorimetry was never computed are made from a
    // copy, leaving the collection's specimen as it is. A specimen whose data cannot be brought onto the
    // grid has no values there and stays out; the others are averaged over the range all of them cover.
    std::vector<GridSpectrum> grid;
    if (!shared) {
        std::vector<const Specimen*> kept;
        std::optional<WavelengthRange> range;
        for (const Specimen* s : all) {
            auto g = GridSpectrumOf(*s);
            if (!g)
                continue;
            // The range can only shrink: 380 to 730 followed by 400 to 700 leaves 400 to 700.
            range = range ? Overlap(*range, g->range) : g->range;
            // The spectrum and its specimen are appended together, so that grid[k] belongs to
            // kept[k], which the averaging loop relies on.
            grid.push_back(std::move(*g));
            kept.push_back(s);
        }
        // Reported before the range is tested, so the caller learns the number even when no
        // average results.
        if (leftOut != nullptr)
            *leftOut = all.size() - kept.size();
        if (!range || range->empty())
            return nullptr;
        // From here on only the specimens with grid data count, for the divisor, the type and the
        // name alike. A single one may remain.
        all = std::move(kept);
        start = range->start;
        end = range->end;
        // Both ends belong to the range: 400 to 700 is 301 values.
        count = end - start + 1;
        // The grid values begin at kGridStart whatever the common range is, so the loop has to
        // skip this many.
        offset = start - kGridStart;
    }
    // The arrays must have their size before the loop writes the mean, minimum, maximum and
    // deviation into them.
    if (!avg->ResizeSampledData(count, true))
        return nullptr;
    const std::size_t n = static_cast<std::size_t>(count);
    const double N = static_cast<double>(all.size());
    for (std::size_t j = 0; j < n; ++j) {
        // The infinities make the first value replace both the minimum and the maximum.
        double sum = 0.0, squares = 0.0, lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (std::size_t k = 0; k < all.size(); ++k) {
            const double x = shared ? all[k]->DataOriginal[j] : grid[k].values[j + static_cast<std::size_t>(offset)];
            sum += x;
            squares += x * x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        // As an example, 10, 12 and 14 give a sum of 36 and squares of 440: the mean is 12, and
        // the deviation is the root of (440 - 432) / 2, which is 2.
        avg->DataOriginal[j] = sum / N;
        avg->DataMin[j] = lo;
        avg->DataMax[j] = hi;
        // Rounding can leave the sum of squares a hair below sum^2/N for equal values: that spread is 0.
        avg->DataStdDev[j] = N > 1.0 ? std::sqrt(std::max(0.0, (squares - sum * sum / N) / (N - 1.0))) : 0.0;
    }
    avg->DataStart = start;
    avg->DataEnd = end;
    avg->DataInc = inc;
    // Counts the specimens averaged, each as one, whatever number of measurements it was made from
    // itself.
    avg->NMeasurements = static_cast<std::int64_t>(all.size());
    // On the grid path the types may differ; the first specimen that was kept decides.
    avg->Type = all.front()->Type;

    // The name starts as the first specimen's and is cut down to the beginning that all of them
    // share, ignoring case.
    std::string common = all.front()->Id1;
    for (const Specimen* s : all) {
        std::size_t p = 0;
        while (p < common.size() && p < s->Id1.size() && SameLetter(common[p], s->Id1[p]))
            ++p;
        // The shortened text takes the spelling of the specimen that shortened it: "Red 01" and
        // "red 02" give "red 0".
        if (p < common.size())
            common = s->Id1.substr(0, p);
    }
    // The comparison by bytes can stop in the middle of a character, and the broken remainder must
    // not end up in the name.
    common.resize(WholeCharacters(common));
    // Names with nothing in common give "Untitled average".
    avg->Id1 = (common.empty() ? std::string("Untitled") : common) + " average";
    return avg;
}

} // namespace kv
