// raw_memory.cpp - not built yet.
#include "runtime/machine/raw_memory.h"

#include "runtime/lifecycle/fatal_error.h"

namespace rt {

Object allocate_raw_memory(Object) { not_supported("allocate"); }
Object free_raw_memory(Object) { not_supported("free"); }
Object mem_copy(Object) { not_supported("mem_copy"); }
Object mem_set(Object) { not_supported("mem_set"); }
Object atom_to_float64(Object) { not_supported("atom_to_float64"); }
Object float64_to_atom(Object) { not_supported("float64_to_atom"); }
Object atom_to_float32(Object) { not_supported("atom_to_float32"); }
Object float32_to_atom(Object) { not_supported("float32_to_atom"); }

}  // namespace rt
