// remainder_floor.h - the remainder and floor operators. The cipher reduces
// every value with both (fmod by 2^32, then floor), so they are inline and
// use the quick exact forms of fast_math.h.
#pragma once

#include "runtime/operators/fast_math.h"
#include "runtime/operators/op_codes.h"
#include "runtime/operators/operator_errors.h"

namespace rt {

// The truncating remainder: sign of a, magnitude below b's; an integer.
inline Object remainder_integers(Object a, Object b) {
    if (b == 0) remainder_by_zero_error();
    return a % b;
}

// fmod(a, b), boxed; its sign is a's. A divisor of 0.0 or -0.0 is fatal.
inline Object remainder_doubles(const double* a, const double* b) {
    if (*b == 0.0) remainder_by_zero_error();
    return new_double(fast_fmod(*a, *b));
}

// Unary. An integer is its own floor; a double's floor stays a double
// (floor(2.5) is 2.0).
inline Object floor_integer(Object a, Object) { return a; }
inline Object floor_double(const double* a, const double*) { return new_double(fast_floor(*a)); }

}  // namespace rt
