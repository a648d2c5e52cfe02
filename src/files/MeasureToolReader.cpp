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
#include <unordered_map>
#include <unordered_set>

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

// Whether a field holds text: neither nothing nor a number (a field in quotes is text, "12" and "" too).
bool HoldsText(std::string_view field)
{
    return !field.empty() && !CgatsStrictNumber(field);
}

class MeasureToolReader {
public:
    MeasureToolReader(std::string_view bytes, const TextImportSettings& settings, const MeasureToolReadTuning& tuning)
        : bytes_(bytes), reader_(bytes), settings_(settings), tuning_(tuning)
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
    bool numberOfSets();
    bool dataRows();
    bool readRow(Specimen& s);
    void measurementSource(const std::string& value);

    bool refuse(std::string message)
    {
        message_ = std::move(message);
        return false;
    }
    std::string dataFormatAt() const
    {
        return RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", reader_.lineNumber());
    }

    std::string_view bytes_;
    TextLineReader reader_;
    const TextImportSettings& settings_;
    const MeasureToolReadTuning tuning_;
    std::unique_ptr<CollectionDocument> document_;
    std::string message_;

    std::string raw_;
    std::string_view line_;
    std::vector<std::string_view> fields_;

    // A reading of the format line's columns: where its names put the spectrum, the name's column (the one
    // named SAMPLE_NAME, else the second; the sample number's is the first) and the columns of MeasureTool's
    // own colorants, RGB_R to CMYK_K, which hold numbers (text there is evidence: givenUpByText).
    struct Table {
        ColumnGrid grid;
        std::size_t nameColumn = 2;
        std::vector<std::size_t> colorants;
    };
    std::size_t indent_ = 0;            // the TABs the format line begins with
    std::optional<Table> indented_;     // its TABs all its indentation
    std::optional<Table> numberColumn_; // its last TAB a column of its own: where no column is SampleID
    bool indentedOpen_ = true, numberColumnOpen_ = true; // the readings the block's rows so far leave
    bool formatRead_ = false;
    const Table& table(bool numberColumn) const { return numberColumn ? *numberColumn_ : *indented_; }
    // A reading's own indentation: the format line's TABs, or all but the last, which is the nameless column.
    std::size_t indentOf(bool numberColumn) const { return numberColumn ? indent_ - 1 : indent_; }
    bool open(bool numberColumn) const { return numberColumn ? numberColumnOpen_ : indentedOpen_; }

    // A layout of a row: the reading of the format line, how many of the row's TABs are its indentation (the
    // TABs after them are empty first fields: an empty sample number, then an empty name), and its rank, 0 to
    // 2 (groupOf says which).
    struct Layout {
        bool numberColumn = false;
        std::size_t indent = 0;
        int rank = 0;
    };
    // The rows of a file that begin with the same number of TABs, in every block: the layouts open to them
    // (every layout the format line and those TABs offer, until a row has stood in some of them), and every
    // layout the format line and the TABs offer, open or not.
    struct Group {
        std::vector<Layout> layouts;
        std::vector<Layout> offered;
    };
    std::unordered_map<std::size_t, Group> groups_;
    Group& groupOf(std::size_t tabs);

    // How the present row stands in one layout.
    struct Standing {
        Layout layout;
        const Table* table = nullptr;
        std::size_t bad = 0; // the first value with no number; table->grid.count when every value is there
        // Given up by the text in its colorants (givenUpByText).
        bool givenUp = false;
        bool placed() const { return bad == table->grid.count && !givenUp; }
    };
    Standing standing(const Layout& l, const Group& g);
    bool colorantText(const Layout& l, const Table& t) const;
    void texts(const Layout& l, const Table& t, std::vector<std::string_view>& held) const;
    bool givenUpByText(const Layout& l, const Group& g);
    void newRow();
    // For the present row, once it is asked for: each layout the group offers that reads numbers in its
    // spectrum, whole or as far as the row goes, with the texts it holds in colorants.
    struct TextWitness {
        std::vector<std::string_view> texts;
        bool numbers = false; // as far as the row goes
    };
    std::vector<TextWitness> witnesses_;
    bool witnessed_ = false;
    std::vector<std::string_view> ownTexts_;
    std::optional<double> number(std::size_t field);
    bool same(const Standing& a, const Standing& b);
    std::vector<std::optional<double>> numbers_; // the present row's fields as numbers, from field 1
    std::vector<bool> parsed_;
    std::vector<Standing> standings_;
    std::vector<Layout> stood_;
    // The texts that the rows read under the format line hold in MeasureTool's own colorants: no later row is read
    // with one of them for its name where its TABs offer it another layout.
    std::unordered_set<std::string> heldTexts_;
    bool namedByHeldText(const Layout& l, const Group& g) const
    {
        return !heldTexts_.empty() && g.offered.size() > 1 &&
               heldTexts_.contains(std::string(FieldAt(fields_, l.indent + table(l.numberColumn).nameColumn)));
    }

