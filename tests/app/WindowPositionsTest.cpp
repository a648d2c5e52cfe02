#include "settings/AppSettings.h"
#include "app/WindowPositions.h"
#include "app/Shell.h"
#include "app/ToolWindows.h"
#include "collection/WindowPlacement.h"
#include "HeldInput.h"
#include "LateFrames.h"
#include "ShellTestSupport.h"
#include "SignalledProgram.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>
#include <thread>

#include <sys/resource.h>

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

// The rule every placed window follows, on the two screens the program is used on, for the frames of its
// windows as a window manager draws them (a border of 1 and a title bar of 20 pixels): the Lighting window
// (955 x 739), the instrument window, a collection window cut to the screen, the start window.
TEST(WindowPlacement, EveryPlacedFrameStandsWhollyOnTheFreeArea)
{
    const QMargins margins(1, 20, 1, 1);
    const QSize frames[] = {QSize(955, 739).grownBy(margins), QSize(330, 415).grownBy(margins),
                            QSize(1034, 699).grownBy(QMargins(1, 20, 1, 5)), QSize(260, 299).grownBy(margins)};
    const QRect screens[] = {{0, 0, 1366, 768}, {0, 0, 1600, 1000}, {0, 30, 1600, 970} /* a panel above */};
    const QRect palette(0, 50, 150, 280);
    for (const QRect& available : screens)
        for (const QSize frame : frames) {
            SCOPED_TRACE(std::to_string(available.height()) + " " + std::to_string(frame.width()));
            const struct {
                const char* what;
                QPoint wanted;
            } places[] = {
                {"first opening at the screen's corner", {0, 0}},
                {"beside the palette", Shell::ClearOfPalette(palette, frame, available).topLeft()},
                {"beside the palette at the screen's top", {palette.right() + 11, 5}},
                {"centred", available.center() - QPoint(frame.width() / 2, frame.height() / 2)},
                {"remembered below and right", {available.right() - 20, available.bottom() - 10}},
                {"remembered above and left", {-300, -200}},
                {"remembered far off", {5000, 3000}},
            };
            for (const auto& place : places) {
                SCOPED_TRACE(place.what);
                const QPoint at = FitFrame(QRect(place.wanted, frame), available);
                EXPECT_TRUE(available.contains(QRect(at, frame)));
                // A frame that fits where it was asked to stays there.
                if (available.contains(QRect(place.wanted, frame))) {
                    EXPECT_EQ(at, place.wanted);
                }
            }
        }
    // At 1366 x 768 the Lighting window's frame (957 x 760) fits beside the palette: lifted to the top.
    EXPECT_EQ(FitFrame(QRect(QPoint(161, 50), QSize(957, 760)), QRect(0, 0, 1366, 768)), QPoint(161, 8));
    // A frame larger than the free area keeps its corner, with the title bar, at the area's.
    EXPECT_EQ(FitFrame(QRect(QPoint(300, 200), QSize(1700, 1100)), QRect(0, 30, 1600, 970)), QPoint(0, 30));
}

TEST(WindowPlacement, WindowsBesideThePaletteTakeItsWiderSide)
{
    const QRect available(0, 30, 1600, 970);
    const QSize frame(400, 300);
    // At its first place the palette leaves the right; left at the right, it leaves the left.
    EXPECT_EQ(FreeAreaBesidePalette(QRect(0, 50, 112, 280), available), QRect(112, 30, 1488, 970));
    EXPECT_EQ(FreeAreaBesidePalette(QRect(1400, 300, 112, 280), available), QRect(0, 30, 1400, 970));
    EXPECT_EQ(Shell::ClearOfPalette(QRect(1400, 300, 112, 280), frame, available), QRect(990, 300, 400, 300));
    EXPECT_EQ(Shell::ClearOfPalette(QRect(399, 280, 112, 280), frame, available), QRect(521, 280, 400, 300));
    // A side narrower than the window gives up the gap, then narrows it; a low one lifts it.
    EXPECT_EQ(Shell::ClearOfPalette(QRect(0, 50, 150, 290), QSize(868, 590), QRect(0, 0, 1024, 768)), QRect(156, 50, 868, 590));
    EXPECT_EQ(Shell::ClearOfPalette(QRect(874, 161, 150, 290), QSize(964, 590), QRect(0, 0, 1024, 768)), QRect(0, 161, 874, 590));
    EXPECT_EQ(Shell::ClearOfPalette(QRect(0, 500, 150, 290), QSize(400, 600), QRect(0, 0, 1024, 768)), QRect(160, 168, 400, 600));
    // A palette on another screen, or none shown, leaves the whole area.
    EXPECT_EQ(FreeAreaBesidePalette(QRect(-1280, 50, 112, 280), available), available);
    EXPECT_EQ(FreeAreaBesidePalette(QRect(), available), available);
}

