// The keyboard back in the window that had it once the progress window has gone, under a real window manager
// (openbox) on a virtual X server of the test program's own, the user's keys given through the server.
#include "StartedApplication.h"
#include "collection/WinProgress.h"
#include "display/VirtualDisplay.h"
#include "display/XInput.h"
#include "HeldInput.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

namespace kv {
namespace {

struct ManagedDisplay {
    std::string name; // empty when the server or its manager did not come up
    pid_t manager = 0;
    std::string failure;
};

// Xvfb and openbox, started once for the test program, the application on them.
const ManagedDisplay& Display()
{
    static const ManagedDisplay display = [] {
        ManagedDisplay made;
        const StartedXvfb server = StartXvfb(30);
        if (server.display.empty()) {
            made.failure = server.failure;
            return made;
        }
        made.manager = StartOpenbox(server.display, 30, &made.failure);
        if (made.manager == 0)
            return made;
        made.name = server.display;
        qputenv("DISPLAY", QByteArray::fromStdString(server.display));
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureStartedApplication();
        return made;
    }();
    return display;
}

// The window manager held back, as a busy machine holds it, until the scope ends however it ends.
class ManagerHeldBack {
public:
    explicit ManagerHeldBack(pid_t manager) : manager_(manager) { kill(manager_, SIGSTOP); }
    ~ManagerHeldBack() { kill(manager_, SIGCONT); }
    ManagerHeldBack(const ManagerHeldBack&) = delete;
    ManagerHeldBack& operator=(const ManagerHeldBack&) = delete;

private:
    pid_t manager_;
};

// Generous: a window manager on a loaded machine may take seconds; a window that never gets the keyboard
// fails only once this has passed.
constexpr int kDeadlineMs = 60000;

std::string ActiveTitle()
{
    QWidget* active = QApplication::activeWindow();
    return active ? active->windowTitle().toStdString() : "none";
}

// A window with a shortcut, as a collection window's Ctrl+V, and a part that has the keyboard (as its list).
struct ShortcutWindow {
    QWidget window;
    QWidget* field = new QWidget(&window);
    int pasted = 0;

    ShortcutWindow()
    {
        field->setFocusPolicy(Qt::StrongFocus);
        field->setGeometry(10, 10, 300, 200);
        window.setWindowTitle(QStringLiteral("Collection"));
        window.resize(500, 300);
        auto* paste = new QAction(&window);
        paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
        QObject::connect(paste, &QAction::triggered, &window, [this] { ++pasted; });
        window.addAction(paste);
    }
};

// The cases differ in when the manager hands the keyboard back: after the progress window has gone, as it
// does on an idle machine, or while it still stands (the manager held back, then handing the keyboard to the
// window before it got to the progress window's going), which Qt reports to no window.
class KeyboardBackAfterProgress : public ::testing::TestWithParam<bool> {};

TEST_P(KeyboardBackAfterProgress, TheWindowIsActiveAndItsShortcutTakesTheUsersKey)
{
    const bool handedBackEarly = GetParam();
    const ManagedDisplay& display = Display();
    ASSERT_FALSE(display.name.empty()) << display.failure;
    test::XUser user(display.name);
    ASSERT_TRUE(user.ok());
    ShortcutWindow shown;
    shown.window.show();
    shown.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window, kDeadlineMs));
    shown.field->setFocus();
    {
        std::optional<ManagerHeldBack> held;
        const ProgressOperation operation(QStringLiteral("Opening collection"), 10, true, &shown.window);
        ASSERT_TRUE(QTest::qWaitFor([] { return WinProgressInstance()->isActiveWindow(); }, kDeadlineMs));
        if (handedBackEarly) {
            held.emplace(display.manager);
            user.focus(static_cast<xcb_window_t>(shown.window.winId()));
        }
        // The operation's end reads the window system's reports while the progress window still stands, and
        // then takes it down; the manager goes on once it has.
    }
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return QApplication::activeWindow() == &shown.window; }, kDeadlineMs))
        << "the active window: " << ActiveTitle();
    // The user types once the window shows that it has the keyboard: by then the server has it there too, and
    // Qt has taken the window's report of it (a key given before goes where the server's keyboard then was).
    const auto id = static_cast<xcb_window_t>(shown.window.winId());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return user.inputFocus() == id && QGuiApplication::focusWindow() == shown.window.windowHandle(); },
        kDeadlineMs))
        << "the server's keyboard is in window " << user.inputFocus() << ", not in the window's " << id;
    user.keyDown(0xffe3); // Control_L
    user.key('v', shown.window.x() + 50, shown.window.y() + 50);
    user.keyUp(0xffe3);
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown.pasted == 1; }, kDeadlineMs))
        << "Ctrl+V pressed " << shown.pasted << " times; the active window: " << ActiveTitle();
    // The key pressed once is taken once.
    QTest::qWait(50);
    EXPECT_EQ(shown.pasted, 1);
    test::LetGoOfKeys();
}

INSTANTIATE_TEST_SUITE_P(Manager, KeyboardBackAfterProgress, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "HandsItBackWhileTheProgressWindowStands" : "HandsItBackAfterwards";
                         });

} // namespace
} // namespace kv
