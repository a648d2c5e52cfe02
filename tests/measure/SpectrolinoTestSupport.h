#pragma once
// A Spectrolino driver connected to its simulated instrument, on the device clock, for the tests that
// measure through it.
#include "instruments/Spectrolino.h"

#include "MeasureTestSupport.h"
#include "SpectrolinoSim.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

namespace kv::test {

class SpectrolinoOnSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        MeasureTestApp();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        ASSERT_TRUE(test::Succeeded(spectrolino.connect(QString::fromStdString(device.portName()))));
    }
    sim::DeviceTicks ticks;
    sim::SpectrolinoSim device;
    Spectrolino spectrolino;
};

} // namespace kv::test
