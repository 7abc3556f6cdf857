// remainder_floor.h - the remainder and floor operators. Code that emulates
// fixed-width arithmetic on doubles reduces nearly every value with both
// (fmod by a power of two, then floor), so they are inline and use the
// quick exact forms of fast_math.h.
//
// Beside the handlers stand their arithmetic on plain doubles, for
// translated code that keeps a value without a record because it dies in
// its statement: the same checks and the same bits, only not boxed.
#pragma once

#include "runtime/operators/fast_math.h"
#include "runtime/operators/op_codes.h"
#include "runtime/operators/operator_errors.h"
#include "runtime/operators/operators_state.h"

namespace rt {

// The truncating remainder: sign of a, magnitude below b's; an integer.
[[gnu::always_inline]] inline Object remainder_integers(Object a, Object b) {
    if (b == 0) remainder_by_zero_error();
    return a % b;
}

// fmod(a, b); its sign is a's. A divisor of 0.0 or -0.0 is fatal.
[[gnu::always_inline]] inline double remainder_value(double a, double b) {
    count_use(operators_state.handler_uses.remainders);
    if (b == 0.0) remainder_by_zero_error();
    return fast_fmod(a, b);
}

// The same for a divisor that the caller has recognised as a power of two
// once (recognise_power_of_two) and divides by again and again, such as a
// variable that nothing in a loop assigns: a power of two is not 0.0, and
// its bits need no second look.
[[gnu::always_inline]] inline double remainder_by_power_of_two(double a, const PowerOfTwoDivisor& b) {
    count_use(operators_state.handler_uses.remainders);
    return fmod_by_power_of_two(a, b);
}

[[gnu::always_inline]] inline Object remainder_doubles(const double* a, const double* b) {
    return new_double(remainder_value(*a, *b));
}

// Unary. An integer is its own floor; a double's floor stays a double
// (floor(2.5) is 2.0).
[[gnu::always_inline]] inline Object floor_integer(Object a, Object) { return a; }
[[gnu::always_inline]] inline double floor_value(double a) {
    count_use(operators_state.handler_uses.floors);
    return fast_floor(a);
}
[[gnu::always_inline]] inline Object floor_double(const double* a, const double*) {
    return new_double(floor_value(*a));
}

}  // namespace rt
