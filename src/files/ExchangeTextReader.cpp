// The exchange text reader, versions 3.0 and 5.0 in one engine on the CGATS tokenizer. A file is read
// whole into a fresh document; any fault refuses the whole file with the line it was found on.
#include "files/ExchangeText.h"

#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "files/CgatsLine.h"
#include "files/CollectionFile.h"

#include <array>
#include <cmath>
#include <new>
#include <optional>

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

// Writers of either version may have used "." or ","; both are read.
double FileNumber(std::string_view text) { return ParseNumber(text, ','); }
std::int64_t FileInteger(std::string_view text) { return ParseInteger(text, ','); }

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

class ExchangeEngine {
public:
    ExchangeEngine(std::string_view bytes, ExchangeVersion version, const TextImportSettings& settings)
        : bytes_(bytes), reader_(bytes), version_(version), settings_(settings)
    {
    }

    TextImportResult run();

private:
    bool nextLine();
    void header();
    void formatBlock();
    void dataBlock();
    bool gatherRow();
    void readRow();
    void fillSpectrumV5(Specimen& s);
    void fillSpectrumV3(Specimen& s);
    [[noreturn]] void refuseAtLine(std::string_view message)
    {
        message_ = std::string(message) + std::to_string(reader_.lineNumber());
        throw Refusal{};
    }

    bool v5() const { return version_ == ExchangeVersion::V5; }

    std::string_view bytes_;
    TextLineReader reader_;
    ExchangeVersion version_;
    const TextImportSettings& settings_;
    std::unique_ptr<CollectionDocument> document_;
    std::string message_;

    std::string raw_;
    std::string line_;
    std::vector<std::string_view> fields_;
    std::string row_;
    std::vector<std::string_view> rowFields_;
    bool ended_ = false; // the file's end was met inside a format or data block

    // The values of the current block's header lines; cleared when a data block ends, so that a line the
    // next block leaves out (an empty manufacturer, say) does not lend it the previous block's value.
    std::array<std::string, static_cast<std::size_t>(Key::Count)> header_;
    std::int64_t measurements_ = 0;
    std::optional<SpectrumType> kind_;
    std::optional<int> illuminant_; // the last built-in illuminant a block named

    std::int64_t fieldCount_ = 0;
    std::size_t idColumn_[3] = {0, 0, 0};
    std::size_t startColumn_ = 0, endColumn_ = 0, incColumn_ = 0; // version 3
    std::size_t spectralColumn_ = 0;                              // 0: none named
    std::size_t announced_ = 0;
};

bool ExchangeEngine::nextLine()
{
    if (!reader_.readLine(raw_))
        return false;
    line_ = ConvertLine(raw_);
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
    CollectionViewing viewing = settings_.viewing;
    try {
        std::string first;
        reader_.readLine(first); // the version line, already recognised
        while (nextLine())
            header();
    } catch (const Refusal&) {
        result.message = std::move(message_);
        return result;
    } catch (const std::bad_alloc&) {
        result.message = std::string(kSpecimenStorageError);
        return result;
    }
    // The file's illuminant when it names a built-in one; else the collection's, and the custom code only
    // with a custom light to compute under.
    if (illuminant_)
        viewing.setIlluminant(*illuminant_);
    else if (viewing.illuminant == CodeOf(Illuminant::Custom) &&
             !(viewing.customIlluminantDefined && viewing.customIlluminant))
        viewing.setIlluminant(CodeOf(kDefaultIlluminant));
    document_->setViewing(std::move(viewing));
    ComputeImportedColorimetry(*document_);
    result.document = std::move(document_);
    return result;
}

void ExchangeEngine::header()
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
        measurements_ = FileInteger(FieldAt(fields_, 2));
        return;
    case Key::Illuminant: {
        const std::string name = GetQuotedString(line_);
        for (std::size_t i = 0; i < kIlluminantWords.size(); ++i)
            if (EqualsIgnoreCase(name, kIlluminantWords[i]))
                illuminant_ = static_cast<int>(i);
        return;
    }
    case Key::SpectrumType:
        kind_ = KindOf(GetQuotedString(line_));
        return;
    case Key::Descriptor:
        document_->setDescription(GetQuotedString(line_));
        return;
    case Key::NumberOfFields:
        fieldCount_ = FileInteger(FieldAt(fields_, 2));
        return;
    case Key::NumberOfSets: {
        const std::int64_t n = FileInteger(FieldAt(fields_, 2));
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
        header_[static_cast<std::size_t>(row->key)] = GetQuotedString(line_);
        return;
    }
}

void ExchangeEngine::formatBlock()
{
    spectralColumn_ = 0;
    std::string names;
    std::int64_t tokens = 0;
    do {
        if (!nextLine())
            break; // the file's end ends the format too
        tokens += static_cast<std::int64_t>(fields_.size());
        names += line_;
    } while (tokens < fieldCount_);
    std::vector<std::string_view> list;
    SplitTabFields(names, list);
    if (static_cast<std::int64_t>(list.size()) != fieldCount_) {
        message_ = std::string(kCgatsFieldCountMismatch);
        throw Refusal{};
    }
    const std::string_view spectralName = v5() ? "SPECTRAL_NM" : "SPECTRAL_VAL";
    for (std::size_t k = 1; k <= list.size(); ++k) {
        const std::string_view name = list[k - 1];
        if (EqualsIgnoreCase(name, "SAMPLE_ID1")) idColumn_[0] = k;
        else if (EqualsIgnoreCase(name, "SAMPLE_ID2")) idColumn_[1] = k;
        else if (EqualsIgnoreCase(name, "SAMPLE_ID3")) idColumn_[2] = k;
        else if (!v5() && EqualsIgnoreCase(name, "SPECTRAL_START")) startColumn_ = k;
        else if (!v5() && EqualsIgnoreCase(name, "SPECTRAL_END")) endColumn_ = k;
        else if (!v5() && EqualsIgnoreCase(name, "SPECTRAL_INC")) incColumn_ = k;
        else if (spectralColumn_ == 0 && EqualsIgnoreCase(name, spectralName)) spectralColumn_ = k;
    }
}

