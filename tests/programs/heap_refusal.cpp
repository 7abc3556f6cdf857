// heap_refusal - the benchmark, a workload of files, printf, sequences and
// the console, or one of the machine, host, directory and native services,
// on a heap that refuses one request or every request from one on; for the
// sweep of the tests of running out of memory.
//
//   test_program_heap_refusal PROGRAM N MODE
//
// PROGRAM is "benchmark" (its entry and body, as the thrumble executable
// runs them), "workload" or "services". N counts the heap's allocations and resizes
// from 1; the N-th is refused, with MODE "once" that one alone, with
// "onwards" it and all after it. N 0 refuses nothing. However the process
// ends, its last output on standard output is "heap calls: K, S in
// start-up", K being the allocations and resizes it asked of the heap and S
// those made by the end of runtime_startup.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/build_switches.h"
#include "benchmark/driver.h"
#include "benchmark/literals.h"
#include "runtime/runtime.h"
#include "tests/programs/program_values.h"
#include "support/environment.h"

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

// A translated routine for the call-backs of the services workload.
rt::Object add(rt::Object a, rt::Object b) {
    rt::Object sum = rt::binary_op(rt::op_plus, a, b);
    rt::release_object(a);
    rt::release_object(b);
    return sum;
}

rt::RoutineEntry routine_table[] = {
    {"add", reinterpret_cast<void*>(add), 2, 1, 0},
    {"", nullptr, 0, rt::routine_table_end, 0},
};

