// The program itself, ended by a signal while its start waits on the message
// about an unreadable preferences file: the signal answers the message, and the
// end that follows must find nothing of the user's read. The window places file
// stays as it was, by bytes and by inode, whatever it held (a hand-written file
// of two records with LF line ends, a palette place from a larger screen than
// this one, the program's own nine records), and where there was none, none is
// made; no other file of the user's is made or replaced either.
#include "SignalledProgram.h"
#include "app/WindowPositions.h"
#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace kv
{
namespace
{

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A file as the end may leave it: its bytes, and which file it is (a file
// written anew under the same name is another inode, and another change time).
struct FileSeen {
    QByteArray bytes;
    ino_t inode = 0;
    std::int64_t changed = 0; // ns
    bool folder = false;
    bool operator==(const FileSeen&) const = default;
};

// Every file and folder in the user's settings and data folders (where the
// preferences, the recent collections and the window places are kept), by its
// path under `root`.
std::map<QString, FileSeen> Tree(const QString& root)
{
    std::map<QString, FileSeen> seen;
    for (const char* folder : {"config", "data"}) {
        QDirIterator it(QDir(root).filePath(QString::fromLatin1(folder)),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat info {
            };
            if (::lstat(QFile::encodeName(path).constData(), &info) != 0) continue;
            FileSeen file;
            file.inode = info.st_ino;
            file.folder = S_ISDIR(info.st_mode);
            if (!file.folder) {
                file.changed = std::int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
                QFile read(path);
                file.bytes = read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("(not readable)");
            }
            seen[QDir(root).relativeFilePath(path)] = file;
        }
    }
    return seen;
}

std::string Differences(const std::map<QString, FileSeen>& before, const std::map<QString, FileSeen>& after)
{
    std::string said;
    for (const auto& [path, file] : after) {
        const auto was = before.find(path);
        if (was == before.end())
            said += "made: " + path.toStdString() + " holding \"" + file.bytes.toStdString() + "\"\n";
        else if (was->second.bytes != file.bytes)
            said += "rewritten: " + path.toStdString() + " now \"" + file.bytes.toStdString() + "\"\n";
        else if (was->second.inode != file.inode || was->second.changed != file.changed)
            said += "replaced by the same bytes: " + path.toStdString() + "\n";
    }
    for (const auto& [path, file] : before)
        if (after.count(path) == 0) said += "gone: " + path.toStdString() + "\n";
    return said;
}

struct PlacesKind {
    const char* name;
    std::optional<QByteArray> bytes; // none: no places file
};

struct SignalKind {
    const char* name;
    int signal;
};

struct Ended {
    bool ended = false;
    bool normally = false;
    int status = -1;
    QByteArray said;
};

// One run of the program in folders of its own, with a folder where its
// preferences file should be and the places file as `kind` has it; `signal`
// sent `after` the program's handlers stand.
class BoxAtTheStart
{
public:
    explicit BoxAtTheStart(const PlacesKind& kind)
    {
        const QDir own(dir_.path());
        for (const char* sub : {"config", "data", "state", "run"}) own.mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(own.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        own.mkpath(QStringLiteral("config/") + FromView(PreferencesFile::kFileName));
        // Qt's application-data folder for the organisation and application the
        // program names.
        own.mkpath(QStringLiteral("data/Kelvandrite/Kelvandrite"));
        if (kind.bytes) {
            QFile file(
                own.filePath(QStringLiteral("data/Kelvandrite/Kelvandrite/") + FromView(kWindowPositionsFileName)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(*kind.bytes) == kind.bytes->size());
        }
    }

    QString folders() const { return dir_.path(); }

    Ended endAfter(int signal, std::chrono::milliseconds after) const
    {
        Ended seen;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), dir_.filePath(QStringLiteral("state")));
        program.setProcessEnvironment(env);
        program.setChildProcessModifier(test::SignalsOfTheEndAtTheirDefaults);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.start(QStringLiteral(KV_PROGRAM_PATH), {});
        if (!program.waitForStarted(60000)) return seen;
        const qint64 pid = program.processId();
        // Only the program is looked at, never the clock: a busy machine moves the
        // moment, not the order, as the program takes a signal only from an event
        // loop, and its start's first one is the message's.
        QElapsedTimer looked;
        looked.start();
        while (!test::CatchesSignal(pid, signal) && program.state() == QProcess::Running && looked.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::this_thread::sleep_for(after);
        ::kill(static_cast<pid_t>(pid), signal);
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished(60000);
            return seen;
        }
        seen.ended = true;
        seen.normally = program.exitStatus() == QProcess::NormalExit;
        seen.status = program.exitCode();
        seen.said = program.readAllStandardError();
        return seen;
    }

private:
    QTemporaryDir dir_;
};

TEST(AnEndBeforeThePlacesAreRead, LeavesThePlacesFileAsItWasOrNoneWhereThereWasNone)
{
    using std::chrono::milliseconds;
    App own;
    own.WInstrumentLeft = 220;
    own.WInstrumentTop = 130;
    const std::string ownText = WindowPositionsText(own, 400, 300);
    const PlacesKind kinds[] = {
        {"a hand-written file of two records, LF", QByteArray("WinTools\t400\t300\nWinInstrument\t220\t130\n")},
        {"a palette place from a larger screen", QByteArray("WinTools\t3000\t2000\r\n")},
        {"the program's own nine records", QByteArray(ownText.data(), static_cast<qsizetype>(ownText.size()))},
        {"no places file", std::nullopt},
    };
    const SignalKind signalKinds[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
    for (const PlacesKind& kind : kinds)
        for (const SignalKind& signal : signalKinds)
            // As the handlers stand (the signal waits for the message's loop), and with the message up.
            for (const milliseconds after : {milliseconds(0), milliseconds(300)}) {
                const std::string when = std::string(kind.name) + ", " + signal.name + " " +
                                         std::to_string(after.count()) + " ms after the handlers stood";
                const BoxAtTheStart run(kind);
                const std::map<QString, FileSeen> before = Tree(run.folders());
                const Ended seen = run.endAfter(signal.signal, after);
                ASSERT_TRUE(seen.ended) << when << ": the program did not end";
                EXPECT_TRUE(seen.normally) << when << ": killed by the signal";
                EXPECT_EQ(seen.status, 0) << when;
                EXPECT_TRUE(seen.said.contains("Kelvandrite: The preferences file could not be read"))
                    << when << ": the start showed no message, so nothing was tried\n"
                    << seen.said.toStdString();
                EXPECT_EQ(Differences(before, Tree(run.folders())), "") << when;
            }
}

} // namespace
} // namespace kv
