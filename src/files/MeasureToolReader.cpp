// MeasureTool text: a CGATS-like header of TAB-separated keyword lines, one format line naming the
// columns, and one data row per specimen. Columns are found by position: the chart kind fixes where the
// spectrum begins, and the wavelengths come from the numbers that end the column names.
#include "files/CgatsReader.h"

#include "base/TextLines.h"
#include "files/CgatsLine.h"
#include "files/CollectionFile.h"

#include <cctype>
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

// The wavelength a spectral column's name gives after its letters ("nm380" gives 380, "nm1000" 1000, and
// "nm380.0" 380); nothing when the rest is no whole number (a fraction would put the values on another
// grid) or has more digits than any wavelength.
std::optional<std::int64_t> ColumnWavelength(std::string_view name)
{
    std::size_t begin = 0;
    while (begin < name.size() && (std::isalpha(static_cast<unsigned char>(name[begin])) || name[begin] == '_'))
        ++begin;
    const auto wavelength = CgatsStrictInteger(name.substr(begin));
    if (!wavelength || *wavelength < 0 || *wavelength > 999'999'999)
        return std::nullopt;
    return wavelength;
}

// The first run of digits in a column's name, whatever stands around it (" nm380", "380nm", "nm380.5" and a
// quoted "nm380" each give 380): what a person reads as the column's wavelength where the reader's own rule
// does not take the name.
std::optional<std::int64_t> DigitsInName(std::string_view name)
{
    std::size_t begin = 0;
    while (begin < name.size() && !std::isdigit(static_cast<unsigned char>(name[begin])))
        ++begin;
    std::size_t end = begin;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])))
        ++end;
    if (begin == end || end - begin > 9)
        return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = begin; i < end; ++i)
        value = value * 10 + (name[i] - '0');
    return value;
}

// A spectral grid as the format line shows it from one column on: its first, second and last wavelengths
// rising in whole steps, within the reader's limit of sampled values, a column for each wavelength.
struct ColumnGrid {
    std::int64_t start = 0;
    std::int64_t step = 0;
    std::int64_t end = 0;
    std::size_t count = 0;
};

std::optional<ColumnGrid> GridFrom(const std::vector<std::string_view>& fields, std::size_t f)
{
    if (fields.size() < f + 1)
        return std::nullopt;
    const auto first = ColumnWavelength(FieldAt(fields, f));
    const auto second = ColumnWavelength(FieldAt(fields, f + 1));
    const auto last = ColumnWavelength(FieldAt(fields, fields.size()));
    if (!first || !second || !last)
        return std::nullopt;
    ColumnGrid grid{*first, *second - *first, *last, 0};
    // A step of 0, falling wavelengths, an end between two steps or more columns than wavelengths would put
    // values at wavelengths they were not measured at.
    if (grid.step <= 0 || grid.end < grid.start || (grid.end - grid.start) % grid.step != 0)
        return std::nullopt;
    const std::int64_t count = (grid.end - grid.start) / grid.step + 1;
    if (count > kMaxSampledValues || static_cast<std::size_t>(count) != fields.size() - f + 1)
        return std::nullopt;
    grid.count = static_cast<std::size_t>(count);
    return grid;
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
    // Next line that is not empty once trimmed, split at TABs; false at the end of the file.
    bool nextNonEmptyLine();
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

    // Where the chart kind's marks put the spectrum, and where the format line shows it begins.
    std::size_t chartSpectralField_ = 3;
    std::size_t firstSpectralField_ = 3;
    std::size_t sets_ = 0;
    std::size_t rowsRead_ = 0;
    bool gridRead_ = false;
    bool blockRead_ = false; // a BEGIN_DATA line met
    std::int64_t start_ = 0;
    std::int64_t step_ = 0;
    std::int64_t end_ = 0;
    std::size_t valueCount_ = 0;
    // The header's values: the same for every specimen, whichever line came first.
    Specimen header_;
};

bool MeasureToolReader::nextNonEmptyLine()
{
    while (reader_.readLine(raw_)) {
        line_ = TrimBlanks(raw_);
        if (!line_.empty()) {
            SplitTabFields(line_, fields_);
            return true;
        }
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
    if (HoldsMarkBeforeLastLine(bytes_, "RGB_R"))
        chartSpectralField_ = 6;
    else if (HoldsMarkBeforeLastLine(bytes_, "CMYK_C"))
        chartSpectralField_ = 7;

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
        if (ok && !blockRead_ && (sets_ > 0 || gridRead_))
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
    if (!nextNonEmptyLine())
        return refuse(conversionError);
    auto grid = GridFrom(fields_, chartSpectralField_);
    if (!grid)
        return refuse(conversionError);
    // A mark met outside the colorant columns (a patch named "RGB_Red") or three colorants where the mark
    // says four make the chart kind's field fall inside the spectrum: the columns before it that name the
    // grid's earlier wavelengths belong to it. Colorant names that end in digits ("RGB_R1", "C100") name none.
    std::size_t f = chartSpectralField_;
    while (f > 3 && grid->count < static_cast<std::size_t>(kMaxSampledValues) &&
           ColumnWavelength(FieldAt(fields_, f - 1)) == grid->start - grid->step) {
        --f;
        grid->start -= grid->step;
        ++grid->count;
    }
    // Columns further before that name those wavelengths in a form the reader does not take (" nm380",
    // "380nm") are a spectrum that begins before them: reading on would drop its first values unsaid, so the
    // file is refused as one whose names the reader cannot take.
    for (std::size_t k = 3; k < f; ++k) {
        const auto named = DigitsInName(FieldAt(fields_, k));
        if (named && *named == grid->start - static_cast<std::int64_t>(f - k) * grid->step)
            return refuse(conversionError);
    }
    firstSpectralField_ = f;
    start_ = grid->start;
    step_ = grid->step;
    end_ = grid->end;
    valueCount_ = grid->count;
    gridRead_ = true;
    return true;
}

bool MeasureToolReader::dataRows()
{
    blockRead_ = true;
    auto& specimens = document_->specimens();
    for (; rowsRead_ < sets_; ++rowsRead_) {
        // A block shorter than NUMBER_OF_SETS ends at END_DATA; a file that ends first was cut.
        if (!nextNonEmptyLine())
            return refuse(RefusalAt(kCgatsCutBlock, reader_.lineNumber()));
        if (EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA"))
            return true;
        if (!gridRead_)
            return refuse(std::string(kMeasureToolConversionError) + std::string(FieldAt(fields_, 2)) + " value 0");
        auto s = std::make_shared<Specimen>();
        s->Type = SpectrumType::Reflective;
        s->Id1 = NameField(FieldAt(fields_, 2));
        s->DataStart = start_;
        s->DataEnd = end_;
        s->DataInc = step_;
        s->ResizeSampledData(static_cast<std::int64_t>(valueCount_));
        for (std::size_t k = 0; k < valueCount_; ++k) {
            const auto v = CgatsStrictNumber(FieldAt(fields_, firstSpectralField_ + k));
            if (!v)
                return refuse(RefusalAt(kCgatsNotANumber, reader_.lineNumber(),
                                        "nm" + std::to_string(start_ + step_ * static_cast<std::int64_t>(k))));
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
