// The end at a signal writes the standing box's message to standard error as the message was written: the
// real program on a real X server of its own (1024 x 768), started on a damaged collection file whose name is
// 215 characters with no space or hyphen, so that the box shows the name broken over lines; SIGTERM while the
// refusal stands.
#include "SignalledProgram.h"
#include "display/VirtualDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace kv {
namespace {

// Whether a window of that title is shown on the display, as xdotool finds it.
bool Shown(const std::string& display, const QString& title)
{
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    search.setProcessEnvironment(environment);
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title});
    search.waitForFinished(30000);
    return search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
}

TEST(EndOverALongName, StandardErrorHoldsTheMessageAsWritten)
{
    const StartedXvfb server = StartXvfb(30, "1024x768x24");
    if (server.display.empty())
        GTEST_SKIP() << "no X server could be started: " << server.failure;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QString name = QStringLiteral("Spectra");
    for (int i = 0; i < 204; ++i)
        name += QChar(u'0' + i % 10);
    name += QStringLiteral(".kvc");
    ASSERT_EQ(name.size(), 215);
    const QString path = home.filePath(name);
    {
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("\x00\x07garbage that is not a collection file", 40);
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server.display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // Built with the sanitizers, the program on X meets a leak of Qt's own platform start (tests/lsan.supp):
    // its stack is taken with the full unwinder, so that the frame the suppression names is in it whatever
    // frame pointers the Qt of the machine was built with.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("fast_unwind_on_malloc=0"));
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([] { test::SignalsOfTheEndAtTheirDefaults(); });
    program.start(QStringLiteral(KV_PROGRAM_PATH), {path});
    ASSERT_TRUE(program.waitForStarted(30000));
    // The refusal's box, titled with the program's name alone (the start window's title carries its version).
    QElapsedTimer waited;
    waited.start();
    bool standing = false;
    while (!(standing = Shown(server.display, QStringLiteral("^Kelvandrite$"))) && waited.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_TRUE(standing) << "the refusal never showed";
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray said = program.readAllStandardError();
    const QByteArray expected = "Kelvandrite: " + name.toUtf8() +
                                ": ** Error ** The file is not a collection file that this program can read";
    EXPECT_TRUE(said.contains(expected)) << said.toStdString();
    EXPECT_FALSE(said.contains("\xE2\x80\x8B")) << "a zero-width space on standard error";
    kv::EndServer(server.pid);
}

} // namespace
} // namespace kv
