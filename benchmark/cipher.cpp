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

// Each routine's arithmetic is written once, on values: x and m as Unboxed
// atoms, nothing counted. The routines run it in one of two forms. When the
// operands are doubles, as every value of the cipher is from its first
// reduction on, the arithmetic is taken in line with the kinds known, so
// that every integer branch folds away. With an integer among them (the
// first cycle, or another caller) the same arithmetic runs out of line.

// reduce_modulo: "while x < 0: x = x + m", the remainder and its floor. The
// sums of the loop die in the routine and the remainder of a double goes
// straight to floor, so none of them is boxed: the one record made is the
// result.
INLINE_PATTERN Object reduce_arithmetic(const Unboxed& argument, const Unboxed& m) {
    Unboxed x = add_until_not_negative(argument, m);
    if (both_integers(x, m)) {
        // The truncating remainder in line; a zero divisor goes to the
        // handler, which reports it. Floor of an integer is the integer.
        Object r = m.integer != 0 ? x.integer % m.integer
                                  : rt::op_handlers[rt::op_remainder].on_integers(x.integer, m.integer);
        return rt::op_handlers[rt::op_floor].on_integers(r, r);
    }
    double r = rt::remainder_value(x.value, m.value, modulus_seen);
    return rt::new_double(rt::floor_value(r));
}

[[gnu::noinline]] Object reduce_arithmetic_any_kind(Unboxed x, Unboxed m) { return reduce_arithmetic(x, m); }

// reduce_modulo's result for x and the borrowed m.
INLINE_PATTERN Object reduce_value(const Unboxed& x, Object m) {
    if (is_integer(x) || rt::is_integer(m)) return reduce_arithmetic_any_kind(x, m);
    return reduce_arithmetic(unboxed_double(x.value), unboxed_double(rt::double_value(m)));
}

// reduce_modulo as the cipher's statements call it: with an argument that
// has no record (a sum, a quotient or a product made for the call). The
// same routine, in line; it owns m.
INLINE_PATTERN Object reduce_modulo_in_line(const Unboxed& x, Object m) {
    Object result = reduce_value(x, m);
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
INLINE_PATTERN Object shift_right_arithmetic(const Unboxed& x, Object n, const Unboxed& m) {
    Object p = rt::op_handlers[rt::op_power].on_integers(2, n);
    Object result = reduce_arithmetic(divide(add_until_not_negative(x, m), p), m);
    rt::release_object(p);
    return result;
}
INLINE_PATTERN Object shift_left_arithmetic(const Unboxed& x, Object n, const Unboxed& m) {
    Object p = rt::op_handlers[rt::op_power].on_integers(2, n);
    Object result = reduce_arithmetic(multiply(add_until_not_negative(x, m), p), m);
    rt::release_object(p);
    return result;
}

[[gnu::noinline]] Object shift_right_any_kind(Unboxed x, Object n, Unboxed m) { return shift_right_arithmetic(x, n, m); }
[[gnu::noinline]] Object shift_left_any_kind(Unboxed x, Object n, Unboxed m) { return shift_left_arithmetic(x, n, m); }

// The shift routines themselves, in line: they own x, n and m. m is also
// counted for their call of reduce_modulo, which releases it.
INLINE_PATTERN Object shift_right_in_line(Object x, Object n, Object m) {
    rt::add_reference(m);
    Object result = rt::is_integer(x) || rt::is_integer(m)
                        ? shift_right_any_kind(x, n, m)
                        : shift_right_arithmetic(unboxed_double(rt::double_value(x)), n,
                                                 unboxed_double(rt::double_value(m)));
    rt::release_object(m);  // reduce_modulo's reference
    rt::release_object(x);
    rt::release_object(n);
    rt::release_object(m);
    return result;
}
INLINE_PATTERN Object shift_left_in_line(Object x, Object n, Object m) {
    rt::add_reference(m);
    Object result = rt::is_integer(x) || rt::is_integer(m)
                        ? shift_left_any_kind(x, n, m)
                        : shift_left_arithmetic(unboxed_double(rt::double_value(x)), n,
                                                unboxed_double(rt::double_value(m)));
    rt::release_object(m);  // reduce_modulo's reference
    rt::release_object(x);
    rt::release_object(n);
    rt::release_object(m);
    return result;
}

}  // namespace

TRANSLATED_ROUTINE Object reduce_modulo(Object x, Object m) {
    Object result = reduce_value(x, m);
    rt::release_object(x);
    rt::release_object(m);
    return result;
}

