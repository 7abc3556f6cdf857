// printf_fields.h - conversions of printf whose field width or precision
// goes beyond what any value needs. The C library of the Windows builds
// (MinGW-w64's) takes room on the stack for a whole field, so a width or a
// precision of millions would end the process there; such a conversion is
// made here instead, the same on both systems: the C library formats the
// value without the width and with no more precision than a double has
// digits, and the zeros and blanks are added to its text.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace rt {

// The widest field and the longest precision handed to the C library. A
// double's exact expansion has at most 1074 digits after the point and 767
// significant ones, so a precision of 1100 holds every digit it has.
constexpr uint64_t library_width_limit = 1024;
constexpr uint64_t library_precision_limit = 1100;

// Whether directive (one conversion: "%", flags "-", "+" and "0", a width,
// a precision, "l" and the conversion letter, as printf builds them) asks
// for a width or a precision beyond those limits. A directive of another
// shape is the C library's to make sense of: false.
bool has_wide_field(const char* directive);

// The text of such a conversion of the value in args (a long for d, X and
// o, a double for e, f and g, a NUL-ended text for s), in a new block of
// storage that the caller frees. A width or precision beyond the C
// library's int range gives the empty text, as that library does.
char* format_wide_field(const char* directive, va_list args);

}  // namespace rt
