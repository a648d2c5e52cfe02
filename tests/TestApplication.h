#pragma once
// The one QApplication of a test program, made on first use by whichever suite needs it first and kept to
// the end of the process (destroying it among the statics would run Qt's clean-up after its own globals),
// with the reference tables built.
#include "colour/ReferenceTables.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace kv::test {

inline QApplication& EnsureApplication()
{
    static QApplication* app = [] {
        static int argc = 1;
        static char name[] = "kelvandrite_tests";
        static char* argv[] = {name, nullptr};
        auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance());
        // Headless when run by hand as well as under ctest.
        if (existing == nullptr && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* made = existing != nullptr ? existing : new QApplication(argc, argv);
        BuildReferenceTables();
        return made;
    }();
    return *app;
}

// Makes the application before the first test, for programs whose tests take it for granted: registered by
// the program once, with ::testing::AddGlobalTestEnvironment.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureApplication(); }
};

} // namespace kv::test
