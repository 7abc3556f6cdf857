// power.h - a raised to b.
//
// Small integer cases stay integers: 2 to 0 .. 29 by a shift, and exponents
// 1 .. 4 of bases within -178 .. 178 by repeated multiplication (178^4 still
// fits). Everything else, including every negative exponent and 2^30 and
// above, is a double: 2 to a normal exponent built from its bits (the exact
// value pow gives), the rest the math library's pow. The cipher takes 2 to the
// shift counts on every step, so that case is inline.
#pragma once

#include "runtime/operators/op_codes.h"

namespace rt {

// The integer cases after the shift: 0 to a power <= 0 is fatal, then b = 0,
// repeated multiplication, pow.
Object power_integers_general(Object a, Object b);

[[gnu::always_inline]] inline Object power_integers(Object a, Object b) {
    if (a == 2 && uint32_t(b) <= 29) return Object(1) << b;
    return power_integers_general(a, b);
}

// 0.0 to a power that is not above 0.0, and a negative number to a
// non-integral power, are fatal; otherwise pow, boxed.
Object power_doubles(const double* a, const double* b);

}  // namespace rt
