// fast_math.h - floor and fmod giving the C library's bits, quicker.
//
// The i386 C library's floor and fmod are x87 code: floor saves and restores
// the whole x87 environment around frndint, fmod loops on fprem. Programs
// that emulate fixed-width arithmetic on doubles (the benchmark's cipher
// among them) run both in nearly every statement, the divisor a power of two.
// Here they take a few SSE instructions for the cases that come up, and go
// to the library for everything else (infinities, NaNs, divisors that are
// not powers of two), so every result is the library's to the bit. Both
// assume the default rounding mode, which the run time never changes.
//
// Each takes SSE4.1's and FMA3's instructions where processor_forms says the
// processor has them (processor_forms.h), and SSE2's forms otherwise. They
// are forced in line: translated code calls them in every statement, and a
// call would cost more than the work.
//
// Magnitudes and signs come from the compilers' own fabs and copysign,
// an and or an or in SSE registers. std::fabs and std::copysign of a double
// are the C library's functions, which MinGW-w64's math.h defines for i386
// as x87 code (a store, fld, fabs, fstp and a load) and as a word patched in
// memory; GCC takes those definitions, and the first Windows build's
// fast_fmod took 15 ns instead of 1.7 (bench_operators).
#pragma once

#include <cmath>
#include <cstdint>

#include <emmintrin.h>

#include "runtime/operators/processor_forms.h"

namespace rt {

// The C library's own floor and fmod. GCC expands std::floor inline, so the
// library's floor is reached through this pointer to keep its exact answers
// (a signalling NaN comes back quiet) on the rare paths.
extern double (*const library_floor)(double);
extern double (*const library_fmod)(double, double);

constexpr double two_to_31 = 2147483648.0;
constexpr double two_to_52 = 4503599627370496.0;

// t - 1.0 where t > a, else t. Whether a rounded up depends on its
// fraction, which no branch predictor can guess, so this is a mask and a
// subtraction rather than a branch.
[[gnu::always_inline]] inline double step_down_where_above(double t, double a) {
    __m128d above = _mm_cmplt_sd(in_low_lane(a), in_low_lane(t));
    return _mm_cvtsd_f64(_mm_sub_sd(in_low_lane(t), _mm_and_pd(above, _mm_set_sd(1.0))));
}

// The upper 32 bits of a: its sign, its exponent and the first 20 bits of
// its fraction, read straight from the SSE register.
[[gnu::always_inline]] inline uint32_t upper_word(double a) {
    return uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(_mm_castpd_si128(in_low_lane(a)), 1)));
}

// The upper word of 2^52. A double whose upper word is below it is +0.0 or
// more and below 2^52: one unsigned comparison tests the sign and both
// ends of the range.
constexpr uint32_t upper_word_of_2_52 = 0x43300000;

// floor(a) for what sse2_floor's common case leaves: a negative, 2^52 or
// more in magnitude, an infinity or a NaN.
[[gnu::always_inline]] inline double sse2_floor_beyond_the_common_case(double a) {
    if (!(__builtin_fabs(a) < two_to_52)) return library_floor(a);  // integral already, or not a number
    // Rounding with a's sign keeps -0.0 and makes -0.3 come out as -1.0
    // rather than 0.0.
    double s = __builtin_copysign(two_to_52, a);
    return __builtin_copysign(step_down_where_above((a + s) - s, a), a);
}

// floor(a), SSE2's form. Below 2^52, adding and subtracting 2^52 rounds a
// to the nearest integer; one step down then gives the floor. From 2^52 on
// every double is integral already. A positive a, the common case, needs no
// sign carried (its floor is +0.0 or more), and one test of its upper word
// finds it: +0.0 and the subnormals, whose floor is +0.0, pass it too.
[[gnu::always_inline]] inline double sse2_floor(double a) {
    if (upper_word(a) < upper_word_of_2_52) [[likely]] {
        return step_down_where_above((a + two_to_52) - two_to_52, a);
    }
    return sse2_floor_beyond_the_common_case(a);
}

// floor(a) in the processor's fastest form: SSE4.1's roundsd, right for
// every double, or SSE2's.
[[gnu::always_inline]] inline double fast_floor(double a) {
    if (!uses_newer_forms()) [[unlikely]] return sse2_floor(a);
    return NewerForms::floor(a);
}

