// file_services.cpp - not built yet.
#include "runtime/machine/file_services.h"

#include "runtime/lifecycle/fatal_error.h"

namespace rt {

Object seek(Object) { not_supported("seek"); }
Object where(Object) { not_supported("where"); }
Object flush_file(Object) { not_supported("flush"); }
Object lock_file(Object) { not_supported("lock_file"); }
Object unlock_file(Object) { not_supported("unlock_file"); }

}  // namespace rt
