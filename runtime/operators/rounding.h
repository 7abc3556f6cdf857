// rounding.h - floor and truncation in the two forms the processor may
// offer, for code whose chain of dependent steps runs through them (the
// cipher reduces every value with a truncation and a floor).
//
// SSE2, which every processor the build targets has, rounds by adding and
// subtracting 2^52 or by converting to an integer and back: four or five
// dependent instructions. SSE4.1's roundsd does either in one. Nothing may
// assume SSE4.1, so code that wants it is written once over a Rounding and
// built twice, and the copy to run is chosen by sse41_rounding, which
// start-up finds out from the processor.
// Both forms give the C library's bits wherever their ranges meet.
#pragma once

#include <smmintrin.h>  // the _MM_FROUND_ modes

#include "runtime/operators/fast_math.h"

namespace rt {

// Whether the processor has SSE4.1 and so roundsd; found out once, before
// the program starts. Tests clear it to run the SSE2 forms on a processor
// that has both.
extern bool sse41_rounding;

// SSE2's forms, each for the range that its caller knows its operand lies in.
struct Sse2Rounding {
    // floor(a) for +0.0 <= a < 2^52: fast_floor without its range tests.
    [[gnu::always_inline]] static double floor_not_negative(double a) {
        return step_down_where_above((a + two_to_52) - two_to_52, a);
    }
    // trunc(q) for 0 <= q < 2^31.
    [[gnu::always_inline]] static double truncate_below_2_31(double q) { return rt::truncate_below_2_31(q); }
};

// SSE4.1's forms, right for every double (a NaN comes back quiet, as from
// the C library). The instruction is written out rather than asked of the
// compiler, so that code using it needs no SSE4.1 target of its own and
// the compiler adds no other SSE4.1 instruction around it; it may run only
// where sse41_rounding is true.
struct Sse41Rounding {
    // roundsd with the rounding given in its immediate (exceptions kept
    // quiet, as the C library's floor and trunc keep them).
    template <int mode>
    [[gnu::always_inline]] static double round(double a) {
        double r;
        asm("roundsd %2, %1, %0" : "=x"(r) : "x"(a), "i"(mode));
        return r;
    }
    [[gnu::always_inline]] static double floor(double a) { return round<_MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC>(a); }
    [[gnu::always_inline]] static double truncate(double q) { return round<_MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC>(q); }
    [[gnu::always_inline]] static double floor_not_negative(double a) { return floor(a); }
    [[gnu::always_inline]] static double truncate_below_2_31(double q) { return truncate(q); }
};

}  // namespace rt
