// sequence_walks.cpp - the walks that follow nesting (operators over
// sequences, compare_objects, printing) on flat and shallow sequences, the
// common case, and on one deep nest. Prints nanoseconds per element for the
// best of a few runs; run it by hand, nothing checks the figures.
//
//   bench_sequence_walks [depth [part]]
//
// depth is the deep nest's (1000000 by default); with part, only the cases
// whose names hold it run, for counting one case under callgrind.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/runtime.h"

namespace {

volatile rt::Object object_sink;
// Points into argv; null runs every case.
const char* only_part = nullptr;

// Integers are stored in the elements directly, while each double gets a record of its own. The
// added 0.5 gives floor a fraction to remove.
rt::Object flat(int32_t n, bool doubles) {
    rt::SequenceBlock* s = rt::new_sequence(n);
    for (int32_t i = 0; i < n; ++i) s->elements[i] = doubles ? rt::new_double(i + 0.5) : i;
    return rt::sequence_object(s);
}

// rows sequences of columns integers each.
rt::Object table(int32_t rows, int32_t columns) {
    rt::SequenceBlock* s = rt::new_sequence(rows);
    for (int32_t i = 0; i < rows; ++i) s->elements[i] = flat(columns, false);
    return rt::sequence_object(s);
}

// Built from the inside out by a loop, so depth costs no stack here: depth 3 gives {{{1}}}. Each
// new sequence takes over the one reference to x, so releasing the outermost gives up the whole
// nest.
rt::Object nest(int32_t depth) {
    rt::Object x = 1;
    for (int32_t i = 0; i < depth; ++i) {
        rt::SequenceBlock* s = rt::new_sequence(1);
        s->elements[0] = x;
        x = rt::sequence_object(s);
    }
    return x;
}

// elements must be above zero, as it divides the repeat count. That count aims at about two
// million elements a run: 2001 repeats for 1000 elements, 3 for a nest of 1000000, and the added 1
// keeps at least one for anything larger. The name test matches any substring, so "deep" selects
// three cases.
template <typename Step>
void time_it(const char* name, int32_t elements, Step step) {
    if (only_part != nullptr && std::strstr(name, only_part) == nullptr) return;
    constexpr int runs = 5;
    const int repeats = 2000000 / elements + 1;
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < repeats; ++r) step();
        std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        double ns = elapsed.count() / (double(repeats) * elements);
        // The fastest run is kept, since interruptions can only add time; run 0 supplies the first
        // value.
        if (run == 0 || ns < best) best = ns;
    }
    std::printf("%-48s %6.2f ns/element\n", name, best);
}

// Applies an operator and releases the result.
template <typename Make>
void time_result(const char* name, int32_t elements, Make make) {
    // The release is inside the timed step, so each figure covers freeing the result as well as
    // making it.
    time_it(name, elements, [&] {
        rt::Object r = make();
        object_sink = r;
        rt::release_object(r);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // atol gives 0 for text that is not a number, so a part given without a depth before it ends
    // in the usage message.
    int32_t depth = argc > 1 ? int32_t(std::atol(argv[1])) : 1000000;
    if (depth <= 0) {
        std::fprintf(stderr, "usage: %s [depth]\n", argv[0]);
        return 2;
    }
    if (argc > 2) only_part = argv[2];
    rt::storage_setup();
    constexpr int32_t n = 1000;
    rt::Object ints = flat(n, false);
    rt::Object ints2 = flat(n, false);
    rt::Object doubles = flat(n, true);
    rt::Object rows = table(100, 10);
    // Both nests are built whatever part selects, so a count of the whole process includes their
    // construction; a small depth keeps that share low.
    rt::Object deep = nest(depth);
    rt::Object deep2 = nest(depth);
    rt::Object half = rt::new_double(0.5);

    std::printf("operators over sequences:\n");
    time_result("  {integers} + 1", n, [&] { return rt::binary_op(rt::op_plus, ints, 1); });
    time_result("  1 + {integers}", n, [&] { return rt::binary_op(rt::op_plus, 1, ints); });
    time_result("  {integers} + {integers}", n, [&] { return rt::binary_op(rt::op_plus, ints, ints2); });
    time_result("  {doubles} * 0.5", n, [&] { return rt::binary_op(rt::op_multiply, doubles, half); });
    // 100 rows of 10 make the same 1000 elements as the flat case, so the difference per element
    // is the cost of the short inner sequences.
    time_result("  {100 x {10 integers}} + 1", n, [&] { return rt::binary_op(rt::op_plus, rows, 1); });
    time_result("  -{integers}", n, [&] { return rt::unary_op(rt::op_negate, ints); });
    time_result("  floor({doubles})", n, [&] { return rt::unary_op(rt::op_floor, doubles); });
    time_result("  -{100 x {10 integers}}", n, [&] { return rt::unary_op(rt::op_negate, rows); });
    time_result("  1 + a deep nest", depth, [&] { return rt::binary_op(rt::op_plus, 1, deep); });

    std::printf("compare_objects:\n");
    rt::Object rows2 = table(100, 10);
    // The operands are equal, so no early difference cuts the walk short.
    time_it("  {integers} with an equal copy", n, [&] { object_sink = rt::compare_objects(ints, ints2); });
    time_it("  {doubles} with itself", n, [&] { object_sink = rt::compare_objects(doubles, doubles); });
    time_it("  {100 x {10 integers}} with a copy", n, [&] { object_sink = rt::compare_objects(rows, rows2); });
    time_it("  two deep nests", depth, [&] { object_sink = rt::compare_objects(deep, deep2); });

    std::printf("printing into the text accumulator:\n");
    // Taking the text after each print keeps it from piling up across repeats, and its release is
    // part of the time.
    auto print = [](rt::Object x) {
        rt::print_with_limits(rt::accumulator_stream, x, INT32_MAX, INT32_MAX, 0);
        rt::release_object(rt::take_accumulated_text());
    };
    time_it("  print {integers}", n, [&] { print(ints); });
    time_it("  print {100 x {10 integers}}", n, [&] { print(rows); });
    time_it("  print a deep nest", depth, [&] { print(deep); });
    return 0;
}
