// screen.h - the browser's screen: 25 lines of 80 columns, a title line, the
// body (lines 2 to 23) and two status lines, each drawn whole in its colours.
#pragma once

#include "src/patterns.h"

namespace browser {

// The console's colour numbers.
using rt::colour::black, rt::colour::blue, rt::colour::cyan, rt::colour::red, rt::colour::grey,
    rt::colour::bright_blue, rt::colour::yellow, rt::colour::white;

constexpr int32_t screen_width = 80;
constexpr int32_t first_body_line = 2;
constexpr int32_t body_lines = 22;  // lines 2 to 23
constexpr int32_t help_line = 24;
constexpr int32_t info_line = 25;

// Makes the console, turns wrapping off (a full line never scrolls the
// screen) and hides the cursor. Returns whether keys can be read: false
// when the program runs without a terminal for its input or output.
bool open_screen();

// Draws text (borrowed) on line, from column 1, cut or padded with blanks
// to the full width, in the colours given.
void draw_line(int32_t line, Object text, int32_t foreground, int32_t background);

// Blanks lines first to last in the default colours.
void blank_lines(int32_t first, int32_t last);

}  // namespace browser
