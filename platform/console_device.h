// console_device.h - the device "con" as a stream of the C library: the
// console window of the process, read and written in step with everything
// else that the console layer draws.
#pragma once

#include <cstddef>
#include <cstdio>

namespace rt::platform {

// How the console layer reads and draws the device's bytes (Linux). Each
// returns the number of bytes it took or gave.
struct ConsoleDeviceCalls {
    size_t (*write)(const char* bytes, size_t size);
    size_t (*read)(char* bytes, size_t size);
};

// Opens the device with the C library's mode "r", "w" or "r+"; null when
// no stream can be made. The console exists already.
//
// The stream is unbuffered, so that text written to "con" shows at once,
// in order with the other console output, and a read takes one character
// at a time. Windows: the C library opens "con" itself, which the system
// makes the console of the process. Linux: the stream's reads and writes
// are the calls given (fopencookie).
std::FILE* open_console_device(const char* mode, const ConsoleDeviceCalls& calls);

}  // namespace rt::platform
