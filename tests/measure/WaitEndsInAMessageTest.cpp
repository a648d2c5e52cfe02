// An instrument wait that ends in a message: the wait's progress window, which stays on top of every window,
// goes before the message comes up, so that the message stands in front with the keyboard; while the progress
// window is up, its Cancel ends the wait at once and nothing is said. Each wait is started by the window's own
// button, on a simulated line that stops answering.
#include "EventBeat.h"
#include "measure/WinImportPRxxx.h"
#include "measure/WinInstrument.h"
#include "measure/WinMeasSpecRefl.h"

#include "base/TickClock.h"
#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "model/CollectionDocument.h"
#include "model/Specimen.h"
#include "settings/AppSettings.h"

#include "instruments/XTH.h"
#include "measure/Acquirer.h"

#include "KeyboardReport.h"
#include "MeasureTestSupport.h"
#include "PRxxxSim.h"
#include "SpectrolinoSim.h"
#include "XTHSim.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>
#include <algorithm>
#include <optional>
#include <string>

namespace kv {
namespace {

// Picks the row of that text from a chooser's list, as a user does from its popup: the rows between are never
// chosen on the way (the instrument list passes instruments whose libraries are missing).
void Pick(QComboBox* combo, const QString& text)
{
    const int row = combo->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    combo->setCurrentIndex(row);
}

// What the user finds each time a message box of the program comes up: looked at once the box runs, from its
// own event loop, then answered with Return given to the window that has the keyboard.
struct MessageSeen {
    QString text;
    bool activeModal = false;   // the box is the application's active modal window
    bool progressHidden = false;
    bool keyboard = false;      // the box is the active window, its focus widget inside it
    bool answeredByReturn = false;
};

class MessageWatch : public QObject {
public:
    MessageWatch()
    {
        qApp->installEventFilter(this);
        ++Watching();
    }
    ~MessageWatch() override
    {
        --Watching();
        qApp->removeEventFilter(this);
    }
    // How many watches answer the message boxes now.
    static int& Watching()
    {
        static int watching = 0;
        return watching;
    }
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

    std::vector<MessageSeen> seen;
    std::function<void()> onShow;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(receiver);
        if (!box || event->type() != QEvent::Show)
            return false;
        const QPointer<QMessageBox> shown(box);
        if (onShow)
            onShow();
        QTimer::singleShot(0, box, [this, shown] {
            MessageSeen s;
            s.text = shown->text();
            s.activeModal = QApplication::activeModalWidget() == shown;
            const WinProgress* progress = WinProgressIfMade();
            s.progressHidden = !progress || !progress->isVisible();
            // The window system hands the keyboard over as it reports the box shown, a round or so after it
            // was asked up; far longer than that means it never will.
            s.keyboard = QTest::qWaitFor([&shown] {
                return shown && QApplication::activeWindow() == shown && QApplication::focusWidget() &&
                       shown->isAncestorOf(QApplication::focusWidget());
            });
            if (!shown)
                return;
            if (QWindow* keyboard = QGuiApplication::focusWindow())
                QTest::keyClick(keyboard, Qt::Key_Return);
            s.answeredByReturn = !shown || !shown->isVisible();
            if (shown && shown->isVisible())
                shown->done(QMessageBox::Ok); // a failing test goes on rather than waiting for a user
            seen.push_back(s);
        });
        return false;
    }
};

// The texts of the messages seen, for a count that differs from the one expected.
std::string Texts(const std::vector<MessageSeen>& seen)
{
    std::string texts;
    for (const MessageSeen& s : seen)
        texts += "\n  \"" + s.text.toStdString() + "\"";
    return seen.empty() ? std::string("no message") : "the messages:" + texts;
}

// A modal window that nothing in the test answers (a Connect refused by something outside the test, a port
// held by another program) fails the test at once, naming what it says, and is closed from its own event loop,
// so that the test goes on to its end rather than waiting in the window for a user.
class UnansweredModalFails : public QObject {
public:
    UnansweredModalFails() { qApp->installEventFilter(this); }
    ~UnansweredModalFails() override { qApp->removeEventFilter(this); }
    UnansweredModalFails(const UnansweredModalFails&) = delete;
    UnansweredModalFails& operator=(const UnansweredModalFails&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(receiver);
        if (event->type() != QEvent::Show || !window || !window->isWindow() || !window->isModal() ||
            window == WinProgressIfMade())
            return false;
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && MessageWatch::Watching() > 0)
            return false; // a watch of the test answers it
        ADD_FAILURE() << "a modal window that the test does not answer came up: "
                      << (box ? "\"" + box->text().toStdString() + "\""
                              : std::string(window->metaObject()->className()) + " \"" +
                                    window->windowTitle().toStdString() + "\"");
        QTimer::singleShot(0, window, [shown = QPointer<QWidget>(window)] {
            if (auto* dialog = qobject_cast<QDialog*>(shown.data()))
                dialog->done(QDialog::Rejected);
            else if (shown)
                shown->close();
        });
        return false;
    }
};

