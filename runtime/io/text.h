// text.h - NUL-terminated text made from Objects, for the platform and the
// standard library.
#pragma once

#include <cstdint>

#include "runtime/sequences/character_codes.h"
#include "runtime/values/object.h"

namespace rt {

// The byte that element e of a character string stands for: the low 8 bits
// of char_of_element, with integers, the usual case, taken inline.
inline char text_byte(Object e) { return char(is_integer(e) ? e : char_of_element(e)); }

// Writes the characters of x and a zero byte into buffer: one character for
// an atom, one per element for a sequence, each the low 8 bits of
// char_of_element. The caller guarantees the room (length + 1 bytes).
// Returns the number of characters written, the zero byte not counted.
int32_t sequence_to_text(char* buffer, Object x);

// The same for count elements from elements on (a piece of a sequence).
void elements_to_text(char* buffer, const Object* elements, int32_t count);

// sequence_to_text for a name or command that goes to the platform (a file,
// a program, a directory, a library, a routine, an environment variable),
// true when the text is whole. A character 0 inside (a 0, 256, ...) would
// end the text there, and the platform would act on a shorter name than
// the program checked: "a.txt" 0 ".exe" opening a.txt. A caller refuses
// such a name with the result of one that cannot be opened, started or
// found, never hands on the shorter text.
bool name_to_text(char* buffer, Object x);

}  // namespace rt
