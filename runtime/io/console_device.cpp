// console_device.cpp - the device "con". A Win32 program that opens "con"
// gets the console window of its process; where the platform has no such
// device (platform/console_device.h) the stream's reads and writes are
// handed to the console layer here, so that what it draws stays in step
// with everything else on the screen.
#include "runtime/io/console_device.h"

#include <cstring>

#include "platform/assertion.h"
#include "platform/console_device.h"
#include "runtime/console/console.h"
#include "runtime/io/file_table.h"

namespace rt {

namespace {

// Hands the bytes to console_write in zero-terminated runs. A zero byte
// cannot travel in such a text and is left out.
size_t write_console_device(const char* bytes, size_t size) {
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
    return size;
}

// Gives the characters of the line being typed up to and including its line
// feed, never more, so that nothing of the next line is taken early. They
// come from the console window even when standard input is redirected, as
// the device is the window.
size_t read_console_device(char* bytes, size_t size) {
    size_t n = 0;
    while (n < size) {
        int32_t c = read_console_window_char();
        bytes[n++] = char(c);
        if (c == '\n') {
            // The console's echo has moved the cursor to the next line.
            console_state.text_column = 1;
            break;
        }
    }
    return n;
}

}  // namespace

FILE* open_console_device(uint32_t mode_bits) {
    RT_ASSERT(console_state.console_created, "the device con opened before the console exists");
    const char* mode = mode_bits == (file_reading | file_writing) ? "r+" : (mode_bits & file_writing) ? "w" : "r";
    return platform::open_console_device(mode, {write_console_device, read_console_device});
}

}  // namespace rt
