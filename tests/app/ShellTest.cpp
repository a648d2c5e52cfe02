#include "ShellTestSupport.h"
#include "SampledSpecimen.h"
#include "settings/AppSettings.h"
#include "app/KvApplication.h"
#include "collection/MenuBar.h"
#include "app/Shell.h"
#include "collection/FileDialogs.h"
#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "lighting/WinLighting.h"
#include "charts/WinDefineChartEmisMon.h"
#include "graph2d/WinGraph2D.h"
#include "difference/WinDiffGraphChart.h"
#include "difference/WinDifference.h"

#include <QPushButton>
#include "app/ShellWindows.h"
#include "app/ToolWindows.h"
#include "app/WindowPositions.h"
#include "model/CollectionDocument.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QUrl>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kv {
namespace {

// Where a frame of that size stands centred on the main screen's free area.
QRect CentredOnFreeArea(QSize frame)
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    return {free.topLeft() + QPoint((free.width() - frame.width()) / 2, (free.height() - frame.height()) / 2), frame};
}

// A collection window standing in for the real one: it records what the shell asks of it.
class FakeCollectionWindow : public QWidget {
public:
    bool refuseClose = false;
    QMenuBar* bar = nullptr;
    // Whether the window was the front collection when it was asked to close.
    bool frontWhenAsked = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        frontWhenAsked = ShellInstance() && ShellInstance()->GetFrontDocWindow() == this;
        if (refuseClose) event->ignore();
        else event->accept();
    }
};

struct FakeLog {
    QStringList opened;
    std::vector<ImportFormat> imported;
    bool hasImporters = true;
    bool refuseImports = false;
};

class FakeHandle : public CollectionWindowHandle {
public:
    explicit FakeHandle(FakeLog& log) : log_(log), window_(new FakeCollectionWindow) { window_->resize(300, 200); }
    QWidget* window() const override { return window_; }
    void installMenuBar(QMenuBar* bar) override { window_->bar = bar; }
    void setTitle(const QString& title) override { window_->setWindowTitle(title); }
    QString collectionFile() const override { return file_; }
    void resetSaveState() override {}
    void showCollection(const QString& path, std::shared_ptr<CollectionDocument>) override { file_ = path; }
    void importFile(const QString& path, ImportFormat format, std::shared_ptr<CollectionDocument>) override
    {
        file_ = path;
        log_.imported.push_back(format);
    }

private:
    FakeLog& log_;
    QPointer<FakeCollectionWindow> window_;
    QString file_;
};

class FakeFactory : public CollectionWindowFactory {
public:
    explicit FakeFactory(FakeLog& log) : log_(log) {}
    std::unique_ptr<CollectionWindowHandle> create() override { return std::make_unique<FakeHandle>(log_); }
    QStringList readCollection(const QString& path, std::shared_ptr<CollectionDocument>& document) override
    {
        if (!QFile::exists(path)) return {QStringLiteral("The spectral file does not exist")};
        log_.opened << path;
        document = std::make_shared<CollectionDocument>();
        return {};
    }
    bool canImport(ImportFormat) const override { return log_.hasImporters; }
    QString readImport(const QByteArray&, ImportFormat, const QString&,
                       std::shared_ptr<CollectionDocument>& document) override
    {
        if (log_.refuseImports) return QStringLiteral("refused by the reader");
        document = std::make_shared<CollectionDocument>();
        return {};
    }

private:
    FakeLog& log_;
};

class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        Shell::Hooks hooks;
        hooks.chooseOpenFile = [this](const QString&, const QString& filter) {
            filters << filter;
            if (choices.empty()) return QString();
            const QString next = choices.front();
            choices.pop_front();
            return next;
        };
        hooks.showMessage = [this](const QString& text) { messages << text; };
        hooks.resetInstrumentLibrary = [this] {
            resetCalls++;
            if (resetThrows) throw std::runtime_error("i1Pro64.dll not found");
        };
        hooks.windowPositionsPath = dir.filePath(QStringLiteral("Kelvandrite 6 Windows"));
        shell = std::make_unique<Shell>(std::make_unique<FakeFactory>(log), hooks);
    }

    void TearDown() override
    {
        shell.reset();
        test::DeleteTopLevelWindows();
    }

    QString MakeFile(const QString& name, const QByteArray& bytes = "x")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QMenuBar* BarOf(QWidget* w) { return w->findChild<QMenuBar*>(); }
    // The window brought to the front with the keyboard, as a click on it makes it.
    static void InFront(QWidget* window)
    {
        ShellInstance()->ShowWindow(window);
        window->windowHandle()->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }
    // The window system paints the start window and the palette; the rest of start-up follows at the next
    // pass of the event loop.
    static void PaintFirstWindows()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }

    QTemporaryDir dir;
    FakeLog log;
    std::deque<QString> choices;
    QStringList filters;
    QStringList messages;
    int resetCalls = 0;
    bool resetThrows = false;
    std::unique_ptr<Shell> shell;
};

