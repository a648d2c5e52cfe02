// A signal to end (SIGTERM at shutdown, SIGHUP from a closed terminal, SIGINT from Ctrl+C) ends the program
// at whatever moment it comes, with the status of an ordinary end, and nothing waits for the user meanwhile:
// a message the end's closes would show goes to standard error, a question open inside a wait is answered as
// its Cancel, and what the end leaves unsaved is named there.
#include "ShellTestSupport.h"
#include "SampledSpecimen.h"
#include "app/Shell.h"
#include "app/ToolWindows.h"
#include "app/UnixSignals.h"
#include "app/WindowPositions.h"
#include "base/TickClock.h"
#include "collection/WinCollection.h"
#include "prefs/WinPreferences.h"
#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace kv {
namespace {

// ---- The program itself ----

// Whether /proc says the program holds back or catches the signal: from then on the program's own first
// line has run (before it, the signal is the program that started it's to take).
bool HoldsOrCatches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    const unsigned long long bit = 1ULL << (signal - 1);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:") || line.startsWith("SigCgt:"))
            if (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit) return true;
    return false;
}

struct EndSeen {
    bool ended = false;
    int status = -1;
    bool bySignal = false;
    QByteArray said;
};

// The program started offscreen in folders of its own, with a preferences file written before; `signal`
// sent `after` its first line has run, and again `again` later when that is not negative.
class OwnRun {
public:
    OwnRun()
    {
        const QDir own(dir_.path());
        for (const char* sub : {"config", "data", "state"}) own.mkpath(QString::fromLatin1(sub));
        preferences = own.filePath(QStringLiteral("config/") + QString::fromUtf8(PreferencesFile::kFileName.data(),
                                                                                 static_cast<qsizetype>(PreferencesFile::kFileName.size())));
        App written;
        written.SearchTolerance = 0.125;
        EXPECT_TRUE(WritePreferences(written, preferences));
        QFile file(preferences);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        preferencesBytes = file.readAll();
    }

    EndSeen run(int signal, std::chrono::microseconds after, std::chrono::microseconds again)
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), dir_.filePath(QStringLiteral("state")));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(QStringLiteral(KV_PROGRAM_PATH), {});
        EndSeen seen;
        if (!program.waitForStarted(60000)) return seen;
        const qint64 pid = program.processId();
        // Only the program is looked at here, never the clock: a busy machine moves the moment, not the end.
        QElapsedTimer looked;
        looked.start();
        while (!HoldsOrCatches(pid, signal) && looked.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::this_thread::sleep_for(after);
        ::kill(static_cast<pid_t>(pid), signal);
        if (again.count() >= 0) {
            std::this_thread::sleep_for(again);
            ::kill(static_cast<pid_t>(pid), signal);
        }
        seen.ended = program.waitForFinished(60000);
        if (!seen.ended) {
            program.kill();
            program.waitForFinished(60000);
            return seen;
        }
        seen.bySignal = program.exitStatus() == QProcess::CrashExit;
        seen.status = program.exitCode();
        seen.said = program.readAllStandardError();
        return seen;
    }

    // The preferences file as it was written before, and the window places (when the end wrote them) whole.
    void expectFilesWhole(const std::string& when) const
    {
        QFile file(preferences);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << when;
        EXPECT_EQ(file.readAll(), preferencesBytes) << when;
        QDirIterator places(dir_.filePath(QStringLiteral("data")),
                            {QString::fromUtf8(kWindowPositionsFileName.data(),
                                               static_cast<qsizetype>(kWindowPositionsFileName.size()))},
                            QDir::Files, QDirIterator::Subdirectories);
        while (places.hasNext()) {
            App read;
            EXPECT_EQ(ReadWindowPositions(read, places.next()), PositionsReadStatus::Read) << when;
        }
    }

private:
    QTemporaryDir dir_;
    QString preferences;
    QByteArray preferencesBytes;
};

struct SignalCase {
    const char* name;
    int signal;
    friend void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }
};

class SignalAtAnyMoment : public testing::TestWithParam<SignalCase> {};

// From the program's first line, through its start, its run and its end: each moment ends it with status 0;
// and a second signal just after the first (while the first's end runs, as the event loop returns, while the
// program's objects go) is taken by the end under way.
TEST_P(SignalAtAnyMoment, EndsTheProgramWithStatusZero)
{
    using std::chrono::microseconds;
    const int signal = GetParam().signal;
    OwnRun run;
    struct Moment {
        microseconds after;
        microseconds again;
    };
    std::vector<Moment> moments;
    for (const int us : {0, 200, 1000, 3000, 6000, 10000, 15000, 25000, 50000, 100000, 300000})
        moments.push_back({microseconds(us), microseconds(-1)});
    for (const int us : {0, 100, 1000, 3000, 8000, 15000, 30000})
        moments.push_back({microseconds(300000), microseconds(us)});
    for (const Moment& m : moments) {
        const std::string when = std::string(GetParam().name) + " " + std::to_string(m.after.count()) + " us after the first line" +
                                 (m.again.count() >= 0 ? ", again " + std::to_string(m.again.count()) + " us later" : "");
        const EndSeen seen = run.run(signal, m.after, m.again);
        ASSERT_TRUE(seen.ended) << when << ": the program did not end";
        EXPECT_FALSE(seen.bySignal) << when << ": killed by the signal";
        EXPECT_EQ(seen.status, 0) << when << "\n" << seen.said.toStdString();
        run.expectFilesWhole(when);
    }
}

INSTANTIATE_TEST_SUITE_P(EachSignal, SignalAtAnyMoment,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP},
                                         SignalCase{"SIGINT", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name + 3); });

