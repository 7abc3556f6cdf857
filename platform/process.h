// process.h - the Win32 module and process calls (on Linux their stand-ins):
// the executable's path, the module base, the millisecond clock,
// sleeping and the end of the process. The program's arguments come with
// the system's entry (system_entry.h).
#pragma once

#include <csetjmp>
#include <cstdint>

namespace rt::platform {

// GetModuleFileNameA of the program's own module (Linux: the target of
// /proc/self/exe): writes the executable's path, cut to at most limit
// characters, into buffer, which holds limit + 1 bytes, always NUL-ended.
// Returns the number of characters written, 0 when the path is unknown.
uint32_t module_file_name(char* buffer, uint32_t limit);

// The module instance handle (Windows: GetModuleHandleA of the program;
// Linux: the address at which the executable's image starts).
void* module_base();

// Milliseconds of real time since the process started, to the millisecond
// (Windows: QueryPerformanceCounter scaled to milliseconds; Linux:
// CLOCK_MONOTONIC), as a signed 32-bit count that wraps like the system's
// tick counter.
int32_t tick_count();

// Suspends the process for at least milliseconds of real time, the whole
// time even when a signal interrupts the wait (Linux: nanosleep; Windows:
// Sleep).
void sleep_milliseconds(uint64_t milliseconds);

// ExitProcess after flushing every standard-library stream and running the
// exit hooks (the Linux console host restores the terminal in one): ends
// the process with code. Nothing is freed or closed.
[[noreturn]] void exit_process(int32_t code);

// The fuzz build only (build::fuzz): while this is set, exit_process jumps
// to it (with the exit code + 1 as the value of setjmp) instead of ending the
// process, so that a fuzz target's run ends cleanly at a fatal error and the
// next run starts with the run time set up afresh. Nothing else in that
// build changes; every other build ignores it.
extern std::jmp_buf* fuzz_return_point;

// Adds a routine that exit_process runs before the process ends, last added
// first. At most eight.
void at_process_exit(void (*hook)());

}  // namespace rt::platform
