/* xtea_exact_inline.c - xtea_exact.c as a C programmer tuning it would
 * write it: the same exact fast paths, with every routine forced in line
 * and the modulus the constant 2^32, so that the compiler folds fmod's
 * look at the divisor and turns the division into a multiplication. */
#define CIPHER_ROUTINE static inline __attribute__((always_inline))
#define CIPHER_MODULUS 4294967296.0
#include "xtea_exact.c"
