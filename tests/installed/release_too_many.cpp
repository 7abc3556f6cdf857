// release_too_many.cpp - a translated program that breaks the counting
// rules once: it releases an element that it only borrowed. In a
// deliverable that frees the element while the sequence still holds it, and
// the program goes on or crashes somewhere later; built against the checked
// package it must stop at the release that follows, with AddressSanitizer
// naming the freed record.
#include "runtime/runtime.h"

namespace {

rt::RoutineEntry routine_table[] = {
    {"", nullptr, 0, rt::routine_table_end, 0},
};

void program_body() {
    rt::Object prices = rt::sequence_of({});
    rt::append_element(&prices, prices, rt::new_double(2.5));
    rt::Object first = rt::sequence_elements(prices)[0];  // borrowed
    rt::release_object(first);                             // the fault: it was never this routine's
    rt::release_object(prices);                            // the sequence gives up the freed element
}

[[noreturn]] void program_entry(void* instance, const rt::platform::CommandLine& command_line) {
    int32_t count = 1;
    char** vector = rt::program_arguments(command_line, count);
    rt::lifecycle_state.module_instance = instance;
    rt::runtime_startup(routine_table, 1000);
    rt::store_arguments(count, vector);
    program_body();
    rt::exit_program(0);
}

}  // namespace

THRUMBLE_SYSTEM_ENTRY(program_entry)
