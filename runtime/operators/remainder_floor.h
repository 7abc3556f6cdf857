// remainder_floor.h - the remainder and floor operators. The cipher reduces
// every value with both (fmod by 2^32, then floor), so they are inline and
// use the quick exact forms of fast_math.h.
//
// Beside the handlers stand their arithmetic on plain doubles, for
// translated code that keeps a value it knows to be a double without a
// record: the same checks and the same bits, only not boxed.
#pragma once

#include "runtime/operators/fast_math.h"
#include "runtime/operators/op_codes.h"
#include "runtime/operators/operator_errors.h"

namespace rt {

// The truncating remainder: sign of a, magnitude below b's; an integer.
[[gnu::always_inline]] inline Object remainder_integers(Object a, Object b) {
    if (b == 0) remainder_by_zero_error();
    return a % b;
}

// fmod(a, b); its sign is a's. A divisor of 0.0 or -0.0 is fatal.
[[gnu::always_inline]] inline double remainder_value(double a, double b) {
    if (b == 0.0) remainder_by_zero_error();
    return fast_fmod(a, b);
}

// The same for a caller that meets one divisor on every call: last holds
// the power of two it recognised most recently (a NaN value while there is
// none, which no divisor equals), and a divisor equal to it needs neither
// the zero test nor another look at its bits.
[[gnu::always_inline]] inline double remainder_value(double a, double b, PowerOfTwoDivisor& last) {
    if (b != last.value) {
        if (b == 0.0) remainder_by_zero_error();
        if (!recognise_power_of_two(b, last)) return fast_fmod(a, b);
    }
    return fmod_by_power_of_two(a, last);
}

[[gnu::always_inline]] inline Object remainder_doubles(const double* a, const double* b) {
    return new_double(remainder_value(*a, *b));
}

// Unary. An integer is its own floor; a double's floor stays a double
// (floor(2.5) is 2.0).
[[gnu::always_inline]] inline Object floor_integer(Object a, Object) { return a; }
[[gnu::always_inline]] inline double floor_value(double a) { return fast_floor(a); }
[[gnu::always_inline]] inline Object floor_double(const double* a, const double*) {
    return new_double(floor_value(*a));
}

}  // namespace rt