using test::Beat;

// The waits of the program's windows that can end in a message, each on a line of its own that stops
// answering at the step named.
enum class Wait {
    SpectrolinoConnect, // no answer to the first request: "Unable to connect to the Spectrolino."
    PRConnect,          // the handshake answered, the first query not
    PRCalibrate,        // connected, the white tile's reading never comes
    PRImport,           // connected, a stored measurement stops in the middle of its reply
    PRImportAfterAMessage, // the same after a measurement refused with a message, the import going on
    PRImportConnect,       // Import PR-xxx's Connect, the handshake answered, the first query not
    PRImportConnectSlowly, // the same, every answer given, the handshake long enough to show the progress window
};

const char* Name(Wait wait)
{
    switch (wait) {
    case Wait::SpectrolinoConnect: return "Spectrolino, Connect";
    case Wait::PRConnect: return "Photo Research, Connect";
    case Wait::PRCalibrate: return "Photo Research, Calibrate";
    case Wait::PRImport: return "Import PR-xxx, Import";
    case Wait::PRImportAfterAMessage: return "Import PR-xxx, Import after a message";
    case Wait::PRImportConnect: return "Import PR-xxx, Connect";
    case Wait::PRImportConnectSlowly: return "Import PR-xxx, Connect answered slowly";
    }
    return "";
}

// One window brought to the press that starts its wait, on a line of its own. The line answers until
// `silence` runs.
struct Scene {
    App app;
    std::string port;
    std::unique_ptr<sim::SpectrolinoSim> spectrolino;
    std::unique_ptr<sim::PRxxxSim> pr;
    std::unique_ptr<WinInstrument> instrument;
    std::unique_ptr<WinImportPRxxx> import;
    std::vector<std::unique_ptr<QWidget>> collections; // the windows the import made
    std::function<void()> silence;
    QPushButton* start = nullptr; // null when the window did not come to the wait

