// The exchange text reader, versions 3.0 and 5.0 in one engine on the CGATS tokenizer. A file is read
// whole into a fresh document; any fault refuses the whole file with the line it was found on.
#include "files/ExchangeText.h"

#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "files/CgatsLine.h"
#include "files/CollectionFile.h"
#include "model/ParallelMap.h"

#include <array>
#include <cmath>
#include <new>
#include <optional>
#include <variant>

namespace kv {
namespace {

enum class Key {
    None,
    AcquireNote,
    Created,
    Instrumentation,
    InstrumentSerial, // version 5 only
    Manufacturer,
    Material,
    Model,
    Aperture,
    Filter,
    Geometry,
    Source,
    Note,
    Originator,
    ProdDate,
    Backing,
    Serial,
    SpectrumType,
    Surface,
    Count,
    // not kept among the block's values
    Measurements,
    Illuminant, // version 5 only
    Descriptor,
    NumberOfFields,
    NumberOfSets,
    BeginDataFormat,
    BeginData,
};

struct KeywordRow {
    std::string_view word;
    Key key;
    std::string Specimen::*property; // where a block's value goes; null for the others
};

constexpr std::array kKeywords{
    KeywordRow{"ACQUIRE_NOTE", Key::AcquireNote, &Specimen::AcquireNote},
    KeywordRow{"CREATED", Key::Created, &Specimen::AcquireDate},
    KeywordRow{"INSTRUMENTATION", Key::Instrumentation, &Specimen::Instrument},
    KeywordRow{"INSTRUMENT_SERIAL_NUMBER", Key::InstrumentSerial, &Specimen::InstrSerNum},
    KeywordRow{"MANUFACTURER", Key::Manufacturer, &Specimen::Manufacturer},
    KeywordRow{"MATERIAL", Key::Material, &Specimen::Material},
    KeywordRow{"MODEL", Key::Model, &Specimen::Model},
    KeywordRow{"MEASUREMENT_APERTURE", Key::Aperture, &Specimen::Aperture},
    KeywordRow{"MEASUREMENT_FILTER", Key::Filter, &Specimen::Filter},
    KeywordRow{"MEASUREMENT_GEOMETRY", Key::Geometry, &Specimen::Geometry},
    KeywordRow{"MEASUREMENT_SOURCE", Key::Source, &Specimen::InstrIlluminant},
    KeywordRow{"NOTE", Key::Note, &Specimen::Note},
    KeywordRow{"ORIGINATOR", Key::Originator, &Specimen::Originator},
    KeywordRow{"PROD_DATE", Key::ProdDate, &Specimen::ProductionDate},
    KeywordRow{"SAMPLE_BACKING", Key::Backing, &Specimen::Backing},
    KeywordRow{"SERIAL", Key::Serial, &Specimen::SerialNumber},
    KeywordRow{"SPECTRUM_TYPE", Key::SpectrumType, nullptr},
    KeywordRow{"SURFACE", Key::Surface, &Specimen::Surface},
    KeywordRow{"NSAMPLES", Key::Measurements, nullptr},
    KeywordRow{"NMEASUREMENTS", Key::Measurements, nullptr},
    KeywordRow{"ILLUMINANT", Key::Illuminant, nullptr},
    KeywordRow{"FILE_DESCRIPTOR", Key::Descriptor, nullptr},
    KeywordRow{"NUMBER_OF_FIELDS", Key::NumberOfFields, nullptr},
    KeywordRow{"NUMBER_OF_SETS", Key::NumberOfSets, nullptr},
    KeywordRow{"BEGIN_DATA_FORMAT", Key::BeginDataFormat, nullptr},
    KeywordRow{"BEGIN_DATA", Key::BeginData, nullptr},
};

constexpr std::array<std::string_view, 30> kIlluminantWords{
    "A",     "C",     "D50",   "D55",   "D65",    "D75",     "E",     "F1",    "F2",   "F3",
    "F4",    "F5",    "F6",    "F7",    "F8",     "F9",      "F10",   "F11",   "F12",  "LEDB1",
    "LEDB2", "LEDB3", "LEDB4", "LEDB5", "LEDBH1", "LEDRGB1", "LEDV1", "LEDV2", "ID50", "ID65"};

// Writers of either version may have used "." or ","; both are read. A field that must hold a number and
// does not refuses the file.
std::optional<double> FileNumber(std::string_view text) { return CgatsStrictNumber(text); }
std::optional<std::int64_t> FileInteger(std::string_view text) { return CgatsStrictInteger(text); }

// Wavelengths beyond this are no wavelengths; bounding them keeps the grid arithmetic exact.
constexpr std::int64_t kMaxWavelength = 1'000'000'000;
bool WavelengthInRange(std::int64_t w) { return w >= -kMaxWavelength && w <= kMaxWavelength; }

// The identifier of a record field: the text after its first double quote, up to the next one.
std::string IdentifierOf(std::string_view field)
{
    const std::size_t open = field.find('"');
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = field.find('"', open + 1);
    return std::string(field.substr(open + 1, close == std::string_view::npos ? std::string_view::npos
                                                                              : close - open - 1));
}

std::optional<SpectrumType> KindOf(std::string_view word)
{
    constexpr std::array<std::pair<std::string_view, SpectrumType>, 5> kinds{{
        {"Emissive-light", SpectrumType::EmissiveLight},
        {"Emissive-monitor", SpectrumType::EmissiveMonitor},
        {"Observer", SpectrumType::Observer},
        {"Reflective", SpectrumType::Reflective},
        {"Transmissive", SpectrumType::Transmissive},
    }};
    for (const auto& [w, t] : kinds)
        if (EqualsIgnoreCase(word, w))
            return t;
    return std::nullopt;
}

bool HoldsMarkBeforeLastLine(std::string_view bytes, std::string_view mark)
{
    TextLineReader reader(bytes);
    std::string line;
    while (reader.readLine(line))
        if (ContainsIgnoreCase(line, mark))
            return !reader.atEnd();
    return false;
}

class Refusal {};

// What a data block's records are read by: the format and header values in force when the block began.
// Nothing in a block changes them, so every record of it can be read on its own.
struct BlockFormat {
    bool v5 = true;
    bool drawWithSpecimenColor = false;
    std::int64_t fieldCount = 0;
    std::vector<std::string> names; // the format's field names, to say which one a refusal concerns
    std::size_t idColumn[3] = {0, 0, 0};
    std::size_t startColumn = 0, endColumn = 0, incColumn = 0; // version 3
    std::size_t spectralColumn = 0;                            // 0: none named
    std::array<std::string, static_cast<std::size_t>(Key::Count)> header;
    std::int64_t measurements = 0;
    std::optional<SpectrumType> kind;
};

struct PendingRecord {
    std::shared_ptr<const BlockFormat> format;
    std::string text;                     // the record's lines, converted and joined
    std::size_t line = 0;                 // the line it starts on
    std::vector<std::uint32_t> lineFields; // the fields each of its lines holds
};

struct RecordResult {
    std::shared_ptr<Specimen> specimen;
    std::string message; // the refusal, naming the record's line
};

RecordResult RefusedRecord(std::string_view message, std::size_t line)
{
    return {nullptr, std::string(message) + std::to_string(line)};
}

// A refusal of a field of a record: the line the field stands on, and its name.
class FieldRefusal {
public:
    FieldRefusal(const PendingRecord& record, std::size_t p) : record_(record), p_(p) {}
    RecordResult result() const
    {
        std::size_t line = record_.line;
        std::size_t before = 0;
        for (std::size_t l = 0; l + 1 < record_.lineFields.size() && before + record_.lineFields[l] < p_; ++l) {
            before += record_.lineFields[l];
            ++line;
        }
        const auto& names = record_.format->names;
        // A value past the named fields (a version 3 record of more values than its format names) is one of
        // the spectral values.
        const std::size_t at = p_ >= 1 && p_ <= names.size() ? p_ : record_.format->spectralColumn;
        const std::string_view name = at >= 1 && at <= names.size() ? std::string_view(names[at - 1]) : "";
        return {nullptr, RefusalAt(kExchangeNotANumber, line, name)};
    }

private:
    const PendingRecord& record_;
    std::size_t p_;
};

using FillOutcome = std::variant<std::monostate, std::string_view, FieldRefusal>;

// Pairs of wavelength and value from the first SPECTRAL_NM column to the record's last declared field; the
// first two wavelengths give start and step, and every other must stand at that step.
FillOutcome FillSpectrumV5(const PendingRecord& r, const std::vector<std::string_view>& fields, Specimen& s)
{
    const BlockFormat& f = *r.format;
    const std::size_t p = f.spectralColumn;
    const auto first = static_cast<std::int64_t>(p);
    const std::int64_t n = f.fieldCount >= first ? (f.fieldCount - first + 1) / 2 : 0;
    if (n > kMaxSampledValues)
        return kExchangeTooManyValues;
    if (n < 2)
        return kExchangeBadStep;
    const auto start = FileInteger(FieldAt(fields, p));
    if (!start)
        return FieldRefusal(r, p);
    const auto second = FileInteger(FieldAt(fields, p + 2));
    if (!second)
        return FieldRefusal(r, p + 2);
    if (!WavelengthInRange(*start) || !WavelengthInRange(*second) || *second <= *start ||
        !WavelengthInRange(*start + (n - 1) * (*second - *start)))
        return kExchangeBadStep;
    s.DataStart = *start;
    s.DataInc = *second - *start;
    s.DataEnd = *start + (n - 1) * s.DataInc;
    s.ResizeSampledData(n);
    for (std::int64_t k = 0; k < n; ++k) {
        const std::size_t at = p + 2 * static_cast<std::size_t>(k);
        const auto w = FileInteger(FieldAt(fields, at));
        if (!w)
            return FieldRefusal(r, at);
        if (*w != s.DataStart + k * s.DataInc)
            return kExchangeBadStep;
        const auto v = FileNumber(FieldAt(fields, at + 1));
        if (!v)
            return FieldRefusal(r, at + 1);
        s.DataOriginal[static_cast<std::size_t>(k)] = *v;
    }
    return {};
}

// Start, end and step in their own columns, the values from the first SPECTRAL_VAL column on, as many as
// start, end and step make; a record that holds fewer is cut. A spectrum of one value has no step and is
// refused as version 5's is.
FillOutcome FillSpectrumV3(const PendingRecord& r, const std::vector<std::string_view>& fields, Specimen& s)
{
    const BlockFormat& f = *r.format;
    const auto start = FileInteger(FieldAt(fields, f.startColumn));
    if (!start)
        return FieldRefusal(r, f.startColumn);
    const auto end = FileInteger(FieldAt(fields, f.endColumn));
    if (!end)
        return FieldRefusal(r, f.endColumn);
    const auto step = FileInteger(FieldAt(fields, f.incColumn));
    if (!step)
        return FieldRefusal(r, f.incColumn);
    if (*step <= 0 || !WavelengthInRange(*start) || !WavelengthInRange(*end) || *end - *start < *step)
        return kExchangeBadStep;
    const double count = std::trunc(static_cast<double>(*end - *start) / static_cast<double>(*step) + 1.0);
    if (count > static_cast<double>(kMaxSampledValues))
        return kExchangeTooManyValues;
    const auto n = static_cast<std::int64_t>(count);
    s.DataStart = *start;
    s.DataEnd = *end;
    s.DataInc = *step;
    s.ResizeSampledData(n);
    for (std::int64_t k = 0; k < n; ++k) {
        const std::size_t at = f.spectralColumn + static_cast<std::size_t>(k);
        const auto v = FileNumber(FieldAt(fields, at));
        if (!v)
            return FieldRefusal(r, at);
        s.DataOriginal[static_cast<std::size_t>(k)] = *v;
    }
    return {};
}

// One record into a specimen: pure, so that the records of a file are read on every core.
RecordResult ReadRecord(const PendingRecord& record)
{
    const BlockFormat& f = *record.format;
    if (f.spectralColumn == 0)
        return RefusedRecord(kExchangeNoSpectralColumn, record.line);
    std::vector<std::string_view> fields;
    SplitTabFields(record.text, fields);
    auto s = std::make_shared<Specimen>();
    s->Id1 = IdentifierOf(FieldAt(fields, f.idColumn[0]));
    s->Id2 = IdentifierOf(FieldAt(fields, f.idColumn[1]));
    s->Id3 = IdentifierOf(FieldAt(fields, f.idColumn[2]));
    const FillOutcome filled = f.v5 ? FillSpectrumV5(record, fields, *s) : FillSpectrumV3(record, fields, *s);
    if (const auto* message = std::get_if<std::string_view>(&filled))
        return RefusedRecord(*message, record.line);
    if (const auto* field = std::get_if<FieldRefusal>(&filled))
        return field->result();
    for (const auto& row : kKeywords)
        if (row.property && static_cast<std::size_t>(row.key) < f.header.size())
            (*s).*row.property = f.header[static_cast<std::size_t>(row.key)];
    s->NMeasurements = f.measurements;
    s->Type = f.kind.value_or(SpectrumType::EmissiveLight);
    s->DrawWithSpecColor = f.drawWithSpecimenColor;
    return {std::move(s), {}};
}

// The file's illuminant when it names a built-in one; else the collection's, and the custom code only with a
// custom light to compute under.
void FinishViewing(CollectionViewing& viewing, const std::optional<int>& illuminant)
{
    if (illuminant)
        viewing.setIlluminant(*illuminant);
    else if (viewing.illuminant == CodeOf(Illuminant::Custom) &&
             !(viewing.customIlluminantDefined && viewing.customIlluminant))
        viewing.setIlluminant(CodeOf(kDefaultIlluminant));
}

class ExchangeEngine {
public:
    ExchangeEngine(std::string_view bytes, ExchangeVersion version, const TextImportSettings& settings,
                   bool computeColorimetry)
        : bytes_(bytes), reader_(bytes), version_(version), settings_(settings),
          computeColorimetry_(computeColorimetry)
    {
    }

