/* native_sample.c - a small native library that the tests of native calls
 * and call-backs load by name, as a program loads any library: results
 * that only the declared type can make sense of, eight arguments of mixed
 * kinds, routines that call back into the program, a routine that removes
 * its own arguments, and routines that change the floating-point control
 * state behind the caller's back. Plain C with the platform's default
 * (caller-pops) convention unless a routine says otherwise; the Windows
 * build exports the callee-pops ones under their plain names, as the
 * Win32 API's own routines are exported. */
#include "native_sample.h"

#include <stdint.h>
#include <stdlib.h>

/* The convention of the Win32 API: the routine removes its arguments. */
#define CALLEE_POPS __attribute__((stdcall))

uint32_t sample_low_bits(void) { return 0x1FF; }

uint32_t sample_all_ones(void) { return 0xFFFFFFFFu; }

/* Its argument back, for reading one word as every result type, in both
 * conventions. */
uint32_t sample_identity(uint32_t x) { return x; }
CALLEE_POPS uint32_t sample_identity_callee_pops(uint32_t x) { return x; }

/* A routine whose name has 100 characters. */
void sample_long_name_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx(void) {}

double sample_scaled(double x, int32_t k) { return x * k + 0.25; }
CALLEE_POPS double sample_scaled_callee_pops(double x, int32_t k) { return x * k + 0.25; }

/* For the tests to read through the variable lookup. */
struct SampleEight sample_received;

void sample_take_eight(int32_t a, double b, uint32_t c, double d, int32_t e, uint32_t f, double g, int32_t h) {
    struct SampleEight received = {a, b, c, d, e, f, g, h};
    sample_received = received;
}
CALLEE_POPS void sample_take_eight_callee_pops(int32_t a, double b, uint32_t c, double d, int32_t e, uint32_t f,
                                               double g, int32_t h) {
    sample_take_eight(a, b, c, d, e, f, g, h);
}

/* Calls the call-back entry with its first count of the eight words and
 * returns what it returned. Native code calls back as its system does:
 * call-back entries pop their own arguments on Windows. */
typedef uint32_t word;
#ifdef _WIN32
#define ENTRY __attribute__((stdcall))
#else
#define ENTRY
#endif
word sample_call_back(void* entry, int32_t count, word a1, word a2, word a3, word a4, word a5, word a6, word a7,
                      word a8) {
    switch (count) {
        case 0: return ((word(ENTRY*)(void))entry)();
        case 1: return ((word(ENTRY*)(word))entry)(a1);
        case 2: return ((word(ENTRY*)(word, word))entry)(a1, a2);
        case 3: return ((word(ENTRY*)(word, word, word))entry)(a1, a2, a3);
        case 4: return ((word(ENTRY*)(word, word, word, word))entry)(a1, a2, a3, a4);
        case 5: return ((word(ENTRY*)(word, word, word, word, word))entry)(a1, a2, a3, a4, a5);
        case 6: return ((word(ENTRY*)(word, word, word, word, word, word))entry)(a1, a2, a3, a4, a5, a6);
        case 7: return ((word(ENTRY*)(word, word, word, word, word, word, word))entry)(a1, a2, a3, a4, a5, a6, a7);
        default:
            return ((word(ENTRY*)(word, word, word, word, word, word, word, word))entry)(a1, a2, a3, a4, a5, a6, a7, a8);
    }
}

/* How many bytes of its arguments the entry removed as it returned, seen
 * from the stack pointer: it is called with count words of 1. The stack is
 * the caller's own meanwhile; the entry keeps esi, as every routine must. */
uint32_t sample_bytes_removed(void* entry, int32_t count) {
    uint32_t left; /* bytes of the words still on the stack after the call */
    int32_t to_push = count;
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "1:\n\t"
        "testl %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "pushl $1\n\t"
        "decl %%ecx\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "call *%%eax\n\t"
        "movl %%esi, %%eax\n\t"
        "subl %%esp, %%eax\n\t"
        "movl %%esi, %%esp"
        : "=a"(left), "+c"(to_push)
        : "0"(entry)
        : "esi", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
    return 4 * (uint32_t)count - left;
}

/* qsort of count words with the comparison given. */
void sample_sort_words(uint32_t* words, uint32_t count, int (*compare)(const void*, const void*)) {
    qsort(words, count, sizeof *words, compare);
}

/* The first argument's offset from a 16-byte boundary (0 when the caller
 * aligned the stack as the convention asks). The saved frame pointer lies
 * just below the return address, so the arguments start 8 bytes above it. */
uint32_t sample_argument_alignment(uint32_t first, ...) {
    (void)first;
    return (uint32_t)((uintptr_t)__builtin_frame_address(0) + 8) & 15;
}

/* Removes its own three arguments when it returns. */
CALLEE_POPS uint32_t sample_callee_pops(uint32_t a, uint32_t b, uint32_t c) {
    return a * 100 + b * 10 + c;
}

/* A double result in st(0), for a caller that declares it as a word and so
 * leaves it there. */
double sample_quarter(void) { return 0.25; }

/* x87 precision cut to 24 bits and both units rounding upwards. */
static void disturb_float_control(void) {
    uint16_t x87 = 0x0B7F;
    uint32_t mxcsr = 0x5F80;
    __asm__ volatile("fldcw %0" : : "m"(x87));
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

static int float_control_disturbed(void) {
    uint16_t x87;
    uint32_t mxcsr;
    __asm__ volatile("fnstcw %0" : "=m"(x87));
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    return x87 == 0x0B7F && (mxcsr & ~0x3Fu) == 0x5F80;
}

static void default_float_control(void) {
    uint16_t x87 = 0x037F;
    uint32_t mxcsr = 0x1F80;
    __asm__ volatile("fldcw %0" : : "m"(x87));
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

/* Leaves the state changed for whoever called. */
void sample_disturb_float_control(void) { disturb_float_control(); }

/* Calls the entry with the state changed, then tells whether the entry gave
 * that state back (sample_state_kept) and returns to the defaults. */
int32_t sample_state_kept;

word sample_call_back_disturbed(word(ENTRY* entry)(void)) {
    disturb_float_control();
    word result = entry();
    sample_state_kept = float_control_disturbed();
    default_float_control();
    return result;
}
