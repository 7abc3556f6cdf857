// console.h - the console window and text drawn on it.
//
// The console is made on the first operation that needs it. Text reaches
// the screen through console_write, which keeps its own column so that it
// can expand tabs and wrap long lines, collects the characters of a line
// and hands each run of them to the console as one cell write, and scrolls
// the whole buffer when a line feed reaches the bottom. Output to file
// numbers 1 and 2 while standard output is the console, printf, object
// printing, fatal-error reports, the line editor's echo and the pause at
// exit all end here.
#pragma once

#include <cstdint>

#include "platform/console_host.h"
#include "runtime/console/console_state.h"

namespace rt {

// The console state (console_created, the handles, the two probes,
// text_column, the screen figures, line_wrap, the pending line and
// screen_config) is one record, console_state (console_state.h).

// Gives the console back (service 54): on a terminal the terminal is left
// as it was found. The next operation that needs the console makes a new
// one, with fresh handles, blank, its cursor and text_column in column 1;
// line_wrap and the screen figures keep their values. Nothing happens
// without a console.
void free_console_window();

// Start-up's console step, before anything is written: the console host
// afresh (platform::console_host_setup, which gives up a console that it
// still has) and console_state afresh, as a new process has them (no
// console, no handles, column 1, 25 by 80, line wrap on), and
// refresh_screen_config runs. No console is made. On Windows, where the
// console is the system's, a console left from before stays, and the next
// operation that needs one uses it.
void console_setup();

// Makes the console if it does not exist yet: the handles, the two probes
// of whether standard output and input are the console, and the input mode
// 7 (processed input, line input and echo) in which lines are read.
void ensure_console();

// Appends a zero-terminated text to the current screen line: tabs to the
// next stop (columns 9, 17, ...), wrap at the right margin (or cut-off when
// line_wrap is zero), a line feed or carriage return drawing the pending
// text and breaking the line; every other byte is a glyph. The margin is
// screen_columns, but never beyond column 80: a console wider than the
// drawing geometry wraps at column 80, so no line outgrows cell_buffer or
// line_buffer.
void console_write(const char* text);

// Collect output into whole lines (printf and object printing), then draw
// what is pending and go back to drawing at every write.
void hold_console_output();
void release_console_output();

// Draws count characters at the console cursor in the current attribute
// and moves the cursor right by count. Columns past 80 cannot be shown, so
// at most 80 cells are handed over. An empty run draws nothing.
void write_line_segment(const char* text, int32_t count);

// ch 10: the cursor goes to the first column of the next line, or the
// buffer scrolls up one line (columns 1 to 80) when it is on the last line,
// the new bottom line blank in the current attribute. ch 13: the cursor
// goes to the first column. Called only once the console exists.
void console_line_break(int32_t ch);

// Lines first to last (from 1) become width blanks from column 1 in
// attribute. Nothing happens when first > last. Called only once the
// console exists.
void clear_lines(int32_t first, int32_t last, int32_t width, uint16_t attribute);

// Blanks the whole buffer in the current attribute; the cursor goes to
// line 1, column 1.
void blank_screen();

// Moves the cursor to line, column (from 1) and sets text_column to column.
// Checks nothing: the callers check the range.
void set_cursor(int32_t line, int32_t column);

// Reads the buffer size into screen_rows and screen_columns when the
// console exists (25 and 80 otherwise), resets screen_config, and sets
// text_column to 1.
void refresh_screen_config();

// One character of console input, 0-255, in the current input mode. A
// carriage return is dropped and the character after it returned, so a
// line read in line mode ends with a line feed alone. When the console
// cannot be read (no console, or standard input is not the console) the
// result is a line feed, the end of a line, so a caller never waits.
int32_t read_console_char();

// The same from the console window's own input ("CONIN$"), whatever
// standard input is: what the device "con" reads.
int32_t read_console_window_char();

// Sets the output mode back to processed output with wrap at end of line
// (3). Never makes the console; without one the call simply fails.
void restore_console_mode();

}  // namespace rt