    TextImportResult run();
    // Reads one piece of the file on its own (see ReadInPieces); the file's first piece holds its version line.
    struct PieceOutcome readPiece(bool first, bool last);

private:
    bool nextLine();
    void header();
    void headerLine();
    void formatBlock();
    void dataBlock();
    bool gatherRow();
    void readRecords();
    [[noreturn]] void refuseAtLine(std::string_view message)
    {
        message_ = std::string(message) + std::to_string(reader_.lineNumber());
        throw Refusal{};
    }
    [[noreturn]] void refuseField(std::string_view field)
    {
        message_ = RefusalAt(kExchangeNotANumber, reader_.lineNumber(), field);
        throw Refusal{};
    }
    std::int64_t headerInteger(std::string_view keyword)
    {
        const auto n = FileInteger(FieldAt(fields_, 2));
        if (!n)
            refuseField(keyword);
        return *n;
    }

    bool v5() const { return version_ == ExchangeVersion::V5; }

    std::string_view bytes_;
    TextLineReader reader_;
    ExchangeVersion version_;
    const TextImportSettings& settings_;
    bool computeColorimetry_;
    std::unique_ptr<CollectionDocument> document_;
    std::string message_;

    std::string raw_;
    std::string line_;
    std::vector<std::string_view> fields_;
    std::string row_;
    std::size_t rowLine_ = 0;
    std::vector<std::uint32_t> rowLineFields_;

