// Quit as the window system's quit, through the program's own application object: the windows that ask
// before they go are asked (the collections, then the chart editors), a Cancel keeps everything as it was and
// gives the keyboard back to the window where Quit was given, and then every other window closes through
// its own close, so that Preferences writes its file and each instrument is let go with its driver's own
// leave before its port is. Qt's termination request at a logout and a signal to end come the same way.
#include "ShellTestSupport.h"
#include "ShownMessageBox.h"
#include "SampledSpecimen.h"
#include "SerialTestSupport.h"
#include "app/CollectionWindowFactory.h"
#include "app/KvApplication.h"
#include "app/Shell.h"
#include "app/ToolWindows.h"
#include "app/UnixSignals.h"
#include "charts/ChartEditor.h"
#include "charts/WinDefineChartEmisMon.h"
#include "charts/WinDefineChartSheet.h"
#include "base/TickClock.h"
#include "collection/CollectionDialogs.h"
#include "collection/InputHold.h"
#include "collection/WinCollection.h"
#include "instruments/PRxxx.h"
#include "instruments/SerialLink.h"
#include "instruments/Spectrolino.h"
#include "instruments/XTH.h"
#include "measure/WinImportPRxxx.h"
#include "measure/WinInstrument.h"
#include "prefs/PrefsBindings.h"
#include "prefs/WinPreferences.h"
#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"

#include "PRxxxSim.h"
#include "SpectrolinoSim.h"
#include "XTHSim.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::Activate;
using test::Answers;

// A key whose press ends the program leaves its release to no window, and Qt's keyboard modifiers at Ctrl
// for the rest of the process: released here.
void ReleaseControl()
{
    QWidget receiver;
    QTest::keyRelease(&receiver, Qt::Key_Control);
}

// Ctrl+Q as the user gives it in the window, which has the keyboard.
void QuitFrom(QWidget* window)
{
    Activate(window);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_Q, Qt::ControlModifier);
    ReleaseControl();
}

// A home folder of the test's own while it runs, so that the preferences file the program writes is the
// test's alone (beside copies of the test, and away from the other tests' file).
class PreferencesOfTheirOwn {
public:
    PreferencesOfTheirOwn() : home_(qgetenv("HOME")), hadHome_(qEnvironmentVariableIsSet("HOME"))
    {
        qputenv("HOME", QFile::encodeName(folder_.path()));
        path = PreferencesFile::DefaultPath();
    }
    ~PreferencesOfTheirOwn()
    {
        if (hadHome_) qputenv("HOME", home_);
        else qunsetenv("HOME");
    }
    PreferencesOfTheirOwn(const PreferencesOfTheirOwn&) = delete;
    PreferencesOfTheirOwn& operator=(const PreferencesOfTheirOwn&) = delete;
    QString path;

private:
    const QTemporaryDir folder_;
    const QByteArray home_;
    const bool hadHome_;
};

// One of the preferences' check boxes, ticked or cleared by the user's click in the Preferences window.
class ChangedPreference {
public:
    ChangedPreference()
    {
        for (const PrefBinding& b : PrefBindings())
            if (b.kind == PrefControl::Check && b.tab.empty() && b.mirror == nullptr) {
                binding_ = &b;
                break;
            }
        before_ = binding_ && BindingFlag(AppInstance(), *binding_);
    }
    ~ChangedPreference()
    {
        if (binding_) StoreBindingFlag(AppInstance(), *binding_, before_);
    }
    // Opens Preferences from the shell and clicks the check box; the window stays open.
    WinPreferences* change(Shell& shell)
    {
        if (!binding_) return nullptr;
        auto* window = qobject_cast<WinPreferences*>(shell.ShowToolWindow(QStringLiteral("WinPreferences")));
        if (!window) return nullptr;
        window->ShowPage(binding_->page);
        auto* box = qobject_cast<QCheckBox*>(window->Control(binding_->control));
        if (!box) return nullptr;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        return box->isChecked() == !before_ ? window : nullptr;
    }
    // Whether the file at path holds the change.
    bool writtenTo(const QString& path) const
    {
        App read;
        return ReadPreferences(read, path) == PreferencesReadStatus::Read && BindingFlag(read, *binding_) == !before_;
    }

private:
    const PrefBinding* binding_ = nullptr;
    bool before_ = false;
};

// A collection window, shown with the keyboard, and changed when asked: a specimen added.
WinCollection* NewCollection(Shell& shell, bool changed)
{
    CollectionWindowHandle* handle = shell.NewUntitledCollection();
    auto* collection = handle ? qobject_cast<WinCollection*>(handle->window()) : nullptr;
    if (collection && changed)
        collection->addSpecimen(test::SampledSpecimen("Tile", SpectrumType::Reflective, [](double) { return 0.5; }));
    return collection;
}

bool Shown(const QWidget* window)
{
    return window && window->isVisible();
}

