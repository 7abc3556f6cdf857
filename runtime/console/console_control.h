// console_control.h - the services through which a program controls the
// console beyond plain text: screen mode, cursor shape, line wrap,
// scrolling, colours, the number of text lines, the screen configuration,
// the cursor position and the screen-cell services; move_cursor, and the
// console's size for a program that wants all of it.
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// The console's colour numbers, for the text colour (service 9) and the
// background colour (service 10): bit value 1 is blue, 2 green, 4 red and
// 8 bright; the attribute of a cell holds the text colour in its low 4 bits
// and the background colour in the next 4.
namespace colour {
constexpr int32_t black = 0;
constexpr int32_t blue = 1;
constexpr int32_t green = 2;
constexpr int32_t cyan = 3;             // blue + green
constexpr int32_t red = 4;
constexpr int32_t magenta = 5;          // blue + red
constexpr int32_t brown = 6;            // green + red: a dark yellow
constexpr int32_t grey = 7;             // blue + green + red: a new console's text colour
constexpr int32_t dark_grey = 8;        // bright black
constexpr int32_t bright_blue = 9;
constexpr int32_t bright_green = 10;
constexpr int32_t bright_cyan = 11;
constexpr int32_t bright_red = 12;
constexpr int32_t bright_magenta = 13;
constexpr int32_t yellow = 14;          // bright brown
constexpr int32_t white = 15;           // bright grey
}  // namespace colour

// The cursor shapes of service 6: its size in the low 16 bits, or hidden.
namespace cursor {
constexpr int32_t small = 0x0607;   // 12 %, a line at the bottom of the cell
constexpr int32_t quarter = 0x0507; // 25 %
constexpr int32_t half = 0x0407;    // 50 %
constexpr int32_t block = 0x0007;   // any other size: the whole cell
constexpr int32_t hidden = 0x2000;
}  // namespace cursor

// Each service takes the one argument of machine_func and returns a new
// reference. Integers are read with integer_argument: a double is truncated
// toward zero, a sequence is the fatal error "an integer was expected, not a
// sequence". A service that takes several values takes a sequence of them
// and ends with a fatal error naming itself when the argument is not one of
// enough elements. Lines and columns count from 1.

// 5: any mode; the console is made and stays a text console. Result 0.
Object select_screen_mode(Object argument);
// 6: the low 16 bits of the shape give the cursor's size: 0x0607 12 %,
// 0x0507 25 %, 0x0407 50 %, any other 100 %; 0x2000 hides it. Makes no
// console: before there is one it does nothing. Result 1.
Object set_cursor_shape(Object argument);
// 7: line_wrap, nonzero for on, for the text that comes next. Result 1.
Object set_line_wrap(Object argument);
// 8: {amount, top, bottom}: columns 1 to 80 of lines top to bottom move up
// by amount lines (down when negative), the lines left blank in the current
// attribute; an amount larger than the region blanks all of it. Lines
// outside the buffer take no part. Result 1.
Object scroll_lines(Object argument);
// 9 and 10: the text colour (bits 0-3 of the attribute) or the background
// colour (bits 4-7) from the low 4 bits of the argument, the other kept.
// Result 1.
Object set_text_colour(Object argument);
Object set_background_colour(Object argument);
// 12: asks for a buffer of 80 columns by the argument's lines and reads the
// size in effect into screen_rows and screen_columns (the old one when the
// console refused the new); the result is screen_rows.
Object set_text_rows(Object argument);
// 13: {1, mode 3, rows, columns, 0, 0, 32 colours, 1 page}, the rows and
// columns as last refreshed (25 and 80 until set_text_rows). Argument ignored.
Object get_screen_config(Object argument);
// 25: {line, column} of the console's cursor. Argument ignored.
Object get_cursor_position(Object argument);
// 58: {line, column}, both read as integers and not used; the result is the
// cursor's {line, column}.
Object read_screen_position(Object argument);
// 59: {line, column, cells}: cells must be a sequence of even length (of
// character and attribute values), otherwise "third argument to
// put_screen_char() must be a sequence of even length". Nothing is drawn;
// the result is 1.
Object put_screen_char(Object argument);

// Moves the cursor to line, column (atoms; a double is truncated) of the
// screen as last configured (screen_rows by screen_columns), and sets
// text_column. Outside it: "attempt to move cursor off the screen to line
// %d, column %d". A sequence: "move_cursor: an integer was expected, not a
// sequence". The screen is 25 lines of 80 columns until set_text_rows
// (service 12) reads the console's size, even when the console is larger:
// console_buffer_size below tells how large it is.
void move_cursor(Object line, Object column);

// The size of the console as it is now.
struct ConsoleSize {
    // The lines and columns of the console's screen buffer, the most that
    // set_text_rows can give a program.
    int32_t lines;
    int32_t columns;
    // The part of the buffer that the console window shows at once (on a
    // terminal: as much of the buffer as the terminal has room for).
    int32_t window_lines;
    int32_t window_columns;
};

// The console's size, read from the console itself (made first if it does
// not exist yet). On a terminal a new console's buffer is 80 columns wide
// and as tall as the terminal, but at least 25 lines (80 by 25 headless):
// at 100 by 30 it is 30 lines of 80 columns. A Windows console's buffer is
// the system's and may be far taller than its window, whose lines
// window_lines gives. It changes nothing: move_cursor
// and get_screen_config keep to 25 lines and 80 columns until set_text_rows
// runs, so a program that wants the whole console sets its rows to the
// buffer's lines, and uses what set_text_rows returns:
//
//   int32_t rows = rt::machine_func(rt::service::set_text_rows, rt::console_buffer_size().lines);
//
// When the console cannot be read, the screen as last configured
// (screen_rows by screen_columns) for both.
ConsoleSize console_buffer_size();

}  // namespace rt
