// A soak of the benchmark's measured loop: a million iterations must leave
// the process's resident memory where it was after the first thousand, and
// the heap with exactly the blocks it had then, since every record the loop
// makes is recycled.
#include <gtest/gtest.h>

#include <cstdio>


#include "platform/build_switches.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>
#endif

#include "benchmark/cipher.h"
#include "benchmark/driver.h"
#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"
#include "runtime/io/file_table.h"
#include "runtime/sequences/comparison.h"
#include "sequences/sequence_fixture.h"
#include "support/test_heap.h"

namespace {

#ifdef _WIN32
// The bytes of private memory the process has committed: not the pages of
// its code and libraries, which the system maps in and out as it likes.
long resident_bytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? long(counters.PagefileUsage) : 0;
}
#else
// Resident bytes of this process's own memory (RssAnon): not the pages of
// its code and libraries, which the system maps in and out as it likes.
long resident_bytes() {
    long kilobytes = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::sscanf(line, "RssAnon: %ld kB", &kilobytes) == 1) break;
        std::fclose(status);
    }
    return kilobytes * 1024;
}
#endif

// Unoptimised and checked, an iteration takes twenty times as long: the
// sanitizer build soaks a shorter run, which still shows any record that is
// not recycled.
constexpr long iterations = rt::build::sanitize ? 50000 : 1000000;

TEST(Soak, AMillionIterationsOfTheMeasuredLoopKeepMemoryFlat) {
    test::TestHeap heap;
    heap.install();
    rt::setup_file_table();
    program::build_literal_table();
    program::assign(program::cipher_modulus, rt::op_handlers[rt::op_power].on_integers(2, 32));
    program::assign(program::block, test::seq({0, 1}));
    program::assign(program::key, test::seq({7, 5, 9, 8}));

    for (int i = 0; i < 1000; ++i) program::cipher_iteration();
    long resident = resident_bytes();
    ASSERT_GT(resident, 0);
    size_t blocks = heap.blocks.size();
    int allocations = heap.allocations;

    for (long i = 1000; i < iterations; ++i) program::cipher_iteration();

    EXPECT_EQ(heap.blocks.size(), blocks);
    EXPECT_EQ(heap.allocations, allocations) << "the loop reached the heap again";
    // A few pages of slack for what the C library itself may touch.
    EXPECT_LE(resident_bytes() - resident, 64 * 1024) << "resident memory grew from " << resident;
    // And the loop still computes the cipher: deciphering gives the block back.
    EXPECT_EQ(test::elements_of(program::second_result).size(), 2u);
    EXPECT_EQ(rt::compare_objects(program::second_result, program::block), 0);
}

}  // namespace
