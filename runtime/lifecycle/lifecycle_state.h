// lifecycle_state.h - everything the lifecycle keeps between calls: what
// the program handed over at start, the kept arguments, the error file's
// name, the end of the program and the trace. One record for the whole run,
// made afresh by runtime_startup. Code names the record at each use
// (lifecycle_state.error_file_name).
#pragma once

#include <cstdint>
#include <cstdio>

namespace rt {

struct RoutineEntry;

struct LifecycleState {
    // The translated program's routines (startup.h), as start-up was given them.
    RoutineEntry* routine_table = nullptr;
    // Ticks per second of the clock behind elapsed_seconds (clock.h); the
    // translated program hands 1000 to start-up.
    int32_t clock_rate = 1000;
    // The module instance handle of the program's entry, for the instance
    // service. The entry stores it before it calls start-up, which keeps it.
    void* module_instance = nullptr;
    // Name of the file that fatal_error writes: a block of the heap beneath
    // storage (storage_heap) holding "ex.err" unless the crash-file service
    // replaced it; null before start-up has made it (startup.h).
    char* error_file_name = nullptr;
    // The arguments kept for the program by store_arguments (command_line.h).
    int32_t argument_count = 0;
    char** argument_vector = nullptr;
    // Set by exit_program; from then on no translated code runs again
    // (exit.h).
    bool program_ending = false;
    // The trace (trace.h): the last text given to trace_line or null,
    // whether the ring file is written, the ring file once opened (it stays
    // open to the end of the process) and the lines written since the ring
    // last wrapped.
    const char* last_traced_line = nullptr;
    bool trace_enabled = false;
    std::FILE* trace_file = nullptr;
    int32_t trace_line_count = 0;
};
extern LifecycleState lifecycle_state;

}  // namespace rt
