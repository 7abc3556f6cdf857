// random.h - the random generator behind rand(), its seeding from the clock
// at start-up, and its seeding by the program.
//
// Two multiplicative congruential generators (L'Ecuyer's combined pair,
// moduli 2147483563 and 2147483399), each step done by Schrage's method so
// that every product stays below 2^31 in plain 32-bit arithmetic. The same
// seed gives the same numbers on every machine.
#pragma once

#include <cstdint>

#include "runtime/operators/op_codes.h"
#include "runtime/operators/operators_state.h"

namespace rt {

// The generator's state words and random_seed_set are in operators_state
// (operators_state.h).

// 32 random bits; advances both state words. A state word found 0 is
// refilled first: with fixed values after an explicit seed, from the clock
// otherwise.
uint32_t next_random();

// Start-up's seed: the second state word from the local day of the year,
// minute and second (not the hour); a state word left 0 becomes 1.
void seed_random_from_clock();

// Start-up's step for the operators: operators_state afresh (never seeded,
// both words 0), then seed_random_from_clock.
void random_setup();

// Machine service 35: seeds both words from the integer conversion of x (an
// integer, or a double truncated; a sequence is fatal). The same seed gives
// the same sequence afterwards. Returns the integer 1.
Object set_random_seed(Object x);

// rand(n), unary: next_random() modulo n as unsigned 32-bit numbers, plus 1;
// in 1 .. n for n in 1 .. 1073741823. The double handler takes n as the low
// 32 bits of the argument truncated toward zero, so rand(3.7) draws from
// 1 .. 3. Every other n still gives an atom: a negative n is an unsigned
// range above 2^31, and a result beyond the integer range is a double. An n
// of 0 (and so 0.0, NaN and 2^32) is the fatal error "argument to rand()
// must not be 0 (nor a multiple of 2^32)".
Object rand_integer(Object a, Object);
Object rand_double(const double* a, const double*);

}  // namespace rt
