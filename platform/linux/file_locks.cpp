// file_locks.cpp - byte-range locks as open-file-description locks.
#include "platform/file_locks.h"

#include <fcntl.h>
#include <unistd.h>

namespace rt::platform {

namespace {

// Asks for a lock of type (F_RDLCK, F_WRLCK or F_UNLCK) on the range,
// without waiting. The lock belongs to the open file, not to the process,
// so that another open of the same file is refused too.
bool set_range_lock(std::FILE* stream, uint32_t first, uint32_t length, short type) {
    struct flock request = {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = off_t(first);
    request.l_len = off_t(length);
    request.l_pid = 0;
    return fcntl(fileno(stream), F_OFD_SETLK, &request) == 0;
}

// Exclusive, unless the file is open only for reading, where the system
// grants shared locks alone.
short lock_type_for(std::FILE* stream) {
    int flags = fcntl(fileno(stream), F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY ? short(F_RDLCK) : short(F_WRLCK);
}

}  // namespace

bool lock_byte_range(std::FILE* stream, uint32_t first, uint32_t length) {
    return set_range_lock(stream, first, length, lock_type_for(stream));
}

bool unlock_byte_range(std::FILE* stream, uint32_t first, uint32_t length) {
    return set_range_lock(stream, first, length, F_UNLCK);
}

}  // namespace rt::platform
