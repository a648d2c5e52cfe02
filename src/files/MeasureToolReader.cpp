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
#include <array>
#include <cctype>
#include <iterator>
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

// The most TABs before a format line or a data row that are taken for its indentation, or for empty fields
// before its sample number; a line behind more is read only where they are the table's own.
constexpr std::size_t kMaxLeadingTabs = 8;

// Whether a field of a column that holds a number holds one, or nothing. A sample number may stand in quotes
// ("\"12\"" is the sample number 12) as the names beside it do; a colorant's value never does, so that a name
// in quotes is never taken for one. Nothing is an empty field: "\"\"" is the empty name.
bool NumberOrNothing(std::string_view field, bool inQuotes)
{
    if (inQuotes && field.size() >= 2 && field.front() == '"' && field.back() == '"')
        return CgatsStrictNumber(field.substr(1, field.size() - 2)).has_value();
    return field.empty() || CgatsStrictNumber(field).has_value();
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

class MeasureToolReader {
public:
    MeasureToolReader(std::string_view bytes, const TextImportSettings& settings)
        : bytes_(bytes), reader_(bytes), settings_(settings)
    {
    }

    TextImportResult run();

private:
    // Next line that is not empty once trimmed, split at TABs; false at the end of the file. A format line or
    // a data row keeps the TABs at its start: its first field (the sample number) may be empty, with the fields
    // after it in their places, or the line indented.
    enum class LineStart { Trimmed, KeepsTab };
    bool nextNonEmptyLine(LineStart start = LineStart::Trimmed);
    bool atEndData() const;
    bool formatLine();
    bool dataRows();
    bool readRow(Specimen& s);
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

    // The latest format line's tables: the line read after 0, 1, ... of the TABs it begins with (its
    // indentation), each where its names place a spectrum.
    struct Table {
        ColumnGrid grid;            // in the table's own columns
        std::size_t nameColumn = 2; // the one named SAMPLE_NAME, else the second
        std::vector<std::size_t> sampleNumberColumns; // a number, in quotes or not, or nothing
        std::vector<std::size_t> colorantColumns;     // a number or nothing
        std::size_t asked() const { return grid.first - 1 + grid.count; } // the fields a row fills
    };
    std::vector<std::optional<Table>> tables_; // by the format line's TABs taken off
    std::size_t indent_ = 0;                   // the TABs the format line begins with
    bool formatRead_ = false;
    // A way to stand a row under the format line: the format line's TABs taken off and the row's fields
    // before the table's first column. The rows under one format line stand one way (a table is indented as
    // a whole): once a row has settled its ways, those are the only ones of the rows after it.
    struct Way {
        std::size_t indent = 0;
        std::size_t skipped = 0;
        bool operator==(const Way&) const = default;
    };
    std::vector<Way> settled_;
    bool waysSettled_ = false;
    std::vector<std::optional<double>> numbers_; // the present row's fields as numbers, from field 1
    std::vector<bool> parsed_;
    std::vector<Way> asItStands_, others_;           // the present row's ways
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
        if (ok && !blockRead_ && (sets_ > 0 || formatRead_))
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
    // A format line that begins with a TAB is indented by it, or the TAB stands for the sample number's column
    // with no name ("<TAB>SAMPLE_NAME..." over rows "1<TAB>A1..."): its rows tell which. Each reading is a
    // table of its own, with the spectrum where its names put it.
    indent_ = LeadingTabs(line_);
    tables_.clear();
    bool any = false;
    for (std::size_t k = 0; k <= std::min(indent_, kMaxLeadingTabs); ++k) {
        const std::vector<std::string_view> names(fields_.begin() + static_cast<std::ptrdiff_t>(k), fields_.end());
        auto grid = SpectrumPlace(names);
        if (!grid) {
            tables_.emplace_back();
            continue;
        }
        Table table;
        table.grid = *grid;
        for (std::size_t c = 1; c < grid->first; ++c)
            if (PlainName(FieldAt(names, c)) == "samplename") {
                table.nameColumn = c;
                break;
            }
        // The sample number's column (the first, or one named SampleID) and the colorants after the name hold
        // numbers; a column between the sample number and a name placed later holds what it may.
        for (std::size_t c = 1; c < grid->first; ++c) {
            if (c == table.nameColumn)
                continue;
            if (c == 1 || PlainName(FieldAt(names, c)) == "sampleid")
                table.sampleNumberColumns.push_back(c);
            else if (c > table.nameColumn)
                table.colorantColumns.push_back(c);
        }
        tables_.push_back(std::move(table));
        any = true;
    }
    if (!any)
        return refuse(conversionError);
    formatRead_ = true;
    settled_.clear();
    waysSettled_ = false;
    return true;
}

// END_DATA, as the keyword of a line or alone on its line behind TABs (the end of an indented block); a row
// behind a TAB whose name is END_DATA, its values after it, is a row.
bool MeasureToolReader::atEndData() const
{
    return EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA") || EqualsIgnoreCase(TrimBlanks(line_), "END_DATA");
}

// The name and the values of the data row in fields_, read at the columns its fields stand in under the
// format line. A row that holds as many fields as its table once the TABs both lines begin with are taken off
// (the table's indentation) is read as it stands, where that places it, unless its name there is bare and
// another way finds one in quotes. Otherwise every way is tried: a row
// that begins with more TABs than the format line is indented by those it holds more fields by, or its TABs
// are empty first fields (an empty sample number) before values beyond the last name; a format line that
// begins with more TABs than the row is indented by those it holds more fields by, or its TABs are columns of
// their own (the sample number's, with no name), the row holding values beyond the last name or not. A TAB
// both lines begin with is never the row's indentation and a column of the format line's. A row stands only
// where it fills its table: a value in every column of the spectrum and, where a TAB begins either line,
// nothing but a number in the sample number's and the colorants' columns, and its name after the TABs it
// begins with. Where it stands two ways that give different names or values, a name in quotes (as MeasureTool
// writes names) where only some of them find one settles it; otherwise the file is refused. The rows under
// one format line stand the ways the first of them left. No value or name is ever read from another column.
bool MeasureToolReader::readRow(Specimen& s)
{
    const std::size_t tabs = LeadingTabs(line_);
    const std::size_t common = std::min(indent_, tabs);
    const bool placing = indent_ > 0 || tabs > 0;
    const auto table = [&](const Way& w) -> const Table* {
        return w.indent < tables_.size() && tables_[w.indent] ? &*tables_[w.indent] : nullptr;
    };
    // A row under the one way the rows before it stand, where no TAB begins either line: its values read
    // straight into the specimen, as most files' rows are.
    if (waysSettled_ && settled_.size() == 1 && !placing && table(settled_.front())) {
        const Table& t = *table(settled_.front());
        const std::size_t from = settled_.front().skipped + t.grid.first;
        if (fields_.size() + 1 >= from + t.grid.count && s.ResizeSampledData(static_cast<std::int64_t>(t.grid.count))) {
            bool whole = true;
            for (std::size_t k = 0; k < t.grid.count && whole; ++k) {
                const auto v = CgatsStrictNumber(fields_[from + k - 1]);
                whole = v.has_value();
                if (whole)
                    s.DataOriginal[k] = *v;
            }
            if (whole) {
                s.Id1 = NameField(FieldAt(fields_, settled_.front().skipped + t.nameColumn));
                s.DataStart = t.grid.start;
                s.DataEnd = t.grid.end;
                s.DataInc = t.grid.step;
                return true;
            }
        }
    }
    const auto fills = [&](const Way& w, bool exactly) {
        const Table* t = table(w);
        return t && w.skipped <= tabs && fields_.size() >= w.skipped &&
               (exactly ? fields_.size() - w.skipped == t->asked() : fields_.size() - w.skipped >= t->asked());
    };
    // The ways the rows before it settled, where the row's TABs allow them; else, first, the row as it stands
    // with the indentation both lines share taken off, where it holds as many fields as its table; then every
    // way its fields fill: its TABs and the format line's each an indentation or empty first fields, the row
    // holding as many fields as its table or values beyond the last name.
    std::vector<Way>& asItStands = asItStands_;
    std::vector<Way>& others = others_;
    asItStands.clear();
    others.clear();
    if (waysSettled_) {
        for (const Way& w : settled_)
            if (w.skipped <= tabs)
                others.push_back(w);
        if (others.empty())
            return refuse(RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", reader_.lineNumber()));
    } else {
        if (tabs > 0 && common <= kMaxLeadingTabs && fills({common, common}, true))
            asItStands.push_back({common, common});
        // A TAB both lines begin with is no indentation of one and a column of the other: where the format
        // line's stands for a column, so does the row's.
        for (std::size_t k = 0; k <= std::min(indent_, kMaxLeadingTabs); ++k)
            for (std::size_t skip = 0; skip <= std::min(tabs, kMaxLeadingTabs); ++skip)
                if (fills({k, skip}, false) && !(k < common && skip > 0) &&
                    !(asItStands.size() == 1 && asItStands.front() == Way{k, skip}))
                    others.push_back({k, skip});
        // A row that fills no table is short: it is told at its first missing value (below), read where its
        // TABs all stand for the table's indentation, or in the first table where there is none such.
        if (asItStands.empty() && others.empty())
            for (std::size_t k = 0; k < tables_.size() && others.empty(); ++k)
                if (tables_[k])
                    others.push_back({k, 0});
    }

    // The row's fields as numbers, each read once where a way asks for it.
    numbers_.resize(fields_.size() + 1);
    parsed_.assign(fields_.size() + 1, false);
    const auto number = [&](std::size_t f) -> std::optional<double> {
        if (f < 1 || f > fields_.size())
            return std::nullopt;
        if (!parsed_[f]) {
            numbers_[f] = CgatsStrictNumber(fields_[f - 1]);
            parsed_[f] = true;
        }
        return numbers_[f];
    };

    // Each way: whether it places the row, else the first value it finds none at (its count where a number
    // column holds text: the row does not stand that way at all).
    struct Standing {
        Way way;
        const Table* table;
        std::size_t bad; // the first value with no number; table->grid.count when it has them all
        bool text;       // a colorant's column holds text
        bool idText;     // the sample number's column holds text
    };
    const auto standing = [&](const Way& w) {
        const Table* t = table(w);
        Standing st{w, t, t ? t->grid.count : 0, t == nullptr, false};
        if (!t)
            return st;
        if (placing) {
            for (const std::size_t c : t->sampleNumberColumns)
                st.idText = st.idText || !NumberOrNothing(FieldAt(fields_, w.skipped + c), true);
            for (const std::size_t c : t->colorantColumns)
                st.text = st.text || !NumberOrNothing(FieldAt(fields_, w.skipped + c), false);
        }
        for (std::size_t k = 0; k < t->grid.count; ++k)
            if (!number(w.skipped + t->grid.first + k)) {
                st.bad = k;
                break;
            }
        return st;
    };
    // The TABs a row begins with are its indentation or an empty sample number, never its name: a name is
    // written, in quotes as MeasureTool writes names ("" for none).
    const auto placedWithTextId = [&](const Standing& st) {
        return !st.text && st.bad == st.table->grid.count && st.way.skipped + st.table->nameColumn > tabs;
    };
    const auto placed = [&](const Standing& st) { return !st.idText && placedWithTextId(st); };
    const auto name = [&](const Standing& st) { return FieldAt(fields_, st.way.skipped + st.table->nameColumn); };
    const auto doubt = [&] {
        return RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", reader_.lineNumber());
    };

    const auto same = [&](const Standing& a, const Standing& b) {
        const ColumnGrid& ga = a.table->grid;
        const ColumnGrid& gb = b.table->grid;
        if (ga.start != gb.start || ga.step != gb.step || ga.count != gb.count || name(a) != name(b))
            return false;
        for (std::size_t k = 0; k < ga.count; ++k)
            if (*number(a.way.skipped + ga.first + k) != *number(b.way.skipped + gb.first + k))
                return false;
        return true;
    };
    std::vector<Standing> standings;
    std::vector<const Standing*> meant;
    const auto agree = [&] {
        return std::all_of(meant.begin(), meant.end(), [&](const Standing* st) { return same(*st, *meant.front()); });
    };
    standings.reserve(asItStands.size() + others.size() + 1);
    for (const Way& w : asItStands)
        standings.push_back(standing(w));
    for (const Standing& st : standings)
        if (placed(st))
            meant.push_back(&st);
    // The row as it stands is read unless another way finds a name in quotes where it finds a bare one.
    const bool bareAsItStands = !meant.empty() && !name(*meant.front()).starts_with('"');
    if (meant.empty() || bareAsItStands) {
        const std::size_t from = standings.size();
        for (const Way& w : others)
            standings.push_back(standing(w));
        for (std::size_t i = meant.empty() ? 0 : from; i < standings.size(); ++i)
            if (placed(standings[i]) &&
                (!bareAsItStands || (name(standings[i]).starts_with('"') && !same(standings[i], *meant.front()))))
                meant.push_back(&standings[i]);
    }
    // A sample number may be text (A01, as many charts number their patches): text there rules a way out
    // only where another way places the row, so that a table indented as a whole with such numbers reads as
    // it stands.
    if (meant.empty())
        for (const Standing& st : standings)
            if (placedWithTextId(st))
                meant.push_back(&st);
    if (meant.empty()) {
        // A row short of a value, or one with text where a value stands, is told at that value; one whose
        // number columns hold text stands nowhere.
        const Way natural = tabs > common ? Way{common, std::min(tabs, kMaxLeadingTabs)}
                                          : Way{std::min(indent_, kMaxLeadingTabs), common};
        if (!waysSettled_ && table(natural) &&
            std::none_of(standings.begin(), standings.end(), [&](const Standing& st) { return st.way == natural; }))
            standings.push_back(standing(natural));
        const Standing* furthest = nullptr;
        for (const Standing& st : standings)
            if (!st.text && !st.idText && (!furthest || st.bad > furthest->bad))
                furthest = &st;
        if (!furthest)
            return refuse(doubt());
        s.Id1 = NameField(name(*furthest));
        const ColumnGrid& g = furthest->table->grid;
        return refuse(RefusalAt(kCgatsNotANumber, reader_.lineNumber(),
                                "nm" + std::to_string(g.start + g.step * static_cast<std::int64_t>(furthest->bad))));
    }
    if (!agree()) {
        std::vector<const Standing*> quoted;
        for (const Standing* st : meant)
            if (name(*st).starts_with('"'))
                quoted.push_back(st);
        if (quoted.empty() || quoted.size() == meant.size())
            return refuse(doubt());
        meant = std::move(quoted);
        if (!agree())
            return refuse(doubt());
    }
    settled_.clear();
    for (const Standing* st : meant)
        settled_.push_back(st->way);
    waysSettled_ = true;

    const Standing& st = *meant.front();
    const ColumnGrid& grid = st.table->grid;
    s.Id1 = NameField(name(st));
    s.DataStart = grid.start;
    s.DataEnd = grid.end;
    s.DataInc = grid.step;
    if (!s.ResizeSampledData(static_cast<std::int64_t>(grid.count)))
        return refuse(std::string(kMeasureToolConversionError) + s.Id1 + " value " + std::to_string(kMaxSampledValues));
    for (std::size_t k = 0; k < grid.count; ++k)
        s.DataOriginal[k] = *number(st.way.skipped + grid.first + k);
    return true;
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
        if (!formatRead_)
            return refuse(std::string(kMeasureToolConversionError) + std::string(FieldAt(fields_, 2)) + " value 0");
        auto s = std::make_shared<Specimen>();
        s->Type = SpectrumType::Reflective;
        if (!readRow(*s))
            return false;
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