    explicit Scene(Wait wait)
    {
        app.MeasSpecSelected = true;
        app.LightThreshold = 0.08;
        auto tile = std::make_shared<Specimen>();
        tile->Edit1nm().fill(0.8);
        app.PR_RefSpecimen = tile; // no question about the white tile's reference before calibrating
        app.PR_RefSpecDefined = true;
        if (wait == Wait::SpectrolinoConnect) {
            spectrolino = std::make_unique<sim::SpectrolinoSim>();
            port = spectrolino->portName();
            silence = [this] { spectrolino->injectFault(sim::SimFault::Silent); };
        } else {
            pr = std::make_unique<sim::PRxxxSim>();
            port = pr->portName();
            // The last record of the stored file has no end: the instrument stops in the middle of it. Before
            // it, a record the instrument refuses is said and passed over.
            pr->memory = {{"LAMP1",
                           {sim::PRSimStored("1", "3-1-2026 10:00:00"), sim::PRSimStored("2", "3-1-2026 10:05:00")},
                           0}};
            if (wait == Wait::PRImportAfterAMessage) {
                pr->memory[0].records.push_back(sim::PRSimStored("3", "3-1-2026 10:10:00"));
                pr->memory[0].records[1].reply = sim::PRxxxSim::SpectrumReply(-8, 0, 4, 0.5);
            }
            pr->memory[0].records.back().reply = "00000,0,4\r\n 380,1.000e+00\r\n";
            if (wait == Wait::PRConnect || wait == Wait::PRImportConnect)
                silence = [this] { pr->injectFault(sim::SimFault::Silent, "D111"); };
            else if (wait == Wait::PRImportConnectSlowly)
                silence = [this] { pr->remoteTicks = 3 * kWaitProgressTicks; };
            else if (wait == Wait::PRCalibrate)
                silence = [this] { pr->configure([this] { pr->readings[pr->measurementsTaken()].silent = true; }); };
            else
                silence = [] {}; // the memory itself holds the silence
        }
        if (port.empty())
            return;
        if (wait == Wait::PRImportConnect || wait == Wait::PRImportConnectSlowly)
            start = OpenImport(false);
        else if (wait == Wait::PRImport || wait == Wait::PRImportAfterAMessage)
            start = OpenImport(true);
        else
            start = OpenInstrument(wait);
    }
    ~Scene()
    {
        // The windows let go of the line before its device goes.
        import.reset();
        instrument.reset();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    QPushButton* OpenImport(bool connect)
    {
        const QString portName = QString::fromStdString(port);
        WinImportPRxxxSetup setup;
        setup.extraPorts = {portName};
        setup.chooseType = [](int) { return 1; };
        setup.titleInUse = [](const QString&) { return false; };
        // Each file read opens a window of its own, as a collection of the program does.
        setup.makeCollection = [this](PRImportedCollection&& made) {
            auto window = std::make_unique<QWidget>();
            window->setWindowTitle(made.title);
            window->setGeometry(200, 80, 400, 300);
            window->show();
            window->activateWindow();
            collections.push_back(std::move(window));
        };
        import = std::make_unique<WinImportPRxxx>(std::move(setup)); // its own message boxes
        import->show();
        import->activateWindow();
        // The user works in the window once it has the keyboard.
        EXPECT_TRUE(QTest::qWaitForWindowActive(import.get()));
        Pick(import->PopPort, portName);
        if (!connect)
            return import->BtnConnect;
        QTest::mouseClick(import->BtnConnect, Qt::LeftButton);
        if (import->LstDirectory->topLevelItemCount() != 1) {
            ADD_FAILURE() << "the Connect did not list the instrument's file: \"" << import->TxtConnect->text().toStdString()
                          << "\"";
            return nullptr;
        }
        import->LstDirectory->topLevelItem(0)->setSelected(true);
        return import->BtnImport;
    }

    QPushButton* OpenInstrument(Wait wait)
    {
        const QString portName = QString::fromStdString(port);
        InstrumentSession::Hooks hooks;
        // The message box as the program makes it for the instrument window.
        hooks.message = [this](const QString& text) {
            QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, instrument.get());
            box.exec();
        };
        hooks.windowAvailable = [](const QString&) { return true; };
        instrument = std::make_unique<WinInstrument>(app, QStringLiteral("/nonexistent-folder"), hooks,
                                                     QStringList{portName});
        instrument->show();
        instrument->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(instrument.get()));
        auto* connect = instrument->findChild<QPushButton*>(QStringLiteral("BtnConnect"));
        Pick(instrument->findChild<QComboBox*>(QStringLiteral("PopInstrument")),
                     wait == Wait::SpectrolinoConnect ? QStringLiteral("Spectrolino") : QStringLiteral("Photo Research"));
        Pick(instrument->findChild<QComboBox*>(QStringLiteral("PopPort")), portName);
        if (wait != Wait::PRCalibrate)
            return connect;
        QTest::mouseClick(connect, Qt::LeftButton);
        if (!instrument->session().prxxx() || connect->text() != QLatin1String("Disconnect"))
            return nullptr;
        // A shorter wait for the reading than the instrument's minute: the pumps count, not the time.
        instrument->session().prxxx()->setPromptTicks(300, 600);
        Pick(instrument->findChild<QComboBox*>(QStringLiteral("PopType")), QStringLiteral("Reflective"));
        return instrument->findChild<QPushButton*>(QStringLiteral("BtnCalibrate"));
    }
};

class WaitEndsInAMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::MeasureTestApp();
        InstallInstrumentWaitProgress();
        unanswered_ = std::make_unique<UnansweredModalFails>();
    }
    void TearDown() override
    {
        unanswered_.reset();
        InstrumentWait::setPump({});
    }

    sim::DeviceTicks ticks;

private:
    std::unique_ptr<UnansweredModalFails> unanswered_;
};

// The message of a wait that the progress window showed comes up alone in front: it is the active modal
// window with the keyboard (Return answers it), and the progress window is gone.
TEST_F(WaitEndsInAMessage, TheMessageStandsInFrontWithTheKeyboardOnceTheProgressWindowIsGone)
{
    const struct {
        Wait wait;
        const char* says; // the message begins so
    } cases[] = {
        {Wait::SpectrolinoConnect, kSpectrolinoConnectFailedMessage},
        {Wait::PRConnect, kPRConnectFailedMessage},
        {Wait::PRCalibrate, kPRNoAnswerMessage},
        {Wait::PRImport, "Measurement 2 of LAMP1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.wait));
        Scene scene(c.wait);
        QPushButton* start = scene.start;
        ASSERT_NE(start, nullptr) << "the window did not come to the wait";
        ASSERT_TRUE(start->isEnabled());
        WinProgress* progress = WinProgressInstance();
        bool progressShown = false;
        Beat beat;
        beat.onBeat = [&] { progressShown = progressShown || (progress->isVisible() && progress->cancelButton()->isVisible()); };
        MessageWatch messages;
        messages.onShow = [&beat] { beat.stopped = true; };
        scene.silence();
        beat.start();
        QTest::mouseClick(start, Qt::LeftButton);
        beat.stopped = true;

        EXPECT_TRUE(progressShown) << "the wait never showed its progress window";
        ASSERT_EQ(messages.seen.size(), 1u) << Texts(messages.seen);
        const MessageSeen& seen = messages.seen[0];
        EXPECT_TRUE(seen.text.startsWith(QLatin1String(c.says))) << seen.text.toStdString();
        EXPECT_TRUE(seen.progressHidden) << "the progress window stood over the message";
        EXPECT_TRUE(seen.activeModal);
        EXPECT_TRUE(seen.keyboard);
        EXPECT_TRUE(seen.answeredByReturn);
        EXPECT_FALSE(progress->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// While the progress window is up, a click on its Cancel ends the wait at once, where the instrument's own
// deadline was seconds away (the test's clock moves only as the silent device is awaited, so a wait that
// ends at Cancel leaves it within a tick of the click), and nothing is said: no message comes up
// under it or after it. A wait that goes on after a message it brought up shows its progress window again,
// and that Cancel ends it as well.
TEST_F(WaitEndsInAMessage, CancelOnTheProgressWindowEndsTheWaitAtOnceSayingNothing)
{
    const struct {
        Wait wait;
        std::size_t messagesFirst; // answered before the wait is cancelled
    } cases[] = {{Wait::PRConnect, 0}, {Wait::PRCalibrate, 0}, {Wait::PRImport, 0}, {Wait::PRImportAfterAMessage, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.wait));
        Scene scene(c.wait);
        QPushButton* start = scene.start;
        ASSERT_NE(start, nullptr) << "the window did not come to the wait";
        WinProgress* progress = WinProgressInstance();
        MessageWatch messages;
        std::int64_t cancelledAt = 0;
        int roundsShown = 0;
        Beat beat;
        beat.onBeat = [&] {
            if (cancelledAt != 0 || messages.seen.size() < c.messagesFirst || !progress->isVisible() ||
                !progress->cancelButton()->isVisible())
                return;
            // The user sees the window once it is on screen, a round or two after it was asked up.
            if (++roundsShown < 3)
                return;
            QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
            cancelledAt = ticks.now();
        };
        scene.silence();
        beat.start();
        QTest::mouseClick(start, Qt::LeftButton);
        const std::int64_t ended = ticks.now();
        beat.stopped = true;

        ASSERT_NE(cancelledAt, 0) << "the progress window never offered Cancel";
        EXPECT_LE(ended - cancelledAt, 1);
        ASSERT_EQ(messages.seen.size(), c.messagesFirst) << Texts(messages.seen);
        for (const MessageSeen& seen : messages.seen) {
            EXPECT_TRUE(seen.progressHidden) << "the progress window stood over the message";
            EXPECT_TRUE(seen.keyboard);
            EXPECT_TRUE(seen.answeredByReturn);
        }
        EXPECT_FALSE(progress->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible()) << "a message was left standing";
    }
}

// The other windows of the program beside the one where the user gives the command, each active in turn
// before it: the tool palette and a collection.
struct OtherWindows {
    QWidget palette;
    QWidget collection;
    OtherWindows()
    {
        palette.setWindowTitle(QStringLiteral("Tools"));
        palette.setGeometry(0, 50, 150, 280);
        collection.setWindowTitle(QStringLiteral("Untitled 0"));
        collection.setGeometry(160, 50, 400, 300);
        for (QWidget* w : {&collection, &palette}) {
            w->show();
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
    }
};

QString Named(const QWidget* w)
{
    if (!w)
        return QStringLiteral("no window");
    return w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->windowTitle();
}

enum class Ending { Answered, Failed, Cancelled };

// One way a window's wait ends: answered, failed, or cancelled by the user on its progress window, with the
// messages it says on the way (each answered with Return).
struct WaitEnd {
    Wait wait;
    Ending ending;
    std::size_t messages;
};

std::string Name(const WaitEnd& c)
{
    return std::string(Name(c.wait)) +
           (c.ending == Ending::Answered ? ", answered" : c.ending == Ending::Cancelled ? ", cancelled" : ", failed");
}

// The press that starts the scene's wait, with the window it is in active, and the wait run to its end.
void RunTheWait(const Scene& scene, const WaitEnd& c)
{
    QPushButton* start = scene.start;
    ASSERT_NE(start, nullptr) << "the window did not come to the wait";
    QWidget* command = start->window();
    command->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(command));
    WinProgress* progress = WinProgressInstance();
    MessageWatch messages;
    bool progressShown = false;
    bool cancelled = false;
    int roundsShown = 0;
    Beat beat;
    beat.onBeat = [&] {
        if (!progress->isVisible() || !progress->cancelButton()->isVisible())
            return;
        progressShown = true;
        // The user sees the window once it is on screen, a round or two after it was asked up.
        if (c.ending != Ending::Cancelled || cancelled || ++roundsShown < 3 || messages.seen.size() < c.messages)
            return;
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        cancelled = true;
    };
    scene.silence();
    beat.start();
    QTest::mouseClick(start, Qt::LeftButton);
    beat.stopped = true;

    EXPECT_TRUE(progressShown) << "the wait never showed its progress window";
    EXPECT_EQ(cancelled, c.ending == Ending::Cancelled);
    ASSERT_EQ(messages.seen.size(), c.messages) << Texts(messages.seen);
    for (const MessageSeen& seen : messages.seen)
        EXPECT_TRUE(seen.answeredByReturn);
    EXPECT_FALSE(progress->isVisible());
}

// Once a wait is over, and the message it ended in answered with Return, the keyboard is back in the window
// where the user gave the command: not in the palette or a collection that the window system would hand it
// to as the progress window and the message go.
TEST_F(WaitEndsInAMessage, TheKeyboardIsBackInTheWindowOfTheCommandOnceTheWaitIsOver)
{
    const WaitEnd cases[] = {
        {Wait::PRImportConnectSlowly, Ending::Answered, 0},
        {Wait::PRImportConnect, Ending::Failed, 0}, // said beside the button
        {Wait::PRImportConnect, Ending::Cancelled, 0},
        {Wait::PRImport, Ending::Failed, 1},
        {Wait::PRImport, Ending::Cancelled, 0},
        {Wait::PRImportAfterAMessage, Ending::Cancelled, 1},
        {Wait::SpectrolinoConnect, Ending::Failed, 1},
        {Wait::PRConnect, Ending::Failed, 1},
        {Wait::PRConnect, Ending::Cancelled, 0},
        {Wait::PRCalibrate, Ending::Failed, 1},
    };
    for (const WaitEnd& c : cases) {
        SCOPED_TRACE(Name(c));
        OtherWindows others;
        Scene scene(c.wait);
        RunTheWait(scene, c);
        if (::testing::Test::HasFatalFailure())
            return;
        QWidget* command = scene.start->window();
        // The window system hands the keyboard over a round or so after it is asked to; far longer than that
        // means it never will.
        EXPECT_TRUE(QTest::qWaitFor([command] { return QApplication::activeWindow() == command; }))
            << "the keyboard is in " << Named(QApplication::activeWindow()).toStdString();
    }
}

using test::ReportKeyboardIn;

// A window manager that, as a window of the program goes from the screen, hands the keyboard to a window of
// its own choosing as it finishes with the window that went: its report comes a few rounds after the going,
// after that of the program's own request, and `lateTicks` later still (a busy manager's). The progress
// window's going is handed over only when no message takes its place (`onProgress`).
class HandingManager : public QObject {
public:
    HandingManager(QWidget* to, bool onProgress, std::int64_t lateTicks = 0)
        : to_(to), onProgress_(onProgress), lateTicks_(lateTicks)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            arrived = arrived || (handed > 0 && to_ && window == to_->windowHandle());
        });
    }
    ~HandingManager() override { qApp->removeEventFilter(this); }
    HandingManager(const HandingManager&) = delete;
    HandingManager& operator=(const HandingManager&) = delete;

    int handed = 0;
    bool arrived = false; // the report has come in

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const auto* widget = qobject_cast<QWidget*>(receiver);
        if (event->type() != QEvent::Hide || !widget || !widget->isWindow() || !to_)
            return false;
        if (widget == WinProgressIfMade() ? onProgress_ : qobject_cast<const QMessageBox*>(widget) != nullptr)
            Later(3, Ticks() + lateTicks_);
        return false;
    }

