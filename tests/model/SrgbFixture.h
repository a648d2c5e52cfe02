#pragma once
// The reference tables and the sRGB working space that suites computing a specimen's colorimetry start from.
#include "colour/RGBSpaces.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

namespace kv::test {

class SrgbFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }

    void SetUp() override
    {
        const auto inv = RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, srgb_);
        ASSERT_TRUE(inv.has_value());
        invGamma_ = *inv;
    }

    RGBMatrix srgb_{};
    double invGamma_ = 0.0;
};

} // namespace kv::test