// Joins physical lines until they hold the declared number of fields. False at END_DATA or the file's end,
// which end the block; a part of a record gathered before either is dropped.
bool ExchangeEngine::gatherRow()
{
    row_.clear();
    std::int64_t tokens = 0;
    do {
        if (!nextLine()) {
            ended_ = true;
            return false;
        }
        if (EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA"))
            return false;
        tokens += static_cast<std::int64_t>(fields_.size());
        row_ += line_;
    } while (tokens < fieldCount_);
    return true;
}

void ExchangeEngine::dataBlock()
{
    while (document_->count() < announced_ && gatherRow())
        readRow();
    header_ = {};
    measurements_ = 0;
    kind_.reset();
}

void ExchangeEngine::readRow()
{
    if (spectralColumn_ == 0)
        refuseAtLine(kExchangeNoSpectralColumn);
    SplitTabFields(row_, rowFields_);
    auto s = std::make_shared<Specimen>();
    s->Id1 = IdentifierOf(FieldAt(rowFields_, idColumn_[0]));
    s->Id2 = IdentifierOf(FieldAt(rowFields_, idColumn_[1]));
    s->Id3 = IdentifierOf(FieldAt(rowFields_, idColumn_[2]));
    if (v5())
        fillSpectrumV5(*s);
    else
        fillSpectrumV3(*s);
    for (const auto& row : kKeywords)
        if (row.property && static_cast<std::size_t>(row.key) < header_.size())
            (*s).*row.property = header_[static_cast<std::size_t>(row.key)];
    s->NMeasurements = measurements_;
    s->Type = kind_.value_or(SpectrumType::EmissiveLight);
    s->DrawWithSpecColor = settings_.drawWithSpecimenColor;
    document_->specimens().push_back(std::move(s));
}

// Pairs of wavelength and value from the first SPECTRAL_NM column to the record's last declared field;
// the first two wavelengths give start and step, and the others are taken to follow at that step.
void ExchangeEngine::fillSpectrumV5(Specimen& s)
{
    const std::size_t p = spectralColumn_;
    const auto first = static_cast<std::int64_t>(p);
    const std::int64_t n = fieldCount_ >= first ? (fieldCount_ - first + 1) / 2 : 0;
    if (n > kMaxSampledValues)
        refuseAtLine(kExchangeTooManyValues);
    const std::int64_t start = FileInteger(FieldAt(rowFields_, p));
    const std::int64_t second = FileInteger(FieldAt(rowFields_, p + 2));
    if (n < 2 || !WavelengthInRange(start) || !WavelengthInRange(second) || second <= start ||
        !WavelengthInRange(start + (n - 1) * (second - start)))
        refuseAtLine(kExchangeBadStep);
    s.DataStart = start;
    s.DataInc = second - start;
    s.DataEnd = start + (n - 1) * s.DataInc;
    s.ResizeSampledData(n);
    for (std::int64_t k = 0; k < n; ++k)
        s.DataOriginal[static_cast<std::size_t>(k)] = FileNumber(FieldAt(rowFields_, p + 2 * static_cast<std::size_t>(k) + 1));
}

// Start, end and step in their own columns, the values from the first SPECTRAL_VAL column on; values the
// record does not hold read as 0. A spectrum of one value has no step and is refused as version 5's is.
void ExchangeEngine::fillSpectrumV3(Specimen& s)
{
    const std::int64_t start = FileInteger(FieldAt(rowFields_, startColumn_));
    const std::int64_t end = FileInteger(FieldAt(rowFields_, endColumn_));
    const std::int64_t step = FileInteger(FieldAt(rowFields_, incColumn_));
    if (step <= 0 || !WavelengthInRange(start) || !WavelengthInRange(end) || end - start < step)
        refuseAtLine(kExchangeBadStep);
    const double count = std::trunc(static_cast<double>(end - start) / static_cast<double>(step) + 1.0);
    if (count > static_cast<double>(kMaxSampledValues))
        refuseAtLine(kExchangeTooManyValues);
    const auto n = static_cast<std::int64_t>(count);
    s.DataStart = start;
    s.DataEnd = end;
    s.DataInc = step;
    s.ResizeSampledData(n);
    for (std::int64_t k = 0; k < n; ++k)
        s.DataOriginal[static_cast<std::size_t>(k)] = FileNumber(FieldAt(rowFields_, spectralColumn_ + static_cast<std::size_t>(k)));
}

} // namespace

TextImportResult ReadExchangeText(std::string_view bytes, const TextImportSettings& settings)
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
    return ExchangeEngine(bytes, v, settings).run();
}

} // namespace kv
