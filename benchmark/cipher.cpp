// cipher.cpp - the translated cipher routines.
//
// reduce_modulo and the two shift routines are small, and the block
// routines call one of them in every statement, so each is written once as
// an inline body over the kind of modulus it meets: the block routines take
// the bodies in line (where the shift count is a constant, the division by
// 2^5 becomes a multiplication by 2^-5, which gives the same bits), and the
// routines that cipher.h declares are the same bodies for every other
// caller.
//
// The block routines take each cycle in line into their loop, and look at
// M, the program variable cipher_modulus that nothing in the loop assigns,
// once before it: its kind, and whether it is a power of two, which the
// run time's remainder then takes as recognised. Every other test of the
// statements stays in the cycle: each operand's kind, read from its Object,
// the loops' "x < 0", the remainder's and the floor's own, the bitwise
// range check.
#include "benchmark/cipher.h"

#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"

namespace program {

Object cipher_modulus = 0;

namespace {

// The modulus m as the routines' arithmetic reads it. Each kind gives m as
// an atom and the remainder of a double by it; the bodies below are
// written once over them.

// Any atom m, from any caller.
struct AtomModulus {
    Object object;  // m
    Unboxed value;  // m read: its kind and value

    INLINE_PATTERN explicit AtomModulus(Object m) : object(m), value(m) {}
    INLINE_PATTERN const Unboxed& atom() const { return value; }
    // binary_op(op_remainder, x, m) for a double x, unboxed: the double
    // handler, m promoted if it is an integer.
    INLINE_PATTERN double remainder(double x) const { return rt::remainder_value(x, value.value); }
    // The same m with its kind known to be double.
    INLINE_PATTERN AtomModulus as_double() const { return AtomModulus(object, unboxed_double(value.value)); }

private:
    INLINE_PATTERN AtomModulus(Object m, const Unboxed& v) : object(m), value(v) {}
};

// M in a block routine's loop, a double power of two recognised before it.
struct LoopModulus {
    Object object;               // M
    rt::PowerOfTwoDivisor power;  // M as a power of two

