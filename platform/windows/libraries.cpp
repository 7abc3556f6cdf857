// libraries.cpp - LoadLibraryA and GetProcAddress behind the library
// handles.
#include "platform/libraries.h"

#include "platform/windows/win32.h"

namespace rt::platform {

void* load_library(const char* name) { return LoadLibraryA(name); }

void* find_symbol(void* library, const char* name) {
    // The null handle finds no name. A handle the loader never gave out is
    // refused by the loader itself, as a handle it does not know.
    if (library == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace rt::platform
