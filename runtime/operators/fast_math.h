// fast_math.h - floor and fmod giving the C library's bits, quicker.
//
// The i386 C library's floor and fmod are x87 code: floor saves and restores
// the whole x87 environment around frndint, fmod loops on fprem. The cipher
// runs both thousands of times per block, always with the divisor 2^32.
// Here they take a few SSE2 instructions for the cases that come up, and go
// to the library for everything else (infinities, NaNs, divisors that are
// not powers of two), so every result is the library's to the bit. Both
// assume the default rounding mode, which the run time never changes.
//
// They are forced in line: the measured loop calls them in every statement,
// and a call would cost more than the work.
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

#include "platform/build_switches.h"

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
    __m128d above = _mm_cmplt_sd(_mm_set_sd(a), _mm_set_sd(t));
    return _mm_cvtsd_f64(_mm_sub_sd(_mm_set_sd(t), _mm_and_pd(above, _mm_set_sd(1.0))));
}

// floor(a). Below 2^52 in magnitude, adding and subtracting 2^52 (with a's
// sign) rounds a to the nearest integer; one step down then gives the floor.
// The floor has the sign of a, which keeps -0.0 and makes -0.3 come out as
// -1.0 rather than 0.0. From 2^52 on every double is integral already. A
// positive a, the common case, needs no sign carried: its floor is +0.0 or
// more.
[[gnu::always_inline]] inline double fast_floor(double a) {
    if (a > 0.0 && a < two_to_52) return step_down_where_above((a + two_to_52) - two_to_52, a);
    if (!(__builtin_fabs(a) < two_to_52)) return library_floor(a);
    double s = __builtin_copysign(two_to_52, a);
    return __builtin_copysign(step_down_where_above((a + s) - s, a), a);
}

// r (+0.0 or more) with the sign of a: one and and one or, where
// copysign would also clear r's sign first.
[[gnu::always_inline]] inline double with_sign_of(double r, double a) {
    const __m128d sign = _mm_castsi128_pd(_mm_set_epi32(0, 0, int(0x80000000u), 0));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_set_sd(r), _mm_and_pd(_mm_set_sd(a), sign)));
}

// trunc(q) for 0 <= q < 2^31, without leaving the SSE registers: a
// conversion to a general register and back would put two transfers on the
// cipher's chain of dependent operations. Each compiler gets the form that
// it keeps in SSE (Clang does so with the plain conversion and turns the
// packed one into the round trip; GCC the other way round).
[[gnu::always_inline]] inline double truncate_below_2_31(double q) {
    if constexpr (build::clang) {
        return double(int32_t(q));
    } else {
        return _mm_cvtsd_f64(_mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_set_sd(q))));
    }
}

// A divisor +-2^k whose reciprocal 2^-k is a normal double, looked at once,
// for a caller that takes remainders by the same value again and again (the
// cipher's modulus 2^32).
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

// fmod(a, d.value). The quotient |a| / |b| comes exactly from the
// multiplication by 2^-k, and |a| - trunc(quotient) * |b| is exact because
// the true remainder is representable; the remainder carries a's sign. A
// quotient below 2^31 (every dividend of the cipher) truncates with one
// conversion and needs no test of |a| against |b|: a smaller dividend gives
// the quotient 0 and comes back as it is, -0.0 and subnormals included.
// A dividend that is not negative, as the cipher's always is, needs no sign
// carried either: a - t * |b| is then exact with the right sign already
// (+0.0 for a multiple, -0.0 for -0.0).
[[gnu::always_inline]] inline double fmod_by_power_of_two(double a, const PowerOfTwoDivisor& d) {
    if (a >= 0.0) {
        double q = a * d.inverse;
        if (q < two_to_31) return a - truncate_below_2_31(q) * d.magnitude;
    }
    double x = __builtin_fabs(a);
    double q = x * d.inverse;
    if (q < two_to_31) return with_sign_of(x - truncate_below_2_31(q) * d.magnitude, a);
    if (!(x <= 1.7976931348623157e308)) return library_fmod(a, d.value);  // infinity or NaN
    // From 2^52 on the quotient is integral: a is a multiple of b.
    if (!(q < two_to_52)) return __builtin_copysign(0.0, a);
    double t = step_down_where_above((q + two_to_52) - two_to_52, q);
    return with_sign_of(x - t * d.magnitude, a);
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
