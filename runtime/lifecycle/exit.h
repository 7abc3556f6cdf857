// exit.h - the end of the program.
#pragma once

#include <cstdint>

namespace rt {

// Set by exit_program; from then on no translated code runs again (a
// call-back from native code returns 0 at once).
extern bool program_ending;

// Ends the program with code: 0 at the normal end, 1 after a fatal error.
// Nothing is freed or closed first. Does not return.
[[noreturn]] void exit_program(int32_t code);

}  // namespace rt
