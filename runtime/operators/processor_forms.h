// processor_forms.h - the steps of a reduction by a power of two (the
// quotient's truncation, the remainder x - t * m, its floor) in the forms
// each processor runs fastest, for code whose chain of dependent steps runs
// through them: the cipher reduces every value this way.
//
// SSE2, which every processor the build targets has, rounds by adding and
// subtracting 2^52 or by converting to an integer and back: four or five
// dependent instructions, where SSE4.1's roundsd takes one; FMA3 multiplies
// and subtracts in one. Nothing may assume either, so code that wants them
// is written once over a set of Forms and built once for each, and the copy
// to run is chosen by processor_forms, which start-up finds out from the
// processor. The forms give the same bits wherever their ranges meet (the
// C library's, for floor and truncation).
#pragma once

#include <smmintrin.h>  // the _MM_FROUND_ modes

#include "runtime/operators/fast_math.h"

namespace rt {

// Which forms the processor runs: SSE2's; SSE4.1's roundsd; that and FMA3.
enum class ProcessorForms { sse2, sse41, fma };

// Found out once, before the program starts. Tests set it to run each set
// of forms that the processor has.
extern ProcessorForms processor_forms;

// SSE2's forms, each for the range that its caller knows its operand lies in.
struct Sse2Forms {
    // floor(a) for +0.0 <= a < 2^52: fast_floor without its range tests.
    [[gnu::always_inline]] static double floor_not_negative(double a) {
        return step_down_where_above((a + two_to_52) - two_to_52, a);
    }
    // trunc(q) for 0 <= q < 2^31.
    [[gnu::always_inline]] static double truncate_below_2_31(double q) { return rt::truncate_below_2_31(q); }
    // x - t * m where the product and the difference are exact, as in a
    // remainder by a power of two: no rounding happens, so fusing the two
    // steps would change nothing.
    [[gnu::always_inline]] static double minus_product(double x, double t, double m) { return x - t * m; }
};

// SSE4.1's forms of floor and truncation, right for every double (a NaN
// comes back quiet, as from the C library). The instructions here and in
// FmaForms are written out rather than asked of the compiler, so that code
// using them needs no target of its own and the compiler adds no other
// instruction of that set around them; they may run only where
// processor_forms says so.
struct Sse41Forms : Sse2Forms {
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

// SSE4.1's forms with FMA3's fused multiply and subtract.
struct FmaForms : Sse41Forms {
    [[gnu::always_inline]] static double minus_product(double x, double t, double m) {
        asm("vfnmadd231sd %2, %1, %0" : "+x"(x) : "x"(t), "x"(m));  // x = -(t * m) + x
        return x;
    }
};

}  // namespace rt
