// A signal to end (SIGTERM at shutdown, SIGHUP from a closed terminal, SIGINT from Ctrl+C) ends the program
// at whatever moment it comes, with the status of an ordinary end, and nothing waits for the user meanwhile:
// a message the end's closes would show goes to standard error, a question open inside a wait is answered as
// its Cancel, and what the end leaves unsaved is named there.
#include "ShellTestSupport.h"
#include "SampledSpecimen.h"
#include "SignalledProgram.h"
#include "app/Shell.h"
#include "app/ToolWindows.h"
#include "app/UnixSignals.h"
#include "app/WindowPositions.h"
#include "base/TickClock.h"
#include "collection/InputHold.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "prefs/WinPreferences.h"
#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {
namespace {

// ---- The program itself ----

using test::RunsTheProgram;

// Whether /proc says the program holds back or catches the signal: from then on the program's own first
// line has run (before it, the signal is the program that started it's to take).
bool HoldsOrCatches(qint64 pid, int signal)
{
    if (!RunsTheProgram(pid)) return false;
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

// Where the program's standard error goes.
enum class StandardError {
    Read,                 // a pipe the test reads to the end
    ReaderGoneAtStart,    // a pipe whose reading end was closed before the program started
    ReaderGoneBeforeEnd,  // a pipe read until the handlers stand, whose reading end is closed before the signal
    FullUntilTheSignal,   // a pipe already full, read only once the signal has been sent
};

// The program itself, started as a terminal starts it whatever this test's own process was started with: a
// script's background job ignores SIGINT and nohup SIGHUP, and the program rightly keeps a signal ignored at
// its start ignored, as it keeps one held back. So every signal is at its default and none is held back in the
// child before it becomes the program.
class Program {
public:
    Program(const QProcessEnvironment& environment, const QStringList& arguments, int standardError)
    {
        std::vector<QByteArray> words{QByteArrayLiteral(KV_PROGRAM_PATH)};
        for (const QString& a : arguments) words.push_back(QFile::encodeName(a));
        std::vector<QByteArray> variables;
        for (const QString& v : environment.toStringList()) variables.push_back(v.toLocal8Bit());
        std::vector<char*> argv, envp;
        for (QByteArray& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        for (QByteArray& v : variables) envp.push_back(v.data());
        envp.push_back(nullptr);
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only calls that may be made between fork and exec.
            struct sigaction byDefault = {};
            byDefault.sa_handler = SIG_DFL;
            sigemptyset(&byDefault.sa_mask);
            for (int signal = 1; signal < NSIG; ++signal)
                if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &byDefault, nullptr);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::dup2(nothing, 0);
            ::dup2(nothing, 1);
            ::dup2(standardError, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(nothing);
    }
    ~Program()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }

    // Whether the program has ended already (killed by a signal it did not mean to take, say).
    bool hasEnded(EndSeen& seen) { return waitForEnd(std::chrono::milliseconds(0), {}, seen); }

    // Waits for the end for up to `guard`, calling `meanwhile` between looks.
    bool waitForEnd(std::chrono::milliseconds guard, const std::function<void()>& meanwhile, EndSeen& seen)
    {
        QElapsedTimer looked;
        looked.start();
        do {
            int status = 0;
            const pid_t got = ::waitpid(pid_, &status, WNOHANG);
            if (got == pid_) {
                ended_ = true;
                seen.bySignal = WIFSIGNALED(status);
                seen.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
                break;
            }
            if (guard.count() == 0) break;
            if (meanwhile) meanwhile();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!ended_ && looked.elapsed() < guard.count());
        seen.ended = ended_;
        return ended_;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Whatever can be read from `fd` now, added to `into` (the fd does not block).
void ReadWhatIsThere(int fd, QByteArray& into)
{
    char bytes[65536];
    for (;;) {
        const ssize_t got = ::read(fd, bytes, sizeof bytes);
        if (got <= 0) return;
        into.append(bytes, got);
    }
}

// Whether the program's main thread is blocked writing to its standard error.
bool WritingToStandardError(pid_t pid)
{
    if (!RunsTheProgram(pid)) return false;
    QFile call(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!call.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> words = call.readAll().split(' ');
    return words.size() > 2 && words[0] == "1" && words[1] == "0x2";
}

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
        // The user's own window places, where the program keeps them (its application-data folder).
        App places;
        places.WInstrumentLeft = 220;
        places.WInstrumentTop = 130;
        const std::string text = WindowPositionsText(places, 400, 300);
        placesBytes = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        const QString placesFile = own.filePath(QStringLiteral("data/Kelvandrite/Kelvandrite/") +
                                                QString::fromUtf8(kWindowPositionsFileName.data(),
                                                                  static_cast<qsizetype>(kWindowPositionsFileName.size())));
        EXPECT_TRUE(own.mkpath(QFileInfo(placesFile).path()));
        QFile placesOut(placesFile);
        EXPECT_TRUE(placesOut.open(QIODevice::WriteOnly) && placesOut.write(placesBytes) == placesBytes.size());
    }

    // A preferences file the start cannot read (larger than any the program writes): the start shows its
    // box over it, and the end must leave it as it is.
    void makePreferencesUnreadable()
    {
        QFile file(preferences);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        preferencesBytes = QByteArray(static_cast<qsizetype>(PreferencesFile::kMaxFileBytes) + 1, 'x');
        ASSERT_EQ(file.write(preferencesBytes), preferencesBytes.size());
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), dir_.filePath(QStringLiteral("state")));
        return env;
    }

    EndSeen run(int signal, std::chrono::microseconds after, std::chrono::microseconds again,
                StandardError standardError = StandardError::Read, QProcessEnvironment env = {})
    {
        if (env.isEmpty()) env = environment();
        EndSeen seen;
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0) return seen;
        int readEnd = ends[0];
        const auto closeRead = [&readEnd] {
            if (readEnd >= 0) ::close(readEnd);
            readEnd = -1;
        };
        const auto closeAll = qScopeGuard(closeRead);
        if (standardError == StandardError::ReaderGoneAtStart) closeRead();
        if (standardError == StandardError::FullUntilTheSignal) {
            // Filled to the last byte, so that the program's first message waits in its write.
            ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
            const QByteArray filler(4096, '.');
            while (::write(ends[1], filler.constData(), static_cast<std::size_t>(filler.size())) > 0) {
            }
            ::fcntl(ends[1], F_SETFL, 0);
        }
        if (readEnd >= 0) ::fcntl(readEnd, F_SETFL, O_NONBLOCK);
        Program program(env, {}, ends[1]);
        ::close(ends[1]);
        if (!program.started()) return seen;
        const pid_t pid = program.pid();
        QByteArray said;
        const auto read = [&] {
            if (readEnd >= 0 && standardError != StandardError::FullUntilTheSignal) ReadWhatIsThere(readEnd, said);
        };
        // Only the program is looked at here, never the clock: a busy machine moves the moment, not the end.
        QElapsedTimer looked;
        looked.start();
        const auto ready = [&] {
            switch (standardError) {
            case StandardError::FullUntilTheSignal:
                // Held in its first message, which Qt writes while the application object is made: after the
                // program's first line and before its handlers stand.
                return WritingToStandardError(pid) && !test::CatchesSignal(pid, signal);
            case StandardError::ReaderGoneBeforeEnd:
                return test::CatchesSignal(pid, signal);
            default:
                return HoldsOrCatches(pid, signal);
            }
        };
        while (!ready() && !program.hasEnded(seen) && looked.elapsed() < 60000) {
            read();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (seen.ended || !ready()) {
            read();
            seen.said = said;
            return seen;
        }
        if (standardError == StandardError::ReaderGoneBeforeEnd) {
            read();
            closeRead();
        }
        std::this_thread::sleep_for(after);
        ::kill(pid, signal);
        if (again.count() >= 0) {
            std::this_thread::sleep_for(again);
            ::kill(pid, signal);
        }
        program.waitForEnd(std::chrono::milliseconds(60000), [&] {
            if (standardError == StandardError::FullUntilTheSignal && readEnd >= 0) ReadWhatIsThere(readEnd, said);
            read();
        }, seen);
        read();
        seen.said = said;
        return seen;
    }

    // The user's window places still there after the end, byte for byte, and no other places file beside them.
    bool placesAsBefore() const
    {
        const QStringList found = positionsFiles();
        bool same = found.size() == 1;
        for (const QString& path : found) {
            QFile file(path);
            same = same && file.open(QIODevice::ReadOnly) && file.readAll() == placesBytes;
        }
        return same;
    }

    bool preferencesAsBefore() const
    {
        QFile file(preferences);
        return file.open(QIODevice::ReadOnly) && file.readAll() == preferencesBytes;
    }

    // The preferences file as it was written before, and the user's window places as they were.
    void expectFilesWhole(const std::string& when) const
    {
        EXPECT_TRUE(preferencesAsBefore()) << when;
        EXPECT_TRUE(placesAsBefore()) << when << ": the user's window places were not kept";
    }

private:
    QStringList positionsFiles() const
    {
        QStringList found;
        QDirIterator places(dir_.filePath(QStringLiteral("data")),
                            {QString::fromUtf8(kWindowPositionsFileName.data(),
                                               static_cast<qsizetype>(kWindowPositionsFileName.size()))},
                            QDir::Files, QDirIterator::Subdirectories);
        while (places.hasNext()) found << places.next();
        return found;
    }

    QTemporaryDir dir_;
    QString preferences;
    QByteArray preferencesBytes;
    QByteArray placesBytes;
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

// Nothing the program writes ends it: with its standard error a pipe that no one reads any more, from its start
// on or from just before the signal, each signal ends it as an ordinary end does, through its closes and
// Shutdown(): status 0, the window places written, the preferences file as the end leaves it. Over the start's
// box about an unreadable preferences file too, whose text the end writes there, and which leaves the file as
// it found it.
TEST(NothingTheProgramWritesEndsIt, NotAStandardErrorThatNoOneReads)
{
    using std::chrono::microseconds;
    for (const bool startBox : {false, true})
        for (const SignalCase& c : {SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGINT", SIGINT}})
            for (const StandardError standardError :
                 {StandardError::Read, StandardError::ReaderGoneAtStart, StandardError::ReaderGoneBeforeEnd}) {
                const std::string when =
                    std::string(c.name) + (startBox ? " over the start's box" : "") +
                    (standardError == StandardError::Read                ? ", standard error read"
                     : standardError == StandardError::ReaderGoneAtStart ? ", standard error's reader gone at the start"
                                                                          : ", standard error's reader gone before the signal");
                OwnRun run;
                if (startBox) run.makePreferencesUnreadable();
                const EndSeen seen = run.run(c.signal, microseconds(0), microseconds(-1), standardError);
                ASSERT_TRUE(seen.ended) << when << ": the program did not end";
                EXPECT_FALSE(seen.bySignal) << when << ": killed by signal " << -seen.status;
                EXPECT_EQ(seen.status, 0) << when;
                run.expectFilesWhole(when);
                if (startBox && standardError == StandardError::Read) {
                    EXPECT_TRUE(seen.said.contains("Kelvandrite: The preferences file could not be read"))
                        << when << "\n" << seen.said.toStdString();
                }
            }
}

// Nor what Qt writes while the application object is made (here its account of its plugins): with standard
// error a pipe whose reader was gone before the program started, those writes fail quietly too, and each
// signal ends the program as an ordinary end does.
TEST(NothingTheProgramWritesEndsIt, NotQtsOwnMessagesWhileTheApplicationObjectIsMade)
{
    using std::chrono::microseconds;
    for (const SignalCase& c : {SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGINT", SIGINT}}) {
        OwnRun run;
        QProcessEnvironment env = run.environment();
        env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        const EndSeen seen = run.run(c.signal, microseconds(0), microseconds(-1), StandardError::ReaderGoneAtStart, env);
        ASSERT_TRUE(seen.ended) << c.name << ": the program did not end";
        EXPECT_FALSE(seen.bySignal) << c.name << ": killed by signal " << -seen.status;
        EXPECT_EQ(seen.status, 0) << c.name;
        run.expectFilesWhole(c.name);
    }
}

// A signal that comes after the program's first line and before its handlers stand waits for them, and ends
// the program as at any other moment. The program is held at that moment by its own first message (Qt's
// account of its plugins, asked for by QT_DEBUG_PLUGINS, written while the application object is made) into a
// standard error that is full until the signal has been sent.
TEST(SignalBeforeTheHandlers, WaitsForThemAndEndsTheProgramWithStatusZero)
{
    using std::chrono::microseconds;
    for (const SignalCase& c : {SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGINT", SIGINT}}) {
        OwnRun run;
        QProcessEnvironment env = run.environment();
        env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        const EndSeen seen = run.run(c.signal, microseconds(0), microseconds(-1), StandardError::FullUntilTheSignal, env);
        ASSERT_TRUE(seen.ended) << c.name << ": never held in a message before its handlers, or never ended";
        EXPECT_FALSE(seen.bySignal) << c.name << ": killed by signal " << -seen.status;
        EXPECT_EQ(seen.status, 0) << c.name;
        run.expectFilesWhole(c.name);
    }
}

// A signal taken while the start's box waits, on a machine so busy that the end's own retry is due by the time
// the box has been answered: the end runs inside the box's event loop, before the program's own, and leaves
// the program no loop to run. It ends with status 0 at once; a loop entered after the end would wait for ever
// (here a minute, and the test fails). The preload makes every wait of the program's main thread for events
// come late, as such a machine does.
TEST(SignalInTheStartsBox, EndsTheProgramBeforeItsEventLoopWithStatusZero)
{
    using std::chrono::microseconds;
    for (const SignalCase& c : {SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGINT", SIGINT}}) {
        OwnRun run;
        run.makePreferencesUnreadable();
        QProcessEnvironment env = run.environment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KV_SLOW_POLL_PATH));
        // A sanitized program wants its runtime first among its libraries: the preload comes before it, and
        // hands each wait on to the library after it, the runtime's own interceptor among them.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
        const EndSeen seen = run.run(c.signal, microseconds(0), microseconds(-1), StandardError::Read, env);
        ASSERT_TRUE(seen.ended) << c.name << ": the program did not end";
        EXPECT_FALSE(seen.bySignal) << c.name << ": killed by signal " << -seen.status;
        EXPECT_EQ(seen.status, 0) << c.name;
        EXPECT_TRUE(seen.said.contains("Kelvandrite: The preferences file could not be read"))
            << c.name << ": the end did not answer the start's box\n" << seen.said.toStdString();
        EXPECT_TRUE(run.preferencesAsBefore()) << c.name;
    }
}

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

    const test::SignalsAtTheirDefaults defaults_;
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
    // The file, then the file system's reason, so that whoever reads it knows what to mend.
    const QString reason = QStringLiteral("\"%1\" is not a regular file").arg(QFileInfo(path).fileName());
    EXPECT_NE(Told().find((QDir::toNativeSeparators(path) + QLatin1Char('\n') + reason).toStdString()), std::string::npos)
        << Told();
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

// Long work under way, its dialog showing a running operation, asks a question when SIGTERM comes: the question
// is answered as its Cancel while the work holds the input off, the work runs on to its end, and the program
// ends after it.
TEST_F(NothingWaitsAtASignal, AQuestionUnderLongWorkIsAnsweredAsCancel)
{
    const UnixSignals held([this](int) { shell->EndWithoutQuestions(); });
    ASSERT_TRUE(held.installed());
    const NoQuestionForEver watch;
    int answer = -1;
    bool heldAtTheQuestion = false;
    bool endedInsideTheWork = false;
    bool workedToItsEnd = false;
    {
        const LongWork work;
        ProgressOperation operation(QStringLiteral("Reading"), 10);
        operation.advance(3);
        ASSERT_EQ(raise(SIGTERM), 0);
        QTimer::singleShot(0, [&] { heldAtTheQuestion = InputHold::Instance().longWork(); });
        answer = QMessageBox::question(nullptr, QStringLiteral("Kelvandrite"),
                                       QStringLiteral("Replace the specimens that have the same names?"),
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        endedInsideTheWork = exits > 0;
        operation.advance(10);
        workedToItsEnd = true;
    }
    EXPECT_TRUE(heldAtTheQuestion) << "the question was not asked under the work's hold";
    EXPECT_EQ(answer, QMessageBox::Cancel);
    EXPECT_TRUE(workedToItsEnd);
    EXPECT_FALSE(endedInsideTheWork) << "the end came while the work's code was on the stack";
    EXPECT_TRUE(QTest::qWaitFor([this] { return exits > 0; }, 90000)) << "the program did not end after the work";
    EXPECT_EQ(exits, 1);
    EXPECT_NE(Told().find("Replace the specimens that have the same names?"), std::string::npos) << Told();
}

// A Save / Discard / Cancel box open when SIGINT comes, Save its first and default button: it is answered as
// its Cancel, never as Save nor Discard.
TEST_F(NothingWaitsAtASignal, ASaveDiscardCancelBoxIsAnsweredAsCancel)
{
    const UnixSignals held([this](int) { shell->EndWithoutQuestions(); });
    ASSERT_TRUE(held.installed());
    const NoQuestionForEver watch;
    QTimer::singleShot(0, [] { raise(SIGINT); });
    const QMessageBox::StandardButton answer =
        QMessageBox::warning(nullptr, QStringLiteral("Kelvandrite"), QStringLiteral("Save the changes to \"Tiles\"?"),
                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    EXPECT_EQ(answer, QMessageBox::Cancel);
    EXPECT_TRUE(QTest::qWaitFor([this] { return exits > 0; }, 90000)) << "the program did not end";
    EXPECT_EQ(exits, 1);
    EXPECT_NE(Told().find("Save the changes to \"Tiles\"?"), std::string::npos) << Told();
}

// An end that ran before the event loop (a signal taken while start-up waited on a message) asked a loop that
// was not running yet to return: the program's run then enters none, and its status is an ordinary end's. A
// loop entered would wait for ever; here it is ended after a minute and the test fails.
TEST_F(NothingWaitsAtASignal, AnEndBeforeTheEventLoopLeavesNoLoopToRun)
{
    {
        const UnixSignals held([this](int) { shell->EndWithoutQuestions(); });
        ASSERT_TRUE(held.installed());
        ASSERT_EQ(raise(SIGTERM), 0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return exits > 0; }, 90000)) << "the program did not end";
    }
    ASSERT_TRUE(shell->HasEnded());
    bool loopRan = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&loopRan] {
        loopRan = true;
        QCoreApplication::exit(1);
    });
    guard.start(60000);
    EXPECT_EQ(shell->RunEventLoop(), 0);
    EXPECT_FALSE(loopRan) << "the event loop ran after the end";
}

// The process's standard error a pipe for as long as the object lives, read by the test or with no reader at
// all, then as it was; SIGPIPE as the program's first line leaves it and let through on this thread (the test
// program may have been started with it held back), then as it was.
class StandardErrorPipe {
public:
    explicit StandardErrorPipe(bool read)
    {
        sigaction(SIGPIPE, nullptr, &pipeBefore_);
        UnixSignals::WritesWithNoReaderFailQuietly();
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_UNBLOCK, &pipe, &maskBefore_);
        std::fflush(stderr);
        saved_ = ::dup(2);
        int ends[2] = {-1, -1};
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
        ::dup2(ends[1], 2);
        ::close(ends[1]);
        readEnd_ = ends[0];
        if (!read) {
            ::close(readEnd_);
            readEnd_ = -1;
        }
    }
    ~StandardErrorPipe()
    {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        if (readEnd_ >= 0) ::close(readEnd_);
        pthread_sigmask(SIG_SETMASK, &maskBefore_, nullptr);
        sigaction(SIGPIPE, &pipeBefore_, nullptr);
    }
    StandardErrorPipe(const StandardErrorPipe&) = delete;
    StandardErrorPipe& operator=(const StandardErrorPipe&) = delete;

    QByteArray said()
    {
        if (readEnd_ >= 0) ReadWhatIsThere(readEnd_, said_);
        return said_;
    }

private:
    int saved_ = -1;
    int readEnd_ = -1;
    QByteArray said_;
    struct sigaction pipeBefore_ = {};
    sigset_t maskBefore_;
};

// SIGINT as the program takes it, ending the shell without questions, with the process's standard error a pipe
// (read or not) meanwhile: what the end said there.
QByteArray SaidAtSIGINT(std::unique_ptr<Shell>& shell, const int& exits, bool read)
{
    StandardErrorPipe standardError(read);
    const UnixSignals held([&shell](int) { shell->EndWithoutQuestions(); });
    EXPECT_TRUE(held.installed());
    EXPECT_EQ(raise(SIGINT), 0);
    EXPECT_TRUE(QTest::qWaitFor([&exits] { return exits > 0; }, 90000)) << "the program did not end";
    return standardError.said();
}

// SIGINT with a changed collection, the end writing to the process's own standard error: read, it names the
// collection; with no reader, the write fails quietly and the end goes on through the closes to the window
// places, once, as with a reader.
TEST(NothingTheProgramWritesEndsIt, AChangedCollectionAtSIGINTWithStandardErrorUnread)
{
    const test::SignalsAtTheirDefaults defaults;
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "standard error read" : "standard error with no reader");
        QTemporaryDir dir;
        int exits = 0;
        QStringList messages;
        Shell::Hooks hooks;
        hooks.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
        hooks.showMessage = [&messages](const QString& text) { messages << text; };
        hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
        hooks.exitApplication = [&exits] { ++exits; };
        auto shell = std::make_unique<Shell>(MakeWinCollectionFactory(), hooks);
        shell->Start();
        CollectionWindowHandle* handle = shell->NewUntitledCollection();
        ASSERT_NE(handle, nullptr);
        QPointer<WinCollection> changed = qobject_cast<WinCollection*>(handle->window());
        ASSERT_NE(changed, nullptr);
        changed->addSpecimen(test::SampledSpecimen("Tile", SpectrumType::Reflective, [](double) { return 0.5; }));
        const QString title = DisplayedWindowTitle(changed);
        const QByteArray said = SaidAtSIGINT(shell, exits, read);
        EXPECT_EQ(exits, 1);
        EXPECT_TRUE(shell->HasEnded());
        App positions;
        EXPECT_EQ(ReadWindowPositions(positions, hooks.windowPositionsPath), PositionsReadStatus::Read);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        if (read) {
            EXPECT_TRUE(said.contains(QStringLiteral("Kelvandrite: The changes to \"%1\" were not saved.\n").arg(title).toLocal8Bit()))
                << said.toStdString();
        }
        shell.reset();
        test::DeleteTopLevelWindows();
    }
}

