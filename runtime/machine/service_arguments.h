// service_arguments.h - reading the argument of a machine service that
// needs several values or a text. A service names itself, so that a wrong
// argument ends the program with a message that says which service it was,
// instead of reading past a block.
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// The elements of argument, which must be a sequence of at least count
// elements; otherwise the fatal error "SERVICE: the argument must be a
// sequence of COUNT elements" (of 1 element, for 1).
const Object* service_elements(const char* service, Object argument, int32_t count);

// argument, which must be a sequence (of character codes); otherwise the
// fatal error "SERVICE: the argument must be a sequence".
Object service_sequence(const char* service, Object argument);

}  // namespace rt
