// print.h - printing any Object in its nested form: atoms as numbers,
// sequences in braces with commas between the elements ({1,2.5,{},{3}}),
// broken into lines at a right margin and cut short with "..." after a
// number of lines. Everything goes through put_text.
#pragma once

#include <cstdint>
#include <cstdio>

#include "runtime/io/io_state.h"
#include "runtime/values/object.h"

namespace rt {

// The print state, print_state, set afresh by each entry before it prints,
// is in io_state (io_state.h).

// Prints x to file number fn (the file-number errors come first). With
// screen_lines, lines break at screen_columns - 8 and a line feed follows;
// without, nothing breaks and nothing is added.
void print_value(Object fn, Object x, bool screen_lines);

// Prints x to stream, beginning at most `lines` lines, breaking at margin,
// with the current line already holding start_column characters. Integers
// show their character forms, except on standard error.
void print_with_limits(FILE* stream, Object x, int32_t lines, int32_t margin, int32_t start_column);

// The printer itself, working on print_state: integers by "%ld", doubles by
// "%.10g", sequences in braces. Lines break only before an opening brace
// and after a comma. Nesting of any depth prints: past the first levels
// it takes no native stack per level (walk_stack.h).
void print_object(Object x);

// Before n more characters: begins a new line when they would pass the
// margin, or writes "..." and ends the print when no line is left.
void check_print_line(int32_t n);

// Writes the character form of code, a single quote, the character and a
// single quote, to stream. Returns 3, its width.
int32_t print_char_form(FILE* stream, int32_t code);

}  // namespace rt
