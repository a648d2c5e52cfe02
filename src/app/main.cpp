#include "app/KvApplication.h"
#include "app/Shell.h"
#include "instruments/I1Pro.h"
#include "measure/WinInstrument.h"
#include "settings/AppSettings.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QElapsedTimer clock;
    clock.start();
    kv::KvApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvandrite"));
    QApplication::setOrganizationName(QStringLiteral("Kelvandrite"));
    QApplication::setApplicationVersion(QString::fromLatin1(kv::kShortVersion));
    // Quitting is the File menu's Quit; closing a collection never ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    kv::Shell::Hooks hooks;
    // The i1Pro library wants its global reset when the program ends.
    hooks.resetInstrumentLibrary = [] { kv::ResetI1ProLibrary(kv::InstrumentLibraryFolder(kv::AppInstance())); };
    kv::Shell shell(kv::MakeWinCollectionFactory(), hooks);
    shell.Start();
    // Start-up trace: KELVANDRITE_STARTUP_TRACE=1 reports the time to the start window and quits once the
    // event loop has shown it.
    const bool trace = qEnvironmentVariableIsSet("KELVANDRITE_STARTUP_TRACE");
    if (trace) {
        std::fprintf(stderr, "start window shown after %lld ms\n", static_cast<long long>(clock.elapsed()));
        QTimer::singleShot(0, [&clock] {
            std::fprintf(stderr, "first event loop pass after %lld ms\n", static_cast<long long>(clock.elapsed()));
            QCoreApplication::exit(0);
        });
    }
    // Documents named on the command line are the documents the system hands to the program.
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-'))) shell.OpenDocument(arguments[i]);
    return app.exec();
}
