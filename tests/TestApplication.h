#pragma once
// The one QApplication of a test program, made on first use by whichever suite needs it first and kept to
// the end of the process (destroying it among the statics would run Qt's clean-up after its own globals),
// with the reference tables built.
#include "colour/ReferenceTables.h"

#include <QApplication>

namespace kv::test {

inline QApplication& EnsureApplication()
{
    static QApplication* app = [] {
        static int argc = 1;
        static char name[] = "kelvandrite_tests";
        static char* argv[] = {name, nullptr};
        auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance());
        auto* made = existing != nullptr ? existing : new QApplication(argc, argv);
        BuildReferenceTables();
        return made;
    }();
    return *app;
}

} // namespace kv::test
