// io_state.h - everything that files and formatted output keep between
// calls: the file table and its lookup caches, the text accumulator of
// printf's string result, and the print state. One record for the whole
// run, made afresh by setup_file_table, which start-up calls. Code names
// the record at each use (io_state.file_table).
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/write_errors.h"
#include "runtime/values/object.h"

namespace rt {

constexpr int32_t file_table_size = 25;

// Access bits of a file table entry; an entry with neither is not open.
constexpr uint32_t file_reading = 1;
constexpr uint32_t file_writing = 2;

// One open file (file_table.h).
struct FileEntry {
    FILE* stream;        // the file's stream; meaningless while mode_bits is 0
    uint32_t mode_bits;  // file_reading, file_writing, both, or 0 for "not open"
};

// The print state (print.h), set afresh by each entry before it prints.
struct PrintState {
    int32_t lines_left;    // lines that may still be begun; at 0 nothing more is written
    int32_t right_margin;  // a line breaks where the next few characters would pass this column
    int32_t column;        // characters on the current line; -1 once "..." ended the print
    FILE* destination;     // where put_text sends the pieces
    bool char_forms;       // integers 32..127 are followed by their character, as 65'A'
};

struct IoState {
    // The file table: file numbers 0 to 24.
    FileEntry file_table[file_table_size] = {};
    // The last file number looked up for output and its stream. The number
    // is NoValue when nothing is cached, and also after a lookup by a
    // double, so that a double file number is checked every time.
    Object last_put_file = NoValue;
    FILE* last_put_stream = nullptr;
    // The same for line input (read_line).
    Object last_get_file = NoValue;
    FILE* last_get_stream = nullptr;
    // Why the last flush of standard output before console text failed
    // (nothing known for none). That flush runs inside the console's
    // own output, where no fatal error can be raised; the stream's error
    // indicator stays set and the next check of file number 1 reports the
    // failure with this reason.
    platform::WriteError standard_output_error = {};
    // The text accumulator (put_text.h): characters collected, kept
    // zero-terminated, in a block from storage_alloc that always has
    // accumulated_spare free places before it must grow. Null while
    // nothing is being collected.
    char* text_accumulator = nullptr;
    int32_t accumulated_length = 0;
    int32_t accumulated_spare = 0;
    PrintState print_state = {};
};
extern IoState io_state;

}  // namespace rt
