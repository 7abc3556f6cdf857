// file_locks.cpp - LockFile and UnlockFile on the handle beneath a stream.
#include "platform/file_locks.h"

#include <io.h>

#include "platform/windows/win32.h"

namespace rt::platform {

namespace {
HANDLE handle_of(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }
}  // namespace

// LockFile never waits, and its lock is exclusive. The high halves of the
// offset and the length are 0.
bool lock_byte_range(std::FILE* stream, uint32_t first, uint32_t length) {
    return LockFile(handle_of(stream), first, 0, length, 0) != FALSE;
}

bool unlock_byte_range(std::FILE* stream, uint32_t first, uint32_t length) {
    return UnlockFile(handle_of(stream), first, 0, length, 0) != FALSE;
}

}  // namespace rt::platform
