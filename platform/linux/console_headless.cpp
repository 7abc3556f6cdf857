// console_headless.cpp - the console without a terminal: the model alone,
// with every text drawn also written to standard error, so that a report
// shown on the console reaches a log, a pipe or a service's journal.
//
// Standard error is treated as a printer that follows the drawing: the
// cursor or text going further down the buffer starts new lines, text drawn
// to the left of or above what was printed last (after a carriage return, a
// cleared screen or a cursor move up) starts one new line, and a line drawn
// up to the right edge continues on the next line without a break while the
// run time's text wraps there, as the console wrapped it (with wrap off the
// line was cut, and the next one is a line of its own). So "text\n" written
// to the console reaches standard error as "text\n". Each cell is printed as
// the glyph the terminal would show for it, in UTF-8, so control characters
// and the code page's letters arrive as readable text, never as raw bytes.
//
// The text is collected and written at the end of each console call, after
// the program's buffered standard output has been flushed (through the hook
// the run time sets), so that both arrive in the order they were written
// where they go to the same place. It is written with write(2) to a
// descriptor that the program's file table does not own: standard error
// itself until the program closes its file, then a copy of it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/console_backend.h"
#include "platform/linux/console_keys.h"
#include "platform/linux/console_model.h"

namespace rt::platform::console {

namespace {

// Where the printer stands, and what the text of the console does.
struct Printer {
    // In buffer cells: after the last cell printed.
    int32_t line = 0, column = 0;
    // Whether anything at all was printed for this console: before that
    // there is no printed line for a scroll to move.
    bool printed_any = false;
    // The run time's text wraps at the right edge (set_headless_line_wrap).
    bool text_wraps = true;
};

// Everything the headless console keeps between calls.
struct HeadlessState {
    Printer printer = {};
    // Bytes of the current call's text collected in pending; 0 between calls.
    size_t pending_length = 0;
    // The descriptor the text goes to: standard error, or the copy of it
    // made when the program closed its file. Kept through headless_setup:
    // it follows the process's descriptor 2, which a start-up does not open
    // again, and a file the program opens later may have taken that number.
    int error_output = STDERR_FILENO;
    // The run time's flush of standard output (set_console_output_flush).
    // Kept through headless_setup: the file table's own start-up step sets
    // it, after the console's.
    void (*flush_before_output)() = nullptr;
};
HeadlessState headless_state;

// The text of the current call; only the first pending_length bytes mean
// anything, so it stands apart from the record and needs no clearing.
char pending[8192];

void write_pending() {
    if (headless_state.pending_length == 0) return;
    flush_program_output();
    const char* p = pending;
    size_t n = headless_state.pending_length;
    while (n > 0) {
        ssize_t done = write(headless_state.error_output, p, n);
        if (done < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            break;  // nowhere to write to: the text is dropped, the console goes on
        }
        p += done;
        n -= size_t(done);
    }
    headless_state.pending_length = 0;
}

void emit(const char* bytes, size_t n) {
    headless_state.printer.printed_any = headless_state.printer.printed_any || n > 0;
    while (n > 0) {
        if (headless_state.pending_length == sizeof pending) write_pending();
        size_t part = std::min(n, sizeof pending - headless_state.pending_length);
        std::memcpy(pending + headless_state.pending_length, bytes, part);
        headless_state.pending_length += part;
        bytes += part;
        n -= part;
    }
}

void emit_repeated(char c, int32_t n) {
    char run[64];
    std::fill_n(run, sizeof run, c);
    for (; n > 0; n -= int32_t(sizeof run)) emit(run, size_t(std::min<int32_t>(n, sizeof run)));
}

// Line breaks needed to go from the printer's line down to line: one fewer
// when the printed line reached the right edge of text that wraps, since
// the console's wrap went there without a break.
int32_t breaks_down_to(int32_t line) {
    int32_t n = line - headless_state.printer.line;
    if (n > 0 && headless_state.printer.column >= model.width && headless_state.printer.text_wraps) --n;
    return n;
}

Coord size() { return {new_console_columns, new_console_lines}; }
Coord window_origin() { return {0, 0}; }
bool is_console_stream(int) { return false; }

void cells_changed(const SmallRect& rect, bool text) {
    if (!text) return;
    for (int32_t y = rect.top; y <= rect.bottom; ++y) {
        if (y > headless_state.printer.line) {
            emit_repeated('\n', breaks_down_to(y));
            headless_state.printer.column = 0;
        } else if (y < headless_state.printer.line || rect.left < headless_state.printer.column) {
            emit_repeated('\n', 1);
            headless_state.printer.column = 0;
        }
        headless_state.printer.line = y;
        emit_repeated(' ', rect.left - headless_state.printer.column);
        char line[max_columns * 3];
        size_t n = 0;
        for (int32_t x = rect.left; x <= rect.right; ++x) n += glyph_utf8(cell(x, y).character, line + n);
        emit(line, n);
        headless_state.printer.column = rect.right + 1;
    }
}

bool lines_scrolled(const SmallRect& region, int32_t lines) {
    if (headless_state.printer.printed_any && headless_state.printer.line >= region.top &&
        headless_state.printer.line <= region.bottom)
        headless_state.printer.line -= lines;
    return false;
}

void buffer_resized() {}

// A cursor that went down the buffer takes the printer down with it at
// once, so that what else reaches standard error (the traced line of a
// fatal error) starts on a line of its own.
void present() {
    if (model.cursor.y > headless_state.printer.line) {
        emit_repeated('\n', breaks_down_to(model.cursor.y));
        headless_state.printer.line = model.cursor.y;
        headless_state.printer.column = 0;
    }
    write_pending();
}
bool gather_input(int32_t) { return false; }
// No window: the printer follows the drawing at present.
void follow_cursor() {}

// Ends the printed text on the cursor's line, or at least ends the line.
void close() {
    int32_t n = breaks_down_to(model.cursor.y);
    if (n <= 0 && headless_state.printer.column > 0) n = 1;
    emit_repeated('\n', n);
    write_pending();
    // The run time's wrap setting holds for the next console too.
    headless_state.printer = Printer{.text_wraps = headless_state.printer.text_wraps};
}

}  // namespace

void headless_setup() {
    headless_state = HeadlessState{.error_output = headless_state.error_output,
                                   .flush_before_output = headless_state.flush_before_output};
}

void flush_program_output() {
    if (headless_state.flush_before_output != nullptr) headless_state.flush_before_output();
}

const Backend headless = {size,           size,           window_origin, is_console_stream, cells_changed,
                          lines_scrolled, buffer_resized, present,       follow_cursor,     gather_input,
                          close};

}  // namespace rt::platform::console

namespace rt::platform {

void set_console_output_flush(void (*flush)()) { console::headless_state.flush_before_output = flush; }

void set_headless_line_wrap(bool wraps) { console::headless_state.printer.text_wraps = wraps; }

bool console_unseen_beside_error_stream() { return false; }

void keep_console_error_output() {
    if (console::headless_state.error_output != STDERR_FILENO) return;
    console::write_pending();
    int copy = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (copy >= 0) console::headless_state.error_output = copy;
}

}  // namespace rt::platform
