// directory.h - directory listings, the current directory and changing it.
#pragma once

#include "runtime/values/object.h"

namespace rt {

// Code 22: the entries that the name (a sequence of at most 255 characters,
// else "name for dir() is too long") matches, each a sequence of 9: name,
// attribute letters, size, year, month, day, hour, minute, second. Trailing
// `\`, `/`, blanks and tabs are dropped from the name (never its first
// character). A name ending in ":", or naming a directory that has no
// attribute but "d" and holding no wildcard, lists that directory's
// contents. The integer -1 when nothing matches. The letters, in this
// order: r not writable by its owner, h a name starting with a dot, s
// neither a file nor a directory, d a directory, a a regular file. The
// time is the last write in local time, seconds rounded down to even as
// the packed DOS time holds them; the second build gives the exact second.
Object dir(Object argument);

// Code 23: the current directory as a string. A name that does not fit in
// 255 bytes with its terminating zero is the fatal error "current directory
// not available", as is a directory that no longer exists; the second build
// has no length limit.
Object current_directory(Object argument);

// Code 63: makes the name (a sequence) the current directory: 1, or 0 when
// that fails.
Object change_directory(Object argument);

}  // namespace rt
