// arguments.cpp - the argument checks of services and routines.
#include "runtime/values/arguments.h"

#include "runtime/values/fatal_path.h"

namespace rt {

int32_t integer_argument(Object x) {
    // An integer Object is its own value, so it needs no decoding; a double must be read from its
    // record.
    if (is_integer(x)) return x;
    if (is_double(x)) return truncate_to_int32(double_value(x));
    fatal_error("an integer was expected, not a sequence");
}

int32_t named_integer_argument(const char* name, Object x) {
    // Tested here first so that a sequence is reported with the name; integer_argument's own
    // message has none.
    if (is_sequence(x)) fatal_error_format("%s: an integer was expected, not a sequence", name);
    return integer_argument(x);
}

const Object* service_elements(const char* service, Object argument, int32_t count) {
    // The kind is tested before the length, because reading the length of an atom would decode a
    // record that is not there. Extra elements are accepted.
    if (!is_sequence(argument) || sequence_length(argument) < count) {
        fatal_error_format("%s: the argument must be a sequence of %d element%s", service, int(count),
                           count == 1 ? "" : "s");
    }
    // Borrowed: no reference is added, so the pointer is good only while the argument's block
    // lives.
    return sequence_elements(argument);
}

Object service_sequence(const char* service, Object argument) {
    if (!is_sequence(argument)) fatal_error_format("%s: the argument must be a sequence", service);
    return argument;
}

}  // namespace rt