TEST_F(ShellTest, StartUpShowsStartWindowAndPaletteWithAboutHidden)
{
    shell->Start();
    // The about window, which nothing shows, is built only once the first windows have painted.
    EXPECT_FALSE(WinAboutExists());
    WinStart* start = WinStartIfOpen();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(start->windowTitle(), QStringLiteral("Kelvandrite\u2122 6"));
    EXPECT_EQ(start->content()->size(), QSize(260, 280));

    WinTools* tools = WinToolsInstance();
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(tools->windowTitle(), QStringLiteral("Tools"));
    EXPECT_EQ(tools->pos(), QPoint(0, 50));
    // The layout's 110 pixels, widened only as far as the palette's menu bar needs to show its four menus.
    EXPECT_GE(tools->content()->width(), 110);
    EXPECT_LE(tools->content()->width(), 150);
    EXPECT_EQ(tools->content()->height(), 243);
    // All four menus of the palette's bar are shown: none folds behind the bar's extension button.
    QApplication::processEvents();
    QMenuBar* toolsBar = BarOf(tools);
    ASSERT_NE(toolsBar, nullptr);
    for (QAction* menu : toolsBar->actions())
        EXPECT_LE(toolsBar->actionGeometry(menu).right(), toolsBar->width() - 1) << menu->text().toStdString();
    auto* extension = toolsBar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    EXPECT_TRUE(!extension || !extension->isVisible());
    QStringList visible;
    for (QToolButton* b : tools->content()->findChildren<QToolButton*>())
        if (b->isVisibleTo(tools)) visible << b->text();
    EXPECT_EQ(visible.size(), 9);
    EXPECT_TRUE(visible.contains(QStringLiteral("Create Light Source")));
    EXPECT_FALSE(visible.contains(QStringLiteral("Gamut")));
    // The difference window is registered at start-up; tools not yet part of the program stay disabled.
    auto* difference = tools->content()->findChild<QToolButton*>(QStringLiteral("BvlDifference"));
    EXPECT_TRUE(difference->isEnabled());
    // The instrument window is registered too, which enables measuring.
    EXPECT_TRUE(tools->content()->findChild<QToolButton*>(QStringLiteral("BvlMeasSpec"))->isEnabled());

    PaintFirstWindows();
    ASSERT_TRUE(WinAboutExists());
    WinAbout* about = WinAboutInstance();
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(about->versionText(), QStringLiteral("Version 6.2.13"));

    const App& app = AppInstance();
    EXPECT_EQ(app.mWinID, 0);
    EXPECT_EQ(app.WInstrumentLeft, 151);
    EXPECT_EQ(app.WMeasChartTransTop, 40);
    EXPECT_EQ(app.grgbname, "sRGB");
    EXPECT_DOUBLE_EQ(app.MonGamma, 2.4);
    EXPECT_FALSE(app.InstrumentConnected);

    shell->HelpAbout();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->frameGeometry(), CentredOnFreeArea(about->frameGeometry().size()));
}

TEST_F(ShellTest, AboutAskedForBeforeTheFirstPaintIsStillTheCentredOne)
{
    shell->Start();
    shell->HelpAbout();
    ASSERT_TRUE(WinAboutExists());
    WinAbout* about = WinAboutInstance();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->frameGeometry(), CentredOnFreeArea(about->frameGeometry().size()));
    // The paint that follows builds no second window and moves nothing.
    PaintFirstWindows();
    EXPECT_EQ(WinAboutInstance(), about);
    EXPECT_TRUE(about->isVisible());
}

TEST_F(ShellTest, StartWindowClosedBeforeItsFirstPaintIsNotWaitedFor)
{
    shell->Start();
    WinStartInstance()->close();
    PaintFirstWindows();
    EXPECT_TRUE(WinAboutExists());
}

