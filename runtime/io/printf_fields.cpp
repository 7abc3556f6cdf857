// printf_fields.cpp - fields wider and precisions longer than the C library
// is given: the value's own text from the library, then the zeros the
// precision asks for and the padding of the width.
#include "runtime/io/printf_fields.h"

#include <cstdio>
#include <cstring>

#include "runtime/values/storage.h"

namespace rt {

namespace {

// One conversion, taken apart.
struct Field {
    bool left = false, plus = false, zero = false;
    uint64_t width = 0;
    bool has_precision = false;
    uint64_t precision = 0;
    const char* rest = nullptr;  // "l" and the conversion letter, or the letter
    char conversion = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits as a number, held at 2^40 so that no count overflows.
uint64_t number_at(const char*& at) {
    uint64_t n = 0;
    for (; is_digit(*at); ++at) n = n < (uint64_t(1) << 40) ? n * 10 + uint64_t(*at - '0') : n;
    return n;
}

bool take_apart(const char* directive, Field& f) {
    if (directive[0] != '%') return false;
    const char* at = directive + 1;
    for (;; ++at) {
        if (*at == '-') {
            f.left = true;
        } else if (*at == '+') {
            f.plus = true;
        } else if (*at == '0') {
            f.zero = true;
        } else {
            break;
        }
    }
    f.width = number_at(at);
    if (*at == '.') {
        ++at;
        f.has_precision = true;
        f.precision = number_at(at);
    }
    f.rest = at;
    if (*at == 'l') ++at;
    f.conversion = *at;
    // printf gives its integers as longs ("l") and nothing else.
    bool integer = f.conversion == 'd' || f.conversion == 'X' || f.conversion == 'o';
    bool other = f.conversion == 'e' || f.conversion == 'f' || f.conversion == 'g' || f.conversion == 's';
    return (integer || other) && at[1] == '\0' && (*f.rest == 'l') == integer;
}

bool is_integer_conversion(char c) { return c == 'd' || c == 'X' || c == 'o'; }

// The library's text of the value without width: a block of storage.
char* library_text(const Field& f, va_list args, uint32_t* length) {
    char directive[40];
    if (f.has_precision && !(is_integer_conversion(f.conversion) && f.precision > library_precision_limit)) {
        std::snprintf(directive, sizeof directive, "%%%s.%llu%s", f.plus ? "+" : "",
                      (unsigned long long)(f.precision < library_precision_limit ? f.precision
                                                                                 : library_precision_limit),
                      f.rest);
    } else {
        std::snprintf(directive, sizeof directive, "%%%s%s", f.plus ? "+" : "", f.rest);
    }
    va_list again;
    va_copy(again, args);
    char small[64];
    int needed = std::vsnprintf(small, sizeof small, directive, args);
    char* text = static_cast<char*>(storage_alloc(needed < 0 ? 1 : uint32_t(needed) + 1));
    if (needed < 0) {
        text[0] = '\0';
    } else {
        std::vsnprintf(text, uint32_t(needed) + 1, directive, again);
    }
    va_end(again);
    *length = needed < 0 ? 0 : uint32_t(needed);
    return text;
}

}  // namespace

bool has_wide_field(const char* directive) {
    Field f;
    return take_apart(directive, f) &&
           (f.width > library_width_limit || (f.has_precision && f.precision > library_precision_limit));
}

char* format_wide_field(const char* directive, va_list args) {
    Field f;
    take_apart(directive, f);
    if (f.width > uint64_t(INT32_MAX) || f.precision > uint64_t(INT32_MAX)) {
        char* empty = static_cast<char*>(storage_alloc(1));
        empty[0] = '\0';
        return empty;
    }

    // The value's text, and the zeros that go into it: after the sign for an
    // integer's precision, at the end of the digits for f and before the
    // exponent for e (g drops trailing zeros, and has all its digits).
    const char* value = nullptr;
    uint32_t value_length = 0;
    char* formatted = nullptr;
    if (f.conversion == 's') {
        value = va_arg(args, const char*);
        size_t n = std::strlen(value);
        value_length = uint32_t(f.has_precision && f.precision < n ? f.precision : n);
    } else {
        formatted = library_text(f, args, &value_length);
        value = formatted;
    }
    // A number's sign and whether it has digits (an integer always has,
    // "C0000000" too; a double unless it is an infinity or NaN); a string is
    // neither, whatever characters it starts with.
    bool number = f.conversion != 's';
    uint32_t sign = number && value_length > 0 && (value[0] == '-' || value[0] == '+') ? 1 : 0;
    bool finite = number && value_length > sign && (is_integer_conversion(f.conversion) || is_digit(value[sign]));
    uint64_t zeros_at = 0, zeros = 0;
    if (f.has_precision && finite) {
        if (is_integer_conversion(f.conversion)) {
            uint64_t digits = value_length - sign;
            zeros_at = sign;
            zeros = f.precision > digits ? f.precision - digits : 0;
        } else if (f.precision > library_precision_limit && f.conversion != 'g') {
            const char* exponent = f.conversion == 'e' ? std::strchr(value, 'e') : nullptr;
            zeros_at = exponent != nullptr ? uint64_t(exponent - value) : value_length;
            zeros = f.precision - library_precision_limit;
        }
    }
    uint64_t length = value_length + zeros;
    // The width: blanks after a left-justified field; zeros after the sign
    // for a number with the 0 flag (not an integer with a precision, nor an
    // infinity or NaN); blanks before it otherwise.
    uint64_t padding = f.width > length ? f.width - length : 0;
    bool zero_padded = f.zero && !f.left && f.conversion != 's' && finite &&
                       !(is_integer_conversion(f.conversion) && f.has_precision);
    if (zero_padded) {
        zeros_at = zeros > 0 ? zeros_at : sign;
        zeros += padding;
        padding = 0;
    }
    length = value_length + zeros + padding;
    if (length > uint64_t(INT32_MAX)) length = 0;  // more than the C library can count: no text
    if (length + 1 > largest_storage_request) storage_out_of_memory();
    char* text = static_cast<char*>(storage_alloc(uint32_t(length) + 1));
    char* at = text;
    if (length > 0) {
        if (!f.left) at = static_cast<char*>(std::memset(at, ' ', size_t(padding))) + padding;
        std::memcpy(at, value, size_t(zeros_at));
        at = static_cast<char*>(std::memset(at + zeros_at, '0', size_t(zeros))) + zeros;
        std::memcpy(at, value + zeros_at, size_t(value_length - zeros_at));
        at += value_length - zeros_at;
        if (f.left) at = static_cast<char*>(std::memset(at, ' ', size_t(padding))) + padding;
    }
    *at = '\0';
    if (formatted != nullptr) storage_free(formatted);
    return text;
}

}  // namespace rt
