// The window-positions and recents files are read at start-up: something other than a regular file left at
// their paths (a FIFO, which blocks its reader until someone writes; a device) must not stop the program.
#include "settings/AppSettings.h"
#include "app/WindowPositions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kv {
namespace {

TEST(StateFiles, AFifoOrADeviceAtTheirPathsIsNotRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        App app;
        app.WToolsLeft = 17;
        EXPECT_EQ(ReadWindowPositions(app, path), PositionsReadStatus::Unreadable) << path.toStdString();
        EXPECT_EQ(app.WToolsLeft, 17);
        ReadRecents(app, path);
        EXPECT_TRUE(app.RecentCollections.isEmpty()) << path.toStdString();
    }
}

} // namespace
} // namespace kv
