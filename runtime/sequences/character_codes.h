// character_codes.h - turning an element of a character string into its code.
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// The character code of one element of a character string: an integer as
// it is, a double truncated toward zero; a sequence is the fatal error
// "sequence found inside character string". Callers keep the low 8 bits.
int32_t char_of_element(Object e);

}  // namespace rt
