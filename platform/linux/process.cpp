// process.cpp - executable path, module base, tick counter, sleeping and
// the system's end of the process.
#include "platform/process.h"
#include "platform/process_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "platform/build_switches.h"

extern "C" char __executable_start;  // provided by the GNU linker

namespace rt::platform {

uint32_t module_file_name(char* buffer, uint32_t limit) {
    // readlink does not say whether it cut the path, so read into a buffer
    // big enough for any path and cut here.
    static char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0) {
        buffer[0] = '\0';
        return 0;
    }
    uint32_t length = uint32_t(n) < limit ? uint32_t(n) : limit;
    std::memcpy(buffer, path, length);
    buffer[length] = '\0';
    return length;
}

void* module_base() { return &__executable_start; }

namespace {
int64_t monotonic_milliseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The tick counter counts from process start: read the clock once before
// main runs.
const int64_t process_start = monotonic_milliseconds();
}  // namespace

int32_t tick_count() {
    return int32_t(uint32_t(uint64_t(monotonic_milliseconds() - process_start)));
}

void sleep_milliseconds(uint64_t milliseconds) {
    timespec rest = {time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

[[noreturn]] void end_process(int32_t code) { std::_Exit(code); }

}  // namespace rt::platform
