// process.cpp - GetModuleFileNameA, the module handle, GetTickCount, Sleep
// and ExitProcess.
#include "platform/process.h"
#include "platform/process_end.h"

#include <cstdio>

#include "platform/build_switches.h"
#include "platform/windows/win32.h"

namespace rt::platform {

uint32_t module_file_name(char* buffer, uint32_t limit) {
    // A path longer than the buffer is cut to it; the system then returns
    // the buffer's size, and older systems leave the end without a NUL.
    DWORD n = GetModuleFileNameA(nullptr, buffer, limit + 1);
    if (n == 0) {
        buffer[0] = '\0';
        return 0;
    }
    uint32_t length = n < limit ? uint32_t(n) : limit;
    buffer[length] = '\0';
    return length;
}

void* module_base() { return GetModuleHandleA(nullptr); }

namespace {
// The tick counter counts from process start: read it once before the
// program's entry runs.
const DWORD process_start = GetTickCount();
}  // namespace

int32_t tick_count() { return int32_t(GetTickCount() - process_start); }

void sleep_milliseconds(uint64_t milliseconds) {
    // Sleep takes fewer than 2^32 - 1 milliseconds at a time (that count is
    // INFINITE).
    constexpr DWORD longest = 0xFFFFFFFEu;
    for (; milliseconds > longest; milliseconds -= longest) Sleep(longest);
    Sleep(DWORD(milliseconds));
}

[[noreturn]] void end_process(int32_t code) {
    ExitProcess(UINT(code));
    __builtin_unreachable();
}

}  // namespace rt::platform
