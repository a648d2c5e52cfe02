// MeasureTool text: a CGATS-like header of TAB-separated keyword lines, one format line naming the
// columns, and one data row per specimen: the sample number, the name, the colorants of the chart (none,
// three RGB, four CMYK) and the spectrum. Where the spectrum begins is read from the whole format line,
// its wavelengths from the numbers that end the column names; a format line that leaves it in doubt
// refuses the file, so that no value is ever read at a wavelength it was not measured at.
#include "files/CgatsReader.h"

#include "base/TextLines.h"
#include "files/CgatsLine.h"
#include "files/CollectionFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>
#include <optional>

namespace kv {
namespace {

// The text between the first and the second double quote; the rest of the line after a lone quote.
std::string MeasureToolQuoted(std::string_view line)
{
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = line.find('"', open + 1);
    return std::string(line.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
}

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

std::optional<std::int64_t> ColumnWavelength(std::string_view name)
{
    const auto wavelength = CgatsStrictInteger(name.substr(ColumnLetters(name).size()));
    if (!wavelength || *wavelength < 0 || *wavelength > 999'999'999)
        return std::nullopt;
    return wavelength;
}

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

// The spectrum as the format line shows it from one field to its end: the first two names give its start
// and step, the last its end; every name but the last stands at its own place on that grid, and the last
// may stand further on (a format naming fewer wavelengths than its rows hold values, read by the value
// count). Within the reader's limit of sampled values.
struct ColumnGrid {
    std::size_t first = 0; // the 1-based field of the first spectral column
    std::int64_t start = 0;
    std::int64_t step = 0;
    std::int64_t end = 0;
    std::size_t count = 0; // the values of a row
    bool holds(std::int64_t w) const { return w >= start && w <= end && (w - start) % step == 0; }
};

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

// The number a column's name ends in after its letters, fraction and all ("A520" gives 520, "RGB_R1" 1,
// "A520.5" 520.5); nothing when no digit follows the letters.
std::optional<double> NameNumber(std::string_view name)
{
    const std::string_view rest = name.substr(ColumnLetters(name).size());
    if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest.front())))
        return std::nullopt;
    return CgatsStrictNumber(rest);
}

// Whether the columns before a spectrum may be more of it, named in letters of their own with a gap before
// the spectrum's first name (A520 B530 C540 before D560 E570): their values would be dropped as colorants.
// Of the names before it that end in a number, the file is in doubt when
// - two or more, taken back from the spectrum, each fall below the one after it (the first below its
//   start): a rising run of wavelengths, on the grid or beside it;
// - one lies within a step below its start or within its span off its grid (a finer sampling, or two names
//   swapped: A390 B380 C400);
// - one lies on its grid further below its start, unless every such name carries one number five steps or
//   more below it: colorants numbered alike far below the spectrum (C100 M100 Y100 K100, RGB_R1 RGB_G1
//   RGB_B1 before 380 nm) are no run of wavelengths, while after a gap of a few names (a column or three
//   left out) the last of them may be the spectrum's own (C0 M0 Y0 K0 X0 A80 B120).
bool MayRunOnBelow(const std::vector<std::string_view>& fields, const ColumnGrid& grid)
{
    std::vector<double> numbers;
    for (std::size_t k = 1; k < grid.first; ++k)
        if (const auto number = NameNumber(FieldAt(fields, k)))
            numbers.push_back(*number);
    if (numbers.empty())
        return false;
    const double start = static_cast<double>(grid.start);
    const double step = static_cast<double>(grid.step);
    std::size_t rising = 0;
    for (double above = start; rising < numbers.size() && numbers[numbers.size() - 1 - rising] < above; ++rising)
        above = numbers[numbers.size() - 1 - rising];
    if (rising >= 2)
        return true;
    const bool alike = numbers.size() >= 2 && numbers.front() <= start - 5 * step &&
                       std::all_of(numbers.begin(), numbers.end(), [&](double w) { return w == numbers.front(); });
    return std::any_of(numbers.begin(), numbers.end(), [&](double w) {
        return (w > start - step && w <= static_cast<double>(grid.end)) ||
               (!alike && w < start && w == std::floor(w) && std::fmod(start - w, step) == 0);
    });
}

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

std::string PadTwo(std::string part)
{
    if (part.size() < 2)
        part.insert(part.begin(), '0');
    return part;
}

class MeasureToolReader {
public:
    MeasureToolReader(std::string_view bytes, const TextImportSettings& settings)
        : bytes_(bytes), reader_(bytes), settings_(settings)
    {
    }

