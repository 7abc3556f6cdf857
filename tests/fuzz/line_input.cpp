// line_input.cpp - fuzz target: read_line over files and the console, with
// open and close_file between, against a model of the file table and of
// each source: a file's bytes up to and including each line feed, lines of
// any length whole, -1 at the end; the console's line editing (backspace,
// Enter, as if Enter was pressed when no key is left), from the device
// "con" and from standard input as the console.
//
// Input lines:
//   tK TEXT     fixture K (0 to 3) gets the bytes TEXT at its end
//   n K         fixture K gets a line feed at its end
//   l K N C     fixture K gets N (below 5000) bytes C at its end
//   o K M       opens fixture K with mode M: "r", "rb", "u", "ub"; K 4 is
//               the file "out", opened "w", and K 5 a file that is not there
//   C           opens the device "con" with "r"
//   r F         read_line(F)
//   R F         read_line(F as a double 0.7 further from 0)
//   S           read_line({3}), a sequence
//   c F         close_file(F), for F from 3 on
//   kTEXT       the keys of the bytes TEXT are typed on the console: 13 is
//               Enter, 8 backspace
//   s           from now on standard input is the console, as on a terminal
// A fixture's file is written when it is opened while no open file has it,
// so that every stream on it reads what was written then. Standard input
// is read only while it is the console: otherwise it is the fuzzer's own.
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/console_host.h"
#include "runtime/runtime.h"
#include "support/harness.h"
#include "support/input.h"
#include "support/scratch_folder.h"

