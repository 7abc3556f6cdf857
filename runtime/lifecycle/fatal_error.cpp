// fatal_error.cpp - reporting a fatal run-time error.
#include "runtime/lifecycle/fatal_error.h"

#include <cstdio>

#include "runtime/lifecycle/exit.h"

namespace rt {

char message_buffer[message_buffer_size];

void fatal_error(const char* message) {
    std::fputs("\nFatal run-time error:\n", stderr);
    std::fputs(message, stderr);
    std::fputs("\n\n", stderr);
    exit_program(1);
}

}  // namespace rt
