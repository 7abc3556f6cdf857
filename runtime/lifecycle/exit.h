// exit.h - the end of the program.
#pragma once

#include <cstdint>

#include "runtime/lifecycle/lifecycle_state.h"

namespace rt {

// program_ending (lifecycle_state.h) is set by exit_program; from then on
// no translated code runs again (a call-back from native code returns 0 at
// once).

// Ends the program with code: 0 at the normal end, 1 after a fatal error.
// Nothing is freed or closed first, but every file open for writing is
// flushed; a write that fails there ends in the fatal error of file_table.h
// instead. With a code other than 0 it first shows "Press Enter..." on the
// console and, on a terminal, waits for Enter, so that a console window
// would not close before its last text can be read; without a terminal
// (headless) it does not wait. A program that ends itself with an error
// code therefore pauses like a fatal error; one that must not pause ends
// with 0. Does not return.
[[noreturn]] void exit_program(int32_t code);

}  // namespace rt
