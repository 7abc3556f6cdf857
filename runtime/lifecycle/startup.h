// startup.h - what the translated program hands the run time at start, and
// the start-up routine that sets up every subsystem in order.
#pragma once

#include <cstdint>

#include "runtime/lifecycle/lifecycle_state.h"

namespace rt {

// One translated routine that the run time may look up by name (for
// call-backs and routine ids). Entries are in ascending position; the table
// ends with an entry whose position is routine_table_end.
struct RoutineEntry {
    const char* name;  // NUL-terminated routine name
    void* address;     // entry address of the translated routine
    int32_t arg_count; // arguments it takes
    int32_t position;  // declaration position in the program
    int32_t scope;     // source file that declares it; negative matches every scope
};
static_assert(sizeof(RoutineEntry) == 20, "a routine entry is five 32-bit fields");
constexpr int32_t routine_table_end = 999999999;

// routine_table, module_instance and error_file_name are in
// lifecycle_state (lifecycle_state.h). Before start-up has made the error
// file's name, fatal_error writes under default_error_file_name.
constexpr const char* default_error_file_name = "ex.err";

// Sets up the run time in its fixed order before the program runs. Each
// subsystem's step makes its state record afresh, as a new process has it,
// so a test or the fuzz harness that starts the run time again gets a fresh
// one; only the heap beneath storage (storage_heap) and module_instance,
// which the entry stores before, are kept. In order: lifecycle_state with
// the routine table and clock rate; console_setup (console_state, no
// console made); storage_setup (values_state, the value holders);
// random_setup (operators_state, the clock seed); slices_setup
// (sequences_state); setup_file_table (io_state, files 0, 1 and 2); the
// error file's name; and last prepare_native_call (native_state, what
// native calls and call-backs need).
//
// The program's main calls it first, with the table of the routines that
// native code may call back (call-backs index it; a program without any
// passes a table of the end entry alone) and the clock rate 1000. Nothing
// of the run time works before it: no Object can be made, so a global
// variable cannot be initialised with one (that is the fatal error "an
// Object was made before runtime_startup: ..."); such variables start as 0
// and get their values after it, as a literal table does.
void runtime_startup(RoutineEntry* table, int32_t rate);

}  // namespace rt
