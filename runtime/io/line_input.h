// line_input.h - reading a line from a file number.
#pragma once

#include "runtime/values/object.h"

namespace rt {

// The next line of file number fn as a new sequence of its characters
// (0..255), its final line feed included when it has one, or the integer -1
// at the end of input. Lines of any length come back whole. Standard input
// is read from the console, in its line mode with echo, while it is the
// console, and from its stream when redirected.
//
// That line editing and its echo are the console's own, not console_write's:
// they take no notice of line_wrap (service 7) or of the screen's rows. A
// line typed past the right edge wraps onto the next row, and on the bottom
// row that scrolls the whole console up, as a console window's line input
// does. Keys typed ahead of the read, and not taken by a key read, are the
// line's first characters (keyboard.h). To keep an entry on one row, say a
// prompt on the bottom line of a drawn screen, read it with
// edit_console_line (keyboard.h), which echoes through console_write and
// takes no character past column 78.
Object read_line(Object fn);

}  // namespace rt
