/*
 * Packs a specimen drag into bytes, wraps it in mime data and later turns it back into specimens
 * of a live source. The Make functions write the private form with this process's id,
 * LocalSpecimenDrag decodes it and refuses other processes, and ResolveSpecimenDrag looks the
 * source up and asks it for each specimen. The registry is state shared across the process, so a
 * source has to be registered before its number goes into a drag.
 */
#include "collection/SpecimenMime.h"

#include <QCoreApplication>
#include <QMimeData>

#include <map>

namespace kv {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'S', 'P'};
constexpr std::uint8_t kVersion = 1;
// Magic, version, process id, source id and count make 25 bytes, so a drag of three specimens
// takes 25 + 3 * 8 = 49.
constexpr std::size_t kHeaderSize = 4 + 1 + 8 + 8 + 4;

// Appends the lowest `bytes` bytes of the value, highest first: 258 in 4 bytes becomes 00 00 01
// 02.
void PutUInt(QByteArray& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Moves pos past the bytes it reads; the caller must have checked that they are there.
std::uint64_t GetUInt(const QByteArray& in, std::size_t& pos, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<unsigned char>(in[static_cast<qsizetype>(pos++)]);
    return value;
}

struct Registry {
    // Numbering starts at 1, so 0, the list model's initial drag source id, finds no source.
    std::uint64_t next = 1;
    std::map<std::uint64_t, SpecimenSource*> sources;
};

Registry& Sources()
{
    static Registry registry;
    return registry;
}

} // namespace

QByteArray EncodeSpecimenDrag(const SpecimenDragData& data)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(kHeaderSize + 8 * data.indices.size()));
    out.append(kMagic, 4);
    PutUInt(out, kVersion, 1);
    PutUInt(out, static_cast<std::uint64_t>(data.processId), 8);
    PutUInt(out, data.sourceId, 8);
    PutUInt(out, data.indices.size(), 4);
    for (std::size_t index : data.indices)
        PutUInt(out, index, 8);
    return out;
}

std::optional<SpecimenDragData> DecodeSpecimenDrag(const QByteArray& bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    // The length is given because kMagic has no terminating zero. The size test comes first, so
    // the header reads below stay within the bytes.
    if (size < kHeaderSize || !bytes.startsWith(QByteArray(kMagic, 4)))
        return std::nullopt;
    std::size_t pos = 4;
    if (GetUInt(bytes, pos, 1) != kVersion)
        return std::nullopt;
    SpecimenDragData data;
    data.processId = static_cast<std::int64_t>(GetUInt(bytes, pos, 8));
    data.sourceId = GetUInt(bytes, pos, 8);
    // Held in 64 bits, so count * 8 cannot wrap. With 49 bytes, 24 follow the header and only a
    // count of 3 passes.
    const std::uint64_t count = GetUInt(bytes, pos, 4);
    // The count must fit the bytes that follow exactly before anything is allocated.
    if (count > kMaxDraggedSpecimens || (size - kHeaderSize) != count * 8)
        return std::nullopt;
    data.indices.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i)
        data.indices.push_back(static_cast<std::size_t>(GetUInt(bytes, pos, 8)));
    return data;
}

QMimeData* MakeSpecimenMimeData(std::uint64_t sourceId, const std::vector<std::size_t>& indices,
                                const QString& clipboardText)
{
    auto* mime = new QMimeData;
    SpecimenDragData data{QCoreApplication::applicationPid(), sourceId, indices};
    mime->setData(QString::fromLatin1(kSpecimenMimeType), EncodeSpecimenDrag(data));
    if (!clipboardText.isEmpty())
        mime->setText(clipboardText);
    return mime;
}

namespace {

const QString& PlainText()
{
    static const QString type = QStringLiteral("text/plain");
    return type;
}

// Announces text/plain through hasFormat and formats although no text is stored yet, and produces
// it in retrieveData.
class DeferredTextMimeData : public QMimeData {
public:
    explicit DeferredTextMimeData(std::function<QByteArray()> text) : write_(std::move(text)) {}

