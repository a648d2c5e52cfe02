// The read of a lock file, by itself. The lock folder is every user's to write, so the read must neither
// wait (a named pipe with no writer), nor follow a link (to /dev/zero, or to another user's file), nor read
// anything but a regular file within its bound; what it refuses it says as what it is. Each file is made in
// a folder of the test's own.
#include "instruments/PortLock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <initializer_list>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

bool WriteBytes(const char* path, std::size_t count)
{
    QFile file(QFile::decodeName(path));
    const QByteArray bytes(static_cast<qsizetype>(count), 'x');
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size();
}

TEST(ReadSmallFile, ReadsOnlyARegularFileWithinItsBoundAndNeverWaits)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const std::string aLock = folder + "/LCK..lock";
    ASSERT_TRUE(WriteBytes(aLock.c_str(), 12));
    using Result = SmallFileRead::Result;
    struct Case {
        const char* name;
        std::function<bool(const char*)> make;
        Result result;
        std::string what;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"a named pipe with no writer", [](const char* path) { return ::mkfifo(path, 0644) == 0; }, Result::NotAFile,
         "a named pipe", 0},
        {"a link to a lock", [&](const char* path) { return ::symlink(aLock.c_str(), path) == 0; }, Result::NotAFile,
         "a link to a file", 0},
        {"a link to a device", [](const char* path) { return ::symlink("/dev/zero", path) == 0; }, Result::NotAFile,
         "a link to a device", 0},
        {"a folder", [](const char* path) { return ::mkdir(path, 0755) == 0; }, Result::NotAFile, "a folder", 0},
        {"a file of the bound", [](const char* path) { return WriteBytes(path, kLockFileBound); }, Result::Read, "",
         kLockFileBound},
        {"a file a byte beyond the bound", [](const char* path) { return WriteBytes(path, kLockFileBound + 1); },
         Result::NotAFile, "a file of 4097 bytes, larger than any lock", 0},
        {"nothing", [](const char*) { return true; }, Result::Missing, "", 0},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/place" + std::to_string(++made);
        ASSERT_TRUE(c.make(path.c_str()));
        // On a thread of its own, so that a read that waits fails the test instead of hanging it: a pipe is
        // then given a writer, which lets the read go on.
        std::future<SmallFileRead> reading =
            std::async(std::launch::async, [&] { return ReadSmallFile(path, kLockFileBound); });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waited for 10 s";
            do {
                const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    ::close(writer);
            } while (reading.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
        }
        const SmallFileRead read = reading.get();
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.what, c.what);
        EXPECT_EQ(read.bytes.size(), c.bytes);
        if (c.result != Result::Missing) {
            EXPECT_EQ(read.owner, ::geteuid()) << "the owner of what stands there (a link's own)";
        }
    }
}

// Qt's read of a lock waits without end only on a named pipe or a device (an open that waits for a writer or a
// carrier, a read that never meets a line's end), or on either through a link. The null device is the one
// device that read is sure to pass (its read ends at once), and so is a link to it, however long the chain.
// The system's devices are looked at where they stand, as only the administrator can make one in a folder.
TEST(LookAtLockPlace, HoldsUpOnlyWhatQtsReadOfALockCanWaitOn)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const auto in = [&](const char* name) { return folder + "/" + name; };
    ASSERT_EQ(::mkfifo(in("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(in("folder").c_str(), 0755), 0);
    for (const auto& [link, target] : std::initializer_list<std::pair<const char*, std::string>>{
             {"to-null", "/dev/null"},
             {"to-link-to-null", in("to-null")},
             {"to-zero", "/dev/zero"},
             {"to-pipe", in("pipe")},
             {"to-folder", in("folder")},
             {"to-nothing", in("gone")},
             {"to-itself", in("to-itself")}})
        ASSERT_EQ(::symlink(target.c_str(), in(link).c_str()), 0) << link;
    struct Case {
        std::string path;
        std::string what;
        bool holdsUp;
    };
    const Case cases[] = {
        {"/dev/null", "a device", false},
        {"/dev/zero", "a device", true},
        {"/dev/tty", "a device", true},
        {in("pipe"), "a named pipe", true},
        {in("folder"), "a folder", false},
        {in("to-null"), "a link to a device", false},
        {in("to-link-to-null"), "a link to a device", false},
        {in("to-zero"), "a link to a device", true},
        {in("to-pipe"), "a link to a named pipe", true},
        {in("to-folder"), "a link to a folder", false},
        {in("to-nothing"), "a link to nothing", false},
        {in("to-itself"), "a link that leads round to itself", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const LockPlace place = LookAtLockPlace(c.path);
        EXPECT_EQ(place.kind, LockPlace::Kind::NotALock);
        EXPECT_EQ(place.what, c.what);
        EXPECT_EQ(place.holdsUp, c.holdsUp);
    }
}

} // namespace
} // namespace kv
