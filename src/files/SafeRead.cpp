#include "files/SafeRead.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

FileReadResult Failure(FileReadStatus status, QString error)
{
    FileReadResult result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

FileReadResult ReadRegularFile(const QString& path, qint64 cap)
{
    if (path.isEmpty())
        return Failure(FileReadStatus::Missing, SystemReason(ENOENT));
    cap = std::max<qint64>(cap, 0);
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. It has no effect on the
    // reads of a regular file.
    Descriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        const int error = errno;
        return Failure(error == ENOENT || error == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Failed,
                       SystemReason(error));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return Failure(FileReadStatus::Failed, SystemReason(errno));
    if (!S_ISREG(info.st_mode))
        return Failure(FileReadStatus::NotRegular, QStringLiteral("Not a regular file"));
    if (info.st_size > cap)
        return Failure(FileReadStatus::TooLarge, SystemReason(EFBIG));

    // Sized by what the file held when it was opened; grown, up to cap + 1 bytes, only if it grows.
    FileReadResult result;
    QByteArray& bytes = result.bytes;
    const qint64 limit = cap + 1;
    bytes.resize(static_cast<qsizetype>(std::min<qint64>(static_cast<qint64>(info.st_size) + 1, limit)));
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total >= limit)
                break;
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(std::max<qint64>(total * 2, 4096), limit)));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + total, static_cast<std::size_t>(bytes.size() - total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Failure(FileReadStatus::Failed, SystemReason(errno));
        }
        if (n == 0)
            break;
        total += n;
    }
    if (total > cap)
        return Failure(FileReadStatus::TooLarge, SystemReason(EFBIG));
    bytes.resize(static_cast<qsizetype>(total));
    result.status = FileReadStatus::Read;
    return result;
}

} // namespace kv
