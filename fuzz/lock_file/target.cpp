// A serial port's lock file, which any user of the machine may write: the read stops at its bound whatever
// the file holds, and the parser names a holder only from a whole first line holding a process id above 0,
// its other fields within the text and each one line.
#include "../FuzzInput.h"

#include "instruments/PortLock.h"

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The file the read is given, written for each input (in the fuzzer's own temporary folder) and removed
// once read.
const std::string& ScratchFile()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/kv_fuzz_lock_file." + std::to_string(::getpid());
    }();
    return path;
}

bool WriteScratch(std::string_view bytes)
{
    const int fd = ::open(ScratchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return done == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kv::fuzz::Require;
    const std::string_view text = kv::fuzz::Text(data, size);

    if (const auto holder = kv::ParseLockFile(text)) {
        Require(holder->pid > 0, "a holder's process id is above 0");
        Require(holder->program.find('\n') == std::string::npos && holder->host.find('\n') == std::string::npos,
                "each field is one line");
        Require(holder->program.size() + holder->host.size() < text.size(), "the fields lie within the text");
        Require(text.find('\n') != std::string_view::npos, "a holder only from a whole first line");
    }

    const std::string_view cut = kv::CutAsProcessName(text);
    Require(cut.size() <= kv::kProcessNameBytes && text.substr(0, cut.size()) == cut, "a short name is the start");
    const std::string_view whole = kv::WholeCharacters(cut);
    Require(whole.size() <= cut.size() && cut.size() - whole.size() < 4 && cut.substr(0, whole.size()) == whole,
            "only a cut character's bytes are dropped");

    // The read: the file as written, to the bound and no further; a file beyond the bound is not read. Both
    // reads are made and the file removed before anything is judged, so that a finding leaves no file behind.
    if (!WriteScratch(text)) {
        ::unlink(ScratchFile().c_str());
        return 0;
    }
    const std::size_t bound = size == 0 ? 0 : data[0] % 64 + (size > 64 ? size / 2 : 0);
    const kv::SmallFileRead read = kv::ReadSmallFile(ScratchFile(), bound);
    const kv::SmallFileRead lock = kv::ReadSmallFile(ScratchFile(), kv::kLockFileBound);
    ::unlink(ScratchFile().c_str());
    if (size <= bound) {
        Require(read.result == kv::SmallFileRead::Result::Read && read.bytes == text, "a file within the bound, whole");
    } else {
        Require(read.result == kv::SmallFileRead::Result::NotAFile && read.bytes.empty() && !read.what.empty(),
                "a file beyond the bound refused unread, said as what it is");
    }
    Require(lock.bytes.size() <= kv::kLockFileBound, "a lock read to its bound");
    Require(lock.result != kv::SmallFileRead::Result::Read || lock.bytes == text, "a lock read as written");
    return 0;
}
