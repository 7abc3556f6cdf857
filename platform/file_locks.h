// file_locks.h - byte-range locks on an open file, for lock_file and
// unlock_file: advisory between processes on Linux, enforced by the system
// on Windows.
#pragma once

#include <cstdint>
#include <cstdio>

namespace rt::platform {

// Locks length bytes of stream's file from offset first, without waiting: a
// range that another holder has locked is refused at once. Offsets and
// length are 32-bit; a length of 0 (the whole 32-bit range wrapped) reaches
// to the end of the file on Linux and locks nothing on Windows. Returns
// whether the lock was granted.
//
// Linux: an open-file-description lock (fcntl F_OFD_SETLK), so that another
// open of the same file is refused too; exclusive, or shared when the file
// is open for reading only, where the system grants no other kind.
// Windows: LockFile on the file's handle, exclusive.
bool lock_byte_range(std::FILE* stream, uint32_t first, uint32_t length);

// Takes back such a lock; false when the system did not.
bool unlock_byte_range(std::FILE* stream, uint32_t first, uint32_t length);

}  // namespace rt::platform
