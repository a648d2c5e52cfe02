// Built into every test program: folders of this process's own for what Qt and the program keep for the
// user, made before main (before any application object: Qt reads the variables when it first needs them)
// and removed with everything in them among the statics at the process's end. They are the home folder
// (which holds the preferences file under Qt's test mode, ~/.qttest/config, and the window places), the
// configuration, data and state folders, and Qt's runtime folder (XDG_RUNTIME_DIR, /tmp/runtime-<user> when
// unset). Test programs run side by side (ctest -j, copies of one program) would otherwise share one
// preferences file and one runtime folder, and one would read what another wrote or removed; a developer's
// own preferences are never read or written by a test.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <initializer_list>

namespace {

class OwnFolders {
public:
    OwnFolders()
    {
        if (!dir_.isValid())
            qFatal("No folder of the test's own could be made in %s", qPrintable(QDir::tempPath()));
        // The X server's key stays where it was found: the home folder is its default place.
        const QByteArray home = qgetenv("HOME");
        if (!qEnvironmentVariableIsSet("XAUTHORITY") && !home.isEmpty() &&
            QFile::exists(QFile::decodeName(home + "/.Xauthority")))
            qputenv("XAUTHORITY", home + "/.Xauthority");
        const QDir own(dir_.path());
        qputenv("HOME", QFile::encodeName(own.path()));
        // The runtime folder must be the user's alone (mode 0700), as a temporary folder is.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own.path()));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            const QString folder = own.filePath(QString::fromLatin1(name).toLower());
            own.mkpath(folder);
            qputenv(name, QFile::encodeName(folder));
        }
    }

private:
    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/kv-test-home-XXXXXX")};
};

const OwnFolders gOwnFolders;

} // namespace