    std::size_t sets_ = 0; // the NUMBER_OF_SETS in force: the latest line of it, the first until one is met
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
            } else if (EqualsIgnoreCase(key, "NUMBER_OF_SETS") && line_.data() == raw_.data()) {
                ok = numberOfSets();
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
    // A format line that begins with TABs is indented by them, or its last TAB stands for the sample number's
    // column with no name ("<TAB>SAMPLE_NAME..." over rows "1<TAB>A1..."): its rows tell which. Each reading is
    // a table of its own, with the spectrum where its names put it.
    indent_ = LeadingTabs(line_);
    std::vector<std::string_view> names(fields_.begin() + static_cast<std::ptrdiff_t>(indent_), fields_.end());
    const auto tableOf = [](const std::vector<std::string_view>& columns) -> std::optional<Table> {
        const auto grid = SpectrumPlace(columns);
        if (!grid)
            return std::nullopt;
        Table t;
        t.grid = *grid;
        for (std::size_t c = 1; c < grid->first; ++c)
            if (PlainName(FieldAt(columns, c)) == "samplename") {
                t.nameColumn = c;
                break;
            }
        static const std::array<std::string_view, 7> colorants{"rgbr", "rgbg", "rgbb", "cmykc", "cmykm", "cmyky", "cmykk"};
        for (std::size_t c = 1; c < grid->first; ++c)
            if (std::find(colorants.begin(), colorants.end(), PlainName(FieldAt(columns, c))) != colorants.end())
                t.colorants.push_back(c);
        return t;
    };
    indented_ = tableOf(names);
    numberColumn_.reset();
    const bool numberNamed =
        std::any_of(names.begin(), names.end(), [](std::string_view n) { return PlainName(n) == "sampleid"; });
    if (indent_ > 0 && !numberNamed) {
        names.insert(names.begin(), std::string_view{});
        numberColumn_ = tableOf(names);
    }
    if (!indented_ && !numberColumn_)
        return refuse(conversionError);
    indentedOpen_ = indented_.has_value();
    numberColumnOpen_ = numberColumn_.has_value();
    groups_.clear();
    heldTexts_.clear();
    formatRead_ = true;
    return true;
}

// END_DATA, as the keyword of a line or alone on its line behind TABs (the end of an indented block); a row
// behind a TAB whose name is END_DATA, its values after it, is a row.
bool MeasureToolReader::atEndData() const
{
    return EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA") || EqualsIgnoreCase(TrimBlanks(line_), "END_DATA");
}

// The layouts a row of `tabs` TABs may stand in. Each reading of the format line has its own indentation:
// the TABs the row shares with it are the table's, and the row's further TABs its indentation or the last one
// or two of them empty first fields (an empty sample number, then an empty name). So a row has at most three
// layouts in each reading, whatever its TABs, and is judged in time in proportion to its length.
//
// Indentation comes first. A layout is of the first rank where it reads the TABs the row and the format line
// both begin with as the format line's own indentation, as the indented reading does (and the nameless
// column's reading of a row with fewer TABs than the format line, none of them an empty field); of the second
// where the nameless column's reading takes the row's TAB that stands where the format line's last does for
// its indentation or its empty sample number, and the row's further TABs as that reading's own further TABs;
// of the third where it takes a TAB the row shares with its reading's indentation for an empty first field. A
// rank is judged only where none before it places the row.
MeasureToolReader::Group& MeasureToolReader::groupOf(std::size_t tabs)
{
    const auto [at, made] = groups_.try_emplace(tabs);
    Group& g = at->second;
    if (!made)
        return g;
    for (const bool numberColumn : {false, true}) {
        if (!(numberColumn ? numberColumn_ : indented_))
            continue;
        const std::size_t shared = std::min(tabs, indentOf(numberColumn));
        for (std::size_t empties = 0; empties <= 2 && empties <= tabs; ++empties) {
            const std::size_t k = tabs - empties;
            const int rank = k < shared ? 2 : numberColumn && tabs >= indent_ ? 1 : 0;
            g.layouts.push_back({numberColumn, k, rank});
        }
    }
    g.offered = g.layouts;
    return g;
}

