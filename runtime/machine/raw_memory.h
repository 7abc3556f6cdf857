// raw_memory.h - memory outside the value model: raw blocks from the C
// library's heap (storage_heap), copying and filling bytes at addresses, and the byte
// images of 64-bit and 32-bit floats.
//
// Each service borrows its argument and returns a new reference. An address
// comes in as an integer or a double (truncated, low 32 bits kept) and goes
// out by unsigned_to_atom. Addresses are not checked; argument shapes are.
#pragma once

#include "runtime/values/object.h"

namespace rt {

// 16: a raw block of the argument's count of bytes (its 32-bit pattern as
// the size) from storage_heap, as an address; 0 when the heap refuses, and
// the program goes on (no cache flush, no fatal error). The block is the
// program's until it frees it.
Object allocate_raw_memory(Object argument);

// 17: gives the block at the address back to storage_heap; 1.
Object free_raw_memory(Object argument);

// 44: {destination, source, count}: count bytes moved from source to
// destination (overlapping ranges as if through a buffer); 1.
Object mem_copy(Object argument);

// 45: {destination, value, count}: count bytes from destination on set to
// the low 8 bits of value; 1.
Object mem_set(Object argument);

// 46 and 48: the atom's value as the 8 bytes of a double or the 4 bytes of
// the nearest float, least significant first, each 0..255. A sequence is
// the fatal error "in machine_func an atom was expected, not a sequence".
Object atom_to_float64(Object argument);
Object atom_to_float32(Object argument);

// 47 and 49: a sequence of 8 (4) bytes, each element's low 8 bits, least
// significant first, read as a double (a float widened exactly); always a
// new double. Another length is "sequence has wrong length".
Object float64_to_atom(Object argument);
Object float32_to_atom(Object argument);

}  // namespace rt
