// file_services.h - positions, flushing and byte-range locks of open files.
#pragma once

#include "runtime/values/object.h"

namespace rt {

Object seek(Object argument);         // 19
Object where(Object argument);        // 20
Object flush_file(Object argument);   // 60
Object lock_file(Object argument);    // 61
Object unlock_file(Object argument);  // 62

}  // namespace rt
