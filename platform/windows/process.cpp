// process.cpp - GetModuleFileNameA, the module handle, GetTickCount, Sleep
// and ExitProcess.
#include "platform/process.h"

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

void (*exit_hooks[8])();
int exit_hook_count = 0;
}  // namespace

int32_t tick_count() { return int32_t(GetTickCount() - process_start); }

void sleep_milliseconds(uint64_t milliseconds) {
    // Sleep takes fewer than 2^32 - 1 milliseconds at a time (that count is
    // INFINITE).
    constexpr DWORD longest = 0xFFFFFFFEu;
    for (; milliseconds > longest; milliseconds -= longest) Sleep(longest);
    Sleep(DWORD(milliseconds));
}

void at_process_exit(void (*hook)()) {
    if (exit_hook_count < 8) exit_hooks[exit_hook_count++] = hook;
}

std::jmp_buf* fuzz_return_point = nullptr;

void exit_process(int32_t code) {
    if constexpr (build::fuzz) {
        if (std::jmp_buf* point = fuzz_return_point) {
            fuzz_return_point = nullptr;
            std::longjmp(*point, code + 1);
        }
    }
    std::fflush(nullptr);
    while (exit_hook_count > 0) exit_hooks[--exit_hook_count]();
    ExitProcess(UINT(code));
}

}  // namespace rt::platform
