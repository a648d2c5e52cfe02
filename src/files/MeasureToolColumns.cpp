// The columns of a MeasureTool format line (MeasureToolColumns.h).
#include "files/MeasureToolColumns.h"

#include "base/TextLines.h"
#include "files/CgatsLine.h"
#include "files/CollectionFile.h"

#include <algorithm>
#include <cctype>

namespace kv::measuretool {

// The text between the first and the second double quote; the rest of the line after a lone quote.
std::string MeasureToolQuoted(std::string_view line)
{
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = line.find('"', open + 1);
    return std::string(line.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
}

namespace {

// The letters a spectral column's name begins with ("nm" of "nm380"), and the wavelength it gives after
// them ("nm380" gives 380, "nm1000" 1000, and "nm380.0" 380); no wavelength when the rest is no whole number
// (a fraction would put the values on another grid) or has more digits than any wavelength.
std::string_view ColumnLetters(std::string_view name)
{
    std::size_t begin = 0;
    while (begin < name.size() && (std::isalpha(static_cast<unsigned char>(name[begin])) || name[begin] == '_'))
        ++begin;
    return name.substr(0, begin);
}

} // namespace

std::optional<std::int64_t> ColumnWavelength(std::string_view name)
{
    const auto wavelength = CgatsStrictInteger(name.substr(ColumnLetters(name).size()));
    if (!wavelength || *wavelength < 0 || *wavelength > 999'999'999)
        return std::nullopt;
    return wavelength;
}

namespace {

// Whether any run of digits in a column's name, whatever stands around it (" nm380", "380nm", "nm380.5", a
// quoted "nm380", "C100"), is one of the wavelengths given: what a person may read as the column's
// wavelength where the reader's own rule does not take the name.
template <typename Named>
bool DigitsInNameAny(std::string_view name, Named named)
{
    std::size_t at = 0;
    while (at < name.size()) {
        if (!std::isdigit(static_cast<unsigned char>(name[at]))) {
            ++at;
            continue;
        }
        while (at < name.size() && name[at] == '0' && at + 1 < name.size() &&
               std::isdigit(static_cast<unsigned char>(name[at + 1])))
            ++at;
        std::size_t end = at;
        while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])))
            ++end;
        // More than nine digits after the leading zeros is beyond every wavelength a name gives.
        if (end - at <= 9) {
            std::int64_t value = 0;
            for (std::size_t i = at; i < end; ++i)
                value = value * 10 + (name[i] - '0');
            if (named(value))
                return true;
        }
        at = end;
    }
    return false;
}


} // namespace

std::optional<ColumnGrid> GridFrom(const std::vector<std::string_view>& fields, std::size_t f)
{
    if (fields.size() < f + 1)
        return std::nullopt;
    const std::size_t names = fields.size() - f + 1;
    const auto first = ColumnWavelength(FieldAt(fields, f));
    const auto second = ColumnWavelength(FieldAt(fields, f + 1));
    const auto last = ColumnWavelength(FieldAt(fields, fields.size()));
    if (!first || !second || !last)
        return std::nullopt;
    ColumnGrid grid{f, *first, *second - *first, *last, 0};
    // A step of 0, falling wavelengths or an end between two steps would put values at wavelengths they were
    // not measured at.
    if (grid.step <= 0 || grid.end < grid.start || (grid.end - grid.start) % grid.step != 0)
        return std::nullopt;
    const std::int64_t count = (grid.end - grid.start) / grid.step + 1;
    if (count > kMaxSampledValues || static_cast<std::size_t>(count) < names)
        return std::nullopt;
    grid.count = static_cast<std::size_t>(count);
    // A name off its place (a gap, a repeat, a wavelength out of order) leaves the file's values without a
    // wavelength the reader can be sure of.
    for (std::size_t k = 2; k + 1 < names; ++k)
        if (ColumnWavelength(FieldAt(fields, f + k)) != grid.start + static_cast<std::int64_t>(k) * grid.step)
            return std::nullopt;
    return grid;
}

namespace {

// The number a column's name ends in after its letters, fraction and all ("A520" gives 520, "RGB_R1" 1,
// "A520.5" 520.5); nothing when no digit follows the letters.
std::optional<double> NameNumber(std::string_view name)
{
    const std::string_view rest = name.substr(ColumnLetters(name).size());
    if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest.front())))
        return std::nullopt;
    return CgatsStrictNumber(rest);
}

