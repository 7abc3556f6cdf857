// directory.h - directory listings and the current directory.
#pragma once

#include "runtime/values/object.h"

namespace rt {

Object dir(Object argument);                // 22
Object current_directory(Object argument);  // 23
Object change_directory(Object argument);   // 63

}  // namespace rt