    bool hasFormat(const QString& mimeType) const override
    {
        return mimeType == PlainText() || QMimeData::hasFormat(mimeType);
    }
    QStringList formats() const override
    {
        QStringList all = QMimeData::formats();
        if (!all.contains(PlainText()))
            all << PlainText();
        return all;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        // Other formats go to the base class, so reading the private form does not set off the
        // writing of the text.
        if (mimeType != PlainText())
            return QMimeData::retrieveData(mimeType, type);
        if (write_) {
            // The text is kept and the function dropped, so later requests reuse the text and
            // whatever the function captured is released. Both members are mutable because this
            // method is const.
            text_ = write_();
            write_ = nullptr;
        }
        return text_;
    }

private:
    mutable std::function<QByteArray()> write_;
    mutable QByteArray text_; // UTF-8: QMimeData converts it to a QString only for a reader asking for one
};

} // namespace

QMimeData* MakeSpecimenMimeDataWritingText(std::uint64_t sourceId, const std::vector<std::size_t>& indices,
                                            std::function<QByteArray()> clipboardText)
{
    // The function may run long after this call, so what it captures must stay valid until then.
    auto* mime = new DeferredTextMimeData(std::move(clipboardText));
    SpecimenDragData data{QCoreApplication::applicationPid(), sourceId, indices};
    mime->setData(QString::fromLatin1(kSpecimenMimeType), EncodeSpecimenDrag(data));
    return mime;
}

QMimeData* MakeTextMimeData(const QByteArray& utf8)
{
    auto* mime = new QMimeData;
    mime->setData(PlainText(), utf8);
    return mime;
}

bool HasSpecimenDrag(const QMimeData* mime)
{
    return mime != nullptr && mime->hasFormat(QString::fromLatin1(kSpecimenMimeType));
}

std::optional<SpecimenDragData> LocalSpecimenDrag(const QMimeData* mime)
{
    if (!HasSpecimenDrag(mime))
        return std::nullopt;
    auto data = DecodeSpecimenDrag(mime->data(QString::fromLatin1(kSpecimenMimeType)));
    // Each process numbers its sources from 1, so a foreign drag's number could match an unrelated
    // window here.
    if (!data || data->processId != QCoreApplication::applicationPid())
        return std::nullopt;
    return data;
}

std::uint64_t RegisterSpecimenSource(SpecimenSource* source)
{
    Registry& r = Sources();
    const std::uint64_t id = r.next++;
    // The registry does not own the source, which must be unregistered before it is destroyed.
    r.sources[id] = source;
    return id;
}

void UnregisterSpecimenSource(std::uint64_t id)
{
    Sources().sources.erase(id);
}

SpecimenSource* FindSpecimenSource(std::uint64_t id)
{
    const auto& sources = Sources().sources;
    const auto it = sources.find(id);
    return it == sources.end() ? nullptr : it->second;
}

// All or nothing: one missing specimen empties the result. An empty index list with a live source
// succeeds with no specimens.
ResolvedDrag ResolveSpecimenDrag(const SpecimenDragData& data)
{
    ResolvedDrag resolved;
    resolved.source = FindSpecimenSource(data.sourceId);
    if (resolved.source == nullptr) {
        resolved.error = QStringLiteral("The specimens cannot be taken: the window they were dragged from has closed.");
        return resolved;
    }
    resolved.specimens.reserve(data.indices.size());
    for (std::size_t index : data.indices) {
        auto specimen = resolved.source->draggedSpecimen(index);
        if (!specimen) {
            // The source stays set on this path, so callers must test ok() rather than the
            // pointer.
            resolved.specimens.clear();
            resolved.error = QStringLiteral("The specimens cannot be taken: the window they were dragged from no "
                                            "longer holds them.");
            return resolved;
        }
        resolved.specimens.push_back(std::move(specimen));
    }
    return resolved;
}

} // namespace kv