    // The current block's format and header values. The header values are cleared when a data block
    // ends, so that a line the next block leaves out (an empty manufacturer, say) does not lend it the
    // previous block's value.
    BlockFormat format_;
    std::optional<int> illuminant_; // the last built-in illuminant a block named
    std::size_t announced_ = 0;
    std::vector<PendingRecord> records_;

    // A piece read on its own knows nothing of the pieces before it: what it would have taken from them is
    // noted, so that its reading can be checked against them in file order.
    bool piece_ = false;
    bool pieceFieldCount_ = false, pieceFormat_ = false;
    unsigned pieceColumns_ = 0; // the columns its own format lines named (bits: ids 0-2, start, end, step)
    unsigned inheritedColumns_ = 0; // the columns its data block took from before it
    std::vector<std::int64_t> pieceSets_;
    std::optional<std::string> pieceDescription_;
    int pieceDataBlocks_ = 0;
    bool pieceIrregular_ = false;
};

// What one piece of a file gave when read on its own.
struct PieceOutcome {
    bool regular = false; // read without refusal and without needing anything of the pieces before it
    std::vector<std::shared_ptr<Specimen>> specimens;
    std::vector<std::int64_t> sets; // the NUMBER_OF_SETS values, in order
    std::optional<int> illuminant;
    std::optional<std::string> description;
    unsigned inheritedColumns = 0;
    unsigned columns = 0;
    std::array<std::size_t, 6> columnValues{};
};

// A line ConvertLine would give back as it stands, closed by a TAB: printable ASCII without blanks or quotes,
// its fields separated by single TABs. Most lines of a record are such lines.
bool IsPlainTabLine(std::string_view line)
{
    if (line.empty() || line.front() == '\t')
        return false;
    char previous = 0;
    for (const char c : line) {
        if (c == '\t') {
            if (previous == '\t')
                return false;
        } else if (c <= ' ' || c == '"' || c >= 127) {
            return false;
        }
        previous = c;
    }
    return true;
}

bool ExchangeEngine::nextLine()
{
    if (!reader_.readLine(raw_))
        return false;
    if (IsPlainTabLine(raw_)) {
        line_.assign(raw_);
        if (line_.back() != '\t')
            line_.push_back('\t');
    } else {
        line_ = ConvertLine(raw_);
    }
    SplitTabFields(line_, fields_);
    return true;
}

TextImportResult ExchangeEngine::run()
{
    TextImportResult result;
    if (!HoldsMarkBeforeLastLine(bytes_, v5() ? "SPECTRAL_NM" : "SPECTRAL_START")) {
        result.message = std::string(kExchangeNoSpectralData);
        return result;
    }
    document_ = std::make_unique<CollectionDocument>();
    format_.v5 = v5();
    format_.drawWithSpecimenColor = settings_.drawWithSpecimenColor;
    CollectionViewing viewing = settings_.viewing;
    try {
        std::string first;
        reader_.readLine(first); // the version line, already recognised
        std::optional<std::string> structural;
        try {
            while (nextLine())
                header();
        } catch (const Refusal&) {
            structural = std::move(message_);
        }
        // The records gathered before a fault in the file's structure come earlier in it, so a refusal of
        // theirs is the one to show.
        readRecords();
        if (structural) {
            message_ = std::move(*structural);
            throw Refusal{};
        }
    } catch (const Refusal&) {
        result.message = std::move(message_);
        return result;
    } catch (const std::bad_alloc&) {
        result.message = std::string(kSpecimenStorageError);
        return result;
    }
    FinishViewing(viewing, illuminant_);
    document_->setViewing(std::move(viewing));
    if (computeColorimetry_)
        ComputeImportedColorimetry(*document_);
    result.document = std::move(document_);
    return result;
}

void ExchangeEngine::header()
{
    if (!piece_)
        return headerLine();
    const std::string_view word = FieldAt(fields_, 1);
    if (EqualsIgnoreCase(word, "NUMBER_OF_FIELDS"))
        pieceFieldCount_ = true;
    else if (EqualsIgnoreCase(word, "BEGIN_DATA_FORMAT") && !pieceFieldCount_)
        pieceIrregular_ = true;
    else if (EqualsIgnoreCase(word, "BEGIN_DATA_FORMAT"))
        pieceFormat_ = true;
    else if (EqualsIgnoreCase(word, "BEGIN_DATA")) {
        if (!pieceFieldCount_ || !pieceFormat_ || pieceDataBlocks_ > 0)
            pieceIrregular_ = true;
        inheritedColumns_ = ~pieceColumns_ & 0x3Fu;
        ++pieceDataBlocks_;
    } else if (EqualsIgnoreCase(word, "NUMBER_OF_SETS")) {
        const std::int64_t n = headerInteger("NUMBER_OF_SETS");
        if (n > 0)
            pieceSets_.push_back(n);
        return;
    } else if (EqualsIgnoreCase(word, "FILE_DESCRIPTOR")) {
        pieceDescription_ = GetQuotedString(line_);
    }
    if (pieceIrregular_)
        throw Refusal{};
    headerLine();
    // What follows a data block's END_DATA belongs to the next block (its header values, say): a piece ends there.
    if (pieceDataBlocks_ > 0 && !reader_.atEnd()) {
        pieceIrregular_ = true;
        throw Refusal{};
    }
}

void ExchangeEngine::headerLine()
{
    const std::string_view word = FieldAt(fields_, 1);
    const KeywordRow* row = nullptr;
    for (const auto& r : kKeywords)
        if (EqualsIgnoreCase(word, r.word))
            row = &r;
    if (!row)
        return; // blank lines, END_DATA_FORMAT, OBSERVER, RGB_SPACE, stray rows
    // Version 3 files carry no instrument serial number; their ILLUMINANT line is read as version 5's is.
    if (!v5() && row->key == Key::InstrumentSerial)
        return;
    switch (row->key) {
    case Key::Measurements:
        format_.measurements = headerInteger(row->word);
        return;
    case Key::Illuminant: {
        const std::string name = GetQuotedString(line_);
        for (std::size_t i = 0; i < kIlluminantWords.size(); ++i)
            if (EqualsIgnoreCase(name, kIlluminantWords[i]))
                illuminant_ = static_cast<int>(i);
        return;
    }
    case Key::SpectrumType:
        format_.kind = KindOf(GetQuotedString(line_));
        return;
    case Key::Descriptor:
        document_->setDescription(GetQuotedString(line_));
        return;
    case Key::NumberOfFields:
        format_.fieldCount = headerInteger(row->word);
        return;
    case Key::NumberOfSets: {
        if (piece_)
            return; // noted by header()
        const std::int64_t n = headerInteger(row->word);
        if (n <= 0)
            return;
        if (static_cast<std::uint64_t>(n) > kMaxImportedSpecimens - announced_)
            refuseAtLine(kExchangeTooManySets);
        announced_ += static_cast<std::size_t>(n);
        return;
    }
    case Key::BeginDataFormat:
        formatBlock();
        return;
    case Key::BeginData:
        dataBlock();
        return;
    default:
        format_.header[static_cast<std::size_t>(row->key)] = GetQuotedString(line_);
        return;
    }
}

void ExchangeEngine::formatBlock()
{
    format_.spectralColumn = 0;
    std::string names;
    std::int64_t tokens = 0;
    do {
        if (!nextLine())
            break; // the file's end ends the format too
        tokens += static_cast<std::int64_t>(fields_.size());
        names += line_;
    } while (tokens < format_.fieldCount);
    std::vector<std::string_view> list;
    SplitTabFields(names, list);
    if (static_cast<std::int64_t>(list.size()) != format_.fieldCount) {
        message_ = std::string(kCgatsFieldCountMismatch);
        throw Refusal{};
    }
    format_.names.assign(list.begin(), list.end());
    const std::string_view spectralName = v5() ? "SPECTRAL_NM" : "SPECTRAL_VAL";
    for (std::size_t k = 1; k <= list.size(); ++k) {
        const std::string_view name = list[k - 1];
        if (EqualsIgnoreCase(name, "SAMPLE_ID1")) format_.idColumn[0] = k, pieceColumns_ |= 1u;
        else if (EqualsIgnoreCase(name, "SAMPLE_ID2")) format_.idColumn[1] = k, pieceColumns_ |= 2u;
        else if (EqualsIgnoreCase(name, "SAMPLE_ID3")) format_.idColumn[2] = k, pieceColumns_ |= 4u;
        else if (!v5() && EqualsIgnoreCase(name, "SPECTRAL_START")) format_.startColumn = k, pieceColumns_ |= 8u;
        else if (!v5() && EqualsIgnoreCase(name, "SPECTRAL_END")) format_.endColumn = k, pieceColumns_ |= 16u;
        else if (!v5() && EqualsIgnoreCase(name, "SPECTRAL_INC")) format_.incColumn = k, pieceColumns_ |= 32u;
        else if (format_.spectralColumn == 0 && EqualsIgnoreCase(name, spectralName)) format_.spectralColumn = k;
    }
}

// Joins physical lines until they hold the declared number of fields. False at END_DATA, which ends the
// block; a record cut short by it, or a file that ends inside the block, refuses the file.
bool ExchangeEngine::gatherRow()
{
    row_.clear();
    rowLineFields_.clear();
    std::int64_t tokens = 0;
    do {
        if (!nextLine())
            refuseAtLine(tokens == 0 ? kExchangeCutBlock : kExchangeCutRecord);
        if (EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA")) {
            if (tokens != 0)
                refuseAtLine(kExchangeCutRecord);
            return false;
        }
        if (fields_.empty())
            continue; // a blank line holds no part of a record
        if (tokens == 0)
            rowLine_ = reader_.lineNumber();
        tokens += static_cast<std::int64_t>(fields_.size());
        rowLineFields_.push_back(static_cast<std::uint32_t>(fields_.size()));
        row_ += line_;
    } while (tokens < format_.fieldCount);
    return true;
}

void ExchangeEngine::dataBlock()
{
    auto format = std::make_shared<const BlockFormat>(format_);
    bool ended = false;
    while (records_.size() < announced_) {
        if (!gatherRow()) {
            ended = true;
            break;
        }
        records_.push_back({format, std::move(row_), rowLine_, rowLineFields_});
    }
    // The announced records are followed by END_DATA (records beyond the announced count are not read); a
    // file that ends first was cut.
    while (!ended) {
        if (!nextLine())
            refuseAtLine(kExchangeCutBlock);
        ended = EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA");
    }
    format_.header = {};
    format_.measurements = 0;
    format_.kind.reset();
}

// The records gathered, read on every core; the first refusal in file order refuses the file.
void ExchangeEngine::readRecords()
{
    ParallelControl control;
    control.workersAllocate = true;
    const auto results =
        ParallelMap<RecordResult>(records_.size(), [&](std::size_t i) { return ReadRecord(records_[i]); }, control);
    records_.clear();
    document_->specimens().reserve(results->size());
    for (const auto& r : *results) {
        if (!r.specimen) {
            message_ = r.message;
            throw Refusal{};
        }
        document_->specimens().push_back(r.specimen);
    }
}

PieceOutcome ExchangeEngine::readPiece(bool first, bool last)
{
    PieceOutcome out;
    piece_ = true;
    announced_ = static_cast<std::size_t>(-1);
    format_.v5 = v5();
    format_.drawWithSpecimenColor = settings_.drawWithSpecimenColor;
    document_ = std::make_unique<CollectionDocument>();
    try {
        if (first) {
            std::string version;
            reader_.readLine(version);
        }
        while (nextLine())
            header();
    } catch (const Refusal&) {
        return out;
    } catch (const std::bad_alloc&) {
        return out;
    }
    // Every piece but the last ends with its data block's END_DATA; the last holds what follows it.
    if (pieceIrregular_ || pieceDataBlocks_ != (last ? 0 : 1))
        return out;
    try {
        out.specimens.reserve(records_.size());
        for (const auto& record : records_) {
            RecordResult r = ReadRecord(record);
            if (!r.specimen)
                return out;
            out.specimens.push_back(std::move(r.specimen));
        }
    } catch (const std::bad_alloc&) {
        return out;
    }
    out.regular = true;
    out.sets = std::move(pieceSets_);
    out.illuminant = illuminant_;
    out.description = std::move(pieceDescription_);
    out.inheritedColumns = inheritedColumns_;
    out.columns = pieceColumns_;
    out.columnValues = {format_.idColumn[0], format_.idColumn[1], format_.idColumn[2],
                        format_.startColumn, format_.endColumn,  format_.incColumn};
    return out;
}

// The line a match at `at` stands on: [begin, end) without its line end; next is where the following line begins.
struct LineSpan {
    std::size_t begin, end, next;
};

LineSpan LineAround(std::string_view bytes, std::size_t at)
{
    std::size_t begin = at;
    while (begin > 0 && bytes[begin - 1] != '\n' && bytes[begin - 1] != '\r')
        --begin;
    std::size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
        ++end;
    std::size_t next = end;
    if (next < bytes.size()) {
        if (bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n')
            ++next;
        ++next;
    }
    return {begin, end, next};
}

// Where the file's pieces end: after each line whose first field is END_DATA as the file writes it. A line
// missed here (another spelling) only leaves two blocks in one piece, which the piece then refuses to read
// on its own.
std::vector<std::size_t> PieceEnds(std::string_view bytes)
{
    std::vector<std::size_t> ends;
    constexpr std::string_view mark = "END_DATA";
    std::size_t from = 0;
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t at = bytes.find(mark, from);
        if (at == std::string_view::npos)
            break;
        const LineSpan line = LineAround(bytes, at);
        const std::string converted = ConvertLine(DecodeTextBytes(bytes.substr(line.begin, line.end - line.begin)));
        SplitTabFields(converted, fields);
        if (EqualsIgnoreCase(FieldAt(fields, 1), mark))
            ends.push_back(line.next);
        from = line.next > at ? line.next : at + 1;
    }
    return ends;
}

// The file cut into pieces of one data block each, read on every core and put together in file order. Nothing
// when the pieces cannot stand for the whole file (a refusal, a block that takes its format from an earlier
// one): the file is then read line by line from its start, which finds the same refusal as ever.
std::optional<TextImportResult> ReadInPieces(std::string_view bytes, ExchangeVersion version,
                                             const TextImportSettings& settings, bool computeColorimetry)
{
    const std::vector<std::size_t> ends = PieceEnds(bytes);
    if (ends.size() < 2)
        return std::nullopt;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    for (const std::size_t e : ends)
        if (bytes.substr(e, 3) == kByteOrderMark)
            return std::nullopt; // read whole, such a line would not lose these bytes
    const std::size_t count = ends.size() + 1;
    ParallelControl control;
    control.workersAllocate = true;
    control.threads = settings.readerThreads;
    auto pieces = ParallelMap<PieceOutcome>(
        count,
        [&](std::size_t i) {
            const std::size_t begin = i == 0 ? 0 : ends[i - 1];
            const std::size_t end = i < ends.size() ? ends[i] : bytes.size();
            return ExchangeEngine(bytes.substr(begin, end - begin), version, settings, false)
                .readPiece(i == 0, i + 1 == count);
        },
        control);
    if (!pieces)
        return std::nullopt;
    auto document = std::make_unique<CollectionDocument>();
    std::size_t announced = 0;
    std::optional<int> illuminant;
    std::array<std::size_t, 6> columns{};
    std::size_t total = 0;
    for (const auto& p : *pieces)
        total += p.specimens.size();
    document->specimens().reserve(total);
    for (auto& p : *pieces) {
        if (!p.regular)
            return std::nullopt;
        for (const std::int64_t n : p.sets) {
            if (static_cast<std::uint64_t>(n) > kMaxImportedSpecimens - announced)
                return std::nullopt;
            announced += static_cast<std::size_t>(n);
        }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if ((p.inheritedColumns >> c & 1u) && columns[c] != 0)
                return std::nullopt;
            if (p.columns >> c & 1u)
                columns[c] = p.columnValues[c];
        }
        if (p.specimens.size() > announced - document->specimens().size())
            return std::nullopt;
        for (auto& s : p.specimens)
            document->specimens().push_back(std::move(s));
        if (p.illuminant)
            illuminant = p.illuminant;
        if (p.description)
            document->setDescription(*p.description);
    }
    TextImportResult result;
    CollectionViewing viewing = settings.viewing;
    FinishViewing(viewing, illuminant);
    document->setViewing(std::move(viewing));
    if (computeColorimetry)
        ComputeImportedColorimetry(*document);
    result.document = std::move(document);
    return result;
}

} // namespace

