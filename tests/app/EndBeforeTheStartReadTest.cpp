// An end writes only what the start has read. Here the shell in this process, with the end held inside the
// message's own loop until it has run: what the program holds then are its own first places, and the user's
// file must stay as it was. (The program itself, whose end answers the message and runs after it, is
// EndBeforeThePlacesAreReadTest's.) A places file the start could not read is left as it is too.
#include "ShellTestSupport.h"
#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "app/UnixSignals.h"
#include "app/WindowPositions.h"
#include "collection/WinCollection.h"
#include "files/CollectionFile.h"
#include "model/CollectionDocument.h"
#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

namespace kv {
namespace {

// The user's own places, as the program writes them.
QByteArray UsersPlaces()
{
    App places;
    places.WInstrumentLeft = 220;
    places.WInstrumentTop = 130;
    places.WMeasSpecReflLeft = 310;
    places.WMeasSpecReflTop = 210;
    const std::string text = WindowPositionsText(places, 400, 300);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not readable)");
}

// Raises `signal` once the start's message box is shown, from inside the box's own event loop; and once the
// end has answered the box, lets that loop go on until the end has run, as it does when the end's turn comes
// before the loop returns. A box with nothing to close it is closed after a minute and the test fails.
class SignalInsideTheStartBox : public QObject {
public:
    SignalInsideTheStartBox(int signal, const int& exits) : signal_(signal), exits_(exits)
    {
        qApp->installEventFilter(this);
        guard_.setSingleShot(true);
        QObject::connect(&guard_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "the start's box waited for the user";
                modal->close();
            }
        });
    }
    ~SignalInsideTheStartBox() override { qApp->removeEventFilter(this); }

    bool boxShown() const { return boxShown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || event->type() != QEvent::Show || boxShown_) return false;
        boxShown_ = true;
        guard_.start(60000);
        QTimer::singleShot(0, box, [this] { std::raise(signal_); });
        QObject::connect(box, &QDialog::finished, box, [this] {
            if (!QTest::qWaitFor([this] { return exits_ > 0; }, 60000)) ADD_FAILURE() << "the end never came";
        });
        return false;
    }

private:
    int signal_;
    const int& exits_;
    bool boxShown_ = false;
    QTimer guard_;
};

struct Case {
    const char* name;
    int signal;
};

// The user's home and configuration folders moved into a folder of the test's own, and back at its end.
class HomeIn {
public:
    explicit HomeIn(const QTemporaryDir& dir)
        : homeBefore_(qgetenv("HOME")), configBefore_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    }
    ~HomeIn()
    {
        qputenv("HOME", homeBefore_);
        qputenv("XDG_CONFIG_HOME", configBefore_);
    }
    HomeIn(const HomeIn&) = delete;
    HomeIn& operator=(const HomeIn&) = delete;

private:
    QByteArray homeBefore_;
    QByteArray configBefore_;
};

