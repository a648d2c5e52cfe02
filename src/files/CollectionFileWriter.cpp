// Writing collection files of versions 50, 32 and 2 from the record tables; version 2 with its own type
// codes, scaled emissive values and 10-nm data.
#include "base/BinaryStream.h"
#include "base/NumberParse.h"
#include "files/CollectionFile.h"
#include "files/CollectionFileLayout.h"
#include "files/SafeWrite.h"
#include "model/ParallelMap.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

namespace kv {

bool IsWritableCollectionVersion(int code)
{
    return code == kCollectionVersion50 || code == kCollectionVersion32 || code == kCollectionVersion2;
}

namespace {

class RecordEncoder {
public:
    explicit RecordEncoder(BinaryWriter& out) : out_(out) {}

    void text(const std::string& value)
    {
        if (!out_.writeString(value))
            ++textsCut;
    }

    // A 16-bit field; a value that does not fit is refused rather than wrapped into another number.
    bool number(const Specimen& s, std::string_view field, std::int64_t value)
    {
        if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
            error = "** Error ** The specimen \"" + s.Id1 + "\" cannot be saved: its " + std::string(field) + " (" +
                    std::to_string(value) + ") does not fit the collection file.";
            return false;
        }
        out_.writeInt16(static_cast<std::int16_t>(value));
        return true;
    }

    // NumData, which must also stay within what a reader takes back.
    bool count(const Specimen& s, std::int64_t n)
    {
        if (n > kMaxSampledValues) {
            error = "** Error ** The specimen \"" + s.Id1 + "\" cannot be saved: it holds " + std::to_string(n) +
                    " spectral values, more than the " + std::to_string(kMaxSampledValues) +
                    " a collection file takes.";
            return false;
        }
        return number(s, "NumData", n);
    }

    // A value beyond a Single's range would be stored as infinity, which no reader takes for a measurement:
    // it is noted, and the record refused.
    void single(double v)
    {
        if (!std::isnan(v) && !WithinSingleRange(v)) {
            beyondSingle = true;
            out_.writeSingle(std::numeric_limits<float>::infinity());
            return;
        }
        out_.writeSingle(static_cast<float>(v));
    }

