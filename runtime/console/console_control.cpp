// console_control.cpp - not built yet.
#include "runtime/console/console_control.h"

#include "runtime/lifecycle/fatal_error.h"

namespace rt {

Object select_screen_mode(Object) { not_supported("select_screen_mode"); }
Object set_cursor_shape(Object) { not_supported("set_cursor_shape"); }
Object set_line_wrap(Object) { not_supported("set_line_wrap"); }
Object scroll_lines(Object) { not_supported("scroll_lines"); }
Object set_text_colour(Object) { not_supported("set_text_colour"); }
Object set_background_colour(Object) { not_supported("set_background_colour"); }
Object set_text_rows(Object) { not_supported("set_text_rows"); }
Object get_screen_config(Object) { not_supported("get_screen_config"); }
Object get_cursor_position(Object) { not_supported("get_cursor_position"); }
Object read_screen_position(Object) { not_supported("read_screen_position"); }
Object put_screen_char(Object) { not_supported("put_screen_char"); }
void move_cursor(Object, Object) { not_supported("move_cursor"); }

}  // namespace rt
