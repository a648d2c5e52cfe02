#include "app/KvApplication.h"
#include "app/Shell.h"
#include "app/StartupTrace.h"
#include "app/UnixSignals.h"
#include "instruments/I1Pro.h"
#include "measure/WinInstrument.h"
#include "model/WorkerPool.h"
#include "settings/AppSettings.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <memory>

int main(int argc, char* argv[])
{
    // A signal to end that comes before the program's handlers stand waits for them (every thread started
    // from here on starts with the signals held too), so that the program ends as it should even then.
    kv::UnixSignals::HoldOnThisThread(true);
    // A message to a standard error or output that no one reads any more fails quietly (Qt's own warnings
    // included), so that nothing the program writes cuts its end short or stops its start.
    kv::UnixSignals::WritesWithNoReaderFailQuietly();
    QElapsedTimer clock;
    clock.start();
    kv::KvApplication app(argc, argv);
    // The worker threads end after the windows and before Qt, while all they drew with still exists.
    const auto poolEnd = qScopeGuard([] { kv::EndWorkerPool(); });
    QApplication::setApplicationName(QStringLiteral("Kelvandrite"));
    QApplication::setOrganizationName(QStringLiteral("Kelvandrite"));
    QApplication::setApplicationVersion(QString::fromLatin1(kv::kShortVersion));
    // Quitting is the File menu's Quit; closing a collection never ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // KELVANDRITE_STARTUP_TRACE: the time to the first window on screen, then quit (the start-up benchmark).
    std::unique_ptr<kv::StartupTrace> trace;
    if (kv::StartupTrace::Requested())
        trace = std::make_unique<kv::StartupTrace>(clock);

    kv::Shell::Hooks hooks;
    // The i1Pro library wants its global reset when the program ends.
    hooks.resetInstrumentLibrary = [] { kv::ResetI1ProLibrary(kv::InstrumentLibraryFolder(kv::AppInstance())); };
    kv::Shell shell(kv::MakeWinCollectionFactory(), hooks);
    // A signal to end (the system's shutdown, a closed terminal, Ctrl+C) ends the program as Quit does,
    // without its questions: every window closes through its own close and every instrument is let go.
    kv::UnixSignals endSignals([&shell](int) { shell.EndWithoutQuestions(); });
    kv::UnixSignals::HoldOnThisThread(false);
    // Documents named on the command line are the documents the system hands to the program.
    shell.StartWith(QApplication::arguments());
    const int status = shell.RunEventLoop();
    // From here the program ends on its own: a signal now has nothing left to end.
    endSignals.EndingOnItsOwn();
    return status;
}