// A collection name that holds two line ends in a row comes out on standard error line for line: the empty
// line between them is said as well, with the program's name alone, so that the name reads back as written.
TEST(NothingTheProgramWritesEndsIt, AnUnsavedNameKeepsItsEmptyLinesOnStandardError)
{
    const test::SignalsAtTheirDefaults defaults;
    QTemporaryDir dir;
    int exits = 0;
    Shell::Hooks hooks;
    hooks.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
    hooks.showMessage = [](const QString&) {};
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
    hooks.exitApplication = [&exits] { ++exits; };
    auto shell = std::make_unique<Shell>(MakeWinCollectionFactory(), hooks);
    shell->Start();
    CollectionWindowHandle* handle = shell->NewTitledCollection(QStringLiteral("Tiles\n\nsecond set"));
    ASSERT_NE(handle, nullptr);
    auto* changed = qobject_cast<WinCollection*>(handle->window());
    ASSERT_NE(changed, nullptr);
    changed->addSpecimen(test::SampledSpecimen("Tile", SpectrumType::Reflective, [](double) { return 0.5; }));
    const QByteArray said = SaidAtSIGINT(shell, exits, true);
    EXPECT_TRUE(said.contains("Kelvandrite: The changes to \"Tiles\n"
                              "Kelvandrite: \n"
                              "Kelvandrite: second set\" were not saved.\n"))
        << said.toStdString();
    shell.reset();
    test::DeleteTopLevelWindows();
}