TEST_F(ShellTest, MenuBarHoldsTheItemsAndEnablesByRule)
{
    shell->Start();
    QMenuBar* bar = BarOf(WinStartIfOpen());
    ASSERT_NE(bar, nullptr);
    QStringList menus;
    for (QAction* a : bar->actions()) menus << a->objectName();
    EXPECT_EQ(menus, QStringList({"FileMenu", "EditMenu", "WindowMenu", "HelpMenu"}));
    EXPECT_EQ(MenuItemNames(FindMenu(bar, "FileMenu")).size(), 19);
    EXPECT_EQ(MenuItemNames(FindMenu(bar, "EditMenu")).size(), 5);
    // No collection open: the fixed item stays hidden and a disabled entry says why the menu is empty.
    QMenu* windowMenu = FindMenu(bar, "WindowMenu");
    EXPECT_EQ(MenuItemNames(windowMenu), QStringList({"UntitledMenu3", "WindowNoCollection"}));
    EXPECT_FALSE(FindMenuItem(bar, "UntitledMenu3")->isVisible());
    EXPECT_FALSE(FindMenuItem(bar, "WindowNoCollection")->isEnabled());
    emit windowMenu->aboutToShow();
    EXPECT_FALSE(FindMenuItem(bar, "WindowNoCollection")->isEnabled());
    EXPECT_EQ(MenuItemNames(FindMenu(bar, "HelpMenu")),
              QStringList({"HelpHelp", "HelpPreferences", "HelpAboutKelvandrite"}));
    EXPECT_EQ(FindMenuItem(bar, "FileSaveAs")->shortcut(), QKeySequence("Ctrl+Shift+S"));
    EXPECT_EQ(FindMenuItem(bar, "HelpPreferences")->shortcut(), QKeySequence("Ctrl+,"));
    EXPECT_FALSE(FindMenuItem(bar, "FileOpenRecent")->isVisible());
    EXPECT_NE(FindMenuItem(bar, "ImportPRxxx"), nullptr);
    EXPECT_EQ(FindMenuItem(bar, "NoSuchItem"), nullptr);

    RunMenuEnabling(bar);
    EXPECT_TRUE(FindMenuItem(bar, "FileNew")->isEnabled());
    EXPECT_TRUE(FindMenuItem(bar, "FileOpen")->isEnabled());
    EXPECT_TRUE(FindMenuItem(bar, "FileClose")->isEnabled()); // windows are open
    EXPECT_FALSE(FindMenuItem(bar, "FileSave")->isEnabled()); // nothing serves it here
    EXPECT_TRUE(FindMenuItem(bar, "HelpPreferences")->isEnabled()); // the preferences window is registered

    // Each window has its own bar; a caption set in one stays in that one.
    QMenuBar* other = BarOf(WinToolsInstance());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, bar);
}

TEST_F(ShellTest, NewOpenAndCloseThroughTheCommands)
{
    shell->Start();
    shell->FileNew();
    QWidget* first = shell->GetFrontDocWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Untitled 0"));
    const int besidePalette = WinToolsInstance()->frameGeometry().right() + 1;
    EXPECT_EQ(first->pos(), QPoint(besidePalette, 48));
    EXPECT_FALSE(WinStartIfOpen() && WinStartIfOpen()->isVisible()); // a collection closes the start window

    const QString sample = MakeFile(QStringLiteral("Sample.kelvandrite"));
    choices.push_back(sample);
    shell->FileOpen();
    QWidget* opened = shell->GetFrontDocWindow();
    ASSERT_NE(opened, first);
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("Sample"));
    EXPECT_EQ(opened->pos(), QPoint(besidePalette + 10, 72));
    EXPECT_EQ(log.opened, QStringList({sample}));
    EXPECT_TRUE(filters.last().contains(QStringLiteral("*.kelvandrite")));

    shell->FileNew();
    EXPECT_EQ(shell->GetFrontDocWindow()->windowTitle(), QStringLiteral("Untitled 2"));
    EXPECT_EQ(shell->WindowMenuCaptions(), QStringList({"Untitled 0", "Sample", "Untitled 2"}));
    QMenu* windowMenu = FindMenu(BarOf(WinToolsInstance()), "WindowMenu");
    emit windowMenu->aboutToShow();
    EXPECT_EQ(windowMenu->actions().size(), 4);
    EXPECT_EQ(FindMenuItem(BarOf(WinToolsInstance()), "WindowNoCollection"), nullptr);

    // Opening the same file again brings its window to the front; no second copy, no new number.
    shell->ShowWindow(first);
    choices.push_back(dir.path() + QStringLiteral("/./Sample.kelvandrite"));
    shell->FileOpen();
    EXPECT_EQ(shell->GetFrontDocWindow(), opened);
    EXPECT_EQ(AppInstance().mWinID, 3);

    // A different file of the same name gets " copy".
    QDir(dir.path()).mkdir(QStringLiteral("other"));
    choices.push_back(MakeFile(QStringLiteral("other/sample.kv3")));
    shell->FileOpen();
    EXPECT_EQ(shell->GetFrontDocWindow()->windowTitle(), QStringLiteral("sample copy"));

    // A cancelled dialog changes nothing.
    shell->FileOpen();
    EXPECT_EQ(AppInstance().mWinID, 4);

    // A missing file: the message, and no window titled as if it held the collection.
    QWidget* before = shell->GetFrontDocWindow();
    choices.push_back(dir.filePath(QStringLiteral("gone.kelvandrite")));
    shell->FileOpen();
    EXPECT_EQ(messages.last(), QStringLiteral("The spectral file does not exist"));
    EXPECT_EQ(shell->GetFrontDocWindow(), before);
    EXPECT_EQ(AppInstance().mWinID, 4);

    // Close Window closes the window in front and only it: with the palette (which stays) in front, no
    // collection behind it; with the front collection in front, that collection.
    QPointer<QWidget> gone = shell->GetFrontDocWindow();
    InFront(WinToolsInstance());
    shell->FileClose();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone.isNull());
    EXPECT_TRUE(WinToolsInstance()->isVisible());
    EXPECT_EQ(shell->WindowMenuCaptions().size(), 4);
    ASSERT_FALSE(gone.isNull());
    InFront(gone);
    shell->FileClose();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(shell->WindowMenuCaptions().size(), 3);
}

