// Reading collection files of every generation into a fresh document.
#include "base/BinaryStream.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"
#include "files/CollectionFileLayout.h"
#include "files/SafeRead.h"
#include "model/ParallelMap.h"
#include "model/Recalculate.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>

#include <unistd.h>

namespace kv {

bool IsReadableCollectionVersion(int code) { return LayoutForVersion(code) != nullptr; }

void HeadlessReadObserver::openingStarted(const std::string& text, std::int64_t max)
{
    message = text;
    maximum = max;
    started = true;
}

void HeadlessReadObserver::recordStarted(std::int64_t index) { progress.push_back(index); }

void HeadlessReadObserver::specimenCompleted(std::int64_t index, const Specimen&) { completed.push_back(index); }

void HeadlessReadObserver::openingFinished() { finished = true; }

void AddToRecentList(QStringList& recent, const QString& file)
{
    recent.prepend(file);
    while (recent.size() > kMaxRecentCollections)
        recent.removeLast();
}

namespace {

void ReadCodedField(RecordFieldKind kind, std::int16_t code, Specimen& s)
{
    switch (kind) {
    case RecordFieldKind::TypeCodeV2: {
        static constexpr SpectrumType kTypes[] = {SpectrumType::EmissiveLight, SpectrumType::Observer,
                                                  SpectrumType::Reflective, SpectrumType::Transmissive};
        if (code >= 0 && code < 4)
            s.Type = kTypes[code];
        break;
    }
    case RecordFieldKind::TypeCodeV1: {
        static constexpr SpectrumType kTypes[] = {SpectrumType::EmissiveLight, SpectrumType::Reflective,
                                                  SpectrumType::Transmissive};
        if (code >= 0 && code < 3)
            s.Type = kTypes[code];
        break;
    }
    case RecordFieldKind::FilterCodeV1: {
        static constexpr const char* kFilters[] = {"None", "D65", "Polarizer", "UV-Cut"};
        if (code >= 0 && code < 4)
            s.Filter = kFilters[code];
        break;
    }
    case RecordFieldKind::GeometryCodeV1: {
        // Code 0 is 45/0 and code 1 is 0/45, as the first generation numbered them.
        static constexpr const char* kGeometries[] = {"45/0", "0/45", "d/0", "0/d"};
        if (code >= 0 && code < 4)
            s.Geometry = kGeometries[code];
        break;
    }
    default:
        break;
    }
}

// One record into a new specimen. False when the record does not fit in the bytes left or holds more
// values than a specimen takes; the specimen is then to be dropped.
bool ReadRecord(BinaryReader& in, const RecordLayout& layout, Specimen& s)
{
    for (const auto& field : layout.fields) {
        switch (field.kind) {
        case RecordFieldKind::Text:
            s.*field.text = in.readString();
            break;
        case RecordFieldKind::DroppedText:
            in.readString();
            break;
        case RecordFieldKind::Number:
            s.*field.number = in.readInt16();
            break;
        case RecordFieldKind::Type:
            s.Type = static_cast<SpectrumType>(in.readInt16()); // any code is kept as it stands
            break;
        default:
            ReadCodedField(field.kind, in.readInt16(), s);
            break;
        }
    }
    if (!in.ok())
        return false;

    // Counted before anything is allocated: no more than a specimen holds, no more than the file holds.
    const std::int64_t n = s.NumData;
    if (n > kMaxSampledValues)
        return false;
    const auto points = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
    const auto perPoint = static_cast<std::size_t>(layout.valuesPerPoint);
    if (!in.canRead(points * perPoint * 4))
        return false;
    s.ResizeSampledData(static_cast<std::int64_t>(points), perPoint == 4);
    s.NumData = n; // a negative count stays as read, with no values

    const double scale =
        s.Type == SpectrumType::EmissiveLight && IsScaledEmissiveInstrument(layout.scale, s.Instrument) ? 0.001 : 1.0;
    for (std::size_t j = 0; j < points; ++j) {
        s.DataOriginal[j] = static_cast<double>(in.readSingle()) * scale;
        if (perPoint == 4) {
            s.DataMin[j] = static_cast<double>(in.readSingle()) * scale;
            s.DataMax[j] = static_cast<double>(in.readSingle()) * scale;
            s.DataStdDev[j] = static_cast<double>(in.readSingle()) * scale;
        }
    }
    return in.ok();
}

// Where every record from position `at` begins, found by walking the texts' lengths and the value counts without reading any
// value, so that the records can then be read in any order. Each record must fit in what remains and hold
// no more values than a specimen takes; false otherwise. offsets gets count + 1 positions, the last the end
// of the last record.
bool FindRecords(std::string_view bytes, std::size_t at, const RecordLayout& layout, std::size_t count,
                 std::vector<std::size_t>& offsets)
{
    // Walked on the bytes themselves: a million records are scanned here before any thread can start.
    offsets.reserve(count + 1);
    const std::size_t end = bytes.size();
    const auto perPoint = static_cast<std::size_t>(layout.valuesPerPoint);
    for (std::size_t i = 0; i < count; ++i) {
        offsets.push_back(at);
        std::int64_t n = 0;
        for (const auto& field : layout.fields) {
            if (field.kind == RecordFieldKind::Text || field.kind == RecordFieldKind::DroppedText) {
                if (at >= end)
                    return false;
                at += 1 + static_cast<unsigned char>(bytes[at]);
            } else {
                if (end - std::min(at, end) < 2)
                    return false;
                if (field.kind == RecordFieldKind::Number && field.number == &Specimen::NumData)
                    n = static_cast<std::int16_t>(static_cast<std::uint16_t>(
                        (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1])));
                at += 2;
            }
        }
        if (at > end || n > kMaxSampledValues)
            return false;
        const std::size_t values = static_cast<std::size_t>(std::max<std::int64_t>(n, 0)) * perPoint * 4;
        if (values > end - at)
            return false;
        at += values;
    }
    offsets.push_back(at);
    return true;
}

// Calls openingFinished once openingStarted has been called, on every way out.
class ProgressScope {
public:
    explicit ProgressScope(CollectionReadObserver* observer) : observer_(observer) {}
    ~ProgressScope()
    {
        if (observer_ && started_)
            observer_->openingFinished();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void start(const std::string& message, std::int64_t maximum)
    {
        if (!observer_)
            return;
        started_ = true;
        observer_->openingStarted(message, maximum);
    }
    void record(std::int64_t i)
    {
        if (observer_)
            observer_->recordStarted(i);
    }
    void completed(std::int64_t i, const Specimen& s)
    {
        if (observer_)
            observer_->specimenCompleted(i, s);
    }

private:
    CollectionReadObserver* observer_;
    bool started_ = false;
};

CollectionReadResult Refused(CollectionReadResult result, std::string message)
{
    result.document.reset();
    result.messages.push_back(std::move(message));
    return result;
}

CollectionReadResult NoStorage(CollectionReadResult result)
{
    result.document.reset();
    result.messages.emplace_back(kSpecimenStorageError);
    result.messages.emplace_back(kNotEnoughMemoryError);
    return result;
}

std::uint64_t PhysicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::numeric_limits<std::uint64_t>::max(); // unknown: nothing is refused for its size
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::uint64_t MemoryLimit(const CollectionReadSettings& settings)
{
    return settings.memoryLimit != 0 ? settings.memoryLimit : PhysicalMemoryBytes();
}

// Each specimen is one allocation shared with its reference count, plus its slot in the document's list
// and the allocator's own bookkeeping.
constexpr std::uint64_t kSpecimenBytes = sizeof(Specimen) + 64;

} // namespace

std::uint64_t CollectionMemoryEstimate(std::string_view bytes)
{
    BinaryReader in(bytes);
    const std::int16_t version = in.readInt16();
    const std::int32_t count = in.readInt32();
    const RecordLayout* layout = LayoutForVersion(version);
    if (!in.ok() || !layout || count < 0)
        return 0;
    // Whatever the records do not need for their fields can only be sampled values: four bytes each in
    // the file, eight once read.
    const std::uint64_t records = static_cast<std::uint64_t>(count);
    const std::uint64_t fieldBytes = records * MinimumRecordBytes(*layout);
    const std::uint64_t valueBytes = bytes.size() > fieldBytes ? bytes.size() - fieldBytes : 0;
    return bytes.size() + records * kSpecimenBytes + 2 * valueBytes;
}

CollectionReadResult ReadCollection(std::string_view bytes, const CollectionReadSettings& settings,
                                    CollectionReadObserver* observer, std::string_view progressName)
{
    CollectionReadResult result;
    BinaryReader in(bytes);
    const std::int16_t version = in.readInt16();
    const std::int32_t count = in.readInt32();
    if (!in.ok())
        return Refused(std::move(result), std::string(kCollectionReadError));
    result.version = version;

    const RecordLayout* layout = LayoutForVersion(version);
    if (!layout)
        return Refused(std::move(result), "** Error ** The file is not a collection file that this program can read "
                                          "(version code " +
                                              std::to_string(version) + ").");
    if (count < 0)
        return Refused(std::move(result), std::string(kCollectionReadError));

    std::string description;
    if (layout->hasDescription) {
        description = in.readString();
        if (!in.ok())
            return Refused(std::move(result), std::string(kCollectionReadError));
    }
    // Every record takes some bytes even when empty: a count the rest of the file cannot hold is refused
    // before any storage is sized by it.
    if (static_cast<std::size_t>(count) > in.remaining() / MinimumRecordBytes(*layout))
        return Refused(std::move(result), std::string(kCollectionReadError));
    // Small records cost far more once read (a specimen of empty records takes thousands of bytes for a few
    // dozen in the file): a collection that cannot fit in memory is refused before the machine is made to
    // page or the program is killed part way.
    if (CollectionMemoryEstimate(bytes) > MemoryLimit(settings))
        return NoStorage(std::move(result));

    auto document = std::make_unique<CollectionDocument>();
    try {
        document->specimens().reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return NoStorage(std::move(result));
    }
    document->setDescription(std::move(description));
    document->setViewing(settings.viewing);

    ProgressScope progress(observer);
    progress.start("Opening collection: " + std::string(progressName), static_cast<std::int64_t>(count) - 1);
    std::vector<std::size_t> offsets;
    try {
        if (!FindRecords(bytes, in.position(), *layout, static_cast<std::size_t>(count), offsets))
            return Refused(std::move(result), std::string(kCollectionReadError));

        // Each record is read and computed on its own, spread over the cores; a specimen touches nothing but
        // its own bytes, its own slot and the viewing values copied here.
        const CollectionViewing viewing = DetachedViewing(document->viewing());
        auto& list = document->specimens();
        list.resize(static_cast<std::size_t>(count));
        std::atomic<bool> unreadable{false};
        ParallelControl control;
        control.threads = settings.threads;
        control.workersAllocate = true;
        control.progress = [&progress](std::size_t done, std::size_t) {
            progress.record(static_cast<std::int64_t>(done) - 1);
        };
        BuildReferenceTables();
        ParallelFor(
            list.size(),
            [&](std::size_t i) {
                BinaryReader record(bytes.substr(offsets[i], offsets[i + 1] - offsets[i]));
                auto s = std::make_shared<Specimen>();
                if (!ReadRecord(record, *layout, *s)) {
                    unreadable = true;
                    return;
                }
                ComputeAsRead(*s, viewing);
                s->DrawWithSpecColor = settings.drawWithSpecimenColor;
                list[i] = std::move(s);
            },
            control);
        if (unreadable)
            return Refused(std::move(result), std::string(kCollectionReadError));
        for (std::size_t i = 0; i < list.size(); ++i)
            progress.completed(static_cast<std::int64_t>(i), *list[i]);
    } catch (const std::bad_alloc&) {
        return Refused(std::move(result), std::string(kNotEnoughMemoryError));
    }
    // Bytes after the last record are not part of the collection.
    result.document = std::move(document);
    return result;
}

CollectionReadResult OpenCollectionFile(const QString& path, const CollectionReadSettings& settings,
                                        QStringList* recent, CollectionReadObserver* observer)
{
    if (recent)
        AddToRecentList(*recent, path);

    CollectionReadResult result;
    const QString name = QFileInfo(path).fileName();
    {
        // Only a regular file is read (a device or a FIFO chosen by mistake would never end), and never
        // one larger than memory could hold. The bytes are let go as soon as the reader is done with them.
        FileReadResult file = ReadRegularFile(path, static_cast<qint64>(std::min<std::uint64_t>(
                                                        MemoryLimit(settings), std::numeric_limits<qint64>::max() - 1)));
        switch (file.status) {
        case FileReadStatus::Read:
            break;
        case FileReadStatus::Missing:
            return Refused(std::move(result), std::string(kSpectralFileMissing));
        case FileReadStatus::TooLarge:
            return NoStorage(std::move(result));
        case FileReadStatus::NotRegular:
        case FileReadStatus::Failed:
            return Refused(std::move(result), "** Error ** Unable to open the file \"" + name.toStdString() +
                                                  "\": " + file.error.toStdString());
        }
        result = ReadCollection(std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())),
                                settings, observer, name.toStdString());
        // A refusal of what the file holds names the file first, as an import's does: the message may come
        // up long after the file was chosen, or for a file the system handed over.
        if (!result.document && !result.messages.empty())
            result.messages.front() = name.toStdString() + ": " + result.messages.front();
    }
    if (result.document)
        result.document->setFileName(path.toStdString());
    return result;
}

} // namespace kv
