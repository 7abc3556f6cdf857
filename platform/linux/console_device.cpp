// console_device.cpp - the device "con" as a stream of the C library whose
// reads and writes go to the console layer (fopencookie).
#include "platform/console_device.h"

#include <cstring>

namespace rt::platform {

namespace {

ConsoleDeviceCalls device_calls;

ssize_t write_device(void*, const char* bytes, size_t size) { return ssize_t(device_calls.write(bytes, size)); }
ssize_t read_device(void*, char* bytes, size_t size) { return ssize_t(device_calls.read(bytes, size)); }

}  // namespace

std::FILE* open_console_device(const char* mode, const ConsoleDeviceCalls& calls) {
    device_calls = calls;
    cookie_io_functions_t functions{};
    if (mode[0] == 'r') functions.read = read_device;
    if (mode[0] == 'w' || std::strchr(mode, '+') != nullptr) functions.write = write_device;
    std::FILE* stream = fopencookie(nullptr, mode, functions);
    if (stream != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

}  // namespace rt::platform
