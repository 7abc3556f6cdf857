// write_to_file.cpp - write_to_file. Sequences go out through the text
// scratch (text_scratch.h) in pieces of at most 1039 characters, one call
// each.
#include "runtime/io/write_to_file.h"

#include <cstdio>

#include "runtime/io/file_table.h"
#include "runtime/io/put_text.h"
#include "runtime/io/text.h"
#include "runtime/values/fatal_path.h"
#include "runtime/values/text_scratch.h"

namespace rt {

// Sends an atom as one byte and a sequence as pieces that fit the scratch, in order. Standard
// streams take each piece as zero-terminated text through put_text; other streams take counted
// bytes, and a short write there goes to write_failed.
void write_to_file(Object fn, Object x) {
    FILE* stream = output_stream(fn);
    bool standard = stream == stdout || stream == stderr;
    if (!standard) platform::clear_write_error();
    if (!is_sequence(x)) {
        char c = text_byte(x);
        if (standard) {
            char text[2] = {c, '\0'};
            put_text(stream, text);
        } else {
            // putc returns the byte as an unsigned value, so byte 255 is not mistaken for EOF.
            if (std::putc(c, stream) == EOF) write_failed(stream, platform::last_write_error());
        }
        return;
    }
    constexpr int32_t piece = TextScratch::size - 1;
    const Object* elements = sequence_elements(x);
    int32_t left = sequence_length(x);
    TextScratch scratch;
    while (left > 0) {
        // One place stays free for the closing zero byte: with a size of 1040, 1040 elements go
        // out as 1039 and then 1.
        int32_t n = left < TextScratch::size ? left : piece;
        elements_to_text(scratch.text(), elements, n);
        if (standard) {
            put_text(stream, scratch.text());
        } else {
            if (std::fwrite(scratch.text(), 1, size_t(n), stream) != size_t(n))
                write_failed(stream, platform::last_write_error());
        }
        elements += n;
        left -= n;
    }
}

}  // namespace rt
