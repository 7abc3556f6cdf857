// printf.cpp - the printf engine. Literal text goes out in runs of up to 99
// characters and each conversion in one piece, all through put_text, so
// files, the console and the string result are served alike. The numbers
// and strings themselves are formatted by the C library.
#include "runtime/io/printf.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/console/console.h"
#include "runtime/io/file_table.h"
#include "runtime/io/printf_fields.h"
#include "runtime/io/put_text.h"
#include "runtime/io/text.h"
#include "runtime/values/fatal_path.h"
#include "runtime/values/text_scratch.h"

namespace rt {

namespace {

constexpr int32_t literal_buffer_size = 100;

// A directive, the piece of format handed to the C library for one
// conversion, holds "%", the flag, width and precision characters (at most
// the format's length less two), at most three letters added here (".0f" in
// place of "d") and its zero byte: the format's length + 4 bytes is always
// enough. Formats of up to 100 characters use the buffer on the stack,
// longer ones a block.
constexpr int32_t short_format = 100;
constexpr int32_t directive_room(int32_t format_length) { return format_length + 4; }

// Room needed for the text of a value other than a string.
constexpr uint32_t number_room = 30;

// The characters that a directive passes through to the C library.
inline bool directive_character(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+'; }

void* text_block(uint64_t size) {
    if (size > largest_storage_request) storage_out_of_memory();
    return storage_alloc(uint32_t(size));
}

// Formats one conversion with directive and writes it. room is the size
// that the value and directive call for: up to the size of text_scratch
// the text goes there, beyond it into a block of that size. A field width
// can ask for more than room; the text is then measured and formatted again
// into a block that holds all of it.
void put_formatted(FILE* destination, uint32_t room, const char* directive, ...) {
    va_list args;
    va_list again;
    va_start(args, directive);
    if (has_wide_field(directive)) {
        char* text = format_wide_field(directive, args);
        va_end(args);
        put_text(destination, text);
        storage_free(text);
        return;
    }
    va_copy(again, args);
    TextScratch scratch;
    char* out = scratch.text();
    uint32_t size = TextScratch::size;
    if (room > size) {
        size = room;
        out = static_cast<char*>(text_block(size));
    }
    int needed = std::vsnprintf(out, size, directive, args);
    if (needed < 0) {
        // Only a width or precision beyond the C library's int range gets
        // here: no text can be made for it, so the piece is empty.
        out[0] = '\0';
    } else if (uint32_t(needed) >= size) {
        if (out != scratch.text()) storage_free(out);
        size = uint32_t(needed) + 1;
        out = static_cast<char*>(text_block(size));
        std::vsnprintf(out, size, directive, again);
    }
    va_end(again);
    va_end(args);
    put_text(destination, out);
    if (out != scratch.text()) storage_free(out);
}

// Turns the directive of an integer conversion, whose flag and width
// characters end at `end` (it has no precision), into one that prints a
// double with no decimal places: ".0f" after the flags and width. Returns
// the directive's length.
int32_t whole_number_directive(char* directive, int32_t end) {
    int32_t k = end;
    directive[k++] = '.';
    directive[k++] = '0';
    directive[k++] = 'f';
    directive[k] = '\0';
    return k;
}

// Writes the whole double `whole`, beyond 32 bits, for an integer directive
// with a precision: the directive's characters end at `end` and its "." is
// at `dot`. As C does for an integer, the precision is the least number of
// digits, made up with leading zeros, and it turns the 0 flag off; the sign
// ("-", or "+" with that flag) goes before the zeros and the field is then
// padded to the width. A precision beyond the C library's int range gives
// no text, as it does for an integer.
void put_whole_number_with_precision(FILE* destination, char* directive, int32_t dot, int32_t end, double whole) {
    bool plus = false;
    int32_t k = 1;
    int32_t i = 1;
    for (; i < dot && (directive[i] == '-' || directive[i] == '+' || directive[i] == '0'); ++i) {
        if (directive[i] == '+') plus = true;
        if (directive[i] == '-') directive[k++] = '-';
    }
    for (; i < dot; ++i) directive[k++] = directive[i];  // the width
    uint64_t precision = 0;
    for (i = dot + 1; i < end && directive[i] >= '0' && directive[i] <= '9'; ++i) {
        precision = precision * 10 + uint64_t(directive[i] - '0');
        if (precision > uint64_t(INT32_MAX)) {
            put_text(destination, "");
            return;
        }
    }
    directive[k++] = 's';
    directive[k] = '\0';

    // An infinity or a NaN has no digits to make up: it shows as "%.0f"
    // shows it, with its sign.
    char digits[number_room + 320];  // every digit of the largest double, 309
    bool finite = std::isfinite(whole);
    int32_t count = finite  ? std::snprintf(digits, sizeof digits, "%.0f", std::fabs(whole))
                    : plus ? std::snprintf(digits, sizeof digits, "%+.0f", whole)
                           : std::snprintf(digits, sizeof digits, "%.0f", whole);
    uint32_t zeros = finite && precision > uint64_t(count) ? uint32_t(precision) - uint32_t(count) : 0;
    char sign = !finite ? '\0' : whole < 0 ? '-' : plus ? '+' : '\0';
    uint64_t length = uint64_t(sign != '\0') + zeros + uint32_t(count);
    char* text = digits;
    if (zeros != 0 || sign != '\0') {
        text = static_cast<char*>(text_block(length + 1));
        char* at = text;
        if (sign != '\0') *at++ = sign;
        std::memset(at, '0', zeros);
        std::memcpy(at + zeros, digits, size_t(count) + 1);
    }
    put_formatted(destination, uint32_t(length + 1) + uint32_t(k), directive, text);
    if (text != digits) storage_free(text);
}

// Formats the conversion whose "%" is format element `percent` with value,
// and writes it. directive has room for the longest directive of this format.
// Returns the position of the conversion character.
int32_t format_conversion(FILE* destination, char* directive, const Object* format, int32_t percent, int32_t last,
                          Object value) {
    int32_t k = 0;
    directive[k++] = '%';
    int32_t i = percent;
    char c;
    for (;;) {
        if (++i > last) {
            directive[k] = '\0';
            fatal_error_format("format specifier is incomplete (%s)", directive);
        }
        c = text_byte(format[i]);
        if (!directive_character(c)) break;
        directive[k++] = c;
    }

    if (c == 's') {
        directive[k++] = 's';
        directive[k] = '\0';
        char small[100];
        char* text = small;
        uint32_t text_size = 4;
        if (is_sequence(value)) {
            text_size = uint32_t(sequence_length(value)) + 1;
            if (text_size > sizeof small) text = static_cast<char*>(text_block(text_size));
            sequence_to_text(text, value);
        } else {
            small[0] = text_byte(value);
            small[1] = '\0';
        }
        put_formatted(destination, text_size + uint32_t(k), directive, text);
        if (text != small) storage_free(text);
        return i;
    }

    bool integral = c == 'd' || c == 'x' || c == 'o';
    if (!integral && c != 'e' && c != 'f' && c != 'g') {
        directive[k++] = c;
        directive[k] = '\0';
        fatal_error_format("Unknown printf format (%s)", directive);
    }
    if (is_sequence(value)) {
        directive[k++] = c;
        directive[k] = '\0';
        fatal_error_format("sequence given to a number format in printf() (%s)", directive);
    }

    if (!integral) {
        directive[k++] = c;
        directive[k] = '\0';
        double d = is_integer(value) ? double(value) : double_value(value);
        put_formatted(destination, uint32_t(k) + number_room, directive, d);
        return i;
    }

    directive[k++] = 'l';
    directive[k++] = c == 'x' ? 'X' : c;
    directive[k] = '\0';
    long n;
    if (is_integer(value)) {
        n = value;
    } else {
        double d = double_value(value);
        if (d >= -2147483648.0 && d <= 2147483647.0) {
            n = long(d);
        } else if (c == 'd') {
            // Beyond 32 bits %d shows the double with no decimal places,
            // truncated toward zero as the 32-bit range is.
            int32_t end = k - 2;
            int32_t dot = 1;
            while (dot < end && directive[dot] != '.') ++dot;
            if (dot < end) {
                put_whole_number_with_precision(destination, directive, dot, end, std::trunc(d));
                return i;
            }
            k = whole_number_directive(directive, end);
            put_formatted(destination, uint32_t(k) + number_room, directive, std::trunc(d));
            return i;
        } else if (d < 0.0 || d > 4294967295.0) {
            fatal_error("number is too big for %x or %o format");
        } else {
            n = long(truncate_to_int32(d));
        }
    }
    put_formatted(destination, uint32_t(k) + number_room, directive, n);
    return i;
}

// The literal characters of the format not yet written.
struct LiteralRun {
    char text[literal_buffer_size];
    int32_t length = 0;

    void flush(FILE* destination) {
        if (length == 0) return;
        text[length] = '\0';
        put_text(destination, text);
        length = 0;
    }
    void add(FILE* destination, char c) {
        if (length == literal_buffer_size - 1) flush(destination);
        text[length++] = c;
    }
};

void format_sequence(FILE* destination, Object format, Object values) {
    const Object* f = sequence_elements(format);
    int32_t length = sequence_length(format);
    int32_t last = length - 1;
    char short_directive[directive_room(short_format)];
    char* directive = short_directive;
    if (length > short_format) directive = static_cast<char*>(text_block(uint64_t(directive_room(length))));

    // The value cursor: a values sequence gives one element per conversion,
    // an atom is used by all of them.
    bool walk = is_sequence(values);
    const Object* next_value = walk ? sequence_elements(values) : nullptr;
    const Object* values_end = walk ? next_value + sequence_length(values) : nullptr;

    LiteralRun literal;
    for (int32_t i = 0; i <= last; ++i) {
        char c = text_byte(f[i]);
        if (c != '%') {
            literal.add(destination, c);
            continue;
        }
        if (i < last && text_byte(f[i + 1]) == '%') {
            literal.add(destination, '%');
            ++i;
            continue;
        }
        // Checked before the literal text is written: a missing value
        // leaves that text unwritten.
        if (walk && next_value == values_end) fatal_error("not enough values to print in printf()");
        literal.flush(destination);
        i = format_conversion(destination, directive, f, i, last, walk ? *next_value : values);
        if (walk) ++next_value;
    }
    literal.flush(destination);
    if (directive != short_directive) storage_free(directive);
}

}  // namespace

Object printf(Object fn, Object format, Object values) {
    FILE* destination = fn == -1 ? accumulator_stream : output_stream(fn);
    hold_console_output();
    if (!is_sequence(format)) {
        char text[2] = {text_byte(format), '\0'};
        put_text(destination, text);
    } else if (sequence_length(format) == 0) {
        put_text(destination, "");
    } else {
        format_sequence(destination, format, values);
    }
    release_console_output();
    return fn == -1 ? take_accumulated_text() : 0;
}

}  // namespace rt
