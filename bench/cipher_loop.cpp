// cipher_loop.cpp - the benchmark's measured loop, cipher_iteration as the
// program body runs it, timed round by round by the C++ library's steady
// clock (QueryPerformanceCounter on Windows, CLOCK_MONOTONIC on Linux)
// rather than by the millisecond tick count that the program reads. Under
// Wine the tick count is the Wine server's and moves in steps of about
// 16 ms while the server sleeps, so the program's own figure for its 40 ms
// loop says little there; this one compares the builds' code and how it
// runs on each system. Prints each round's time per iteration, then their
// median and range; the first round includes the warming up.
//
//     bench_cipher_loop [ROUNDS [ITERATIONS]]    (default 21 rounds of 10000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchmark/cipher.h"
#include "benchmark/driver.h"
#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"
#include "runtime/runtime.h"
#include "tests/programs/program_values.h"

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const int iterations = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    rt::runtime_startup(routine_table, 1000);
    program::build_literal_table();
    program::assign(program::cipher_modulus, rt::op_handlers[rt::op_power].on_integers(2, 32));
    program::assign(program::block, test_program::integers({0, 1}));
    program::assign(program::key, test_program::integers({7, 5, 9, 8}));
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < iterations; ++i) program::cipher_iteration();
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        times.push_back(spent.count() / iterations);
        std::printf("%.3f ", times.back());
    }
    std::sort(times.begin(), times.end());
    std::printf("\nmedian %.3f us per iteration, %.3f .. %.3f over %d rounds of %d\n", times[times.size() / 2],
                times.front(), times.back(), rounds, iterations);
    return 0;
}