private:
    // A round of the event loop per step, and rounds on until tick `due` of the test's clock, then the report.
    void Later(int rounds, std::int64_t due)
    {
        QMetaObject::invokeMethod(
            this,
            [this, rounds, due] {
                if (rounds > 0 || Ticks() < due) {
                    Later(std::max(rounds - 1, 0), due);
                } else if (to_ && to_->isVisible()) {
                    ++handed;
                    ReportKeyboardIn(to_.data());
                }
            },
            Qt::QueuedConnection);
    }

    QPointer<QWidget> to_;
    bool onProgress_;
    std::int64_t lateTicks_;
};

// The program runs on, handling its events, for `ticks` of the test's clock.
void RunFor(std::int64_t ticks)
{
    const std::int64_t until = Ticks() + ticks;
    while (Ticks() < until)
        QCoreApplication::processEvents();
}

// The user's own switch once the wait is over (a title bar clicked, Alt+Tab, a return from another program):
// the window system puts the keyboard in another window of the program, which keeps it, 0.3 s as 5 s after
// the wait. A window manager's own hand-over as the progress window and the message go, which comes after the
// program's request, is still answered: at once, as 10 ticks later (a busy manager's, within the quarter second
// the program waits for it).
TEST_F(WaitEndsInAMessage, TheUsersSwitchAfterTheWaitStands)
{
    const WaitEnd cases[] = {
        {Wait::PRImportConnectSlowly, Ending::Answered, 0},
        {Wait::PRImport, Ending::Failed, 1},
        {Wait::PRConnect, Ending::Failed, 1},
        {Wait::PRConnect, Ending::Cancelled, 0},
    };
    const std::int64_t afterTicks[] = {18, 5 * TickClock::kTicksPerSecond};
    for (const WaitEnd& c : cases) {
        for (const std::optional<std::int64_t> managerLate : {std::optional<std::int64_t>(), std::optional<std::int64_t>(0),
                                                              std::optional<std::int64_t>(10)}) {
            for (const std::int64_t after : afterTicks) {
                SCOPED_TRACE(Name(c) +
                             (managerLate ? ", the manager handing over " + std::to_string(*managerLate) + " ticks late"
                                          : std::string()) +
                             ", the switch after " + std::to_string(after) + " ticks");
                OtherWindows others;
                Scene scene(c.wait);
                std::optional<HandingManager> manager;
                if (managerLate)
                    manager.emplace(&others.collection, c.messages == 0, *managerLate);
                RunTheWait(scene, c);
                if (::testing::Test::HasFatalFailure())
                    return;
                QWidget* command = scene.start->window();
                if (manager) {
                    EXPECT_TRUE(QTest::qWaitFor([&manager] { return manager->arrived; }))
                        << "the manager's hand-over never came";
                }
                EXPECT_TRUE(QTest::qWaitFor([command] { return QApplication::activeWindow() == command; }))
                    << "the keyboard is in " << Named(QApplication::activeWindow()).toStdString();
                manager.reset();
                RunFor(after);
                ASSERT_EQ(QApplication::activeWindow(), command);
                ReportKeyboardIn(&others.palette);
                EXPECT_TRUE(QTest::qWaitFor([&others] { return QApplication::activeWindow() == &others.palette; }));
                RunFor(18);
                EXPECT_EQ(QApplication::activeWindow(), &others.palette)
                    << "the keyboard was taken back to " << Named(QApplication::activeWindow()).toStdString();
            }
        }
    }
}

