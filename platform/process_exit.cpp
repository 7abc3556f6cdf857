// process_exit.cpp - the end of the process that both systems share: the
// exit hooks, the fuzz build's way back to its target, and the streams
// flushed before the system's own end (end_process) is called.
#include <cstdio>

#include "platform/build_switches.h"
#include "platform/process.h"
#include "platform/process_end.h"

namespace rt::platform {

namespace {
// The routines that exit_process runs, last added first. Never made afresh,
// not even by a start-up: they are the process's, added once for its end
// (the console host's restore of the terminal among them).
struct ExitHooks {
    void (*hooks[8])() = {};
    int count = 0;
};
ExitHooks exit_hooks;
}  // namespace

void at_process_exit(void (*hook)()) {
    if (exit_hooks.count < 8) exit_hooks.hooks[exit_hooks.count++] = hook;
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
    while (exit_hooks.count > 0) exit_hooks.hooks[--exit_hooks.count]();
    end_process(code);
}

}  // namespace rt::platform
