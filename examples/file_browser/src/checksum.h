// checksum.h - a file's CRC-32, computed over the file's bytes, which the C
// library's fopen and fread put into a raw block, by zlib's crc32 (Linux)
// or by ntdll's RtlComputeCrc32 (Windows).
#pragma once

#include "src/patterns.h"

namespace browser {

// Loads the CRC-32 routine's library and the C library and declares the
// four native routines. Without the CRC-32 routine there is no checksum;
// everything else works.
void link_native_routines();

// The CRC-32 of the file called name (owned) as an atom, or -1 when there
// is no CRC-32 routine, or -2 when the file cannot be opened.
Object file_checksum(Object name);

}  // namespace browser
