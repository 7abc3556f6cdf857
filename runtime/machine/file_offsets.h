// file_offsets.h - sizes and positions of files as atoms. Files may be
// larger than the 31 bits of an integer and than 32 bits: a count up to
// 1073741823 is an integer, a larger one a double of its exact value.
#pragma once

#include <cstdint>

#include "runtime/values/arguments.h"

namespace rt {

// A byte count or offset as an atom: unsigned_to_atom up to 4294967295,
// the exact count as a double above it (2^53 and more rounded, as any double).
inline Object offset_to_atom(uint64_t count) {
    return count <= UINT32_MAX ? unsigned_to_atom(uint32_t(count)) : new_double(double(count));
}

}  // namespace rt
