// heap_calls.cpp - how often the storage allocator reaches the heap inside
// the benchmark's measured loop. It runs the loop of the program body on a
// heap that counts its calls and prints the counts of the first iteration,
// the second (the first one in which the previous iteration's two results
// are still alive while new ones are made) and all the others.
#include <cstdio>

#include "benchmark/cipher.h"
#include "benchmark/driver.h"
#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"
#include "runtime/runtime.h"
#include "tests/programs/program_values.h"

namespace {

struct Counts {
    long allocations = 0, releases = 0, resizes = 0, usable_queries = 0;
    long heap_calls() const { return allocations + releases + resizes; }
};
Counts counts;

const rt::platform::Heap& system = rt::platform::system_heap;
void* counted_allocate(uint32_t size) { ++counts.allocations; return system.allocate(size); }
void counted_release(void* block) { ++counts.releases; system.release(block); }
void* counted_resize(void* block, uint32_t size) { ++counts.resizes; return system.resize(block, size); }
uint32_t counted_usable(void* block) { ++counts.usable_queries; return system.usable_size(block); }
const rt::platform::Heap counting_heap = {counted_allocate, counted_release, counted_resize, counted_usable};

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

using test_program::integers;

}  // namespace

int main() {
    rt::storage_heap = &counting_heap;
    rt::runtime_startup(routine_table, 1000);
    program::build_literal_table();
    program::assign(program::cipher_modulus, rt::op_handlers[rt::op_power].on_integers(2, 32));
    program::assign(program::block, integers({0, 1}));
    program::assign(program::key, integers({7, 5, 9, 8}));

    Counts before = counts;
    program::cipher_iteration();
    Counts first = counts;
    program::cipher_iteration();
    Counts second = counts;
    for (int i = 3; i <= program::iteration_count; ++i) program::cipher_iteration();
    Counts rest = counts;

    auto show = [](const char* what, const Counts& from, const Counts& to) {
        std::printf("  %-22s %ld (allocate %ld, free %ld, resize %ld)\n", what, to.heap_calls() - from.heap_calls(),
                    to.allocations - from.allocations, to.releases - from.releases, to.resizes - from.resizes);
    };
    std::printf("storage heap calls in the measured loop:\n");
    show("iteration 1:", before, first);
    show("iteration 2:", first, second);
    char rest_label[32];
    std::snprintf(rest_label, sizeof rest_label, "iterations 3 .. %d:", program::iteration_count);
    show(rest_label, second, rest);
    std::printf("  usable-size queries per iteration (one per freed block): %ld\n",
                (rest.usable_queries - second.usable_queries) / (program::iteration_count - 2));
    return 0;
}
