#pragma once
// The lock file that Qt keeps for a serial port, looked at and read so that it can never keep the program
// waiting. The lock folder (/run/lock on Debian) may be written by every user of the machine, so what lies
// in a lock's place may be no lock at all: a named pipe, whose open waits for a writer that never comes; a
// link to a device that never ends (/dev/zero); a file of a gigabyte. QLockFile writes a few short lines,
// so anything but a small regular file in that place is said as what it is, before anything opens it.
//
// The same read serves the short names the system shows for processes (/proc/<pid>/comm).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace kv {

// Far above any lock QLockFile writes (a process id, a program's file name, a host name, the machine's and
// the boot's ids: well under a few hundred bytes), far below a size whose reading anyone would notice.
inline constexpr std::size_t kLockFileBound = 4096;

// What stands in a lock's place, seen without opening it (lstat, and stat of what a link points to).
struct LockPlace {
    enum class Kind {
        Empty,    // nothing there (or nothing this user may see): no lock in the way
        LockFile, // a regular file within the bound: a lock, to be read
        NotALock, // anything else: refused as what it is
    };
    Kind kind = Kind::Empty;
    // NotALock: what it is instead, as the user reads it ("a named pipe", "a link to nothing").
    std::string what;
    // LockFile, NotALock: the owner of what stands there (of a link itself, not of what it points to), who
    // may remove it.
    uid_t owner = 0;
    // NotALock: something that Qt's read of the lock can wait on without end: a named pipe or a device
    // other than the null device, or a link to one; as against a folder, a socket, a large file, the null
    // device or a link to nothing, which it meets and gets past.
    bool holdsUp = false;
};
// Serves the lock's place and the place that QLockFile takes beside it while it clears a stale lock (the
// lock's name and ".rmlock"), which Qt takes as a lock of its own, and reads and waits on as it does the lock.
LockPlace LookAtLockPlace(const std::string& path);

// A small file read whole, by a read that cannot wait and never follows a link: opened non-blocking and
// without following a link, checked to be a regular file on the open descriptor (which the name cannot
// be swapped under), read to `bound` bytes and no further.
struct SmallFileRead {
    enum class Result {
        Read,       // `bytes` holds the file, or its first `bound` bytes
        Missing,    // no such file
        NotAFile,   // no regular file within the bound: `what` says what it is
        Unreadable, // the system refused the read: `error` says why
    };
    Result result = Result::Missing;
    std::string bytes;
    std::string what;
    uid_t owner = 0; // all but Missing: the file's owner (a link's own), 0 when that cannot be seen either
    int error = 0;
};
SmallFileRead ReadSmallFile(const std::string& path, std::size_t bound);

// The holder a lock names, in QLockFile's format: lines ended by a line feed (a carriage return before it
// dropped), the process id first, then the program's file name and the computer's host name (Qt 5.10 and
// later add the machine's and the boot's ids, which say nothing to the user and are passed over).
struct LockHolder {
    std::int64_t pid = 0;
    std::string program; // UTF-8, as Qt writes it; empty when the lock names none
    std::string host;    // UTF-8; empty when the lock names none
};
// Empty when the text names no holder, as QLockFile reads it: no whole first line, or one that is not a
// decimal process id above 0.
std::optional<LockHolder> ParseLockFile(std::string_view text);

// The longest short name the system keeps for a process (its program's file name, cut).
inline constexpr std::size_t kProcessNameBytes = 15;
// A program's file name cut as the system cuts it for a process's short name: at a byte count, wherever
// that falls in a UTF-8 character.
std::string_view CutAsProcessName(std::string_view fileName);
// A short name as the user reads it: without the part of a UTF-8 character that the cut left at its end.
std::string_view WholeCharacters(std::string_view name);

} // namespace kv
