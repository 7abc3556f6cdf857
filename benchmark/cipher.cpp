// cipher.cpp - the translated cipher routines.
//
// reduce_modulo and the two shift routines are small, and the block
// routines call one of them in every statement, so each is written once as
// an inline body: the block routines take the bodies in line (where the
// shift count is a constant, the division by 2^5 becomes a multiplication
// by 2^-5, which gives the same bits), and the routines that cipher.h
// declares are the same bodies for every other caller.
#include "benchmark/cipher.h"

#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"

namespace program {

Object cipher_modulus = 0;

namespace {

// The modulus that every call of reduce_modulo meets, recognised on the
// first call and looked at again only if another divisor comes.
rt::PowerOfTwoDivisor modulus_seen = {__builtin_nan(""), 0.0, 0.0};

// m as the routines' arithmetic reads it: its kind and value, and, when the
// caller has recognised it as a power of two, that power, so that the
// remainder goes straight to fmod by it.
struct Modulus {
    Unboxed atom;                         // m
    const rt::PowerOfTwoDivisor* power;  // m as a power of two, or null when not recognised
};

INLINE_PATTERN Modulus any_modulus(Object m) { return {m, nullptr}; }

// Each routine's arithmetic is written once, on values: x and m unboxed,
// nothing counted. The routines run it in one of two forms. When the
// operands are doubles, as every value of the cipher is from its first
// reduction on, the arithmetic is taken in line with the kinds known, so
// that every integer branch folds away. With an integer among them (the
// first cycle, or another caller) the same arithmetic runs out of line.

// reduce_modulo: "while x < 0: x = x + m", the remainder and its floor. The
// sums of the loop die in the routine and the remainder of a double goes
// straight to floor, so none of them is boxed: the one record made is the
// result.
INLINE_PATTERN Object reduce_arithmetic(const Unboxed& argument, const Modulus& m) {
    Unboxed x = add_until_not_negative(argument, m.atom);
    if (both_integers(x, m.atom)) {
        // The truncating remainder in line; a zero divisor goes to the
        // handler, which reports it. Floor of an integer is the integer.
        Object r = m.atom.integer != 0 ? x.integer % m.atom.integer
                                       : rt::op_handlers[rt::op_remainder].on_integers(x.integer, m.atom.integer);
        return rt::op_handlers[rt::op_floor].on_integers(r, r);
    }
    // A power of two is not 0.0, so the remainder handler's zero test has
    // nothing to find there.
    double r = m.power != nullptr ? rt::fmod_by_power_of_two(x.value, *m.power)
                                  : rt::remainder_value(x.value, m.atom.value, modulus_seen);
    return rt::new_double(rt::floor_value(r));
}

[[gnu::noinline]] Object reduce_arithmetic_any_kind(Unboxed x, Modulus m) { return reduce_arithmetic(x, m); }

// The two forms of a routine's arithmetic: the same m with its kind known
// to be double.
INLINE_PATTERN Modulus double_modulus(const Modulus& m) { return {unboxed_double(m.atom.value), m.power}; }

// reduce_modulo's result for x and m (borrowed).
INLINE_PATTERN Object reduce_value(const Unboxed& x, const Modulus& m) {
    if (is_integer(x) || is_integer(m.atom)) return reduce_arithmetic_any_kind(x, m);
    return reduce_arithmetic(unboxed_double(x.value), double_modulus(m));
}

// reduce_modulo as the cipher's statements call it: with an argument that
// has no record (a sum, a quotient or a product made for the call). The
// same routine, in line; it owns m.
INLINE_PATTERN Object reduce_modulo_in_line(const Unboxed& x, Object m, const Modulus& modulus) {
    Object result = reduce_value(x, modulus);
    rt::release_object(m);
    return result;
}

// x / p for a power of two p: an integer quotient when exact, else a double.
INLINE_PATTERN Unboxed divide(const Unboxed& x, Object p) {
    if (is_integer(x) && rt::is_integer(p)) {
        if (x.integer % p == 0) return integer_or_double(x.integer / p);
        return unboxed_double(double(x.integer) / double(p));
    }
    return unboxed_double(x.value / Unboxed(p).value);
}

// x * p: an integer product under the small-operand test, else a double.
INLINE_PATTERN Unboxed multiply(const Unboxed& x, Object p) {
    if (is_integer(x) && rt::is_integer(p) && x.integer >= -32768 && x.integer <= 32767 && p >= -16383 &&
        p <= 16383) {
        return unboxed_integer(x.integer * p);
    }
    return unboxed_double(x.value * Unboxed(p).value);
}

// The shift routines: "while x < 0: x = x + m", p = 2^n, and the quotient
// or product handed straight to reduce_modulo, whose result is theirs.
// x's later values die in the routine, so they stay unboxed too.
INLINE_PATTERN Object shift_right_arithmetic(const Unboxed& x, Object n, const Modulus& m) {
    Object p = rt::op_handlers[rt::op_power].on_integers(2, n);
    Object result = reduce_value(divide(add_until_not_negative(x, m.atom), p), m);
    rt::release_object(p);
    return result;
}
INLINE_PATTERN Object shift_left_arithmetic(const Unboxed& x, Object n, const Modulus& m) {
    Object p = rt::op_handlers[rt::op_power].on_integers(2, n);
    Object result = reduce_value(multiply(add_until_not_negative(x, m.atom), p), m);
    rt::release_object(p);
    return result;
}

[[gnu::noinline]] Object shift_right_any_kind(Unboxed x, Object n, Modulus m) {
    return shift_right_arithmetic(x, n, m);
}
[[gnu::noinline]] Object shift_left_any_kind(Unboxed x, Object n, Modulus m) { return shift_left_arithmetic(x, n, m); }

// The shift routines themselves, in line: they own x, n and m. m is also
// counted for their call of reduce_modulo, which releases it.
INLINE_PATTERN Object shift_right_in_line(Object x, Object n, Object m, const Modulus& modulus) {
    rt::add_reference(m);
    Object result = rt::is_integer(x) || is_integer(modulus.atom)
                        ? shift_right_any_kind(x, n, modulus)
                        : shift_right_arithmetic(unboxed_double(rt::double_value(x)), n, double_modulus(modulus));
    rt::release_object(m);  // reduce_modulo's reference
    rt::release_object(x);
    rt::release_object(n);
    rt::release_object(m);
    return result;
}
INLINE_PATTERN Object shift_left_in_line(Object x, Object n, Object m, const Modulus& modulus) {
    rt::add_reference(m);
    Object result = rt::is_integer(x) || is_integer(modulus.atom)
                        ? shift_left_any_kind(x, n, modulus)
                        : shift_left_arithmetic(unboxed_double(rt::double_value(x)), n, double_modulus(modulus));
    rt::release_object(m);  // reduce_modulo's reference
    rt::release_object(x);
    rt::release_object(n);
    rt::release_object(m);
    return result;
}

}  // namespace

TRANSLATED_ROUTINE Object reduce_modulo(Object x, Object m) {
    Object result = reduce_value(x, any_modulus(m));
    rt::release_object(x);
    rt::release_object(m);
    return result;
}

TRANSLATED_ROUTINE Object shift_right_modulo(Object x, Object n, Object m) {
    return shift_right_in_line(x, n, m, any_modulus(m));
}
TRANSLATED_ROUTINE Object shift_left_modulo(Object x, Object n, Object m) {
    return shift_left_in_line(x, n, m, any_modulus(m));
}

namespace {

// Calls of the translated routines below keep every argument alive: the
// caller counts each one before the call (ownership rule 4, runtime/values/object.h).
INLINE_PATTERN Object call_shift_left(Object x, Object n, Object m, const Modulus& modulus) {
    rt::add_reference(x);
    rt::add_reference(m);
    return shift_left_in_line(x, n, m, modulus);
}
INLINE_PATTERN Object call_shift_right(Object x, Object n, Object m, const Modulus& modulus) {
    rt::add_reference(x);
    rt::add_reference(m);
    return shift_right_in_line(x, n, m, modulus);
}
INLINE_PATTERN Object call_reduce(const Unboxed& just_made, Object m, const Modulus& modulus) {
    rt::add_reference(m);
    return reduce_modulo_in_line(just_made, m, modulus);
}

// k[and3(s) + 1] + sum.
INLINE_PATTERN Unboxed keyed_sum(Object k, Object s, Object sum) {
    Object i = and3(s);
    Object j = index_plus_one(i);
    rt::release_object(i);
    Unboxed r = plus_integer(key_element(k, j), sum);
    rt::release_object(j);
    return r;
}

// The result block {y, z}.
Object new_block(Object y, Object z) {
    rt::SequenceBlock* block = rt::new_sequence(2);
    rt::add_reference(y);
    rt::add_reference(z);
    block->elements[0] = y;
    block->elements[1] = z;
    return rt::sequence_object(block);
}

// The locals of encipher_block and decipher_block, all starting as 0.
struct BlockLocals {
    Object y = 0, z = 0, sum = 0, delta = 0, n = 0;
    Object t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0;
};

// One cycle of each block routine, steps 1 to 8 of its loop. M is the
// program's modulus, which modulus describes.
INLINE_PATTERN void encipher_cycle(BlockLocals& l, Object k, Object M, const Modulus& modulus) {
    assign(l.t1, call_shift_left(l.z, 4, M, modulus));
    assign(l.t2, call_shift_right(l.z, 5, M, modulus));
    assign(l.t3, call_reduce(plus(bit_xor(l.t1, l.t2), l.z), M, modulus));
    assign(l.t4, call_reduce(keyed_sum(k, l.sum, l.sum), M, modulus));
    assign(l.y, call_reduce(plus(l.y, bit_xor(l.t3, l.t4)), M, modulus));
    assign(l.sum, call_reduce(plus_double(l.sum, l.delta), M, modulus));
    assign(l.t1, call_shift_left(l.y, 4, M, modulus));
    assign(l.t2, call_shift_right(l.y, 5, M, modulus));
    assign(l.t3, call_reduce(plus(bit_xor(l.t1, l.t2), l.y), M, modulus));
    assign(l.t4, call_shift_right(l.sum, 11, M, modulus));
    assign(l.t5, call_reduce(keyed_sum(k, l.t4, l.sum), M, modulus));
    assign(l.z, call_reduce(plus(l.z, bit_xor(l.t3, l.t5)), M, modulus));
    assign(l.n, decrement(l.n));
}

INLINE_PATTERN void decipher_cycle(BlockLocals& l, Object k, Object M, const Modulus& modulus) {
    assign(l.t1, call_shift_left(l.y, 4, M, modulus));
    assign(l.t2, call_shift_right(l.y, 5, M, modulus));
    assign(l.t3, call_reduce(plus(bit_xor(l.t1, l.t2), l.y), M, modulus));
    assign(l.t4, call_shift_right(l.sum, 11, M, modulus));
    assign(l.t5, call_reduce(keyed_sum(k, l.t4, l.sum), M, modulus));
    assign(l.z, call_reduce(minus(l.z, bit_xor(l.t3, l.t5)), M, modulus));
    assign(l.sum, call_reduce(minus_double(l.sum, l.delta), M, modulus));
    assign(l.t1, call_shift_left(l.z, 4, M, modulus));
    assign(l.t2, call_shift_right(l.z, 5, M, modulus));
    assign(l.t3, call_reduce(plus(bit_xor(l.t1, l.t2), l.z), M, modulus));
    assign(l.t4, call_reduce(keyed_sum(k, l.sum, l.sum), M, modulus));
    assign(l.y, call_reduce(minus(l.y, bit_xor(l.t3, l.t4)), M, modulus));
    assign(l.n, decrement(l.n));
}

// The loop of a block routine: cycles until n is 0. M is the program
// variable cipher_modulus, which nothing in the cipher changes, so it is
// looked at once here: when it is a power of two (for the program always
// 2^32, a double), the cycles take it as that, and every statement skips
// the test of its kind and the recognition of the divisor.
INLINE_PATTERN void run_cycles(BlockLocals& l, Object k, Object M, void (*cycle)(BlockLocals&, Object, Object,
                                                                                const Modulus&)) {
    rt::PowerOfTwoDivisor power;
    if (rt::is_double(M) && rt::recognise_power_of_two(rt::double_value(M), power)) {
        const Modulus known = {unboxed_double(rt::double_value(M)), &power};
        while (!at_most_zero(l.n)) cycle(l, k, M, known);
    } else {
        while (!at_most_zero(l.n)) cycle(l, k, M, any_modulus(M));
    }
}

// Every local given up at the end of a block routine.
INLINE_PATTERN void release_locals(const BlockLocals& l) {
    for (Object local : {l.y, l.z, l.sum, l.delta, l.n, l.t1, l.t2, l.t3, l.t4, l.t5}) rt::release_object(local);
}

}  // namespace

TRANSLATED_ROUTINE Object encipher_block(Object v, Object k) {
    const Object M = cipher_modulus;
    BlockLocals l;
    // The driver's block holds integers, which need no counting; counting
    // anyway keeps the routine right for a block of doubles too.
    l.y = rt::sequence_elements(v)[0];
    rt::add_reference(l.y);
    l.z = rt::sequence_elements(v)[1];
    rt::add_reference(l.z);
    l.sum = 0;
    l.delta = literal_table[encipher_delta];
    rt::add_reference(l.delta);
    l.n = 32;
    run_cycles(l, k, M, encipher_cycle);
    Object result = new_block(l.y, l.z);
    release_locals(l);
    if (--rt::count_of(v) == 0) rt::dispose_object(v);
    if (--rt::count_of(k) == 0) rt::dispose_object_shallow(k);  // the key holds integers
    return result;
}

TRANSLATED_ROUTINE Object decipher_block(Object v, Object k) {
    const Object M = cipher_modulus;
    BlockLocals l;
    l.y = rt::sequence_elements(v)[0];
    rt::add_reference(l.y);
    l.z = rt::sequence_elements(v)[1];
    rt::add_reference(l.z);
    l.delta = literal_table[decipher_delta];
    rt::add_reference(l.delta);
    l.n = 32;
    assign(l.sum, rt::new_double(32.0 * rt::double_value(l.delta)));
    run_cycles(l, k, M, decipher_cycle);
    Object result = new_block(l.y, l.z);
    release_locals(l);
    if (--rt::count_of(v) == 0) rt::dispose_object(v);
    if (--rt::count_of(k) == 0) rt::dispose_object_shallow(k);
    return result;
}

}  // namespace program
