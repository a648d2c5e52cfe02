#pragma once
// Reading a whole file that the user named, or that the program keeps, without trusting what the name
// stands for: a device such as /dev/zero never ends and a FIFO blocks until someone writes to it, so only a
// regular file is read, and never more than a cap the caller sets.
#include <QByteArray>
#include <QString>

namespace kv {

enum class FileReadStatus {
    Read,       // bytes hold the whole file
    Missing,    // nothing exists at the path
    NotRegular, // a folder, device, FIFO or socket
    TooLarge,   // the file holds more than the cap
    Failed,     // opening or reading failed; error gives the system's reason
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Failed;
    QByteArray bytes; // the file's content when Read, empty otherwise
    QString error;    // why the file could not be read, for a message; empty when Read
    bool ok() const { return status == FileReadStatus::Read; }
};

// Reads the file at path whole when it is a regular file of at most cap bytes. The file is opened without
// waiting (a FIFO cannot block the call) and at most cap + 1 bytes are ever read, so a file that grows while
// it is read is still refused rather than read without end.
FileReadResult ReadRegularFile(const QString& path, qint64 cap);

// The largest file of another program's format that an import reads.
inline constexpr qint64 kMaxImportFileBytes = 512LL * 1024 * 1024;

} // namespace kv
