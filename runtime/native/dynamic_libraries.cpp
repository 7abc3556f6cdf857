// dynamic_libraries.cpp - not built yet.
#include "runtime/native/dynamic_libraries.h"

#include "runtime/lifecycle/fatal_error.h"

namespace rt {

Object open_dll(Object) { not_supported("open_dll"); }
Object define_c_routine(Object) { not_supported("define_c_proc/func"); }
Object find_variable(Object) { not_supported("define_c_var"); }

}  // namespace rt
