#include "files/SafeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace kv {
namespace {

// Why a write failed, in the system's own words ("No space left on device", "File too large", "Permission
// denied"). Qt reports a write that fell short part way as "Unknown error"; the cause is then taken from
// errno, where the system left it.
QString Reason(const QSaveFile& file, int error)
{
    const QString qtReason = file.errorString();
    const bool vague = qtReason.isEmpty() || qtReason == QLatin1String("Unknown error");
    if (vague && error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return qtReason;
}

// What stands at the path, when it exists and is not a regular file: a FIFO, a device, a socket or a folder
// would be replaced by the renamed temporary file (a device such as /dev/null lost to every program). stat
// looks at it without opening it, so a FIFO cannot hold the check up; it follows links, so a link to a
// regular file is written through as before and a link to anything else is refused like its target.
std::optional<QString> NotRegularFile(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt; // nothing there yet (a new file), or a regular file to replace
    return QStringLiteral("\"%1\" is not a regular file").arg(QFileInfo(path).fileName());
}

} // namespace

std::optional<QString> WriteFileSafely(const QString& path, std::string_view bytes)
{
    return WriteFileSafely(path, [bytes](const SafeWriteSink& sink) { return sink(bytes); });
}

std::optional<QString> WriteFileSafely(const QString& path, const std::function<bool(const SafeWriteSink&)>& produce)
{
    if (auto refusal = NotRegularFile(path))
        return refusal;
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a file size limit) shows in write()'s count: through
    // the buffer it would be lost and commit() would replace the old file with a truncated one.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Reason(file, errno);
    qint64 written = 0;
    std::optional<QString> failure;
    const SafeWriteSink sink = [&](std::string_view piece) {
        if (failure)
            return false;
        const auto size = static_cast<qint64>(piece.size());
        qint64 done = 0;
        while (done < size) {
            // A write that falls short is tried again with the rest: the next attempt either goes on (the
            // write was merely cut) or fails at once, with errno naming the cause.
            errno = 0;
            const qint64 n = file.write(piece.data() + done, size - done);
            if (n <= 0) {
                failure = Reason(file, errno);
                return false;
            }
            done += n;
        }
        written += size;
        return true;
    };
    const bool complete = produce(sink);
    if (!failure && complete && file.size() != written)
        failure = Reason(file, EIO);
    if (failure || !complete) {
        file.cancelWriting();
        return failure.value_or(QString());
    }
    errno = 0;
    if (!file.commit())
        return Reason(file, errno);
    return std::nullopt;
}

} // namespace kv