    std::size_t textsCut = 0;
    bool beyondSingle = false;
    std::string error;

private:
    BinaryWriter& out_;
};

// Version 2 knows four spectrum types; both emissive types share code 0, and a type it has no code for is
// written as -1, which a reader takes for emissive light.
std::int16_t Version2TypeCode(SpectrumType type)
{
    switch (type) {
    case SpectrumType::EmissiveLight:
    case SpectrumType::EmissiveMonitor:
        return 0;
    case SpectrumType::Observer:
        return 1;
    case SpectrumType::Reflective:
        return 2;
    case SpectrumType::Transmissive:
        return 3;
    default:
        return -1;
    }
}

// The name of an integer field in the message about a value that does not fit.
std::string_view NumberFieldName(std::int64_t Specimen::*member)
{
    if (member == &Specimen::NMeasurements)
        return "NMeasurements";
    if (member == &Specimen::DataStart)
        return "DataStart";
    if (member == &Specimen::DataEnd)
        return "DataEnd";
    return "DataInc";
}

// Version 2 keeps data at a step other than 10 nm as one reading at 10 nm taken from the 1-nm spectrum,
// over the whole tens of nanometres within the range that spectrum was made from: nothing beyond what
// was measured is written as if it were zero.
struct Version2Reading {
    const Spectrum401* oneNm = nullptr;
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// The integer fields of that reading.
std::int64_t ResampledVersion2Number(std::int64_t Specimen::*member, const Version2Reading& r)
{
    if (member == &Specimen::NMeasurements)
        return 1;
    if (member == &Specimen::DataStart)
        return r.start;
    if (member == &Specimen::DataEnd)
        return r.end;
    if (member == &Specimen::DataInc)
        return 10;
    return (r.end - r.start) / 10 + 1; // NumData
}

// What made a value of the record just written lie beyond a Single's range, when one did.
enum class BeyondSingle {
    Held,      // the specimen itself: a value of its own is infinite or beyond that range
    Resampled, // the 10-nm reading of a version 2 file, taken from values that all fit
    Scaled,    // the factor of 1000 that a version 2 file stores an instrument's emissive values by
};

// False, with the message, when a value of the record just written lay beyond a Single's range.
bool SinglesHeld(RecordEncoder& enc, const Specimen& s, BeyondSingle cause)
{
    if (!enc.beyondSingle)
        return true;
    switch (cause) {
    case BeyondSingle::Resampled:
        enc.error = "** Error ** The specimen \"" + s.Id1 + "\" cannot be saved in a version 2 collection file: its "
                    "resampling to 10 nm overshoots beyond the range of the numbers a collection file holds.";
        break;
    case BeyondSingle::Scaled:
        enc.error = "** Error ** The specimen \"" + s.Id1 + "\" cannot be saved in a version 2 collection file: that "
                    "file holds the emissive values of the instrument \"" + s.Instrument + "\" times 1000, and its "
                    "values times 1000 go beyond the range of the numbers a collection file holds.";
        break;
    case BeyondSingle::Held:
        enc.error = "** Error ** The specimen \"" + s.Id1 + "\" cannot be saved: it holds a value that is infinite "
                    "or beyond the range of the numbers a collection file holds.";
        break;
    }
    return false;
}

// One record: the layout's fields in file order, then one or four Singles per point.
bool EncodeRecord(RecordEncoder& enc, const RecordLayout& layout, const Specimen& s)
{
    const bool version2 = layout.version == kCollectionVersion2;
    const bool resampled = version2 && s.DataInc != 10;
    Version2Reading reading;
    Spectrum401 oneNm;
    std::optional<Specimen> derived;
    if (resampled) {
        // A specimen that has not been computed yet has no 1-nm spectrum; it is derived here on a copy, the
        // specimen stays untouched. A step the 1-nm spectrum cannot be made from gives no 10-nm reading.
        const Specimen* source = &s;
        if (!s.Data1nmAvailable) {
            derived.emplace(s);
            source = derived->Init1nmData() ? &*derived : nullptr;
        }
        if (source) {
            reading.oneNm = &source->Read1nm(oneNm);
            reading.start = std::max<std::int64_t>((source->DataVStart + 9) / 10 * 10, kGridStart);
            reading.end = std::min<std::int64_t>(source->DataVEnd / 10 * 10, kGridEnd);
        }
        if (!source || reading.start > reading.end) {
            enc.error = "** Error ** The specimen \"" + s.Id1 + "\" cannot be saved in a version 2 collection file, "
                        "which holds 10-nm data only: its step of " + std::to_string(s.DataInc) +
                        " nm gives no values every 10 nm.";
            return false;
        }
    }
    for (const auto& field : layout.fields) {
        switch (field.kind) {
        case RecordFieldKind::Text:
            enc.text(s.*field.text);
            break;
        case RecordFieldKind::DroppedText:
            enc.text({}); // a slot that this generation's readers skip
            break;
        case RecordFieldKind::Type:
            if (!enc.number(s, "Type", static_cast<std::int64_t>(s.Type)))
                return false;
            break;
        case RecordFieldKind::TypeCodeV2:
            enc.number(s, "Type", Version2TypeCode(s.Type)); // always fits
            break;
        case RecordFieldKind::Number: {
            const std::int64_t value = resampled ? ResampledVersion2Number(field.number, reading) : s.*field.number;
            const bool fits = field.number == &Specimen::NumData ? enc.count(s, value)
                                                                 : enc.number(s, NumberFieldName(field.number), value);
            if (!fits)
                return false;
            break;
        }
        default:
            return false; // the written layouts hold no first-generation codes
        }
    }

    // The emissive data of the instruments whose values a reader of the layout scales by 0.001 are stored
    // times 1000, so that they come back as they were; every other specimen is stored as it stands. Version 2
    // reads both emissive types, and a type it has no code for, as emissive light.
    const bool readAsEmissive = version2 ? Version2TypeCode(s.Type) <= 0 : s.Type == SpectrumType::EmissiveLight;
    const double scale = readAsEmissive && IsScaledEmissiveInstrument(layout.scale, s.Instrument) ? 1000.0 : 1.0;

    // Which values went beyond a Single's range, told only when one did: the specimen's own, those the
    // resampling made of them, or those values times the factor.
    bool unscaledHeld = true;
    if (resampled) {
        for (std::int64_t w = reading.start; w <= reading.end; w += 10) {
            const double unscaled = (*reading.oneNm)[static_cast<std::size_t>(w - kGridStart)];
            unscaledHeld = unscaledHeld && (std::isnan(unscaled) || WithinSingleRange(unscaled));
            const double v = unscaled * scale;
            enc.single(v);
            enc.single(v);
            enc.single(v);
            enc.single(0.0);
        }
        if (!enc.beyondSingle)
            return true;
        return SinglesHeld(enc, s,
                           !AllWithinSingleRange(s.DataOriginal) ? BeyondSingle::Held
                           : unscaledHeld                        ? BeyondSingle::Scaled
                                                                 : BeyondSingle::Resampled);
    }
    for (std::int64_t j = 0; j < s.NumData; ++j) {
        const auto k = static_cast<std::size_t>(j);
        const auto point = [&](const std::vector<double>& values) {
            const double unscaled = ValueAt(values, k);
            unscaledHeld = unscaledHeld && (std::isnan(unscaled) || WithinSingleRange(unscaled));
            enc.single(unscaled * scale);
        };
        point(s.DataOriginal);
        if (layout.valuesPerPoint == 4) {
            point(s.DataMin);
            point(s.DataMax);
            point(s.DataStdDev);
        }
    }
    return SinglesHeld(enc, s, unscaledHeld && scale != 1.0 ? BeyondSingle::Scaled : BeyondSingle::Held);
}

// The rows' specimens in row order, or a message.
std::optional<std::string> CheckRowOrder(const CollectionDocument& document, std::span<const std::size_t> rowOrder)
{
    const std::size_t n = document.count();
    if (!rowOrder.empty()) {
        if (rowOrder.size() != n)
            return "** Error ** The list rows do not match the specimens of the collection.";
        std::vector<bool> seen(n, false);
        for (const auto k : rowOrder) {
            if (k >= n || seen[k])
                return "** Error ** The list rows do not match the specimens of the collection.";
            seen[k] = true;
        }
    }
    for (const auto& s : document.specimens())
        if (!s)
            return "** Error ** The collection holds an empty specimen slot.";
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return "** Error ** The collection holds too many specimens for a collection file.";
    return std::nullopt;
}

} // namespace

namespace {

// Records per piece handed to the sink (about a megabyte of reflective records): large enough that writing
// costs few calls, small enough that a million specimens never stand in memory twice, once as specimens and
// once as file bytes.
constexpr std::size_t kRecordsPerPiece = 4096;

struct Streamed {
    std::string error;        // the collection cannot be encoded
    bool sinkFailed = false;  // the sink refused a piece
    std::size_t textsCut = 0;
};

// The file content of a collection, handed to sink piece by piece in file order.
Streamed StreamCollection(const CollectionDocument& document, std::int16_t version,
                          std::span<const std::size_t> rowOrder, const SafeWriteSink& sink)
{
    Streamed result;
    if (!IsWritableCollectionVersion(version)) {
        result.error = "** Error ** Collection files are not written in version " + std::to_string(version) + ".";
        return result;
    }
    if (auto problem = CheckRowOrder(document, rowOrder)) {
        result.error = std::move(*problem);
        return result;
    }
    const RecordLayout* layout = LayoutForVersion(version);

    BinaryWriter head;
    RecordEncoder headEncoder(head);
    head.writeInt16(version);
    head.writeInt32(static_cast<std::int32_t>(document.count()));
    if (layout->hasDescription)
        headEncoder.text(document.description());
    result.textsCut = headEncoder.textsCut;
    if (!sink(head.take())) {
        result.sinkFailed = true;
        return result;
    }

    // The records are encoded a few pieces at a time over the cores, each piece by one thread from the
    // specimens alone, and written in row order; the first record that cannot be stored stops the file.
    struct Piece {
        std::string bytes;
        std::string error;
        std::size_t textsCut = 0;
    };
    const std::size_t n = document.count();
    const std::size_t pieces = (n + kRecordsPerPiece - 1) / kRecordsPerPiece;
    const std::size_t window = std::size_t{2} * ParallelThreadCount();
    for (std::size_t first = 0; first < pieces; first += window) {
        const auto encoded = ParallelMap<Piece>(std::min(window, pieces - first), [&](std::size_t j) {
            Piece piece;
            BinaryWriter out;
            RecordEncoder enc(out);
            const std::size_t begin = (first + j) * kRecordsPerPiece;
            const std::size_t end = std::min(n, begin + kRecordsPerPiece);
            for (std::size_t row = begin; row < end; ++row) {
                const Specimen& s = *document.specimens()[rowOrder.empty() ? row : rowOrder[row]];
                if (!EncodeRecord(enc, *layout, s)) {
                    piece.error = enc.error;
                    return piece;
                }
            }
            piece.textsCut = enc.textsCut;
            piece.bytes = out.take();
            return piece;
        });
        for (const Piece& piece : *encoded) {
            if (!piece.error.empty()) {
                result.error = piece.error;
                return result;
            }
            result.textsCut += piece.textsCut;
            if (!sink(piece.bytes)) {
                result.sinkFailed = true;
                return result;
            }
        }
    }
    return result;
}

} // namespace

CollectionEncoding EncodeCollection(const CollectionDocument& document, std::int16_t version,
                                    std::span<const std::size_t> rowOrder)
{
    CollectionEncoding result;
    try {
        std::string bytes;
        const Streamed streamed = StreamCollection(document, version, rowOrder, [&bytes](std::string_view piece) {
            bytes.append(piece);
            return true;
        });
        if (!streamed.error.empty()) {
            result.error = streamed.error;
            return result;
        }
        result.textsCut = streamed.textsCut;
        result.bytes = std::move(bytes);
    } catch (const std::bad_alloc&) {
        result = {};
        result.error = std::string(kNotEnoughMemoryError);
    }
    return result;
}

CollectionSaveResult SaveCollection(CollectionDocument& document, std::int16_t version,
                                    std::span<const std::size_t> rowOrder)
{
    CollectionSaveResult result;
    if (!document.hasFile())
        return result;
    const QString path = QString::fromStdString(document.fileName());
    // Encoded straight into the file, a piece at a time; the old file stays until every piece is in.
    Streamed streamed;
    std::optional<QString> reason;
    try {
        reason = WriteFileSafely(path, [&](const SafeWriteSink& sink) {
            streamed = StreamCollection(document, version, rowOrder, sink);
            return streamed.error.empty() && !streamed.sinkFailed;
        });
    } catch (const std::bad_alloc&) {
        result.message = std::string(kNotEnoughMemoryError);
        return result;
    }
    if (!streamed.error.empty()) {
        result.message = std::move(streamed.error);
        return result;
    }
    if (reason) {
        result.message = "** Error ** Unable to save the collection \"" + QFileInfo(path).fileName().toStdString() +
                         "\": " + reason->toStdString();
        return result;
    }
    document.setTitle(RemoveFileExtensionFromString(FileDisplayName(document.fileName())));
    document.clearModified();
    result.written = true;
    result.textsCut = streamed.textsCut;
    return result;
}

std::int16_t VersionForSaveAs(std::string_view fileName)
{
    // A name of no known kind, or of the read-only first generation, is written in the current version.
    const auto kind = FileKindForName(fileName).value_or(CollectionFileKind::Current);
    return WrittenVersionCode(kind).value_or(kCollectionVersion50);
}

CollectionSaveResult SaveCollectionAs(CollectionDocument& document, const std::string& fileName,
                                      std::span<const std::size_t> rowOrder)
{
    CollectionSaveResult result;
    if (fileName.empty())
        return result;
    // Written under the new name first; the document takes the name only when that succeeded.
    const std::string former = document.fileName();
    const auto formerKind = document.fileKind();
    const std::string formerTitle = document.title();
    document.setFileName(fileName);
    result = SaveCollection(document, VersionForSaveAs(fileName), rowOrder);
    if (!result.written) {
        document.setFileName(former);
        document.setFileKind(formerKind);
        document.setTitle(formerTitle);
    }
    return result;
}

} // namespace kv
