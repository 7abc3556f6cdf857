// open_close.h - opening files and devices by name, and closing them.
#pragma once

#include "runtime/values/object.h"

namespace rt {

// Opens the file called name with mode ("r", "rb", "w", "wb", "a", "ab", and
// "u" or "ub" to read and write an existing file) and returns its new file
// number, 3 to 24, or -1 when the file cannot be opened. The name "con", in
// any case, is the console. Misuse is fatal, checked in this order:
// "open mode must be a sequence", "device or file name must be a sequence",
// "file name for open() is too long" (255 characters or more), a nested
// sequence in the name, "invalid open mode", a nested sequence in the mode,
// "invalid open mode", "can't open -- too many open files".
Object open(Object name, Object mode);

// Closes file number fn if it is open; a closed one is left alone. Empties
// both lookup caches first. 0, 1 and 2 can be closed like any other.
void close_file(Object fn);

}  // namespace rt
