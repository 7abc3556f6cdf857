/* xorshift_plain.c - Marsaglia's xorshift32 on unsigned 32-bit words, the
 * reference that bench_xorshift's emulated word must end at, and a figure
 * for the same steps without any emulation.
 *
 *     xorshift_plain [STEPS]     (default 1000000) */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double seconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
    int steps = argc > 1 ? atoi(argv[1]) : 1000000;
    if (steps < 1) steps = 1;
    volatile uint32_t seed = 2463534242u;  /* Marsaglia's; volatile keeps the loop from being computed ahead */
    uint32_t x = seed;
    double start = seconds();
    for (int i = 0; i < steps; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
    }
    double spent = seconds() - start;
    printf("XORSHIFT32 STEPS= %d\n", steps);
    printf("Raw Time= %f seconds\n", spent);
    printf("Time/STEP= %.9f seconds\n", spent / steps);
    printf("Result= %u\n", (unsigned)x);
    return 0;
}
