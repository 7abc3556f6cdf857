// small_services.h - the machine services that belong to no other
// subsystem: no-operations and constants, the active page, taking a text or
// an integer, the platform code, freeing the console, the module instance,
// the error-file name and sleeping.
#pragma once

#include "runtime/values/object.h"

namespace rt {

// Codes 1, 15, 24 and 38: 1, nothing else.
Object no_operation(Object argument);
// Codes 30 and 43: 0.
Object constant_zero(Object argument);
// Code 14: -1, a query that has no answer here.
Object query_without_result(Object argument);
// Code 31: 1 for page 0; any other page is not supported.
Object set_active_page(Object argument);
// Code 37: takes a sequence of character codes; 1, with no effect.
Object take_text(Object argument);
// Code 42: takes an integer; 1, with no effect.
Object take_integer(Object argument);
// Code 53: 2, the code of this platform.
Object platform_code(Object argument);
// Code 54: gives the console back if there is one; 1. The next console
// operation makes a new one.
Object free_the_console(Object argument);
// Code 55: module_instance as an atom.
Object instance_handle(Object argument);
// Code 57: the file name that every later fatal report goes to; 1.
Object set_error_file_name(Object argument);
// Code 64: sleeps for the argument's count of seconds; 1. A count of 0 or
// less returns at once.
Object sleep_seconds(Object argument);

}  // namespace rt
