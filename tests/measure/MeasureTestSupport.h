#pragma once
// The application object the window tests need, with the reference tables and start-up settings the
// collections compute under. Tests of serial instruments run their waits on sim::DeviceTicks.
#include "DeviceTicks.h"
#include "colour/ReferenceTables.h"
#include "settings/AppSettings.h"

#include <QApplication>

namespace kv::test {

inline QApplication& MeasureTestApp()
{
    static int argc = 1;
    static char name[] = "test_measure";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static QApplication* app = new QApplication(argc, argv);
    BuildReferenceTables();
    AppInstance().ApplyStartupValues('.');
    return *app;
}

} // namespace kv::test
