// print.cpp - object printing.
#include "runtime/io/print.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/console/console.h"
#include "runtime/io/file_table.h"
#include "runtime/io/put_text.h"

namespace rt {

PrintState print_state;

namespace {

constexpr int32_t number_buffer_size = 32;

void write_piece(const char* text) { put_text(print_state.destination, text); }

// Writes a number's text and counts its width.
void write_number(const char* format, ...) __attribute__((format(printf, 1, 2)));
void write_number(const char* format, ...) {
    char text[number_buffer_size];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    write_piece(text);
    print_state.column += n;
}

// Prints with the state given; the console collects whole lines meanwhile.
void print_held(Object x) {
    hold_console_output();
    print_object(x);
    release_console_output();
}

}  // namespace

void print_value(Object fn, Object x, bool screen_lines) {
    int32_t margin = screen_lines ? screen_columns - 8 : INT32_MAX;
    FILE* stream = output_stream(fn);
    print_state = {INT32_MAX, margin, 0, stream, false};
    print_held(x);
    if (screen_lines) put_text(stream, "\n");
}

void print_with_limits(FILE* stream, Object x, int32_t lines, int32_t margin, int32_t start_column) {
    print_state = {lines, margin, start_column, stream, stream != stderr};
    print_held(x);
}

void check_print_line(int32_t n) {
    if (print_state.lines_left == 0) return;
    if (int64_t(print_state.column) + n > print_state.right_margin) {
        if (--print_state.lines_left == 0) {
            write_piece("...");
            print_state.column = -1;
        } else {
            print_state.column = 0;
            write_piece("\n");
        }
    }
}

int32_t print_char_form(FILE* stream, int32_t code) {
    char text[4] = {'\'', char(code), '\'', '\0'};
    put_text(stream, text);
    return 3;
}

void print_object(Object x) {
    if (print_state.lines_left == 0) return;
    if (is_integer(x)) {
        write_number("%ld", long(x));
        if (print_state.char_forms && x >= 32 && x <= 127)
            print_state.column += print_char_form(print_state.destination, x);
        return;
    }
    if (is_double(x)) {
        write_number("%.10g", double_value(x));
        return;
    }
    check_print_line(1);
    if (print_state.column == -1) return;
    write_piece("{");
    print_state.column += 1;
    const Object* element = sequence_elements(x);
    int32_t length = sequence_length(x);
    for (int32_t i = 0; i < length; ++i) {
        print_object(element[i]);
        if (print_state.column == -1) return;
        if (i == length - 1) break;
        write_piece(",");
        print_state.column += 1;
        check_print_line(6);
        if (print_state.column == -1) return;
    }
    write_piece("}");
    print_state.column += 1;
}

}  // namespace rt
