// printf.h - formatted output: a format of character codes whose literal
// text is copied and whose %-conversions each take the next value.
#pragma once

#include "runtime/values/object.h"

namespace rt {

// Writes format, with its conversions filled from values, to file number fn,
// and returns 0; with fn the integer -1 it returns the text as a new
// sequence instead. values is a sequence, one element per conversion, or an
// atom that every conversion uses. A format given as an atom writes that
// one character.
//
// A conversion is "%", then any of the characters 0-9 . - + (handed to the C
// library as they stand), then one of:
//   d x o  a 32-bit integer in decimal, upper-case hexadecimal or octal; a
//          double is truncated toward zero. %d of a double outside the
//          32-bit range shows all its digits; %x and %o take 0..4294967295
//          and show a negative integer in its 32-bit two's complement.
//   e f g  a double; an integer is converted.
//   s      a string; an atom is the one character it stands for.
// "%%" is a literal "%". Every piece travels as a zero-terminated text, so a
// character 0 ends the literal run or string that holds it. Errors are
// fatal: the file-number errors, "not enough values to print in printf()",
// "format specifier is incomplete (%s)", "Unknown printf format (%s)",
// "number is too big for %x or %o format", "sequence given to a number
// format in printf() (%s)" and "sequence found inside character string".
// Text written before the error stays written.
Object printf(Object fn, Object format, Object values);

}  // namespace rt