    TextImportResult run();

private:
    // Next line that is not empty once trimmed, split at TABs; false at the end of the file. A format line or
    // a data row keeps a TAB at its start: its first field (the sample number) may be empty, and the fields
    // after it keep their places.
    enum class LineStart { Trimmed, KeepsTab };
    bool nextNonEmptyLine(LineStart start = LineStart::Trimmed);
    bool atEndData() const;
    bool formatLine();
    bool dataRows();
    void measurementSource(const std::string& value);

    bool refuse(std::string message)
    {
        message_ = std::move(message);
        return false;
    }

    std::string_view bytes_;
    TextLineReader reader_;
    const TextImportSettings& settings_;
    std::unique_ptr<CollectionDocument> document_;
    std::string message_;

    std::string raw_;
    std::string_view line_;
    std::vector<std::string_view> fields_;

    // Where the latest format line puts the spectrum.
    std::optional<ColumnGrid> grid_;
    std::size_t sets_ = 0;
    std::size_t rowsRead_ = 0;
    bool blockRead_ = false; // a BEGIN_DATA line met
    // The header's values: the same for every specimen, whichever line came first.
    Specimen header_;
};

bool MeasureToolReader::nextNonEmptyLine(LineStart start)
{
    while (reader_.readLine(raw_)) {
        line_ = TrimBlanks(raw_);
        if (line_.empty())
            continue;
        if (start == LineStart::KeepsTab) {
            // The trimmed line ends where this one does, and begins at or after its first character not a blank.
            const std::size_t end = static_cast<std::size_t>(line_.data() - raw_.data()) + line_.size();
            const std::size_t from = raw_.find_first_not_of(' ');
            line_ = std::string_view(raw_).substr(from, end - from);
        }
        SplitTabFields(line_, fields_);
        return true;
    }
    line_ = {};
    fields_.clear();
    return false;
}

TextImportResult MeasureToolReader::run()
{
    TextImportResult result;
    if (!HoldsMarkBeforeLastLine(bytes_, "nm560")) {
        result.message = std::string(kMeasureToolNoSpectralData);
        return result;
    }

    // The first NUMBER_OF_SETS line, its keyword at the very start of the line and followed by a TAB.
    {
        TextLineReader scan(bytes_);
        std::string line;
        std::vector<std::string_view> fields;
        bool found = false;
        std::optional<std::int64_t> count;
        while (scan.readLine(line)) {
            SplitTabFields(line, fields);
            if (EqualsIgnoreCase(FieldAt(fields, 1), "NUMBER_OF_SETS")) {
                found = !scan.atEnd();
                count = CgatsStrictInteger(FieldAt(fields, 2));
                break;
            }
        }
        if (!found) {
            result.message = std::string(kMeasureToolNoSets);
            return result;
        }
        // A count with a fraction or without a number would make another number of specimens.
        if (!count) {
            result.message = RefusalAt(kCgatsNotANumber, scan.lineNumber(), "NUMBER_OF_SETS");
            return result;
        }
        if (*count < 0 || static_cast<std::uint64_t>(*count) > kMaxImportedSpecimens) {
            result.message = std::string(kSpecimenStorageError);
            return result;
        }
        sets_ = static_cast<std::size_t>(*count);
    }

    document_ = std::make_unique<CollectionDocument>();
    document_->setViewing(settings_.viewing);
    bool ok = true;
    try {
        while (ok && nextNonEmptyLine()) {
            const std::string_view key = FieldAt(fields_, 1);
            if (EqualsIgnoreCase(key, "BEGIN_DATA")) {
                ok = dataRows();
            } else if (EqualsIgnoreCase(key, "BEGIN_DATA_FORMAT")) {
                ok = formatLine();
            } else if (EqualsIgnoreCase(key, "CREATED")) {
                // month/day/year to year-month-day
                const std::string value = MeasureToolQuoted(line_);
                std::vector<std::string_view> parts;
                std::string slashed = value;
                for (char& c : slashed)
                    if (c == '/')
                        c = '\t';
                SplitTabFields(slashed, parts);
                header_.AcquireDate = std::string(FieldAt(parts, 3)) + "-" + PadTwo(std::string(FieldAt(parts, 1))) +
                                      "-" + PadTwo(std::string(FieldAt(parts, 2)));
            } else if (EqualsIgnoreCase(key, "INSTRUMENTATION")) {
                const std::string value = MeasureToolQuoted(line_);
                header_.Instrument = value;
                if (EqualsIgnoreCase(value, "ColorEye XTH")) {
                    header_.Geometry = "sphere (SCI)";
                    header_.InstrIlluminant = "Xenon";
                } else if (EqualsIgnoreCase(value, "Eye-One Pro") || EqualsIgnoreCase(value, "Spectrolino")) {
                    header_.Geometry = "45/0";
                    header_.InstrIlluminant = "A";
                }
            } else if (EqualsIgnoreCase(key, "MEASUREMENT_SOURCE")) {
                measurementSource(MeasureToolQuoted(line_));
            }
        }
        // A file that ends before the data block its NUMBER_OF_SETS or its data format announces was cut short.
        if (ok && !blockRead_ && (sets_ > 0 || grid_))
            ok = refuse(RefusalAt(sets_ > 0 ? kCgatsCutSets : kCgatsCutHeader, reader_.lineNumber()));
    } catch (const std::bad_alloc&) {
        ok = refuse(std::string(kSpecimenStorageError));
    }
    if (!ok) {
        result.message = std::move(message_);
        return result;
    }
    for (const auto& s : document_->specimens()) {
        s->AcquireDate = header_.AcquireDate;
        s->Instrument = header_.Instrument;
        s->Geometry = header_.Geometry;
        s->InstrIlluminant = header_.InstrIlluminant;
        s->Filter = header_.Filter;
    }
    ComputeImportedColorimetry(*document_);
    result.document = std::move(document_);
    return result;
}

