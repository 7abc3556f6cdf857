// system_entry.cpp - a program entered as thrumble is, through the system's
// own entry (WinMain on Windows, main on Linux): writes the sequence of its
// command line to standard output, one element a line in brackets, and the
// module instance's agreement with the module base.
#include <cstdio>

#include "runtime/runtime.h"

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

[[noreturn]] void program_entry(void* instance, const rt::platform::CommandLine& command_line) {
    int32_t count = 1;
    char** vector = rt::program_arguments(command_line, count);
    rt::lifecycle_state.module_instance = instance;
    rt::runtime_startup(routine_table, 1000);
    rt::store_arguments(count, vector);
    rt::Object arguments = rt::command_line_sequence();
    for (int32_t i = 0; i < rt::sequence_length(arguments); ++i) {
        rt::Object element = rt::sequence_elements(arguments)[i];
        std::putchar('[');
        for (int32_t k = 0; k < rt::sequence_length(element); ++k) std::putchar(rt::sequence_elements(element)[k]);
        std::puts("]");
    }
    std::printf("instance %s\n", instance == rt::platform::module_base() ? "is the module" : "differs");
    rt::exit_program(0);
}

}  // namespace

THRUMBLE_SYSTEM_ENTRY(program_entry)
