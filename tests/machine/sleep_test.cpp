// The sleep service: a count of 0 or less returns at once; a signal cuts
// the second build's sleep short, since it hands the count to the C
// library's sleep, while the first build sleeps the whole time.
#include <gtest/gtest.h>


#ifndef _WIN32
#include <sys/time.h>
#endif

#include <chrono>
#include <csignal>

#include "platform/build_switches.h"
#include "runtime/machine/machine.h"

namespace {

TEST(Sleep, NoCountReturnsAtOnce) {
    // A negative count taken as unsigned would sleep for longer than any test runs.
    for (rt::Object count : {0, -1, rt::MIN_INTEGER}) EXPECT_EQ(rt::machine_func(64, count), 1);
}

#ifdef _WIN32
TEST(Sleep, ASignalDuringTheSleep) { GTEST_SKIP() << "no signal interrupts a sleep on Windows"; }
#else
void ignore_signal(int) {}

TEST(Sleep, ASignalDuringTheSleep) {
    struct sigaction action = {};
    action.sa_handler = ignore_signal;
    sigemptyset(&action.sa_mask);
    struct sigaction old;
    ASSERT_EQ(sigaction(SIGALRM, &action, &old), 0);
    itimerval once = {{0, 0}, {0, 100000}};  // 0.1 s from now
    ASSERT_EQ(setitimer(ITIMER_REAL, &once, nullptr), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rt::machine_func(64, 1), 1);
    double slept = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sigaction(SIGALRM, &old, nullptr);
    if constexpr (rt::build::second_build) {
        EXPECT_LT(slept, 0.9);
    } else {
        EXPECT_GE(slept, 0.99);
    }
}
#endif

}  // namespace
