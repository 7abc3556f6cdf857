// write_errors.cpp - a failed write's reason as errno gives it.
#include "platform/write_errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rt::platform {

void clear_write_error() { errno = 0; }

WriteError last_write_error() { return {errno, 0}; }

void describe_write_error(WriteError error, char* text, size_t size) {
    if (size == 0) return;
    text[0] = '\0';
    if (error.c_error != 0) std::snprintf(text, size, "%s", std::strerror(error.c_error));
}

}  // namespace rt::platform
