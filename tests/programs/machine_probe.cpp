// machine_probe - calls machine_func for the dispatcher's process tests.
//
//   machine_probe CODE ARGUMENT [CODE ARGUMENT ...]
//
// Each pair is one call, in order; each result goes to standard output on a
// line of its own. Codes and arguments are written as values:
//
//   12  -1           integers (a number too large for one is a double)
//   16.9  1.0  inf   doubles (a '.', an exponent, inf or nan)
//   {1,{2},3.5}      sequences
//   "crash.txt"      a sequence of character codes
//
// Results are written the same way, doubles with "%.17g" and a ".0" when
// that looks like an integer. A call that changes the reference count of
// its argument, or returns a pointer without a reference, adds a remark
// to the line, since machine_func borrows its arguments.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/runtime.h"

// A refused raw block is a result (0) for the program, not a report.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:allocator_may_return_null=1"; }

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

[[noreturn]] void bad_literal(const char* text) {
    std::fprintf(stderr, "machine_probe: cannot read the value %s\n", text);
    std::exit(2);
}

rt::Object parse(const char*& p, const char* whole);

rt::Object parse_sequence(const char*& p, const char* whole, char close) {
    rt::Object elements[64];
    int32_t n = 0;
    if (close == '"') {
        while (*p != '"') {
            if (*p == '\0' || n == 64) bad_literal(whole);
            elements[n++] = static_cast<unsigned char>(*p++);
        }
        ++p;
    } else {
        while (*p == ' ') ++p;
        if (*p == '}') {
            ++p;
        } else {
            for (;;) {
                if (n == 64) bad_literal(whole);
                elements[n++] = parse(p, whole);
                while (*p == ' ') ++p;
                if (*p == ',') {
                    ++p;
                    continue;
                }
                if (*p != '}') bad_literal(whole);
                ++p;
                break;
            }
        }
    }
    rt::SequenceBlock* block = rt::new_sequence(n);
    for (int32_t i = 0; i < n; ++i) block->elements[i] = elements[i];
    return rt::sequence_object(block);
}

rt::Object parse(const char*& p, const char* whole) {
    while (*p == ' ') ++p;
    if (*p == '{') return parse_sequence(++p, whole, '}');
    if (*p == '"') return parse_sequence(++p, whole, '"');
    const char* start = p;
    char* end = nullptr;
    double value = std::strtod(start, &end);
    if (end == start) bad_literal(whole);
    p = end;
    bool integral_text = std::strcspn(start, ".eEnNiI") >= size_t(end - start);
    if (integral_text && value >= rt::MIN_INTEGER && value <= rt::MAX_INTEGER) return rt::Object(value);
    return rt::new_double(value);
}

rt::Object parse_whole(const char* text) {
    const char* p = text;
    rt::Object x = parse(p, text);
    if (*p != '\0') bad_literal(text);
    return x;
}

void describe(std::string& out, rt::Object x) {
    char text[40];
    if (rt::is_integer(x)) {
        std::snprintf(text, sizeof text, "%d", int(x));
    } else if (rt::is_double(x)) {
        std::snprintf(text, sizeof text, "%.17g", rt::double_value(x));
        if (std::strcspn(text, ".en") == std::strlen(text)) std::strcat(text, ".0");
    } else {
        out += '{';
        for (int32_t i = 0; i < rt::sequence_length(x); ++i) {
            if (i > 0) out += ',';
            describe(out, rt::sequence_elements(x)[i]);
        }
        out += '}';
        return;
    }
    out += text;
}

}  // namespace

int main(int argc, char** argv) {
    rt::lifecycle_state.module_instance = rt::platform::module_base();  // as the program entry does
    rt::runtime_startup(routine_table, 1000);
    for (int i = 1; i + 1 < argc; i += 2) {
        rt::Object code = parse_whole(argv[i]);
        rt::Object argument = parse_whole(argv[i + 1]);
        int32_t count_before = rt::is_pointer(argument) ? rt::count_of(argument) : 0;
        rt::Object result = rt::machine_func(code, argument);
        std::string line;
        describe(line, result);
        // A service that returns its own argument hands out one more reference to it.
        int32_t count_expected = count_before + (result == argument ? 1 : 0);
        if (rt::is_pointer(argument) && rt::count_of(argument) != count_expected) line += " (argument count changed)";
        if (rt::is_pointer(result) && rt::count_of(result) < 1) line += " (result has no reference)";
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    rt::exit_program(0);
}