TEST_F(ShellTest, WindowThatRefusesToCloseKeepsItsEntry)
{
    shell->Start();
    PaintFirstWindows();
    shell->FileNew();
    shell->FileNew();
    auto* a = static_cast<FakeCollectionWindow*>(shell->WindowList().at(1));
    auto* b = static_cast<FakeCollectionWindow*>(shell->GetFrontDocWindow());
    ASSERT_EQ(a->windowTitle(), QStringLiteral("Untitled 0"));
    a->refuseClose = true;
    shell->CloseThisWindow(a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(shell->WindowMenuCaptions(), QStringList({"Untitled 0", "Untitled 1"}));
    a->refuseClose = false;
    shell->CloseThisWindow(b);
    EXPECT_EQ(shell->WindowMenuCaptions(), QStringList({"Untitled 0"}));
    EXPECT_TRUE(WinAboutExists()); // the sweep runs only when nothing was listed
}

// With no collection open, Close Window closes the window in front (the start window), and never the
// hidden about window.
TEST_F(ShellTest, CloseWithNothingListedClosesTheWindowInFrontOnly)
{
    shell->Start();
    PaintFirstWindows();
    ASSERT_TRUE(WinAboutExists());
    ASSERT_NE(WinStartIfOpen(), nullptr);
    InFront(WinStartIfOpen());
    shell->FileClose();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WinStartIfOpen(), nullptr);
    EXPECT_TRUE(WinAboutExists());
    EXPECT_TRUE(WinToolsInstance()->isVisible());
}

TEST_F(ShellTest, FrontWindowQuestionsPassOverOtherKinds)
{
    shell->Start();
    shell->FileNew();
    QWidget* collection = shell->GetFrontDocWindow();
    QWidget measurement; // a window of another kind
    measurement.show();
    shell->ShowWindow(&measurement);
    EXPECT_EQ(shell->GetFrontDocWindow(), collection);
    EXPECT_EQ(shell->GetFrontCopyWindow(), collection);
    shell->ShowWindow(WinToolsInstance());
    EXPECT_EQ(shell->GetFrontDocWindow(), collection);
    EXPECT_EQ(shell->GetFrontCopyWindow(), WinToolsInstance());
    EXPECT_EQ(shell->GetFrontDocWindowNum(), 0);
    collection->hide();
    EXPECT_EQ(shell->GetFrontDocWindow(), nullptr);
}

TEST_F(ShellTest, ImportRoutesByFirstLine)
{
    shell->Start();
    const QString five = MakeFile(QStringLiteral("data.txt"), "Kelvandrite\t5.0\r\n");
    EXPECT_NE(shell->ImportChosenFile(five), nullptr);
    ASSERT_EQ(log.imported.size(), 1u);
    EXPECT_EQ(log.imported[0], ImportFormat::Kelvandrite5);
    EXPECT_EQ(shell->GetFrontDocWindow()->windowTitle(), QStringLiteral("data.txt"));

    EXPECT_EQ(shell->ImportChosenFile(five), nullptr);
    EXPECT_EQ(messages.last(), QStringLiteral("This spectral file is already open."));

    // A refused file is refused before any window is made for it.
    const int windowsBefore = static_cast<int>(shell->WindowMenuCaptions().size());
    const QString empty = MakeFile(QStringLiteral("empty.txt"), "");
    EXPECT_EQ(shell->ImportChosenFile(empty), nullptr);
    EXPECT_EQ(messages.last(), QStringLiteral("Unknown import file format"));
    EXPECT_EQ(shell->ImportChosenFile(dir.filePath(QStringLiteral("gone.txt"))), nullptr);
    EXPECT_EQ(messages.last(), QStringLiteral("The spectral file does not exist"));

    log.hasImporters = false;
    choices.push_back(MakeFile(QStringLiteral("sheet.csv"), "a,b\nc,d\n"));
    shell->ImportFile();
    EXPECT_EQ(log.imported.size(), 1u);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Unable to process the file sheet.csv")));
    EXPECT_TRUE(filters.last().startsWith(QStringLiteral("Text Files")));
    EXPECT_EQ(shell->WindowMenuCaptions().size(), windowsBefore);

    // A file its reader refuses gets the reader's message and no window either.
    log.hasImporters = true;
    log.refuseImports = true;
    EXPECT_EQ(shell->ImportChosenFile(MakeFile(QStringLiteral("bad.txt"), "CGATS.17\r\n")), nullptr);
    EXPECT_EQ(messages.last(), QStringLiteral("refused by the reader"));
    EXPECT_EQ(log.imported.size(), 1u);
    EXPECT_EQ(shell->WindowMenuCaptions().size(), windowsBefore);
    EXPECT_EQ(AppInstance().mWinID, 1);
}