// r (+0.0 or more) with the sign of a: one and and one or, where
// copysign would also clear r's sign first.
[[gnu::always_inline]] inline double with_sign_of(double r, double a) {
    const __m128d sign = _mm_castsi128_pd(_mm_set_epi32(0, 0, int(0x80000000u), 0));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_set_sd(r), _mm_and_pd(_mm_set_sd(a), sign)));
}

// A divisor +-2^k whose reciprocal 2^-k is a normal double, looked at once,
// for a caller that takes remainders by the same value again and again.
struct PowerOfTwoDivisor {
    double value;      // the divisor
    double magnitude;  // |value|
    double inverse;    // 2^-k, exact, so that a product replaces the division
};

// Whether b is such a power of two (a zero fraction and an exponent field
// of 1 .. 2045); if so, d describes it, else d is left as it was. b's bits
// are read straight from an SSE register: through memory, the load of the
// upper half would wait for the 8-byte store to retire.
[[gnu::always_inline]] inline bool recognise_power_of_two(double b, PowerOfTwoDivisor& d) {
    __m128i b_bits = _mm_castpd_si128(_mm_set_sd(b));
    uint32_t low = uint32_t(_mm_cvtsi128_si32(b_bits));
    uint32_t high = uint32_t(_mm_cvtsi128_si32(_mm_srli_epi64(b_bits, 32))) & 0x7FFFFFFFu;
    uint32_t exponent = high >> 20;
    if (low != 0 || (high & 0xFFFFFu) != 0 || exponent - 1 >= 2045) return false;
    // 2^-k built in an SSE register: two 32-bit stores read back as one
    // double would stall the load.
    __m128i inverse_bits = _mm_slli_epi64(_mm_cvtsi32_si128(int((2046 - exponent) << 20)), 32);
    d = {b, __builtin_fabs(b), _mm_cvtsd_f64(_mm_castsi128_pd(inverse_bits))};
    return true;
}

// 2^31, the bound of fmod_by_power_of_two's common case (fast_math.cpp).
extern const double quotient_bound;

// fmod(a, d.value) where fmod_by_power_of_two's common case does not hold:
// a negative, zero or not a number, or a quotient of 2^31 or more. The
// remainder of |a| carries a's sign.
double fmod_by_power_of_two_beyond_the_common_case(double a, const PowerOfTwoDivisor& d);

// fmod(a, d.value), in the processor's fastest forms. For a positive
// dividend whose quotient |a| / |b| is below 2^31 (the common case), the
// quotient comes exactly from the multiplication by 2^-k, one truncation
// gives its whole part t, and a - t * |b| is exact because the true
// remainder is representable; it has the right sign already (+0.0 for a
// multiple). A smaller dividend gives t = 0 and comes back as it is. A zero
// dividend takes the other path, where -0.0 keeps its sign: SSE4.1's
// truncation would give t = -0.0 for it, and -0.0 - (-0.0 * |b|) is +0.0.
// The tests come first, so that the forms share them.
[[gnu::always_inline]] inline double fmod_by_power_of_two(double a, const PowerOfTwoDivisor& d) {
    if (a > 0.0) [[likely]] {
        double q = a * d.inverse;
        // q < 2^31, as a is not a NaN here; written so, and with the bound
        // out of the compiler's view, the comparison reads 2^31 from memory
        // (GCC would otherwise keep the constant in a stack slot of its own,
        // stored again after every call).
        if (!(q >= quotient_bound)) [[likely]] {
            if (!uses_newer_forms()) [[unlikely]] {
                return Sse2Forms::minus_product(a, Sse2Forms::truncate_below_2_31(q), d.magnitude);
            }
            return NewerForms::minus_product(a, NewerForms::truncate_below_2_31(q), d.magnitude);
        }
    }
    return fmod_by_power_of_two_beyond_the_common_case(a, d);
}

// fmod(a, b).
[[gnu::always_inline]] inline double fast_fmod(double a, double b) {
    // Whatever the divisor, a smaller dividend is its own remainder (a NaN
    // fails the test and goes on). This keeps -0.0 and subnormals as they are.
    if (__builtin_fabs(a) < __builtin_fabs(b)) return a;
    PowerOfTwoDivisor d;
    if (!recognise_power_of_two(b, d)) return library_fmod(a, b);
    return fmod_by_power_of_two(a, d);
}

}  // namespace rt
