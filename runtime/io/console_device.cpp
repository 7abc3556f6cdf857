// console_device.cpp - the device "con". A Win32 program that opens "con"
// gets the console window of its process; here the same is a stream of the
// C library whose reads and writes are handed to the console layer, so
// that what it draws stays in step with everything else on the screen.
#include "runtime/io/console_device.h"

#include <cstring>

#include "runtime/console/console.h"
#include "runtime/io/file_table.h"

namespace rt {

namespace {

// Hands the bytes to console_write in zero-terminated runs. A zero byte
// cannot travel in such a text and is left out.
ssize_t write_console_device(void*, const char* bytes, size_t size) {
    char run[256];
    size_t i = 0;
    while (i < size) {
        size_t n = 0;
        while (i < size && n < sizeof run - 1) {
            if (bytes[i] != '\0') run[n++] = bytes[i];
            ++i;
        }
        run[n] = '\0';
        console_write(run);
    }
    return ssize_t(size);
}

// Gives the characters of the line being typed up to and including its line
// feed, never more, so that nothing of the next line is taken early. They
// come from the console window even when standard input is redirected, as
// the device is the window.
ssize_t read_console_device(void*, char* bytes, size_t size) {
    size_t n = 0;
    while (n < size) {
        int32_t c = read_console_window_char();
        bytes[n++] = char(c);
        if (c == '\n') {
            // The console's echo has moved the cursor to the next line.
            text_column = 1;
            break;
        }
    }
    return ssize_t(n);
}

}  // namespace

FILE* open_console_device(uint32_t mode_bits) {
    cookie_io_functions_t functions{};
    if (mode_bits & file_reading) functions.read = read_console_device;
    if (mode_bits & file_writing) functions.write = write_console_device;
    const char* mode = mode_bits == (file_reading | file_writing) ? "r+" : (mode_bits & file_writing) ? "w" : "r";
    FILE* stream = fopencookie(nullptr, mode, functions);
    // Unbuffered: text written to "con" shows at once, in order with the
    // other console output, and a read takes one character at a time.
    if (stream != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

}  // namespace rt
