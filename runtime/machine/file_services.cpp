// file_services.cpp - seek, where, flush and byte-range locks.
#include "runtime/machine/file_services.h"

#include <cstdio>

#include "platform/build_switches.h"
#include "platform/file_locks.h"
#include "runtime/io/file_table.h"
#include "runtime/machine/file_offsets.h"
#include "runtime/values/arguments.h"
#include "runtime/values/fatal_path.h"

static_assert(sizeof(off_t) == 8, "file offsets are 64-bit: build with _FILE_OFFSET_BITS=64");

namespace rt {

Object seek(Object argument) {
    const Object* e = service_elements("seek", argument, 2);
    int32_t n = check_file_number(e[0]);
    if (io_state.file_table[n].mode_bits == 0) fatal_error("file must be open for seek()");
    int32_t position = named_integer_argument("seek", e[1]);
    FILE* stream = io_state.file_table[n].stream;
    platform::clear_write_error();
    int moved;
    if (is_double(e[1]) && double_value(e[1]) >= 2147483648.0) {
        // Past 2 GiB a position comes as a double, which is taken whole
        // rather than by its low 32 bits, so every position that where
        // gives can be sought again.
        double d = double_value(e[1]);
        if (d >= 9223372036854775808.0) return -1;
        moved = fseeko(stream, off_t(d), SEEK_SET);
    } else if (position == -1) {
        moved = fseeko(stream, 0, SEEK_END);
    } else {
        moved = fseeko(stream, off_t(position), SEEK_SET);
    }
    // A move writes the pending output first; when that fails the data is
    // lost, which is no mere "could not move". Windows' C run time moves all
    // the same and reports success, leaving only the stream's error
    // indicator.
    if ((io_state.file_table[n].mode_bits & file_writing) && std::ferror(stream))
        output_lost(n, platform::last_write_error());
    return moved == 0 ? 0 : -1;
}

Object where(Object argument) {
    int32_t n = check_file_number(argument);
    if (io_state.file_table[n].mode_bits == 0) fatal_error("file must be open for where()");
    off_t position = ftello(io_state.file_table[n].stream);
    if (position < 0) fatal_error("where() failed on this file");
    return offset_to_atom(uint64_t(position));
}

Object flush_file(Object argument) {
    flush_or_fatal(output_stream(argument));
    return 1;
}

namespace {

// A range of bytes, both ends included, as unsigned 32-bit offsets.
struct ByteRange {
    uint32_t first;
    uint32_t last;
};

// The byte range argument of lock_file and unlock_file: {} for the whole
// file, or {first, last}. Anything else ends with message.
ByteRange byte_range(Object range, const char* message) {
    if (!is_sequence(range)) fatal_error(message);
    const Object* e = sequence_elements(range);
    switch (sequence_length(range)) {
        case 0:
            return {0, 4294967294u};
        case 2: {
            uint32_t first = uint32_t(integer_argument(e[0]));
            return {first, uint32_t(integer_argument(e[1]))};
        }
        default:
            fatal_error(message);
    }
}

// The range's length in 32 bits: {0, 4294967295} wraps to 0, which the
// platform takes as up to the end of the file however far it grows.
uint32_t range_length(ByteRange range) { return range.last - range.first + 1; }

}  // namespace

Object lock_file(Object argument) {
    const Object* e = service_elements("lock_file", argument, 3);
    FILE* stream = stream_for(e[0], file_reading | file_writing);
    ByteRange range = byte_range(e[2], "3rd argument to lock_file must be a sequence of length 0 or 2");
    if (range.first > range.last) return 0;
    // The second build checks the arguments and locks nothing.
    if constexpr (build::second_build) return 1;
    return platform::lock_byte_range(stream, range.first, range_length(range)) ? 1 : 0;
}

Object unlock_file(Object argument) {
    const Object* e = service_elements("unlock_file", argument, 2);
    FILE* stream = stream_for(e[0], file_reading | file_writing);
    ByteRange range = byte_range(e[1], "2nd argument to unlock_file must be a sequence of length 0 or 2");
    // The second build checks the arguments and releases nothing.
    if constexpr (!build::second_build) {
        if (range.first <= range.last) platform::unlock_byte_range(stream, range.first, range_length(range));
    }
    return 1;
}

}  // namespace rt
