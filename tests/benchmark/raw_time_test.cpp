// The benchmark's Raw Time against the C++ library's steady clock: the
// measured loop, as the program body runs it, read by the run time's clock
// and by the steady clock at once. A clock that moves in steps of the system
// timer (GetTickCount: 15.6 ms on Windows, about 16 ms under Wine while its
// server sleeps) misreads the loop's 30 ms or so by up to a step; a clock
// of one millisecond stays within 2 ms. CTest runs this test alone, so that
// no other program of the same Wine server keeps Wine's clock fine for it.
#include <gtest/gtest.h>

#include <chrono>

#include "benchmark/cipher.h"
#include "benchmark/driver.h"
#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"
#include "runtime/runtime.h"
#include "support/test_heap.h"
#include "tests/programs/program_values.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

TEST(RawTime, AgreesWithTheSteadyClockWithin2Milliseconds) {
    test::fresh_storage();
    rt::lifecycle_state.clock_rate = 1000;
    program::build_literal_table();
    program::assign(program::cipher_modulus, rt::op_handlers[rt::op_power].on_integers(2, 32));
    program::assign(program::block, test_program::integers({0, 1}));
    program::assign(program::key, test_program::integers({7, 5, 9, 8}));
    for (int run = 1; run <= 5; ++run) {
        // Each reading of the run time's clock lies between two steady
        // readings, so a pause of the process next to one widens the bounds
        // rather than failing the test.
        Clock::time_point before_start = Clock::now();
        double start = rt::elapsed_seconds();
        Clock::time_point after_start = Clock::now();
        for (int32_t i = 1; i <= program::iteration_count; ++i) program::cipher_iteration();
        Clock::time_point before_stop = Clock::now();
        double stop = rt::elapsed_seconds();
        Clock::time_point after_stop = Clock::now();

        double raw_time = stop - start;
        double shortest = seconds_between(after_start, before_stop), longest = seconds_between(before_start, after_stop);
        EXPECT_GE(raw_time, shortest - 0.002) << "run " << run << ": the steady clock took " << shortest;
        EXPECT_LE(raw_time, longest + 0.002) << "run " << run << ": the steady clock took " << longest;
    }
}

}  // namespace
