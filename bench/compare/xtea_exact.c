/* xtea_exact.c - the benchmark's emulated cipher as a plain C program with
 * the run time's exact fast paths: no boxing and no reference counting,
 * but floor, fmod by a power of two and the 32-bit conversions done in
 * SSE2 the way thrumble's run time does them, each giving the C library's
 * bits without its x87 code; the cipher is xtea_cipher.h, as for
 * xtea_plain.c. This is the figure that boxing and reference counting sit
 * on. Built with the same 32-bit flags as thrumble. */
#include <emmintrin.h>
#include <math.h>
#include <stdint.h>

static const double two_to_31 = 2147483648.0, two_to_52 = 4503599627370496.0;

/* t - 1 where t > a, by a mask rather than a branch. */
static inline double step_down_where_above(double t, double a) {
    __m128d above = _mm_cmplt_sd(_mm_set_sd(a), _mm_set_sd(t));
    return _mm_cvtsd_f64(_mm_sub_sd(_mm_set_sd(t), _mm_and_pd(above, _mm_set_sd(1.0))));
}

/* floor: round to an integer by adding and subtracting 2^52, then step down. */
static inline double exact_floor(double a) {
    if (a > 0.0 && a < two_to_52) return step_down_where_above((a + two_to_52) - two_to_52, a);
    if (!(fabs(a) < two_to_52)) return floor(a);
    double s = copysign(two_to_52, a);
    return copysign(step_down_where_above((a + s) - s, a), a);
}

/* fmod: for a divisor +-2^k the quotient comes from multiplying by 2^-k and
 * the remainder a - trunc(quotient) * |b| is exact; anything else goes to
 * the library. */
static inline double exact_fmod(double a, double b) {
    double x = fabs(a), y = fabs(b);
    if (x < y) return a;
    uint64_t bits;
    __builtin_memcpy(&bits, &b, sizeof bits);
    uint32_t exponent = (uint32_t)(bits >> 52) & 0x7FF;
    if ((bits & 0xFFFFFFFFFFFFFull) != 0 || exponent - 1 >= 2045) return fmod(a, b);
    uint64_t inverse_bits = (uint64_t)(2046 - exponent) << 52;
    double inverse;
    __builtin_memcpy(&inverse, &inverse_bits, sizeof inverse);
    double q = x * inverse;
    if (q < two_to_31) return a >= 0.0 ? a - (double)(int32_t)q * y : copysign(x - (double)(int32_t)q * y, a);
    if (!(x <= 1.7976931348623157e308)) return fmod(a, b);
    if (!(q < two_to_52)) return copysign(0.0, a);
    return copysign(x - step_down_where_above((q + two_to_52) - two_to_52, q) * y, a);
}

/* The 32-bit pattern: truncated toward zero, low 32 bits kept; the upper
 * half through a - 2^31, chosen by a mask. */
static inline uint32_t bits32(double a) {
    __m128d half = _mm_set_sd(two_to_31), value = _mm_set_sd(a);
    __m128d upper = _mm_cmple_sd(half, value);
    uint32_t low = (uint32_t)_mm_cvttsd_si32(_mm_sub_sd(value, _mm_and_pd(upper, half)));
    return low ^ ((uint32_t)(_mm_movemask_pd(upper) & 1) << 31);
}

static inline double cipher_floor(double a) { return exact_floor(a); }
static inline double cipher_fmod(double a, double b) { return exact_fmod(a, b); }

#include "xtea_cipher.h"
