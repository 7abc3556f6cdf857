// screen_output.cpp - console_write and the drawing beneath it: runs of a
// line as cell writes, line breaks and scrolling, clearing, the cursor.
//
// The drawing keeps the console's cursor, attribute and buffer size
// (console_state.drawing) instead of asking the console before every run
// and line break, and moves the console's cursor once at the end of a
// write rather than after every run and break: a line at the bottom costs
// one cell write and one scroll. The cells, the cursor and every scroll
// come out as the call-by-call drawing leaves them.
#include <algorithm>
#include <cstring>

#include "platform/assertion.h"
#include "runtime/console/console.h"

namespace rt {

namespace {

// The right margin: screen_columns, but no line grows past the 80 columns
// that drawing can show.
int32_t right_margin() { return std::min(console_state.screen_columns, drawing_columns); }

bool inside_buffer(platform::Coord c) {
    const platform::Coord& size = console_state.drawing.size;
    return c.x >= 0 && c.y >= 0 && c.x < size.x && c.y < size.y;
}

// Reads the cursor, attribute and size unless they are known and nothing
// else may have changed them; false when the console cannot tell (then
// nothing is drawn, as the query would have failed before every call).
bool know_console() {
    ConsoleDrawing& drawing = console_state.drawing;
    if (drawing.known && drawing.changes == platform::console_changes()) return true;
    platform::ScreenBufferInfo info;
    if (!platform::get_console_screen_buffer_info(console_state.output_handle, &info)) return false;
    bool window_whole = info.window.left <= 0 && info.window.top <= 0 && info.window.right >= info.size.x - 1 &&
                        info.window.bottom >= info.size.y - 1;
    drawing = {true,       platform::console_changes(), info.cursor_position, info.cursor_position, info.attributes,
               info.size, 0,                            window_whole};
    return true;
}

// The line feeds due at the bottom, as one scroll of columns 1 to 80 by as
// many lines, the lines coming in blank in the current attribute: the same
// cells as one scroll per line feed. Up to half the buffer it names the
// lines that stay (lines n + 1 to the height moved to line 1), which every
// console takes; a console under Wine refuses a destination above the
// buffer, which the platform then makes up with more calls. Further than
// that, the lines named would leave some lines unmoved and unfilled, so it
// moves the whole buffer above the top.
void make_scrolls_due() {
    ConsoleDrawing& drawing = console_state.drawing;
    int32_t n = drawing.scrolls_due, height = drawing.size.y;
    if (n == 0) return;
    drawing.scrolls_due = 0;
    platform::SmallRect buffer = {0, 0, drawing_columns - 1, height - 1};
    platform::CharInfo fill = {' ', drawing.attribute};
    if (2 * n <= height) {
        platform::SmallRect staying = {0, n, drawing_columns - 1, height - 1};
        platform::scroll_console_screen_buffer(console_state.output_handle, &staying, &buffer, {0, 0}, &fill);
    } else {
        platform::scroll_console_screen_buffer(console_state.output_handle, &buffer, &buffer, {0, -n}, &fill);
    }
}

// Brings the console up to the drawing: the scrolls due, and the cursor.
void settle() {
    ConsoleDrawing& drawing = console_state.drawing;
    if (!drawing.known) return;
    make_scrolls_due();
    platform::Coord at = drawing.cursor;
    if (at.x == drawing.console_cursor.x && at.y == drawing.console_cursor.y) return;
    if (platform::set_console_cursor_position(console_state.output_handle, at)) drawing.console_cursor = at;
    drawing.changes = platform::console_changes();
}

// Draws count characters at the drawing's cursor in the current attribute
// and moves it right by count; the console's cursor follows at settle.
void draw_run(const char* text, int32_t count) {
    ensure_console();
    if (count <= 0 || !know_console()) return;
    make_scrolls_due();
    ConsoleDrawing& drawing = console_state.drawing;
    int32_t cells = std::min(count, drawing_columns);
    for (int32_t i = 0; i < cells; ++i) cell_buffer[i] = {uint8_t(text[i]), drawing.attribute};
    platform::Coord cursor = drawing.cursor;
    platform::SmallRect region = {cursor.x, cursor.y, drawing_columns - 1, cursor.y};
    platform::write_console_output(console_state.output_handle, cell_buffer, {cells, 1}, {0, 0}, &region);
    // A cursor moved past the buffer's last column stays where it was, as
    // the console refuses such a position.
    platform::Coord moved = {cursor.x + count, cursor.y};
    if (inside_buffer(moved)) drawing.cursor = moved;
    if (!drawing.window_whole) settle();
}

// A line feed or carriage return at the drawing's cursor.
void break_line(int32_t ch) {
    if (!know_console()) return;
    ConsoleDrawing& drawing = console_state.drawing;
    drawing.cursor.x = 0;
    if (ch == '\n') {
        if (drawing.cursor.y < drawing.size.y - 1) {
            ++drawing.cursor.y;
        } else {
            ++drawing.scrolls_due;
        }
    }
    if (!drawing.window_whole) settle();
}

void draw_pending() {
    draw_run(line_buffer, console_state.line_end);
    console_state.line_end = 0;
}

// Adds one pending character. The margin keeps the line within 80
// characters; the room check guards against a text_column that a caller
// set far left of column 1.
inline void append(char c) {
    if (console_state.line_end < line_buffer_size) line_buffer[console_state.line_end++] = c;
    ++console_state.text_column;
}

// A byte that console_write only appends: anything but the end, a tab, a
// line feed and a carriage return.
inline bool is_plain_glyph(char c) { return c != '\0' && c != '\t' && c != '\n' && c != '\r'; }

}  // namespace

void console_write(const char* text) {
    // What the write changes reaches a terminal as one frame.
    platform::begin_console_frame();
    int32_t margin = right_margin();
    for (const char* p = text; *p != '\0'; ++p) {
        char ch = *p;
        if (console_state.text_column > margin) {
            if (console_state.line_wrap != 0) {
                console_state.text_column = 1;
                draw_pending();
                break_line('\n');
            } else if (ch != '\n' && ch != '\r') {
                continue;
            }
        }
        if (ch == '\t') {
            int32_t n = ((console_state.text_column - 1) & ~7) + 9 - console_state.text_column;
            if (console_state.text_column + n > margin) n = margin - console_state.text_column + 1;
            for (int32_t i = 0; i < n; ++i) append(' ');
        } else if (ch == '\n' || ch == '\r') {
            draw_pending();
            break_line(uint8_t(ch));
            console_state.text_column = 1;
        } else if (console_state.text_column <= margin) {
            // A glyph, and those that follow it up to the margin, at once.
            const char* run = p;
            int32_t room = std::min(margin - console_state.text_column,
                                    line_buffer_size - 1 - console_state.line_end);
            while (room > 0 && is_plain_glyph(p[1])) ++p, --room;
            int32_t n = int32_t(p - run) + 1;
            if (n == 1) {
                append(ch);
            } else {
                std::memcpy(line_buffer + console_state.line_end, run, size_t(n));
                console_state.line_end += n;
                console_state.text_column += n;
            }
        }
    }
    if (console_state.line_end > 0 && console_state.flush_each_write) draw_pending();
    settle();
    platform::end_console_frame();
}

void hold_console_output() { console_state.flush_each_write = false; }

void release_console_output() {
    console_state.flush_each_write = true;
    console_write("");
}

void write_line_segment(const char* text, int32_t count) {
    platform::begin_console_frame();
    draw_run(text, count);
    settle();
    platform::end_console_frame();
}

void console_line_break(int32_t ch) {
    RT_ASSERT(console_state.console_created, "a line break drawn before the console exists");
    platform::begin_console_frame();
    break_line(ch);
    settle();
    platform::end_console_frame();
}

void clear_lines(int32_t first, int32_t last, int32_t width, uint16_t attribute) {
    RT_ASSERT(console_state.console_created, "lines cleared before the console exists");
    for (int32_t line = first; line <= last; ++line) {
        uint32_t written;
        platform::fill_console_output_character(console_state.output_handle, ' ', uint32_t(width), {0, line - 1},
                                                &written);
        platform::fill_console_output_attribute(console_state.output_handle, attribute, uint32_t(width), {0, line - 1},
                                                &written);
    }
}

void blank_screen() {
    ensure_console();
    platform::ScreenBufferInfo info;
    if (platform::get_console_screen_buffer_info(console_state.output_handle, &info))
        clear_lines(1, info.size.y, info.size.x, info.attributes);
    set_cursor(1, 1);
    console_state.text_column = 1;
}

void set_cursor(int32_t line, int32_t column) {
    ensure_console();
    platform::Coord at = {column - 1, line - 1};
    ConsoleDrawing& drawing = console_state.drawing;
    // Kept up to date where nothing else moved the cursor since the drawing
    // knew it; a position outside the buffer is refused and the cursor stays.
    bool kept = drawing.known && drawing.changes == platform::console_changes();
    bool moved = platform::set_console_cursor_position(console_state.output_handle, at);
    if (kept) {
        if (moved) drawing.cursor = drawing.console_cursor = at;
        drawing.changes = platform::console_changes();
    }
    console_state.text_column = column;
}

}  // namespace rt
