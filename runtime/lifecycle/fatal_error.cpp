// fatal_error.cpp - reporting a fatal run-time error.
#include "runtime/lifecycle/fatal_error.h"

#include <cstdio>

#include "runtime/lifecycle/exit.h"

namespace rt {

// Turns a detected error into the end of the program: the message, formatted first where it holds
// a name, goes to standard error, then exit_program ends with code 1.
char message_buffer[message_buffer_size];

void fatal_error(const char* message) {
    std::fputs("\nFatal run-time error:\n", stderr);
    std::fputs(message, stderr);
    std::fputs("\n\n", stderr);
    exit_program(1);
}

int32_t integer_argument(Object x) {
    if (is_integer(x)) return x;
    if (is_double(x)) return truncate_to_int32(double_value(x));
    fatal_error("an integer was expected, not a sequence");
}

int32_t named_integer_argument(const char* name, Object x) {
    // Caught before integer_argument, whose own message could not name the service.
    if (is_sequence(x)) {
        std::snprintf(message_buffer, sizeof message_buffer, "%s: an integer was expected, not a sequence", name);
        fatal_error(message_buffer);
    }
    return integer_argument(x);
}

void not_supported(const char* feature) {
    char message[100];
    // A long feature is cut so that the message keeps to 99 characters.
    std::snprintf(message, sizeof message, "%s is not supported in Quenby for %s", feature, "WIN32");
    fatal_error(message);
}

}  // namespace rt