// ---- Inside the program: nothing waits for the user ----

// A question that nothing answers would hold the test for ever: after a minute it is closed and the test
// fails.
class NoQuestionForEver {
public:
    NoQuestionForEver()
    {
        QObject::connect(&look_, &QTimer::timeout, [this] {
            if (!clock_.isValid()) clock_.start();
            if (QWidget* modal = QApplication::activeModalWidget(); modal && clock_.elapsed() > 60000) {
                ADD_FAILURE() << "a question waited for the user: " << modal->windowTitle().toStdString();
                if (auto* box = qobject_cast<QMessageBox*>(modal)) box->done(QMessageBox::Cancel);
                else modal->close();
            }
        });
        look_.start(100);
    }

private:
    QTimer look_;
    QElapsedTimer clock_;
};

class NothingWaitsAtASignal : public test::StartedShell {
protected:
    void SetUp() override
    {
        test::StartedShell::SetUp();
        // A folder where the preferences file should be, for the tests that need an unwritable one.
        qputenv("HOME", QFile::encodeName(home_.path()));
    }
    void TearDown() override
    {
        test::StartedShell::TearDown();
        qputenv("HOME", oldHome_);
    }
    std::string Told() const { return told.join(QLatin1Char('\n')).toStdString(); }

    const QByteArray oldHome_ = qgetenv("HOME");
    QTemporaryDir home_;
};

// Preferences open over a preferences file that cannot be written, then SIGTERM: the end closes Preferences,
// whose close would show its error in a box; the program ends instead, and the message, naming the file, is on
// standard error.
TEST_F(NothingWaitsAtASignal, APreferencesWriteErrorGoesToStandardErrorAndTheProgramEnds)
{
    const QString path = PreferencesFile::DefaultPath();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside"))) << "a folder stands at the file's place";
    ASSERT_NE(shell->ShowToolWindow(QStringLiteral("WinPreferences")), nullptr);
    const NoQuestionForEver watch;
    {
        const UnixSignals held([this](int) { shell->EndWithoutQuestions(); });
        ASSERT_TRUE(held.installed());
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return exits > 0; }, 90000)) << "the program did not end";
    }
    EXPECT_EQ(exits, 1);
    EXPECT_NE(Told().find("Unable to save the preferences file."), std::string::npos) << Told();
    EXPECT_NE(Told().find(QDir::toNativeSeparators(path).toStdString()), std::string::npos) << Told();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(WinToolsInstance()->isVisible());
}

// A question asked inside an instrument wait (under its progress window) when SIGTERM comes: answered as its
// Cancel, the wait runs on to its own deadline, and the program ends after it.
TEST_F(NothingWaitsAtASignal, AQuestionInsideAnInstrumentWaitIsAnsweredAsCancel)
{
    ManualTicks ticks;
    TickClock::setTickSource(ticks.source());
    const auto realClock = qScopeGuard([] { TickClock::setTickSource({}); });
    const UnixSignals held([this](int) { shell->EndWithoutQuestions(); });
    ASSERT_TRUE(held.installed());
    const NoQuestionForEver watch;
    int answer = -1;
    bool endedInsideTheWait = false;
    std::int64_t waited = 0;
    {
        InstrumentWait wait("Measuring...");
        const TickDeadline deadline(180); // three seconds of the instrument's time
        while (!deadline.expired()) {
            ticks.advance(1);
            ++waited;
            if (InstrumentWait::Pulse(Ticks())) break;
            if (waited == 60) {
                QTimer::singleShot(0, [] { raise(SIGTERM); });
                answer = QMessageBox::question(nullptr, QStringLiteral("Kelvandrite"),
                                               QStringLiteral("The instrument reports a low lamp. Measure anyway?"),
                                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            }
            endedInsideTheWait = endedInsideTheWait || exits > 0;
        }
    }
    EXPECT_EQ(answer, QMessageBox::Cancel);
    EXPECT_GE(waited, 180) << "the wait was cut short";
    EXPECT_FALSE(endedInsideTheWait) << "the end came while the wait's code was on the stack";
    EXPECT_TRUE(QTest::qWaitFor([this] { return exits > 0; }, 90000)) << "the program did not end after the wait";
    EXPECT_EQ(exits, 1);
    EXPECT_NE(Told().find("Measure anyway?"), std::string::npos) << Told();
}

// SIGINT (Ctrl+C in the terminal) with two changed collections and an unchanged one: each changed one is
// named on standard error, one line each; the unchanged one is not.
TEST_F(NothingWaitsAtASignal, WhatTheEndLeavesUnsavedIsNamed)
{
    std::vector<QPointer<WinCollection>> windows;
    for (const bool changed : {true, false, true}) {
        CollectionWindowHandle* handle = shell->NewUntitledCollection();
        ASSERT_NE(handle, nullptr);
        auto* window = qobject_cast<WinCollection*>(handle->window());
        ASSERT_NE(window, nullptr);
        if (changed)
            window->addSpecimen(test::SampledSpecimen("Tile", SpectrumType::Reflective, [](double) { return 0.5; }));
        windows.emplace_back(window);
    }
    const UnixSignals held([this](int) { shell->EndWithoutQuestions(); });
    ASSERT_TRUE(held.installed());
    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return exits > 0; }, 90000)) << "the program did not end";
    QStringList named;
    for (const QPointer<WinCollection>& w : windows) named << DisplayedWindowTitle(w);
    EXPECT_EQ(told, (QStringList{QStringLiteral("The changes to \"%1\" were not saved.").arg(named[0]),
                                 QStringLiteral("The changes to \"%1\" were not saved.").arg(named[2])}));
}

} // namespace
} // namespace kv