// The palette over runs of the program: each run a shell of its own over one positions file of the test's.
class PaletteAcrossRuns : public ::testing::Test {
protected:
    void TearDown() override { EndRun(); }

    void StartRun()
    {
        Shell::Hooks hooks;
        hooks.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
        hooks.showMessage = [this](const QString& text) { messages << text; };
        hooks.windowPositionsPath = path;
        hooks.exitApplication = [this] { ++exits; };
        hooks.tellStandardError = [this](const QString& text) { told << text; };
        shell = std::make_unique<Shell>(MakeWinCollectionFactory(), hooks);
        shell->Start();
        palette = WinToolsInstance();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    }

    // Ctrl+Q in the palette, as the user ends the program.
    void QuitRun()
    {
        test::Activate(palette);
        QTest::keyClick(palette, Qt::Key_Q, Qt::ControlModifier);
        test::LetGoOfKeys();
        EXPECT_EQ(exits, 1);
        EndRun();
    }

    void EndRun()
    {
        shell.reset();
        test::DeleteTopLevelWindows();
        exits = 0;
    }

    void WritePositions(const QByteArray& text) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    static QRect Free() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("positions"));
    QStringList messages;
    QStringList told; // what the end said on standard error
    int exits = 0;
    std::unique_ptr<Shell> shell;
    QPointer<WinTools> palette;
};

TEST_F(PaletteAcrossRuns, AMovedPaletteComesBackWhereItWasLeft)
{
    ASSERT_NO_FATAL_FAILURE(StartRun());
    EXPECT_EQ(palette->frameGeometry().topLeft(), kToolPaletteFirstPlace); // nothing remembered yet
    // Near the middle, where the start window would stand, and with less room at its right than at its left.
    const QPoint moved = Free().topLeft() + QPoint(Free().width() * 45 / 100, Free().height() / 8);
    palette->move(moved);
    ASSERT_NO_FATAL_FAILURE(QuitRun());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith(QStringLiteral("WinTools\t%1\t%2\r\n").arg(moved.x()).arg(moved.y()).toUtf8()));

    ASSERT_NO_FATAL_FAILURE(StartRun());
    const QRect frame = palette->frameGeometry();
    EXPECT_EQ(frame.topLeft(), moved);
    // The windows that open beside the palette leave its buttons free where it now stands: the start window
    // and a collection. (The tool windows are wider than the test screen leaves beside it: their side is the
    // placement test's.)
    ASSERT_NE(WinStartIfOpen(), nullptr);
    EXPECT_FALSE(WinStartIfOpen()->frameGeometry().intersects(frame));
    QWidget* collection = shell->NewUntitledCollection()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(collection));
    EXPECT_FALSE(collection->frameGeometry().intersects(frame));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Each tool window the palette opens, at the program's smallest screen and a common one, with the palette at
