// print.cpp - object printing.
#include "runtime/io/print.h"

#include <climits>
#include <cstdarg>
#include <cstdio>

#include "runtime/console/console.h"
#include "runtime/io/file_table.h"
#include "runtime/io/put_text.h"
#include "runtime/values/walk_stack.h"

namespace rt {

namespace {

constexpr int32_t number_buffer_size = 32;

void write_piece(const char* text) { put_text(io_state.print_state.destination, text); }

// Counts n more characters on the line. A start column near the top of the
// 32-bit range must not wrap round: the count stops at the largest value,
// which is past every margin, as the true count would be.
void advance_column(int32_t n) {
    io_state.print_state.column =
        io_state.print_state.column > INT32_MAX - n ? INT32_MAX : io_state.print_state.column + n;
}

// Writes a number's text and counts its width.
void write_number(const char* format, ...) __attribute__((format(printf, 1, 2)));
void write_number(const char* format, ...) {
    char text[number_buffer_size];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    write_piece(text);
    advance_column(n);
}

// Prints with the state given; the console collects whole lines meanwhile.
void print_held(Object x) {
    hold_console_output();
    print_object(x);
    release_console_output();
}

}  // namespace

void print_value(Object fn, Object x, bool screen_lines) {
    int32_t margin = screen_lines ? console_state.screen_columns - 8 : INT32_MAX;
    FILE* stream = output_stream(fn);
    io_state.print_state = {INT32_MAX, margin, 0, stream, false};
    print_held(x);
    if (screen_lines) put_text(stream, "\n");
}

void print_with_limits(FILE* stream, Object x, int32_t lines, int32_t margin, int32_t start_column) {
    io_state.print_state = {lines, margin, start_column, stream, stream != stderr};
    print_held(x);
}

void check_print_line(int32_t n) {
    if (io_state.print_state.lines_left == 0) return;
    if (int64_t(io_state.print_state.column) + n > io_state.print_state.right_margin) {
        // A negative budget never comes down to 0: it is no limit, and is
        // not counted down past the 32-bit range either.
        if (io_state.print_state.lines_left > 0) --io_state.print_state.lines_left;
        if (io_state.print_state.lines_left == 0) {
            write_piece("...");
            io_state.print_state.column = -1;
        } else {
            io_state.print_state.column = 0;
            write_piece("\n");
        }
    }
}

int32_t print_char_form(FILE* stream, int32_t code) {
    char text[4] = {'\'', char(code), '\'', '\0'};
    put_text(stream, text);
    return 3;
}

namespace {

void print_atom(Object x) {
    if (is_integer(x)) {
        write_number("%ld", long(x));
        if (io_state.print_state.char_forms && x >= 32 && x <= 127)
            advance_column(print_char_form(io_state.print_state.destination, x));
        return;
    }
    write_number("%.10g", double_value(x));
}

// One open sequence of print_object: its elements still to print.
struct PrintLevel {
    const Object* next;  // the next element
    int32_t left;        // elements still to print
};

// Before a sequence: the line check, then "{". False when the check ended
// the print.
bool open_brace() {
    check_print_line(1);
    if (io_state.print_state.column == -1) return false;
    write_piece("{");
    advance_column(1);
    return true;
}

void close_brace() {
    write_piece("}");
    advance_column(1);
}

// After an element of level: a comma and the line check unless it was the
// last. False when the print has ended.
[[gnu::always_inline]] inline bool after_element(const PrintLevel& level) {
    if (io_state.print_state.column == -1) return false;
    if (level.left > 0) {
        write_piece(",");
        advance_column(1);
        check_print_line(6);
        if (io_state.print_state.column == -1) return false;
    }
    return true;
}

void print_nested(Object x, int32_t levels);

// Prints the elements of level from where it stands. A sequence element is
// printed by recursion while levels are left; at 0 levels the walk stops
// there and returns that element, taken off level, for the caller to open.
// Otherwise it returns NoValue, when the level is done or the print ended.
Object print_elements(PrintLevel& level, int32_t levels) {
    while (level.left > 0) {
        Object e = *level.next++;
        --level.left;
        if (is_atom(e)) {
            print_atom(e);
        } else if (levels > 0) {
            print_nested(e, levels - 1);
        } else {
            return e;
        }
        if (!after_element(level)) break;
    }
    return NoValue;
}

// The sequence x on the level stack open: no level recurses.
void print_on(WalkStack<PrintLevel>& open, Object x) {
    for (;;) {
        // x is a sequence to open; the one around it, if any, waits on open.
        if (!open_brace()) return;
        PrintLevel level = {sequence_elements(x), sequence_length(x)};
        // No element of an empty sequence can end the print: its "}"
        // follows the "{" whatever the column.
        bool empty = level.left == 0;
        for (;;) {
            x = print_elements(level, 0);
            if (x != NoValue) {
                open.push(level);
                break;
            }
            if (io_state.print_state.column == -1 && !empty) return;
            close_brace();
            if (open.empty()) return;
            level = open.pop();
            empty = false;
            if (!after_element(level)) return;
        }
    }
}

// Out of line, so that only a print that gets this deep has the stack on
// its native frame.
[[gnu::noinline]] void print_levels(Object x) {
    WalkStack<PrintLevel> open;
    print_on(open, x);
    open.release();
}

// The sequence x, by recursion for `levels` more levels and on the level
// stack below them.
void print_nested(Object x, int32_t levels) {
    if (levels == 0) {
        print_levels(x);
        return;
    }
    if (!open_brace()) return;
    PrintLevel level = {sequence_elements(x), sequence_length(x)};
    print_elements(level, levels);
    if (io_state.print_state.column == -1 && sequence_length(x) > 0) return;
    close_brace();
}

}  // namespace

void print_object(Object x) {
    if (io_state.print_state.lines_left == 0) return;
    if (is_atom(x)) {
        print_atom(x);
        return;
    }
    print_nested(x, walk_recursion_levels);
}

}  // namespace rt