TEST_F(ShellTest, QuitAsksEachCollectionWithItsWindowInFront)
{
    shell->Start();
    shell->FileNew();
    shell->FileNew();
    auto* first = static_cast<FakeCollectionWindow*>(shell->WindowList().at(1));
    auto* second = static_cast<FakeCollectionWindow*>(shell->GetFrontDocWindow());
    ASSERT_NE(first, second);
    shell->ShowWindow(WinToolsInstance()); // Quit chosen in the palette's menu
    second->refuseClose = true;            // the user keeps the second collection: no quit
    shell->Quit();
    EXPECT_TRUE(first->frontWhenAsked);
    EXPECT_TRUE(second->frontWhenAsked);
    EXPECT_TRUE(second->isVisible());
    second->refuseClose = false;
}

TEST_F(ShellTest, ShutdownWritesPositionsEvenWhenTheInstrumentResetFails)
{
    shell->Start();
    // Moved on screen, as the user moves it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WinToolsInstance()));
    WinToolsInstance()->move(200, 80);
    EXPECT_EQ(AppInstance().WToolsLeft, 200);
    EXPECT_EQ(AppInstance().WToolsTop, 80);
    resetThrows = true;
    shell->Shutdown();
    EXPECT_EQ(resetCalls, 1);
    QFile file(dir.filePath(QStringLiteral("Kelvandrite 6 Windows")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("WinInstrument\t151\t40\r\n"));
    EXPECT_TRUE(text.endsWith("WinTools\t200\t80\r\n"));
}

TEST_F(ShellTest, WindowsMadeAfterTheShellIsGoneDoNotReachIntoIt)
{
    // The windows below the shell that take the program's bar; without a program some build a plain bar of
    // their own and the others go without.
    struct Case {
        const char* window;
        std::function<QWidget*()> make;
        bool ownBarWithoutProgram;
    };
    const Case cases[] = {
        {"lighting", [] { return static_cast<QWidget*>(WinLightingInstance()); }, true},
        {"difference chart", [] { return static_cast<QWidget*>(WinDiffGraphChartInstance()); }, true},
        {"monitor chart editor", [] { return static_cast<QWidget*>(WinDefineChartEmisMonInstance()); }, true},
        {"difference", [] { return static_cast<QWidget*>(WinDifferenceInstance()); }, false},
        {"2-D graph", [] { return static_cast<QWidget*>(WinGraph2DInstance()); }, false},
    };
    // The program's bar is the one whose commands the shell binds (Close Window and Quit among them).
    auto programsBar = [](QWidget* window) {
        const QMenuBar* bar = window->findChild<QMenuBar*>();
        return bar != nullptr && bar->property("kvShellCommands").toBool();
    };
    shell->Start();
    for (const Case& c : cases) {
        const std::unique_ptr<QWidget> window(c.make());
        EXPECT_TRUE(programsBar(window.get())) << c.window << " made while the shell runs";
    }
    shell.reset();
    // Made now, each window has the bar it has without a program, and a measurement finding no front
    // collection gets none, instead of calling into the destroyed shell.
    EXPECT_EQ(FrontCollection(true), nullptr);
    for (const Case& c : cases) {
        const std::unique_ptr<QWidget> window(c.make());
        EXPECT_FALSE(programsBar(window.get())) << c.window;
        EXPECT_EQ(window->findChild<QMenuBar*>() != nullptr, c.ownBarWithoutProgram) << c.window;
    }
}

TEST_F(ShellTest, PositionsOffScreenAreBroughtBackAtStart)
{
    QFile file(dir.filePath(QStringLiteral("Kelvandrite 6 Windows")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("WinMeasSpecRefl\t30000\t-9000\r\nWinInstrument\t20\t30\r\n");
    file.close();
    shell->Start();
    const App& app = AppInstance();
    EXPECT_EQ(app.WInstrumentLeft, 20);
    EXPECT_EQ(app.WInstrumentTop, 30);
    EXPECT_LT(app.WMeasSpecReflLeft, 30000);
    EXPECT_GE(app.WMeasSpecReflTop, 0);
}

TEST_F(ShellTest, MeasurementButtonsFollowTheInstrumentState)
{
    shell->Start();
    QWidget instrument, reflective;
    // Small enough for their places on the test screen.
    instrument.setFixedSize(200, 150);
    reflective.setFixedSize(200, 150);
    shell->RegisterToolWindow(QStringLiteral("WinInstrument"), [&] { return &instrument; });
    shell->RegisterToolWindow(QStringLiteral("WinMeasSpecRefl"), [&] { return &reflective; });
    EXPECT_TRUE(WinToolsInstance()->content()->findChild<QToolButton*>(QStringLiteral("BvlMeasSpec"))->isEnabled());
    App& app = AppInstance();
    app.MeasSpecSelected = app.MeasChartSelected = false;
    app.InstrumentConnected = false;
    shell->StartMeasurement(false, false);
    EXPECT_TRUE(app.MeasSpecSelected);
    EXPECT_EQ(instrument.pos(), QPoint(151, 40));
    EXPECT_EQ(shell->GetFrontDocWindow()->windowTitle(), QStringLiteral("Untitled 0"));
    // A pending request of the other kind: the chart button only brings the instrument window forward.
    shell->StartMeasurement(true, false);
    EXPECT_FALSE(app.MeasChartSelected);
    EXPECT_EQ(app.mWinID, 1); // the front collection was used

    app.MeasSpecSelected = false;
    app.InstrumentConnected = true;
    app.SpectrumType = 3;
    app.WMeasSpecReflLeft = 300;
    app.WMeasSpecReflTop = 200;
    shell->StartMeasurement(false, true);
    EXPECT_TRUE(reflective.isVisible());
    EXPECT_EQ(reflective.pos(), QPoint(300, 200));
    EXPECT_FALSE(app.MeasSpecSelected);
    EXPECT_EQ(app.mWinID, 2);
    app.InstrumentConnected = false;
}

// The instrument window and a measurement window at remembered places that the screen no longer holds whole
// (a larger screen before, another screen gone): each opens with its whole frame on the free area.
TEST_F(ShellTest, WindowsAtRememberedPlacesOpenWhollyOnTheScreen)
{
    shell->Start();
    QWidget instrument, reflective;
    instrument.setFixedSize(330, 415); // Instrument Connection's size
    reflective.setFixedSize(480, 360);
    shell->RegisterToolWindow(QStringLiteral("WinInstrument"), [&] { return &instrument; });
    shell->RegisterToolWindow(QStringLiteral("WinMeasSpecRefl"), [&] { return &reflective; });
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* what;
        QPoint place;
    } cases[] = {
        {"its corner on the screen, the rest below and right of it", available.bottomRight() - QPoint(60, 40)},
        {"across the right edge", {available.right() - 200, available.top() + 10}},
        {"above and left of the screen", {-400, -300}},
        {"far off every screen", {5000, 3000}},
    };
    App& app = AppInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        instrument.hide();
        reflective.hide();
        app.MeasSpecSelected = app.MeasChartSelected = false;
        app.InstrumentConnected = false;
        app.WInstrumentLeft = c.place.x();
        app.WInstrumentTop = c.place.y();
        shell->StartMeasurement(false, false);
        ASSERT_TRUE(instrument.isVisible());
        EXPECT_TRUE(available.contains(instrument.frameGeometry()));

        app.MeasSpecSelected = false;
        app.InstrumentConnected = true;
        app.SpectrumType = 3;
        app.WMeasSpecReflLeft = c.place.x();
        app.WMeasSpecReflTop = c.place.y();
        shell->StartMeasurement(false, false);
        ASSERT_TRUE(reflective.isVisible());
        EXPECT_TRUE(available.contains(reflective.frameGeometry()));
    }
    app.InstrumentConnected = false;
}

TEST_F(ShellTest, EscapedExceptionIsReportedAndTheProgramGoesOn)
{
    QStringList reports;
    KvApplication::SetFailureReporter([&](const QString& text) { reports << text; });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] { throw std::runtime_error("boom"); });
    timer.start(0);
    QApplication::processEvents();
    QApplication::processEvents();
    KvApplication::SetFailureReporter({});
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("boom")));
}