// its first place, at the left and at the right: its whole frame stands clear of the palette's, on the free
// area, as large as it asked where there is room, and the window really takes that size.
TEST_F(PaletteAcrossRuns, ToolWindowsStandClearOfThePalette)
{
    ASSERT_NO_FATAL_FAILURE(StartRun());
    const QSize paletteFrame = palette->frameGeometry().size();
    // The chart chooser is no such window: it opens at the screen's centre.
    const char* const names[] = {"WinGraph2D", "WinLighting", "WinCalculate", "WinDifference", "WinSearch",
                                 "WinMakeLightSource"};
    std::vector<std::pair<std::string, QWidget*>> windows;
    std::map<QWidget*, QSize> asked;
    for (const char* name : names) {
        QWidget* window = shell->ShowToolWindow(QString::fromLatin1(name));
        ASSERT_NE(window, nullptr) << name;
        windows.emplace_back(name, window);
    }
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
        const QRect available(QPoint(0, 0), screen);
        const struct {
            const char* what;
            QRect frame;
        } places[] = {
            {"first place", QRect(kToolPaletteFirstPlace, paletteFrame)},
            {"left", QRect(QPoint(0, 300), paletteFrame)},
            {"right", QRect(QPoint(screen.width() - paletteFrame.width(), 161), paletteFrame)},
        };
        for (const auto& place : places)
            for (const auto& [name, window] : windows) {
                SCOPED_TRACE(std::to_string(screen.width()) + " " + place.what + " " + name);
                // Placed as at its first opening, before it shows.
                window->hide();
                const QRect frame = Shell::FitBesidePalette(window, place.frame, available);
                if (!asked.count(window)) asked[window] = window->property("kvSizeAskedBesidePalette").toSize();
                EXPECT_FALSE(frame.intersects(place.frame)) << frame.x() << "," << frame.y() << " " << frame.width();
                EXPECT_TRUE(available.contains(frame));
                EXPECT_EQ(frame.size(), window->size().grownBy(FrameMarginsOf(window)));
                const QSize room = FreeAreaBesidePalette(place.frame, available).size();
                const QSize whole = asked[window].grownBy(FrameMarginsOf(window));
                // As large as it asked where there is room, a scroll bar's breadth more where it scrolls.
                const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
                EXPECT_LE(frame.width(), std::min(whole.width() + bar, room.width()));
                EXPECT_GE(frame.width(), whole.boundedTo(room).width());
                EXPECT_LE(frame.height(), std::min(whole.height() + bar, room.height()));
                EXPECT_GE(frame.height(), whole.boundedTo(room).height());
                // A panel made narrower scrolls across, and down only where the side has no more height to
                // give it (and the other way round); a window that scrolls at the size it asked is its own.
                window->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
                QApplication::processEvents();
                if (auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("ContentScroll"))) {
                    const QRect shown = window->frameGeometry();
                    if (shown.width() < whole.width() && shown.height() < room.height()) {
                        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << shown.width() << "x" << shown.height();
                    }
                    if (shown.height() < whole.height() && shown.width() < room.width()) {
                        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << shown.width() << "x" << shown.height();
                    }
                }
            }
    }
}

TEST_F(PaletteAcrossRuns, APlaceOffTheScreenOrNoneComesBackWhole)
{
    const QRect free = Free();
    // Where the palette's frame (of that size) comes back: as near the place left as the free area allows.
    const auto bottomRight = [free](QSize frame) { return free.bottomRight() + QPoint(1, 1) - QPoint(frame.width(), frame.height()); };
    const struct {
        const char* what;
        QByteArray text; // empty: no file
        std::function<QPoint(QSize)> comesBackAt;
    } cases[] = {
        // Each place unknown follows one remembered elsewhere, which it must not take.
        {"far right and below", "WinTools\t5000\t3000\r\n", bottomRight},
        {"no file", {}, [](QSize) { return kToolPaletteFirstPlace; }},
        {"far left and above", "WinTools\t-3000\t-2000\r\n", [free](QSize) { return free.topLeft(); }},
        {"no record of the palette", "WinInstrument\t151\t40\r\n", [](QSize) { return kToolPaletteFirstPlace; }},
        {"its title bar's corner just off the left", "WinTools\t-30\t100\r\n",
         [free](QSize) { return QPoint(free.left(), 100); }},
        {"at the bottom right corner, most of it off",
         QStringLiteral("WinTools\t%1\t%2\r\n").arg(free.right() - 60).arg(free.bottom() - 30).toUtf8(), bottomRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        if (!c.text.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(WritePositions(c.text));
        }
        ASSERT_NO_FATAL_FAILURE(StartRun());
        const QRect frame = palette->frameGeometry();
        EXPECT_TRUE(free.contains(frame));
        EXPECT_EQ(frame.topLeft(), c.comesBackAt(frame.size()));
        EndRun();
    }
}

// On an X server with no window manager a window shown has no frame: its margins of none are its real ones,
// not a frame still to come. The palette, placed with the margins of the frames seen before, stands with its
// client area where its frame was asked to be, and that place is the one kept.
TEST_F(PaletteAcrossRuns, AWindowOnAServerWithNoWindowManagerHasNoFrame)
{
    const QPoint left(300, 200);
    ASSERT_NO_FATAL_FAILURE(WritePositions("WinTools\t300\t200\r\n"));
    std::optional<test::LateFrames> windowManager;
    // Frames seen first, in a run under a window manager: they are the guess of the next run.
    windowManager.emplace();
    ASSERT_NO_FATAL_FAILURE(StartRun());
    QApplication::processEvents();
    EXPECT_EQ(palette->windowHandle()->frameMargins(), test::LateFrames::kFixed);
    EXPECT_EQ(palette->frameGeometry().topLeft(), left);
    EndRun();
    windowManager.emplace(QMargins(), QMargins());
    ASSERT_NO_FATAL_FAILURE(StartRun());
    QApplication::processEvents();
    ASSERT_TRUE(windowManager->frames(palette->windowHandle()));
    EXPECT_EQ(palette->windowHandle()->frameMargins(), QMargins());
    EXPECT_EQ(palette->geometry().topLeft(), left);
    EXPECT_EQ(palette->frameGeometry(), palette->geometry());
    ASSERT_NO_FATAL_FAILURE(QuitRun());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("WinTools\t300\t200\r\n"));
    windowManager.reset();
}

