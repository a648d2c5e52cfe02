// The program's windows driven as a user drives them, on shown windows: keys and menu clicks, the wheel as the
// window system delivers it, the tool palette's buttons.
#include "ShellTestSupport.h"
#include "HeldInput.h"
#include "LateFrames.h"
#include "ScreenOfSize.h"
#include "WindowManagerClose.h"
#include "SampledSpecimen.h"
#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "app/ShellWindows.h"
#include "app/ToolWindows.h"
#include "collection/MenuBar.h"
#include "collection/WinCollection.h"
#include "collection/WindowPlacement.h"
#include "files/CollectionFile.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

class ShellInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        Shell::Hooks hooks;
        hooks.chooseOpenFile = [this](const QString&, const QString&) { return chosen; };
        hooks.showMessage = [this](const QString& text) { messages << text; };
        hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
        shell = std::make_unique<Shell>(MakeWinCollectionFactory(), hooks);
        shell->Start();
    }

    void TearDown() override
    {
        shell.reset();
        test::DeleteTopLevelWindows();
        test::LetGoOfKeys();
    }

    // The window in front with the keyboard, as a click on it makes it. (The test platform has no window
    // manager: a menu that closes leaves the keyboard with nobody until a window asks for it.)
    static void Activate(QWidget* window)
    {
        // On the screen first, where a click can reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ShellInstance()->ShowWindow(window);
        window->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }

    static void ChooseMenuItem(QWidget* window, const char* menuName, const char* itemName)
    {
        test::ChooseMenuItem(window, menuName, itemName);
    }

    // The state of an item as the menu shows it when it opens.
    static bool ItemEnabled(QWidget* window, const char* itemName)
    {
        auto* bar = window->findChild<QMenuBar*>();
        RunMenuEnabling(bar, MenuEnabling::BeforeEditMenuOpens);
        return FindMenuItem(bar, QString::fromLatin1(itemName))->isEnabled();
    }

    QTemporaryDir dir;
    QString chosen;
    QStringList messages;
    std::unique_ptr<Shell> shell;
};

TEST_F(ShellInput, FileCutShortIsNamedAndOpensNoWindow)
{
    CollectionDocument document;
    document.specimens().push_back(test::SampledSpecimen("one", SpectrumType::Reflective, [](double) { return 0.5; }));
    document.specimens().push_back(test::SampledSpecimen("two", SpectrumType::Reflective, [](double) { return 0.2; }));
    const QString whole = dir.filePath(QStringLiteral("Whole.kelvandrite"));
    document.setFileName(whole.toStdString());
    ASSERT_TRUE(SaveCollection(document, kCollectionVersion50).written);
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    chosen = dir.filePath(QStringLiteral("Cut Short.kelvandrite"));
    QFile cut(chosen);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() - 40));
    cut.close();

    WinStart* start = WinStartIfOpen();
    ASSERT_NE(start, nullptr);
    Activate(start);
    QTest::keyClick(start, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList({"Cut Short.kelvandrite: An error was encountered reading the file"}));
    EXPECT_EQ(shell->GetFrontDocWindow(), nullptr);
    EXPECT_TRUE(shell->WindowMenuCaptions().isEmpty());
    for (QWidget* w : shell->WindowList())
        EXPECT_NE(DisplayedWindowTitle(w), QStringLiteral("Cut Short"));

    // The whole file opens, as the same key asks (the window is clicked first: the progress window of the
    // refused file had the focus last).
    messages.clear();
    chosen = whole;
    Activate(start);
    QTest::keyClick(start, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    auto* opened = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->document()->count(), 2u);
    EXPECT_EQ(DisplayedWindowTitle(opened), QStringLiteral("Whole"));
}

