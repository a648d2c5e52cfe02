// One reader for the CGATS.17 family: a flavour table says where a flavour's files differ (the field that
// names a specimen, how the spectrum is laid out, the header keywords it knows), and one engine reads them.
#include "files/CgatsReader.h"

#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "files/CgatsLine.h"
#include "files/CollectionFile.h"
#include "colour/ReferenceTables.h"
#include "model/ParallelMap.h"
#include "model/Recalculate.h"

#include <algorithm>
#include <array>
#include <new>

namespace kv {
namespace {

// How the spectrum of a record is laid out.
enum class SpectralLayout {
    Pairs,        // a wavelength field then its value field, for each wavelength, in every record
    NamedFields,  // one field per wavelength, the wavelength written in the field's name
    LinePerValue, // one block per spectrum, one line per wavelength
};

enum class Key {
    None,
    Created,
    Filter,
    Geometry,
    Instrumentation,
    Material,
    Manufacturer,
    Polarization,
    ProdDate,
    Originator,
    Serial,
    Backing,
    MeasurementSource,
    ObjectCondition,
    SampleLoc,
    Sex,
    Descriptor,
    NumberOfFields,
    NumberOfSets,
    BeginDataFormat,
    BeginData,
    Count
};

struct KeywordRow {
    std::string_view word;
    Key key;
};

constexpr std::array kCommonKeywords{
    KeywordRow{"CREATED", Key::Created},
    KeywordRow{"FILTER", Key::Filter},
    KeywordRow{"MEASUREMENT_GEOMETRY", Key::Geometry},
    KeywordRow{"INSTRUMENTATION", Key::Instrumentation},
    KeywordRow{"MANUFACTURER", Key::Manufacturer},
    KeywordRow{"POLARIZATION", Key::Polarization},
    KeywordRow{"PROD_DATE", Key::ProdDate},
    KeywordRow{"ORIGINATOR", Key::Originator},
    KeywordRow{"SERIAL", Key::Serial},
    KeywordRow{"SAMPLE_BACKING", Key::Backing},
    KeywordRow{"NUMBER_OF_FIELDS", Key::NumberOfFields},
    KeywordRow{"NUMBER_OF_SETS", Key::NumberOfSets},
    KeywordRow{"BEGIN_DATA_FORMAT", Key::BeginDataFormat},
    KeywordRow{"BEGIN_DATA", Key::BeginData},
};

constexpr std::array kCgatsKeywords{
    KeywordRow{"FILE_DESCRIPTOR", Key::Descriptor},
    KeywordRow{"MATERIAL", Key::Material},
};

constexpr std::array kSocsKeywords{
    KeywordRow{"DESCRIPTOR", Key::Descriptor},
    KeywordRow{"MEASUREMENT_SOURCE", Key::MeasurementSource},
    KeywordRow{"OBJECT_CONDITION", Key::ObjectCondition},
    KeywordRow{"SAMPLE_LOC", Key::SampleLoc},
    KeywordRow{"SEX", Key::Sex},
};

struct FlavourRow {
    CgatsFlavour flavour;
    std::string_view spectralMark;     // a line other than the last must hold it
    std::string_view noSpectraMessage;
    SpectralLayout layout;
    std::string_view spectralPrefix;   // NamedFields: the name's beginning before the wavelength
    std::string_view idField;          // the format field that names a specimen; empty: none
    bool idBetweenQuotes;              // the name is the text between the field's quotes
    bool splitInstrumentSerial;        // INSTRUMENTATION carries the instrument's serial number too
    bool socsKeywords;
};

constexpr std::array kFlavours{
    FlavourRow{CgatsFlavour::CGATS17, "SPECTRAL_NM", kCgatsNoSpectralData, SpectralLayout::Pairs, "", "SAMPLE_ID",
               true, false, false},
    FlavourRow{CgatsFlavour::XRite, "SPECTRAL_NM", kCgatsNoSpectralData, SpectralLayout::NamedFields,
               "SPECTRAL_NM", "SAMPLE_NAME", false, false, false},
    FlavourRow{CgatsFlavour::ColorBurst, "NM_", kCgatsNoSpectralData, SpectralLayout::NamedFields, "NM_",
               "SAMPLE_ID", false, true, false},
    FlavourRow{CgatsFlavour::SOCS, "SPECTRAL_NM", kSocsNoSpectralData, SpectralLayout::LinePerValue, "SPECTRAL_NM",
               "", false, false, true},
};

const FlavourRow& RowOf(CgatsFlavour flavour)
{
    for (const auto& row : kFlavours)
        if (row.flavour == flavour)
            return row;
    return kFlavours[0];
}

// Numbers in these files are written with "." by most programs and with "," by some; both are read.
double FileNumber(std::string_view text) { return ParseNumber(text, ','); }
std::int64_t FileInteger(std::string_view text) { return ParseInteger(text, ','); }

// Wavelengths beyond this are no wavelengths; bounding them keeps the grid arithmetic exact.
constexpr std::int64_t kMaxWavelength = 1'000'000'000;

bool WavelengthInRange(std::int64_t w) { return w >= -kMaxWavelength && w <= kMaxWavelength; }

// Wavelengths that start a grid: each one step above the one before it. One wavelength is a grid of its own.
bool IsEvenRisingGrid(const std::vector<std::int64_t>& w)
{
    for (auto v : w)
        if (!WavelengthInRange(v))
            return false;
    if (w.size() < 2)
        return true;
    const std::int64_t step = w[1] - w[0];
    if (step <= 0)
        return false;
    for (std::size_t i = 2; i < w.size(); ++i)
        if (w[i] - w[i - 1] != step)
            return false;
    return true;
}

// A line is true when some line other than the file's last holds the mark: the scan stops at the first
// line that holds it and the reader must not be at its end then.
bool HoldsMarkBeforeLastLine(std::string_view bytes, std::string_view mark)
{
    TextLineReader reader(bytes);
    std::string line;
    while (reader.readLine(line))
        if (ContainsIgnoreCase(line, mark))
            return !reader.atEnd();
    return false;
}

class SpecimenStorageError {};

class CgatsEngine {
public:
    CgatsEngine(std::string_view bytes, const FlavourRow& flavour, const TextImportSettings& settings)
        : bytes_(bytes), reader_(bytes), flavour_(flavour), settings_(settings)
    {
    }

