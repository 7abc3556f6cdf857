// process.h - the process services that stand in for the Win32 module and
// process calls: the executable's path, the module base, the millisecond
// tick counter and the end of the process. The program's arguments need no
// stand-in: they arrive already split (command_line_arguments).
#pragma once

#include <csetjmp>
#include <cstdint>

namespace rt::platform {

// Stands in for GetModuleFileNameA of the program's own module: writes the
// executable's path (the target of /proc/self/exe), cut to at most limit
// characters, into buffer, which holds limit + 1 bytes, always NUL-ended.
// Returns the number of characters written, 0 when the path is unknown.
uint32_t module_file_name(char* buffer, uint32_t limit);

// Stands in for the module instance handle: the address at which the
// executable's image starts.
void* module_base();

// Milliseconds of real time since the process started (CLOCK_MONOTONIC),
// as a 32-bit count that wraps like the system's tick counter.
int32_t tick_count();

// Suspends the process for at least milliseconds of real time, the whole
// time even when a signal interrupts the wait (Linux: nanosleep; Windows:
// Sleep).
void sleep_milliseconds(uint64_t milliseconds);

// Stands in for ExitProcess: flushes every standard-library stream, runs the
// exit hooks (the console host restores the terminal in one), and ends the
// process with code. Nothing is freed or closed.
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