std::optional<double> MeasureToolReader::number(std::size_t field)
{
    if (field < 1 || field > fields_.size())
        return std::nullopt;
    if (!parsed_[field]) {
        numbers_[field] = CgatsStrictNumber(fields_[field - 1]);
        parsed_[field] = true;
    }
    return numbers_[field];
}

// Whether a layout puts text where MeasureTool's own colorant columns hold numbers (an empty field is none).
bool MeasureToolReader::colorantText(const Layout& l, const Table& t) const
{
    return std::any_of(t.colorants.begin(), t.colorants.end(),
                       [&](std::size_t c) { return HoldsText(FieldAt(fields_, l.indent + c)); });
}

// The texts a layout holds in MeasureTool's own colorant columns, each once, in byte order.
void MeasureToolReader::texts(const Layout& l, const Table& t, std::vector<std::string_view>& held) const
{
    held.clear();
    for (const std::size_t c : t.colorants)
        if (const std::string_view f = FieldAt(fields_, l.indent + c); HoldsText(f))
            held.push_back(f);
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
}

// The present row's fields not yet read as numbers.
void MeasureToolReader::newRow()
{
    numbers_.assign(fields_.size() + 1, std::nullopt);
    parsed_.assign(fields_.size() + 1, false);
    witnessed_ = false;
}

// Text in MeasureTool's own colorant columns (RGB_R ... CMYK_K) is evidence by which texts they hold. A layout is
// given up where another layout the format line and the row's TABs offer (both readings, every turn) places the
// row, or reads numbers in its spectrum as far as a row cut short goes, and holds fewer texts in MeasureTool's
// own colorant columns, while the first holds in a colorant a text that the other holds in none of them (numbers
// or nothing in every colorant holds no text). A layout that reads as its name a text that a row before it under
// the format line holds in such a colorant is given up too, where the row's TABs offer another, and gives up
// none. So texts that the layouts hold alike tell nothing (n/a on every colorant of a paper patch, in one field
// or in four, and one field over), and a patch's name in a colorant gives its layout up.
bool MeasureToolReader::givenUpByText(const Layout& l, const Group& g)
{
    texts(l, table(l.numberColumn), ownTexts_);
    if (ownTexts_.empty())
        return false;
    if (!witnessed_) {
        witnesses_.resize(g.offered.size());
        for (std::size_t i = 0; i < g.offered.size(); ++i) {
            const Layout& m = g.offered[i];
            const Table& t = table(m.numberColumn);
            TextWitness& w = witnesses_[i];
            w.numbers = !namedByHeldText(m, g);
            const std::size_t from = m.indent + t.grid.first;
            for (std::size_t k = 0; k < t.grid.count && from + k <= fields_.size() && w.numbers; ++k)
                w.numbers = number(from + k).has_value();
            texts(m, t, w.texts);
        }
        witnessed_ = true;
    }
    return std::any_of(witnesses_.begin(), witnesses_.end(), [&](const TextWitness& w) {
        return w.numbers && w.texts.size() < ownTexts_.size() &&
               !std::includes(w.texts.begin(), w.texts.end(), ownTexts_.begin(), ownTexts_.end());
    });
}

// How the row stands in a layout of the group.
MeasureToolReader::Standing MeasureToolReader::standing(const Layout& l, const Group& g)
{
    Standing st{l, &table(l.numberColumn), 0};
    st.givenUp = namedByHeldText(l, g) || givenUpByText(l, g);
    const std::size_t from = l.indent + st.table->grid.first;
    while (st.bad < st.table->grid.count && number(from + st.bad))
        ++st.bad;
    return st;
}

// Whether two layouts read the row alike: the same name and the same values at the same wavelengths.
bool MeasureToolReader::same(const Standing& a, const Standing& b)
{
    const ColumnGrid& ga = a.table->grid;
    const ColumnGrid& gb = b.table->grid;
    if (ga.start != gb.start || ga.step != gb.step || ga.count != gb.count ||
        NameField(FieldAt(fields_, a.layout.indent + a.table->nameColumn)) !=
            NameField(FieldAt(fields_, b.layout.indent + b.table->nameColumn)))
        return false;
    for (std::size_t k = 0; k < ga.count; ++k)
        if (*number(a.layout.indent + ga.first + k) != *number(b.layout.indent + gb.first + k))
            return false;
    return true;
}