    TextImportResult run();

private:
    // Next line, converted and split into fields_; false at the end of the file.
    bool nextLine();
    Key keyOf(std::string_view word) const;

    bool header(Key key);
    bool formatBlock();
    bool examineFormat(const std::vector<std::string>& names);
    bool dataBlock();
    bool socsBlock();
    bool readPairsRecord(Specimen& s, bool& ended);
    bool readNamedFieldsRecord(Specimen& s);
    void applyHeader(Specimen& s) const;
    std::shared_ptr<Specimen> newSpecimen();

    bool refuse(std::string_view message)
    {
        message_ = std::string(message);
        return false;
    }

    std::string_view bytes_;
    TextLineReader reader_;
    const FlavourRow& flavour_;
    const TextImportSettings& settings_;
    std::unique_ptr<CollectionDocument> document_;
    std::string message_;

    std::string raw_;
    std::string line_;
    std::vector<std::string_view> fields_;
    std::string row_;                          // a record's lines joined
    std::vector<std::string_view> rowFields_;
    std::vector<std::int64_t> rowWavelengths_;

    std::array<std::string, static_cast<std::size_t>(Key::Count)> header_;
    std::int64_t fieldCount_ = 0;
    std::int64_t pendingSets_ = 0; // records announced for the next data block
    std::size_t announced_ = 0;    // every NUMBER_OF_SETS count so far

