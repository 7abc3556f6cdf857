// console_state.h - everything the console layer keeps between calls: one
// record for the whole run, made afresh by console_setup, which start-up
// calls. Code names the record at each use (console_state.text_column), so
// that a line shows whose state it touches.
#pragma once

#include <cstdint>

#include "platform/console_host.h"

namespace rt {

// Drawing uses columns 1 to 80 of the console: a run never reaches past
// column 80, and scrolling moves those columns only.
constexpr int32_t drawing_columns = 80;

// Room for the characters of the current line not yet drawn.
constexpr int32_t line_buffer_size = 200;

// The figures that get_screen_config reports.
struct ScreenConfig {
    int32_t mode;      // 3, a colour text mode
    int32_t rows;      // screen_rows at the last refresh
    int32_t columns;   // screen_columns at the last refresh
    int32_t x_pixels;  // 0: a text screen has no pixel size
    int32_t y_pixels;  // 0
    int32_t colours;   // 32
    int32_t pages;     // 1
};

// The cursor, the attribute and the buffer size as this layer last read or
// set them. They hold while nothing else has moved the cursor or changed
// the attribute or the size: every console call that may (set_cursor's and
// the colour services' own, set_text_rows, every console read, since line
// input echoes, making and giving up the console, and whatever else a
// program calls on the console) counts in platform::console_changes, and a
// count other than the one noted here makes the next drawing ask the
// console again. On Windows each console_write counts as well, since the
// system's console also changes by ways the platform never sees (text the
// C library writes to the device "con", native code, a child process, the
// window resized): there the figures hold within one write.
struct ConsoleDrawing {
    // The figures below were read or set; false until the first drawing.
    bool known;
    // platform::console_changes after this layer's last call: the figures
    // are the console's while it is still the count.
    uint32_t changes;
    // Where the drawing stands: the console's cursor as the call-by-call
    // drawing would have left it. Within one console_write the console's
    // own cursor lags behind; it is moved once, at the end.
    platform::Coord cursor;
    // Where the console's own cursor stands.
    platform::Coord console_cursor;
    // The current attribute, for cells drawn and lines scrolled in.
    uint16_t attribute;
    // The buffer's columns and lines: where the cursor can go, and the
    // bottom line, at which a line feed scrolls.
    platform::Coord size;
    // Line feeds at the bottom not yet scrolled: consecutive ones become one
    // scroll, made before the next cell write and at the end of the write.
    int32_t scrolls_due;
    // The console's window shows the whole buffer, so it never moves with
    // the cursor. Otherwise the window follows each place the cursor is put
    // in, and the drawing puts it in each, one call at a time.
    bool window_whole;
};

struct ConsoleState {
    // The console exists and the handles below are valid.
    bool console_created = false;
    // The handle of every drawing, cursor and attribute call: standard
    // output, or the screen buffer opened as "CONOUT$" when standard output
    // is redirected.
    platform::ConsoleHandle output_handle = platform::invalid_console_handle;
    // The standard input handle, for the keyboard.
    platform::ConsoleHandle input_handle = platform::invalid_console_handle;
    // Standard output is the console's screen buffer: file number 1 is drawn.
    bool stdout_is_console = false;
    // Standard input is the console's input: file number 0 reads the keyboard.
    bool stdin_is_console = false;

    // The column, from 1, at which the next character of console_write
    // stands: the columns used on the current line, pending characters
    // included, plus 1.
    int32_t text_column = 1;
    // The screen's lines and columns as last read by refresh_screen_config
    // (25 and 80 until set_text_rows reads the console); screen_columns is
    // the right margin for tabs and wrapping.
    int32_t screen_rows = 25;
    int32_t screen_columns = 80;
    // Nonzero: text running past the right margin continues on the next
    // line; zero: it is cut off until the next line break.
    int32_t line_wrap = 1;

    // The characters of the current line not yet drawn are the first
    // line_end of line_buffer; they belong at the console cursor, from it
    // rightwards.
    int32_t line_end = 0;
    // console_write draws its pending characters before it returns; off
    // while printf or object printing collects whole lines.
    bool flush_each_write = true;

    // What the drawing knows of the console between its own calls, so that
    // a line costs one cell write (and a scroll at the bottom) rather than a
    // query and a cursor move around each run and each line break.
    ConsoleDrawing drawing = {};

    // The figures of get_screen_config, as of the last refresh.
    ScreenConfig screen_config = {3, 25, 80, 0, 0, 32, 1};
};
extern ConsoleState console_state;

// Two buffers of the console layer that hold nothing of their own between
// calls, and so stand outside the record and need no clearing when it is
// made afresh: only the first line_end characters of line_buffer mean
// anything, and cell_buffer, the cells of one drawing call (at most 80),
// is filled anew by each call.
extern char line_buffer[line_buffer_size];
extern platform::CharInfo cell_buffer[drawing_columns];

}  // namespace rt
