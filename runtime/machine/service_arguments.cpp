// service_arguments.cpp - the shape checks of service arguments.
#include "runtime/machine/service_arguments.h"

#include <cstdio>

#include "runtime/lifecycle/fatal_error.h"

namespace rt {

const Object* service_elements(const char* service, Object argument, int32_t count) {
    // The kind is tested first, since only a sequence has a length to read. Extra elements pass:
    // mem_copy asks for 3, so a sequence of 4 is accepted and its last element ignored.
    if (!is_sequence(argument) || sequence_length(argument) < count) {
        std::snprintf(message_buffer, sizeof message_buffer, "%s: the argument must be a sequence of %d element%s",
                      service, int(count), count == 1 ? "" : "s");
        fatal_error(message_buffer);
    }
    return sequence_elements(argument);
}

Object service_sequence(const char* service, Object argument) {
    if (!is_sequence(argument)) {
        // A service name too long for message_buffer is cut short, still zero-terminated.
        std::snprintf(message_buffer, sizeof message_buffer, "%s: the argument must be a sequence", service);
        fatal_error(message_buffer);
    }
    return argument;
}

}  // namespace rt
