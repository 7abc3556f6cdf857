// cipher.cpp - the translated cipher routines.
//
// reduce_modulo and the two shift routines are small, and the block
// routines call one of them in every statement, so each is written once as
// an inline body: the block routines take the bodies in line (where the
// shift count is a constant, the division by 2^5 becomes a multiplication
// by 2^-5, which gives the same bits), and the routines that cipher.h
// declares are the same bodies for every other caller.
//
// The block routines run their cycles in one of two forms: a general one
// for any modulus and any block, and, for the program's modulus 2^32 and a
// block of whole numbers below it, one with every value's kind and range
// known (further down). That one is built once for each set of forms the
// processor may run its reductions in (SSE2, SSE4.1, SSE4.1 with FMA3).
#include "benchmark/cipher.h"

#include <cmath>

#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"
#include "runtime/operators/processor_forms.h"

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

// The shift routines' arithmetic on x, whatever its kind.
INLINE_PATTERN Object shift_right_value(Object x, Object n, const Modulus& modulus) {
    if (rt::is_integer(x) || is_integer(modulus.atom)) return shift_right_any_kind(x, n, modulus);
    return shift_right_arithmetic(unboxed_double(rt::double_value(x)), n, double_modulus(modulus));
}
INLINE_PATTERN Object shift_left_value(Object x, Object n, const Modulus& modulus) {
    if (rt::is_integer(x) || is_integer(modulus.atom)) return shift_left_any_kind(x, n, modulus);
    return shift_left_arithmetic(unboxed_double(rt::double_value(x)), n, double_modulus(modulus));
}

}  // namespace

// The routines for every other caller: they own x, n and m and release them.
TRANSLATED_ROUTINE Object reduce_modulo(Object x, Object m) {
    Object result = reduce_value(x, any_modulus(m));
    rt::release_object(x);
    rt::release_object(m);
    return result;
}

TRANSLATED_ROUTINE Object shift_right_modulo(Object x, Object n, Object m) {
    Object result = shift_right_value(x, n, any_modulus(m));
    rt::release_object(x);
    rt::release_object(n);
    rt::release_object(m);
    return result;
}
TRANSLATED_ROUTINE Object shift_left_modulo(Object x, Object n, Object m) {
    Object result = shift_left_value(x, n, any_modulus(m));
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
// variable holds the value, and is left out. So is the pair on m around the
// shift routines' own call of reduce_modulo.
INLINE_PATTERN Object call_shift_left(Object x, Object n, Object, const Modulus& modulus) {
    return shift_left_value(x, n, modulus);
}
INLINE_PATTERN Object call_shift_right(Object x, Object n, Object, const Modulus& modulus) {
    return shift_right_value(x, n, modulus);
}
INLINE_PATTERN Object call_reduce(const Unboxed& just_made, Object, const Modulus& modulus) {
    return reduce_value(just_made, modulus);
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

// The loop of a block routine in its general form: cycles until n is 0. M
// is the program variable cipher_modulus, which nothing in the cipher
// changes, so it is looked at once here: when it is a power of two, the
// cycles take it as that, and every statement skips the test of its kind
// and the recognition of the divisor. Out of line: the program's blocks take
// the known form below.
[[gnu::noinline]] void run_cycles(BlockLocals& l, Object k, Object M,
                                  void (*cycle)(BlockLocals&, Object, Object, const Modulus&)) {
    rt::PowerOfTwoDivisor power;
    if (rt::is_double(M) && rt::recognise_power_of_two(rt::double_value(M), power)) {
        const Modulus known = {unboxed_double(rt::double_value(M)), &power};
        while (!at_most_zero(l.n)) cycle(l, k, M, known);
    } else {
        while (!at_most_zero(l.n)) cycle(l, k, M, any_modulus(M));
    }
}
void run_encipher_cycles(BlockLocals& l, Object k, Object M) { run_cycles(l, k, M, encipher_cycle); }
void run_decipher_cycles(BlockLocals& l, Object k, Object M) { run_cycles(l, k, M, decipher_cycle); }

// ---------------------------------------------------------------------------
// The cycles with every value known.
//
// With m = 2^32, every result of reduce_modulo is a double holding a whole
// number in 0 .. 2^32 - 1. When the block holds whole numbers there too (the
// driver's {0, 1} and every block that encipher_block makes) and so does
// delta, each value that the cycles read is such a number, or decipher's
// first sum, 32 times delta, and its kind makes no difference: the
// arithmetic is exact, and each reduction makes a double of whatever it is
// given. So the routines' arithmetic is taken in line on the values, with
// the tests that this settles left out:
// - the tests of kinds;
// - "while x < 0" where x cannot be negative (the operand of a shift, a
//   product or a quotient), and its second turn where one is enough (a sum
//   or difference with an xor, a key element or delta lies above -2^32);
// - fmod's tests of the dividend's sign and of the quotient's size, and
//   floor's of its operand's range;
// - the bitwise range check and truncation: the pattern of such a number is
//   the low word of it plus 2^52.
// Every assignment still stores a new double and releases the old value,
// known to be a double from the second cycle on. Each value is also kept
// at hand beside its variable, where the compiler would read it back from
// the record it has just written. The remainder's truncation, product and
// difference, and the floor, take the processor's fastest exact forms, F.

constexpr double two_to_32 = 4294967296.0, two_to_minus_32 = 1.0 / 4294967296.0;

// reduce_modulo(x, 2^32) for 0 <= x < 2^63: the loop does not turn, and
// fmod by 2^32 is fmod_by_power_of_two's first case.
template <class F>
INLINE_PATTERN double reduce_not_negative(double x) {
    return F::floor_not_negative(F::minus_product(x, F::truncate_below_2_31(x * two_to_minus_32), two_to_32));
}

// reduce_modulo(x, 2^32) for -2^32 < x < 2^63: the loop turns once at most,
// about one time in eight for the cipher's sums with an xor. A branch that
// the processor predicts costs less on the chain of dependent steps than
// selecting the sum without one, which is what Clang would make of it
// unmarked.
template <class F>
INLINE_PATTERN double reduce_above_minus_2_32(double x) {
    if (x < 0.0) [[unlikely]] x += two_to_32;
    return reduce_not_negative<F>(x);
}

// shift_left_modulo(x, n, 2^32) and shift_right_modulo(x, n, 2^32) for a
// whole number x, not negative: the loop does not turn, and the product or
// quotient goes straight to reduce_modulo.
template <class F>
INLINE_PATTERN double shift_left_known(double x, Object n) {
    return reduce_not_negative<F>(x * double(rt::op_handlers[rt::op_power].on_integers(2, n)));
}
template <class F>
INLINE_PATTERN double shift_right_known(double x, Object n) {
    return reduce_not_negative<F>(x / double(rt::op_handlers[rt::op_power].on_integers(2, n)));
}

// k[and3(s) + 1] + sum, the key element an integer.
INLINE_PATTERN double keyed_known(Object k, double s, double sum) {
    return double(key_element(k, rt::whole_number_and(s, 3) + 1)) + sum;
}

// xor(a, b) of two reduced values.
INLINE_PATTERN double xor_known(double a, double b) { return rt::whole_numbers_xor_value(a, b); }

// The values of a block routine's variables, beside the Objects.
struct KnownValues {
    double y, z, sum, delta, t1, t2, t3, t4, t5;
};

// variable = a new double of value; known keeps the value. The old value is
// given up as Held says: whatever it is in the first cycle, which meets the
// block's elements and the starting integers, a double after.
struct AnyHeld {
    INLINE_PATTERN static void assign(Object& variable, Object value) { program::assign(variable, value); }
};
struct DoubleHeld {
    INLINE_PATTERN static void assign(Object& variable, Object value) {
        Object old = variable;
        variable = value;
        if (--rt::count_of(old) == 0) rt::push_free_double(rt::double_record(old));
    }
};
template <class Held>
INLINE_PATTERN void set(Object& variable, double& known, double value) {
    Held::assign(variable, rt::new_double(value));
    known = value;
}

template <class F, class Held>
INLINE_PATTERN void encipher_known_cycle(BlockLocals& l, KnownValues& v, Object k) {
    set<Held>(l.t1, v.t1, shift_left_known<F>(v.z, 4));
    set<Held>(l.t2, v.t2, shift_right_known<F>(v.z, 5));
    set<Held>(l.t3, v.t3, reduce_above_minus_2_32<F>(xor_known(v.t1, v.t2) + v.z));
    set<Held>(l.t4, v.t4, reduce_above_minus_2_32<F>(keyed_known(k, v.sum, v.sum)));
    set<Held>(l.y, v.y, reduce_above_minus_2_32<F>(v.y + xor_known(v.t3, v.t4)));
    set<Held>(l.sum, v.sum, reduce_above_minus_2_32<F>(v.sum + v.delta));
    set<Held>(l.t1, v.t1, shift_left_known<F>(v.y, 4));
    set<Held>(l.t2, v.t2, shift_right_known<F>(v.y, 5));
    set<Held>(l.t3, v.t3, reduce_above_minus_2_32<F>(xor_known(v.t1, v.t2) + v.y));
    set<Held>(l.t4, v.t4, shift_right_known<F>(v.sum, 11));
    set<Held>(l.t5, v.t5, reduce_above_minus_2_32<F>(keyed_known(k, v.t4, v.sum)));
    set<Held>(l.z, v.z, reduce_above_minus_2_32<F>(v.z + xor_known(v.t3, v.t5)));
    assign(l.n, decrement(l.n));
}

template <class F, class Held>
INLINE_PATTERN void decipher_known_cycle(BlockLocals& l, KnownValues& v, Object k) {
    set<Held>(l.t1, v.t1, shift_left_known<F>(v.y, 4));
    set<Held>(l.t2, v.t2, shift_right_known<F>(v.y, 5));
    set<Held>(l.t3, v.t3, reduce_above_minus_2_32<F>(xor_known(v.t1, v.t2) + v.y));
    set<Held>(l.t4, v.t4, shift_right_known<F>(v.sum, 11));
    set<Held>(l.t5, v.t5, reduce_above_minus_2_32<F>(keyed_known(k, v.t4, v.sum)));
    set<Held>(l.z, v.z, reduce_above_minus_2_32<F>(v.z - xor_known(v.t3, v.t5)));
    set<Held>(l.sum, v.sum, reduce_above_minus_2_32<F>(v.sum - v.delta));
    set<Held>(l.t1, v.t1, shift_left_known<F>(v.z, 4));
    set<Held>(l.t2, v.t2, shift_right_known<F>(v.z, 5));
    set<Held>(l.t3, v.t3, reduce_above_minus_2_32<F>(xor_known(v.t1, v.t2) + v.z));
    set<Held>(l.t4, v.t4, reduce_above_minus_2_32<F>(keyed_known(k, v.sum, v.sum)));
    set<Held>(l.y, v.y, reduce_above_minus_2_32<F>(v.y - xor_known(v.t3, v.t4)));
    assign(l.n, decrement(l.n));
}

// Whether x is a whole number in 0 .. 2^32 - 1 without a sign bit (a -0.0
// would keep its sign through the reductions of the general form).
INLINE_PATTERN bool whole_below_2_32(Object x) {
    if (rt::is_integer(x)) return x >= 0;
    if (!rt::is_double(x)) return false;
    double d = rt::double_value(x);
    return !std::signbit(d) && d < two_to_32 && rt::fast_floor(d) == d;
}

// Whether the cycles may take the known form: m is 2^32, and delta and the
// block hold whole numbers below it. Then the values start as listed above.
INLINE_PATTERN bool values_known(const BlockLocals& l, Object M) {
    return rt::is_double(M) && rt::double_value(M) == two_to_32 && rt::is_double(l.delta) &&
           whole_below_2_32(l.delta) && whole_below_2_32(l.y) && whole_below_2_32(l.z);
}

INLINE_PATTERN KnownValues known_values(const BlockLocals& l) {
    return {Unboxed(l.y).value, Unboxed(l.z).value, Unboxed(l.sum).value, rt::double_value(l.delta), 0, 0, 0, 0, 0};
}

// The loop of a block routine: its first cycle, and the rest with the old
// values known to be doubles.
template <class F>
INLINE_PATTERN void encipher_known_cycles(BlockLocals& l, Object k) {
    KnownValues v = known_values(l);
    if (at_most_zero(l.n)) return;
    encipher_known_cycle<F, AnyHeld>(l, v, k);
    while (!at_most_zero(l.n)) encipher_known_cycle<F, DoubleHeld>(l, v, k);
}
template <class F>
INLINE_PATTERN void decipher_known_cycles(BlockLocals& l, Object k) {
    KnownValues v = known_values(l);
    if (at_most_zero(l.n)) return;
    decipher_known_cycle<F, AnyHeld>(l, v, k);
    while (!at_most_zero(l.n)) decipher_known_cycle<F, DoubleHeld>(l, v, k);
}

// Every local given up at the end of a block routine.
INLINE_PATTERN void release_locals(const BlockLocals& l) {
    for (Object local : {l.y, l.z, l.sum, l.delta, l.n, l.t1, l.t2, l.t3, l.t4, l.t5}) rt::release_object(local);
}

// ---------------------------------------------------------------------------
// The block routines, written once and built for each set of forms.

template <class F>
INLINE_PATTERN Object encipher_with(Object v, Object k) {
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
    if (values_known(l, M)) {
        encipher_known_cycles<F>(l, k);
    } else {
        run_encipher_cycles(l, k, M);
    }
    Object result = new_block(l.y, l.z);
    release_locals(l);
    if (--rt::count_of(v) == 0) rt::dispose_object(v);
    if (--rt::count_of(k) == 0) rt::dispose_object_shallow(k);  // the key holds integers
    return result;
}

template <class F>
INLINE_PATTERN Object decipher_with(Object v, Object k) {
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
    if (values_known(l, M)) {
        decipher_known_cycles<F>(l, k);
    } else {
        run_decipher_cycles(l, k, M);
    }
    Object result = new_block(l.y, l.z);
    release_locals(l);
    if (--rt::count_of(v) == 0) rt::dispose_object(v);
    if (--rt::count_of(k) == 0) rt::dispose_object_shallow(k);
    return result;
}

template <class F>
[[gnu::noinline]] TRANSLATED_ROUTINE Object encipher_in(Object v, Object k) {
    return encipher_with<F>(v, k);
}
template <class F>
[[gnu::noinline]] TRANSLATED_ROUTINE Object decipher_in(Object v, Object k) {
    return decipher_with<F>(v, k);
}

}  // namespace

TRANSLATED_ROUTINE Object encipher_block(Object v, Object k) {
    switch (rt::processor_forms) {
        case rt::ProcessorForms::fma: return encipher_in<rt::FmaForms>(v, k);
        case rt::ProcessorForms::sse41: return encipher_in<rt::Sse41Forms>(v, k);
        default: return encipher_in<rt::Sse2Forms>(v, k);
    }
}

TRANSLATED_ROUTINE Object decipher_block(Object v, Object k) {
    switch (rt::processor_forms) {
        case rt::ProcessorForms::fma: return decipher_in<rt::FmaForms>(v, k);
        case rt::ProcessorForms::sse41: return decipher_in<rt::Sse41Forms>(v, k);
        default: return decipher_in<rt::Sse2Forms>(v, k);
    }
}

}  // namespace program