    // Learnt from the latest format block that passed its check.
    std::size_t idColumn_ = 0;
    std::vector<std::size_t> spectralColumns_; // Pairs: the wavelength fields; NamedFields: the value fields
    std::vector<std::int64_t> namedWavelengths_;
    double valueDivisor_ = 0.0;
    bool percentSeen_ = false;
    bool decimalSeen_ = false;
    std::int64_t socsLineCount_ = 0;
};

bool CgatsEngine::nextLine()
{
    if (!reader_.readLine(raw_))
        return false;
    line_ = ConvertLine(raw_);
    SplitTabFields(line_, fields_);
    return true;
}

Key CgatsEngine::keyOf(std::string_view word) const
{
    for (const auto& row : kCommonKeywords)
        if (EqualsIgnoreCase(word, row.word))
            return row.key;
    if (flavour_.socsKeywords) {
        for (const auto& row : kSocsKeywords)
            if (EqualsIgnoreCase(word, row.word))
                return row.key;
    } else {
        for (const auto& row : kCgatsKeywords)
            if (EqualsIgnoreCase(word, row.word))
                return row.key;
    }
    return Key::None;
}

TextImportResult CgatsEngine::run()
{
    TextImportResult result;
    if (!HoldsMarkBeforeLastLine(bytes_, flavour_.spectralMark)) {
        result.message = std::string(flavour_.noSpectraMessage);
        return result;
    }
    document_ = std::make_unique<CollectionDocument>();
    document_->setViewing(settings_.viewing);

    bool ok = true;
    try {
        std::string first;
        reader_.readLine(first); // the first line only told the flavour
        while (ok && nextLine())
            ok = header(keyOf(FieldAt(fields_, 1)));
        if (ok)
            ComputeImportedColorimetry(*document_);
    } catch (const std::bad_alloc&) {
        ok = refuse(kSpecimenStorageError);
    } catch (const SpecimenStorageError&) {
        ok = refuse(kSpecimenStorageError);
    }
    if (!ok) {
        result.message = std::move(message_);
        return result;
    }
    result.document = std::move(document_);
    return result;
}

bool CgatsEngine::header(Key key)
{
    switch (key) {
    case Key::None:
        return true;
    case Key::Descriptor:
        document_->setDescription(GetQuotedString(line_));
        return true;
    case Key::NumberOfFields:
        fieldCount_ = FileInteger(FieldAt(fields_, 2));
        return true;
    case Key::NumberOfSets: {
        const std::int64_t n = FileInteger(FieldAt(fields_, 2));
        if (flavour_.layout == SpectralLayout::LinePerValue) {
            socsLineCount_ = n;
            return true;
        }
        // A count below zero or beyond what one import takes gets the storage message before anything
        // is sized by it.
        if (n < 0 || static_cast<std::uint64_t>(n) > kMaxImportedSpecimens - announced_)
            throw SpecimenStorageError{};
        announced_ += static_cast<std::size_t>(n);
        pendingSets_ += n;
        return true;
    }
    case Key::BeginDataFormat:
        return formatBlock();
    case Key::BeginData:
        return flavour_.layout == SpectralLayout::LinePerValue ? socsBlock() : dataBlock();
    default:
        header_[static_cast<std::size_t>(key)] = GetQuotedString(line_);
        return true;
    }
}

bool CgatsEngine::formatBlock()
{
    std::vector<std::string> names;
    for (;;) {
        if (!nextLine())
            return refuse(kCgatsCutFormat);
        if (EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA_FORMAT"))
            break;
        for (auto f : fields_)
            names.emplace_back(f);
    }
    if (static_cast<std::int64_t>(names.size()) != fieldCount_)
        return refuse(kCgatsFieldCountMismatch);
    return examineFormat(names);
}

bool CgatsEngine::examineFormat(const std::vector<std::string>& names)
{
    switch (flavour_.layout) {
    case SpectralLayout::LinePerValue:
        socsLineCount_ = 0;
        for (const auto& name : names)
            if (StartsWithIgnoreCase(name, flavour_.spectralPrefix))
                ++socsLineCount_;
        return true;

    case SpectralLayout::Pairs:
        spectralColumns_.clear();
        for (std::size_t p = 1; p <= names.size(); ++p) {
            const std::string& name = names[p - 1];
            if (EqualsIgnoreCase(name, flavour_.idField)) {
                idColumn_ = p;
            } else if (EqualsIgnoreCase(name, "SPECTRAL_NM")) {
                spectralColumns_.push_back(p);
            } else if (EqualsIgnoreCase(name, "SPECTRAL_PCT")) {
                if (decimalSeen_)
                    return refuse(kCgatsMixedScales);
                valueDivisor_ = 100.0;
                percentSeen_ = true;
            } else if (EqualsIgnoreCase(name, "SPECTRAL_DEC")) {
                if (percentSeen_)
                    return refuse(kCgatsMixedScales);
                valueDivisor_ = 1.0;
                decimalSeen_ = true;
            }
        }
        if (spectralColumns_.size() > static_cast<std::size_t>(kMaxSampledValues))
            return refuse(kCgatsTooManyValues);
        if (!spectralColumns_.empty() && valueDivisor_ == 0.0)
            return refuse(kCgatsNoScale);
        return true;

    case SpectralLayout::NamedFields:
        spectralColumns_.clear();
        namedWavelengths_.clear();
        for (std::size_t p = 1; p <= names.size(); ++p) {
            const std::string& name = names[p - 1];
            if (EqualsIgnoreCase(name, flavour_.idField)) {
                idColumn_ = p;
            } else if (StartsWithIgnoreCase(name, flavour_.spectralPrefix)) {
                // The whole number after the prefix: 1000 nm is 1000, not the 0 of its last three digits.
                spectralColumns_.push_back(p);
                namedWavelengths_.push_back(
                    FileInteger(std::string_view(name).substr(flavour_.spectralPrefix.size())));
            }
        }
        if (spectralColumns_.size() > static_cast<std::size_t>(kMaxSampledValues))
            return refuse(kCgatsTooManyValues);
        if (!IsEvenRisingGrid(namedWavelengths_))
            return refuse(kCgatsUnevenWavelengths);
        return true;
    }
    return true;
}

std::shared_ptr<Specimen> CgatsEngine::newSpecimen()
{
    auto s = std::make_shared<Specimen>();
    s->Type = SpectrumType::Reflective;
    return s;
}

void CgatsEngine::applyHeader(Specimen& s) const
{
    const auto text = [this](Key k) -> const std::string& { return header_[static_cast<std::size_t>(k)]; };
    s.AcquireDate = text(Key::Created);
    s.Originator = text(Key::Originator);
    const std::string& instrument = text(Key::Instrumentation);
    if (flavour_.splitInstrumentSerial) {
        // "name; ..." with the serial number the fifth word of the value cut at single blanks.
        s.Instrument = instrument.substr(0, instrument.find(';'));
        std::size_t start = 0;
        for (int word = 1; word < 5 && start != std::string::npos; ++word) {
            const std::size_t blank = instrument.find(' ', start);
            start = blank == std::string::npos ? blank : blank + 1;
        }
        s.InstrSerNum = start == std::string::npos ? std::string()
                                                   : instrument.substr(start, instrument.find(' ', start) - start);
    } else {
        s.Instrument = instrument;
    }
    s.Geometry = text(Key::Geometry);
    s.Filter = text(Key::Filter);
    if (!text(Key::Polarization).empty())
        s.Filter = "Polarizer";
    s.Backing = text(Key::Backing);
    s.Manufacturer = text(Key::Manufacturer);
    s.Material = text(Key::Material);
    s.ProductionDate = text(Key::ProdDate);
    s.SerialNumber = text(Key::Serial);
    if (flavour_.socsKeywords) {
        s.InstrIlluminant = text(Key::MeasurementSource);
        s.Id1 = text(Key::SampleLoc);
        const std::string& sex = text(Key::Sex);
        s.Note = sex.empty() ? text(Key::ObjectCondition) : sex + ", " + text(Key::ObjectCondition);
    }
    s.DrawWithSpecColor = settings_.drawWithSpecimenColor;
}

bool CgatsEngine::dataBlock()
{
    const std::int64_t records = pendingSets_;
    pendingSets_ = 0;
    auto& specimens = document_->specimens();
    for (std::int64_t k = 0; k < records; ++k) {
        auto s = newSpecimen();
        if (flavour_.layout == SpectralLayout::Pairs) {
            bool ended = false;
            if (!readPairsRecord(*s, ended))
                return false;
            if (ended)
                return true;
        } else {
            // A block shorter than announced ends at END_DATA or at the end of the file.
            if (!nextLine() || EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA"))
                return true;
            if (!readNamedFieldsRecord(*s))
                return false;
        }
        applyHeader(*s);
        specimens.push_back(std::move(s));
    }
    return true;
}

bool CgatsEngine::readPairsRecord(Specimen& s, bool& ended)
{
    // A record may span lines: lines are joined until they hold NUMBER_OF_FIELDS fields. Joining that
    // overruns the count means a line was short of a field and every later record would shift.
    std::string& row = row_;
    row.clear();
    std::int64_t rowFields = 0;
    int lines = 0;
    do {
        if (!nextLine()) {
            if (rowFields == 0) {
                ended = true;
                return true;
            }
            return refuse(kCgatsCutRecord);
        }
        if (rowFields == 0 && EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA")) {
            ended = true;
            return true;
        }
        rowFields += static_cast<std::int64_t>(fields_.size());
        row += line_;
        if (!fields_.empty())
            ++lines;
    } while (rowFields < fieldCount_);
    if (lines > 1 && rowFields > fieldCount_)
        return refuse(kCgatsRecordOverrun);

    std::vector<std::string_view>& fields = rowFields_;
    SplitTabFields(row, fields);

    if (idColumn_ != 0) {
        const std::string_view id = FieldAt(fields, idColumn_);
        const std::size_t open = id.find('"');
        if (open != std::string_view::npos) {
            const std::size_t close = id.find('"', open + 1);
            s.Id1 = std::string(id.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
        }
    }

    const std::size_t n = spectralColumns_.size();
    std::vector<std::int64_t>& wavelengths = rowWavelengths_;
    wavelengths.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        wavelengths[i] = FileInteger(FieldAt(fields, spectralColumns_[i]));
    if (!IsEvenRisingGrid(wavelengths))
        return refuse(kCgatsUnevenWavelengths);
    s.ResizeSampledData(static_cast<std::int64_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        s.DataOriginal[i] = FileNumber(FieldAt(fields, spectralColumns_[i] + 1)) / valueDivisor_;
    s.DataStart = n > 0 ? wavelengths[0] : 0;
    s.DataInc = n > 1 ? wavelengths[1] - wavelengths[0] : 0;
    s.DataEnd = n > 0 ? wavelengths[n - 1] : 0;
    return true;
}

bool CgatsEngine::readNamedFieldsRecord(Specimen& s)
{
    if (idColumn_ != 0)
        s.Id1 = std::string(FieldAt(fields_, idColumn_));
    const std::size_t n = spectralColumns_.size();
    s.ResizeSampledData(static_cast<std::int64_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        s.DataOriginal[i] = FileNumber(FieldAt(fields_, spectralColumns_[i]));
    s.DataStart = n > 0 ? namedWavelengths_[0] : 0;
    s.DataInc = n > 1 ? namedWavelengths_[1] - namedWavelengths_[0] : 0;
    s.DataEnd = n > 0 ? namedWavelengths_[n - 1] : 0;
    return true;
}

bool CgatsEngine::socsBlock()
{
    // Every SOCS spectrum runs from 400 nm to 700 nm in steps of 10 nm: a block of any other length
    // would put its values at the wrong wavelengths.
    constexpr std::int64_t kSocsValues = 31;
    if (socsLineCount_ != kSocsValues)
        return refuse(kSocsSpectrumLength);
    if (document_->count() >= kMaxImportedSpecimens)
        throw SpecimenStorageError{};
    auto s = newSpecimen();
    s->DataStart = 400;
    s->DataEnd = 700;
    s->DataInc = 10;
    s->ResizeSampledData(kSocsValues);
    for (std::size_t k = 0; k < static_cast<std::size_t>(kSocsValues); ++k) {
        if (!nextLine() || EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA"))
            return refuse(kSocsSpectrumLength);
        s->DataOriginal[k] = FileNumber(FieldAt(fields_, 2)) / 100.0;
    }
    applyHeader(*s);
    document_->specimens().push_back(std::move(s));
    return true;
}

} // namespace

TextImportResult ReadCGATSText(std::string_view bytes, CgatsFlavour flavour, const TextImportSettings& settings)
{
    CgatsEngine engine(bytes, RowOf(flavour), settings);
    return engine.run();
}

void ComputeImportedColorimetry(CollectionDocument& document)
{
    // Each specimen is computed on its own, spread over the cores, under a copy of the viewing settings
    // that shares nothing with the document.
    BuildReferenceTables();
    const CollectionViewing viewing = DetachedViewing(document.viewing());
    const auto& list = document.specimens();
    ParallelFor(list.size(), [&](std::size_t i) { ComputeAsRead(*list[i], viewing); });
}

} // namespace kv