// ---- Preferences, chart editors, Cancel ----

class QuitKeeps : public test::StartedShell {
protected:
    void TearDown() override
    {
        test::StartedShell::TearDown();
        EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    }
    PreferencesOfTheirOwn preferencesFile;
    ChangedPreference preference;
};

TEST_F(QuitKeeps, APreferenceChangedWithPreferencesOpen)
{
    QPointer<QWidget> preferences = preference.change(*shell);
    ASSERT_NE(preferences, nullptr);
    const Answers user;
    QuitFrom(preferences);
    EXPECT_EQ(exits, 1) << "Ctrl+Q in Preferences did not end the program";
    EXPECT_TRUE(user.asked.isEmpty()) << user.asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Shown(preferences));
    EXPECT_TRUE(preference.writtenTo(preferencesFile.path)) << "the preferences file does not hold the change";
}

// While a question is open (a changed chart's, at Ctrl+W in its editor), the program's code below it is on
// the stack: Qt's termination request is refused then, asking nothing more (a changed collection waits), and
// a signal to end dismisses the question (as Cancel) and ends the program once control is back in the event
// loop, asking nothing and saving nothing.
TEST_F(QuitKeeps, WhileAQuestionIsOpenARequestIsRefusedAndASignalWaitsForItsEnd)
{
    QPointer<WinCollection> changed = NewCollection(*shell, true);
    ASSERT_NE(changed, nullptr);
    QPointer<ChartEditor> editor = WinDefineChartReflInstance();
    shell->ShowWindow(editor);
    QTest::keyClicks(editor->FldChartName, QStringLiteral("Tiles"));
    ASSERT_TRUE(editor->isChartModified());
    const test::SignalsAtTheirDefaults defaults;
    const UnixSignals held([this](int) { shell->EndWithoutQuestions(); });
    ASSERT_TRUE(held.installed());
    QPointer<QMessageBox> question;
    QString asked;
    int othersAsked = 0;
    bool refused = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == question) return;
        if (question) {
            ++othersAsked; // a question over the question
            box->reject();
            return;
        }
        question = box;
        asked = box->text();
        // From the question's own event loop, where this look goes on and sees any question asked over it.
        QTimer::singleShot(0, [&] {
            refused =
                !QWindowSystemInterface::handleApplicationTermination<QWindowSystemInterface::SynchronousDelivery>();
            raise(SIGTERM);
        });
    });
    look.start(5);
    Activate(editor);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : editor.data(), Qt::Key_W, Qt::ControlModifier);
    ReleaseControl();
    EXPECT_EQ(asked, QStringLiteral("Do you want to save the changes you made to the chart?"));
    EXPECT_TRUE(refused) << "the termination request was taken while the question was open";
    EXPECT_EQ(othersAsked, 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return exits > 0; }, 60000)) << "the signal did not end the program";
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(othersAsked, 0);
    EXPECT_TRUE(changed && changed->listModified()) << "the changed collection was saved or closed";
    EXPECT_TRUE(editor && editor->isChartModified()) << "the changed chart was saved or closed";
    EXPECT_FALSE(Shown(WinToolsInstance()));
}

struct ChartEditorCase {
    const char* name;
    std::function<ChartEditor*()> instance;
    std::function<void(ChartEditor&)> change; // as the user changes the chart
    friend void PrintTo(const ChartEditorCase& c, std::ostream* out) { *out << c.name; }
};

// A name typed in the sheet editors; a ramp of patches added in the display editor.
void TypeAName(ChartEditor& editor)
{
    QTest::keyClicks(editor.FldChartName, QStringLiteral("Tiles"));
}
void AddPatches(ChartEditor& editor)
{
    QTest::mouseClick(editor.BtnAddPatches, Qt::LeftButton);
}

class QuitAsksChartEditors : public test::StartedShell, public testing::WithParamInterface<ChartEditorCase> {};

// Quit given in the palette with the chart changed: asked once;
// Cancel keeps the editor, its chart and the program, the keyboard back in the palette; Do Not Save quits.
TEST_P(QuitAsksChartEditors, AChangedChartIsAskedAbout)
{
    QPointer<ChartEditor> editor = GetParam().instance();
    ASSERT_NE(editor, nullptr);
    shell->ShowWindow(editor);
    GetParam().change(*editor);
    ASSERT_TRUE(editor->isChartModified());
    WinTools* palette = WinToolsInstance();
    {
        const Answers user({QStringLiteral("Cancel")});
        QuitFrom(palette);
        EXPECT_EQ(user.asked, QStringList{QStringLiteral("Do you want to save the changes you made to the chart?")});
    }
    EXPECT_EQ(exits, 0) << "Cancel did not keep the program";
    ASSERT_TRUE(Shown(editor));
    EXPECT_TRUE(editor->isChartModified());
    EXPECT_TRUE(Shown(palette));
    EXPECT_TRUE(QTest::qWaitFor([palette] { return QApplication::activeWindow() == palette; }))
        << "the keyboard is not back in the window where Quit was given";

    const Answers user({QStringLiteral("Do Not Save")});
    QuitFrom(palette);
    EXPECT_EQ(user.asked.size(), 1);
    EXPECT_EQ(exits, 1) << "Do Not Save did not quit";
    EXPECT_FALSE(Shown(editor));
}

