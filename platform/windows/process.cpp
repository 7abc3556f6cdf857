// process.cpp - GetModuleFileNameA, the module handle, the millisecond
// clock (QueryPerformanceCounter), Sleep and ExitProcess.
#include "platform/process.h"
#include "platform/process_end.h"

#include <cmath>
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
// GetTickCount moves in steps of the system timer (15.6 ms by default, about
// 16 ms under Wine while its server sleeps), too coarse for a clock of one
// millisecond: the performance counter is read instead and scaled to
// milliseconds. It never fails on a system since Windows XP.
int64_t performance_counter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Milliseconds per count of the counter. The counts are scaled in doubles,
// which hold them exactly for decades and need no 64-bit division: on i386
// that is a routine of the compiler's support library, which the second
// build would take from its DLL.
double milliseconds_per_count() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 / double(frequency.QuadPart);
}

// The clock counts from process start: read the counter once before the
// program's entry runs.
const double counter_scale = milliseconds_per_count();
const int64_t process_start = performance_counter();
}  // namespace

int32_t tick_count() {
    double milliseconds = std::floor(double(performance_counter() - process_start) * counter_scale);
    return int32_t(uint32_t(uint64_t(int64_t(milliseconds))));
}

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
