// libraries.h - native libraries loaded by name, and the names they export
// looked up by handle: LoadLibraryA and GetProcAddress on Windows, the
// dynamic loader (dlopen, dlsym) in their place on Linux.
#pragma once

namespace rt::platform {

// Loads the library called name, found where the system looks for one
// (Windows: LoadLibraryA's search order; Linux: dlopen with RTLD_NOW, so
// that a library whose own references cannot be bound fails here rather
// than at a call). Returns its handle, or null when it cannot be loaded.
// Loading the same library again returns the same handle; libraries are
// never unloaded.
void* load_library(const char* name);

// The address of the routine or variable called name in the library with
// this handle, or null when it has no such name. The null handle finds no
// name, as on Win32, and neither does a number that is no library's
// handle: a program's number is never handed to the loader as a pointer.
// On Linux a handle is one that load_library returned; on Windows, as
// GetProcAddress takes it, the handle of any module the process has loaded.
void* find_symbol(void* library, const char* name);

}  // namespace rt::platform