// The name and the values of the data row in fields_, in the one layout its fields leave (groupOf gives the
// layouts). A layout places the row where every column of the spectrum holds a number (a field in quotes is
// text, never a number), the row fills its table (fields beyond it are values beyond the last name) and the
// text in its colorants does not give it up (givenUpByText): text in MeasureTool's own colorant columns (RGB_R
// ... CMYK_K) is evidence by which texts they hold, so a colorant "A1" where another layout puts a number, or
// the patch's name beside an n/a that the other layout holds too, shows the layout wrong, and a colorant "n/a"
// that every such layout holds shows nothing. The sample number and the name hold what they may, and so does any
// other column (STATUS, DATE, R, C100): text there shows nothing, since such a column holds text in one file and
// numbers in another. A rank of layouts is judged only where none before it places the row. Where the layouts
// that place the row give different names or values, the file is refused at the row; where one places it, or all
// agree, the row is read.
//
// One reading for the whole file, in every block: the rows that begin with the same TABs stand in the layouts
// the row before them with those TABs stood in (and the layouts of a later rank that read that row alike), so
// that a row cut short is refused rather than read one column over; a row that begins with other TABs is
// judged by its own fields. Both readings of the format line are open to the first row; one that a row did not
// stand in is given up for the rest of the file. A row with one layout open is read by the same rule, its
// values straight in.
bool MeasureToolReader::readRow(Specimen& s)
{
    Group& group = groupOf(LeadingTabs(line_));
    std::erase_if(group.layouts, [&](const Layout& l) { return !open(l.numberColumn); });
    if (group.layouts.empty())
        return refuse(dataFormatAt());
    const auto refuseAt = [&](const Standing& st) {
        const ColumnGrid& g = st.table->grid;
        return refuse(RefusalAt(kCgatsNotANumber, reader_.lineNumber(),
                                "nm" + std::to_string(g.start + g.step * static_cast<std::int64_t>(st.bad))));
    };
    const auto take = [&](const Standing& st) {
        const ColumnGrid& grid = st.table->grid;
        s.Id1 = NameField(FieldAt(fields_, st.layout.indent + st.table->nameColumn));
        s.DataStart = grid.start;
        s.DataEnd = grid.end;
        s.DataInc = grid.step;
        if (!s.ResizeSampledData(static_cast<std::int64_t>(grid.count)))
            return refuse(std::string(kMeasureToolConversionError) + s.Id1 + " value " +
                          std::to_string(kMaxSampledValues));
        return true;
    };
    // What the row leaves open: the layouts it stood in, and the readings they belong to.
    const auto leave = [&](auto&& layouts) {
        bool indented = false, numberColumn = false;
        group.layouts.clear();
        for (const auto& l : layouts) {
            group.layouts.push_back(l);
            (l.numberColumn ? numberColumn : indented) = true;
        }
        indentedOpen_ = indentedOpen_ && indented;
        numberColumnOpen_ = numberColumnOpen_ && numberColumn;
    };

    // One layout open, as in most files: its values read straight into the specimen.
    // Only a row with text in a colorant needs the other layouts looked at.
    if (group.layouts.size() == 1 && tuning_.oneLayoutStraightIn &&
        !colorantText(group.layouts.front(), table(group.layouts.front().numberColumn)) &&
        !namedByHeldText(group.layouts.front(), group)) {
        const Layout l = group.layouts.front();
        Standing st{l, &table(l.numberColumn), 0};
        if (!take(st))
            return false;
        const std::size_t from = l.indent + st.table->grid.first;
        for (; st.bad < st.table->grid.count; ++st.bad) {
            const auto v = CgatsStrictNumber(FieldAt(fields_, from + st.bad));
            if (!v)
                return refuseAt(st);
            s.DataOriginal[st.bad] = *v;
        }
        leave(std::array<Layout, 1>{l});
        return true;
    }

    newRow();
    standings_.clear();
    // A rank is judged only where none before it places the row.
    int placing = 0;
    for (; placing <= 2; ++placing) {
        for (const Layout& l : group.layouts)
            if (l.rank == placing)
                standings_.push_back(standing(l, group));
        if (std::any_of(standings_.begin(), standings_.end(), [](const Standing& st) { return st.placed(); }))
            break;
    }
    // A row short of a value, or with text where a value stands, is told at the value that the layout
    // reaching furthest lacks; one whose every layout the text in its colorants gives up stands nowhere.
    const Standing* furthest = nullptr;
    for (const Standing& st : standings_)
        if (!st.givenUp && (!furthest || st.bad > furthest->bad))
            furthest = &st;
    if (!furthest)
        return refuse(dataFormatAt());
    if (std::none_of(standings_.begin(), standings_.end(), [](const Standing& st) { return st.placed(); }))
        return refuseAt(*furthest);
    std::erase_if(standings_, [](const Standing& st) { return !st.placed(); });
    for (const Standing& st : standings_)
        if (!same(st, standings_.front()))
            return refuse(dataFormatAt());
    // Text in a colorant that the layout placing the row still holds rules nothing out, but it shows the row
    // written otherwise than the rows before it with its TABs, whose colorants held numbers there: what they
    // settled is no guide to it. It is read only where the layouts its own fields leave (every layout offered to
    // it in the readings still open, judged in turns as for the first row of its TABs) read it as the group's do.
    if (colorantText(standings_.front().layout, *standings_.front().table)) {
        bool own = false;
        for (int rank = 0; rank <= 2 && !own; ++rank)
            for (const Layout& l : group.offered)
                if (l.rank == rank && open(l.numberColumn))
                    if (const Standing st = standing(l, group); st.placed()) {
                        if (!same(st, standings_.front()))
                            return refuse(dataFormatAt());
                        own = true;
                    }
    }

    // The layouts of a later rank that read the row as the one that placed it does stay open to the rows after
    // it with these TABs, for a row that the earlier rank no longer places (its reading given up by a row
    // between).
    stood_.clear();
    for (const Standing& st : standings_)
        stood_.push_back(st.layout);
    for (const Layout& l : group.layouts)
        if (l.rank > placing)
            if (const Standing st = standing(l, group); st.placed() && same(st, standings_.front()))
                stood_.push_back(l);
    leave(stood_);
    const Standing& st = standings_.front();
    texts(st.layout, *st.table, ownTexts_);
    for (const std::string_view text : ownTexts_)
        heldTexts_.emplace(text);
    if (!take(st))
        return false;
    for (std::size_t k = 0; k < st.table->grid.count; ++k)
        s.DataOriginal[k] = *number(st.layout.indent + st.table->grid.first + k);
    return true;
}

