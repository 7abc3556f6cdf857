// open_close.cpp - open and close_file.
#include "runtime/io/open_close.h"

#include <cstring>
#include <strings.h>

#include "platform/console_host.h"
#include "runtime/console/console.h"
#include "runtime/io/console_device.h"
#include "runtime/io/file_table.h"
#include "runtime/io/text.h"
#include "runtime/values/fatal_path.h"

namespace rt {

namespace {

struct OpenMode {
    const char* given;    // as the program writes it, matched exactly
    uint32_t mode_bits;   // access the entry gets
    const char* library;  // as the C library takes it
};

constexpr OpenMode open_modes[] = {
    {"r", file_reading, "r"},   {"rb", file_reading, "rb"}, {"w", file_writing, "w"},
    {"wb", file_writing, "wb"}, {"a", file_writing, "a"},   {"ab", file_writing, "ab"},
    // Update: read and write a file that exists already.
    {"u", file_reading | file_writing, "r+"},
    {"ub", file_reading | file_writing, "r+b"},
};

// A name takes at most 254 characters and its zero byte; a mode at most 3.
constexpr int32_t longest_name = 254;
constexpr int32_t name_buffer_size = 256;
constexpr int32_t mode_buffer_size = 8;

}  // namespace

Object open(Object name, Object mode) {
    if (!is_sequence(mode)) fatal_error("open mode must be a sequence");
    if (!is_sequence(name)) fatal_error("device or file name must be a sequence");
    if (sequence_length(name) > longest_name) fatal_error("file name for open() is too long");
    char name_text[name_buffer_size];
    bool whole_name = name_to_text(name_text, name);
    if (sequence_length(mode) > 3) fatal_error("invalid open mode");
    char mode_text[mode_buffer_size];
    // "r" and a 0 is no mode of the table: modes match whole.
    bool whole_mode = name_to_text(mode_text, mode);

    const OpenMode* chosen = nullptr;
    for (const OpenMode& m : open_modes)
        if (whole_mode && std::strcmp(mode_text, m.given) == 0) chosen = &m;
    if (chosen == nullptr) fatal_error("invalid open mode");

    int32_t n = 3;
    while (n < file_table_size && io_state.file_table[n].mode_bits != 0) ++n;
    if (n == file_table_size) fatal_error("can't open -- too many open files");

    // A name with a character 0 inside is no file the system can open.
    if (!whole_name) return -1;
    FILE* stream;
    if (strcasecmp(name_text, "con") == 0) {
        ensure_console();
        stream = open_console_device(chosen->mode_bits);
    } else {
        stream = std::fopen(name_text, chosen->library);
    }
    if (stream == nullptr) return -1;
    io_state.file_table[n] = {stream, chosen->mode_bits};
    return n;
}

void close_file(Object fn) {
    forget_cached_streams();
    int32_t n = check_file_number(fn);
    FileEntry& entry = io_state.file_table[n];
    if (entry.mode_bits == 0) return;
    // The console's text (a fatal report among it) goes to standard error
    // without a terminal; it keeps a descriptor of its own.
    if (entry.stream == stderr) platform::keep_console_error_output();
    // The last of the data goes out at the close; a write that fails there,
    // or failed earlier unnoticed, has lost it. It is flushed apart from the
    // close, since Windows' C run time closes a stream whose last write
    // failed and reports success.
    bool writing = (entry.mode_bits & file_writing) != 0;
    platform::clear_write_error();
    bool failed = writing && (std::fflush(entry.stream) != 0 || std::ferror(entry.stream));
    if (std::fclose(entry.stream) != 0 && writing) failed = true;
    platform::WriteError error = platform::last_write_error();
    entry = {nullptr, 0};
    if (failed) output_lost(n, error);
}

}  // namespace rt
