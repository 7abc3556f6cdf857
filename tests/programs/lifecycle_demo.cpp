// lifecycle_demo.cpp - a program that ends the ways the lifecycle tests look
// at: a fatal error (plain, after held output, under another error-file
// name, after a traced line, with a long name in the message, out of
// memory, the error-file name refused at start-up), exit_program with a
// code, and a number of traced lines.
#include "platform/build_switches.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/runtime.h"

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

#ifdef _WIN32
// A 32-bit Windows process runs out of address space by itself, well before
// the machine runs out of memory.
[[noreturn]] void run_out_of_memory() {
    for (;;) rt::storage_alloc(1u << 20);
}
#else
// Bytes of address space the process has now.
unsigned long address_space() {
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * 4096;
}

[[noreturn]] void run_out_of_memory() {
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = address_space() + (64ul << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(3);
    for (;;) rt::storage_alloc(1u << 20);
}
#endif

// The system heap, except that it refuses every request of 8 bytes: the
// size of the error-file name block that start-up asks for.
void* refuse_eight(uint32_t size) { return size == 8 ? nullptr : rt::platform::system_heap.allocate(size); }
const rt::platform::Heap heap_without_eights = {refuse_eight, rt::platform::system_heap.release,
                                                rt::platform::system_heap.resize,
                                                rt::platform::system_heap.usable_size};

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "name-refused") rt::storage_heap = &heap_without_eights;
    rt::runtime_startup(routine_table, 1000);
    auto argument = [&](int i) { return i < argc ? argv[i] : ""; };
    if (mode == "fatal") rt::fatal_error(argument(2));
    if (mode == "held") {
        rt::hold_console_output();
        rt::console_write("pending");
        rt::fatal_error(argument(2));
    }
    if (mode == "renamed") {
        rt::release_object(rt::machine_func(57, rt::new_string(argument(2))));  // the crash-file service
        rt::fatal_error(argument(3));
    }
    if (mode == "traced") {
        rt::trace_line(argument(2));
        rt::fatal_error(argument(3));
    }
    if (mode == "named") {
        std::string name(std::strtoul(argument(2), nullptr, 10), 'n');
        rt::named_integer_argument(name.c_str(), rt::new_string("x"));
    }
    if (mode == "out-of-memory") run_out_of_memory();
    if (mode == "name-refused") rt::fatal_error("start-up went on");
    if (mode == "exit") rt::exit_program(int32_t(std::strtol(argument(2), nullptr, 10)));
    if (mode == "trace") {
        rt::lifecycle_state.trace_enabled = true;
        long count = std::strtol(argument(2), nullptr, 10);
        for (long i = 1; i <= count; ++i) {
            std::string text = argc > 3 ? std::string(argument(3)) : "line " + std::to_string(i);
            rt::trace_line(strdup(text.c_str()));
        }
    }
    rt::exit_program(0);
}
