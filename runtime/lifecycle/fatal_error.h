// fatal_error.h - the one way the run time reports an error: every error it
// detects ends the program.
#pragma once

#include <cstdint>

namespace rt {

// The shared area in which callers format a message that has numbers or
// names in it before they call fatal_error. Texts in it are at most 1039
// characters; callers that copy program-supplied text in cut it to fit.
constexpr int message_buffer_size = 1040;
extern char message_buffer[message_buffer_size];

// Reports message and ends the program with exit code 1. Never returns.
[[noreturn]] void fatal_error(const char* message);

}  // namespace rt
