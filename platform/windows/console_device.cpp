// console_device.cpp - the device "con", which the C library opens itself.
#include "platform/console_device.h"

namespace rt::platform {

std::FILE* open_console_device(const char* mode, const ConsoleDeviceCalls&) {
    std::FILE* stream = std::fopen("con", mode);
    // Unbuffered: text written to "con" shows at once, in order with the
    // console's other text.
    if (stream != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

}  // namespace rt::platform
