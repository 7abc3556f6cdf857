// screen.cpp - drawing whole lines in colour.
#include "src/screen.h"

#include "src/literals.h"

namespace browser {

int32_t body_lines = 22;  // lines 2 to 23 of the 25 that a screen has at first
int32_t help_line = 24;
int32_t info_line = 25;

bool open_screen() {
    machine_proc(rt::service::select_screen_mode, 3);  // a colour text screen; makes the console
    machine_proc(rt::service::set_line_wrap, 0);       // no wrapping: text past column 80 is cut
    machine_proc(rt::service::set_cursor_shape, rt::cursor::hidden);
    // The screen stays 25 lines until set_text_rows says otherwise: the
    // buffer is made as tall as the window shows, and where the console
    // keeps a taller one, the lines the window shows are the screen.
    rt::ConsoleSize size = rt::console_buffer_size();
    int32_t lines = rt::machine_func(rt::service::set_text_rows, size.window_lines);
    if (lines > size.window_lines) lines = size.window_lines;
    if (lines >= 5) {
        info_line = lines;
        help_line = lines - 1;
        body_lines = lines - 3;
    }
    return rt::console_state.stdin_is_console && rt::console_state.stdout_is_console;
}

void draw_line(int32_t line, Object text, int32_t foreground, int32_t background) {
    machine_proc(rt::service::set_text_colour, foreground);
    machine_proc(rt::service::set_background_colour, background);
    rt::move_cursor(line, 1);
    Object padded = format(line_format, {text});
    rt::write_to_file(1, padded);
    rt::release_object(padded);
}

void blank_lines(int32_t first, int32_t last) {
    for (int32_t line = first; line <= last; ++line) draw_line(line, literal_table[empty_text], grey, black);
}

}  // namespace browser
