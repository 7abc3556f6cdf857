// libraries.h - LoadLibraryA and GetProcAddress (on Linux their stand-ins on
// the dynamic loader): native libraries loaded by name, and the names they
// export looked up by handle.
#pragma once

namespace rt::platform {

// Loads the library called name, found where the system looks for one
// (Windows: LoadLibraryA's search order, without a dialog box about a
// library that cannot be loaded; Linux: dlopen with RTLD_NOW, so that a
// library whose own references cannot be bound fails here rather than at a
// call). Returns its handle, or null when it cannot be loaded. Loading the
// same library again returns the same handle; libraries are never unloaded.
void* load_library(const char* name);

// The address of the routine or variable called name in the library with
// this handle, or null when it has no such name. The null handle finds no
// name, as on Win32, and neither does a number that is no library's
// handle, since a program's number is never handed to the loader as a
// pointer: on Linux a handle is one that load_library returned; on
// Windows, as GetProcAddress takes it, the base of any module the process
// has loaded.
void* find_symbol(void* library, const char* name);

// Forgets the handles given out so far, as a new process knows none: on
// Linux find_symbol refuses them until load_library gives them out again;
// on Windows, where the system knows every module, nothing changes. The
// run time's start-up calls it where it makes its table of declared
// routines afresh.
void libraries_setup();

}  // namespace rt::platform
