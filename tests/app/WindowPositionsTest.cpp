#include "settings/AppSettings.h"
#include "app/WindowPositions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(WindowPositions, WritesNineRecordsInFixedOrderWithCrLf)
{
    App app;
    app.ApplyStartupValues('.');
    app.WMeasSpecReflLeft = -1500;
    app.WToolsLeft = 999; // the palette's own place is written, not the stored one
    const std::string text = WindowPositionsText(app, 0, 50);
    EXPECT_EQ(text,
              "WinInstrument\t151\t40\r\nWinMeasChartEmisMon\t151\t40\r\nWinMeasChartRefl\t151\t40\r\n"
              "WinMeasChartTrans\t151\t40\r\nWinMeasSpecEmis\t151\t40\r\nWinMeasSpecEmisMon\t151\t40\r\n"
              "WinMeasSpecRefl\t-1500\t40\r\nWinMeasSpecTrans\t151\t40\r\nWinTools\t0\t50\r\n");
}

TEST(WindowPositions, ReadsRecordsLeniently)
{
    App app;
    app.ApplyStartupValues('.');
    ApplyWindowPositionsText(app, "winmeasspecrefl\t12\t34\n"   // other letter case
                                  "WinInstrument\n"             // name only: 0, 0
                                  "Unknown\t1\t2\n\n"           // skipped
                                  "WinMeasChartRefl\t151.9\t-40.9\r\n" // cut toward zero
                                  "WinTools\t5\t6\rWinTools\t7\t8\r"); // the later wins
    EXPECT_EQ(app.WMeasSpecReflLeft, 12);
    EXPECT_EQ(app.WMeasSpecReflTop, 34);
    EXPECT_EQ(app.WInstrumentLeft, 0);
    EXPECT_EQ(app.WInstrumentTop, 0);
    EXPECT_EQ(app.WMeasChartReflLeft, 151);
    EXPECT_EQ(app.WMeasChartReflTop, -40);
    EXPECT_EQ(app.WToolsLeft, 7);
    EXPECT_EQ(app.WToolsTop, 8);
    EXPECT_EQ(app.WMeasSpecTransLeft, 151); // untouched
}

TEST(WindowPositions, FileRoundTripAndMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvandrite 6 Windows"));
    App app;
    app.ApplyStartupValues('.');
    EXPECT_EQ(ReadWindowPositions(app, path), PositionsReadStatus::NoFile);
    EXPECT_EQ(app.WInstrumentLeft, 151);
    app.WMeasSpecEmisLeft = -300;
    app.WMeasSpecEmisTop = 77;
    ASSERT_TRUE(WriteWindowPositions(app, 3, 4, path));
    App back;
    back.ApplyStartupValues('.');
    EXPECT_EQ(ReadWindowPositions(back, path), PositionsReadStatus::Read);
    EXPECT_EQ(back.WMeasSpecEmisLeft, -300);
    EXPECT_EQ(back.WMeasSpecEmisTop, 77);
    EXPECT_EQ(back.WToolsLeft, 3);
    // A path under a plain file cannot be written: the failure is reported, nothing is claimed.
    std::string error;
    EXPECT_FALSE(WriteWindowPositions(app, 0, 0, path + QStringLiteral("/inside"), &error));
    EXPECT_FALSE(error.empty());
}

TEST(WindowPositions, PositionsOffEveryScreenMoveOntoTheMainScreen)
{
    const QRect main(0, 0, 1920, 1080);
    const QRect left(-1280, 0, 1280, 1024);
    const QRect available(0, 0, 1920, 1040);
    EXPECT_EQ(PlaceOnScreens({151, 40}, {main, left}, available), QPoint(151, 40));
    EXPECT_EQ(PlaceOnScreens({-1000, 100}, {main, left}, available), QPoint(-1000, 100)); // on the left screen
    EXPECT_EQ(PlaceOnScreens({-1000, 100}, {main}, available), QPoint(0, 100));          // that screen is gone
    EXPECT_EQ(PlaceOnScreens({5000, 3000}, {main}, available), QPoint(1819, 939));
    EXPECT_EQ(PlaceOnScreens({100, -500}, {main}, available), QPoint(100, 0));

    App app;
    app.ApplyStartupValues('.');
    app.WMeasChartTransLeft = 40000;
    KeepPositionsOnScreens(app, {main}, available);
    EXPECT_EQ(app.WMeasChartTransLeft, 1819);
    EXPECT_EQ(app.WInstrumentLeft, 151);
}

TEST(RecentsFile, RoundTripSkipsEmptyLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvandrite 6 Recents"));
    App app;
    app.RecentCollections = {QStringLiteral("/data/a.kelvandrite"), QStringLiteral("/data/b c.kv3")};
    ASSERT_TRUE(WriteRecents(app, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("/data/a.kelvandrite\r\n/data/b c.kv3\r\n"));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\r\n  \r\n/data/c.kvl\r\n");
    file.close();
    App back;
    back.RecentCollections = {QStringLiteral("/older.kvc")};
    ReadRecents(back, path);
    EXPECT_EQ(back.RecentCollections,
              QStringList({QStringLiteral("/older.kvc"), QStringLiteral("/data/a.kelvandrite"),
                           QStringLiteral("/data/b c.kv3"), QStringLiteral("/data/c.kvl")}));
}

} // namespace
} // namespace kv
