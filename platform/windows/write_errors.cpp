// write_errors.cpp - a failed write's reason as the system gives it: the
// C run time keeps the system's error code of the failed call in
// _doserrno, and FormatMessageA words it.
#include "platform/write_errors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/windows/win32.h"

namespace rt::platform {

void clear_write_error() {
    errno = 0;
    _doserrno = 0;
}

WriteError last_write_error() { return {errno, uint32_t(_doserrno)}; }

void describe_write_error(WriteError error, char* text, size_t size) {
    if (size == 0) return;
    text[0] = '\0';
    // FormatMessageA gives nothing at all for a message longer than its
    // buffer, so the message is made in room enough for any and cut after.
    char message[512];
    DWORD n = 0;
    if (error.system_error != 0) {
        // One line, however the message is laid out.
        n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                           nullptr, error.system_error, 0, message, sizeof message, nullptr);
        if (n >= sizeof message) n = sizeof message - 1;
        message[n] = '\0';
        while (n > 0 && std::strchr(" \t\r\n.", message[n - 1]) != nullptr) message[--n] = '\0';
    }
    if (n > 0) {
        std::snprintf(text, size, "%s", message);
    } else if (error.c_error != 0) {
        std::snprintf(text, size, "%s", std::strerror(error.c_error));
    }
}

}  // namespace rt::platform
