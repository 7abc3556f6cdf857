// entry.cpp - the translated program's entry.
//
// main stands in for the system's start-up code of a Win32 program: it hands
// the module instance and the program's arguments to the program entry,
// which never returns. The arguments arrive already split, so they go into
// the argument vector as they are: a joined text could not give back an
// argument that holds a double quote.
#include "benchmark/driver.h"
#include "benchmark/literals.h"
#include "runtime/runtime.h"

namespace {

// This program declares no routine that the run time looks up by name.
rt::RoutineEntry routine_table[] = {
    {"", nullptr, 0, rt::routine_table_end, 0},
};

[[noreturn]] void program_entry(void* instance, int argc, char** argv) {
    int32_t count = 1;
    char** vector = rt::command_line_arguments(argc, argv, count);
    rt::module_instance = instance;
    rt::runtime_startup(routine_table, 1000);
    program::build_literal_table();
    rt::store_arguments(count, vector);
    program::program_body();
}

}  // namespace

int main(int argc, char** argv) {
    program_entry(rt::platform::module_base(), argc, argv);
}
