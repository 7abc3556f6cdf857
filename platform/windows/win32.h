// win32.h - the Win32 API as the Windows platform files include it: the
// lean set of headers, without the min and max macros, and the conversion
// between the platform interface's 32-bit handles and the system's.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

namespace rt::platform::win32 {

static_assert(sizeof(HANDLE) == sizeof(int32_t), "a 32-bit system's handles fit the interface's 32-bit handles");

// INVALID_HANDLE_VALUE is -1 both ways, as invalid_console_handle is.
inline HANDLE handle(int32_t h) { return reinterpret_cast<HANDLE>(intptr_t(h)); }
inline int32_t handle_value(HANDLE h) { return int32_t(reinterpret_cast<intptr_t>(h)); }

}  // namespace rt::platform::win32