TEST_F(ShellTest, MenuBarOverflowIconDrawsAsTheStylesOwn)
{
    // The application's style makes the menu bars' overflow icon only when it is drawn: it must draw the
    // icon of the style Qt chose, at every scale.
    const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
        for (const qreal scale : {1.0, 2.0})
            for (const int size : {10, 16}) {
                const QImage ours = style->standardIcon(which).pixmap(QSize(size, size), scale).toImage();
                const QImage own = style->baseStyle()->standardIcon(which).pixmap(QSize(size, size), scale).toImage();
                EXPECT_FALSE(ours.isNull());
                EXPECT_EQ(ours.size(), own.size());
                EXPECT_TRUE(ours == own) << which << " at scale " << scale << ", size " << size;
            }
    // Other icons are the style's own.
    EXPECT_EQ(style->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage(),
              style->baseStyle()->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage());
}

TEST_F(ShellTest, MetamerismDialogIsOneWindowOfItsLayout)
{
    shell->Start();
    WinMetamerism* first = WinMetamerismInstance();
    EXPECT_EQ(WinMetamerismInstance(), first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Metamerism and Color Inconstancy"));
    auto* type = first->findChild<QWidget*>(QStringLiteral("PopMI"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->mapTo(first->findChild<QGroupBox*>(QStringLiteral("GroupBox3"))->parentWidget(), QPoint(0, 0)),
              QPoint(25, 50));
}

TEST(ShellVersion, TheProgramStatesTheBuildsVersion)
{
    EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(kMajorVersion).arg(kMinorVersion).arg(kBugVersion),
              QString::fromLatin1(kShortVersion));
    EXPECT_STREQ(kShortVersion, "6.2.13");
}

TEST(ShellTitles, RemoveExtensionTakesTheFirstOfEachExtension)
{
    EXPECT_EQ(Shell::RemoveExtension(QStringLiteral("a.kv3.kv3")), QStringLiteral("a.kv3"));
    EXPECT_EQ(Shell::RemoveExtension(QStringLiteral("my.kvl data.kvc")), QStringLiteral("my data"));
    EXPECT_EQ(Shell::RemoveExtension(QStringLiteral("Sample.KV3")), QStringLiteral("Sample"));
    EXPECT_EQ(Shell::RemoveExtension(QStringLiteral("plain.txt")), QStringLiteral("plain.txt"));
}

TEST(ShellPlacement, NewCollectionWindowsCascadeWithinTheFreeArea)
{
    const QSize window(1020, 815);
    // A large screen: the whole window, stepping 10 right and 24 down, then back to the top.
    const QRect large(0, 0, 1600, 1000);
    EXPECT_EQ(Shell::CascadeRect(0, 110, window, large), QRect(110, 48, 1020, 815));
    EXPECT_EQ(Shell::CascadeRect(1, 110, window, large), QRect(120, 72, 1020, 815));
    const std::int64_t places = (1000 - 48 - 815) / 24 + 1;
    EXPECT_EQ(Shell::CascadeRect(places - 1, 110, window, large).bottom(), 999 - (1000 - 48 - 815) % 24);
    EXPECT_EQ(Shell::CascadeRect(places, 110, window, large), QRect(110, 48, 1020, 815));

    // A laptop screen too low for the window: the window is cut to the free area (its contents scroll),
    // and still cascades while three quarters of it fit.
    const QRect laptop(0, 0, 1366, 738);
    for (std::int64_t n = 0; n < 40; ++n) {
        const QRect r = Shell::CascadeRect(n, 148, window, laptop);
        EXPECT_TRUE(laptop.contains(r)) << n;
        EXPECT_GE(r.height(), 815 * 3 / 4) << n;
    }
    EXPECT_EQ(Shell::CascadeRect(1, 148, window, laptop).topLeft(), QPoint(158, 72));
    EXPECT_EQ(Shell::CascadeRect(0, 148, window, laptop).height(), 738 - 48);
    // A free area that starts below a panel: the cascade starts inside it.
    EXPECT_EQ(Shell::CascadeRect(0, 110, {400, 300}, QRect(0, 60, 1366, 708)).topLeft(), QPoint(110, 60));
}

TEST(ShellPlacement, StartWindowCentresOnTheFreeArea)
{
    EXPECT_EQ(WinStart::CentredPosition({1365, 728}, {260, 280}), QPoint(552, 224));
    EXPECT_EQ(WinStart::CentredPosition({1024, 738}, {260, 280}), QPoint(382, 229));
    EXPECT_EQ(WinStart::CentredPosition({159, 100}, {260, 280}), QPoint(-50, -90));
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// The program's own collection window behind the commands.
TEST(ShellWithCollectionWindow, NewAndMissingFileOpenTheRealWindow)
{
    QStringList messages;
    QTemporaryDir dir;
    Shell::Hooks hooks;
    hooks.chooseOpenFile = [&](const QString&, const QString&) { return dir.filePath(QStringLiteral("none.kv3")); };
    hooks.showMessage = [&](const QString& text) { messages << text; };
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
    {
        Shell shell(MakeWinCollectionFactory(), hooks);
        shell.Start();
        shell.FileNew();
        QWidget* window = shell.GetFrontDocWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->inherits("kv::WinCollection"));
        // The test screen is smaller than the layout: the window stays inside its free area and scrolls.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(available.contains(window->frameGeometry()));
        EXPECT_LT(window->height(), 760);
        EXPECT_EQ(DisplayedWindowTitle(window), QStringLiteral("Untitled 0"));
        EXPECT_EQ(shell.WindowMenuCaptions(), QStringList({"Untitled 0"}));
        shell.FileOpen();
        EXPECT_EQ(messages.value(0), QStringLiteral("The spectral file does not exist"));
        EXPECT_EQ(shell.GetFrontDocWindow(), window);
        EXPECT_EQ(shell.WindowMenuCaptions(), QStringList({"Untitled 0"}));
    }
    test::DeleteTopLevelWindows();
}

} // namespace
} // namespace kv