INSTANTIATE_TEST_SUITE_P(
    EachEditor, QuitAsksChartEditors,
    testing::Values(
        ChartEditorCase{"Reflective", [] { return static_cast<ChartEditor*>(WinDefineChartReflInstance()); },
                        TypeAName},
        ChartEditorCase{"Transmissive", [] { return static_cast<ChartEditor*>(WinDefineChartTransInstance()); },
                        TypeAName},
        ChartEditorCase{"EmissiveMonitor", [] { return static_cast<ChartEditor*>(WinDefineChartEmisMonInstance()); },
                        AddPatches}),
    [](const testing::TestParamInfo<ChartEditorCase>& info) { return std::string(info.param.name); });

// ---- Instruments ----

// The program's own Instrument Connection window (or Import PR-xxx) connected to a simulated instrument.
class QuitLetsInstrumentsGo : public test::StartedShell {
protected:
    void SetUp() override
    {
        ASSERT_NE(qobject_cast<KvApplication*>(QCoreApplication::instance()), nullptr) << "not the program's own";
        test::StartedShell::SetUp();
    }
    void TearDown() override
    {
        test::StartedShell::TearDown();
        SetWinInstrumentSetup({});
        SetWinImportPRxxxSetup({});
        EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    }

    // Connects in Instrument Connection (instrument named) or in Import PR-xxx (none named); the window.
    QWidget* Connect(const sim::PtyDevice& device, const char* instrument)
    {
        port = QString::fromStdString(device.portName());
        lockFile = test::QtLockFileOf(port);
        if (port.isEmpty() || lockFile.isEmpty()) return nullptr;
        QWidget* window = nullptr;
        if (instrument) {
            WinInstrumentSetup setup;
            setup.app = &connectionSettings;
            setup.libraryFolder = QStringLiteral("/nonexistent-folder");
            setup.extraPorts = {port};
            setup.hooks.message = [this](const QString& text) { messages << text; };
            setup.hooks.windowAvailable = [](const QString&) { return false; };
            SetWinInstrumentSetup(setup);
            window = shell->ShowToolWindow(QStringLiteral("WinInstrument"));
            auto* instruments = window ? window->findChild<QComboBox*>(QStringLiteral("PopInstrument")) : nullptr;
            if (!instruments) return nullptr;
            instruments->setCurrentIndex(instruments->findText(QString::fromLatin1(instrument)));
        } else {
            WinImportPRxxxSetup setup;
            setup.extraPorts = {port};
            setup.message = [this](const QString& text) { messages << text; };
            SetWinImportPRxxxSetup(setup);
            window = shell->ShowToolWindow(QStringLiteral("WinImportPRxxx"));
        }
        auto* ports = window ? window->findChild<QComboBox*>(QStringLiteral("PopPort")) : nullptr;
        auto* connect = window ? window->findChild<QPushButton*>(QStringLiteral("BtnConnect")) : nullptr;
        if (!ports || !connect) return nullptr;
        ports->setCurrentIndex(ports->findText(port));
        QTest::mouseClick(connect, Qt::LeftButton);
        if (connect->text() != QStringLiteral("Disconnect") || !QFileInfo::exists(lockFile)) return nullptr;
        return window;
    }

    // The lock folder clear, and the line opened again at the first try, as another user would open it.
    void ExpectTheLineFree(std::int32_t baud) { EXPECT_TRUE(test::OpensAgainAtTheFirstTry(port, lockFile, baud)); }

    // The end as Quit makes it once every question is answered: the program ended once, Preferences wrote its
    // file, the PR-xxx heard its driver's leave last, and its line opens again at the first try.
    void ExpectTheEndAsQuitMakesIt(const ChangedPreference& preference, const PreferencesOfTheirOwn& file,
                                   sim::PRxxxSim& device)
    {
        EXPECT_EQ(exits, 1);
        EXPECT_TRUE(preference.writtenTo(file.path)) << "the preferences file does not hold the change";
        device.settle();
        ASSERT_FALSE(device.log().empty()) << "the instrument heard nothing";
        EXPECT_EQ(device.log().back(), "Q") << "the driver's leave was not the last the instrument heard";
        ExpectTheLineFree(PRxxx::kBaud);
    }

    std::string Said() const { return messages.join(QLatin1Char('\n')).toStdString(); }

    sim::DeviceTicks ticks;
    // The connection's settings are the test's own, so that the program's are as they were for the next
    // test; they outlive the windows.
    App connectionSettings;
    QString port;
    QString lockFile;
};

