// text.h - NUL-terminated text made from Objects, for the platform and the
// standard library.
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// Writes the characters of x and a zero byte into buffer: one character for
// an atom, one per element for a sequence, each the low 8 bits of
// char_of_element. The caller guarantees the room (length + 1 bytes).
// Returns the number of characters written, the zero byte not counted.
int32_t sequence_to_text(char* buffer, Object x);

}  // namespace rt
