// The preferences window tests need a QApplication; gtest_main provides main(), so a global test environment
// makes the application before the first test.
#include <QApplication>

#include <gtest/gtest.h>

namespace kv {
namespace {

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_prefs";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Never destroyed: widgets' statics may outlive the tests.
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
};

[[maybe_unused]] ::testing::Environment* const kAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace
} // namespace kv