struct DriverCase {
    const char* name;
    const char* instrument; // in Instrument Connection; nullptr: Import PR-xxx
    std::function<std::unique_ptr<sim::PtyDevice>()> device;
    std::vector<std::string> leave; // what the driver says as it lets the instrument go
    std::int32_t baud;
    friend void PrintTo(const DriverCase& c, std::ostream* out) { *out << c.name; }
};

class EachDriverAtQuit : public QuitLetsInstrumentsGo, public testing::WithParamInterface<DriverCase> {};

// Ctrl+Q in the window holding the connection: the instrument hears nothing after the connection's own
// exchange but its driver's leave, and the line is free at once.
TEST_P(EachDriverAtQuit, SaysItsLeaveAndLetsTheLineGo)
{
    const std::unique_ptr<sim::PtyDevice> device = GetParam().device();
    ASSERT_FALSE(device->portName().empty()) << "no pseudo-terminal";
    QWidget* window = Connect(*device, GetParam().instrument);
    ASSERT_NE(window, nullptr) << Said();
    device->settle();
    std::vector<std::string> expected = device->log();
    expected.insert(expected.end(), GetParam().leave.begin(), GetParam().leave.end());
    QuitFrom(window);
    EXPECT_EQ(exits, 1);
    device->settle();
    EXPECT_EQ(device->log(), expected) << "the driver's leave is not the last the instrument heard";
    ExpectTheLineFree(GetParam().baud);
}

INSTANTIATE_TEST_SUITE_P(
    SerialDrivers, EachDriverAtQuit,
    testing::Values(
        DriverCase{"XTH", "ColorEye XTH", [] { return std::make_unique<sim::XTHSim>(); }, {}, XTH::kBaud},
        DriverCase{"Spectrolino", "Spectrolino", [] { return std::make_unique<sim::SpectrolinoSim>(); }, {},
                   Spectrolino::kBaud},
        DriverCase{"PRxxxInInstrumentConnection", "Photo Research",
                   [] { return std::make_unique<sim::PRxxxSim>(); }, {"Q"}, PRxxx::kBaud},
        DriverCase{"PRxxxInImport", nullptr, [] { return std::make_unique<sim::PRxxxSim>(); }, {"Q"}, PRxxx::kBaud}),
    [](const testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.name); });

// With an instrument connected, Preferences changed and a collection changed, Quit given in Preferences:
// Cancel on the collection's question keeps every window, the connection, its port and the preference
// file as they were, and the keyboard goes back to Preferences; Do Not Save then quits, the PR-xxx let go.
TEST_F(QuitLetsInstrumentsGo, CancelKeepsEverythingAndDoNotSaveQuits)
{
    PreferencesOfTheirOwn preferencesFile;
    ChangedPreference preference;
    sim::PRxxxSim device;
    QPointer<QWidget> connection = Connect(device, "Photo Research");
    ASSERT_NE(connection, nullptr) << Said();
    QPointer<WinCollection> collection = NewCollection(*shell, true);
    ASSERT_NE(collection, nullptr);
    QPointer<QWidget> preferences = preference.change(*shell);
    ASSERT_NE(preferences, nullptr);
    QFile::remove(preferencesFile.path);
    device.settle();
    const std::size_t heard = device.log().size();
    {
        const Answers user({QStringLiteral("Cancel")});
        QuitFrom(preferences);
        EXPECT_EQ(user.asked.size(), 1) << user.asked.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(Shown(collection) && Shown(connection) && Shown(preferences) && Shown(WinToolsInstance()));
    EXPECT_EQ(connection->findChild<QPushButton*>(QStringLiteral("BtnConnect"))->text(), QStringLiteral("Disconnect"));
    EXPECT_TRUE(QFileInfo::exists(lockFile)) << "Cancel let the port go";
    EXPECT_FALSE(QFileInfo::exists(preferencesFile.path)) << "Cancel closed Preferences";
    device.settle();
    EXPECT_EQ(device.log().size(), heard) << "the instrument was spoken to: " << device.log().back();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == preferences; }))
        << "the keyboard is not back in the window where Quit was given";

    const Answers user({QStringLiteral("Do Not Save")});
    QuitFrom(preferences);
    EXPECT_EQ(user.asked.size(), 1);
    ExpectTheEndAsQuitMakesIt(preference, preferencesFile, device);
}

