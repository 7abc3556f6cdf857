// screen_output.cpp - console_write and the drawing beneath it: runs of a
// line as cell writes, line breaks and scrolling, clearing, the cursor.
#include <algorithm>

#include "platform/assertion.h"
#include "runtime/console/console.h"

namespace rt {

namespace {

// The right margin: screen_columns, but no line grows past the 80 columns
// that drawing can show.
int32_t right_margin() { return std::min(console_state.screen_columns, drawing_columns); }

void draw_pending() {
    write_line_segment(line_buffer, console_state.line_end);
    console_state.line_end = 0;
}

// Adds one pending character. The margin keeps the line within 80
// characters; the room check guards against a text_column that a caller
// set far left of column 1.
inline void append(char c) {
    if (console_state.line_end < line_buffer_size) line_buffer[console_state.line_end++] = c;
    ++console_state.text_column;
}

}  // namespace

void console_write(const char* text) {
    int32_t margin = right_margin();
    for (const char* p = text; *p != '\0'; ++p) {
        char ch = *p;
        if (console_state.text_column > margin) {
            if (console_state.line_wrap != 0) {
                console_state.text_column = 1;
                draw_pending();
                console_line_break('\n');
            } else if (ch != '\n' && ch != '\r') {
                continue;
            }
        }
        if (ch == '\t') {
            int32_t n = ((console_state.text_column - 1) & ~7) + 9 - console_state.text_column;
            if (console_state.text_column + n > margin) n = margin - console_state.text_column + 1;
            for (int32_t i = 0; i < n; ++i) append(' ');
        } else if (ch == '\n' || ch == '\r') {
            draw_pending();
            console_line_break(uint8_t(ch));
            console_state.text_column = 1;
        } else if (console_state.text_column <= margin) {
            append(ch);
        }
    }
    if (console_state.line_end > 0 && console_state.flush_each_write) draw_pending();
}

void hold_console_output() { console_state.flush_each_write = false; }

void release_console_output() {
    console_state.flush_each_write = true;
    console_write("");
}

void write_line_segment(const char* text, int32_t count) {
    ensure_console();
    if (count <= 0) return;
    platform::ScreenBufferInfo info;
    if (!platform::get_console_screen_buffer_info(console_state.output_handle, &info)) return;
    int32_t cells = std::min(count, drawing_columns);
    for (int32_t i = 0; i < cells; ++i) cell_buffer[i] = {uint8_t(text[i]), info.attributes};
    platform::Coord cursor = info.cursor_position;
    platform::SmallRect region = {cursor.x, cursor.y, drawing_columns - 1, cursor.y};
    platform::write_console_output(console_state.output_handle, cell_buffer, {cells, 1}, {0, 0}, &region);
    platform::set_console_cursor_position(console_state.output_handle, {cursor.x + count, cursor.y});
}

void console_line_break(int32_t ch) {
    RT_ASSERT(console_state.console_created, "a line break drawn before the console exists");
    platform::ScreenBufferInfo info;
    if (!platform::get_console_screen_buffer_info(console_state.output_handle, &info)) return;
    platform::Coord cursor = {0, info.cursor_position.y};
    if (ch == '\n') {
        if (cursor.y < info.size.y - 1) {
            ++cursor.y;
        } else {
            platform::SmallRect lines = {0, 0, drawing_columns - 1, info.size.y - 1};
            platform::CharInfo fill = {' ', info.attributes};
            platform::scroll_console_screen_buffer(console_state.output_handle, &lines, &lines, {0, -1}, &fill);
        }
    }
    platform::set_console_cursor_position(console_state.output_handle, cursor);
}

void clear_lines(int32_t first, int32_t last, int32_t width, uint16_t attribute) {
    RT_ASSERT(console_state.console_created, "lines cleared before the console exists");
    for (int32_t line = first; line <= last; ++line) {
        uint32_t written;
        platform::fill_console_output_character(console_state.output_handle, ' ', uint32_t(width), {0, line - 1},
                                                &written);
        platform::fill_console_output_attribute(console_state.output_handle, attribute, uint32_t(width), {0, line - 1},
                                                &written);
    }
}

void blank_screen() {
    ensure_console();
    platform::ScreenBufferInfo info;
    if (platform::get_console_screen_buffer_info(console_state.output_handle, &info))
        clear_lines(1, info.size.y, info.size.x, info.attributes);
    set_cursor(1, 1);
    console_state.text_column = 1;
}

void set_cursor(int32_t line, int32_t column) {
    ensure_console();
    platform::set_console_cursor_position(console_state.output_handle, {column - 1, line - 1});
    console_state.text_column = column;
}

}  // namespace rt
