// raw_memory.h - memory outside the value model: raw blocks from the C
// library's heap, copying and filling bytes at addresses, and the byte
// images of 64-bit and 32-bit floats.
#pragma once

#include "runtime/values/object.h"

namespace rt {

Object allocate_raw_memory(Object argument);  // 16
Object free_raw_memory(Object argument);      // 17
Object mem_copy(Object argument);             // 44
Object mem_set(Object argument);              // 45
Object atom_to_float64(Object argument);      // 46
Object float64_to_atom(Object argument);      // 47
Object atom_to_float32(Object argument);      // 48
Object float32_to_atom(Object argument);      // 49

}  // namespace rt
