#pragma once
// The program as it starts (src/app/main.cpp), for the benchmarks that time its collection windows as the
// user meets them: the program's own application, its shell started (reference tables, settings at their
// start-up values, the preferences and window places read from a folder of the benchmark's own, where there
// are none, so that they are the defaults; the graphs' background pictures, the menu bars), and a collection
// file opened as the documents named on the command line are, into the window the shell makes and places for
// it. tools/time-window.sh times the program itself on the same file. Where Xvfb is at hand and the
// environment names no platform, the program runs on a virtual X display of the benchmark's own, as the
// script runs it, so that its paints reach a window system and wait for it as they do on screen, under a
// window manager (openbox) that maps each window as users meet it.
#include "BenchCollectionFile.h"
#include "VirtualDisplay.h"
#include "BenchWindows.h"
#include "app/CollectionWindowFactory.h"
#include "app/KvApplication.h"
#include "app/Shell.h"
#include "collection/WinCollection.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv::bench {

// The application and the started shell, made once and kept to the end of the process.
inline Shell& ProgramShell()
{
    static Shell* shell = [] {
        static QTemporaryDir settings;
        qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
        // Where the environment names no platform, a display of the benchmark's own with a window manager over
        // it, as users meet the program; where it names xcb, the display it names (scripts/test gives one
        // with a window manager).
        std::string manager;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            const StartedXvfb server = StartXvfb(30);
            const std::string& display = server.display;
            if (!display.empty()) {
                qputenv("DISPLAY", QByteArray::fromStdString(display));
                qputenv("QT_QPA_PLATFORM", "xcb");
                std::string failure;
                manager = StartOpenbox(display, 30, &failure) != 0 ? ", under openbox"
                                                                   : ", with no window manager (" + failure + ")";
            } else {
                std::fprintf(stderr, "%s\n", server.failure.c_str());
            }
        } else if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
            manager = qEnvironmentVariableIsEmpty("KV_WINDOW_MANAGER")
                          ? ", under the window manager of the display, if any"
                          : ", under " + qEnvironmentVariable("KV_WINDOW_MANAGER").toStdString();
        }
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        std::fprintf(stderr, "The program runs on %s%s%s\n", platform.isEmpty() ? "offscreen" : platform.constData(),
                     platform == "xcb" ? (" (display " + qgetenv("DISPLAY") + ")").constData() : "", manager.c_str());
        ChooseWindowPlatform();
        static int argc = 1;
        static char name[] = "Kelvandrite";
        static char* argv[] = {name, nullptr};
        new KvApplication(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Kelvandrite"));
        QApplication::setOrganizationName(QStringLiteral("Kelvandrite"));
        QApplication::setQuitOnLastWindowClosed(false);
        auto* started = new Shell(MakeWinCollectionFactory());
        started->Start();
        ProcessEventsUntilIdle();
        return started;
    }();
    return *shell;
}

// A collection window on a file of the generator's first n reflective specimens (380-780 nm at 10 nm), opened
// by the shell as a document named on the command line, shown where the shell places it at its default size
// with both graphs, the active window, its events handled. The shell keeps the window; a caller done with
// it deletes it (it is not closed: closing would ask about unsaved changes).
inline WinCollection& OpenedCollection(std::size_t n)
{
    Shell& shell = ProgramShell();
    static QTemporaryDir dir;
    static int opened = 0;
    const CollectionEncoding encoded = SpecimenCollectionFile(n, k380To780);
    const QString path = dir.filePath(QStringLiteral("collection-%1-%2.kelvandrite").arg(n).arg(++opened));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(encoded.bytes.data(), static_cast<qint64>(encoded.bytes.size())) !=
                static_cast<qint64>(encoded.bytes.size())) {
            std::fprintf(stderr, "could not write the collection file %s\n", qPrintable(path));
            std::exit(2);
        }
    }
    shell.OpenDocument(path);
    auto* window = qobject_cast<WinCollection*>(shell.GetFrontDocWindow());
    if (window == nullptr || window->document()->count() != n) {
        std::fprintf(stderr, "the collection file of %zu specimens did not open in a window of its own\n", n);
        std::exit(2);
    }
    QFile::remove(path);
    ShowActive(*window);
    return *window;
}

} // namespace kv::bench