// Qt's termination request, as the window system makes it at a logout, with nothing left to save: accepted,
// and it ends the program as Quit does (the palette and every other window closed, Preferences written, the
// instrument let go).
TEST_F(QuitLetsInstrumentsGo, TheTerminationRequestWithNothingToSaveEndsAsQuit)
{
    PreferencesOfTheirOwn preferencesFile;
    ChangedPreference preference;
    sim::PRxxxSim device;
    ASSERT_NE(Connect(device, "Photo Research"), nullptr) << Said();
    ASSERT_NE(NewCollection(*shell, false), nullptr);
    ASSERT_NE(preference.change(*shell), nullptr);
    const Answers user;
    EXPECT_TRUE(QWindowSystemInterface::handleApplicationTermination<QWindowSystemInterface::SynchronousDelivery>())
        << "the request was refused with nothing to save";
    EXPECT_TRUE(user.asked.isEmpty()) << user.asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Shown(WinToolsInstance()));
    ExpectTheEndAsQuitMakesIt(preference, preferencesFile, device);
}

// The same request with a changed collection asks first, and Cancel refuses it: the program goes on, the
// instrument still connected, the keyboard back in the window that had it.
TEST_F(QuitLetsInstrumentsGo, TheTerminationRequestAsksAndCancelRefusesIt)
{
    sim::PRxxxSim device;
    QPointer<QWidget> connection = Connect(device, "Photo Research");
    ASSERT_NE(connection, nullptr) << Said();
    QPointer<WinCollection> changed = NewCollection(*shell, true);
    ASSERT_NE(changed, nullptr);
    Activate(connection);
    device.settle();
    const std::size_t heard = device.log().size();
    const Answers user({QStringLiteral("Cancel")});
    EXPECT_FALSE(QWindowSystemInterface::handleApplicationTermination<QWindowSystemInterface::SynchronousDelivery>());
    EXPECT_EQ(user.asked.size(), 1);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(Shown(changed) && Shown(connection) && Shown(WinToolsInstance()));
    EXPECT_TRUE(QFileInfo::exists(lockFile));
    device.settle();
    EXPECT_EQ(device.log().size(), heard);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == connection; }))
        << "the keyboard is not back in the window that had it";
}

// SIGTERM, as the system sends it at shutdown, with an instrument connected, Preferences changed and a
// collection changed: no question, the PR-xxx's leave said, its lock gone, the preferences written; the
// collection is not saved. The handlers that were there before are back once the signals are let go.
TEST_F(QuitLetsInstrumentsGo, SigtermEndsAsQuitWithoutItsQuestions)
{
    PreferencesOfTheirOwn preferencesFile;
    ChangedPreference preference;
    sim::PRxxxSim device;
    ASSERT_NE(Connect(device, "Photo Research"), nullptr) << Said();
    QPointer<WinCollection> changed = NewCollection(*shell, true);
    ASSERT_NE(changed, nullptr);
    ASSERT_NE(preference.change(*shell), nullptr);
    const test::SignalsAtTheirDefaults defaults;
    struct sigaction before = {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &before), 0);
    const Answers user;
    {
        const UnixSignals held([this](int) { shell->EndWithoutQuestions(); });
        ASSERT_TRUE(held.installed());
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return exits > 0; }, 60000)) << "SIGTERM did not end the program";
    }
    struct sigaction after = {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the handler of before is not back";
    EXPECT_TRUE(user.asked.isEmpty()) << user.asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Shown(WinToolsInstance()));
    ExpectTheEndAsQuitMakesIt(preference, preferencesFile, device);
    EXPECT_TRUE(changed && changed->listModified()) << "the changed collection was saved or closed";
}

// Each of the three signals reaches the user-interface thread as its own number, through the event loop.
TEST(UnixSignalsTest, EachSignalReachesTheEventLoopByItsNumber)
{
    const test::SignalsAtTheirDefaults defaults;
    std::vector<int> received;
    const UnixSignals held([&received](int signal) { received.push_back(signal); });
    ASSERT_TRUE(held.installed());
    const UnixSignals second([](int) {});
    EXPECT_FALSE(second.installed()) << "two objects hold the signals";
    std::vector<int> raised;
    for (const int signal : UnixSignals::kSignals) {
        raised.push_back(signal);
        ASSERT_EQ(raise(signal), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !received.empty() && received.back() == signal; }, 60000))
            << "signal " << signal;
    }
    EXPECT_EQ(received, raised);
}

// ---- The order of the end ----

// The order in which the windows are asked to close: each top-level window's class, at its first close.
class CloseOrder : public QObject {
public:
    CloseOrder() { qApp->installEventFilter(this); }
    ~CloseOrder() override { qApp->removeEventFilter(this); }
    CloseOrder(const CloseOrder&) = delete;
    CloseOrder& operator=(const CloseOrder&) = delete;
    // Where the first close of a window of that class came in the order; -1 for none.
    int at(const char* className) const
    {
        const auto found = std::find(closed.begin(), closed.end(), std::string(className));
        return found == closed.end() ? -1 : static_cast<int>(found - closed.begin());
    }
    std::string said() const
    {
        std::string all;
        for (const std::string& c : closed) all += c + ' ';
        return all;
    }
    std::vector<std::string> closed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            const std::string name = watched->metaObject()->className();
            if (std::find(closed.begin(), closed.end(), name) == closed.end()) closed.push_back(name);
        }
        return false;
    }
};

