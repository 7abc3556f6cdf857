// console_device.h - the device "con": a stream on the console itself.
#pragma once

#include <cstdint>
#include <cstdio>

namespace rt {

// A stream whose output is drawn by the console (console_write) and whose
// input is read from it a line at a time (read_console_char, in the
// console's line mode with echo). mode_bits are file_reading, file_writing
// or both. The console must exist. Null when no stream can be made.
FILE* open_console_device(uint32_t mode_bits);

}  // namespace rt
