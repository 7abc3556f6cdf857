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

#include "platform/write_errors.h"
#include "runtime/io/io_state.h"
#include "runtime/values/object.h"

namespace rt {

// The file table (file numbers 0 to 24, each a FileEntry) and both lookup
// caches, last_put_file with last_put_stream and last_get_file with
// last_get_stream, are in io_state (io_state.h).

// Start-up's step for files and formatted output: io_state afresh, files 0,
// 1 and 2 the standard streams, 3 to 24 not open, both caches and the text
// accumulator empty.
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
// output_lost names file number n; error is what the failing call left
// (platform::last_write_error), or nothing known when the failure was seen
// only afterwards (the message then has no reason). write_failed is the
// same for a stream, found in the table. A caller clears the error
// (platform::clear_write_error) before the calls whose failure it reports.
[[noreturn]] void output_lost(int32_t n, platform::WriteError error);
[[noreturn]] void write_failed(FILE* stream, platform::WriteError error);

// Flushes stream; a write that fails now, or failed earlier (the stream's
// error indicator), ends the program as above.
void flush_or_fatal(FILE* stream);

// Flushes every file open for writing, as above: exit_program does this
// before the program ends, since it closes nothing.
void flush_open_files();

// The stream for writing to fn, through the output cache.
inline FILE* output_stream(Object fn) {
    if (fn == io_state.last_put_file) return io_state.last_put_stream;
    FILE* stream = stream_for(fn, file_writing);
    io_state.last_put_file = is_integer(fn) ? fn : NoValue;
    io_state.last_put_stream = stream;
    return stream;
}

// The stream for reading lines from fn, through the input cache.
inline FILE* input_stream(Object fn) {
    if (fn == io_state.last_get_file) return io_state.last_get_stream;
    FILE* stream = stream_for(fn, file_reading);
    io_state.last_get_file = is_integer(fn) ? fn : NoValue;
    io_state.last_get_stream = stream;
    return stream;
}

}  // namespace rt
