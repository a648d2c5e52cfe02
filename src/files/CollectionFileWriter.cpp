// Writing collection files: versions 50 and 32 from the record tables, version 2 with its own type codes,
// scaled emissive values and 10-nm data.
#include "base/BinaryStream.h"
#include "files/CollectionFile.h"
#include "files/CollectionFileLayout.h"

#include <QFileInfo>
#include <QSaveFile>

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

    void single(double v) { out_.writeSingle(static_cast<float>(v)); }

    std::size_t textsCut = 0;
    std::string error;

private:
    BinaryWriter& out_;
};

// Versions 50 and 32: every field straight from the specimen, then one or four Singles per point.
bool EncodeTableRecord(RecordEncoder& enc, const RecordLayout& layout, const Specimen& s)
{
    for (const auto& field : layout.fields) {
        switch (field.kind) {
        case RecordFieldKind::Text:
            enc.text(s.*field.text);
            break;
        case RecordFieldKind::Type:
            if (!enc.number(s, "Type", static_cast<std::int64_t>(s.Type)))
                return false;
            break;
        case RecordFieldKind::Number:
            if (field.number == &Specimen::NumData) {
                if (!enc.count(s, s.NumData))
                    return false;
            } else if (!enc.number(s, field.number == &Specimen::NMeasurements ? "NMeasurements"
                                       : field.number == &Specimen::DataStart ? "DataStart"
                                       : field.number == &Specimen::DataEnd   ? "DataEnd"
                                                                               : "DataInc",
                                   s.*field.number)) {
                return false;
            }
            break;
        default:
            return false; // the written layouts hold no coded fields
        }
    }
    for (std::int64_t j = 0; j < s.NumData; ++j) {
        const auto k = static_cast<std::size_t>(j);
        enc.single(ValueAt(s.DataOriginal, k));
        if (layout.valuesPerPoint == 4) {
            enc.single(ValueAt(s.DataMin, k));
            enc.single(ValueAt(s.DataMax, k));
            enc.single(ValueAt(s.DataStdDev, k));
        }
    }
    return true;
}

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

bool EncodeVersion2Record(RecordEncoder& enc, const Specimen& s)
{
    enc.text(s.Id1);
    enc.text(s.Id2);
    enc.text(s.Id3);
    enc.text(s.Material);
    enc.text(s.Manufacturer);
    enc.text(s.SerialNumber);
    enc.text(s.ProductionDate);
    enc.text(s.Surface);
    enc.text(s.Originator);
    enc.text(s.AcquireDate);
    enc.text({}); // a slot that this generation's readers skip
    enc.text(s.Note);
    enc.text(s.Instrument);
    const std::int16_t code = Version2TypeCode(s.Type);
    enc.number(s, "Type", code);
    enc.text(s.Filter);
    enc.text(s.Geometry);
    enc.text(s.Reference);
    enc.text(s.InstrIlluminant);
    enc.text(s.Backing);

    // The emissive data of the two instruments whose values a version-2 reader scales by 0.001 are stored
    // times 1000, so that they come back as they were; every other specimen is stored as it stands.
    const bool readAsEmissive = code == 0 || code == -1;
    const double scale =
        readAsEmissive && IsScaledEmissiveInstrument(EmissiveScaleRule::EyeOneOrSpectrolino, s.Instrument) ? 1000.0
                                                                                                          : 1.0;

    if (s.DataInc == 10) {
        if (!enc.number(s, "NMeasurements", s.NMeasurements))
            return false;
        enc.text(s.AcquireNote);
        if (!enc.number(s, "DataStart", s.DataStart) || !enc.number(s, "DataEnd", s.DataEnd) ||
            !enc.number(s, "DataInc", s.DataInc) || !enc.count(s, s.NumData))
            return false;
        for (std::int64_t j = 0; j < s.NumData; ++j) {
            const auto k = static_cast<std::size_t>(j);
            enc.single(ValueAt(s.DataOriginal, k) * scale);
            enc.single(ValueAt(s.DataMin, k) * scale);
            enc.single(ValueAt(s.DataMax, k) * scale);
            enc.single(ValueAt(s.DataStdDev, k) * scale);
        }
        return true;
    }

    // Any other step: one reading over 380-780 nm at 10 nm from the 1-nm spectrum. A specimen that has not
    // been computed yet has no 1-nm spectrum; it is derived here on a copy, the specimen stays untouched.
    const Spectrum401* oneNm = &s.Data1nm;
    std::optional<Specimen> derived;
    if (!s.Data1nmAvailable) {
        derived.emplace(s);
        if (derived->Init1nmData())
            oneNm = &derived->Data1nm;
    }
    enc.number(s, "NMeasurements", 1);
    enc.text(s.AcquireNote);
    enc.number(s, "DataStart", kGridStart);
    enc.number(s, "DataEnd", kGridEnd);
    enc.number(s, "DataInc", 10);
    enc.number(s, "NumData", (kGridEnd - kGridStart) / 10 + 1);
    for (int w = kGridStart; w <= kGridEnd; w += 10) {
        const double v = (*oneNm)[static_cast<std::size_t>(w - kGridStart)] * scale;
        enc.single(v);
        enc.single(v);
        enc.single(v);
        enc.single(0.0);
    }
    return true;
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

std::string DisplayName(const QString& path) { return QFileInfo(path).fileName().toStdString(); }

// Replaces the file only once every byte has reached the disk.
std::optional<std::string> WriteWholeFile(const QString& path, const std::string& bytes)
{
    QSaveFile file(path);
    const auto failure = [&](const QString& reason) {
        return "** Error ** Unable to save the collection \"" + DisplayName(path) + "\": " + reason.toStdString();
    };
    // Unbuffered, so a short write (disk full, size limit) shows in write()'s count instead of being lost
    // in a buffer that commit() would then still rename over the old file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(file.errorString());
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(reason);
    }
    if (!file.commit())
        return failure(file.errorString());
    return std::nullopt;
}

} // namespace

