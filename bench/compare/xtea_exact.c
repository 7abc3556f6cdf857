/* xtea_exact.c - the benchmark's emulated cipher as a plain C program with
 * the run time's exact fast paths: no boxing and no reference counting,
 * but floor, fmod by a power of two and the 32-bit conversions done in
 * SSE2 the way thrumble's run time does them, each giving the C library's
 * bits without its x87 code. The same algorithm and routine structure as
 * xtea_plain.c; this is the figure that boxing and reference counting sit
 * on. Built with the same 32-bit flags as thrumble. */
#include <emmintrin.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

static double cipher_modulus;

static double elapsed_seconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)(now.tv_nsec / 1000000) / 1000.0;
}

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

/* The 32-bit pattern read as a signed number, as the run time's xor gives it. */
static inline double xor32(double a, double b) { return (double)(int32_t)(bits32(a) ^ bits32(b)); }
static inline double and3(double a) { return (double)(int32_t)(bits32(a) & 3u); }

static inline double reduce_modulo(double x, double m) {
    while (!(x >= 0)) x = x + m;
    double r = exact_fmod(x, m);
    return exact_floor(r);
}

static inline double shift_right_modulo(double x, int n, double m) {
    while (x < 0) x = x + m;
    double p = (double)(1 << n);
    return reduce_modulo(x / p, m);
}

static inline double shift_left_modulo(double x, int n, double m) {
    while (x < 0) x = x + m;
    double p = (double)(1 << n);
    return reduce_modulo(x * p, m);
}

static void encipher_block(const double v[2], const double k[4], double out[2]) {
    double y = v[0], z = v[1], sum = 0, delta = 2654435769.0, t1, t2, t3, t4, t5;
    const double M = cipher_modulus;
    for (int n = 32; n > 0; n--) {
        t1 = shift_left_modulo(z, 4, M);
        t2 = shift_right_modulo(z, 5, M);
        t3 = reduce_modulo(xor32(t1, t2) + z, M);
        t4 = reduce_modulo(k[(int)and3(sum)] + sum, M);
        y = reduce_modulo(y + xor32(t3, t4), M);
        sum = reduce_modulo(sum + delta, M);
        t1 = shift_left_modulo(y, 4, M);
        t2 = shift_right_modulo(y, 5, M);
        t3 = reduce_modulo(xor32(t1, t2) + y, M);
        t4 = shift_right_modulo(sum, 11, M);
        t5 = reduce_modulo(k[(int)and3(t4)] + sum, M);
        z = reduce_modulo(z + xor32(t3, t5), M);
    }
    out[0] = y;
    out[1] = z;
}

static void decipher_block(const double v[2], const double k[4], double out[2]) {
    double y = v[0], z = v[1], delta = 2654435769.0, sum = 32 * delta, t1, t2, t3, t4, t5;
    const double M = cipher_modulus;
    for (int n = 32; n > 0; n--) {
        t1 = shift_left_modulo(y, 4, M);
        t2 = shift_right_modulo(y, 5, M);
        t3 = reduce_modulo(xor32(t1, t2) + y, M);
        t4 = shift_right_modulo(sum, 11, M);
        t5 = reduce_modulo(k[(int)and3(t4)] + sum, M);
        z = reduce_modulo(z - xor32(t3, t5), M);
        sum = reduce_modulo(sum - delta, M);
        t1 = shift_left_modulo(z, 4, M);
        t2 = shift_right_modulo(z, 5, M);
        t3 = reduce_modulo(xor32(t1, t2) + z, M);
        t4 = reduce_modulo(k[(int)and3(sum)] + sum, M);
        y = reduce_modulo(y - xor32(t3, t4), M);
    }
    out[0] = y;
    out[1] = z;
}

int main(void) {
    cipher_modulus = pow(2, 32);
    printf("DRELK with %d rounds\n", 32);
    double block[2] = {0, 1}, key[4] = {7, 5, 9, 8}, first[2], second[2];
    double start = elapsed_seconds();
    for (volatile int i = 1; i <= 10000; i++) {
    }
    double overhead = elapsed_seconds() - start;
    start = elapsed_seconds();
    for (int i = 1; i <= 10000; i++) {
        encipher_block(block, key, first);
        decipher_block(first, key, second);
    }
    double net = (elapsed_seconds() - start) - overhead;
    printf("\nITERATIONS= %d\n", 10000);
    printf("Raw Time= %f seconds\n", net);
    printf("Time/ITERATION= %f seconds\n", net / 10000.0);
    /* Shows the work was done, and lets no compiler drop it. */
    if (second[0] != 0.0 || second[1] != 1.0) printf("wrong result %f %f\n", second[0], second[1]);
    return 0;
}
