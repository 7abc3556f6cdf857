// cipher.h - the benchmark's cipher: XTEA's 32 cycles on two-word blocks,
// with unsigned 32-bit arithmetic emulated on atoms reduced modulo 2^32.
// All five are translated routines: they own their parameters and release
// them and every local before returning; the result is a new reference.
#pragma once

#include "runtime/runtime.h"

// The cipher's routines are called only from translated code, never from
// native code or through a call-back, so they take their arguments in
// registers rather than on the stack: the value passed on to the next
// routine does not make a round trip through memory.
#define TRANSLATED_ROUTINE [[gnu::regparm(3)]]

namespace program {

using rt::Object;

// 2^32 as a double, set by the program body; always the m of the routines.
extern Object cipher_modulus;

// The remainder of x by m, after adding m until x is not negative, floored.
TRANSLATED_ROUTINE Object reduce_modulo(Object x, Object m);

// x shifted right by n bits modulo m: x / 2^n, reduced.
TRANSLATED_ROUTINE Object shift_right_modulo(Object x, Object n, Object m);

// x shifted left by n bits modulo m: x * 2^n, reduced.
TRANSLATED_ROUTINE Object shift_left_modulo(Object x, Object n, Object m);

// The block v = {y, z} enciphered with the key k = {k1, k2, k3, k4}; a new
// two-element block of doubles.
TRANSLATED_ROUTINE Object encipher_block(Object v, Object k);

// The inverse of encipher_block.
TRANSLATED_ROUTINE Object decipher_block(Object v, Object k);

}  // namespace program
