// processor_forms.h - which instructions the arithmetic handlers may use
// beyond SSE2, and those instructions. floor, the remainder by a power of
// two and the bitwise operators on doubles lie on the dependent chains of
// arithmetic-heavy programs (the benchmark's cipher reduces every value it
// makes), and a newer processor does their steps in fewer instructions:
// SSE4.1's roundsd rounds in one instruction where SSE2 adds and subtracts
// 2^52 or converts to an integer and back, and FMA3 multiplies and
// subtracts in one.
//
// Nothing may assume either, so each handler keeps its SSE2 form and takes
// its newer one where processor_forms, found out once at start-up, says the
// processor has both sets (every x86 processor with FMA3 has SSE4.1; one
// with SSE4.1 alone takes the SSE2 forms). One choice for all handlers is
// one test in each, which the compiler shares between handlers that follow
// each other (a remainder and its floor), and one line of code where the
// processor has them. The forms give the same bits wherever their ranges
// meet (the C library's, for floor and truncation); the tests hold each
// newer form against the SSE2 one.
#pragma once

#include <cstdint>

#include <emmintrin.h>
#include <smmintrin.h>  // the _MM_FROUND_ modes

#include "platform/build_switches.h"

namespace rt {

// Which forms the handlers take: SSE2's, or those of SSE4.1 and FMA3.
enum class ProcessorForms : int32_t { sse2, sse41_fma };

// The forms this processor runs, asked of it (in the comparison's SSE2
// build: SSE2's, whatever it has).
ProcessorForms forms_of_this_processor();

// The forms the handlers take: forms_of_this_processor(), found out once
// before the program starts (fast_math.cpp). Tests set it to run each set
// that the processor has.
extern ProcessorForms processor_forms;

// Whether the handlers take the newer forms. Those are laid out in line,
// the SSE2 forms beside: the processors that lack the newer instructions
// are the older ones.
[[gnu::always_inline]] inline bool uses_newer_forms() {
    return __builtin_expect(processor_forms == ProcessorForms::sse41_fma, 1);
}

// a in the low lane of an SSE register, for steps that read the low lane
// alone: whatever the upper lane holds does not matter to them.
// _mm_set_sd would clear it first, an instruction that GCC emits each time
// (Clang leaves it out by itself where nothing reads the upper lane).
[[gnu::always_inline]] inline __m128d in_low_lane(double a) {
    if constexpr (build::clang) {
        return _mm_set_sd(a);
    } else {
        __m128d v;
        asm("" : "=x"(v) : "0"(a));
        return v;
    }
}

// A constant for both lanes of an SSE register, read whole from memory by
// the instruction that uses it. The constants are defined out of the
// compiler's view (bitwise.cpp): from one it can see, GCC would load the
// value alone, where the same value serves a scalar step nearby, and spread
// it with one more instruction.
struct BothLanes {
    alignas(16) double lanes[2];  // the constant twice, aligned for one 16-byte load
};
[[gnu::always_inline]] inline __m128d in_both_lanes(const BothLanes& c) { return _mm_load_pd(c.lanes); }

// SSE2's forms of the steps that the newer processors do in fewer
// instructions.
struct Sse2Forms {
    // trunc(q) for -0.0 <= q < 2^31 (+0.0 for -0.0), without leaving the
    // SSE registers: a conversion to a general register and back would put
    // two transfers on the caller's chain of dependent operations. Each
    // compiler gets the form that it keeps in SSE (Clang does so with the
    // plain conversion and turns the packed one into the round trip; GCC
    // the other way round). The upper lane converts too, to a value that is
    // dropped; at most it raises the invalid-operation flag, which nothing
    // here reads.
    [[gnu::always_inline]] static double truncate_below_2_31(double q) {
        if constexpr (build::clang) {
            return double(int32_t(q));
        } else {
            return _mm_cvtsd_f64(_mm_cvtepi32_pd(_mm_cvttpd_epi32(in_low_lane(q))));
        }
    }
    // x - t * m where the product and the difference are exact, as in a
    // remainder by a power of two: no rounding happens, so fusing the two
    // steps would change nothing.
    [[gnu::always_inline]] static double minus_product(double x, double t, double m) { return x - t * m; }
};

// The forms of SSE4.1 and FMA3. SSE4.1's roundings are right for every
// double (a NaN comes back quiet, as from the C library). The instructions
// are written out rather than asked of the compiler, so that code using
// them needs no target of its own and the compiler adds no other
// instruction of those sets around them; they may run only where
// processor_forms says so.
struct NewerForms {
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
    // trunc(q) for +0.0 <= q < 2^31. (For -0.0 it is -0.0, where SSE2's
    // conversion gives +0.0.)
    [[gnu::always_inline]] static double truncate_below_2_31(double q) { return truncate(q); }
    // x - t * m in one fused step, exact wherever SSE2's two are.
    [[gnu::always_inline]] static double minus_product(double x, double t, double m) {
        asm("vfnmadd231sd %2, %1, %0" : "+x"(x) : "x"(t), "x"(m));  // x = -(t * m) + x
        return x;
    }
};

}  // namespace rt
