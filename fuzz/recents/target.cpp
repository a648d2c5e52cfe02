// The recent-collections file reader. It reads from a path only, so each input is written to a file of
// its own first.
#include "../FuzzInput.h"

#include "app/WindowPositions.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

namespace {

QString InputPath()
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("kv_fuzz_recents_%1").arg(static_cast<qint64>(::getpid())));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QFile file(InputPath());
    kv::fuzz::Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file can be written");
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    kv::App app;
    kv::ReadRecents(app, InputPath());
    QFile::remove(InputPath());
    for (const QString& entry : app.RecentCollections)
        kv::fuzz::Require(!entry.isEmpty(), "no empty entry is listed");
    return 0;
}
