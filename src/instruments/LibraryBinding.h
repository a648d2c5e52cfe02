#pragma once
// The one way this program calls an instrument maker's library: the library is found by its base name
// (the loader adds the platform's prefix and suffix), each entry point is looked up by name on its first
// call and kept, and a missing library or entry point becomes a failed result that names both, never an
// exception. The conversions between the libraries' buffers and the program's values live here too, so
// every binding bounds and widens them the same way.
#include <QByteArray>
#include <QFunctionPointer>
#include <QLibrary>
#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

// The outcome of an instrument operation, for the window to show: success, the library's own code handed
// back unchanged, and the text the user sees on failure (empty on success).
struct InstrumentResult {
    bool ok = true;
    std::int64_t code = 0;
    // True when the library or one of its entry points could not be found.
    bool missingLibrary = false;
    QString message;

    static InstrumentResult Success() { return {}; }
    static InstrumentResult Failure(std::int64_t code, QString message)
    {
        return {false, code, false, std::move(message)};
    }
};

class LibraryBinding {
public:
    // baseName without prefix or suffix ("i1Pro64"); folder empty means the loader's own search path.
    explicit LibraryBinding(QString baseName, QString folder = {});
    LibraryBinding(const LibraryBinding&) = delete;
    LibraryBinding& operator=(const LibraryBinding&) = delete;

    const QString& baseName() const { return baseName_; }

    // The entry point, or null with missingText() naming it and the library. A failed look-up is tried
    // again on the next call, so a library installed while the program runs is found.
    QFunctionPointer resolve(const char* entryPoint);
    // The failure result of the last look-up that found nothing.
    InstrumentResult missing() const;
    const QString& missingText() const { return missingText_; }

private:
    QString baseName_;
    QString folder_;
    QLibrary library_;
    QString missingText_;
};

// One entry point of a library, typed. Calling it gives nullopt when the library or the entry point is
// missing; the binding's missing() then words the failure.
template <class Signature> class EntryPoint;

template <class R, class... Args> class EntryPoint<R(Args...)> {
public:
    EntryPoint(LibraryBinding& library, QByteArray name) : library_(&library), name_(std::move(name)) {}

    std::optional<R> operator()(Args... args)
    {
        if (!function_) {
            function_ = reinterpret_cast<R (*)(Args...)>(library_->resolve(name_.constData()));
            if (!function_) return std::nullopt;
        }
        return function_(args...);
    }
    const QByteArray& name() const { return name_; }

private:
    LibraryBinding* library_;
    QByteArray name_;
    R (*function_)(Args...) = nullptr;
};

// Conversions shared by every binding.

// The text before the first NUL of a buffer the library filled; never reads past size bytes, so a library
// that leaves no NUL cannot run the copy off the end.
QString TextFromBuffer(const char* buffer, std::size_t size);

// count single-precision floats from a library buffer into values(0) .. values(count - 1), widened to
// Double. values grows to hold them; elements beyond count keep what they held.
void FloatsToDoubles(const float* buffer, std::size_t count, std::vector<double>& values);

// Little-endian unsigned 32-bit field at offset of a record.
inline std::uint32_t LittleEndian32(const unsigned char* record, std::size_t offset)
{
    return static_cast<std::uint32_t>(record[offset]) | static_cast<std::uint32_t>(record[offset + 1]) << 8 |
           static_cast<std::uint32_t>(record[offset + 2]) << 16 |
           static_cast<std::uint32_t>(record[offset + 3]) << 24;
}

inline void PutLittleEndian32(unsigned char* record, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace kv
