// console.cpp - the console state, making the console, the screen figures,
// console input characters and the output mode at exit.
#include "runtime/console/console.h"

namespace rt {

ConsoleState console_state;
char line_buffer[line_buffer_size];
platform::CharInfo cell_buffer[drawing_columns];

void console_setup() {
    // The console host afresh too, so that a start-up finds no console and
    // no keys left by an earlier one (a test's or a fuzz run's).
    platform::console_host_setup();
    console_state = {};
    refresh_screen_config();
}

void ensure_console() {
    if (console_state.console_created) return;
    console_state.console_created = true;
    platform::alloc_console();
    console_state.output_handle = platform::get_std_handle(platform::StandardHandle::output);
    platform::ScreenBufferInfo info;
    console_state.stdout_is_console = platform::get_console_screen_buffer_info(console_state.output_handle, &info);
    // Standard output goes to a file or a pipe: file number 1 keeps going
    // there, and drawing still reaches the console.
    if (!console_state.stdout_is_console) console_state.output_handle = platform::open_console_file("CONOUT$");
    console_state.input_handle = platform::get_std_handle(platform::StandardHandle::input);
    platform::InputRecord record;
    uint32_t count;
    console_state.stdin_is_console = platform::peek_console_input(console_state.input_handle, &record, 1, &count);
    platform::set_console_mode(console_state.input_handle, platform::enable_processed_input |
                                                               platform::enable_line_input |
                                                               platform::enable_echo_input);
}

void free_console_window() {
    if (!console_state.console_created) return;
    platform::free_console();
    console_state.console_created = false;
    // The next console starts with its cursor in column 1.
    console_state.text_column = 1;
}

void refresh_screen_config() {
    platform::ScreenBufferInfo info;
    if (!console_state.console_created) {
        console_state.screen_rows = 25;
        console_state.screen_columns = 80;
    } else if (platform::get_console_screen_buffer_info(console_state.output_handle, &info)) {
        console_state.screen_rows = info.size.y;
        console_state.screen_columns = info.size.x;
    }
    console_state.screen_config = {3, console_state.screen_rows, console_state.screen_columns, 0, 0, 32, 1};
    console_state.text_column = 1;
}

namespace {
// One character of console input; a line feed when the read fails.
int32_t read_one(platform::ConsoleHandle input) {
    char c;
    uint32_t n = 0;
    if (!platform::read_console(input, &c, 1, &n) || n == 0) return '\n';
    return uint8_t(c);
}

int32_t read_char_from(platform::ConsoleHandle input) {
    int32_t c = read_one(input);
    if (c == '\r') c = read_one(input);
    return c;
}
}  // namespace

int32_t read_console_char() { return read_char_from(console_state.input_handle); }

int32_t read_console_window_char() { return read_char_from(platform::open_console_file("CONIN$")); }

void restore_console_mode() {
    platform::set_console_mode(console_state.output_handle,
                               platform::enable_processed_output | platform::enable_wrap_at_eol_output);
}

}  // namespace rt
