// entry.cpp - the program's entry and body.
//
//   word_count [file]
//
// Counts how often each word occurs in the file (standard input without
// one) and prints one line per word, "%7d %s": the most frequent first,
// words of the same count in alphabetical order.
#include "runtime/runtime.h"
#include "src/counting.h"
#include "src/literals.h"
#include "src/sorting.h"

namespace {

using words::Object;

// The routines that native code calls back, at the indexes of their orders
// (sorting.h). Positions ascend; a negative scope matches every scope.
rt::RoutineEntry routine_table[] = {
    {"compare_words_at", reinterpret_cast<void*>(words::compare_words_at), 2, 1, -1},
    {"compare_counts_at", reinterpret_cast<void*>(words::compare_counts_at), 2, 2, -1},
    {"", nullptr, 0, rt::routine_table_end, 0},
};

void program_body() {
    Object arguments = rt::command_line_sequence();
    Object fn = 0;  // standard input
    if (rt::sequence_length(arguments) >= 3) {
        Object name = words::element(arguments, 3);
        fn = rt::open(name, words::literal_table[words::read_mode]);
        if (fn == -1) {
            Object values = words::sequence_of({name});
            rt::printf(2, words::literal_table[words::cannot_open], values);
            rt::release_object(values);
            rt::exit_program(1);
        }
    }
    rt::release_object(arguments);

    words::link_native_sort();
    Object all = words::read_words(fn);
    words::sort(all, words::alphabetical);
    Object counts = words::count_runs(all);
    rt::release_object(all);
    words::sort(counts, words::by_frequency);
    words::print_counts(counts);
    rt::release_object(counts);
}

[[noreturn]] void program_entry(void* instance, const rt::platform::CommandLine& command_line) {
    int32_t count = 1;
    char** vector = rt::program_arguments(command_line, count);
    rt::lifecycle_state.module_instance = instance;
    // First of all: nothing of the run time, no Object, exists before it.
    rt::runtime_startup(routine_table, 1000);
    words::build_literal_table();
    rt::store_arguments(count, vector);
    program_body();
    rt::exit_program(0);
}

}  // namespace

// The system's entry: main on Linux, WinMain on Windows.
THRUMBLE_SYSTEM_ENTRY(program_entry)
