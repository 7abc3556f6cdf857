// libraries.cpp - LoadLibraryA and GetProcAddress behind the library
// handles.
#include "platform/libraries.h"

#include "platform/windows/win32.h"

namespace rt::platform {

void* load_library(const char* name) {
    // A library that cannot be loaded is a result of 0 for the program, so
    // the system shows no dialog box about it (a missing disk, say) while
    // it tries.
    DWORD previous_mode = 0;
    BOOL quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_mode);
    HMODULE library = LoadLibraryA(name);
    if (quiet) SetThreadErrorMode(previous_mode, nullptr);
    return library;
}

void* find_symbol(void* library, const char* name) {
    // The null handle finds no name. A handle is a module's base address,
    // and any other number is refused before GetProcAddress would read it
    // as a module's headers: the module that holds that address must start
    // there.
    if (library == nullptr) return nullptr;
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(library), &module) ||
        module != library) {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}

// The system knows its modules: there is nothing of this layer's own to forget.
void libraries_setup() {}

}  // namespace rt::platform
