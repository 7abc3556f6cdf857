// entry.cpp - the program's entry and its main loop.
//
//   file_browser [directory]
//
// Lists the directory (the current one by default) and lets the keys move
// through it, open directories and show files. Without a terminal it prints
// the listing and ends.
#include "runtime/runtime.h"
#include "src/checksum.h"
#include "src/keys.h"
#include "src/listing.h"
#include "src/literals.h"
#include "src/screen.h"

namespace {

using browser::Object;

// This program hands no routine to native code and looks none up by name.
rt::RoutineEntry routine_table[] = {
    {"", nullptr, 0, rt::routine_table_end, 0},
};

void program_body() {
    Object arguments = rt::command_line_sequence();
    if (rt::sequence_length(arguments) >= 3) {
        Object directory = browser::element(arguments, 3);
        Object changed = rt::machine_func(rt::service::change_directory, directory);
        if (changed != 1) {
            Object message = browser::format(browser::cannot_open, {directory});
            rt::write_to_file(2, message);
            rt::release_object(message);
            rt::exit_program(1);
        }
    }
    rt::release_object(arguments);

    browser::read_listing();
    if (!browser::open_screen()) {
        browser::print_listing();
        rt::exit_program(0);
    }
    browser::link_native_routines();
    browser::blank_lines(1, browser::info_line);
    browser::draw_listing();
    while (browser::listing_key(browser::next_key())) {
    }
    // Leave the screen as a new console would show it, the cursor shown
    // again: on Windows the console (and so its cursor) may be the one that
    // the program was started from.
    browser::machine_proc(rt::service::set_text_colour, browser::grey);
    browser::machine_proc(rt::service::set_background_colour, browser::black);
    browser::blank_lines(1, browser::info_line);
    rt::move_cursor(1, 1);
    browser::machine_proc(rt::service::set_cursor_shape, rt::cursor::small);
    rt::exit_program(0);
}

[[noreturn]] void program_entry(void* instance, const rt::platform::CommandLine& command_line) {
    int32_t count = 1;
    char** vector = rt::program_arguments(command_line, count);
    rt::lifecycle_state.module_instance = instance;
    rt::runtime_startup(routine_table, 1000);
    browser::build_literal_table();
    rt::store_arguments(count, vector);
    program_body();
    rt::exit_program(0);
}

}  // namespace

// The system's entry: main on Linux, WinMain on Windows.
THRUMBLE_SYSTEM_ENTRY(program_entry)
