// Built into every test program: a test that ends with a keyboard modifier or a mouse button held for Qt
// fails, named, where the leak starts rather than in whichever later test meets it; what it held is then
// let go, so that no later test fails for it. A test that begins with something held fails too (held by
// what ran before the tests).
#include "HeldInput.h"

#include <gtest/gtest.h>

namespace {

class HeldInputCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (const std::string held = kv::test::HeldInput(); !held.empty()) {
            ADD_FAILURE() << "The test begins with " << held << " held.";
            kv::test::LetGoOfKeys();
        }
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (const std::string held = kv::test::HeldInput(); !held.empty()) {
            ADD_FAILURE() << "The test ends with " << held
                          << " held for every later test; end it with kv::test::LetGoOfKeys() (HeldInput.h).";
            kv::test::LetGoOfKeys();
        }
    }
};

[[maybe_unused]] const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new HeldInputCheck);
    return true;
}();

} // namespace
