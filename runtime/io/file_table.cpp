// file_table.cpp - the file table, file-number checks and the lookup caches.
#include "runtime/io/file_table.h"

#include "platform/console_host.h"
#include "runtime/values/fatal_path.h"

namespace rt {

IoState io_state;

namespace {

// Text of file number 1 waiting in its buffer goes out before the console
// waits for a key, and before console text reaches standard error, so that
// a log of both reads in the order the program wrote them. Once the
// program has closed file 1 there is nothing to flush.
void flush_standard_output() {
    if (!(io_state.file_table[1].mode_bits & file_writing) || io_state.file_table[1].stream != stdout) return;
    platform::clear_write_error();
    if (std::fflush(stdout) != 0) io_state.standard_output_error = platform::last_write_error();
}

}  // namespace

void setup_file_table() {
    io_state = {};
    io_state.file_table[0] = {stdin, file_reading};
    io_state.file_table[1] = {stdout, file_writing};
    io_state.file_table[2] = {stderr, file_writing};
    platform::set_console_output_flush(flush_standard_output);
}

void forget_cached_streams() {
    io_state.last_put_file = NoValue;
    io_state.last_put_stream = nullptr;
    io_state.last_get_file = NoValue;
    io_state.last_get_stream = nullptr;
}

void output_lost(int32_t n, platform::WriteError error) {
    if (!platform::write_error_known(error) && n == 1) error = io_state.standard_output_error;
    char reason[256];
    platform::describe_write_error(error, reason, sizeof reason);
    if (reason[0] != '\0') fatal_error_format("can't write to file number %d (%s)", int(n), reason);
    fatal_error_format("can't write to file number %d", int(n));
}

void write_failed(FILE* stream, platform::WriteError error) {
    for (int32_t n = 0; n < file_table_size; ++n)
        if (io_state.file_table[n].mode_bits != 0 && io_state.file_table[n].stream == stream) output_lost(n, error);
    // Only the standard streams are written to outside the table (after the
    // program closed their file numbers).
    output_lost(stream == stderr ? 2 : 1, error);
}

void flush_or_fatal(FILE* stream) {
    platform::clear_write_error();
    if (std::fflush(stream) != 0 || std::ferror(stream)) write_failed(stream, platform::last_write_error());
}

void flush_open_files() {
    for (int32_t n = 0; n < file_table_size; ++n)
        if (io_state.file_table[n].mode_bits & file_writing) flush_or_fatal(io_state.file_table[n].stream);
}

int32_t check_file_number(Object fn) {
    int32_t n;
    if (is_integer(fn)) {
        n = fn;
    } else if (is_double(fn)) {
        double d = double_value(fn);
        // Only the 32-bit range is truncated: keeping the low bits of a
        // larger number would turn 4294967297.0 into file number 1.
        if (!(d > -2147483649.0 && d < 2147483648.0)) fatal_error_format("bad file number (%.0f)", d);
        n = int32_t(d);
    } else {
        fatal_error("file number must be an atom");
    }
    if (n < 0 || n >= file_table_size) fatal_error_format("bad file number (%ld)", long(n));
    return n;
}

FILE* stream_for(Object fn, uint32_t wanted) {
    int32_t n = check_file_number(fn);
    const FileEntry& entry = io_state.file_table[n];
    if (entry.mode_bits & wanted) return entry.stream;
    if (entry.mode_bits == 0) fatal_error_format("file number %d is not open", int(n));
    fatal_error("wrong file mode for attempted operation");
}

}  // namespace rt