[[noreturn]] void benchmark(char* name) {
    // The benchmark's entry, with no arguments.
    char* arguments[] = {name, nullptr};
    int32_t count = 1;
    char** vector = rt::command_line_arguments(1, arguments, count);
    rt::lifecycle_state.module_instance = rt::platform::module_base();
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
    rt::sequences_state.slice_target = &numbers;
    rt::take_slice(numbers, 11, 600);
    rt::sequences_state.assign_slice_target = &copy;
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

// Prints the result of a service with the format, and gives it back.
void show(const char* format, rt::Object result) {
    rt::release_object(rt::printf(1, text(format), result));
    rt::release_object(result);
}

rt::Object machine(int32_t code, rt::Object argument) {
    rt::Object result = rt::machine_func(code, argument);
    rt::release_object(argument);
    return result;
}

void* address(rt::Object atom) { return reinterpret_cast<void*>(uintptr_t(uint32_t(rt::integer_argument(atom)))); }

[[noreturn]] void services() {
    rt::runtime_startup(routine_table, 1000);
    startup_heap_calls = heap_calls;
    // Reports go to a file of the program's choosing from here on.
    show("error file: %d\n", machine(57, text("svc.err")));

    // Raw memory. A refused block is 0, which a program may try again; the
    // output does not tell whether it had the block.
    rt::Object block = machine(16, 64);
    if (block == 0) block = machine(16, 64);
    if (block != 0) {
        rt::add_reference(block);
        rt::release_object(machine(45, list({block, 7, 64})));
        rt::add_reference(block);
        rt::release_object(machine(44, list({block, rt::binary_op(rt::op_plus, block, 32), 16})));
        rt::release_object(machine(17, block));
    }
    rt::Object bytes = machine(46, rt::new_double(2.5));
    show("2.5 back: %g\n", machine(47, bytes));

    // A file: written, sought, asked where, locked and unlocked, flushed.
    rt::Object fn = rt::open(text("svc.txt"), text("u"));
    if (fn == -1) fn = rt::open(text("svc.txt"), text("w"));
    rt::write_to_file(fn, text("0123456789\n"));
    show("flush: %d\n", machine(60, fn));
    show("seek to the end: %d\n", machine(19, list({fn, -1})));
    show("where: %d\n", machine(20, fn));
    show("seek: %d\n", machine(19, list({fn, 3})));
    show("where: %d\n", machine(20, fn));
    show("lock: %d\n", machine(61, list({fn, 0, text("")})));
    show("unlock: %d\n", machine(62, list({fn, list({0, 9})})));
    rt::close_file(fn);

    // The directory: a listing, the current directory, a change into a
    // folder and back.
    rt::Object listing = machine(22, text("*.txt"));
    const rt::Object* found = rt::sequence_elements(rt::sequence_elements(listing)[0]);
    rt::add_reference(found[0]);
    rt::release_object(rt::printf(1, text("dir: %s of %d bytes\n"), list({found[0], found[2]})));
    rt::release_object(listing);
    show("no match: %d\n", machine(22, text("nothing*")));
    rt::Object here = machine(23, 0);
    show("into sub: %d\n", machine(63, text("sub")));
    show("back: %d\n", machine(63, here));

    // Host services.
    rt::Object date = rt::local_date();
    show("local date: %d elements\n", rt::sequence_length(date));
    rt::release_object(date);
    show("getenv: %s\n", list({rt::getenv(text("THRUMBLE_SWEEP"))}));
    rt::Object long_name = rt::repeat_element('N', 2000);
    show("a long name: %d\n", rt::getenv(long_name));
    rt::release_object(long_name);
    rt::Object command = text(rt::build::windows ? "cmd /c \"exit 3\"" : "sh -c \"exit 3\"");
    show("system_exec: %d\n", rt::system_exec(command, 0));
    rt::release_object(command);

    // Native code: a library routine declared and, where native calls are
    // built, called; a call-back entry called as native code would.
    rt::Object libm = machine(50, text(rt::build::windows ? "msvcrt.dll" : "libm.so.6"));
    rt::add_reference(libm);
    rt::Object sine = machine(51, list({libm, text("sin"), list({rt::c_double}), rt::c_double}));
    show("sin is routine %d\n", sine);
    // The builds without a native-call routine end such a call.
    if constexpr (rt::build::native_calls)
        show("sin(0.5) = %.6f\n", rt::call_c_routine(true, sine, list({rt::new_double(0.5)})));
    rt::Object signgam = machine(56, list({libm, text("signgam")}));
    show("signgam found: %d\n", signgam != -1);
    rt::release_object(signgam);
    rt::Object entry = machine(52, 0);
    // Native code calls back as its system does: callee-pops on Windows.
#ifdef _WIN32
    auto entry_of_add = reinterpret_cast<uint32_t(__attribute__((stdcall))*)(uint32_t, uint32_t)>(address(entry));
#else
    auto entry_of_add = reinterpret_cast<uint32_t (*)(uint32_t, uint32_t)>(address(entry));
#endif
    rt::release_object(entry);
    std::printf("call-back: %u\n", entry_of_add(2000000000u, 3));
    std::fflush(stdout);

    show("console: %d\n", machine(9, 14));
    rt::Object cursor = machine(25, 0);
    show("cursor line %d\n", list({rt::sequence_elements(cursor)[0]}));
    rt::release_object(cursor);
    show("slept: %d\n", machine(64, 0));
    rt::exit_program(0);
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
    alarm(60);  // a hang ends as a signal (on Windows CTest's time limit ends it)
#endif
    if (argc != 4) return 2;
    refused_call = std::atol(argv[2]);
    refuse_onwards = std::strcmp(argv[3], "onwards") == 0;
    rt::storage_heap = &refusing_heap;
    rt::platform::at_process_exit(report_heap_calls);
    if (std::strcmp(argv[1], "benchmark") == 0) benchmark(argv[0]);
    if (std::strcmp(argv[1], "workload") == 0) workload();
    if (std::strcmp(argv[1], "services") == 0) {
        // The folder that the directory services change into, and the
        // variable that getenv looks up.
        std::error_code ignored;
        std::filesystem::create_directory("sub", ignored);
        test::set_environment("THRUMBLE_SWEEP", "yes");
        services();
    }
    return 2;
}