// An instrument that does not answer a reading: its wait runs to its deadline, and the window says so in a
// message of its own, which stands over it while its polling goes on.
class SilentAcquirer final : public Acquirer {
public:
    QString instrument() const override { return QStringLiteral("i1Pro"); }
    AcquisitionGrid grid() const override { return {380, 10, 2}; }
    QStringList conditions() const override { return {QStringLiteral("M1")}; }
    Acquisition Measure() override
    {
        const InstrumentWait wait("Measuring...");
        const TickDeadline deadline(4 * kWaitProgressTicks);
        while (!deadline.expired()) {
        }
        return Acquisition::Error(QStringLiteral("The instrument did not answer in time."));
    }
    Acquisition Poll() override { return {}; }
};

// Measure Reflective Specimens beside Instrument Connection, the tool palette and a collection, each active in
// turn before it, a collection in front to take its specimens.
struct MeasureScene {
    OtherWindows others;
    QWidget connection;
    std::unique_ptr<WinCollection> collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    WinMeasSpecRefl window;

    MeasureScene()
    {
        connection.setWindowTitle(QStringLiteral("Instrument Connection"));
        connection.setGeometry(160, 400, 330, 300);
        connection.show();
        connection.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&connection));
        SetFrontCollectionProvider([this](bool) { return collection.get(); });
        window.setBeep([] {});
        window.ChkAudio->setChecked(false);
    }
    ~MeasureScene()
    {
        window.connectInstrument(nullptr);
        SetFrontCollectionProvider(nullptr);
        AppInstance().InstrumentConnected = false;
    }
    MeasureScene(const MeasureScene&) = delete;
    MeasureScene& operator=(const MeasureScene&) = delete;

    void Show()
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// Measure Reflective Specimens, its reading not answered: once its message is answered with Return, the
// keyboard is back in it, not in the Instrument Connection window beside it.
TEST_F(WaitEndsInAMessage, TheKeyboardIsBackInTheMeasurementWindowOnceItsMessageIsAnswered)
{
    MeasureScene scene;
    WinMeasSpecRefl& window = scene.window;
    window.connectInstrument(std::make_unique<SilentAcquirer>());
    scene.Show();
    ASSERT_TRUE(window.BtnMeasure->isEnabled());
    WinProgress* progress = WinProgressInstance();
    bool progressShown = false;
    Beat beat;
    beat.onBeat = [&] { progressShown = progressShown || progress->isVisible(); };
    MessageWatch messages;
    beat.start();
    QTest::mouseClick(window.BtnMeasure, Qt::LeftButton);
    beat.stopped = true;
    EXPECT_TRUE(progressShown) << "the wait never showed its progress window";
    // The window's message comes up as the click's handler ends and is answered from its own showing.
    ASSERT_TRUE(QTest::qWaitFor([&messages] { return !messages.seen.empty(); }));
    EXPECT_EQ(messages.seen[0].text, QStringLiteral("The instrument did not answer in time."));
    EXPECT_TRUE(messages.seen[0].answeredByReturn);
    EXPECT_TRUE(QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }))
        << "the keyboard is in " << Named(QApplication::activeWindow()).toStdString();
}