// Quit with a measurement window open, an instrument connected in Instrument Connection, a PR-xxx connected
// in Import PR-xxx whose window was then put out of sight, and Preferences changed: the measurement window
// closes first, then the two connection windows (the hidden one too, with its driver's leave), then
// Preferences, which writes its file, and the palette last.
TEST_F(QuitLetsInstrumentsGo, ClosesMeasuringThenConnectionsThenPreferencesThenThePalette)
{
    PreferencesOfTheirOwn preferencesFile;
    ChangedPreference preference;
    sim::XTHSim colorimeter;
    ASSERT_NE(Connect(colorimeter, "ColorEye XTH"), nullptr) << Said();
    const QString colorimeterPort = port;
    const QString colorimeterLock = lockFile;
    sim::PRxxxSim pr;
    QPointer<QWidget> import = Connect(pr, nullptr);
    ASSERT_NE(import, nullptr) << Said();
    import->hide();
    QPointer<QWidget> measuring = shell->ShowToolWindow(QStringLiteral("WinMeasSpecRefl"));
    ASSERT_NE(measuring, nullptr);
    QPointer<QWidget> preferences = preference.change(*shell);
    ASSERT_NE(preferences, nullptr);
    const CloseOrder order;
    const Answers user;
    QuitFrom(WinToolsInstance());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(user.asked.isEmpty()) << user.said();
    const int measurement = order.at("kv::WinMeasSpecRefl");
    const int connection = order.at("kv::WinInstrument");
    const int importing = order.at("kv::WinImportPRxxx");
    const int writing = order.at("kv::WinPreferences");
    const int palette = order.at("kv::WinTools");
    ASSERT_TRUE(measurement >= 0 && connection >= 0 && importing >= 0 && writing >= 0 && palette >= 0) << order.said();
    EXPECT_LT(measurement, std::min(connection, importing)) << order.said();
    EXPECT_LT(std::max(connection, importing), writing) << order.said();
    EXPECT_LT(writing, palette) << order.said();
    EXPECT_TRUE(preference.writtenTo(preferencesFile.path));
    pr.settle();
    ASSERT_FALSE(pr.log().empty());
    EXPECT_EQ(pr.log().back(), "Q") << "the hidden window's PR-xxx did not hear its driver's leave last";
    ExpectTheLineFree(PRxxx::kBaud);
    EXPECT_TRUE(test::OpensAgainAtTheFirstTry(colorimeterPort, colorimeterLock, XTH::kBaud));
}

// ---- Requests that come while the program is busy ----

struct BusyCase {
    const char* name;
    // Runs `request` while the program is busy in that way, from the busy code's own pass over the events.
    std::function<void(const std::function<void()>& request)> busy;
    friend void PrintTo(const BusyCase& c, std::ostream* out) { *out << c.name; }
};

class WhileBusy : public test::StartedShell, public testing::WithParamInterface<BusyCase> {
protected:
    void SetUp() override
    {
        ASSERT_NE(qobject_cast<KvApplication*>(QCoreApplication::instance()), nullptr) << "not the program's own";
        test::StartedShell::SetUp();
    }
};

// Long work, or an instrument wait, has its code on the stack: Qt's termination request (a logout) and Quit
// are refused then, asking nothing. With nothing to save the program goes on; with a changed collection
// nothing is asked, and the collection stays as it was.
TEST_P(WhileBusy, QuitAndTheTerminationRequestAreRefusedAskingNothing)
{
    const Answers user;
    const auto requestWhileBusy = [this] {
        bool asked = false;
        bool accepted = true;
        GetParam().busy([&] {
            asked = true;
            accepted =
                QWindowSystemInterface::handleApplicationTermination<QWindowSystemInterface::SynchronousDelivery>();
            shell->Quit();
        });
        EXPECT_TRUE(asked) << "the busy code gave the request no turn";
        EXPECT_FALSE(accepted) << "the termination request was taken";
    };
    requestWhileBusy();
    EXPECT_EQ(exits, 0) << "the program ended with nothing to save";
    QPointer<WinCollection> changed = NewCollection(*shell, true);
    ASSERT_NE(changed, nullptr);
    requestWhileBusy();
    EXPECT_TRUE(user.asked.isEmpty()) << user.said();
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(Shown(changed) && changed->listModified());
    EXPECT_TRUE(Shown(WinToolsInstance()));
}

