// Reading a named file whole, only when it is a regular file within a cap.
#include "files/SafeRead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

TEST(SafeRead, ReadsRegularFilesWithinTheCapWhole)
{
    QTemporaryDir dir;
    const QByteArray bytes("content\0with a NUL", 18);
    const QString path = WriteFile(dir, "file.bin", bytes);

    for (const qint64 cap : {qint64{18}, qint64{19}, qint64{1} << 40}) {
        const FileReadResult read = ReadRegularFile(path, cap);
        EXPECT_EQ(read.status, FileReadStatus::Read) << cap;
        EXPECT_EQ(read.bytes, bytes) << cap;
        EXPECT_TRUE(read.error.isEmpty()) << cap;
    }
    const FileReadResult empty = ReadRegularFile(WriteFile(dir, "empty", {}), 0);
    EXPECT_EQ(empty.status, FileReadStatus::Read);
    EXPECT_TRUE(empty.bytes.isEmpty());

    // A file the system reports as empty may still hold bytes: it is read to its end all the same.
    const FileReadResult status = ReadRegularFile(QStringLiteral("/proc/self/status"), 1 << 20);
    EXPECT_EQ(status.status, FileReadStatus::Read);
    EXPECT_TRUE(status.bytes.startsWith("Name:")) << status.bytes.left(40).toStdString();
}

// A large file is read in pieces on every core: every byte lands where it stood, the last piece short.
TEST(SafeRead, ReadsALargeFileWholeAndInOrder)
{
    QTemporaryDir dir;
    QByteArray bytes((qsizetype{20} << 20) + 12345, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + (i >> 20)) & 0xFF);
    const QString path = WriteFile(dir, "large.bin", bytes);
    const FileReadResult read = ReadRegularFile(path, bytes.size());
    ASSERT_EQ(read.status, FileReadStatus::Read);
    EXPECT_TRUE(read.bytes == bytes);
    EXPECT_EQ(ReadRegularFile(path, bytes.size() - 1).status, FileReadStatus::TooLarge);
}

TEST(SafeRead, RefusesWhatIsNotARegularFileWithinTheCap)
{
    QTemporaryDir dir;
    const QString file = WriteFile(dir, "file.bin", QByteArray(100, 'x'));
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case {
        const char* what;
        QString path;
        qint64 cap;
        FileReadStatus status;
    };
    const Case cases[] = {
        {"one byte over the cap", file, 99, FileReadStatus::TooLarge},
        {"no cap at all", file, 0, FileReadStatus::TooLarge},
        {"missing", dir.filePath("missing"), 1000, FileReadStatus::Missing},
        {"under a file", dir.filePath("file.bin/inner"), 1000, FileReadStatus::Missing},
        {"no name", QString(), 1000, FileReadStatus::Missing},
        {"a folder", dir.path(), 1000, FileReadStatus::NotRegular},
        // A FIFO without a writer would block the reader for good; a device never ends.
        {"a FIFO", fifo, 1000, FileReadStatus::NotRegular},
        {"an endless device", QStringLiteral("/dev/zero"), 1000, FileReadStatus::NotRegular},
        {"a device without data", QStringLiteral("/dev/null"), 1000, FileReadStatus::NotRegular},
    };
    for (const Case& c : cases) {
        const FileReadResult read = ReadRegularFile(c.path, c.cap);
        EXPECT_EQ(read.status, c.status) << c.what;
        EXPECT_TRUE(read.bytes.isEmpty()) << c.what;
        EXPECT_FALSE(read.error.isEmpty()) << c.what;
    }
}

TEST(SafeRead, AFileThatCannotBeOpenedGivesTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "secret", "bytes");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // As root every file is readable, so the test takes an ordinary user's identity for the moment.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ExeOther));
        ASSERT_EQ(seteuid(65534), 0);
    }
    const FileReadResult read = ReadRegularFile(path, 1000);
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
    EXPECT_EQ(read.status, FileReadStatus::Failed);
    EXPECT_EQ(read.error.toStdString(), "Permission denied");
}

} // namespace
} // namespace kv
