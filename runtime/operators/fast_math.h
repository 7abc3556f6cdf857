// fast_math.h - floor and fmod giving the C library's bits, quicker.
//
// The i386 C library's floor and fmod are x87 code: floor saves and restores
// the whole x87 environment around frndint, fmod loops on fprem. The cipher
// runs both thousands of times per block, always with the divisor 2^32.
// Here they take a few SSE2 instructions for the cases that come up, and go
// to the library for everything else (infinities, NaNs, divisors that are
// not powers of two), so every result is the library's to the bit. Both
// assume the default rounding mode, which the run time never changes.
#pragma once

#include <cmath>
#include <cstdint>

#include <emmintrin.h>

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
inline double step_down_where_above(double t, double a) {
    __m128d above = _mm_cmplt_sd(_mm_set_sd(a), _mm_set_sd(t));
    return _mm_cvtsd_f64(_mm_sub_sd(_mm_set_sd(t), _mm_and_pd(above, _mm_set_sd(1.0))));
}

// floor(a). Below 2^52 in magnitude, adding and subtracting 2^52 (with a's
// sign) rounds a to the nearest integer; one step down then gives the floor.
// The floor has the sign of a, which keeps -0.0 and makes -0.3 come out as
// -1.0 rather than 0.0. From 2^52 on every double is integral already. A
// positive a, the common case, needs no sign carried: its floor is +0.0 or
// more.
inline double fast_floor(double a) {
    if (a > 0.0 && a < two_to_52) return step_down_where_above((a + two_to_52) - two_to_52, a);
    if (!(std::fabs(a) < two_to_52)) return library_floor(a);
    double s = std::copysign(two_to_52, a);
    return std::copysign(step_down_where_above((a + s) - s, a), a);
}

// fmod(a, b). For b = +-2^k the quotient |a| / |b| is exact, and so is
// |a| - trunc(quotient) * |b|, because the true remainder is representable;
// the remainder carries a's sign. The quotient comes from multiplying by
// 2^-k, built from b's exponent, so no division is needed.
inline double fast_fmod(double a, double b) {
    // Whatever the divisor, a smaller dividend is its own remainder (a NaN
    // fails the test and goes on). This keeps -0.0 and subnormals as they are.
    double x = std::fabs(a), y = std::fabs(b);
    if (x < y) return a;
    // b's two halves straight from an SSE register: through memory, the
    // load of the upper half would wait for the 8-byte store to retire.
    __m128i b_bits = _mm_castpd_si128(_mm_set_sd(b));
    uint32_t low = uint32_t(_mm_cvtsi128_si32(b_bits));
    uint32_t high = uint32_t(_mm_cvtsi128_si32(_mm_srli_epi64(b_bits, 32))) & 0x7FFFFFFFu;
    uint32_t exponent = high >> 20;
    // A power of two with a normal reciprocal: exponent field 1 .. 2045.
    if (low != 0 || (high & 0xFFFFFu) != 0 || exponent - 1 >= 2045) return library_fmod(a, b);
    if (!(x <= 1.7976931348623157e308)) return library_fmod(a, b);  // infinity or NaN
    // 2^-k built in an SSE register: two 32-bit stores read back as one
    // double would stall the load.
    __m128i inverse_bits = _mm_slli_epi64(_mm_cvtsi32_si128(int((2046 - exponent) << 20)), 32);
    double q = x * _mm_cvtsd_f64(_mm_castsi128_pd(inverse_bits));
    // From 2^52 on the quotient is integral: a is a multiple of b.
    if (!(q < two_to_52)) return std::copysign(0.0, a);
    double t = q < two_to_31 ? double(int32_t(q)) : step_down_where_above((q + two_to_52) - two_to_52, q);
    return std::copysign(x - t * y, a);
}

}  // namespace rt
