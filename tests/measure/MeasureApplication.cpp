// The measurement tests' one application object, made before the first test: a serial test run first would
// otherwise make a QCoreApplication of its own, and the first window test after it a QApplication over that
// one, a second application object, which Qt does not allow.
#include "MeasureTestSupport.h"

#include <gtest/gtest.h>

namespace {

class MeasureApplication : public ::testing::Environment {
public:
    void SetUp() override { kv::test::MeasureTestApp(); }
};

[[maybe_unused]] ::testing::Environment* const kAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new MeasureApplication);

} // namespace