// The place the program keeps for the palette at each report the window system makes of it, from its first
// showing: what an end at that moment would write.
class PlacesKept : public QObject {
public:
    PlacesKept() { QApplication::instance()->installEventFilter(this); }
    ~PlacesKept() override { QApplication::instance()->removeEventFilter(this); }
    PlacesKept(const PlacesKept&) = delete;
    PlacesKept& operator=(const PlacesKept&) = delete;
    std::vector<QPoint> kept;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && event->spontaneous())
            if (auto* tools = qobject_cast<WinTools*>(watched))
                if (const std::optional<QPoint> place = FramePlaceToRemember(tools)) kept.push_back(*place);
        return false;
    }
};

// A disk that fills as the end writes the places (here the largest file the process may write), or a folder
// that cannot hold them: the end says so on standard error, naming the file and the system's reason, and the
// file there stays whole.
TEST_F(PaletteAcrossRuns, AnEndThatCannotWriteThePlacesSaysSoAndKeepsTheOldFile)
{
    struct Case {
        const char* name;
        bool full;           // the disk fills; else the folder cannot be made (a file stands in its way)
        const char* reason;  // the system's words
    };
    for (const Case& c : {Case{"a full disk", true, "File too large"}, Case{"no folder for the file", false, ""}}) {
        SCOPED_TRACE(c.name);
        const QByteArray old("WinTools\t300\t200\r\n");
        const QString placesPath = path;
        if (c.full) {
            ASSERT_NO_FATAL_FAILURE(WritePositions(old));
        } else {
            QFile::remove(path);
            QFile blocker(dir.filePath(QStringLiteral("blocker")));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            path = dir.filePath(QStringLiteral("blocker/positions"));
        }
        const auto back = qScopeGuard([this, placesPath] { path = placesPath; });
        ASSERT_NO_FATAL_FAILURE(StartRun());
        told.clear();
        {
            // Below the size of the nine records, with the signal a longer write raises ignored, as a full
            // disk refuses the write; for the end alone.
            rlimit before{};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
            const auto restore = qScopeGuard([before] {
                ::setrlimit(RLIMIT_FSIZE, &before);
                std::signal(SIGXFSZ, SIG_DFL);
            });
            if (c.full) {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit small = before;
                small.rlim_cur = 64;
                ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
            }
            ASSERT_NO_FATAL_FAILURE(QuitRun());
        }
        const QString said = told.join(QLatin1Char('\n'));
        const QString opening = QStringLiteral("** Error ** Unable to write the file %1: ").arg(QDir::toNativeSeparators(path));
        EXPECT_TRUE(said.startsWith(opening)) << said.toStdString();
        EXPECT_GT(said.size(), opening.size()) << "no reason given: " << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.reason))) << said.toStdString();
        if (c.full) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), old);
        } else {
            EXPECT_FALSE(QFileInfo::exists(path));
        }
        // The old file, or the file in the folder's way: no temporary file left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// Under a window manager that frames the palette only as it maps it, and answers the program's move of it to
