/* xtea_plain.c - the benchmark's emulated cipher as a plain C program with
 * the C library's floor and fmod, and the 32-bit patterns through 64-bit
 * integers (x87 code on i386). No boxing and no reference counting. Built
 * with the same 32-bit flags as thrumble. */
#include <math.h>
#include <stdint.h>

static inline uint32_t bits32(double d) { return (uint32_t)(int64_t)d; }
static inline double cipher_floor(double a) { return floor(a); }
static inline double cipher_fmod(double a, double b) { return fmod(a, b); }

#include "xtea_cipher.h"
