// libraries.h - the stand-ins for LoadLibraryA and GetProcAddress: native
// libraries loaded by name through the dynamic loader, and the names they
// export looked up by handle.
#pragma once

namespace rt::platform {

// Loads the library called name (dlopen with RTLD_NOW, so that a library
// whose own references cannot be bound fails here rather than at a call).
// Returns its handle, or null when it cannot be loaded. Loading the same
// library again returns the same handle; libraries are never unloaded.
void* load_library(const char* name);

// The address of the routine or variable called name in the library with
// this handle, or null when it has no such name. The null handle finds no
// name, as on Win32, and neither does a handle that load_library never
// returned: a program's number is never handed to the loader as a pointer.
void* find_symbol(void* library, const char* name);

}  // namespace rt::platform