// A write to a standard error that no one reads fails, and that is all: the program runs on until a signal asks
// it to end. The quiet SIGPIPE and the signals' handlers stand as the program sets them up, and the signals
// reach the program in the order they came, so that a closed pipe taken as a request to end would come first.
TEST(NothingTheProgramWritesEndsIt, AWriteWithNoReaderIsNoRequestToEnd)
{
    const test::SignalsAtTheirDefaults defaults;
    StandardErrorPipe standardError(false);
    std::vector<int> received;
    const UnixSignals held([&received](int signal) { received.push_back(signal); });
    ASSERT_TRUE(held.installed());
    static constexpr char kLine[] = "Kelvandrite: a line no one reads\n";
    errno = 0;
    EXPECT_EQ(::write(2, kLine, sizeof kLine - 1), -1);
    EXPECT_EQ(errno, EPIPE);
    std::fputs(kLine, stderr);
    std::fflush(stderr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty()) << "the write asked for an end";
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&received] { return !received.empty(); }, 90000)) << "the signal never came";
    EXPECT_EQ(received, std::vector<int>{SIGTERM});
}

// The way a closed pipe is met stays the program's own: a program started from it by a plain fork and exec
// (QProcess sets SIGPIPE back by itself) meets one as any program does, its SIGPIPE at the default and not
// ignored.
TEST(NothingTheProgramWritesEndsIt, AProgramStartedFromItMeetsAClosedPipeAsUsual)
{
    struct sigaction before = {};
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &before), 0);
    const auto restore = qScopeGuard([&before] { sigaction(SIGPIPE, &before, nullptr); });
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ASSERT_EQ(sigaction(SIGPIPE, &byDefault, nullptr), 0);
    UnixSignals::WritesWithNoReaderFailQuietly();
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    char cat[] = "/bin/cat";
    char status[] = "/proc/self/status";
    char* argv[] = {cat, status, nullptr};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(ends[1], 1);
        ::execve(argv[0], argv, environ);
        ::_exit(127);
    }
    ::close(ends[1]);
    QByteArray said;
    char bytes[4096];
    for (ssize_t got; (got = ::read(ends[0], bytes, sizeof bytes)) > 0;) said.append(bytes, got);
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    const unsigned long long bit = 1ULL << (SIGPIPE - 1);
    bool seen = false;
    for (const QByteArray& line : said.split('\n'))
        if (line.startsWith("SigIgn:")) {
            seen = true;
            EXPECT_EQ(line.mid(7).trimmed().toULongLong(nullptr, 16) & bit, 0ULL) << "SIGPIPE ignored in the child";
        }
    EXPECT_TRUE(seen) << said.toStdString();
}

} // namespace
} // namespace kv
