#include "instruments/PortLock.h"

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

// What a file of this kind is, in the user's words; `linked` for what a link points to, whose size
// nobody would read.
std::string KindOf(const struct stat& info, bool linked)
{
    if (S_ISFIFO(info.st_mode))
        return "a named pipe";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device";
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISREG(info.st_mode))
        return linked ? "a file"
                      : "a file of " + std::to_string(static_cast<long long>(info.st_size)) +
                            " bytes, larger than any lock";
    return "a file of an unknown kind";
}

// What a link points to, in the user's words, from the look at its target: `reached` when stat(2) of it
// succeeded (with `target`), else the `error` it gave.
std::string LinkWords(bool reached, const struct stat& target, int error)
{
    if (reached)
        return "a link to " + KindOf(target, true);
    if (error == ENOENT || error == ENOTDIR)
        return "a link to nothing";
    if (error == ELOOP)
        return "a link that leads round to itself";
    return "a link to a place this user may not look into";
}

// What a link points to, in the user's words. The target is looked at (stat), never opened.
std::string LinkTo(const std::string& path)
{
    struct stat target {};
    const bool reached = ::stat(path.c_str(), &target) == 0;
    return LinkWords(reached, target, reached ? 0 : errno);
}

// The system's null device, by its number: what /dev/null is, whatever name a link gives it.
bool IsNullDevice(const struct stat& info)
{
    struct stat null {};
    return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           info.st_rdev == null.st_rdev;
}

// Whether Qt's read of a lock can wait on a file of this kind without end. QLockFile meets anything in the
// lock's place (or the clearing place) by its exclusive create, which no link is followed for; it then opens
// what is there with QFile for reading, through any link, without O_NONBLOCK, and reads it a line at a time.
// - A named pipe: the open waits for a writer that may never come.
// - A device: a terminal's open may wait for its carrier and its read for a line that never comes; /dev/zero
//   and its like hand over bytes without end and never a line feed, so that the read never ends; a disk's
//   read may go on through the whole disk. Only the null device is sure to be met and passed: its open never
//   waits and its read ends at once, empty, which QLockFile takes as a lock it cannot read. A link to
//   /dev/null therefore holds nothing up.
// - Anything else ends at once or in a moment: a folder is refused by QFile once open, a socket by open(2)
//   (ENXIO), a link to nothing or to a place the user may not look into by open(2) as well, and a regular
//   file is read to its end however large it is.
bool CanHoldTheRead(const struct stat& info)
{
    if (S_ISFIFO(info.st_mode))
        return true;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return !IsNullDevice(info);
    return false;
}

bool IsLock(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_size >= 0 &&
           static_cast<unsigned long long>(info.st_size) <= kLockFileBound;
}

} // namespace

LockPlace LookAtLockPlace(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        // Nothing there; or nothing this user may look at, and then nothing this user's open reads either.
        return {};
    LockPlace place;
    place.owner = info.st_uid;
    if (IsLock(info)) {
        place.kind = LockPlace::Kind::LockFile;
        return place;
    }
    place.kind = LockPlace::Kind::NotALock;
    if (!S_ISLNK(info.st_mode)) {
        place.what = KindOf(info, false);
        place.holdsUp = CanHoldTheRead(info);
        return place;
    }
    // A lock that QLockFile writes is never a link, and a link to a lock would be read through by Qt and not
    // by this program's own read: a link to a file is refused as what it is, like any other link. Whether it
    // holds Qt's read up is a matter of what it leads to, looked at once for both the words and the judgement.
    struct stat target {};
    const bool reached = ::stat(path.c_str(), &target) == 0;
    place.what = LinkWords(reached, target, reached ? 0 : errno);
    place.holdsUp = reached && CanHoldTheRead(target);
    return place;
}

SmallFileRead ReadSmallFile(const std::string& path, std::size_t bound)
{
    SmallFileRead read;
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int refusal = errno;
        if (refusal == ENOENT || refusal == ENOTDIR) {
            read.result = SmallFileRead::Result::Missing;
            return read;
        }
        struct stat info {};
        read.owner = ::lstat(path.c_str(), &info) == 0 ? info.st_uid : 0;
        if (refusal == ELOOP) { // a link, which is not followed
            read.result = SmallFileRead::Result::NotAFile;
            read.what = LinkTo(path);
        } else {
            read.result = SmallFileRead::Result::Unreadable;
            read.error = refusal;
        }
        return read;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        read.result = SmallFileRead::Result::Unreadable;
        read.error = errno;
        ::close(fd);
        return read;
    }
    read.owner = info.st_uid;
    // The system's own files (/proc) say 0 bytes and hold a few: their size is what the read finds, to the
    // bound.
    if (!S_ISREG(info.st_mode) || info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > bound) {
        read.result = SmallFileRead::Result::NotAFile;
        read.what = KindOf(info, false);
        ::close(fd);
        return read;
    }
    read.result = SmallFileRead::Result::Read;
    read.bytes.resize(bound);
    std::size_t have = 0;
    while (have < bound) {
        const ssize_t n = ::read(fd, read.bytes.data() + have, bound - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.result = SmallFileRead::Result::Unreadable;
            read.error = errno;
            break;
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    read.bytes.resize(read.result == SmallFileRead::Result::Read ? have : 0);
    ::close(fd);
    return read;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One line of the text from its start: up to its line feed (dropped, and a carriage return before it), or
// to the end. `whole` tells whether the line feed was there.
std::string_view TakeLine(std::string_view& rest, bool& whole)
{
    const std::size_t end = rest.find('\n');
    whole = end != std::string_view::npos;
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(whole ? end + 1 : rest.size());
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// A decimal whole number as QByteArray reads it: blanks around it, a sign, digits; nothing else, and
// nothing beyond a 64-bit integer.
// A process id as QByteArray::toLongLong reads it (blanks around it, a sign, decimal digits within 64 bits),
// taken only when above 0: no other names a process.
std::optional<std::int64_t> ParseProcessId(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    const std::size_t digits = i;
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        if (value > (kMax - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i == digits || i != text.size() || value == 0)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

} // namespace

std::optional<LockHolder> ParseLockFile(std::string_view text)
{
    bool whole = false;
    // A first line without its end is a lock still being written (Qt writes it in one go), or no lock.
    const std::string_view pidLine = TakeLine(text, whole);
    if (!whole)
        return std::nullopt;
    const std::optional<std::int64_t> pid = ParseProcessId(pidLine);
    if (!pid)
        return std::nullopt;
    LockHolder holder;
    holder.pid = *pid;
    holder.program = std::string(TakeLine(text, whole));
    holder.host = std::string(TakeLine(text, whole));
    return holder;
}

std::string_view CutAsProcessName(std::string_view fileName) { return fileName.substr(0, kProcessNameBytes); }

std::string_view WholeCharacters(std::string_view name)
{
    // The last character's first byte: at most three continuation bytes (10xxxxxx) back.
    std::size_t start = name.size();
    for (int back = 0; back < 4 && start > 0; ++back) {
        const auto byte = static_cast<unsigned char>(name[--start]);
        if ((byte & 0xC0) != 0x80) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return name.size() - start < length ? name.substr(0, start) : name;
        }
    }
    return name;
}

} // namespace kv
