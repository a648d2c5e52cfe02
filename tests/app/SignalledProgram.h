#pragma once
// The program itself, started as a terminal starts it, for the tests of what
// its ends leave behind.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <csignal>

namespace kv::test
{

// Whether the process runs the program already: between its fork and its exec
// it is still a copy of the test, and a fork that holds back every signal until
// it has returned (as the C library of Debian 13 does) shows them all blocked
// there, long before the program's own first line.
inline bool RunsTheProgram(qint64 pid)
{
    static const QString program = QFileInfo(QStringLiteral(KV_PROGRAM_PATH)).canonicalFilePath();
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == program;
}

// Whether /proc says the program has a handler of its own for the signal: from
// then on a signal is the program's to take, and its end is the one under test.
inline bool CatchesSignal(qint64 pid, int signal)
{
    if (!RunsTheProgram(pid)) return false;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    const unsigned long long bit = 1ULL << (signal - 1);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit) != 0;
    return false;
}

// What a child started through QProcess needs before it becomes the program:
// every signal of the end at its default and none held back, whatever this
// test's own process was started with (a script's background job ignores
// SIGINT, nohup SIGHUP, and the program rightly keeps an ignored one ignored).
inline void SignalsOfTheEndAtTheirDefaults()
{
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigset_t these;
    sigemptyset(&these);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) {
        ::sigaction(signal, &byDefault, nullptr);
        sigaddset(&these, signal);
    }
    ::sigprocmask(SIG_UNBLOCK, &these, nullptr);
}

} // namespace kv::test
