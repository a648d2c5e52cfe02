#pragma once
// Specimens dragged between windows. A drag names its source window by a number that the window took
// from the registry of live specimen sources, together with the indices of the dragged specimens in that
// window's collection; a receiver looks the window up by that number. Neither the front window nor a
// window title plays any part, so a drag that outlives its window, or that comes from another running
// copy of the program, finds no source and is refused.
//
// Beside the private form the drag carries the specimens' clipboard text as text/plain, so other programs
// (and a drop onto a window of another running copy of the program) get the records themselves.
#include "model/Specimen.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace kv {

inline constexpr char kSpecimenMimeType[] = "application/x-kelvandrite-specimens";
// More indices than any collection can hold are not read.
inline constexpr std::uint32_t kMaxDraggedSpecimens = 10'000'000;

struct SpecimenDragData {
    std::int64_t processId = 0; // the running program the drag began in
    std::uint64_t sourceId = 0; // the source's number in that program's registry
    std::vector<std::size_t> indices; // specimen indices in the source, in its list order
};

// The private form: magic "KVSP", version, process id, source id, count, indices (all big-endian).
QByteArray EncodeSpecimenDrag(const SpecimenDragData& data);
// Nothing for bytes that are not a complete, well-formed drag of this program's form.
std::optional<SpecimenDragData> DecodeSpecimenDrag(const QByteArray& bytes);

// Drag data for a drag that begins in this process: the private form and, when given, the text form.
QMimeData* MakeSpecimenMimeData(std::uint64_t sourceId, const std::vector<std::size_t>& indices,
                                const QString& clipboardText);
// The same with the text form written only when a receiver first asks for it: a drop within the program
// reads the private form alone, and the text of many specimens takes long to write. The drag data offer
// the text form all the same; it is written as UTF-8 bytes.
QMimeData* MakeSpecimenMimeDataWritingText(std::uint64_t sourceId, const std::vector<std::size_t>& indices,
                                            std::function<QByteArray()> clipboardText);
// Mime data of plain text given as UTF-8 bytes, which are kept as they are: text() reads them as UTF-8, and
// the window system hands them to other programs without another copy.
QMimeData* MakeTextMimeData(const QByteArray& utf8);
// The private form of mime data, when it carries one that began in this process.
std::optional<SpecimenDragData> LocalSpecimenDrag(const QMimeData* mime);
bool HasSpecimenDrag(const QMimeData* mime);

// ---- Registry of live specimen sources ----

class SpecimenSource {
public:
    virtual ~SpecimenSource() = default;
    // The specimen at a collection index, or null when there is none (deleted, out of range).
    virtual std::shared_ptr<Specimen> draggedSpecimen(std::size_t index) const = 0;
};

// Numbers are never reused within a run, so a stale drag cannot reach a window opened later.
std::uint64_t RegisterSpecimenSource(SpecimenSource* source);
void UnregisterSpecimenSource(std::uint64_t id);
SpecimenSource* FindSpecimenSource(std::uint64_t id);

// The specimens a drag names, resolved in its live source: nothing, with the message to show, when the
// source has gone or an index names no specimen of it.
struct ResolvedDrag {
    std::vector<std::shared_ptr<Specimen>> specimens;
    SpecimenSource* source = nullptr;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
ResolvedDrag ResolveSpecimenDrag(const SpecimenDragData& data);

} // namespace kv