// How far below its start a spectrum reaches: its own earlier columns, with one to three wavelengths left out
// before its first name (A540 before D560 E570 by 10 nm leaves out 550; A520 before E560 leaves out 530 to
// 550). A name further below is no column of the spectrum's that a gap of a few columns explains.
constexpr std::int64_t kReachSteps = 4;

// Whether the columns before a spectrum may be more of it, named in letters of their own (A520 B530 C540
// before D560 E570, A525 B535 C545 beside its grid, A390 B380 C400 with two names swapped): their values
// would be dropped as colorants. A name that ends in a number within the spectrum's reach, from four steps
// below its start to its end, may be; one further below may not, whatever the step: colorants numbered far
// below the spectrum (C1 M2 Y3 K4, Channel1 to Channel7, SPOT1 SPOT2, C100 M100 Y100 K100 before 380 nm) stay
// colorants.
bool MayRunOnBelow(const std::vector<std::string_view>& fields, const ColumnGrid& grid)
{
    const double reach = static_cast<double>(grid.start) - static_cast<double>(kReachSteps * grid.step);
    for (std::size_t k = 1; k < grid.first; ++k)
        if (const auto w = NameNumber(FieldAt(fields, k)); w && *w >= reach && *w <= static_cast<double>(grid.end))
            return true;
    return false;
}

} // namespace

// Where the spectrum of a format line begins. It runs to the end of the line, after the sample number and
// name and the chart's colorant columns (none, the three of an RGB chart, the four of a CMYK chart, or as
// many as another chart has). A place is taken when the columns from it to the end of the line are a grid
// and no column before it may be the spectrum's own, its value dropped or read as a colorant: none is named
// as the spectrum's columns are (its letters and a wavelength, such as nm540 before a gap and nm560), none
// gives a wavelength of the grid or the one a step before it, none names one in another form (" nm500",
// "500nm", C0 before a grid from 20 nm by 20), and none may run on below it in letters of its own (A520 B530
// C540 before D560). Colorant names that end in digits ("RGB_R1", "R8", "C100") name no wavelength of a
// grid, and stay colorants.
//
// Two places may be tried: the first of the names that rise in one step to the last but one, and the last
// but one itself (a grid of two columns). From any place between them, the column before it gives the
// wavelength a step before; from any place before the first, a name stands off the grid. The columns before
// the last but one rise to it, so at most one of the two is taken; were both, the file would be in doubt.
std::optional<ColumnGrid> SpectrumPlace(const std::vector<std::string_view>& fields)
{
    const std::size_t n = fields.size();
    if (n < 4)
        return std::nullopt;
    // The first field of the run of names that rise in one step to field n - 1.
    std::size_t run = n - 1;
    if (const auto last = ColumnWavelength(FieldAt(fields, n - 1))) {
        std::optional<std::int64_t> step;
        std::int64_t next = *last;
        while (run > 3) {
            const auto w = ColumnWavelength(FieldAt(fields, run - 1));
            if (!w || *w >= next || (step && next - *w != *step))
                break;
            step = next - *w;
            next = *w;
            --run;
        }
    }
    std::optional<ColumnGrid> place;
    const std::size_t tries[] = {run, n - 1};
    for (std::size_t t = 0; t < (run == n - 1 ? 1u : 2u); ++t) {
        const std::size_t f = tries[t];
        const auto grid = GridFrom(fields, f);
        if (!grid)
            continue;
        const auto ofTheGrid = [&](std::int64_t w) { return grid->holds(w) || w == grid->start - grid->step; };
        const std::string_view letters = ColumnLetters(FieldAt(fields, f));
        bool clear = !MayRunOnBelow(fields, *grid);
        for (std::size_t k = 1; k < f && clear; ++k) {
            const std::string_view name = FieldAt(fields, k);
            const auto w = ColumnWavelength(name);
            clear = !(w && (EqualsIgnoreCase(ColumnLetters(name), letters) || ofTheGrid(*w))) &&
                    !DigitsInNameAny(name, ofTheGrid);
        }
        if (clear && place)
            return std::nullopt;
        if (clear)
            place = grid;
    }
    return place;
}

