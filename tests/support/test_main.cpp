// test_main.cpp - the tests' main. Death tests fork, which is safe here:
// the run time is single-threaded.
#include <gtest/gtest.h>

#include "platform/console_host.h"

// The run time frees nothing at exit by design (the process end releases
// it), and tests leave their records behind the same way: a leak report at
// the end of the test binary says nothing. Overruns and misuse are still
// reported. A request too large for the heap is refused as the heap would
// refuse it, rather than ending the process: a raw block that the heap
// cannot give is a result of 0 to the program, and the tests of the limits
// ask for sizes near the address space.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:allocator_may_return_null=1"; }

int main(int argc, char** argv) {
    // The console of a test never draws on the terminal of whoever runs it.
    rt::platform::force_headless_console();
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