INSTANTIATE_TEST_SUITE_P(
    Each, WhileBusy,
    testing::Values(BusyCase{"LongWork",
                             [](const std::function<void()>& request) {
                                 const LongWork work;
                                 request();
                             }},
                    BusyCase{"InstrumentWait",
                             [](const std::function<void()>& request) {
                                 // The request waits in the event queue for the wait's first look.
                                 bool done = false;
                                 QMetaObject::invokeMethod(
                                     qApp,
                                     [&] {
                                         request();
                                         done = true;
                                     },
                                     Qt::QueuedConnection);
                                 const InstrumentWait wait("Measuring...");
                                 const TickDeadline deadline(60 * TickClock::kTicksPerSecond);
                                 while (!done && !deadline.expired()) {
                                 }
                             }}),
    [](const testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

// ---- Signals ----

class SignalEnd : public test::StartedShell {
protected:
    const test::SignalsAtTheirDefaults defaults_;
    // The signals that the test's process does not ignore (nohup ignores SIGHUP).
    static std::vector<int> Caught()
    {
        std::vector<int> caught;
        for (const int signal : UnixSignals::kSignals) {
            struct sigaction now = {};
            if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) caught.push_back(signal);
        }
        return caught;
    }
};

// A menu open in the palette when SIGTERM comes: the menu goes and the program ends, asking nothing.
TEST_F(SignalEnd, WithAMenuOpenTheMenuGoesAndTheProgramEnds)
{
    auto* bar = WinToolsInstance()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* menu = FindMenu(bar, QStringLiteral("FileMenu"));
    ASSERT_NE(menu, nullptr);
    Activate(WinToolsInstance());
    const QPoint title = bar->actionGeometry(menu->menuAction()).center();
    QTest::mouseMove(bar, title);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title);
    ASSERT_TRUE(menu->isVisible());
    const Answers user;
    const UnixSignals held([this](int) { shell->EndWithoutQuestions(); });
    ASSERT_TRUE(held.installed());
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return exits > 0; }, 60000)) << "the end never came";
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(user.asked.isEmpty()) << user.said();
    EXPECT_EQ(exits, 1);
}

// SIGTERM, SIGHUP and SIGINT back to back, a changed collection open: one end, asking nothing.
TEST_F(SignalEnd, ThreeSignalsAtOnceEndTheProgramOnce)
{
    ASSERT_NE(NewCollection(*shell, true), nullptr);
    const Answers user;
    const UnixSignals held([this](int) { shell->EndWithoutQuestions(); });
    ASSERT_TRUE(held.installed());
    const std::vector<int> caught = Caught();
    ASSERT_GE(caught.size(), 2U);
    for (const int signal : caught) ASSERT_EQ(raise(signal), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return exits > 0; }, 60000)) << "the end never came";
    // The signals' bytes are all read at once; whatever they asked for is done once these are.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(user.asked.isEmpty()) << user.said();
}

// The signals' dispositions as they stand, given back at the end of the test.
class Dispositions {
public:
    Dispositions()
    {
        for (const int signal : UnixSignals::kSignals) sigaction(signal, nullptr, &before_[signal]);
    }
    ~Dispositions()
    {
        for (const auto& [signal, action] : before_) sigaction(signal, &action, nullptr);
    }
    Dispositions(const Dispositions&) = delete;
    Dispositions& operator=(const Dispositions&) = delete;

private:
    std::map<int, struct sigaction> before_;
};

int ownHandlerCalls = 0;
extern "C" void OwnHandler(int)
{
    ++ownHandlerCalls;
}

void SetHandler(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(signal, &action, nullptr), 0);
}

void (*HandlerOf(int signal))(int)
{
    struct sigaction now = {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// A handler of the process's own on SIGTERM, SIGHUP ignored and SIGINT at its default: while the signals are
// held SIGHUP stays ignored and the other two reach the event loop; once the object goes, each is back as it
// was.
TEST(UnixSignalsTest, AnIgnoredSignalStaysIgnoredAndTheHandlersOfBeforeComeBack)
{
    const test::SignalsAtTheirDefaults letThrough;
    const Dispositions restored;
    SetHandler(SIGTERM, OwnHandler);
    SetHandler(SIGHUP, SIG_IGN);
    SetHandler(SIGINT, SIG_DFL);
    ownHandlerCalls = 0;
    {
        std::vector<int> received;
        const UnixSignals held([&received](int signal) { received.push_back(signal); });
        ASSERT_TRUE(held.installed());
        EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
        ASSERT_EQ(raise(SIGHUP), 0);
        ASSERT_EQ(raise(SIGINT), 0);
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() >= 2; }, 60000));
        QCoreApplication::processEvents();
        EXPECT_EQ(received, (std::vector<int>{SIGINT, SIGTERM}));
        EXPECT_EQ(ownHandlerCalls, 0);
    }
    EXPECT_EQ(HandlerOf(SIGTERM), &OwnHandler);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(HandlerOf(SIGINT), SIG_DFL);
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_EQ(ownHandlerCalls, 1) << "the handler of before does not take SIGTERM";
}

// ---- The logout ----

