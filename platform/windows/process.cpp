// process.cpp - GetModuleFileNameA, the module handle, the millisecond
// clock (QueryPerformanceCounter), Sleep and ExitProcess.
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
// GetTickCount moves in steps of the system timer (15.6 ms by default, about
// 16 ms under Wine while its server sleeps), too coarse for a clock of one
// millisecond: the performance counter is read instead and scaled to
// milliseconds. It never fails on a system since Windows XP.
int64_t performance_counter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

int64_t counts_per_second() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

// The clock counts from process start: read the counter once before the
// program's entry runs.
const int64_t counter_frequency = counts_per_second();
const int64_t process_start = performance_counter();
}  // namespace

int32_t tick_count() {
    // Whole seconds and the rest apart, so that the count times 1000 cannot
    // overflow however long the process runs.
    int64_t counts = performance_counter() - process_start;
    int64_t milliseconds =
        counts / counter_frequency * 1000 + counts % counter_frequency * 1000 / counter_frequency;
    return int32_t(uint32_t(uint64_t(milliseconds)));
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
