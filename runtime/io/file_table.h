// file_table.h - file numbers: the table that maps each of them to a stream
// of the C library, the checks on a file number, and the lookup caches that
// spare those checks when a program uses the same file number again.
//
// File numbers 0, 1 and 2 are standard input, output and error; open hands
// out 3 to 24. Every output routine (write_to_file, printf, object printing)
// finds its stream with output_stream, and read_line with input_stream.
#pragma once

#include <cstdint>
#include <cstdio>

#include "runtime/values/object.h"

namespace rt {

constexpr int32_t file_table_size = 25;

// Access bits of an entry; an entry with neither is not open.
constexpr uint32_t file_reading = 1;
constexpr uint32_t file_writing = 2;

// One open file.
struct FileEntry {
    FILE* stream;        // the file's stream; meaningless while mode_bits is 0
    uint32_t mode_bits;  // file_reading, file_writing, both, or 0 for "not open"
};

extern FileEntry file_table[file_table_size];

// The last file number looked up for output and its stream. The number is
// NoValue when nothing is cached, and also after a lookup by a double, so
// that a double file number is checked every time.
extern Object last_put_file;
extern FILE* last_put_stream;

// The same for line input (read_line).
extern Object last_get_file;
extern FILE* last_get_stream;

// Start-up: files 0, 1 and 2 are the standard streams, 3 to 24 are not open,
// and both caches are empty.
void setup_file_table();

// The file number that fn names: an integer as it is, a double truncated
// toward zero. A sequence is the fatal error "file number must be an atom",
// anything outside 0..24 "bad file number (%ld)".
int32_t check_file_number(Object fn);

// The stream of file number fn, which must allow the access wanted
// (file_reading or file_writing): otherwise "file number %d is not open" or
// "wrong file mode for attempted operation".
FILE* stream_for(Object fn, uint32_t wanted);

// Empties both lookup caches (close_file does, before anything else).
void forget_cached_streams();

// Write errors. A write that the C library reports as failed (a full disk,
// /dev/full, an I/O error) has lost the program's data: the library drops
// what it held. Each of these ends the program with the fatal error "can't
// write to file number N (REASON)", so that the error file and exit code 1
// say which file lost data instead of the run passing as a success.
//
// Standard output to a pipe whose reader has gone ends the program as it
// ends any filter: by SIGPIPE at the write. Only where that signal is
// ignored does the write fail with "Broken pipe", reported like the rest.
//
// output_lost names file number n; error is the errno of the failing call,
// or 0 when the failure was seen only afterwards (the message then has no
// reason). write_failed is the same for a stream, found in the table.
[[noreturn]] void output_lost(int32_t n, int error);
[[noreturn]] void write_failed(FILE* stream, int error);

// Flushes stream; a write that fails now, or failed earlier (the stream's
// error indicator), ends the program as above.
void flush_or_fatal(FILE* stream);

// Flushes every file open for writing, as above: exit_program does this
// before the program ends, since it closes nothing.
void flush_open_files();

// The stream for writing to fn, through the output cache.
inline FILE* output_stream(Object fn) {
    if (fn == last_put_file) return last_put_stream;
    FILE* stream = stream_for(fn, file_writing);
    last_put_file = is_integer(fn) ? fn : NoValue;
    last_put_stream = stream;
    return stream;
}

// The stream for reading lines from fn, through the input cache.
inline FILE* input_stream(Object fn) {
    if (fn == last_get_file) return last_get_stream;
    FILE* stream = stream_for(fn, file_reading);
    last_get_file = is_integer(fn) ? fn : NoValue;
    last_get_stream = stream;
    return stream;
}

}  // namespace rt
