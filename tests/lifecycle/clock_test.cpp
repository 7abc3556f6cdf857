// The run-time clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/process.h"
#include "runtime/lifecycle/clock.h"

namespace {

TEST(ElapsedSeconds, CountsWholeMillisecondsFromTheStart) {
    rt::lifecycle_state.clock_rate = 1000;
    double first = rt::elapsed_seconds();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 60.0);
    rt::platform::sleep_milliseconds(30);
    double second = rt::elapsed_seconds();
    // In whole ticks: 29 ms read as seconds and subtracted is a hair below 0.029.
    EXPECT_GE(std::round((second - first) * 1000.0), 29.0);
    for (double reading : {first, second}) {
        double ticks = reading * 1000.0;
        EXPECT_NEAR(ticks, std::round(ticks), 1e-6) << reading;
    }
}

}  // namespace
