#include "files/SafeWrite.h"

#include <QSaveFile>

namespace kv {

std::optional<QString> WriteFileSafely(const QString& path, std::string_view bytes)
{
    return WriteFileSafely(path, [bytes](const SafeWriteSink& sink) { return sink(bytes); });
}

std::optional<QString> WriteFileSafely(const QString& path, const std::function<bool(const SafeWriteSink&)>& produce)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a file size limit) shows in write()'s count: through
    // the buffer it would be lost and commit() would replace the old file with a truncated one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    qint64 written = 0;
    std::optional<QString> failure;
    const SafeWriteSink sink = [&](std::string_view piece) {
        if (failure)
            return false;
        const auto size = static_cast<qint64>(piece.size());
        if (size > 0 && file.write(piece.data(), size) != size) {
            failure = file.errorString();
            return false;
        }
        written += size;
        return true;
    };
    const bool complete = produce(sink);
    if (!failure && complete && file.size() != written)
        failure = file.errorString();
    if (failure || !complete) {
        file.cancelWriting();
        return failure.value_or(QString());
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace kv