TEST_F(ShellInput, HelpWindowEditMenuActsOnTheManualAndCloseWindowClosesIt)
{
    WinHelp::SetProgramFolder(QStringLiteral(KV_PROGRAM_DIR));
    shell->FileNew(); // a collection behind the manual must stay open
    QPointer<QWidget> collection = shell->GetFrontDocWindow();
    QPointer<WinHelp> help = WinHelpInstance();
    Activate(help);
    ASSERT_TRUE(help->manualLoaded());
    EXPECT_TRUE(help->viewer()->hasFocus());
    // Nothing selected yet: Copy waits for a selection; the manual is never cut or pasted into.
    EXPECT_FALSE(ItemEnabled(help, "EditCopy"));
    EXPECT_FALSE(ItemEnabled(help, "EditCut"));
    EXPECT_FALSE(ItemEnabled(help, "EditPaste"));
    ChooseMenuItem(help, "EditMenu", "EditSelectAll");
    EXPECT_TRUE(help->viewer()->textCursor().hasSelection());
    QApplication::clipboard()->clear();
    ChooseMenuItem(help, "EditMenu", "EditCopy");
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Starting out")));
    EXPECT_FALSE(ItemEnabled(help, "EditCut"));

    // The keys: Ctrl+W closes the manual, not the collection behind it.
    Activate(help);
    QTest::keyClick(help->viewer(), Qt::Key_W, Qt::ControlModifier);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(help.isNull());
    ASSERT_FALSE(collection.isNull());
    EXPECT_TRUE(collection->isVisible());

    // And File > Close Window as well.
    help = WinHelpInstance();
    Activate(help);
    ChooseMenuItem(help, "FileMenu", "FileClose");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(help.isNull());
    EXPECT_FALSE(collection.isNull());
    WinHelp::SetProgramFolder(QString());
}

// A wheel turn as the window system delivers it: to the window at the pointer, which hands it to the widget
// under the pointer, and on to the widgets holding it while none takes it.
void TurnWheel(QWidget* window, QPoint at, int notches)
{
    QWheelEvent wheel(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Handed straight to the application, as QTest hands its keys: sendEvent would mark it as the program's own.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QCoreApplication::instance()->notify(window->windowHandle(), &wheel);
}

TEST_F(ShellInput, WheelOverAControlWithoutFocusScrollsThePanel)
{
    shell->FileNew();
    auto* window = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
    ASSERT_NE(window, nullptr);
    Activate(window);
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("ContentScroll"));
    ASSERT_NE(scroll, nullptr);
    const struct {
        const char* name;
        std::function<int(QWidget*)> value;
        int towardsChange; // the way a turn moves the value from where it starts
    } controls[] = {
        {"PopLightUnits", [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex(); }, -1},
        {"SldLa", [](QWidget* w) { return static_cast<QAbstractSlider*>(w)->value(); }, 1},
    };
    for (const auto& c : controls) {
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        window->findChild<QWidget*>(QStringLiteral("LstId"))->setFocus();
        // The panel is larger than the window on the test screen: the control is brought into view first.
        scroll->ensureWidgetVisible(control);
        QApplication::processEvents();
        const int before = c.value(control);
        const int scrolled = scroll->verticalScrollBar()->value();
        ASSERT_LT(scroll->verticalScrollBar()->minimum(), scroll->verticalScrollBar()->maximum());
        const int notches = scrolled > scroll->verticalScrollBar()->minimum() ? 1 : -1; // towards room to scroll
        const QPoint at = control->mapTo(window, control->rect().center());
        ASSERT_EQ(window->childAt(at), control) << c.name << ": the pointer is over the control";

        TurnWheel(window, at, notches);
        EXPECT_EQ(c.value(control), before) << c.name << ": unchanged without the focus";
        EXPECT_FALSE(control->hasFocus()) << c.name << ": the wheel does not give it the focus";
        EXPECT_NE(scroll->verticalScrollBar()->value(), scrolled) << c.name << ": the panel scrolled";

        // Once the user has chosen the control (by keyboard here), the wheel is its own.
        scroll->ensureWidgetVisible(control);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        const int beforeFocused = c.value(control);
        TurnWheel(window, control->mapTo(window, control->rect().center()), c.towardsChange);
        EXPECT_NE(c.value(control), beforeFocused) << c.name << ": a focused control takes the wheel";
    }
}

// What a window manager does to a window that it maps, as openbox does: it puts it in front and gives it the
// keyboard, once the program has asked for it to be shown and before the program hears that it is on the
// screen. The test platform has none: this stands in for it, ahead of every filter of the program's own.
class MapsInFront : public QObject {
public:
    MapsInFront() { QApplication::instance()->installEventFilter(this); }
    ~MapsInFront() override { QApplication::instance()->removeEventFilter(this); }
    MapsInFront(const MapsInFront&) = delete;
    MapsInFront& operator=(const MapsInFront&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && !mapped_.contains(window)) {
            mapped_ << window;
            window->requestActivate();
        }
        return false;
    }

