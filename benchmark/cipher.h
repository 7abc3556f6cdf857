// cipher.h - the benchmark's cipher: XTEA's 32 cycles on two-word blocks,
// with unsigned 32-bit arithmetic emulated on atoms reduced modulo 2^32.
// All five are translated routines: they own their parameters and release
// them and every local before returning; the result is a new reference.
#pragma once

#include "runtime/runtime.h"

namespace program {

using rt::Object;

// 2^32 as a double, set by the program body; always the m of the routines.
extern Object cipher_modulus;

// The remainder of x by m, after adding m until x is not negative, floored.
Object reduce_modulo(Object x, Object m);

// x shifted right by n bits modulo m: x / 2^n, reduced.
Object shift_right_modulo(Object x, Object n, Object m);

// x shifted left by n bits modulo m: x * 2^n, reduced.
Object shift_left_modulo(Object x, Object n, Object m);

// The block v = {y, z} enciphered with the key k = {k1, k2, k3, k4}; a new
// two-element block of doubles.
Object encipher_block(Object v, Object k);

// The inverse of encipher_block.
Object decipher_block(Object v, Object k);

}  // namespace program
