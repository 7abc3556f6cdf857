// fatal_error.h - the one way the run time reports an error: every error it
// detects ends the program.
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// The shared area in which callers format a message that has numbers or
// names in it before they call fatal_error. Texts in it are at most 1039
// characters; callers that copy program-supplied text in cut it to fit.
constexpr int message_buffer_size = 1040;
extern char message_buffer[message_buffer_size];

// Reports message and ends the program with exit code 1. Never returns.
// The console shows "\nFatal run-time error:\n", the message and "\n\n"
// (the console is made now if it does not exist yet); the file named by
// error_file_name is replaced by "Fatal run-time error:" and the message,
// one line each, followed by the last traced line (also shown on standard
// error) when there is one; when that file cannot be made, the console alone
// has the report. Then exit_program(1) pauses for Enter.
[[noreturn]] void fatal_error(const char* message);

// An integer argument of a service: an integer as it is, a double truncated
// toward zero with the low 32 bits kept; a sequence is the fatal error
// "an integer was expected, not a sequence".
int32_t integer_argument(Object x);

// The same, naming the service or routine in the message:
// "NAME: an integer was expected, not a sequence".
int32_t named_integer_argument(const char* name, Object x);

// Ends the program with "FEATURE is not supported in Quenby for WIN32".
[[noreturn]] void not_supported(const char* feature);

}  // namespace rt