private:
    QList<QPointer<QWindow>> mapped_;
};

// Create Light Source opens a new collection for the lights to go to, and then the maker, in front with the
// keyboard: at the first click and at every click after it, with the maker already open, under a window
// manager that gives each new window the keyboard as it maps it.
TEST_F(ShellInput, CreateLightSourceBringsTheMakerToTheFrontAtEveryClick)
{
    const MapsInFront windowManager;
    auto* button = WinToolsInstance()->content()->findChild<QToolButton*>(QStringLiteral("BvlMakeLightSource"));
    ASSERT_NE(button, nullptr);
    QList<QWidget*> collections;
    QWidget* maker = nullptr;
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        QTest::mouseClick(button, Qt::LeftButton);
        QWidget* made = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("kv::WinCollection") && w->isVisible() && !collections.contains(w)) made = w;
            if (w->inherits("kv::WinMakeLightSource") && w->isVisible()) maker = w;
        }
        ASSERT_NE(made, nullptr) << "no new collection opened";
        ASSERT_NE(maker, nullptr) << "the maker did not open";
        collections << made;
        // Both on the screen, and every activation asked of the window system delivered: one pass delivers
        // its whole queue, those asked for while it delivers included.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(made));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(maker));
        QApplication::processEvents();
        const QWidget* active = QApplication::activeWindow();
        EXPECT_EQ(active, maker) << "the keyboard is in "
                                 << (active ? active->windowTitle().toStdString() : "no window");
        EXPECT_EQ(shell->WindowList().value(0), maker) << "the maker is not in front";
        // The maker's Create adds to the collection just made.
        EXPECT_EQ(shell->GetFrontDocWindow(), made);
    }
}

// The shell under a window manager that frames each window only as it maps it, and otherwise than the
// program can guess from the windows framed before (the palette has no grip along its bottom, a window the
// user can resize has one), and that gives each window it maps the keyboard.
class ShellUnderLateFrames : public ShellInput {
protected:
    // The program's smallest screen, and the window manager before the shell's first window, as it runs before
    // the program.
    const test::ScreenOfSize screen{QSize(1024, 768)};
    const test::LateFrames frames;
    const MapsInFront mapsInFront;

    QToolButton* PaletteButton(const char* name) const
    {
        return WinToolsInstance()->content()->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // The visible window of that class, the one the click showed.
    static QWidget* Shown(const char* className)
    {
        QWidget* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits(className) && w->isVisible()) found = w;
        return found;
    }

    // The frame as the window manager drew it: the window's client area with the margins it reports.
    static QRect FrameDrawn(const QWidget* window)
    {
        return window->geometry().marginsAdded(window->windowHandle()->frameMargins());
    }
};

// Each window the palette opens has its whole frame on the free area once the window manager has framed it:
// those the program sized to the free area are sized again for the frame drawn, and the chart chooser's frame
// stands at the centre.
TEST_F(ShellUnderLateFrames, WindowsThePaletteOpensStandWholeOnTheScreenOnceFramed)
{
    ASSERT_TRUE(screen.changed());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    WinTools* tools = WinToolsInstance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tools));
    QApplication::processEvents();
    ASSERT_TRUE(frames.frames(tools->windowHandle()));
    const QRect palette = FrameDrawn(tools);
    EXPECT_EQ(tools->windowHandle()->frameMargins(), test::LateFrames::kFixed);
    struct Case {
        const char* button;
        const char* window;
    };
    for (const Case& c : {Case{"BvlLight", "kv::WinLighting"}, Case{"BvlGraph2D", "kv::WinGraph2D"},
                          Case{"BvlCalculate", "kv::WinCalculate"}, Case{"BvlDifference", "kv::WinDifference"},
                          Case{"BvlSearch", "kv::WinSearch"}, Case{"BvlMakeLightSource", "kv::WinMakeLightSource"},
                          Case{"BvlDefChart", "kv::WinDefineChart"}}) {
        SCOPED_TRACE(c.window);
        ASSERT_NE(PaletteButton(c.button), nullptr);
        QTest::mouseClick(PaletteButton(c.button), Qt::LeftButton);
        QWidget* opened = Shown(c.window);
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
        // Every report of the window system delivered, those the placing asked for while it delivered included.
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_TRUE(frames.frames(opened->windowHandle()));
        const QRect frame = FrameDrawn(opened);
        EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                               << frame.height() << " margins bottom "
                                               << opened->windowHandle()->frameMargins().bottom();
        EXPECT_EQ(opened->frameGeometry(), frame) << "Qt's frame is the one drawn";
        if (qstrcmp(c.window, "kv::WinDefineChart") == 0) {
            EXPECT_EQ(frame.topLeft(), CentredIn(available, frame.size()))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            opened->close();
        } else {
            EXPECT_FALSE(frame.intersects(palette)) << frame.x() << "," << frame.y() << " " << frame.width();
        }
    }
}

