// The 2-D graph window tests need a QApplication (fonts, and the widgets of the on-screen control). gtest_main
// provides main(), so the application is made by a global test environment before the first test.

#include <QApplication>

#include <gtest/gtest.h>

namespace kv {

// Makes the application once; tests that run before the environment (none do) may call it too.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "test_graph2d";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: key events leave input devices that must outlive the tests' own statics.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

namespace {

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureApp(); }
};

[[maybe_unused]] ::testing::Environment* const kAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

}  // namespace kv
