// print.cpp - fuzz target: print_value and print_with_limits of random
// atoms and nested, shared sequences, to a file and to the console, against
// a model of the printer written from its rules: numbers by "%ld" and
// "%.10g", braces and commas, a line broken before a brace or after a comma
// that would pass the margin, "..." when no line is left, and the character
// forms of 32 to 127 except on standard error.
//
// Steps, beside the common ones of sequence_program.h:
//   P I F S            print_value(file number by F, variable I, screen lines
//                      when S is odd)
//   W I L M C D        print_with_limits(variable I) with lines L, margin M
//                      and start column C, to the file's stream (D even) or
//                      to standard error (D odd)
// F picks the file number: 0 the file, 1 file number 2 (the console), 2
// the file's number as a double 0.7 higher, 3 file number 0 (reading
// only), 4 file number 7 (not open), 5 file number 25, 6 a sequence, 7 -1.
// The file is opened with open at the start of each input; after every
// print it must hold what the model printed, and the console must show
// what the model printed to it.
#include <cstdio>
#include <string>

#include "platform/linux/console_model.h"
#include "runtime/runtime.h"
#include "support/harness.h"
#include "support/input.h"
#include "support/scratch_folder.h"
#include "support/sequence_program.h"
#include "support/shadow_screen.h"

namespace {

using fuzz::SequenceProgram;
using fuzz::Value;
using rt::Object;

SequenceProgram program;

// Static like everything a step may outlive: a fatal error ends the run
// without the destructors of the frames it leaves.
std::string folder, path;
Object file_number;          // the file's number from open
std::string file_text;       // what the file must hold
fuzz::ShadowScreen screen(80, 25);
bool screen_used = false;
std::string message, printed, got;

// ---------------------------------------------------------------------------
// The model of the printer.

struct Printer {
    int64_t lines_left;
    int64_t margin;
    int64_t column;
    bool char_forms;
    std::string* out;

    void line_check(int64_t n) {
        if (lines_left == 0) return;
        if (column + n > margin) {
            if (--lines_left == 0) {
                *out += "...";
                column = -1;
            } else {
                column = 0;
                *out += "\n";
            }
        }
    }

    void print(const Value& v) {
        if (lines_left == 0) return;
        char text[64];
        if (v.kind == Value::whole) {
            int n = std::snprintf(text, sizeof text, "%ld", long(v.integer));
            *out += text;
            column += n;
            if (char_forms && v.integer >= 32 && v.integer <= 127) {
                *out += '\'';
                *out += char(v.integer);
                *out += '\'';
                column += 3;
            }
            return;
        }
        if (v.kind == Value::real) {
            int n = std::snprintf(text, sizeof text, "%.10g", v.number);
            *out += text;
            column += n;
            return;
        }
        line_check(1);
        if (column == -1) return;
        *out += "{";
        column += 1;
        for (size_t k = 0; k < v.elements.size(); ++k) {
            print(v.elements[k]);
            if (column == -1) return;
            if (k + 1 == v.elements.size()) break;
            *out += ",";
            column += 1;
            line_check(6);
            if (column == -1) return;
        }
        *out += "}";
        column += 1;
    }
};

// ---------------------------------------------------------------------------
// Checks.

void check_file() {
    std::fflush(rt::io_state.file_table[3].stream);
    got.clear();
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) got.append(buffer, n);
        std::fclose(f);
    }
    if (got != file_text)
        fuzz::finding("the file holds\n\"%s\"\n(%zu bytes), expected\n\"%s\"\n(%zu)", got.c_str(), got.size(),
                      file_text.c_str(), file_text.size());
}

void check_screen(const std::string& text) {
    screen.write(text.c_str());
    std::string difference = fuzz::compare_with_console(screen, true);
    if (!difference.empty()) fuzz::finding("the console differs from the print \"%s\": %s", text.c_str(), difference.c_str());
}

// Before a step that must end the program: the console as the fatal frame
// needs it, blank with the cursor at the top.
void before_fatal(const std::string& text) {
    if (screen_used) {
        rt::blank_screen();
        screen_used = false;
    }
    fuzz::expect_fatal(text);
}

// ---------------------------------------------------------------------------
// Steps.

void print_value(int i, int64_t form, bool screen_lines) {
    Object fn;
    bool to_file = false;
    message.clear();
    switch (((form % 8) + 8) % 8) {
        case 0: fn = file_number, to_file = true; break;
        case 1: fn = 2; break;
        case 2: fn = rt::new_double(double(file_number) + 0.7), to_file = true; break;
        case 3: fn = 0, message = "wrong file mode for attempted operation"; break;
        case 4: fn = 7, message = "file number 7 is not open"; break;
        case 5: fn = 25, message = "bad file number (25)"; break;
        case 6: fn = fuzz::object_of(fuzz::sequence_value({fuzz::integer_value(3)})), message = "file number must be an atom"; break;
        default: fn = -1, message = "bad file number (-1)"; break;
    }
    if (!message.empty()) {
        before_fatal(message);
    } else {
        fuzz::expect_return();
    }
    printed.clear();
    int64_t margin = screen_lines ? rt::console_state.screen_columns - 8 : INT32_MAX;
    Printer{INT32_MAX, margin, 0, false, &printed}.print(program.model[i]);
    if (screen_lines) printed += "\n";
    rt::print_value(fn, program.var[i], screen_lines);
    fuzz::step_returned();
    rt::release_object(fn);
    if (to_file) {
        file_text += printed;
        check_file();
    } else {
        screen_used = true;
        check_screen(printed);
    }
}

void print_with_limits(int i, int64_t lines, int64_t margin, int64_t column, bool to_console) {
    auto bounded = [](int64_t n) { return int32_t(n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : n); };
    int32_t l = bounded(lines), m = bounded(margin), c = bounded(column);
    printed.clear();
    Printer{l, m, c, !to_console, &printed}.print(program.model[i]);
    fuzz::expect_return();
    rt::print_with_limits(to_console ? stderr : rt::io_state.file_table[3].stream, program.var[i], l, m, c);
    fuzz::step_returned();
    if (to_console) {
        screen_used = true;
        check_screen(printed);
    } else {
        file_text += printed;
        check_file();
    }
}

void step(char letter, fuzz::Numbers& args) {
    int i = SequenceProgram::variable(args.next());
    switch (letter) {
        case 'P': {
            int64_t form = args.next();
            print_value(i, form, args.next() % 2 != 0);
            return;
        }
        case 'W': {
            int64_t lines = args.next(), margin = args.next(), column = args.next();
            print_with_limits(i, lines, margin, column, args.next() % 2 != 0);
            return;
        }
        default: return;
    }
}

void one_input(const uint8_t* data, size_t size) {
    if (folder.empty()) {
        folder = fuzz::make_scratch_folder();
        path = folder + "/printed";
    }
    Object name = rt::new_string(path.c_str());
    Object mode = rt::new_string("w");
    file_number = rt::open(name, mode);
    rt::release_object(name);
    rt::release_object(mode);
    if (file_number != 3) fuzz::finding("open gave %d for the file", int(file_number));
    file_text.clear();
    rt::ensure_console();
    screen = fuzz::ShadowScreen(rt::platform::console::model.width, rt::platform::console::model.height);
    screen_used = false;
    program.run(data, size, step);
    rt::close_file(file_number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::run(data, size, one_input); }