// its frame's place late (after a report of the place it mapped it at), the place kept at every moment is the
// frame's place left, never the one the window stood at while the move was on its way: also where one more
// report of the mapped place is read after the answer (the end then comes before the answer's next report),
// and where the answer brings no report at all.
TEST_F(PaletteAcrossRuns, ThePlaceKeptIsTheFramesWhileTheWindowSystemAnswersLate)
{
    using Answer = test::LateFrames::Answer;
    const struct {
        const char* name;
        Answer answer;
    } answers[] = {{"answered late", Answer::Late},
                   {"the mapped place reported after the answer", Answer::LateThenMappedAgain},
                   {"answered without a report", Answer::Unreported}};
    for (const auto& how : answers)
        for (const QByteArray& record : {QByteArray("WinTools\t300\t200\r\n"), QByteArray()}) {
            SCOPED_TRACE(std::string(how.name) + (record.isEmpty() ? ", its first place" : ", a place left"));
            const QPoint left = record.isEmpty() ? kToolPaletteFirstPlace : QPoint(300, 200);
            QFile::remove(path);
            if (!record.isEmpty()) {
                ASSERT_NO_FATAL_FAILURE(WritePositions(record));
            }
            {
                // A run under frames of another size first: the guess of the next run is not its frame.
                const test::LateFrames other(QMargins(4, 30, 4, 4), QMargins(4, 30, 4, 8));
                ASSERT_NO_FATAL_FAILURE(StartRun());
                QApplication::processEvents();
                EndRun();
            }
            const test::LateFrames windowManager(test::LateFrames::kFixed, test::LateFrames::kResizable, how.answer);
            PlacesKept places;
            ASSERT_NO_FATAL_FAILURE(StartRun());
            QApplication::processEvents();
            ASSERT_TRUE(windowManager.frames(palette->windowHandle()));
            // Where the window system's last report puts it, which for a report of the mapped place read last
            // is not where the window stands.
            if (how.answer != Answer::LateThenMappedAgain) {
                EXPECT_EQ(palette->frameGeometry().topLeft(), left);
            }
            // At each report, and after the last.
            EXPECT_EQ(places.kept.empty(), how.answer == Answer::Unreported);
            for (const QPoint kept : places.kept)
                EXPECT_EQ(kept, left) << kept.x() << "," << kept.y();
            EXPECT_EQ(FramePlaceToRemember(palette), std::optional<QPoint>(left));
            ASSERT_NO_FATAL_FAILURE(QuitRun());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().endsWith(QStringLiteral("WinTools\t%1\t%2\r\n").arg(left.x()).arg(left.y()).toUtf8()));
        }
}

// Once the user has dragged the palette elsewhere, the place kept is where the user left it: while the
// program's move of it waits for an answer that brings no report, while a report of the mapped place read
// after the answer stands, and after an answer as usual.
TEST_F(PaletteAcrossRuns, ThePlaceKeptIsWhereTheUserDragsThePalette)
{
    using Answer = test::LateFrames::Answer;
    const struct {
        const char* name;
        Answer answer;
    } answers[] = {{"answered without a report", Answer::Unreported},
                   {"the mapped place reported after the answer", Answer::LateThenMappedAgain},
                   {"answered late", Answer::Late}};
    const QPoint dragged(500, 350);
    for (const auto& how : answers) {
        SCOPED_TRACE(how.name);
        ASSERT_NO_FATAL_FAILURE(WritePositions("WinTools\t300\t200\r\n"));
        {
            // Frames of another size first, so that the program's guess is not the frame and it moves the
            // palette once the window manager has framed it.
            const test::LateFrames other(QMargins(4, 30, 4, 4), QMargins(4, 30, 4, 8));
            ASSERT_NO_FATAL_FAILURE(StartRun());
            QApplication::processEvents();
            EndRun();
        }
        const test::LateFrames windowManager(test::LateFrames::kFixed, test::LateFrames::kResizable, how.answer);
        ASSERT_NO_FATAL_FAILURE(StartRun());
        QApplication::processEvents();
        ASSERT_TRUE(windowManager.frames(palette->windowHandle()));
        ASSERT_EQ(FramePlaceToRemember(palette), std::optional<QPoint>(QPoint(300, 200)));
        PlacesKept places;
        test::LateFrames::Drag(palette->windowHandle(), dragged);
        // The window manager's report of the drag, queued, and read at the next pass of the event loop.
        QApplication::processEvents();
        ASSERT_FALSE(places.kept.empty()) << "no report of the drag";
        EXPECT_EQ(palette->frameGeometry().topLeft(), dragged);
        for (const QPoint kept : places.kept)
            EXPECT_EQ(kept, dragged) << kept.x() << "," << kept.y();
        EXPECT_EQ(FramePlaceToRemember(palette), std::optional<QPoint>(dragged));
        ASSERT_NO_FATAL_FAILURE(QuitRun());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().endsWith("WinTools\t500\t350\r\n"));
    }
}