namespace kv {
namespace {

TEST(ShellWithCollectionWindow, WindowMenuFollowsTheTitleAfterSaveAs)
{
    QTemporaryDir dir;
    Shell::Hooks hooks;
    hooks.showMessage = [](const QString&) {};
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
    SetFileDialogHook([&](const FileDialogRequest&, QString*) { return dir.filePath(QStringLiteral("big100k")); });
    {
        Shell shell(MakeWinCollectionFactory(), hooks);
        shell.Start();
        shell.FileNew();
        shell.FileNew();
        auto* renamed = qobject_cast<WinCollection*>(shell.GetFrontDocWindow());
        ASSERT_NE(renamed, nullptr);
        renamed->addSpecimen(test::SampledSpecimen("Patch", SpectrumType::Reflective, [](double) { return 0.5; }));
        ASSERT_TRUE(renamed->saveAs());
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("big100k.kelvandrite"))));
        EXPECT_EQ(DisplayedWindowTitle(renamed), QStringLiteral("big100k"));
        EXPECT_EQ(shell.WindowMenuCaptions(), QStringList({"Untitled 0", "big100k"}));
        QMenu* windowMenu = FindMenu(renamed->findChild<QMenuBar*>(), "WindowMenu");
        ASSERT_NE(windowMenu, nullptr);
        emit windowMenu->aboutToShow();
        QStringList shown;
        for (QAction* action : windowMenu->actions())
            if (action->objectName() != QLatin1String("UntitledMenu3")) shown << action->text();
        EXPECT_EQ(shown, QStringList({"Untitled 0", "big100k"}));
        // The entry still finds its window: choosing it brings the renamed collection to the front.
        shell.ShowWindow(shell.WindowList().at(1));
        windowMenu->actions().last()->trigger();
        EXPECT_EQ(shell.GetFrontDocWindow(), renamed);
        shell.CloseThisWindow(renamed);
        EXPECT_EQ(shell.WindowMenuCaptions(), QStringList({"Untitled 0"}));
    }
    SetFileDialogHook({});
    test::DeleteTopLevelWindows();
}

