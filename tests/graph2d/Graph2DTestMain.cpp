// The 2-D graph window tests need a QApplication; gtest_main provides main(), so the application is made by a global test
// environment before the first test.
#include "TestApplication.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new kv::test::ApplicationEnvironment);

} // namespace
