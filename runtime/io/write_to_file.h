// write_to_file.h - writing characters and strings to a file number.
#pragma once

#include "runtime/values/object.h"

namespace rt {

// Writes x to file number fn: an atom as the one character it stands for,
// a sequence as its characters (each the low 8 bits of char_of_element).
// On file numbers 1 and 2 the text goes through put_text, so a character 0
// ends the piece that holds it; to other files every byte is written.
void write_to_file(Object fn, Object x);

}  // namespace rt