// Why a format line gives no place for its spectrum, where one of its columns says why: the column and the reason,
// else nothing. The spectrum it names is the run of columns that ends the line named as its last is (its letters
// and a wavelength); a name of that run that stands off the grid of its first two refuses it (nm550 nm560 nm575);
// on that grid, a column before it that may be one of its own does (380nm before nm380, A520 before D560).
std::optional<std::pair<std::string, std::string>> WhyNoSpectrum(const std::vector<std::string_view>& fields)
{
    const std::size_t n = fields.size();
    if (n < 4)
        return std::nullopt;
    if (!ColumnWavelength(FieldAt(fields, n))) {
        if (!NameNumber(FieldAt(fields, n)))
            return std::nullopt;
        return std::make_pair(std::string(FieldAt(fields, n)), std::string("Its wavelength is no whole number."));
    }
    const std::string_view letters = ColumnLetters(FieldAt(fields, n));
    // The run of rising names so named; where the last is the only one (D560 E570 F580), of any letters.
    const auto runFrom = [&](bool sameLetters) {
        std::size_t f = n;
        while (f > 2) {
            const std::string_view name = FieldAt(fields, f - 1);
            const auto w = ColumnWavelength(name);
            if (!w || *w >= *ColumnWavelength(FieldAt(fields, f)) ||
                (sameLetters && !EqualsIgnoreCase(ColumnLetters(name), letters)))
                break;
            --f;
        }
        return f;
    };
    std::size_t f = runFrom(true);
    if (f == n)
        f = runFrom(false);
    if (f + 1 > n)
        return std::nullopt;
    const std::string first(FieldAt(fields, f));
    // A name of the spectrum's letters before it that does not fall below it: a repeat, or a name out of order.
    if (const std::string_view before = FieldAt(fields, f - 1);
        f > 2 && ColumnWavelength(before) && EqualsIgnoreCase(ColumnLetters(before), letters))
        return std::make_pair(first, "It does not rise from " + std::string(before) + " before it.");
    const auto start = ColumnWavelength(FieldAt(fields, f));
    const auto second = ColumnWavelength(FieldAt(fields, f + 1));
    const std::int64_t step = *second - *start;
    const std::string grid = "the spectrum's grid, from " + first + " by " + std::to_string(step) + " nm";
    for (std::size_t k = 2; f + k <= n; ++k) {
        const auto w = ColumnWavelength(FieldAt(fields, f + k));
        // Every name but the last stands at its own place; the last may stand further on the grid.
        const bool placed = w && (f + k < n ? *w == *start + static_cast<std::int64_t>(k) * step
                                            : *w >= *start + static_cast<std::int64_t>(k) * step && (*w - *start) % step == 0);
        if (!placed)
            return std::make_pair(std::string(FieldAt(fields, f + k)), "It stands off " + grid + ".");
    }
    if ((*ColumnWavelength(FieldAt(fields, n)) - *start) / step + 1 > kMaxSampledValues)
        return std::make_pair(std::string(FieldAt(fields, n)), "The spectrum from " + first + " holds more than " +
                                                                   std::to_string(kMaxSampledValues) + " values.");
    if (const auto g = GridFrom(fields, f)) {
        const auto ofTheGrid = [&](std::int64_t w) { return g->holds(w) || w == g->start - g->step; };
        const double reach = static_cast<double>(g->start) - static_cast<double>(kReachSteps * g->step);
        for (std::size_t k = 1; k < f; ++k) {
            const std::string_view name = FieldAt(fields, k);
            const auto w = ColumnWavelength(name);
            const auto number = NameNumber(name);
            if ((w && (EqualsIgnoreCase(ColumnLetters(name), letters) || ofTheGrid(*w))) || DigitsInNameAny(name, ofTheGrid) ||
                (number && *number >= reach && *number <= static_cast<double>(g->end)))
                return std::make_pair(std::string(name), "It may be a column of the spectrum, which begins at " + first + ".");
        }
    }
    return std::nullopt;
}

// A column's name as its letters and digits alone, in lower case: "Sample_ID", "SAMPLE ID" and "\"SampleID\""
// all give "sampleid".
std::string PlainName(std::string_view name)
{
    std::string plain;
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return plain;
}

// The TABs a line begins with.
std::size_t LeadingTabs(std::string_view line)
{
    const std::size_t first = line.find_first_not_of('\t');
    return first == std::string_view::npos ? line.size() : first;
}

std::string PadTwo(std::string part)
{
    if (part.size() < 2)
        part.insert(part.begin(), '0');
    return part;
}

} // namespace kv::measuretool
