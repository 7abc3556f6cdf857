// arguments.h - Objects as the arguments and results of services and
// routines: an argument read as a 32-bit integer, the shape of an argument
// that holds several values or a text, and a 32-bit machine word given back
// as an atom. A service names itself in the checks, so that a wrong
// argument ends the program with a message that says which service it was,
// instead of reading past a block.
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// An integer argument of a service: an integer as it is, a double truncated
// toward zero with the low 32 bits kept; a sequence is the fatal error
// "an integer was expected, not a sequence".
int32_t integer_argument(Object x);

// The same, naming the service or routine in the message:
// "NAME: an integer was expected, not a sequence".
int32_t named_integer_argument(const char* name, Object x);

// The elements of argument, which must be a sequence of at least count
// elements; otherwise the fatal error "SERVICE: the argument must be a
// sequence of COUNT elements" (of 1 element, for 1).
const Object* service_elements(const char* service, Object argument, int32_t count);

// argument, which must be a sequence (of character codes); otherwise the
// fatal error "SERVICE: the argument must be a sequence".
Object service_sequence(const char* service, Object argument);

// A 32-bit unsigned word as an atom: up to 1073741823 the integer itself,
// above it a new double of the unsigned value (never a negative number).
// Addresses, handles and native results come back to the program this way.
inline Object unsigned_to_atom(uint32_t word) {
    return word <= uint32_t(MAX_INTEGER) ? Object(word) : new_double(double(word));
}

}  // namespace rt