// The first field of the window: the first control in its tab order that the keyboard reaches.
QWidget* FirstField(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled())
            return w;
    return nullptr;
}

// Each window a click of the palette shows comes to the front with the keyboard, the cursor in its first
// field (in the maker, Initial CCT, where digits typed at once go), never in the scrolling around a panel
// narrowed beside the palette.
TEST_F(ShellUnderLateFrames, AWindowTheClickShowsHasTheCursorInItsFirstField)
{
    ASSERT_TRUE(screen.changed());
    struct Case {
        const char* button;
        const char* window;
    };
    for (const Case& c : {Case{"BvlMakeLightSource", "kv::WinMakeLightSource"}, Case{"BvlLight", "kv::WinLighting"},
                          Case{"BvlGraph2D", "kv::WinGraph2D"}, Case{"BvlCalculate", "kv::WinCalculate"},
                          Case{"BvlDifference", "kv::WinDifference"}, Case{"BvlSearch", "kv::WinSearch"},
                          Case{"BvlDefChart", "kv::WinDefineChart"}}) {
        SCOPED_TRACE(c.window);
        ASSERT_NE(PaletteButton(c.button), nullptr);
        QTest::mouseClick(PaletteButton(c.button), Qt::LeftButton);
        QWidget* opened = Shown(c.window);
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), opened);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no control has the keyboard";
        EXPECT_EQ(focus, FirstField(opened)) << focus->objectName().toStdString();
        EXPECT_FALSE(focus->inherits("QAbstractScrollArea") && focus->objectName() == QLatin1String("ContentScroll"))
            << "the keyboard is in the scrolling around the panel";
        if (qstrcmp(c.window, "kv::WinMakeLightSource") == 0) {
            auto* initial = opened->findChild<QLineEdit*>(QStringLiteral("FldInitialCCT"));
            ASSERT_NE(initial, nullptr);
            EXPECT_EQ(focus, initial) << focus->objectName().toStdString();
            // Typed at once, through the window system, as the user types.
            for (const char digit : {'5', '0', '0', '0'})
                QTest::keyClick(opened->windowHandle(), digit);
            EXPECT_EQ(initial->text(), QStringLiteral("5000"));
        }
        if (qstrcmp(c.window, "kv::WinDefineChart") == 0) opened->close();
    }
}

// Spectral Search opens with the keyboard in its collection table, the first of its tab order, at every
// screen it meets: where it stands whole beside the palette and where it is narrowed into a scroll area.
TEST_F(ShellUnderLateFrames, SpectralSearchOpensWithTheKeyboardInItsCollectionTableAtEverySize)
{
    struct Case {
        QSize screen;
        bool scrolls;
    };
    for (const Case& c : {Case{QSize(1024, 768), true}, Case{QSize(1366, 768), false}, Case{QSize(1600, 1000), false}}) {
        SCOPED_TRACE(std::to_string(c.screen.width()) + "x" + std::to_string(c.screen.height()));
        const test::ScreenOfSize size(c.screen);
        ASSERT_TRUE(size.changed());
        QTest::mouseClick(PaletteButton("BvlSearch"), Qt::LeftButton);
        QPointer<QWidget> opened = Shown("kv::WinSearch");
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
        QApplication::processEvents();
        EXPECT_EQ(opened->findChild<QScrollArea*>(QStringLiteral("ContentScroll")) != nullptr, c.scrolls);
        EXPECT_EQ(QApplication::activeWindow(), opened.data());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no control has the keyboard";
        EXPECT_EQ(focus->objectName().toStdString(), "LstCollection");
        // Tab goes on from there as the tab order says.
        QTest::keyClick(opened->windowHandle(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "BtnSearch");
        // Closed as the window manager closes it, so that the next size opens a window of its own.
        test::WindowManagerClose close(opened);
        close.post();
        QApplication::processEvents();
        EXPECT_EQ(close.accepted, 1);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(opened.isNull());
    }
}

// The maker is brought forward once, as its new collection comes on the screen; from then on the collection
// stands in front whenever the user brings it there, however often its window is shown again.
TEST_F(ShellUnderLateFrames, TheMakerComesForwardOnlyOnceOverItsCollection)
{
    QTest::mouseClick(PaletteButton("BvlMakeLightSource"), Qt::LeftButton);
    QWidget* maker = Shown("kv::WinMakeLightSource");
    QWidget* made = shell->GetFrontDocWindow();
    ASSERT_NE(maker, nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(made));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(maker));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), maker);

    // The user clicks the collection, and then its window is drawn again: resized, and hidden and shown.
    Activate(made);
    const std::function<void()> shownAgain[] = {
        [made] { made->resize(made->width() - 20, made->height()); },
        [made] {
            made->hide();
            made->show();
        },
    };
    for (const auto& again : shownAgain) {
        again();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(made));
        QApplication::processEvents();
        EXPECT_NE(QApplication::activeWindow(), maker) << "the maker took the keyboard back";
        EXPECT_EQ(shell->WindowList().value(0), made) << "the maker jumped back in front";
    }
}

