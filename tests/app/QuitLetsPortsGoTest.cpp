// What the program takes from the machine it gives back when it quits: a port still open when the user quits
// is closed and its lock removed before the program ends, so that the next program (this user's or another
// user's) finds the line free at once, its lock folder clear and the line not kept for this program's use.
// Run through the program's own application object and its event loop: an instrument connected in the
// Instrument Connection window on a simulated line, then Ctrl+Q in a collection; or that window closed.
#include "ShellTestSupport.h"
#include "app/CollectionWindowFactory.h"
#include "app/KvApplication.h"
#include "app/Shell.h"
#include "app/ToolWindows.h"
#include "collection/WinCollection.h"
#include "instruments/SerialLink.h"
#include "instruments/XTH.h"
#include "measure/WinInstrument.h"
#include "settings/AppSettings.h"

#include "SerialTestSupport.h"
#include "WindowManagerClose.h"
#include "XTHSim.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

// The test platform has no window manager: the user's click on the window, and the window asking for the
// keyboard as that click gives it.
void Activate(QWidget* window)
{
    ShellInstance()->ShowWindow(window);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(1, 1));
    window->windowHandle()->requestActivate();
    EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
}

// A key whose press closes its window (Ctrl+N in the start window, Ctrl+Q) leaves its release to no
// window, and Qt's keyboard modifiers at Ctrl for the rest of the process: released here.
void ReleaseControl()
{
    QWidget receiver;
    QTest::keyRelease(&receiver, Qt::Key_Control);
}

// An instrument connected in the shell's own Instrument Connection window, on a simulated line.
class QuitLetsPortsGo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(qobject_cast<KvApplication*>(QCoreApplication::instance()), nullptr) << "not the program's own";
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        lockFile = test::QtLockFileOf(port);
        ASSERT_FALSE(lockFile.isEmpty()) << "no lock file was found for " << device.portName();
        Shell::Hooks hooks;
        hooks.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
        hooks.showMessage = [this](const QString& text) { messages << text; };
        hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
        // Quit ends the program's event loop, as in the program.
        shell = std::make_unique<Shell>(MakeWinCollectionFactory(), hooks);
        shell->Start();
        WinInstrumentSetup setup;
        setup.app = &settings;
        setup.libraryFolder = QStringLiteral("/nonexistent-folder");
        setup.extraPorts = {port};
        setup.hooks.message = [this](const QString& text) { messages << text; };
        setup.hooks.windowAvailable = [](const QString&) { return false; };
        SetWinInstrumentSetup(setup);

        connection = WinInstrumentInstance();
        connection->show();
        auto* instruments = connection->findChild<QComboBox*>(QStringLiteral("PopInstrument"));
        auto* ports = connection->findChild<QComboBox*>(QStringLiteral("PopPort"));
        auto* connect = connection->findChild<QPushButton*>(QStringLiteral("BtnConnect"));
        ASSERT_TRUE(instruments && ports && connect);
        instruments->setCurrentIndex(instruments->findText(QStringLiteral("ColorEye XTH")));
        ports->setCurrentIndex(ports->findText(port));
        QTest::mouseClick(connect, Qt::LeftButton);
        ASSERT_EQ(connect->text(), QStringLiteral("Disconnect")) << messages.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QFileInfo::exists(lockFile)) << "connected with no lock";
    }
    void TearDown() override
    {
        shell.reset();
        test::DeleteTopLevelWindows();
        SetWinInstrumentSetup({});
        EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    }

    // The lock folder clear, and the line opened again at the first try, as another user would open it.
    void ExpectTheLineFree(const char* after)
    {
        SCOPED_TRACE(after);
        EXPECT_TRUE(test::OpensAgainAtTheFirstTry(port, lockFile, XTH::kBaud));
    }

    sim::DeviceTicks ticks;
    sim::XTHSim device;
    const QString port = QString::fromStdString(device.portName());
    QString lockFile;
    const QTemporaryDir dir;
    QStringList messages;
    // The connection's settings are the test's own, so that the program's are as they were for the next
    // test; they outlive the windows.
    App settings;
    std::unique_ptr<Shell> shell;
    WinInstrument* connection = nullptr;
};

TEST_F(QuitLetsPortsGo, AtQuitAnInstrumentsPortIsClosedAndItsLockRemoved)
{
    // Ctrl+Q in a collection, from within the program's event loop.
    WinStart* start = WinStartIfOpen();
    ASSERT_NE(start, nullptr);
    Activate(start);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : start, Qt::Key_N, Qt::ControlModifier);
    ReleaseControl();
    auto* collection = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
    ASSERT_NE(collection, nullptr);
    Activate(collection);
    bool quitGiven = false;
    QTimer::singleShot(0, collection, [&] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : collection, Qt::Key_Q, Qt::ControlModifier);
        quitGiven = true;
    });
    // Should Quit not end the loop, the test ends it, as a failure, far beyond any load.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(30000);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "Ctrl+Q did not end the program's event loop";
    EXPECT_TRUE(quitGiven);
    ReleaseControl();
    ExpectTheLineFree("after Quit");
}

// The window that holds the connection closed by the window manager, as the user's click on its close box.
TEST_F(QuitLetsPortsGo, TheWindowHoldingAConnectionLetsItsPortGoWhenItCloses)
{
    test::WindowManagerClose close(connection);
    close.post();
    EXPECT_TRUE(QTest::qWaitFor([&] { return close.sent == 1; }));
    EXPECT_EQ(close.accepted, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ExpectTheLineFree("after the window closed");
}

} // namespace
} // namespace kv
