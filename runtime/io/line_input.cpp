// line_input.cpp - read_line.
#include "runtime/io/line_input.h"

#include <cstdio>

#include "runtime/console/console.h"
#include "runtime/io/file_table.h"
#include "runtime/sequences/building.h"
#include "runtime/values/fatal_path.h"
#include "runtime/values/text_scratch.h"

namespace rt {

namespace {

// Where the characters of one read_line come from, chosen once per call.
struct LineSource {
    FILE* stream;  // null: the console
    int32_t next() {
        if (stream != nullptr) return getc_unlocked(stream);
        int32_t c = read_console_char();
        // The console's own echo has moved the cursor to the next line.
        if (c == '\n') console_state.text_column = 1;
        return c;
    }
};

}  // namespace

Object read_line(Object fn) {
    LineSource source{input_stream(fn)};
    if (source.stream == stdin) {
        ensure_console();
        if (console_state.stdin_is_console) source.stream = nullptr;
    }

    int32_t c = source.next();
    if (c == EOF) return -1;
    int32_t n = 0;
    Object line;
    {
        TextScratch scratch;
        char* text = scratch.text();
        for (;;) {
            text[n++] = char(c);
            if (c == '\n' || n == TextScratch::size) break;
            c = source.next();
            if (c == EOF) break;
        }
        SequenceBlock* block = new_sequence(n);
        for (int32_t i = 0; i < n; ++i) block->elements[i] = uint8_t(text[i]);
        line = sequence_object(block);
    }

    // A full buffer without a line feed: the line goes on.
    if (n == TextScratch::size && c != '\n') {
        do {
            c = source.next();
            if (c == EOF) break;
            append_element(&line, line, c);
        } while (c != '\n');
    }
    return line;
}

}  // namespace rt
