// xorshift.cpp - a second translated program for the comparison, of another
// algorithm than the cipher: Marsaglia's xorshift32 generator (x ^= x << 13;
// x ^= x >> 17; x ^= x << 5) on a 32-bit word emulated on atoms as the
// cipher emulates its words: each shift a product or a quotient by a power
// of two, reduced modulo 2^32 by the remainder and the floor, each xor the
// bitwise operator on doubles, a negative xor brought back by adding 2^32.
//
// It is written as a translator that takes nothing in line writes it: every
// operation goes through the run time's generic entry points (binary_op,
// unary_op, atom_binary_op, new_double, assign), every value is boxed, and
// every routine is called, counting its arguments. So its figure moves with
// those entries and with the handlers, the double free list and the
// reference counting beneath them, where the cipher's moves with the
// handlers that its inline patterns reach directly.
//
// It times its loop by the steady clock and prints the time as the
// benchmark does, and the word it ends with, which bench/compare checks
// against plain C (compare/xorshift_plain.c).
//
//     bench_xorshift [STEPS]     (default 1000000)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "runtime/runtime.h"

namespace {

using rt::Object;

// The translated routines own their parameters and release them; each
// result is a new reference (ownership rule 4, runtime/values/object.h).

// x reduced modulo m: "while x < 0: x = x + m", the remainder, its floor.
Object reduce_modulo(Object x, Object m) {
    while (!rt::atom_binary_op(rt::op_greater_equal, x, 0)) rt::assign(x, rt::binary_op(rt::op_plus, x, m));
    Object r = rt::binary_op(rt::op_remainder, x, m);
    Object result = rt::unary_op(rt::op_floor, r);
    rt::release_object(r);
    rt::release_object(x);
    rt::release_object(m);
    return result;
}

// x * 2^n and x / 2^n, reduced modulo m.
Object shift_modulo(Object x, Object n, Object m, rt::op_code product_or_quotient) {
    while (!rt::atom_binary_op(rt::op_greater_equal, x, 0)) rt::assign(x, rt::binary_op(rt::op_plus, x, m));
    Object p = rt::binary_op(rt::op_power, 2, n);
    Object q = rt::binary_op(product_or_quotient, x, p);
    rt::add_reference(m);
    Object result = reduce_modulo(q, m);
    rt::release_object(p);
    rt::release_object(x);
    rt::release_object(n);
    rt::release_object(m);
    return result;
}
Object shift_left_modulo(Object x, Object n, Object m) { return shift_modulo(x, n, m, rt::op_multiply); }
Object shift_right_modulo(Object x, Object n, Object m) { return shift_modulo(x, n, m, rt::op_divide); }

// x = reduce_modulo(xor(x, shifted), m), the step's three times over.
Object xorshift_step(Object x, Object m) {
    Object t = 0;
    rt::add_reference(x), rt::add_reference(m);
    rt::assign(t, shift_left_modulo(x, 13, m));
    rt::add_reference(m);
    rt::assign(x, reduce_modulo(rt::binary_op(rt::op_bit_xor, x, t), m));
    rt::add_reference(x), rt::add_reference(m);
    rt::assign(t, shift_right_modulo(x, 17, m));
    rt::add_reference(m);
    rt::assign(x, reduce_modulo(rt::binary_op(rt::op_bit_xor, x, t), m));
    rt::add_reference(x), rt::add_reference(m);
    rt::assign(t, shift_left_modulo(x, 5, m));
    rt::add_reference(m);
    rt::assign(x, reduce_modulo(rt::binary_op(rt::op_bit_xor, x, t), m));
    rt::release_object(t);
    rt::release_object(m);
    return x;
}

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

}  // namespace

int main(int argc, char** argv) {
    const int32_t steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    rt::runtime_startup(routine_table, 1000);
    Object modulus = rt::binary_op(rt::op_power, 2, 32);
    Object state = rt::new_double(2463534242.0);  // Marsaglia's seed
    const auto start = std::chrono::steady_clock::now();
    for (Object i = 1; rt::atom_binary_op(rt::op_less_equal, i, steps); rt::assign(i, rt::binary_op(rt::op_plus, i, 1))) {
        rt::add_reference(state), rt::add_reference(modulus);
        rt::assign(state, xorshift_step(state, modulus));
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    std::printf("XORSHIFT32 STEPS= %d\n", steps);
    std::printf("Raw Time= %f seconds\n", spent.count());
    std::printf("Time/STEP= %.9f seconds\n", spent.count() / steps);
    std::printf("Result= %.0f\n", rt::is_integer(state) ? double(state) : rt::double_value(state));
    return 0;
}
