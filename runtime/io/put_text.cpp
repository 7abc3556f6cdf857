// put_text.cpp - routing output text, and the text accumulator.
#include "runtime/io/put_text.h"

#include <cstring>

#include "runtime/console/console.h"
#include "runtime/io/file_table.h"

namespace rt {

namespace {

// Room for 80 more characters at first, and 200 more than the piece needs
// each time it grows, so that a string built from many small pieces moves
// only now and then.
void accumulate(const char* text) {
    uint32_t length = uint32_t(std::strlen(text));
    if (io_state.text_accumulator == nullptr) {
        if (uint64_t(length) + 81 > largest_storage_request) storage_out_of_memory();
        io_state.accumulated_spare = 80;
        io_state.text_accumulator = static_cast<char*>(storage_alloc(length + 81));
        std::memcpy(io_state.text_accumulator, text, length + 1);
        io_state.accumulated_length = int32_t(length);
        return;
    }
    if (length > uint32_t(io_state.accumulated_spare)) {
        uint64_t size = uint64_t(io_state.accumulated_length) + length + 200 + 1;
        if (size > largest_storage_request) storage_out_of_memory();
        io_state.accumulated_spare = int32_t(length + 200);
        io_state.text_accumulator = static_cast<char*>(storage_realloc(io_state.text_accumulator, uint32_t(size)));
    }
    std::memcpy(io_state.text_accumulator + io_state.accumulated_length, text, length + 1);
    io_state.accumulated_spare -= int32_t(length);
    io_state.accumulated_length += int32_t(length);
}

// Text for a stream of the C library; a write that fails has lost it.
void put_on_stream(FILE* stream, const char* text) {
    platform::clear_write_error();
    if (std::fputs(text, stream) == EOF) write_failed(stream, platform::last_write_error());
}

}  // namespace

void put_text(FILE* destination, const char* text) {
    if (destination == accumulator_stream) {
        accumulate(text);
    } else if (destination == nullptr) {
        console_write(text);
    } else if (destination == stdout || destination == stderr) {
        ensure_console();
        if (console_state.stdout_is_console || destination == stderr) {
            console_write(text);
        } else {
            put_on_stream(destination, text);
        }
    } else {
        put_on_stream(destination, text);
    }
}

Object take_accumulated_text() {
    Object text = new_string(io_state.text_accumulator != nullptr ? io_state.text_accumulator : "");
    if (io_state.text_accumulator != nullptr) storage_free(io_state.text_accumulator);
    io_state.text_accumulator = nullptr;
    io_state.accumulated_length = 0;
    io_state.accumulated_spare = 0;
    return text;
}

}  // namespace rt