TEST_F(ShellInput, ToolWindowsOpenClearOfThePalette)
{
    WinTools* tools = WinToolsInstance();
    const QRect palette = tools->frameGeometry();
    struct Case {
        const char* button;
        const char* window;
    };
    for (const Case& c : {Case{"BvlDifference", "kv::WinDifference"}, Case{"BvlSearch", "kv::WinSearch"},
                          Case{"BvlCalculate", "kv::WinCalculate"}, Case{"BvlGraph2D", "kv::WinGraph2D"},
                          Case{"BvlLight", "kv::WinLighting"}, Case{"BvlMakeLightSource", "kv::WinMakeLightSource"}}) {
        auto* button = tools->content()->findChild<QToolButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        QTest::mouseClick(button, Qt::LeftButton);
        QWidget* opened = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits(c.window) && w->isVisible()) opened = w;
        ASSERT_NE(opened, nullptr) << c.window;
        // The whole frame on the free area, or its top-left corner (the title bar) where the test screen is
        // smaller than the window; clear of the palette wherever the screen has room beside it.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = opened->frameGeometry();
        if (frame.width() <= available.width() && frame.height() <= available.height()) {
            EXPECT_TRUE(available.contains(frame)) << c.window;
        } else {
            EXPECT_TRUE(available.contains(frame.topLeft())) << c.window;
            EXPECT_TRUE(frame.width() <= available.width() || frame.left() == available.left()) << c.window;
            EXPECT_TRUE(frame.height() <= available.height() || frame.top() == available.top()) << c.window;
        }
        // Narrowed to the side where the test screen has no room for it whole.
        EXPECT_FALSE(frame.intersects(palette)) << c.window;
        // Still there after the palette's button: a later showing keeps the user's place.
        opened->move(palette.right() + 200, palette.top() + 20);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(opened->pos(), QPoint(palette.right() + 200, palette.top() + 20)) << c.window;
    }

    // The chart chooser, at the centre of the free area: its frame, not its client area.
    {
        auto* button = tools->content()->findChild<QToolButton*>(QStringLiteral("BvlDefChart"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QWidget* chooser = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("kv::WinDefineChart") && w->isVisible()) chooser = w;
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = chooser->frameGeometry();
        EXPECT_EQ(frame.topLeft(), CentredIn(available, frame.size()))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_FALSE(frame.intersects(palette));
        chooser->close();
    }

    // The export window, from a collection's File menu.
    auto* collection = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
    ASSERT_NE(collection, nullptr);
    collection->addSpecimen(test::SampledSpecimen("one", SpectrumType::Reflective, [](double) { return 0.5; }));
    Activate(collection);
    ChooseMenuItem(collection, "FileMenu", "FileExport");
    QWidget* exportWindow = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("kv::WinExport") && w->isVisible()) exportWindow = w;
    ASSERT_NE(exportWindow, nullptr);
    EXPECT_FALSE(exportWindow->frameGeometry().intersects(palette));
}

} // namespace
} // namespace kv
