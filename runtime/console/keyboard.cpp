// keyboard.cpp - key_waiting, read_key, edit_console_line and the
// waiting-for-a-key service.
#include "runtime/console/keyboard.h"

#include "runtime/console/console.h"

namespace rt {

namespace {
constexpr uint32_t line_mode =
    platform::enable_processed_input | platform::enable_line_input | platform::enable_echo_input;
constexpr uint32_t key_mode = platform::enable_processed_input;
}  // namespace

bool key_waiting() {
    for (;;) {
        platform::InputRecord record;
        uint32_t n = 0;
        if (!platform::peek_console_input(console_state.input_handle, &record, 1, &n) || n == 0) return false;
        if (record.event_type == platform::key_event && record.key_down) return true;
        platform::read_console_input(console_state.input_handle, &record, 1, &n);
    }
}

int32_t read_key(bool wait) {
    if (!wait && !key_waiting()) return -1;
    platform::set_console_mode(console_state.input_handle, key_mode);
    int32_t k = read_console_char();
    platform::set_console_mode(console_state.input_handle, line_mode);
    return k;
}

int32_t edit_console_line(char* buffer) {
    platform::ScreenBufferInfo info = {};
    platform::get_console_screen_buffer_info(console_state.output_handle, &info);
    int32_t line = info.cursor_position.y + 1;
    int32_t start = info.cursor_position.x + 1;
    int32_t column = start;
    buffer[0] = '\0';
    for (;;) {
        int32_t k = read_key(true);
        if (k == '\r' || k == '\n') return k;
        if (k == '\b') {
            if (column > start) {
                --column;
                set_cursor(line, column);
                console_write(" ");
                set_cursor(line, column);
                buffer[column - start] = '\0';
            }
        } else if (k >= 26 && k <= 127 && column <= 78) {
            char echo[2] = {char(k), '\0'};
            console_write(echo);
            buffer[column - start] = char(k);
            ++column;
            buffer[column - start] = '\0';
        }
    }
}

Object wait_for_key(Object) {
    ensure_console();
    return read_key(true);
}

}  // namespace rt
