// heap_refusal - the benchmark, or a workload of files, printf, sequences
// and the console, on a heap that refuses one request or every request from
// one on; for the sweep of the tests of running out of memory.
//
//   test_program_heap_refusal PROGRAM N MODE
//
// PROGRAM is "benchmark" (its entry and body, as the thrumble executable
// runs them) or "workload". N counts the heap's allocations and resizes
// from 1; the N-th is refused, with MODE "once" that one alone, with
// "onwards" it and all after it. N 0 refuses nothing. However the process
// ends, its last output on standard output is "heap calls: K, S in
// start-up", K being the allocations and resizes it asked of the heap and S
// those made by the end of runtime_startup.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "benchmark/driver.h"
#include "benchmark/literals.h"
#include "runtime/runtime.h"
#include "tests/programs/program_values.h"

namespace {

long refused_call = 0;
bool refuse_onwards = false;
long heap_calls = 0;
long startup_heap_calls = -1;

bool refuse() {
    ++heap_calls;
    return refused_call != 0 && (heap_calls == refused_call || (refuse_onwards && heap_calls > refused_call));
}

const rt::platform::Heap& system_heap = rt::platform::system_heap;
void* refusing_allocate(uint32_t size) { return refuse() ? nullptr : system_heap.allocate(size); }
void* refusing_resize(void* block, uint32_t size) { return refuse() ? nullptr : system_heap.resize(block, size); }
const rt::platform::Heap refusing_heap = {refusing_allocate, system_heap.release, refusing_resize,
                                          system_heap.usable_size};

void report_heap_calls() {
    char line[64];
    int n = std::snprintf(line, sizeof line, "heap calls: %ld, %ld in start-up\n", heap_calls, startup_heap_calls);
    if (write(1, line, size_t(n)) != n) _exit(3);
}

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

[[noreturn]] void benchmark(char* name) {
    // The benchmark's entry, with no arguments.
    char* arguments[] = {name, nullptr};
    int32_t count = 1;
    char** vector = rt::command_line_arguments(1, arguments, count);
    rt::module_instance = rt::platform::module_base();
    rt::runtime_startup(routine_table, 1000);
    startup_heap_calls = heap_calls;
    program::build_literal_table();
    rt::store_arguments(count, vector);
    program::program_body();
}

using test_program::text;

// A sequence of the elements, built by appending; takes over their references.
rt::Object list(std::initializer_list<rt::Object> elements) {
    rt::Object s = text("");
    for (rt::Object e : elements) rt::append_element(&s, s, e);
    return s;
}

[[noreturn]] void workload() {
    rt::runtime_startup(routine_table, 1000);
    startup_heap_calls = heap_calls;

    // Sequences: growth by appending and prepending, joining, repeating,
    // slicing and assigning slices, nested and shared.
    rt::Object numbers = text("");
    for (int32_t i = 1; i <= 300; ++i) rt::append_element(&numbers, numbers, i % 3 == 0 ? rt::new_double(i + 0.5) : i);
    for (int32_t i = 1; i <= 20; ++i) rt::prepend_element(&numbers, numbers, -i);
    rt::Object copy = numbers;
    rt::add_reference(copy);
    rt::concatenate(&numbers, numbers, copy);
    rt::Object nested = rt::repeat_element(copy, 4);
    rt::slice_target = &numbers;
    rt::take_slice(numbers, 11, 600);
    rt::assign_slice_target = &copy;
    rt::assign_slice(2, 5, rt::new_double(0.25));
    rt::release_object(nested);

    // printf to standard output, to the console and into a string.
    rt::Object values = list({rt::sequence_length(numbers), text("items"), rt::new_double(2.5)});
    rt::release_object(rt::printf(1, text("%d %s, %5.2f\n"), values));
    rt::release_object(rt::printf(2, text("on the console: %x %o %e\n"), list({255, 8, rt::new_double(1e-3)})));
    rt::Object joined = rt::printf(-1, text("%s-%d|%-30s|"), list({text("abc"), 42, text("wide")}));
    rt::write_to_file(1, joined);
    rt::write_to_file(1, 10);
    rt::release_object(values);
    rt::release_object(joined);

    // A file written and read back, with a line longer than one read.
    rt::Object name = text("work.txt");
    rt::Object fn = rt::open(name, text("w"));
    rt::write_to_file(fn, rt::repeat_element('x', 3000));
    rt::write_to_file(fn, 10);
    rt::release_object(rt::printf(fn, text("line %d\n"), 2));
    rt::close_file(fn);
    fn = rt::open(name, text("r"));
    int32_t lines = 0, characters = 0;
    for (rt::Object line; (line = rt::read_line(fn)) != -1; rt::release_object(line)) {
        ++lines;
        characters += rt::sequence_length(line);
    }
    rt::close_file(fn);
    rt::release_object(rt::printf(1, text("%d lines of %d characters\n"), list({lines, characters})));

    // The console: the device "con", and object printing.
    rt::Object con = rt::open(text("con"), text("w"));
    rt::write_to_file(con, text("through the device\n"));
    rt::close_file(con);
    rt::print_value(2, list({1, list({rt::new_double(2.5), text("ab")})}), true);
    rt::write_to_file(2, text("done\n"));

    rt::release_object(numbers);
    rt::release_object(copy);
    rt::exit_program(0);
}

}  // namespace

int main(int argc, char** argv) {
    alarm(60);  // a hang ends as a signal
    if (argc != 4) return 2;
    refused_call = std::atol(argv[2]);
    refuse_onwards = std::strcmp(argv[3], "onwards") == 0;
    rt::storage_heap = &refusing_heap;
    rt::platform::at_process_exit(report_heap_calls);
    if (std::strcmp(argv[1], "benchmark") == 0) benchmark(argv[0]);
    if (std::strcmp(argv[1], "workload") == 0) workload();
    return 2;
}
