#include "files/SafeRead.h"

#include "model/ParallelMap.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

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

// A large file is read in pieces on every core: one thread would spend most of its time on the page faults
// of the fresh buffer, which the pieces' threads take in parallel.
constexpr qint64 kLeastParallelBytes = qint64{16} << 20;
constexpr qint64 kPieceBytes = qint64{1} << 20;

// The first `size` bytes of the file into `to`, read in pieces on every core; false when any piece could not
// be read whole (the file shrank, or a read failed), so that the caller reads the file in order instead.
bool ReadInPieces(int fd, char* to, qint64 size)
{
    const auto pieces = static_cast<std::size_t>((size + kPieceBytes - 1) / kPieceBytes);
    std::vector<char> whole(pieces, 0);
    ParallelFor(pieces, [&](std::size_t i) {
        const qint64 begin = static_cast<qint64>(i) * kPieceBytes;
        const qint64 end = std::min(size, begin + kPieceBytes);
        qint64 at = begin;
        while (at < end) {
            const ssize_t n = ::pread(fd, to + at, static_cast<std::size_t>(end - at), static_cast<off_t>(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            at += n;
        }
        whole[i] = 1;
    });
    return std::all_of(whole.begin(), whole.end(), [](char c) { return c != 0; });
}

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
    // What the file held when opened is read in pieces when large; the reading in order below then finds its
    // end, or what it grew by since.
    if (info.st_size >= kLeastParallelBytes && info.st_size < limit && ReadInPieces(fd.get(), bytes.data(), info.st_size))
        total = info.st_size;
    for (;;) {
        if (total == bytes.size()) {
            if (total >= limit)
                break;
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(std::max<qint64>(total * 2, 4096), limit)));
        }
        const ssize_t n =
            ::pread(fd.get(), bytes.data() + total, static_cast<std::size_t>(bytes.size() - total), static_cast<off_t>(total));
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
