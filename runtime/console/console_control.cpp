// console_control.cpp - the console control services of machine_func,
// move_cursor and console_buffer_size.
#include "runtime/console/console_control.h"

#include <algorithm>
#include <cstdlib>

#include "platform/assertion.h"
#include "runtime/console/console.h"
#include "runtime/values/arguments.h"
#include "runtime/values/fatal_path.h"

namespace rt {

namespace {

// The buffer's size and current attribute; the console exists.
platform::ScreenBufferInfo console_info() {
    RT_ASSERT(console_state.console_created, "the screen read before the console exists");
    platform::ScreenBufferInfo info{};
    platform::get_console_screen_buffer_info(console_state.output_handle, &info);
    return info;
}

// The cursor shapes of a text screen (start and end scan line of an 8-line
// cell) by the part of the cell they fill; every other shape is a block.
struct CursorShape {
    uint32_t shape;
    uint32_t size;  // percent of the cell
};
constexpr CursorShape cursor_shapes[] = {{0x0607, 12}, {0x0507, 25}, {0x0407, 50}};
constexpr uint32_t hidden_cursor_shape = 0x2000;

uint32_t cursor_size(uint32_t shape) {
    for (const CursorShape& s : cursor_shapes)
        if (s.shape == shape) return s.size;
    return 100;
}

Object line_and_column(int32_t line, int32_t column) {
    SequenceBlock* pair = new_sequence(2);
    pair->elements[0] = line;
    pair->elements[1] = column;
    return sequence_object(pair);
}

}  // namespace

Object select_screen_mode(Object argument) {
    integer_argument(argument);  // every mode is a text console here
    ensure_console();
    return 0;
}

Object set_cursor_shape(Object argument) {
    uint32_t shape = uint32_t(integer_argument(argument)) & 0xFFFF;
    // Without a console the call fails and nothing changes.
    platform::CursorInfo cursor = {cursor_size(shape), shape != hidden_cursor_shape};
    platform::set_console_cursor_info(console_state.output_handle, &cursor);
    return 1;
}

Object set_line_wrap(Object argument) {
    console_state.line_wrap = integer_argument(argument);
    platform::set_headless_line_wrap(console_state.line_wrap != 0);
    ensure_console();
    return 1;
}

Object scroll_lines(Object argument) {
    const Object* elements = service_elements("scroll_lines", argument, 3);
    // In 64 bits: the distances between any two 32-bit line numbers fit.
    int64_t amount = integer_argument(elements[0]);
    int64_t top = integer_argument(elements[1]);
    int64_t bottom = integer_argument(elements[2]);
    ensure_console();
    platform::ScreenBufferInfo info = console_info();
    // Lines outside the buffer have nothing to move or blank, so the region
    // is cut to the buffer first; the text still moves by amount.
    int64_t first = std::max<int64_t>(top, 1), last = std::min<int64_t>(bottom, info.size.y);
    if (std::llabs(amount) > std::llabs(bottom - top)) {
        clear_lines(int32_t(first), int32_t(last), info.size.x, info.attributes);
        return 1;
    }
    if (first > last) return 1;
    // A destination beyond the buffer's height on either side moves all of
    // the text out of the region, as any further one would.
    int64_t height = info.size.y;
    int32_t destination = int32_t(std::min(std::max(first - 1 - amount, -height), height));
    platform::SmallRect region = {0, int32_t(first - 1), drawing_columns - 1, int32_t(last - 1)};
    platform::CharInfo blank = {' ', info.attributes};
    platform::scroll_console_screen_buffer(console_state.output_handle, &region, &region, {0, destination}, &blank);
    return 1;
}

Object set_text_colour(Object argument) {
    int32_t colour = integer_argument(argument);
    ensure_console();
    uint16_t attribute = console_info().attributes;
    platform::set_console_text_attribute(console_state.output_handle, uint16_t((colour & 15) | (attribute & 0xF0)));
    return 1;
}

Object set_background_colour(Object argument) {
    int32_t colour = integer_argument(argument);
    ensure_console();
    uint16_t attribute = console_info().attributes;
    platform::set_console_text_attribute(console_state.output_handle,
                                         uint16_t(((colour & 15) << 4) | (attribute & 15)));
    return 1;
}

Object set_text_rows(Object argument) {
    int32_t rows = integer_argument(argument);
    ensure_console();
    // A refused size leaves the buffer as it was, and that is what the
    // refresh reads.
    platform::set_console_screen_buffer_size(console_state.output_handle, {drawing_columns, rows});
    refresh_screen_config();
    return console_state.screen_rows;
}

Object get_screen_config(Object) {
    ensure_console();
    const ScreenConfig& c = console_state.screen_config;
    const int32_t figures[8] = {1, c.mode, c.rows, c.columns, c.x_pixels, c.y_pixels, c.colours, c.pages};
    SequenceBlock* config = new_sequence(8);
    std::copy(figures, figures + 8, config->elements);
    return sequence_object(config);
}

Object get_cursor_position(Object) {
    ensure_console();
    platform::Coord cursor = console_info().cursor_position;
    return line_and_column(cursor.y + 1, cursor.x + 1);
}

Object read_screen_position(Object argument) {
    const Object* elements = service_elements("read_screen_position", argument, 2);
    integer_argument(elements[0]);
    integer_argument(elements[1]);
    return get_cursor_position(0);
}

Object put_screen_char(Object argument) {
    ensure_console();
    const Object* elements = service_elements("put_screen_char", argument, 3);
    integer_argument(elements[0]);
    integer_argument(elements[1]);
    if (!is_sequence(elements[2]) || sequence_length(elements[2]) % 2 != 0)
        fatal_error("third argument to put_screen_char() must be a sequence of even length");
    return 1;
}

ConsoleSize console_buffer_size() {
    ensure_console();
    platform::ScreenBufferInfo info{};
    if (!platform::get_console_screen_buffer_info(console_state.output_handle, &info)) {
        return {console_state.screen_rows, console_state.screen_columns, console_state.screen_rows,
                console_state.screen_columns};
    }
    return {info.size.y, info.size.x, info.window.bottom - info.window.top + 1, info.window.right - info.window.left + 1};
}

void move_cursor(Object line, Object column) {
    int32_t l = named_integer_argument("move_cursor", line);
    int32_t c = named_integer_argument("move_cursor", column);
    if (l < 1 || l > console_state.screen_rows || c < 1 || c > console_state.screen_columns)
        fatal_error_format("attempt to move cursor off the screen to line %d, column %d", int(l), int(c));
    set_cursor(l, c);
}

}  // namespace rt
