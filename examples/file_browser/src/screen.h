// screen.h - the browser's screen: as many lines of 80 columns as the
// console window shows (25 on a terminal of 25 lines), a title line, the
// body and two status lines at the bottom, each drawn whole in its colours.
#pragma once

#include "src/patterns.h"

namespace browser {

// The console's colour numbers.
using rt::colour::black, rt::colour::blue, rt::colour::cyan, rt::colour::red, rt::colour::grey,
    rt::colour::bright_blue, rt::colour::yellow, rt::colour::white;

constexpr int32_t screen_width = 80;
constexpr int32_t first_body_line = 2;
// Set by open_screen from the screen's lines: the body is lines 2 to
// help_line - 1, and the two status lines are the last.
extern int32_t body_lines;
extern int32_t help_line;
extern int32_t info_line;

// Makes the console, turns wrapping off (a full line never scrolls the
// screen), hides the cursor and takes the lines that the console window
// shows as the screen's. Returns whether keys can be read: false when the
// program runs without a terminal for its input or output.
bool open_screen();

// Draws text (borrowed) on line, from column 1, cut or padded with blanks
// to the full width, in the colours given.
void draw_line(int32_t line, Object text, int32_t foreground, int32_t background);

// Blanks lines first to last in the default colours.
void blank_lines(int32_t first, int32_t last);

}  // namespace browser
