// console_lines.cpp - a translated program that writes numbered lines to
// the console, one write_to_file (and so one put_text) a line, as a program
// that reports as it goes does; bench/console_lines/run times it on a
// terminal beside a C program and a plain Win32 program that print the same
// lines.
//
//   bench_console_lines [lines]      (lines defaults to 20000)
//
// Like the benchmark it is a program of the Windows GUI subsystem, which
// opens its console at the first output, and it ends with exit code 0
// without waiting.
#include <cstdlib>

#include "runtime/runtime.h"

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

[[noreturn]] void program_entry(void* instance, const rt::platform::CommandLine& command_line) {
    int32_t count = 1;
    char** vector = rt::program_arguments(command_line, count);
    rt::lifecycle_state.module_instance = instance;
    rt::runtime_startup(routine_table, 1000);
    rt::store_arguments(count, vector);
    // The kept arguments are the program's path twice, then the arguments.
    int32_t lines = rt::lifecycle_state.argument_count > 2
                        ? int32_t(std::atol(rt::lifecycle_state.argument_vector[2]))
                        : 20000;
    rt::Object line_format = rt::new_string("%6d the quick brown fox jumps over the lazy dog\n");
    rt::Object line = 0;
    for (int32_t i = 1; i <= lines; ++i) {
        // puts(1, sprintf(line_format, i))
        rt::assign(line, rt::printf(-1, line_format, i));
        rt::write_to_file(1, line);
    }
    rt::exit_program(0);
}

}  // namespace

THRUMBLE_SYSTEM_ENTRY(program_entry)
