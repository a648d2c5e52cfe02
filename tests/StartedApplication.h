#pragma once
// The test program's QApplication with the settings' start-up values applied once, the decimal character a
// point, for windows that read the settings when they are made.
#include "TestApplication.h"
#include "settings/AppSettings.h"

namespace kv::test {

inline QApplication& EnsureStartedApplication()
{
    QApplication& app = EnsureApplication();
    static const bool started = (AppInstance().ApplyStartupValues('.'), true);
    (void)started;
    return app;
}

} // namespace kv::test
