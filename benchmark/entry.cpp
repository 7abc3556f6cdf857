// entry.cpp - the translated program's entry.
//
// The system enters the program through its own entry (WinMain on Windows,
// main on Linux, platform/system_entry.h), which hands the module instance
// and the command line to the program entry, which never returns. The
// command line is split into the argument vector: on Windows its text with
// double-quote grouping; on Linux the arguments arrive already split and
// go into the vector as they are, since a joined text could not give back
// an argument that holds a double quote.
#include "benchmark/driver.h"
#include "benchmark/literals.h"
#include "runtime/runtime.h"

namespace {

// This program declares no routine that the run time looks up by name.
rt::RoutineEntry routine_table[] = {
    {"", nullptr, 0, rt::routine_table_end, 0},
};

[[noreturn]] void program_entry(void* instance, const rt::platform::CommandLine& command_line) {
    int32_t count = 1;
    char** vector = rt::program_arguments(command_line, count);
    rt::lifecycle_state.module_instance = instance;
    rt::runtime_startup(routine_table, 1000);
    program::build_literal_table();
    rt::store_arguments(count, vector);
    program::program_body();
}

}  // namespace

THRUMBLE_SYSTEM_ENTRY(program_entry)
