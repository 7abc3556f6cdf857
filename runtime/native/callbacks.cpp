// callbacks.cpp - not built yet.
#include "runtime/native/callbacks.h"

#include "runtime/lifecycle/fatal_error.h"

namespace rt {

Object make_callback(Object) { not_supported("call_back"); }

}  // namespace rt
