// write_errors.h - why a write of the C library failed, in the words of the
// system that refused it, for the fatal error that reports the lost data.
// Windows' C run time sets errno badly for some refusals (a closed pipe
// reads "Invalid argument"), so there the system's own error code of the
// failed call is kept beside errno and speaks first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt::platform {

// What a failed call of the C library leaves behind.
struct WriteError {
    int c_error;            // errno, 0 when the call set none
    uint32_t system_error;  // Windows: the system's error code of the call (_doserrno); Linux: always 0
};

// Forgets what earlier calls left, before a write whose failure is looked
// at, so that a failure without a code of its own is not given an old one.
void clear_write_error();

// What the last failed call left.
WriteError last_write_error();

// Whether error says anything at all.
inline bool write_error_known(WriteError error) { return error.c_error != 0 || error.system_error != 0; }

// The reason in words, into text, which holds size bytes: cut to fit and
// always NUL-ended, empty when error is not known. Windows: the system's
// message for system_error (FormatMessageA) without its closing full stop
// and line break, or, where there is no code or no message, the C
// library's text for c_error; Linux: strerror(c_error).
void describe_write_error(WriteError error, char* text, size_t size);

}  // namespace rt::platform
