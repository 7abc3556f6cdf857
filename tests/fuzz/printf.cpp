// printf.cpp - fuzz target: printf's string result for random formats and
// values, against the C library's own formatting of each conversion.
//
// Input: the first line is the format; each further line one value, by its
// first character:
//   i N   an integer (kept within the integer range)
//   d X   a double, as strtod reads X ("nan", "-inf", "1e300", "0x1p-1074")
//   s T   a string of the bytes T
//   q T   a sequence holding the string T (a sequence inside the value)
//   a ... the values are this one atom ("ai5", "ad2.5") used by every
//         conversion; only as the first value line
// In the format and in strings, byte 0xFE is an element that is a sequence
// and 0xFF c the element c + 0.25, a double. A format line starting with
// 0xFD c is the format given as the atom c. Digits after a "%" are cut to
// runs of four: a field of 9999 characters is wider than the room that
// printf sizes from the directive, and wider ones only slow the fuzzer.
//
// The expected text is worked out here from the rules of printf, each
// conversion formatted with snprintf; so are the fatal errors a format
// must end with. A format that works is printed to the console as well,
// which must show that text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "support/harness.h"
#include "support/input.h"
#include "support/shadow_screen.h"
#include "support/text_elements.h"

namespace {

using rt::Object;

using fuzz::Element;

struct Value {
    enum Kind { whole, real, text, nested } kind;
    int32_t integer;
    double number;
    std::vector<Element> elements;  // of a text; a nested value holds the text inside it
};

// The input as the model sees it; static, so that a run ended by a fatal
// error leaves nothing allocated behind.
std::vector<Element> format;
bool format_is_atom;
int32_t format_atom;
std::vector<Value> values;
bool values_are_atom;

// The format's elements, digit runs after a "%" cut to four digits.
std::vector<Element> format_of(std::string_view text) {
    std::vector<Element> out;
    int digits = 0;
    bool after_percent = false;
    for (const Element& e : fuzz::elements_of(text)) {
        if (e.code == '%') after_percent = true, digits = 0;
        bool digit = e.kind != Element::sequence && e.code >= '0' && e.code <= '9';
        if (after_percent && digit && ++digits > 4) continue;
        if (!digit) digits = 0;
        out.push_back(e);
    }
    return out;
}

bool read_value(std::string_view line, Value* v) {
    if (line.empty()) return false;
    std::string rest(line.substr(1));
    switch (line[0]) {
        case 'i': {
            int64_t n = fuzz::Numbers(rest).next();
            if (n < rt::MIN_INTEGER) n = rt::MIN_INTEGER;
            if (n > rt::MAX_INTEGER) n = rt::MAX_INTEGER;
            *v = {Value::whole, int32_t(n), 0, {}};
            return true;
        }
        case 'd': *v = {Value::real, 0, std::strtod(rest.c_str(), nullptr), {}}; return true;
        case 's': *v = {Value::text, 0, 0, fuzz::elements_of(rest)}; return true;
        case 'q': *v = {Value::nested, 0, 0, fuzz::elements_of(rest)}; return true;
        default: return false;
    }
}

void read_input(const uint8_t* data, size_t size) {
    format.clear();
    values.clear();
    format_is_atom = values_are_atom = false;
    fuzz::Lines lines(data, size);
    std::string_view line;
    if (!lines.next(&line)) return;
    if (!line.empty() && uint8_t(line[0]) == 0xFD) {
        format_is_atom = true;
        format_atom = line.size() > 1 ? uint8_t(line[1]) : 0;
    } else {
        format = format_of(line);
    }
    while (lines.next(&line)) {
        Value v;
        if (values.empty() && !line.empty() && line[0] == 'a') {
            if (read_value(line.substr(1), &v) && (v.kind == Value::whole || v.kind == Value::real)) {
                values.push_back(v);
                values_are_atom = true;
                return;
            }
            continue;
        }
        if (read_value(line, &v)) values.push_back(v);
    }
}

// ---------------------------------------------------------------------------
// The run time's objects for the input.

Object value_object(const Value& v) {
    switch (v.kind) {
        case Value::whole: return v.integer;
        case Value::real: return rt::new_double(v.number);
        case Value::text: return fuzz::text_object(v.elements);
        case Value::nested: {
            rt::SequenceBlock* block = rt::new_sequence(1);
            block->elements[0] = fuzz::text_object(v.elements);
            return rt::sequence_object(block);
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The expected outcome.

// The result, or the fatal error when fatal is set.
std::string expected;
std::string fatal_message;
bool fatal;

constexpr char nested_text[] = "sequence found inside character string";

// A double as a character code: truncated toward zero, the low 32 bits.
int32_t low_bits(double d) {
    if (std::isnan(d) || std::fabs(d) >= 9223372036854775808.0) return 0;
    return int32_t(uint32_t(uint64_t(int64_t(std::trunc(d)))));
}

template <typename... Args>
std::string formatted(const std::string& directive, Args... args) {
    int n = std::snprintf(nullptr, 0, directive.c_str(), args...);
    if (n < 0) return "";
    std::vector<char> text(size_t(n) + 1);
    std::snprintf(text.data(), text.size(), directive.c_str(), args...);
    return text.data();
}

// A message as fatal_error receives it: formatted into the 1040-byte buffer.
std::string message(const char* pattern, const std::string& directive) {
    char text[1040];
    std::snprintf(text, sizeof text, pattern, directive.c_str());
    return text;
}

// Each piece travels as a zero-terminated text.
void put(const std::string& piece) { expected += piece.c_str(); }

// The character of element e, or false after setting the fatal error.
bool character(const Element& e, char* c) {
    if (e.kind == Element::sequence) {
        fatal = true;
        fatal_message = nested_text;
        return false;
    }
    *c = char(e.code);
    return true;
}

// "%d" of a whole double beyond 32 bits, by C's rule for integers: every
// digit, at least as many as a precision asks for (zeros after the sign),
// the 0 flag off when there is a precision, in the width asked for. Where
// the number fits 64 bits and the directive is well formed, the C library
// formats it as a long long; otherwise the rule is worked here.
std::string beyond_32_bits(const std::string& head, double whole) {
    size_t i = 1;
    while (i < head.size() && (head[i] == '-' || head[i] == '+' || head[i] == '0')) ++i;
    size_t width_end = head.find_first_not_of("0123456789", i);
    bool well_formed = width_end == std::string::npos ||
                       (head[width_end] == '.' && head.find_first_not_of("0123456789", width_end + 1) == std::string::npos);
    if (well_formed && std::fabs(whole) < 9223372036854775808.0) return formatted(head + "lld", (long long)whole);
    size_t dot = head.find('.');
    if (dot == std::string::npos) return formatted(head + ".0f", whole);
    std::string directive = "%";
    bool plus = false;
    for (size_t k = 1; k < i && k < dot; ++k) {
        if (head[k] == '-') directive += '-';
        if (head[k] == '+') plus = true;
    }
    directive += head.substr(std::min(i, dot), dot - std::min(i, dot));
    uint64_t precision = 0;
    for (size_t k = dot + 1; k < head.size() && head[k] >= '0' && head[k] <= '9'; ++k)
        precision = precision * 10 + uint64_t(head[k] - '0');
    // An infinity or a NaN has no digits to make up.
    if (!std::isfinite(whole)) return formatted(directive + "s", formatted(plus ? "%+.0f" : "%.0f", whole).c_str());
    std::string digits = formatted("%.0f", std::fabs(whole));
    if (precision > digits.size()) digits.insert(0, precision - digits.size(), '0');
    if (whole < 0) digits.insert(0, "-");
    else if (plus) digits.insert(0, "+");
    return formatted(directive + "s", digits.c_str());
}

bool is_flag(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+'; }

// One conversion: head is the directive so far ("%" and the flag, width
// and precision characters), c the conversion character. False after
// setting the fatal error.
bool convert(const std::string& head, char c, const Value& v) {
    if (c == 's') {
        std::string text;
        if (v.kind == Value::text || v.kind == Value::nested) {
            if (v.kind == Value::nested) return character({Element::sequence, 0}, &c);
            for (const Element& e : v.elements) {
                char k = 0;
                if (!character(e, &k)) return false;
                text += k;
            }
        } else {
            text = char(v.kind == Value::whole ? v.integer : low_bits(v.number));
        }
        put(formatted(head + "s", text.c_str()));
        return true;
    }
    std::string directive = head + c;
    if (c != 'd' && c != 'x' && c != 'o' && c != 'e' && c != 'f' && c != 'g') {
        fatal = true;
        fatal_message = message("Unknown printf format (%s)", directive);
        return false;
    }
    if (v.kind == Value::text || v.kind == Value::nested) {
        fatal = true;
        fatal_message = message("sequence given to a number format in printf() (%s)", directive);
        return false;
    }
    double d = v.kind == Value::whole ? double(v.integer) : v.number;
    if (c == 'e' || c == 'f' || c == 'g') {
        put(formatted(directive, d));
        return true;
    }
    std::string integral = head + "l" + (c == 'x' ? 'X' : c);
    if (v.kind == Value::whole) {
        put(formatted(integral, long(v.integer)));
    } else if (d >= -2147483648.0 && d <= 2147483647.0) {
        put(formatted(integral, long(std::trunc(d))));
    } else if (c == 'd') {
        put(beyond_32_bits(head, std::trunc(d)));
    } else if (d < 0.0 || d > 4294967295.0) {
        fatal = true;
        fatal_message = "number is too big for %x or %o format";
        return false;
    } else {
        put(formatted(integral, long(low_bits(d))));
    }
    return true;
}

void predict() {
    expected.clear();
    fatal = false;
    if (format_is_atom) {
        put(std::string(1, char(format_atom)));
        return;
    }
    size_t next_value = 0;
    std::string literal;
    auto flush = [&] {
        put(literal);
        literal.clear();
    };
    auto add = [&](char c) {
        if (literal.size() == 99) flush();
        literal += c;
    };
    size_t last = format.size() - 1;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = 0;
        if (!character(format[i], &c)) return;
        if (c != '%') {
            add(c);
            continue;
        }
        if (i < last) {
            char after = 0;
            if (!character(format[i + 1], &after)) return;
            if (after == '%') {
                add('%');
                ++i;
                continue;
            }
        }
        if (!values_are_atom && next_value == values.size()) {
            fatal = true;
            fatal_message = "not enough values to print in printf()";
            return;
        }
        flush();
        std::string head = "%";
        for (;;) {
            if (++i > last) {
                fatal = true;
                fatal_message = message("format specifier is incomplete (%s)", head);
                return;
            }
            if (!character(format[i], &c)) return;
            if (!is_flag(c)) break;
            head += c;
        }
        const Value& v = values_are_atom ? values[0] : values[next_value++];
        if (!convert(head, c, v)) return;
    }
    flush();
}

void one_input(const uint8_t* data, size_t size) {
    read_input(data, size);
    predict();
    Object format_object = format_is_atom ? Object(format_atom) : fuzz::text_object(format);
    Object values_object;
    if (values_are_atom) {
        values_object = value_object(values[0]);
    } else {
        rt::SequenceBlock* block = rt::new_sequence(int32_t(values.size()));
        for (size_t i = 0; i < values.size(); ++i) block->elements[i] = value_object(values[i]);
        values_object = rt::sequence_object(block);
    }

    if (fatal) {
        fuzz::expect_fatal(fatal_message);
    } else {
        fuzz::expect_return();
    }
    Object result = rt::printf(-1, format_object, values_object);
    fuzz::step_returned();

    if (!rt::is_sequence(result)) fuzz::finding("printf to -1 returned no sequence");
    std::string got;
    const Object* e = rt::sequence_elements(result);
    for (int32_t i = 0; i < rt::sequence_length(result); ++i) {
        if (!rt::is_integer(e[i]) || e[i] < 0 || e[i] > 255) fuzz::finding("element %d of the result is no character", int(i + 1));
        got += char(e[i]);
    }
    if (got != expected)
        fuzz::finding("printf gave\n\"%s\" (%zu characters), expected\n\"%s\" (%zu)", got.c_str(), got.size(),
                      expected.c_str(), expected.size());
    rt::release_object(result);

    // The same on the console, file number 2: collected into whole lines
    // while printf holds the output, it must show the same text.
    rt::release_object(rt::printf(2, format_object, values_object));
    fuzz::ShadowScreen screen(80, 25);
    screen.write(expected.c_str());
    std::string difference = fuzz::compare_with_console(screen, true);
    if (!difference.empty()) fuzz::finding("printf to the console differs from its text: %s", difference.c_str());
    rt::release_object(format_object);
    rt::release_object(values_object);
    fuzz::check_storage_returned();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::run(data, size, one_input); }
