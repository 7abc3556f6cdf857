// inline_patterns.h - the code the translator writes in line for the common
// cases, so that integer operands never reach the run time's dispatch and
// doubles go straight to the handlers. Each pattern is written once here;
// the translated routines use them statement by statement.
//
// A value that a statement computes and hands straight on (the xor of a
// mixing step, the sum given to reduce_modulo) is an Unboxed atom: were it
// a double, its record would have count 1 and die in that statement, so the
// translator keeps only the value. Values stored in variables, passed to
// routines or returned are Objects, counted as always.
//
// Every pattern is forced in line, in both builds alike: a call would cost
// more than the work, and the kinds it tests are known at the call site.
#pragma once

#include "runtime/runtime.h"

#define INLINE_PATTERN [[gnu::always_inline]] inline

namespace program {

using rt::Object;

// An atom held by value: an integer, or a double without a record. The
// value is exact for either kind (every integer is a double), so code that
// needs a double reads it without testing the kind.
struct Unboxed {
    bool is_integer;  // which kind it is
    Object integer;   // the value, when it is an integer
    double value;     // the value

    // An atom Object, read: an integer promoted exactly, a double's value.
    INLINE_PATTERN Unboxed(Object x)
        : is_integer(rt::is_integer(x)), integer(x), value(is_integer ? double(x) : rt::double_value(x)) {}
    INLINE_PATTERN Unboxed(bool integer_kind, Object i, double d) : is_integer(integer_kind), integer(i), value(d) {}
};

INLINE_PATTERN Unboxed unboxed_double(double d) { return {false, 0, d}; }
INLINE_PATTERN Unboxed unboxed_integer(Object i) { return {true, i, double(i)}; }
INLINE_PATTERN bool is_integer(const Unboxed& a) { return a.is_integer; }

// Whether a and b are both integers, in one branch: either may be a value
// just computed (an xor, which comes out as either kind at random), and
// testing it alone first would be a guess the processor often loses.
INLINE_PATTERN bool both_integers(const Unboxed& a, const Unboxed& b) {
    return (int(a.is_integer) & int(b.is_integer)) != 0;
}

// An exact 32-bit result r, as the integer handlers give it: an integer
// when it passes the range test, else the double r.
INLINE_PATTERN Unboxed integer_or_double(int32_t r) { return {rt::sum_fits_integer(r), r, double(r)}; }

// The Object of an unboxed atom: the integer, or a new double (count 1).
INLINE_PATTERN Object boxed(const Unboxed& a) { return is_integer(a) ? a.integer : rt::new_double(a.value); }

// variable = value: the run time's assignment (ownership rule 3).
using rt::assign;

// variable = the result of a routine taken in line, handed over unboxed: an
// integer as it is, a double as the new record that the routine would have
// returned, made and stored in one step (rt::assign_new_double).
INLINE_PATTERN void assign(Object& variable, const Unboxed& result) {
    if (is_integer(result)) {
        rt::assign(variable, result.integer);
    } else {
        rt::assign_new_double(variable, result.value);
    }
}

// a + b for two atoms: two integers give the exact sum, an integer when it
// passes the range test and a double otherwise; any double operand gives a
// double. Never demoted.
INLINE_PATTERN Unboxed plus(const Unboxed& a, const Unboxed& b) {
    if (both_integers(a, b)) return integer_or_double(a.integer + b.integer);
    return unboxed_double(a.value + b.value);
}

// a - b, as plus.
INLINE_PATTERN Unboxed minus(const Unboxed& a, const Unboxed& b) {
    if (both_integers(a, b)) return integer_or_double(a.integer - b.integer);
    return unboxed_double(a.value - b.value);
}

// a + b and a - b where one operand is a variable's Object and the other a
// value just computed: the variable's kind is tested first, and the other's
// only when the variable is an integer. A variable keeps its kind from one
// statement to the next (the cipher's are doubles from their first
// reduction on), so the processor predicts that test; the double branch,
// which they then take, is laid out in line.
INLINE_PATTERN Unboxed plus(const Unboxed& a, Object b) {
    if (!rt::is_integer(b)) [[likely]] return unboxed_double(a.value + rt::double_value(b));
    return plus(a, Unboxed(b));
}
INLINE_PATTERN Unboxed plus(Object a, const Unboxed& b) {
    if (!rt::is_integer(a)) [[likely]] return unboxed_double(rt::double_value(a) + b.value);
    return plus(Unboxed(a), b);
}
INLINE_PATTERN Unboxed minus(Object a, const Unboxed& b) {
    if (!rt::is_integer(a)) [[likely]] return unboxed_double(rt::double_value(a) - b.value);
    return minus(Unboxed(a), b);
}

// a + b stored into a variable (or handed back to a test): boxed.
INLINE_PATTERN Object plus(Object a, Object b) { return boxed(plus(Unboxed(a), Unboxed(b))); }

// a + d and a - d where d is known to be a double (the cipher's delta): the
// integer/integer branch is left out.
INLINE_PATTERN Unboxed plus_double(Object a, Object d) { return unboxed_double(Unboxed(a).value + rt::double_value(d)); }
INLINE_PATTERN Unboxed minus_double(Object a, Object d) { return unboxed_double(Unboxed(a).value - rt::double_value(d)); }

// k + b where k is known to be an integer (a key element).
INLINE_PATTERN Unboxed plus_integer(Object k, Object b) {
    if (rt::is_integer(b)) return integer_or_double(k + b);
    return unboxed_double(double(k) + rt::double_value(b));
}

// n - 1 for a loop counter.
INLINE_PATTERN Object decrement(Object n) {
    if (rt::is_integer(n)) {
        int32_t r = n - 1;
        return rt::sum_fits_integer(r) ? r : rt::new_double(r);
    }
    return rt::new_double(rt::double_value(n) - 1.0);
}

// xor(a, b): two integers in line; otherwise an integer operand is promoted
// and the double handler of bitwise xor does its range check and combines
// the patterns. Its result, an integer or a double, is handed on unboxed.
INLINE_PATTERN Unboxed bit_xor(Object a, Object b) {
    if (rt::is_integer(a) && rt::is_integer(b)) return unboxed_integer(a ^ b);
    rt::BitwiseResult r = rt::bit_xor_value(Unboxed(a).value, Unboxed(b).value);
    return {rt::sum_fits_integer(r.integer), r.integer, r.value};
}

// and3(a): a and 3, through the double handler for a double.
INLINE_PATTERN Object and3(Object a) {
    if (rt::is_integer(a)) return a & 3;
    static constexpr double three = 3.0;
    return rt::op_handlers[rt::op_bit_and].on_doubles(&rt::double_record(a)->value, &three);
}

// i + 1 for a key index: no range test for an integer.
INLINE_PATTERN Object index_plus_one(Object i) {
    if (rt::is_integer(i)) return i + 1;
    return rt::binary_op(rt::op_plus, 1, i);
}

// k[i]: read straight from the block, without a bounds check and without
// a reference, since the key's elements are integers.
INLINE_PATTERN Object key_element(Object k, Object i) {
    Object e = rt::sequence_elements(k)[i - 1];
    RT_ASSERT(rt::is_integer(e), "a key element that is not an integer");
    return e;
}

// The loop and branch tests "x >= 0" and "n <= 0" against the integer 0:
// atom_binary_op(op, x, 0) with its cases written out around the constant
// code, so that each reaches its handler's comparison directly. (From the
// entry, GCC knows the handler only after its inliner has run, and in a
// routine as long as the cipher's block routines it leaves the call.)
template <rt::op_code op>
INLINE_PATTERN bool holds_against_zero(Object x) {
    if (rt::is_integer(x)) return rt::op_handlers[op].on_integers(x, 0) != 0;
    const double zero = 0.0;
    return rt::op_handlers[op].on_doubles(&rt::double_record(x)->value, &zero) != 0;
}
INLINE_PATTERN bool at_least_zero(Object x) { return holds_against_zero<rt::op_greater_equal>(x); }
INLINE_PATTERN bool at_most_zero(Object n) { return holds_against_zero<rt::op_less_equal>(n); }

// "x >= 0" for an unboxed x: the handler's comparison on the value.
INLINE_PATTERN bool at_least_zero(const Unboxed& x) {
    if (is_integer(x)) return rt::op_handlers[rt::op_greater_equal].on_integers(x.integer, 0) != 0;
    const double value = x.value, zero = 0.0;
    return rt::op_handlers[rt::op_greater_equal].on_doubles(&value, &zero) != 0;
}

// The first step of the cipher's three routines: "while x < 0: x = x + m".
// x is the routine's parameter and its later values die in the routine, so
// they stay unboxed. A value that is not negative, the common case, is
// passed on as it is, kind and all.
INLINE_PATTERN Unboxed add_until_not_negative(const Unboxed& x, const Unboxed& m) {
    if (at_least_zero(x)) [[likely]] return x;
    Unboxed sum = plus(x, m);
    while (!at_least_zero(sum)) sum = plus(sum, m);
    return sum;
}

}  // namespace program