TRANSLATED_ROUTINE Object shift_right_modulo(Object x, Object n, Object m) { return shift_right_in_line(x, n, m); }
TRANSLATED_ROUTINE Object shift_left_modulo(Object x, Object n, Object m) { return shift_left_in_line(x, n, m); }

namespace {

// Calls of the translated routines below keep every argument alive: the
// caller counts each one before the call (rule 4 of the ownership rules).
INLINE_PATTERN Object call_shift_left(Object x, Object n, Object m) {
    rt::add_reference(x);
    rt::add_reference(m);
    return shift_left_in_line(x, n, m);
}
INLINE_PATTERN Object call_shift_right(Object x, Object n, Object m) {
    rt::add_reference(x);
    rt::add_reference(m);
    return shift_right_in_line(x, n, m);
}
INLINE_PATTERN Object call_reduce(const Unboxed& just_made, Object m) {
    rt::add_reference(m);
    return reduce_modulo_in_line(just_made, m);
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

}  // namespace

TRANSLATED_ROUTINE Object encipher_block(Object v, Object k) {
    const Object M = cipher_modulus;
    Object y = 0, z = 0, sum = 0, delta = 0, n = 0;
    Object t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0;
    // The driver's block holds integers, which need no counting; counting
    // anyway keeps the routine right for a block of doubles too.
    y = rt::sequence_elements(v)[0];
    rt::add_reference(y);
    z = rt::sequence_elements(v)[1];
    rt::add_reference(z);
    sum = 0;
    delta = literal_table[encipher_delta];
    rt::add_reference(delta);
    n = 32;
    while (!at_most_zero(n)) {
        assign(t1, call_shift_left(z, 4, M));
        assign(t2, call_shift_right(z, 5, M));
        assign(t3, call_reduce(plus(bit_xor(t1, t2), z), M));
        assign(t4, call_reduce(keyed_sum(k, sum, sum), M));
        assign(y, call_reduce(plus(y, bit_xor(t3, t4)), M));
        assign(sum, call_reduce(plus_double(sum, delta), M));
        assign(t1, call_shift_left(y, 4, M));
        assign(t2, call_shift_right(y, 5, M));
        assign(t3, call_reduce(plus(bit_xor(t1, t2), y), M));
        assign(t4, call_shift_right(sum, 11, M));
        assign(t5, call_reduce(keyed_sum(k, t4, sum), M));
        assign(z, call_reduce(plus(z, bit_xor(t3, t5)), M));
        assign(n, decrement(n));
    }
    Object result = new_block(y, z);
    for (Object local : {y, z, sum, delta, n, t1, t2, t3, t4, t5}) rt::release_object(local);
    if (--rt::count_of(v) == 0) rt::dispose_object(v);
    if (--rt::count_of(k) == 0) rt::dispose_object_shallow(k);  // the key holds integers
    return result;
}

TRANSLATED_ROUTINE Object decipher_block(Object v, Object k) {
    const Object M = cipher_modulus;
    Object y = 0, z = 0, sum = 0, delta = 0, n = 0;
    Object t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0;
    y = rt::sequence_elements(v)[0];
    rt::add_reference(y);
    z = rt::sequence_elements(v)[1];
    rt::add_reference(z);
    delta = literal_table[decipher_delta];
    rt::add_reference(delta);
    n = 32;
    assign(sum, rt::new_double(32.0 * rt::double_value(delta)));
    while (!at_most_zero(n)) {
        assign(t1, call_shift_left(y, 4, M));
        assign(t2, call_shift_right(y, 5, M));
        assign(t3, call_reduce(plus(bit_xor(t1, t2), y), M));
        assign(t4, call_shift_right(sum, 11, M));
        assign(t5, call_reduce(keyed_sum(k, t4, sum), M));
        assign(z, call_reduce(minus(z, bit_xor(t3, t5)), M));
        assign(sum, call_reduce(minus_double(sum, delta), M));
        assign(t1, call_shift_left(z, 4, M));
        assign(t2, call_shift_right(z, 5, M));
        assign(t3, call_reduce(plus(bit_xor(t1, t2), z), M));
        assign(t4, call_reduce(keyed_sum(k, sum, sum), M));
        assign(y, call_reduce(minus(y, bit_xor(t3, t4)), M));
        assign(n, decrement(n));
    }
    Object result = new_block(y, z);
    for (Object local : {y, z, sum, delta, n, t1, t2, t3, t4, t5}) rt::release_object(local);
    if (--rt::count_of(v) == 0) rt::dispose_object(v);
    if (--rt::count_of(k) == 0) rt::dispose_object_shallow(k);
    return result;
}

}  // namespace program
