// console_control.h - the services through which a program controls the
// console beyond plain text: screen mode, cursor shape, line wrap,
// scrolling, colours, the number of text lines, the screen configuration,
// the cursor position and the screen-cell services; and move_cursor.
#pragma once

#include "runtime/values/object.h"

namespace rt {

Object select_screen_mode(Object argument);     // 5
Object set_cursor_shape(Object argument);       // 6
Object set_line_wrap(Object argument);          // 7
Object scroll_lines(Object argument);           // 8
Object set_text_colour(Object argument);        // 9
Object set_background_colour(Object argument);  // 10
Object set_text_rows(Object argument);          // 12
Object get_screen_config(Object argument);      // 13
Object get_cursor_position(Object argument);    // 25
Object read_screen_position(Object argument);   // 58
Object put_screen_char(Object argument);        // 59

// Moves the cursor to line, column of the screen as last configured.
void move_cursor(Object line, Object column);

}  // namespace rt
