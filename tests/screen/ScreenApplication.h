#pragma once
// The test program's application on a virtual X server of its own, started once for the whole program (the
// platform is chosen when the application is made, so every suite of the program shares the one server).
#include "StartedApplication.h"
#include "display/VirtualDisplay.h"

#include <QByteArray>

#include <string>

namespace kv::test {

// The display the application runs on; empty when the server could not be started.
inline std::string ScreenApplication()
{
    static const std::string display = [] {
        const StartedXvfb started = StartXvfb(30);
        if (started.display.empty())
            return std::string();
        qputenv("DISPLAY", QByteArray::fromStdString(started.display));
        qputenv("QT_QPA_PLATFORM", "xcb");
        EnsureStartedApplication();
        return started.display;
    }();
    return display;
}

} // namespace kv::test