// A NUMBER_OF_SETS line, its keyword at the very start of the line and followed by a TAB: the count of the
// blocks after it, each read as the first line's count is.
bool MeasureToolReader::numberOfSets()
{
    const auto count = CgatsStrictInteger(FieldAt(fields_, 2));
    if (!count)
        return refuse(RefusalAt(kCgatsNotANumber, reader_.lineNumber(), "NUMBER_OF_SETS"));
    if (*count < 0 || static_cast<std::uint64_t>(*count) > kMaxImportedSpecimens)
        return refuse(std::string(kSpecimenStorageError));
    sets_ = static_cast<std::size_t>(*count);
    return true;
}

// The rows of one block, each a specimen of its own after those of the blocks before it: up to the
// NUMBER_OF_SETS in force at its BEGIN_DATA, or to an END_DATA before them.
bool MeasureToolReader::dataRows()
{
    blockRead_ = true;
    // The blocks under one format line share it and its one writer: what the rows of earlier blocks settled
    // (a reading given up, the layouts of a group) holds for this block's rows as well.
    auto& specimens = document_->specimens();
    for (std::size_t row = 0; row < sets_; ++row) {
        // A block shorter than NUMBER_OF_SETS ends at END_DATA; a file that ends first was cut.
        if (!nextNonEmptyLine(LineStart::KeepsTab))
            return refuse(RefusalAt(kCgatsCutBlock, reader_.lineNumber()));
        if (atEndData())
            return true;
        if (!formatRead_)
            return refuse(std::string(kMeasureToolConversionError) + std::string(FieldAt(fields_, 2)) + " value 0");
        // The blocks together within the import's limit of specimens.
        if (specimens.size() >= kMaxImportedSpecimens)
            return refuse(std::string(kSpecimenStorageError));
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

TextImportResult ReadMeasureToolTextTuned(std::string_view bytes, const TextImportSettings& settings,
                                          const MeasureToolReadTuning& tuning)
{
    MeasureToolReader reader(bytes, settings, tuning);
    return reader.run();
}

TextImportResult ReadMeasureToolText(std::string_view bytes, const TextImportSettings& settings)
{
    return ReadMeasureToolTextTuned(bytes, settings, {});
}

} // namespace kv
