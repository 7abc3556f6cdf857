// dynamic_libraries.h - native libraries loaded by name, the table of the
// native routines a program declares, and variables looked up by name.
#pragma once

#include "runtime/values/object.h"

namespace rt {

Object open_dll(Object argument);          // 50
Object define_c_routine(Object argument);  // 51, define_c_proc/func
Object find_variable(Object argument);     // 56

}  // namespace rt