// Saves into the test's own folder, as a user who chose a file there.
class SavesInto : public QtCollectionDialogs {
public:
    explicit SavesInto(QString folder) : folder_(std::move(folder)) {}
    std::optional<SaveTarget> chooseSaveFile(QWidget*, const QString&, const std::vector<CollectionFileKind>&) override
    {
        return SaveTarget{folder_ + QStringLiteral("/Tiles"), CollectionFileKind::Current};
    }

private:
    QString folder_;
};
class ChartSavesInto : public ChartEditorDialogs {
public:
    explicit ChartSavesInto(QString folder) : folder_(std::move(folder)) {}
    QString chooseChartToSave(QWidget*, const QString&) override { return folder_ + QStringLiteral("/chart.txt"); }

private:
    QString folder_;
};

// What the session manager heard from the program.
struct Session {
    int releases = 0;
    int cancels = 0;
    Shell::SessionEnd end()
    {
        return {[] { return true; }, [this] { ++releases; }, [this] { ++cancels; }};
    }
};

struct LogoutCase {
    const char* name;
    std::vector<test::Answer> answers; // the collection's, then the chart's
    bool saved;                        // both written
    bool cancelled;
    friend void PrintTo(const LogoutCase& c, std::ostream* out) { *out << c.name; }
};

const std::string kChartQuestion = "Do you want to save the changes you made to the chart?";

std::vector<std::string> Strings(const QStringList& list)
{
    std::vector<std::string> strings;
    for (const QString& s : list) strings.push_back(s.toStdString());
    return strings;
}

class Logout : public test::StartedShell, public testing::WithParamInterface<LogoutCase> {
protected:
    void SetUp() override
    {
        test::StartedShell::SetUp();
        collection = NewCollection(*shell, true);
        ASSERT_NE(collection, nullptr);
        collection->setDialogs(std::make_shared<SavesInto>(files.path()));
        collectionQuestion = "Do you want to save the changes you made in the collection \"" +
                             collection->documentTitle().toStdString() + "\"?";
        editor = WinDefineChartEmisMonInstance();
        ASSERT_NE(editor, nullptr);
        editor->setDialogs(std::make_shared<ChartSavesInto>(files.path()));
        shell->ShowWindow(editor);
        AddPatches(*editor);
        ASSERT_TRUE(editor->isChartModified());
    }
    void TearDown() override
    {
        if (editor) editor->setDialogs(std::make_shared<ChartEditorDialogs>());
        test::StartedShell::TearDown();
    }
    // As titled before the logout: a save renames the window after its file.
    std::string CollectionQuestion() const { return collectionQuestion; }
    QStringList Written() const { return QDir(files.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir files;
    std::string collectionQuestion;
    QPointer<WinCollection> collection;
    QPointer<ChartEditor> editor;
};

// The logout's questions: each changed window asked in turn, nothing closed; Save writes, Do Not Save keeps
// the window and its changes, Cancel calls the logout off and asks no further. The termination request that
// follows an accepted logout ends the program asking nothing again; after a Cancel the next end asks again.
TEST_P(Logout, AsksEachChangedWindowAndClosesNothing)
{
    Session session;
    {
        const Answers user(GetParam().answers);
        shell->CommitData(session.end());
        std::vector<std::string> expected{CollectionQuestion()};
        if (GetParam().answers.size() == 2) expected.push_back(kChartQuestion);
        EXPECT_EQ(Strings(user.asked), expected);
    }
    EXPECT_EQ(session.releases, 1);
    EXPECT_EQ(session.cancels, GetParam().cancelled ? 1 : 0);
    EXPECT_EQ(exits, 0);
    ASSERT_TRUE(Shown(collection) && Shown(editor)) << "the logout closed a window";
    EXPECT_EQ(Written().size(), GetParam().saved ? 2 : 0) << Written().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(collection->listModified(), !GetParam().saved);
    EXPECT_EQ(editor->isChartModified(), !GetParam().saved);

    const Answers user;
    const bool ended =
        QWindowSystemInterface::handleApplicationTermination<QWindowSystemInterface::SynchronousDelivery>();
    if (GetParam().cancelled) {
        EXPECT_EQ(Strings(user.asked), std::vector<std::string>{CollectionQuestion()})
            << "the end after a Cancel did not ask again";
        EXPECT_FALSE(ended);
        EXPECT_EQ(exits, 0);
    } else {
        EXPECT_TRUE(user.asked.isEmpty()) << "asked again: " << user.said();
        EXPECT_TRUE(ended);
        EXPECT_EQ(exits, 1);
        EXPECT_FALSE(Shown(collection) || Shown(editor));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Logout,
    testing::Values(LogoutCase{"Save", {"Save...", "Save..."}, true, false},
                    LogoutCase{"DoNotSave", {"Do Not Save", "Do Not Save"}, false, false},
                    LogoutCase{"Cancel", {"Cancel"}, false, true},
                    LogoutCase{"DoNotSaveThenCancel", {"Do Not Save", "Cancel"}, false, true}),
    [](const testing::TestParamInfo<LogoutCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv
