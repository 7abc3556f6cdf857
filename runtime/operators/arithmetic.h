// arithmetic.h - plus, minus, multiply, divide and negate on integers and on
// doubles, and demote_integral_double.
//
// Integer arithmetic is exact inside the integer range and leaves it by
// becoming a double, never by wrapping. Double handlers always box their
// result, even an integral one: 1.5 + 1.5 is the double 3.0.
#pragma once

#include "runtime/operators/op_codes.h"
#include "runtime/operators/operator_errors.h"

namespace rt {

// a + b and a - b of two 31-bit values cannot overflow 32 bits; one
// wrap-around subtraction then tests both ends of the integer range.
[[gnu::always_inline]] inline Object plus_integers(Object a, Object b) { return integer_or_double(a + b); }
[[gnu::always_inline]] inline Object minus_integers(Object a, Object b) { return integer_or_double(a - b); }
[[gnu::always_inline]] inline Object plus_doubles(const double* a, const double* b) { return new_double(*a + *b); }
[[gnu::always_inline]] inline Object minus_doubles(const double* a, const double* b) { return new_double(*a - *b); }

// An integer product only when the operands are small enough that it is
// certainly in range (no 64-bit product is formed); every other product,
// even one that would fit, is computed and returned as a double.
Object multiply_integers(Object a, Object b);
inline Object multiply_doubles(const double* a, const double* b) { return new_double(*a * *b); }

// An exact quotient is an integer (but -1073741824 / -1 is the double
// 1073741824.0); any other is the double quotient. Division by 0 is fatal.
Object divide_integers(Object a, Object b);
inline Object divide_doubles(const double* a, const double* b) {
    if (*b == 0.0) divide_by_zero_error();  // -0.0 as well
    return new_double(*a / *b);
}

// Unary. -(-1073741824) does not fit and is the double 1073741824.0.
inline Object negate_integer(Object a, Object) {
    return a == MIN_INTEGER ? new_double(1073741824.0) : Object(-a);
}
inline Object negate_double(const double* a, const double*) { return new_double(-*a); }

// For translated code: the integer that the double Object d holds when its
// value is integral and in the integer range, else d itself (the same
// Object, its count untouched). No operator demotes on its own.
Object demote_integral_double(Object d);

}  // namespace rt
