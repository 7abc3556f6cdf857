// put_text.h - the one road of all output text: to a file's stream, to the
// console screen, or into the text accumulator that builds printf's string
// result.
#pragma once

#include <cstdint>
#include <cstdio>

#include "runtime/io/io_state.h"
#include "runtime/values/object.h"

namespace rt {

// The destination that means "collect into the text accumulator". It is no
// stream, only a value that no stream can have.
inline FILE* const accumulator_stream = reinterpret_cast<FILE*>(intptr_t(-1));

// Routes one zero-terminated piece of text:
//   accumulator_stream  appended to the text accumulator;
//   null                drawn by the console (console_write);
//   stdout, stderr      the console is created first, so that it exists from
//                       the first output on file numbers 1 and 2; standard
//                       error, and standard output while it is the console,
//                       are drawn by the console; a redirected standard
//                       output gets the text on its stream. So with
//                       `program > report.txt` file number 1 writes the
//                       file and file number 2 draws on the console: a
//                       program that shows a screen while its report goes
//                       to standard output draws the screen through file
//                       number 2 (console_state.stdout_is_console tells
//                       which case it is in);
//   any other stream    written to that stream.
void put_text(FILE* destination, const char* text);

// The text accumulator, text_accumulator with accumulated_length and
// accumulated_spare, is in io_state (io_state.h).

// A new sequence of the collected characters (empty when nothing was
// collected); the accumulator is freed and emptied.
Object take_accumulated_text();

}  // namespace rt
