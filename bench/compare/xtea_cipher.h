/* xtea_cipher.h - the emulated cipher of the comparison's C programs: the
 * same algorithm and routine structure as thrumble's translated program.
 * Values are doubles in 0 .. 2^32 - 1, sums are reduced with fmod and floor
 * by 2^32, shifts are multiplications and divisions by powers of two, xor
 * and and work on the 32-bit patterns of the doubles. The program that
 * includes it defines bits32, cipher_floor and cipher_fmod: the ways the
 * programs differ. It may also define CIPHER_ROUTINE, how the routines are
 * declared (static inline unless it says otherwise), and CIPHER_MODULUS, the
 * m that the block routines pass (the variable cipher_modulus unless it
 * says otherwise). */
#include <stdint.h>
#include <stdio.h>
#include <time.h>

static double cipher_modulus;

#ifndef CIPHER_ROUTINE
#define CIPHER_ROUTINE static inline
#endif
#ifndef CIPHER_MODULUS
#define CIPHER_MODULUS cipher_modulus
#endif

static double elapsed_seconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)(now.tv_nsec / 1000000) / 1000.0;
}

/* The 32-bit pattern read as a signed number, as the run time's xor gives it. */
static inline double xor32(double a, double b) { return (double)(int32_t)(bits32(a) ^ bits32(b)); }
static inline double and3(double a) { return (double)(int32_t)(bits32(a) & 3u); }

CIPHER_ROUTINE double reduce_modulo(double x, double m) {
    while (!(x >= 0)) x = x + m;
    double r = cipher_fmod(x, m);
    return cipher_floor(r);
}

CIPHER_ROUTINE double shift_right_modulo(double x, int n, double m) {
    while (x < 0) x = x + m;
    double p = (double)(1 << n);
    return reduce_modulo(x / p, m);
}

CIPHER_ROUTINE double shift_left_modulo(double x, int n, double m) {
    while (x < 0) x = x + m;
    double p = (double)(1 << n);
    return reduce_modulo(x * p, m);
}

static void encipher_block(const double v[2], const double k[4], double out[2]) {
    double y = v[0], z = v[1], sum = 0, delta = 2654435769.0, t1, t2, t3, t4, t5;
    const double M = CIPHER_MODULUS;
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
    const double M = CIPHER_MODULUS;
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
    printf("Enciphered= %.0f %.0f\n", first[0], first[1]);
    /* Shows the work was done, and lets no compiler drop it. */
    if (second[0] != 0.0 || second[1] != 1.0) printf("wrong result %f %f\n", second[0], second[1]);
    return 0;
}
