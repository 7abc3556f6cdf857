// file_services.h - positions, flushing and byte-range locks of open files.
//
// Offsets count bytes from the start of the file and may pass 2 GiB and
// 4 GiB: they come as integers or doubles, and go back as atoms by
// offset_to_atom.
#pragma once

#include "runtime/values/object.h"

namespace rt {

// Code 19, {file number, position}: moves the open file to position, or to
// its end for -1; 0 when moved, -1 when not (another negative position).
// "file must be open for seek()"; a position that is a sequence is
// "seek: an integer was expected, not a sequence".
Object seek(Object argument);

// Code 20, file number: the open file's current position, buffered data
// counted. "file must be open for where()", or "where() failed on this
// file" when the file has no position (a pipe, say).
Object where(Object argument);

// Code 60, file number: writes out the buffered output of a file open for
// writing, found through the output lookup cache; 1.
Object flush_file(Object argument);

// Code 61, {file number, lock kind, byte range}: locks the range, {} for
// the whole file or {first, last} (both offsets included, unsigned 32-bit),
// without waiting. 1 when granted; 0 when another open of the file holds
// part of it, or when first is greater than last. The lock is exclusive,
// shared on a file open only for reading; the kind is not used. It lasts
// until unlock_file or until the file is closed. The second build checks
// the arguments and returns 1 for any range in order, locking nothing.
Object lock_file(Object argument);

// Code 62, {file number, byte range}: releases the range as lock_file
// reads it; 1 whether or not it was locked. The second build checks the
// arguments and releases nothing.
Object unlock_file(Object argument);

}  // namespace rt