TEST(AnEndBeforeTheStartHasRead, ASignalWhileTheStartsBoxWaitsLeavesThePlacesFileAsItFoundIt)
{
    for (const Case& c : {Case{"SIGTERM", SIGTERM}, Case{"SIGHUP", SIGHUP}, Case{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(c.name);
        const test::SignalsAtTheirDefaults defaults;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The preferences of this case alone (a home of its own holds them, as the XDG folders do outside
        // Qt's test mode), with a folder standing at the file's place.
        const HomeIn home(dir);
        const QString preferences = PreferencesFile::DefaultPath();
        ASSERT_TRUE(preferences.startsWith(dir.path())) << preferences.toStdString();
        ASSERT_TRUE(QDir().mkpath(preferences));
        const QString places = dir.filePath(QStringLiteral("places"));
        {
            QFile file(places);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(UsersPlaces()), UsersPlaces().size());
        }
        int exits = 0;
        QStringList told;
        Shell::Hooks hooks;
        hooks.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
        hooks.windowPositionsPath = places;
        hooks.exitApplication = [&exits] { ++exits; };
        hooks.tellStandardError = [&told](const QString& text) { told << text; };
        {
            // The program's own message box and signal handlers, in the program's order.
            Shell shell(MakeWinCollectionFactory(), hooks);
            const UnixSignals held([&shell](int) { shell.EndWithoutQuestions(); });
            ASSERT_TRUE(held.installed());
            const SignalInsideTheStartBox inside(c.signal, exits);
            shell.Start();
            ASSERT_TRUE(inside.boxShown()) << "the start showed no box over the unreadable preferences";
            EXPECT_EQ(exits, 1);
            EXPECT_TRUE(shell.HasEnded());
            EXPECT_TRUE(told.join(QLatin1Char('\n')).contains(QStringLiteral("The preferences file could not be read")))
                << told.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(Contents(places).toStdString(), UsersPlaces().toStdString());
        }
        test::DeleteTopLevelWindows();
        EXPECT_EQ(Contents(places).toStdString(), UsersPlaces().toStdString());
    }
}

// The program's start from its command line: an end that answers the start's box ends the start there, and the
// documents named after the program's name are never opened, neither before the end nor after it.
TEST(AnEndBeforeTheStartHasRead, TheDocumentsNamedOnTheCommandLineAreNeverOpened)
{
    const test::SignalsAtTheirDefaults defaults;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const HomeIn home(dir);
    // A folder where the preferences file should be: the start shows its box.
    ASSERT_TRUE(PreferencesFile::DefaultPath().startsWith(dir.path()));
    ASSERT_TRUE(QDir().mkpath(PreferencesFile::DefaultPath()));
    const QString document = dir.filePath(QStringLiteral("Named.kelvandrite"));
    {
        CollectionDocument saved;
        saved.setDescription("named on the command line");
        ASSERT_TRUE(SaveCollectionAs(saved, document.toStdString(), {}).written);
    }
    int exits = 0;
    QStringList said;
    Shell::Hooks hooks;
    hooks.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("places"));
    hooks.exitApplication = [&exits] { ++exits; };
    hooks.tellStandardError = [&said](const QString& text) { said << text; };
    {
        Shell shell(MakeWinCollectionFactory(), hooks);
        const UnixSignals held([&shell](int) { shell.EndWithoutQuestions(); });
        ASSERT_TRUE(held.installed());
        const SignalInsideTheStartBox inside(SIGTERM, exits);
        shell.StartWith({QStringLiteral("Kelvandrite"), QStringLiteral("-style=fusion"), document});
        ASSERT_TRUE(inside.boxShown()) << "the start showed no box over the unreadable preferences";
        EXPECT_EQ(exits, 1);
        EXPECT_TRUE(shell.HasEnded());
        // Whatever the event loop still delivers after the end opens nothing either.
        QApplication::processEvents();
        EXPECT_EQ(shell.GetFrontDocWindow(), nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<WinCollection*>(w), nullptr) << "a collection window opened after the end";
        EXPECT_FALSE(said.join(QLatin1Char('\n')).contains(QStringLiteral("Named.kelvandrite")))
            << said.join(QLatin1Char('\n')).toStdString();
    }
    test::DeleteTopLevelWindows();
}

// A places file the start could not read (far larger than any the program writes: not the program's) is
// left as it is by the end that follows, which has nothing of the user's to put in its place.
TEST(AnEndBeforeTheStartHasRead, APlacesFileTheStartCouldNotReadIsLeftAsItIs)
{
    const test::SignalsAtTheirDefaults defaults;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString places = dir.filePath(QStringLiteral("places"));
    QByteArray large = UsersPlaces();
    large.append(QByteArray(2 * 1024 * 1024, ' '));
    {
        QFile file(places);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(large), large.size());
    }
    int exits = 0;
    QStringList messages;
    Shell::Hooks hooks;
    hooks.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
    hooks.showMessage = [&messages](const QString& text) { messages << text; };
    hooks.windowPositionsPath = places;
    hooks.exitApplication = [&exits] { ++exits; };
    hooks.tellStandardError = [](const QString&) {};
    {
        Shell shell(MakeWinCollectionFactory(), hooks);
        shell.Start();
        const UnixSignals held([&shell](int) { shell.EndWithoutQuestions(); });
        ASSERT_TRUE(held.installed());
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([&exits] { return exits > 0; }, 90000)) << "the program did not end";
        EXPECT_TRUE(shell.HasEnded());
    }
    test::DeleteTopLevelWindows();
    EXPECT_TRUE(Contents(places) == large) << "the places file was replaced";
}

} // namespace
} // namespace kv