void MeasureToolReader::measurementSource(const std::string& value)
{
    const std::size_t at = FindIgnoreCase(value, "Filter=");
    if (at == std::string::npos)
        return;
    std::string filter = value.substr(at + 7);
    if (EqualsIgnoreCase(filter, "No"))
        filter = "None";
    header_.Filter = filter;
    if (EqualsIgnoreCase(header_.Instrument, "Spectrolino") && EqualsIgnoreCase(filter, "D65"))
        header_.InstrIlluminant = "D65";
}

bool MeasureToolReader::formatLine()
{
    const std::string conversionError = std::string(kMeasureToolConversionError) + "the data format.";
    if (!nextNonEmptyLine(LineStart::KeepsTab))
        return refuse(conversionError);
    grid_ = SpectrumPlace(fields_);
    if (!grid_)
        return refuse(conversionError);
    return true;
}

// END_DATA, as the keyword of a line or alone behind a TAB; a row behind a TAB whose name is END_DATA is a row.
bool MeasureToolReader::atEndData() const
{
    return EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA") ||
           (fields_.size() == 2 && FieldAt(fields_, 1).empty() && EqualsIgnoreCase(FieldAt(fields_, 2), "END_DATA"));
}

bool MeasureToolReader::dataRows()
{
    blockRead_ = true;
    auto& specimens = document_->specimens();
    for (; rowsRead_ < sets_; ++rowsRead_) {
        // A block shorter than NUMBER_OF_SETS ends at END_DATA; a file that ends first was cut.
        if (!nextNonEmptyLine(LineStart::KeepsTab))
            return refuse(RefusalAt(kCgatsCutBlock, reader_.lineNumber()));
        if (atEndData())
            return true;
        auto s = std::make_shared<Specimen>();
        s->Id1 = NameField(FieldAt(fields_, 2));
        if (!grid_)
            return refuse(std::string(kMeasureToolConversionError) + std::string(FieldAt(fields_, 2)) + " value 0");
        const ColumnGrid* grid = &*grid_;
        s->Type = SpectrumType::Reflective;
        s->DataStart = grid->start;
        s->DataEnd = grid->end;
        s->DataInc = grid->step;
        if (!s->ResizeSampledData(static_cast<std::int64_t>(grid->count)))
            return refuse(std::string(kMeasureToolConversionError) + s->Id1 + " value " +
                          std::to_string(kMaxSampledValues));
        for (std::size_t k = 0; k < grid->count; ++k) {
            const auto v = CgatsStrictNumber(FieldAt(fields_, grid->first + k));
            if (!v)
                return refuse(RefusalAt(kCgatsNotANumber, reader_.lineNumber(),
                                        "nm" + std::to_string(grid->start + grid->step * static_cast<std::int64_t>(k))));
            s->DataOriginal[k] = *v;
        }
        s->DrawWithSpecColor = settings_.drawWithSpecimenColor;
        specimens.push_back(std::move(s));
    }
    // The announced rows are followed by END_DATA (rows beyond the announced count are not read).
    while (nextNonEmptyLine())
        if (EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA"))
            return true;
    return refuse(RefusalAt(kCgatsCutBlock, reader_.lineNumber()));
}

} // namespace

TextImportResult ReadMeasureToolText(std::string_view bytes, const TextImportSettings& settings)
{
    MeasureToolReader reader(bytes, settings);
    return reader.run();
}

} // namespace kv