// The program itself, ended by SIGTERM at a moment of its start, over one positions file of the test's: the
// palette's record after each end.
class PaletteOverEnds {
public:
    // framed: the window system draws frames around the windows, known from their first showing; without,
    // it draws none, as an X server without a window manager.
    explicit PaletteOverEnds(bool framed)
    {
        const QDir own(dir_.path());
        own.mkpath(QStringLiteral("data"));
        own.mkpath(QStringLiteral("config"));
        const QString config = own.filePath(QStringLiteral("offscreen.json"));
        QFile file(config);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(R"({"windowFrameMargins": )") + (framed ? "true" : "false") +
                   R"(, "screens": [{"name": "main", "x": 0, "y": 0, "width": 1366, "height": 768,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        platform_ = QStringLiteral("offscreen:configfile=") + config;
    }

    void writePlace(const QByteArray& record) const
    {
        const QString folder = dir_.filePath(QStringLiteral("data/Kelvandrite/Kelvandrite"));
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(QString::fromUtf8(kWindowPositionsFileName.data(),
                                                           static_cast<qsizetype>(kWindowPositionsFileName.size()))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(record);
    }

    // Ends the program `after` its signal handlers are in place; the palette's record ("left,top") it left.
    QString endAfter(std::chrono::milliseconds after) const
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform_);
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        program.setProcessEnvironment(env);
        // Started as a terminal starts it, whatever this test's own process was started with: a signal ignored
        // or blocked here would be handed on to the program, which rightly keeps an ignored one ignored.
        program.setChildProcessModifier(test::SignalsOfTheEndAtTheirDefaults);
        program.start(QStringLiteral(KV_PROGRAM_PATH), {});
        if (!program.waitForStarted(60000)) return QStringLiteral("not started");
        const qint64 pid = program.processId();
        QElapsedTimer looked;
        looked.start();
        while (!CatchesTerm(pid) && looked.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::this_thread::sleep_for(after);
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished(60000);
            return QStringLiteral("did not end");
        }
        if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
            return QStringLiteral("ended with %1").arg(program.exitCode());
        QDirIterator places(dir_.filePath(QStringLiteral("data")),
                            {QString::fromUtf8(kWindowPositionsFileName.data(),
                                               static_cast<qsizetype>(kWindowPositionsFileName.size()))},
                            QDir::Files, QDirIterator::Subdirectories);
        if (!places.hasNext()) return QStringLiteral("no positions file");
        App read;
        read.ApplyStartupValues('.');
        if (ReadWindowPositions(read, places.next()) != PositionsReadStatus::Read) return QStringLiteral("unreadable");
        return QStringLiteral("%1,%2").arg(read.WToolsLeft).arg(read.WToolsTop);
    }

private:
    // Whether /proc says the program holds back or catches SIGTERM. Only once the process runs the program:
    // between its fork and its exec it is still a copy of the test, and a fork that holds back every signal
    // until it has returned (as the C library of Debian 13 does) shows them all blocked there.
    static bool CatchesTerm(qint64 pid)
    {
        static const QString program = QFileInfo(QStringLiteral(KV_PROGRAM_PATH)).canonicalFilePath();
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != program) return false;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly)) return false;
        const unsigned long long bit = 1ULL << (SIGTERM - 1);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigBlk:") || line.startsWith("SigCgt:"))
                if (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit) return true;
        return false;
    }

    QTemporaryDir dir_;
    QString platform_;
};

// An end may come at any moment of the start, before the window system has framed the palette as well as
// after: each keeps the frame's place, so that no number of ends moves the palette, with frames and without.
TEST(PaletteOverEnds, NoEndMovesThePalette)
{
    using std::chrono::milliseconds;
    for (const bool framed : {true, false}) {
        SCOPED_TRACE(framed ? "with frames" : "without frames");
        PaletteOverEnds run(framed);
        for (const milliseconds after : {milliseconds(0), milliseconds(40), milliseconds(1500), milliseconds(0)}) {
            SCOPED_TRACE(after.count());
            EXPECT_EQ(run.endAfter(after).toStdString(), "0,50");
        }
        // A place the user left, not the first.
        ASSERT_NO_FATAL_FAILURE(run.writePlace("WinTools\t300\t200\r\n"));
        for (const milliseconds after : {milliseconds(0), milliseconds(1500), milliseconds(60)}) {
            SCOPED_TRACE(after.count());
            EXPECT_EQ(run.endAfter(after).toStdString(), "300,200");
        }
    }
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