namespace {

using rt::Object;

constexpr int fixtures = 4;
constexpr int out_file = 4, missing_file = 5;
const char* const file_names[] = {"a", "b", "c", "d", "out", "missing"};
constexpr const char* read_modes[] = {"r", "rb", "u", "ub"};

// The console collects at most this many characters of a line.
constexpr size_t console_line_limit = 4094;

// What a file number of the table is to the model.
struct Entry {
    enum Kind { closed, fixture, out, console } kind = closed;
    int fixture_number = 0;
    size_t position = 0;
};

// Static like everything a step may outlive: a fatal error ends the run
// without the destructors of the frames it leaves.
std::string folder;
std::string pending[fixtures];  // what each fixture holds in the model
std::string written[fixtures];  // what its file held when last written
Entry entries[rt::file_table_size];
std::deque<uint8_t> keys;        // typed and not yet read
bool stdin_console = false;
bool screen_used = false;
std::string expected, message;

std::string path_of(int k) { return folder + "/" + file_names[k]; }

Object text_object(const std::string& text) {
    rt::SequenceBlock* block = rt::new_sequence(int32_t(text.size()));
    for (size_t i = 0; i < text.size(); ++i) block->elements[i] = uint8_t(text[i]);
    return rt::sequence_object(block);
}

// Before a step that must end the program: the console as the fatal frame
// needs it, blank with the cursor at the top (typed lines are echoed), and
// no keys typed ahead, which the pause after the report would read and echo.
void before_fatal(const std::string& text) {
    if (screen_used) {
        rt::blank_screen();
        screen_used = false;
    }
    rt::platform::ConsoleHandle input = rt::platform::open_console_file("CONIN$");
    rt::platform::InputRecord r;
    uint32_t n = 0;
    while (rt::platform::peek_console_input(input, &r, 1, &n) && n == 1) rt::platform::read_console_input(input, &r, 1, &n);
    keys.clear();
    fuzz::expect_fatal(text);
}

// ---------------------------------------------------------------------------
// Opening and closing.

void open_step(int k, int64_t m) {
    std::string mode = k == out_file ? "w" : read_modes[((m % 4) + 4) % 4];
    int32_t n = 3;
    while (n < rt::file_table_size && entries[n].kind != Entry::closed) ++n;
    if (n == rt::file_table_size) {
        before_fatal("can't open -- too many open files");
    } else {
        fuzz::expect_return();
    }
    if (k < fixtures) {
        bool open_elsewhere = false;
        for (const Entry& e : entries) open_elsewhere |= e.kind == Entry::fixture && e.fixture_number == k;
        if (!open_elsewhere) {
            std::FILE* f = std::fopen(path_of(k).c_str(), "wb");
            if (f == nullptr) fuzz::finding("cannot write fixture %d", k);
            std::fwrite(pending[k].data(), 1, pending[k].size(), f);
            std::fclose(f);
            written[k] = pending[k];
        }
    }
    Object name = text_object(path_of(k)), mode_object = text_object(mode);
    Object got = rt::open(name, mode_object);
    fuzz::step_returned();
    rt::release_object(name);
    rt::release_object(mode_object);
    if (k == missing_file) {
        if (got != -1) fuzz::finding("open of a missing file gave %d", int(got));
        return;
    }
    if (got != n) fuzz::finding("open gave %d, expected file number %d", int(got), int(n));
    entries[n] = {k == out_file ? Entry::out : Entry::fixture, k, 0};
}

void open_console() {
    int32_t n = 3;
    while (n < rt::file_table_size && entries[n].kind != Entry::closed) ++n;
    if (n == rt::file_table_size) {
        before_fatal("can't open -- too many open files");
    } else {
        fuzz::expect_return();
    }
    Object name = text_object("con"), mode = text_object("r");
    Object got = rt::open(name, mode);
    fuzz::step_returned();
    rt::release_object(name);
    rt::release_object(mode);
    if (got != n) fuzz::finding("open of con gave %d, expected file number %d", int(got), int(n));
    entries[n] = {Entry::console, 0, 0};
}

void close_step(int64_t f) {
    if (f < 3 || f >= rt::file_table_size) return;
    rt::close_file(Object(f));
    entries[f] = {};
}

// ---------------------------------------------------------------------------
// Reading.

// The console's next line as read_line gives it: the typed characters up to
// Enter, edited by backspace, or all that is left when no Enter comes; then
// the line feed.
std::string console_line() {
    std::string line;
    while (!keys.empty()) {
        uint8_t c = keys.front();
        keys.pop_front();
        if (c == '\r') break;
        if (c == 0) continue;
        if (c == '\b') {
            if (!line.empty()) line.pop_back();
            continue;
        }
        if (line.size() < console_line_limit) line += char(c);
    }
    return line + "\n";
}

// The message of file number n's checks when read_line may not read it,
// "" when it may.
std::string refusal(int64_t n) {
    if (n < 0 || n >= rt::file_table_size) {
        char text[64];
        std::snprintf(text, sizeof text, "bad file number (%ld)", long(n));
        return text;
    }
    if (n == 1 || n == 2) return "wrong file mode for attempted operation";
    if (n == 0) return "";
    const Entry& e = entries[n];
    if (e.kind == Entry::closed) {
        char text[64];
        std::snprintf(text, sizeof text, "file number %d is not open", int(n));
        return text;
    }
    if (e.kind == Entry::out) return "wrong file mode for attempted operation";
    return "";
}

void read_step(int64_t f, bool as_double) {
    int64_t n = f;
    Object fn;
    if (as_double) {
        double d = f < 0 ? double(f) - 0.7 : double(f) + 0.7;
        n = int64_t(std::trunc(d));
        fn = rt::new_double(d);
    } else {
        if (f < rt::MIN_INTEGER || f > rt::MAX_INTEGER) return;
        fn = Object(f);
    }
    if (n == 0 && !stdin_console) {
        rt::release_object(fn);
        return;
    }
    message = refusal(n);
    if (as_double && (n < INT32_MIN || n > INT32_MAX)) {
        char text[64];
        std::snprintf(text, sizeof text, "bad file number (%.0f)", rt::double_value(fn));
        message = text;
    }
    int32_t got_text_column = 0;
    bool from_console = false;
    Object got;
    if (!message.empty()) {
        before_fatal(message);
        got = rt::read_line(fn);
        fuzz::step_returned();
    } else {
        fuzz::expect_return();
        Entry& e = entries[n];
        from_console = n == 0 || e.kind == Entry::console;
        if (from_console) {
            expected = console_line();
        } else {
            const std::string& bytes = written[e.fixture_number];
            size_t end = bytes.find('\n', e.position);
            end = end == std::string::npos ? bytes.size() : end + 1;
            expected = bytes.substr(e.position, end - e.position);
            e.position = end;
        }
        got = rt::read_line(fn);
        fuzz::step_returned();
        got_text_column = rt::console_state.text_column;
    }
    rt::release_object(fn);
    if (expected.empty()) {
        if (got != -1) fuzz::finding("read_line at the end gave %d, expected -1", int(got));
        return;
    }
    if (from_console) screen_used = true;
    if (!rt::is_sequence(got) || rt::sequence_length(got) != int32_t(expected.size()))
        fuzz::finding("read_line gave %s of %d elements, expected a line of %zu", rt::is_sequence(got) ? "a sequence" : "an atom",
                      rt::is_sequence(got) ? int(rt::sequence_length(got)) : 0, expected.size());
    const Object* e = rt::sequence_elements(got);
    for (size_t i = 0; i < expected.size(); ++i)
        if (e[i] != uint8_t(expected[i]))
            fuzz::finding("element %zu of the line is %d, expected %d", i + 1, int(e[i]), int(uint8_t(expected[i])));
    if (rt::count_of(got) != 1) fuzz::finding("the line has count %d", int(rt::count_of(got)));
    if (from_console && got_text_column != 1) fuzz::finding("text_column is %d after a console line", int(got_text_column));
    rt::release_object(got);
}

// ---------------------------------------------------------------------------

void type_keys(std::string_view text) {
    rt::platform::ConsoleHandle input = rt::platform::open_console_file("CONIN$");
    for (unsigned char c : text) {
        rt::platform::InputRecord r{rt::platform::key_event, true, 1, 0, c, 0};
        if (c == '\r') r.virtual_key = rt::platform::vk_return;
        if (c == '\b') r.virtual_key = rt::platform::vk_back;
        uint32_t written = 0;
        if (!rt::platform::write_console_input(input, &r, 1, &written) || written != 1) return;  // the queue is full
        keys.push_back(c);
    }
}

int fixture_of(int64_t k, int limit) { return int(((k % limit) + limit) % limit); }

void one_input(const uint8_t* data, size_t size) {
    if (folder.empty()) folder = fuzz::make_scratch_folder();
    for (int k = 0; k < fixtures; ++k) {
        pending[k].clear();
        written[k].clear();
        std::remove(path_of(k).c_str());
    }
    for (Entry& e : entries) e = {};
    keys.clear();
    stdin_console = false;
    screen_used = false;
    rt::ensure_console();

    fuzz::Lines lines(data, size);
    std::string_view line;
    for (int steps = 0; steps < 300 && lines.next(&line); ++steps) {
        if (line.empty()) continue;
        fuzz::Numbers args(line.substr(1));
        switch (line[0]) {
            case 't':
                if (line.size() >= 2 && line[1] >= '0' && line[1] < '0' + fixtures)
                    pending[line[1] - '0'].append(line.substr(std::min<size_t>(3, line.size())));
                break;
            case 'n': pending[fixture_of(args.next(), fixtures)] += '\n'; break;
            case 'l': {
                int k = fixture_of(args.next(), fixtures);
                int64_t n = args.next() % 5000, c = args.next();
                if (n > 0) pending[k].append(size_t(n), char(c));
                break;
            }
            case 'o': {
                int k = fixture_of(args.next(), 6);
                open_step(k, args.next());
                break;
            }
            case 'C': open_console(); break;
            case 'r': read_step(args.next(), false); break;
            case 'R': read_step(args.next(), true); break;
            case 'S': {
                Object fn = text_object("\3");
                before_fatal("file number must be an atom");
                rt::read_line(fn);
                fuzz::step_returned();
                break;
            }
            case 'c': close_step(args.next()); break;
            case 'k': type_keys(line.substr(1)); break;
            case 's':
                rt::console_state.input_handle = rt::platform::open_console_file("CONIN$");
                rt::console_state.stdin_is_console = true;
                stdin_console = true;
                break;
            default: break;
        }
    }
    for (int32_t n = 3; n < rt::file_table_size; ++n) rt::close_file(n);
    fuzz::check_storage_returned();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::run(data, size, one_input); }
