// keyboard.cpp - key_waiting, read_key, read_key_event, edit_console_line
// and the waiting-for-a-key service.
#include "runtime/console/keyboard.h"

#include "runtime/console/console.h"

namespace rt {

namespace {
// Key input runs over one console handle that normally stays in line mode, where the console
// echoes and edits. read_key drops to this second, barer mode for a single character and then
// restores line mode; edit_console_line builds its own echo and backspace on top of that.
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

namespace {

// Keys that only change how others are read: Shift, Ctrl, Alt (each also
// as its left and right key), Caps Lock, Num Lock and Scroll Lock, and the
// Windows and menu keys. Pressed alone they are no key event.
bool is_modifier_key(uint16_t virtual_key) {
    switch (virtual_key) {
        case 0x10: case 0x11: case 0x12: case 0x14: case 0x5B: case 0x5C: case 0x5D: case 0x90: case 0x91:
        case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5:
            return true;
        default:
            return false;
    }
}

constexpr KeyEvent no_key = {key::none, 0, false, false, false};

KeyEvent key_event_of(const platform::InputRecord& record) {
    KeyEvent event = {record.virtual_key, record.character, (record.control_keys & platform::shift_pressed) != 0,
                      (record.control_keys & (platform::left_ctrl_pressed | platform::right_ctrl_pressed)) != 0,
                      (record.control_keys & (platform::left_alt_pressed | platform::right_alt_pressed)) != 0};
    // Wine's console gives Escape no character, and a terminal's space bar
    // no key code; the other console gives both.
    if (event.key == key::escape && event.character == 0) event.character = 27;
    if (event.key == 0 && event.character == ' ') event.key = key::space;
    return event;
}

}  // namespace

KeyEvent read_key_event(bool wait) {
    if (wait) ensure_console();
    for (;;) {
        platform::InputRecord record;
        uint32_t n = 0;
        // Without wait, the read below only takes what the peek saw.
        if (!wait && (!platform::peek_console_input(console_state.input_handle, &record, 1, &n) || n == 0))
            return no_key;
        if (!platform::read_console_input(console_state.input_handle, &record, 1, &n) || n == 0) return no_key;
        if (record.event_type == platform::key_event && record.key_down && !is_modifier_key(record.virtual_key))
            return key_event_of(record);
    }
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
