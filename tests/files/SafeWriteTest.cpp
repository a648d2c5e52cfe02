// Whole-file writes that replace a file only once the new content is complete.
#include "files/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

std::string Contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

TEST(SafeWrite, WritesAndReplacesTheWholeContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file.bin");
    const std::string bytes("first\0with a NUL and more", 25);
    EXPECT_EQ(WriteFileSafely(path, bytes), std::nullopt);
    EXPECT_EQ(Contents(path), bytes);

    // A shorter content leaves none of the old bytes behind; an empty one empties the file.
    EXPECT_EQ(WriteFileSafely(path, "second"), std::nullopt);
    EXPECT_EQ(Contents(path), "second");
    EXPECT_EQ(WriteFileSafely(path, ""), std::nullopt);
    EXPECT_EQ(Contents(path), "");
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"file.bin"});
}

TEST(SafeWrite, AFailedWriteGivesTheReasonAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString inMissingFolder = dir.filePath("missing/file.bin");
    const auto missing = WriteFileSafely(inMissingFolder, "bytes");
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->isEmpty());
    EXPECT_FALSE(QFile::exists(inMissingFolder));

    // A folder standing where the file should be stays a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_TRUE(WriteFileSafely(dir.filePath("folder"), "bytes").has_value());
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

// What stands at the path and is not a regular file is refused, named, and left as it was: a FIFO (a device
// would be the same, as root) is never replaced by a regular file, and the check does not wait on the FIFO.
// A link to a regular file is written through, the link kept.
TEST(SafeWrite, WhatIsNotARegularFileIsRefusedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("queue");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const auto refused = WriteFileSafely(fifo, "bytes");
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->contains(QStringLiteral("\"queue\""))) << refused->toStdString();
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{"queue"});

    // Through a link, the FIFO it points at is refused as well.
    const QString toFifo = dir.filePath("to-queue");
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    EXPECT_TRUE(WriteFileSafely(toFifo, "bytes").has_value());
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(toFifo).isSymLink());

    const QString target = dir.filePath("target.txt");
    ASSERT_EQ(WriteFileSafely(target, "old"), std::nullopt);
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(WriteFileSafely(link, "new"), std::nullopt);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Contents(target), "new");
}


// Runs write with the file-size limit set to limit bytes, as a disk that fills up part way would cut the
// write; the limit holds for privileged users too.
template <typename Write>
auto WithFileSizeLimit(rlim_t limit, const Write& write)
{
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    auto result = write();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    return result;
}

TEST(SafeWrite, AFailedWriteNamesItsCause)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file.bin");
    ASSERT_EQ(WriteFileSafely(path, "old"), std::nullopt);

    // Cut part way through, and refused from the first byte.
    for (const rlim_t limit : {rlim_t{4096}, rlim_t{0}}) {
        const auto cut = WithFileSizeLimit(limit, [&] { return WriteFileSafely(path, std::string(100000, 'x')); });
        ASSERT_TRUE(cut.has_value()) << limit;
        EXPECT_EQ(cut->toStdString(), "File too large") << limit;
        EXPECT_EQ(Contents(path), "old");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"file.bin"});
    }

    // A folder's name used as if it were a folder's, and a folder the user may not write into (as root
    // every folder is writable, so the test takes an ordinary user's identity for the moment).
    const auto underFile = WriteFileSafely(dir.filePath("file.bin/inner.bin"), "bytes");
    ASSERT_TRUE(underFile.has_value());
    EXPECT_EQ(underFile->toStdString(), "Not a directory");

    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                                 QFileDevice::ReadOther | QFileDevice::ExeOther));
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    const auto locked = WriteFileSafely(dir.filePath("locked/file.bin"), "bytes");
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
    ASSERT_TRUE(locked.has_value());
    EXPECT_EQ(locked->toStdString(), "Permission denied");
}

TEST(SafeWrite, ContentMadePieceByPieceReplacesTheFileOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pieces.bin");
    ASSERT_EQ(WriteFileSafely(path, "old content"), std::nullopt);

    const auto pieces = [](bool complete) {
        return [complete](const SafeWriteSink& sink) {
            for (int i = 0; i < 3; ++i)
                if (!sink(std::string(100000, static_cast<char>('a' + i))))
                    return false;
            return complete && sink("");
        };
    };
    // A producer that gives up part way: the old file stays, and the empty reason says it was not the disk.
    const auto gaveUp = WriteFileSafely(path, pieces(false));
    ASSERT_TRUE(gaveUp.has_value());
    EXPECT_TRUE(gaveUp->isEmpty());
    EXPECT_EQ(Contents(path), "old content");

    EXPECT_EQ(WriteFileSafely(path, pieces(true)), std::nullopt);
    EXPECT_EQ(Contents(path), std::string(100000, 'a') + std::string(100000, 'b') + std::string(100000, 'c'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"pieces.bin"});
}

} // namespace
} // namespace kv
