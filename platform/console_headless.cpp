// console_headless.cpp - the console without a terminal: the model alone,
// with every text drawn also written to standard error, so that a report
// shown on the console reaches a log, a pipe or a service's journal.
//
// Standard error is treated as a printer that follows the drawing: the
// cursor or text going further down the buffer starts new lines, text drawn
// to the left of or above what was printed last (after a carriage return, a
// cleared screen or a cursor move up) starts one new line, and a line drawn
// up to the right edge continues on the next line without a break, as it
// does when the console wraps it. So "text\n" written to the console
// reaches standard error as "text\n".
#include <algorithm>
#include <cstdio>

#include "platform/console_backend.h"
#include "platform/console_model.h"

namespace rt::platform::console {

namespace {

// Where the printer stands, in buffer cells: after the last cell printed.
int32_t printed_line = 0, printed_column = 0;

void emit(const char* bytes, size_t n) { std::fwrite(bytes, 1, n, stderr); }

void emit_repeated(char c, int32_t n) {
    char run[64];
    std::fill_n(run, sizeof run, c);
    for (; n > 0; n -= int32_t(sizeof run)) emit(run, size_t(std::min<int32_t>(n, sizeof run)));
}

// Line breaks needed to go from the printer's line down to line: one fewer
// when the printed line reached the right edge, since the console's wrap
// went there without a break.
int32_t breaks_down_to(int32_t line) {
    int32_t n = line - printed_line;
    if (n > 0 && printed_column >= model.width) --n;
    return n;
}

Coord size() { return {new_console_columns, new_console_lines}; }
Coord window_origin() { return {0, 0}; }
bool is_console_stream(int) { return false; }

void cells_changed(const SmallRect& rect, bool text) {
    if (!text) return;
    for (int32_t y = rect.top; y <= rect.bottom; ++y) {
        if (y > printed_line) {
            emit_repeated('\n', breaks_down_to(y));
            printed_column = 0;
        } else if (y < printed_line || rect.left < printed_column) {
            emit_repeated('\n', 1);
            printed_column = 0;
        }
        printed_line = y;
        emit_repeated(' ', rect.left - printed_column);
        char line[max_columns];
        int32_t n = 0;
        for (int32_t x = rect.left; x <= rect.right; ++x) {
            uint8_t c = cell(x, y).character;
            line[n++] = c == 0 ? ' ' : char(c);
        }
        emit(line, size_t(n));
        printed_column = rect.right + 1;
    }
}

void lines_scrolled(const SmallRect& region, int32_t lines) {
    if (printed_line >= region.top && printed_line <= region.bottom) printed_line -= lines;
}

void buffer_resized() {}

// A cursor that went down the buffer takes the printer down with it at
// once, so that what else reaches standard error (the traced line of a
// fatal error) starts on a line of its own.
void present() {
    if (model.cursor.y <= printed_line) return;
    emit_repeated('\n', breaks_down_to(model.cursor.y));
    printed_line = model.cursor.y;
    printed_column = 0;
}
bool gather_input(int32_t) { return false; }

// Ends the printed text on the cursor's line, or at least ends the line.
void close() {
    int32_t n = breaks_down_to(model.cursor.y);
    if (n <= 0 && printed_column > 0) n = 1;
    emit_repeated('\n', n);
    std::fflush(stderr);
    printed_line = 0;
    printed_column = 0;
}

}  // namespace

const Backend headless = {size,           size,           window_origin, is_console_stream, cells_changed,
                          lines_scrolled, buffer_resized, present,       gather_input,      close};

}  // namespace rt::platform::console