TEST(ShellHelp, HelpFindsTheManualBesideTheProgramAndShowsIt)
{
    // The build puts the manual beside the program, as the installation does.
    const QString page = WinHelp::FindManual(QStringLiteral(KV_PROGRAM_DIR));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.endsWith(QStringLiteral("/manual/index.html")));
    // Found relative to the program, not to the folder the program was started from.
    const QString started = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    EXPECT_EQ(WinHelp::FindManual(QStringLiteral(KV_PROGRAM_DIR)), page);
    QDir::setCurrent(started);

    WinHelp::SetProgramFolder(QStringLiteral(KV_PROGRAM_DIR));
    WinHelp* help = WinHelpInstance();
    EXPECT_EQ(WinHelpInstance(), help);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Kelvandrite Manual"));
    EXPECT_TRUE(help->manualLoaded());
    EXPECT_EQ(help->loadCount(), 1);
    EXPECT_TRUE(help->missingText().isEmpty());
    EXPECT_TRUE(help->viewer()->isVisibleTo(help));
    // The manual covers what a user needs: the instruments' libraries, the file versions, the standards.
    const QString text = help->viewer()->toPlainText();
    for (const char* topic : {"Starting out", "Preferences > Miscellaneous > Instrument Libraries", "i1Pro64",
                              ".kelvandrite", "Kelvandrite 3", "CIE 15:2018", "CIE 142:2001", "TM-30-18",
                              "ISO 5-3", "CGATS.17"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
    // A link inside the manual moves within it.
    help->viewer()->setSource(QUrl(QStringLiteral("#instruments")));
    EXPECT_TRUE(help->viewer()->toPlainText().contains(QStringLiteral("i1Pro64")));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(help->frameGeometry().topLeft()));
    delete help;

    // Without the manual the window says so, and where it belongs.
    QTemporaryDir empty;
    EXPECT_TRUE(WinHelp::FindManual(empty.path()).isEmpty());
    WinHelp::SetProgramFolder(empty.path());
    help = WinHelpInstance();
    EXPECT_FALSE(help->manualLoaded());
    EXPECT_EQ(help->loadCount(), 0);
    EXPECT_TRUE(help->missingText().startsWith(QStringLiteral("The Kelvandrite manual is not installed.")));
    EXPECT_FALSE(help->viewer()->isVisibleTo(help));
    delete help;
    WinHelp::SetProgramFolder(QString());

    EXPECT_EQ(WinHelp::PlaceOnScreen({500, 325}, {0, 0, 1366, 738}), QPoint(433, 206));
    EXPECT_EQ(WinHelp::PlaceOnScreen({500, 325}, {0, 30, 400, 300}), QPoint(0, 30));
}

TEST_F(ShellTest, PaletteOpensTheDifferenceWindowWithItsOwnMenuBar)
{
    shell->Start();
    WinTools* tools = WinToolsInstance();
    tools->content()->findChild<QToolButton*>(QStringLiteral("BvlDifference"))->click();
    WinDifference* window = WinDifferenceInstance();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(window->hasMenuBar());
    QAction* exportItem = window->menuBar()->findChild<QAction*>(QStringLiteral("FileExport"));
    ASSERT_NE(exportItem, nullptr);
    RunMenuEnabling(window->menuBar());
    EXPECT_FALSE(exportItem->isEnabled()) << "no tests, nothing to export";
    EXPECT_EQ(exportItem->text(), QStringLiteral("Export Differences..."));
    // Show Chart brings up the chart difference map with its own menu bar.
    ASSERT_TRUE(window->BtnShowChart->isEnabled());
    window->BtnShowChart->click();
    WinDiffGraphChart* chart = WinDiffGraphChartInstance();
    EXPECT_TRUE(chart->isVisible());
    ASSERT_TRUE(chart->hasMenuBar());
    QAction* print = chart->menuBar()->findChild<QAction*>(QStringLiteral("FilePrint"));
    ASSERT_NE(print, nullptr);
    RunMenuEnabling(chart->menuBar());
    EXPECT_EQ(print->text(), QStringLiteral("Print Graph..."));
    EXPECT_TRUE(print->isEnabled());
    delete chart;
}

} // namespace
} // namespace kv