CollectionEncoding EncodeCollection(const CollectionDocument& document, std::int16_t version,
                                    std::span<const std::size_t> rowOrder)
{
    CollectionEncoding result;
    if (!IsWritableCollectionVersion(version)) {
        result.error = "** Error ** Collection files are not written in version " + std::to_string(version) + ".";
        return result;
    }
    if (auto problem = CheckRowOrder(document, rowOrder)) {
        result.error = std::move(*problem);
        return result;
    }
    const RecordLayout* layout = LayoutForVersion(version);

    try {
        BinaryWriter out;
        RecordEncoder enc(out);
        out.writeInt16(version);
        out.writeInt32(static_cast<std::int32_t>(document.count()));
        if (layout->hasDescription)
            enc.text(document.description());
        for (std::size_t row = 0; row < document.count(); ++row) {
            const Specimen& s = *document.specimens()[rowOrder.empty() ? row : rowOrder[row]];
            const bool ok =
                version == kCollectionVersion2 ? EncodeVersion2Record(enc, s) : EncodeTableRecord(enc, *layout, s);
            if (!ok) {
                result.error = enc.error;
                return result;
            }
        }
        result.textsCut = enc.textsCut;
        result.bytes = out.take();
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
    CollectionEncoding encoded = EncodeCollection(document, version, rowOrder);
    if (!encoded.ok()) {
        result.message = std::move(encoded.error);
        return result;
    }
    if (auto failure = WriteWholeFile(QString::fromStdString(document.fileName()), encoded.bytes)) {
        result.message = std::move(*failure);
        return result;
    }
    document.setTitle(RemoveFileExtensionFromString(FileDisplayName(document.fileName())));
    document.clearModified();
    result.written = true;
    result.textsCut = encoded.textsCut;
    return result;
}

std::int16_t VersionForSaveAs(std::string_view fileName)
{
    const auto kind = FileKindForName(fileName);
    if (kind == CollectionFileKind::Version3)
        return kCollectionVersion32;
    if (kind == CollectionFileKind::Version2)
        return kCollectionVersion2;
    return kCollectionVersion50;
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
