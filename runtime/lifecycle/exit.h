// exit.h - the end of the program.
#pragma once

#include <cstdint>

#include "runtime/lifecycle/lifecycle_state.h"

namespace rt {

// program_ending (lifecycle_state.h) is set by exit_program; from then on
// no translated code runs again (a call-back from native code returns 0 at
// once).

// Ends the program with code: 0 at the normal end, 1 after a fatal error.
// Nothing is freed or closed first. Does not return.
[[noreturn]] void exit_program(int32_t code);

}  // namespace rt