namespace {

TextImportResult RunExchange(std::string_view bytes, const TextImportSettings& settings, bool computeColorimetry)
{
    TextLineReader reader(bytes);
    std::string first;
    reader.readLine(first);
    const std::string line = ConvertLine(first);
    std::vector<std::string_view> fields;
    SplitTabFields(line, fields);
    TextImportResult result;
    if (!EqualsIgnoreCase(FieldAt(fields, 1), "Kelvandrite")) {
        result.message = std::string(kExchangeUnknownVersion);
        return result;
    }
    const std::string_view version = FieldAt(fields, 2);
    if (StartsWithIgnoreCase(version, "1.0") || StartsWithIgnoreCase(version, "2.0")) {
        result.message = std::string(kExchangeOldVersion);
        return result;
    }
    if (!StartsWithIgnoreCase(version, "3.0") && !StartsWithIgnoreCase(version, "5.0")) {
        result.message = std::string(kExchangeUnknownVersion);
        return result;
    }
    const ExchangeVersion v = StartsWithIgnoreCase(version, "5.0") ? ExchangeVersion::V5 : ExchangeVersion::V3;
    if (!HoldsMarkBeforeLastLine(bytes, v == ExchangeVersion::V5 ? "SPECTRAL_NM" : "SPECTRAL_START")) {
        result.message = std::string(kExchangeNoSpectralData);
        return result;
    }
    try {
        if (auto read = ReadInPieces(bytes, v, settings, computeColorimetry))
            return std::move(*read);
    } catch (const std::bad_alloc&) {
        // read line by line below, which tells the user what could not be stored
    }
    return ExchangeEngine(bytes, v, settings, computeColorimetry).run();
}

} // namespace

TextImportResult ReadExchangeText(std::string_view bytes, const TextImportSettings& settings)
{
    return RunExchange(bytes, settings, true);
}

TextImportResult ParseExchangeText(std::string_view bytes, const TextImportSettings& settings)
{
    return RunExchange(bytes, settings, false);
}

} // namespace kv