// The same window with the ColorEye XTH's button armed by Start: a reading of the instrument's button that
// comes garbled is said in the window's message, with no wait before it; once the message is answered with
// Return, the keyboard is back in the window, and the user's switch to another window afterwards stands.
TEST_F(WaitEndsInAMessage, TheKeyboardIsBackInTheMeasurementWindowAfterAMessageOfTheInstrumentsButton)
{
    sim::XTHSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    XTH xth;
    std::string serial;
    const SerialOutcome connected = xth.connect(QString::fromStdString(device.portName()), serial);
    ASSERT_TRUE(connected.ok) << connected.message;
    MeasureScene scene;
    WinMeasSpecRefl& window = scene.window;
    window.connectInstrument(MakeXTHAcquirer(&xth, QStringLiteral("Sphere-SCE"), QStringLiteral("5 mm")));
    scene.Show();
    ASSERT_TRUE(window.BtnStartStop->isEnabled());
    QTest::mouseClick(window.BtnStartStop, Qt::LeftButton);
    ASSERT_TRUE(window.polling());
    window.tick(); // arms the trigger
    device.settle();
    MessageWatch messages;
    device.injectFault(sim::SimFault::Garbled, "button");
    device.pressButton();
    // The polling clock's ticks, each a second of the instrument's: the reading takes about one.
    for (int tick = 0; tick < 10 && messages.seen.empty(); ++tick) {
        RunFor(TickClock::kTicksPerSecond);
        window.tick();
    }
    ASSERT_TRUE(QTest::qWaitFor([&messages] { return !messages.seen.empty(); }));
    ASSERT_EQ(messages.seen.size(), 1u) << Texts(messages.seen);
    EXPECT_EQ(messages.seen[0].text, QString::fromLatin1(kXTHBadReplyMessage));
    EXPECT_TRUE(messages.seen[0].answeredByReturn);
    EXPECT_TRUE(QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }))
        << "the keyboard is in " << Named(QApplication::activeWindow()).toStdString();
    RunFor(18);
    ReportKeyboardIn(&scene.connection);
    EXPECT_TRUE(QTest::qWaitFor([&scene] { return QApplication::activeWindow() == &scene.connection; }));
    RunFor(18);
    EXPECT_EQ(QApplication::activeWindow(), &scene.connection)
        << "the keyboard was taken back to " << Named(QApplication::activeWindow()).toStdString();
    window.stopPolling();
}

} // namespace
} // namespace kv
