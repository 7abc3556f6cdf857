// sequence_growth.cpp - runs of appends and prepends to one unshared
// variable, the way `v = append(v, x)` and `v = prepend(v, x)` run in a
// translated loop. Prints the time per operation for a run of n and of 10n
// operations: growth by a quarter makes both figures about the same.
//
//   bench_sequence_growth [n]      (n defaults to 100000)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "runtime/sequences/building.h"
#include "runtime/values/object.h"
#include "runtime/values/storage.h"

namespace {

using Operation = void (*)(rt::Object*, rt::Object, rt::Object);

// Nanoseconds per operation for the best of a few runs of n operations.
double nanoseconds_per_operation(Operation operation, int32_t n) {
    double best = 0;
    for (int run = 0; run < 5; ++run) {
        rt::Object v = rt::sequence_object(rt::new_sequence(0));
        auto start = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < n; ++i) operation(&v, v, i);
        auto end = std::chrono::steady_clock::now();
        if (rt::sequence_length(v) != n) std::abort();
        rt::release_object(v);
        double ns = std::chrono::duration<double, std::nano>(end - start).count() / n;
        if (run == 0 || ns < best) best = ns;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int32_t n = argc > 1 ? int32_t(std::atol(argv[1])) : 100000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: %s [operations]\n", argv[0]);
        return 2;
    }
    rt::storage_setup();
    const struct {
        const char* name;
        Operation operation;
    } runs[] = {{"append_element", rt::append_element}, {"prepend_element", rt::prepend_element}};
    for (const auto& r : runs) {
        for (int32_t count : {n, 10 * n}) {
            std::printf("%-16s %9ld operations  %7.2f ns each\n", r.name, long(count),
                        nanoseconds_per_operation(r.operation, count));
        }
    }
    return 0;
}
