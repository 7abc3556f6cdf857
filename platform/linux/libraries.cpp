// libraries.cpp - dlopen and dlsym behind the library handles.
#include "platform/libraries.h"

#include <dlfcn.h>

#include <cstdlib>

namespace rt::platform {

namespace {
// Everything the library calls keep between calls.
struct LibrariesState {
    // Every distinct handle that load_library gave out since the last
    // libraries_setup. The loader returns the same handle for a library
    // loaded twice, so this grows with the number of libraries, not of
    // loads.
    void** known_handles = nullptr;
    int known_count = 0;
    // Handles the block of known_handles has room for; the block is kept
    // through libraries_setup, for the handles of the next start-up.
    int known_capacity = 0;
};
LibrariesState libraries_state;

bool is_known(void* handle) {
    for (int i = 0; i < libraries_state.known_count; ++i)
        if (libraries_state.known_handles[i] == handle) return true;
    return false;
}

// Remembers handle; false when there is no memory to remember it with.
bool remember(void* handle) {
    if (is_known(handle)) return true;
    if (libraries_state.known_count == libraries_state.known_capacity) {
        int capacity = libraries_state.known_capacity == 0 ? 8 : libraries_state.known_capacity * 2;
        void** grown =
            static_cast<void**>(std::realloc(libraries_state.known_handles, sizeof(void*) * unsigned(capacity)));
        if (grown == nullptr) return false;
        libraries_state.known_handles = grown;
        libraries_state.known_capacity = capacity;
    }
    libraries_state.known_handles[libraries_state.known_count++] = handle;
    return true;
}
}  // namespace

void libraries_setup() { libraries_state.known_count = 0; }

void* load_library(const char* name) {
    void* handle = dlopen(name, RTLD_NOW);
    if (handle == nullptr) return nullptr;
    if (!remember(handle)) {
        // A handle that could not be remembered could never be used.
        dlclose(handle);
        return nullptr;
    }
    return handle;
}

void* find_symbol(void* library, const char* name) {
    // dlsym reads a handle as a pointer to the loader's own record, and the
    // null handle would mean "every library": check it first.
    if (library == nullptr || !is_known(library)) return nullptr;
    return dlsym(library, name);
}

}  // namespace rt::platform
