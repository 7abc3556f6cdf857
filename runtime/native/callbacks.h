// callbacks.h - native entry points that call routines of the translated
// program.
#pragma once

#include "runtime/values/object.h"

namespace rt {

Object make_callback(Object argument);  // 52

}  // namespace rt
