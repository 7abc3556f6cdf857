// sequence_insertion.cpp - inserting elements at random places of one
// unshared variable, the way `v = insert(v, x, i)` runs in a translated
// loop, against the way a program without the call writes it: the slices
// in front of and behind i joined around x, `v = v[1..i-1] & {x} & v[i..$]`.
// Both take the same places from the same seed and must end with the same
// sequence. Prints the whole time of each way and the time per insert.
//
//   bench_sequence_insertion [n]      (n inserts, 100000 by default)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "runtime/sequences/building.h"
#include "runtime/sequences/comparison.h"
#include "runtime/sequences/insertion.h"
#include "runtime/sequences/slices.h"
#include "runtime/values/object.h"
#include "runtime/values/storage.h"

namespace {

using Insert = void (*)(rt::Object* v, int32_t i, rt::Object x);

void by_insert_element(rt::Object* v, int32_t i, rt::Object x) { rt::insert_element(v, *v, i, x); }

void by_slices(rt::Object* v, int32_t i, rt::Object x) {
    rt::Object head = 0, tail = 0;
    rt::sequences_state.slice_target = &head;
    rt::take_slice(*v, 1, i - 1);
    rt::sequences_state.slice_target = &tail;
    rt::take_slice(*v, i, rt::sequence_length(*v));
    rt::append_element(&head, head, x);
    rt::concatenate(v, head, tail);
    rt::release_object(head);
    rt::release_object(tail);
}

// n inserts at places from a fixed sequence of pseudo-random numbers, each
// place from 1 to the length + 1; the elements are doubles, so that every
// copy counts them. Returns the sequence and sets seconds.
rt::Object run(Insert insert, int32_t n, double& seconds) {
    rt::Object v = rt::sequence_object(rt::new_sequence(0));
    uint32_t state = 28;
    auto start = std::chrono::steady_clock::now();
    for (int32_t k = 0; k < n; ++k) {
        state = state * 1664525u + 1013904223u;
        int32_t place = 1 + int32_t((uint64_t(state) * uint64_t(k + 1)) >> 32);
        insert(&v, place, rt::new_double(k + 0.5));
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    int32_t n = argc > 1 ? int32_t(std::atol(argv[1])) : 100000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: %s [inserts]\n", argv[0]);
        return 2;
    }
    rt::storage_setup();
    double fast = 0, slow = 0;
    rt::Object inserted = run(by_insert_element, n, fast);
    rt::Object joined = run(by_slices, n, slow);
    if (rt::compare_objects(inserted, joined) != 0 || rt::sequence_length(inserted) != n) {
        std::fprintf(stderr, "the two ways made different sequences\n");
        return 1;
    }
    std::printf("%ld inserts at random places\n", long(n));
    std::printf("  insert_element          %9.3f s  %10.1f ns each\n", fast, fast * 1e9 / n);
    std::printf("  slices joined around x  %9.3f s  %10.1f ns each\n", slow, slow * 1e9 / n);
    return 0;
}