    INLINE_PATTERN Unboxed atom() const { return unboxed_double(power.value); }
    INLINE_PATTERN double remainder(double x) const { return rt::remainder_by_power_of_two(x, power); }
    INLINE_PATTERN const LoopModulus& as_double() const { return *this; }
};

// reduce_modulo: "while x < 0: x = x + m", the remainder and its floor. The
// sums of the loop die in the routine and the remainder of a double goes
// straight to floor, so none of them is boxed; the bodies hand back their
// result unboxed too, and the one record made is the result's, where the
// caller stores it (or boxed(), for a caller that keeps the Object).
template <class Modulus>
INLINE_PATTERN Unboxed remainder_and_floor(const Unboxed& x, const Modulus& m) {
    if (both_integers(x, m.atom())) {
        // The truncating remainder in line; a zero divisor goes to the
        // handler, which reports it. Floor of an integer is the integer.
        Object d = m.atom().integer;
        Object r = d != 0 ? x.integer % d : rt::op_handlers[rt::op_remainder].on_integers(x.integer, d);
        return unboxed_integer(rt::op_handlers[rt::op_floor].on_integers(r, r));
    }
    return unboxed_double(rt::floor_value(m.remainder(x.value)));
}

// The remainder and floor are written out in both arms of the loop's first
// test, so that in the common one, where x was not negative, they meet x
// itself as it was just tested, and the compiler can share that test with
// the remainder's own test of the same value's sign.
template <class Modulus>
INLINE_PATTERN Unboxed reduce_body(const Unboxed& x, const Modulus& m) {
    if (at_least_zero(x)) [[likely]] return remainder_and_floor(x, m);
    return remainder_and_floor(add_until_not_negative(x, m.atom()), m);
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
// or product handed straight to reduce_modulo, whose result is theirs (the
// count pair on m around that call cancels and is left out). x's later
// values die in the routine, so they stay unboxed too.
template <class Modulus>
INLINE_PATTERN Unboxed reduce_value(const Unboxed& x, const Modulus& m);

template <class Modulus>
INLINE_PATTERN Unboxed shift_right_body(const Unboxed& x, Object n, const Modulus& m) {
    Object p = rt::op_handlers[rt::op_power].on_integers(2, n);
    Unboxed result = reduce_value(divide(add_until_not_negative(x, m.atom()), p), m);
    rt::release_object(p);
    return result;
}
template <class Modulus>
INLINE_PATTERN Unboxed shift_left_body(const Unboxed& x, Object n, const Modulus& m) {
    Object p = rt::op_handlers[rt::op_power].on_integers(2, n);
    Unboxed result = reduce_value(multiply(add_until_not_negative(x, m.atom()), p), m);
    rt::release_object(p);
    return result;
}

// Each body runs in one of two forms. When x and m are doubles, as every
// value of the cipher is from its first reduction on, the body is taken in
// line with the kinds known, so that every integer branch folds away. With
// an integer among them (the first cycle, or another caller) the same body
// runs out of line, with x handed over as its parts.
[[gnu::noinline]] Unboxed reduce_any_kind(bool x_is_integer, Object x_integer, double x_value, Object m) {
    return reduce_body(Unboxed(x_is_integer, x_integer, x_value), AtomModulus(m));
}
[[gnu::noinline]] Unboxed shift_right_any_kind(Object x, Object n, Object m) {
    return shift_right_body(Unboxed(x), n, AtomModulus(m));
}
[[gnu::noinline]] Unboxed shift_left_any_kind(Object x, Object n, Object m) {
    return shift_left_body(Unboxed(x), n, AtomModulus(m));
}

// A result handed back from out of line, taken apart into its fields: Clang
// would otherwise give the returned record one place in memory with the
// results of the bodies taken in line, which then pass through memory too.
INLINE_PATTERN Unboxed taken_apart(const Unboxed& r) { return Unboxed(r.is_integer, r.integer, r.value); }

// reduce_modulo's result for x and m (borrowed).
template <class Modulus>
INLINE_PATTERN Unboxed reduce_value(const Unboxed& x, const Modulus& m) {
    if (is_integer(x) || is_integer(m.atom())) [[unlikely]] {
        return taken_apart(reduce_any_kind(x.is_integer, x.integer, x.value, m.object));
    }
    return reduce_body(unboxed_double(x.value), m.as_double());
}

// The shift routines' results for x, n and m (borrowed).
template <class Modulus>
INLINE_PATTERN Unboxed shift_right_value(Object x, Object n, const Modulus& m) {
    if (rt::is_integer(x) || is_integer(m.atom())) [[unlikely]] return taken_apart(shift_right_any_kind(x, n, m.object));
    return shift_right_body(unboxed_double(rt::double_value(x)), n, m.as_double());
}
template <class Modulus>
INLINE_PATTERN Unboxed shift_left_value(Object x, Object n, const Modulus& m) {
    if (rt::is_integer(x) || is_integer(m.atom())) [[unlikely]] return taken_apart(shift_left_any_kind(x, n, m.object));
    return shift_left_body(unboxed_double(rt::double_value(x)), n, m.as_double());
}

}  // namespace

// The routines for every other caller: they own x, n and m and release them.
TRANSLATED_ROUTINE Object reduce_modulo(Object x, Object m) {
    Object result = boxed(reduce_value(Unboxed(x), AtomModulus(m)));
    rt::release_object(x);
    rt::release_object(m);
    return result;
}

TRANSLATED_ROUTINE Object shift_right_modulo(Object x, Object n, Object m) {
    Object result = boxed(shift_right_value(x, n, AtomModulus(m)));
    rt::release_object(x);
    rt::release_object(n);
    rt::release_object(m);
    return result;
}
TRANSLATED_ROUTINE Object shift_left_modulo(Object x, Object n, Object m) {
    Object result = boxed(shift_left_value(x, n, AtomModulus(m)));
    rt::release_object(x);
    rt::release_object(n);
    rt::release_object(m);
    return result;
}

namespace {

// Calls of the translated routines, taken in line. The caller counts each
// argument that it keeps (every one here: z or y, M, sum, the temporaries),
// and the routine releases its parameters before it returns (ownership rule 4,
// runtime/values/object.h); in line, each such pair cancels while the caller's
// variable holds the value, and is left out.
template <class Modulus>
INLINE_PATTERN Unboxed call_shift_left(Object x, Object n, const Modulus& M) {
    return shift_left_value(x, n, M);
}
template <class Modulus>
INLINE_PATTERN Unboxed call_shift_right(Object x, Object n, const Modulus& M) {
    return shift_right_value(x, n, M);
}
template <class Modulus>
INLINE_PATTERN Unboxed call_reduce(const Unboxed& just_made, const Modulus& M) {
    return reduce_value(just_made, M);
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

// One cycle of each block routine, steps 1 to 8 of its loop, with M read
// as the loop found it.
template <class Modulus>
INLINE_PATTERN void encipher_cycle(BlockLocals& l, Object k, const Modulus& M) {
    assign(l.t1, call_shift_left(l.z, 4, M));
    assign(l.t2, call_shift_right(l.z, 5, M));
    assign(l.t3, call_reduce(plus(bit_xor(l.t1, l.t2), l.z), M));
    assign(l.t4, call_reduce(keyed_sum(k, l.sum, l.sum), M));
    assign(l.y, call_reduce(plus(l.y, bit_xor(l.t3, l.t4)), M));
    assign(l.sum, call_reduce(plus_double(l.sum, l.delta), M));
    assign(l.t1, call_shift_left(l.y, 4, M));
    assign(l.t2, call_shift_right(l.y, 5, M));
    assign(l.t3, call_reduce(plus(bit_xor(l.t1, l.t2), l.y), M));
    assign(l.t4, call_shift_right(l.sum, 11, M));
    assign(l.t5, call_reduce(keyed_sum(k, l.t4, l.sum), M));
    assign(l.z, call_reduce(plus(l.z, bit_xor(l.t3, l.t5)), M));
    assign(l.n, decrement(l.n));
}

template <class Modulus>
INLINE_PATTERN void decipher_cycle(BlockLocals& l, Object k, const Modulus& M) {
    assign(l.t1, call_shift_left(l.y, 4, M));
    assign(l.t2, call_shift_right(l.y, 5, M));
    assign(l.t3, call_reduce(plus(bit_xor(l.t1, l.t2), l.y), M));
    assign(l.t4, call_shift_right(l.sum, 11, M));
    assign(l.t5, call_reduce(keyed_sum(k, l.t4, l.sum), M));
    assign(l.z, call_reduce(minus(l.z, bit_xor(l.t3, l.t5)), M));
    assign(l.sum, call_reduce(minus_double(l.sum, l.delta), M));
    assign(l.t1, call_shift_left(l.z, 4, M));
    assign(l.t2, call_shift_right(l.z, 5, M));
    assign(l.t3, call_reduce(plus(bit_xor(l.t1, l.t2), l.z), M));
    assign(l.t4, call_reduce(keyed_sum(k, l.sum, l.sum), M));
    assign(l.y, call_reduce(minus(l.y, bit_xor(l.t3, l.t4)), M));
    assign(l.n, decrement(l.n));
}

// Every local given up at the end of a block routine.
INLINE_PATTERN void release_locals(const BlockLocals& l) {
    for (Object local : {l.y, l.z, l.sum, l.delta, l.n, l.t1, l.t2, l.t3, l.t4, l.t5}) rt::release_object(local);
}

// The cycles of a block routine until n is 0, for an M that is not a
// double power of two; out of line.
[[gnu::noinline]] void encipher_cycles_any_modulus(BlockLocals& l, Object k, Object M) {
    const AtomModulus modulus(M);
    while (!at_most_zero(l.n)) encipher_cycle(l, k, modulus);
}
[[gnu::noinline]] void decipher_cycles_any_modulus(BlockLocals& l, Object k, Object M) {
    const AtomModulus modulus(M);
    while (!at_most_zero(l.n)) decipher_cycle(l, k, modulus);
}

// Whether M is a double power of two, which loop then describes.
INLINE_PATTERN bool recognised_power_of_two(Object M, LoopModulus& loop) {
    loop.object = M;
    return rt::is_double(M) && rt::recognise_power_of_two(rt::double_value(M), loop.power);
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
    LoopModulus modulus;
    if (recognised_power_of_two(M, modulus)) {
        while (!at_most_zero(l.n)) encipher_cycle(l, k, modulus);
    } else {
        encipher_cycles_any_modulus(l, k, M);
    }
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
    LoopModulus modulus;
    if (recognised_power_of_two(M, modulus)) {
        while (!at_most_zero(l.n)) decipher_cycle(l, k, modulus);
    } else {
        decipher_cycles_any_modulus(l, k, M);
    }
    Object result = new_block(l.y, l.z);
    release_locals(l);
    if (--rt::count_of(v) == 0) rt::dispose_object(v);
    if (--rt::count_of(k) == 0) rt::dispose_object_shallow(k);
    return result;
}

}  // namespace program
