// console_device.cpp - the device "con", which the C library opens itself.
#include "platform/console_device.h"

namespace rt::platform {

std::FILE* open_console_device(const char* mode, const ConsoleDeviceCalls&) { return std::fopen("con", mode); }

}  // namespace rt::platform
