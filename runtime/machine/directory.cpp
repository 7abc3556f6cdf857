// directory.cpp - not built yet.
#include "runtime/machine/directory.h"

#include "runtime/lifecycle/fatal_error.h"

namespace rt {

Object dir(Object) { not_supported("dir"); }
Object current_directory(Object) { not_supported("current_dir"); }
Object change_directory(Object) { not_supported("chdir"); }

}  // namespace rt
