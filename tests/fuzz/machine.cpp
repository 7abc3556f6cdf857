// machine.cpp - fuzz target: machine_func with random service codes and
// argument shapes, against a model of what each service must do with them:
// its result, or the fatal error it must end with. After every step that
// returns, the result must be sound, the argument's reference counts as they
// were (less what a service keeps), and at the end all storage given back.
//
// Each input line is one step:
//   CODE ARGUMENT   machine_func(CODE, ARGUMENT). CODE is a number (the
//                   integer), "d N" (the double N + 0.5, or N - 0.5 below
//                   0), "D N M" (the double N * 2^32 + M) or "s N" (the
//                   sequence {N}).
//   C K R W...      calls call-back entry K of this input (the K-th one
//                   service 52 made) with the 32-bit words W; its routine
//                   returns R: R mod 4 gives an integer R / 4, the double
//                   R / 4 + 0.5, the double -(R / 4) - 0.5 or a sequence.
// An ARGUMENT is one of:
//   N          an integer (a double beyond the integer range)
//   f X        the double that strtod reads from X
//   [A A ...]  a sequence of arguments (the "]" may be left out at the end)
//   "TEXT"     a sequence of the bytes of TEXT (0xFE an element that is a
//              sequence, 0xFF c the double c + 0.25)
//   *N:A       a sequence of N elements, each the same shared A
//   @K+N       the address of raw block K of this input (from service 16),
//              plus N bytes
//   L K        library name K of a fixed list: one that loads, one that
//              does not exist, another that loads
//   H K        the handle of library K of the list, once loaded
// A missing argument is the integer 0.
//
// What would reach outside the run is left out: sleeping for more than 0
// seconds, freeing, copying or filling anywhere but in the raw blocks the
// input got from service 16, loading any library but those of the list,
// seeking, locking and where on the fuzzer's own files 0 to 2, and names
// (of dir, the current directory and the error file) outside the target's
// own folder: there every separator of a name becomes "_", names starting
// with ".." are left out, and the error file's name is made a name in the
// folder. At the start of each input files 3 ("data", mode "u"), 4
// ("notes", "r") and 5 ("out", "w") are open and the folder is the current
// directory.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/process.h"
#include "runtime/runtime.h"
#include "support/harness.h"
#include "support/input.h"
#include "support/scratch_folder.h"
#include "support/sequence_program.h"
#include "support/text_elements.h"

namespace {

using rt::Object;

// ---------------------------------------------------------------------------
// Arguments: the value the model reasons about, and its Object.

struct Arg {
    enum Kind { whole, real, sequence } kind = whole;
    int32_t integer = 0;
    double number = 0;
    std::vector<Arg> elements;
    // A sequence of shared copies of one element: elements holds just that
    // one, repeated this many times.
    int32_t repeated = 0;

    int32_t length() const { return repeated > 0 ? repeated : int32_t(elements.size()); }
    const Arg& element(int32_t k) const { return repeated > 0 ? elements[0] : elements[size_t(k)]; }
};

Arg whole(int64_t n) {
    Arg a;
    if (n >= rt::MIN_INTEGER && n <= rt::MAX_INTEGER) {
        a.integer = int32_t(n);
    } else {
        a.kind = Arg::real;
        a.number = double(n);
    }
    return a;
}

Arg real(double d) {
    Arg a;
    a.kind = Arg::real;
    a.number = d;
    return a;
}

Arg text_arg(const std::vector<fuzz::Element>& text) {
    Arg a;
    a.kind = Arg::sequence;
    for (const fuzz::Element& e : text) {
        if (e.kind == fuzz::Element::sequence) {
            Arg empty;
            empty.kind = Arg::sequence;
            a.elements.push_back(empty);
        } else if (e.kind == fuzz::Element::real) {
            a.elements.push_back(real(e.code + 0.25));
        } else {
            a.elements.push_back(whole(e.code));
        }
    }
    return a;
}

Arg text_arg(const std::string& text) {
    Arg a;
    a.kind = Arg::sequence;
    for (unsigned char c : text) a.elements.push_back(whole(c));
    return a;
}

// An atom as the unsigned_to_atom rule makes it.
Arg unsigned_arg(uint32_t word) { return word <= uint32_t(rt::MAX_INTEGER) ? whole(word) : real(double(word)); }

Object object_of(const Arg& a) {
    switch (a.kind) {
        case Arg::whole: return a.integer;
        case Arg::real: return rt::new_double(a.number);
        case Arg::sequence: break;
    }
    int32_t n = a.length();
    rt::SequenceBlock* block = rt::new_sequence(n);
    if (a.repeated > 0) {
        Object shared = object_of(a.elements[0]);
        for (int32_t k = 0; k < n; ++k) {
            if (k > 0) rt::add_reference(shared);
            block->elements[k] = shared;
        }
    } else {
        for (int32_t k = 0; k < n; ++k) block->elements[k] = object_of(a.elements[size_t(k)]);
    }
    return rt::sequence_object(block);
}

// The run time's integer of an atom: a double truncated toward zero, the
// low 32 bits of the 64-bit integer kept (0 beyond 64 bits).
int32_t integer_of(const Arg& a) {
    if (a.kind == Arg::whole) return a.integer;
    double d = a.number;
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0)) return 0;
    return int32_t(uint32_t(uint64_t(int64_t(d))));
}

// ---------------------------------------------------------------------------
// The world of one input.

// The target's folder and its fixture: the three files that are open, and
// a folder with another inside it.
std::string folder, start_directory;
const char* const fixture_names[] = {"data", "notes", "out", "sub"};
constexpr uint32_t data_size = 100, notes_size = 10;

// A raw block that service 16 gave, with what the model knows of its bytes
// (-1: not known, as the heap left it).
struct RawBlock {
    uint32_t address, size;
    std::vector<int16_t> bytes;
};

// The libraries a name of the list loads: a library name, one that no
// system has, and another.
const char* const library_names[] = {"libm.so.6", "libthrumble-not-there.so.1", "libc.so.6"};

// Static: a fatal error ends the run without the destructors of the frames
// it leaves.
std::vector<RawBlock> raw_blocks;
std::vector<uint32_t> entries;                 // call-back entries made in this input
std::vector<int32_t> entry_routines;           // and the routine of each
uint32_t library_handles[3];                   // 0 until loaded in this input
std::set<uint32_t> loaded_handles;             // every handle loaded since the run's start-up
uint64_t position[rt::file_table_size];        // of files 3 to 5
bool open_file[rt::file_table_size];
std::string current;                           // the current directory
bool error_file_renamed = false;
std::string message;
Arg argument;

// Call-back entries are never freed: a process makes this many at most.
constexpr int32_t entry_limit = 20000;
int32_t entries_in_process = 0;

// Raw blocks, in bytes, that an input may hold at once (the model keeps a
// copy of each); a larger request is left out, unless it is larger than the
// harness's heap gives.
constexpr uint64_t raw_limit = 8u << 20;

std::string absolute(const std::string& name) {
    std::error_code error;
    std::filesystem::path p = std::filesystem::weakly_canonical(name, error);
    return error ? name : p.string();
}

void make_file(const std::string& name, uint32_t size) {
    std::FILE* f = std::fopen(name.c_str(), "w");
    if (f == nullptr) fuzz::finding("cannot make the fixture file %s", name.c_str());
    for (uint32_t k = 0; k < size; ++k) std::fputc('a' + int(k % 26), f);
    std::fclose(f);
}

void make_folder() {
    folder = fuzz::make_scratch_folder(&start_directory);
    make_file(folder + "/data", data_size);
    make_file(folder + "/notes", notes_size);
    make_file(folder + "/out", 0);
    std::filesystem::create_directories(folder + "/sub/deeper");
}

// What a run leaves outside the run time is put right: the current
// directory, and the folder after reports went to a renamed error file
// (which may have been one of the fixture's files).
void tidy() {
    if (chdir(start_directory.c_str()) != 0) fuzz::finding("cannot go back to %s", start_directory.c_str());
    if (!error_file_renamed) return;
    std::error_code ignored;
    std::set<std::string> keep(std::begin(fixture_names), std::end(fixture_names));
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (keep.count(entry.path().filename().string()) == 0) std::filesystem::remove_all(entry.path(), ignored);
    make_file(folder + "/data", data_size);
    make_file(folder + "/notes", notes_size);
    make_file(folder + "/out", 0);
    error_file_renamed = false;
}

Object text_object(const std::string& s) { return object_of(text_arg(s)); }

void start_input() {
    if (folder.empty()) {
        make_folder();
        fuzz::at_end_of_run(tidy);
    }
    if (chdir(folder.c_str()) != 0) fuzz::finding("cannot enter %s", folder.c_str());
    current = folder;
    raw_blocks.clear();
    entries.clear();
    entry_routines.clear();
    for (uint32_t& h : library_handles) h = 0;
    loaded_handles.clear();
    for (bool& o : open_file) o = false;
    const char* const opened[][2] = {{"data", "u"}, {"notes", "r"}, {"out", "w"}};
    for (int k = 0; k < 3; ++k) {
        Object name = text_object(opened[k][0]), mode = text_object(opened[k][1]);
        Object fn = rt::open(name, mode);
        rt::release_object(name);
        rt::release_object(mode);
        if (fn != 3 + k) fuzz::finding("the fixture file %s opened as %d", opened[k][0], int(fn));
        open_file[fn] = true;
        position[fn] = 0;
    }
}

// ---------------------------------------------------------------------------
// Reading an input line.

struct Reader {
    std::string_view text;
    size_t at = 0;
    int nodes = 0;  // bounds the work of one argument

    bool end() {
        while (at < text.size() && (text[at] == ' ' || text[at] == ',')) ++at;
        return at >= text.size();
    }
    bool digit() const { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }
    int64_t number() {
        end();
        bool negative = at < text.size() && text[at] == '-';
        if (negative) ++at;
        int64_t n = 0;
        int digits = 0;
        for (; digit(); ++at)
            if (digits++ < 18) n = n * 10 + (text[at] - '0');
        return negative ? -n : n;
    }

    Arg argument(int depth) {
        if (end() || ++nodes > 4000) return whole(0);
        char c = text[at];
        if (c == '-' || digit()) return whole(number());
        ++at;
        switch (c) {
            case 'f': {
                end();
                std::string rest(text.substr(at, 40));
                char* stop = nullptr;
                double d = std::strtod(rest.c_str(), &stop);
                at += size_t(stop - rest.c_str());
                return real(d);
            }
            case '[': {
                Arg s;
                s.kind = Arg::sequence;
                while (!end() && text[at] != ']' && s.elements.size() < 64)
                    s.elements.push_back(depth < 4 ? argument(depth + 1) : whole(number()));
                if (at < text.size() && text[at] == ']') ++at;
                return s;
            }
            case '"': {
                size_t close = text.find('"', at);
                if (close == std::string_view::npos) close = text.size();
                Arg s = text_arg(fuzz::elements_of(text.substr(at, close - at)));
                at = close < text.size() ? close + 1 : close;
                return s;
            }
            case '*': {
                int64_t n = number();
                if (at < text.size() && text[at] == ':') ++at;
                Arg s;
                s.kind = Arg::sequence;
                s.elements.push_back(depth < 4 ? argument(depth + 1) : whole(0));
                s.repeated = int32_t(n < 0 ? 0 : n > 1100 ? 1100 : n);
                if (s.repeated == 0) s.elements.clear();
                return s;
            }
            case '@': {
                int64_t k = number();
                int64_t offset = 0;
                if (at < text.size() && text[at] == '+') offset = number();
                if (raw_blocks.empty()) return whole(0);
                uint32_t address = raw_blocks[size_t(k % int64_t(raw_blocks.size()) + int64_t(raw_blocks.size())) %
                                              raw_blocks.size()]
                                       .address;
                return unsigned_arg(address + uint32_t(offset));
            }
            case 'L': return text_arg(library_names[size_t(number() % 3 + 3) % 3]);
            case 'H': return unsigned_arg(library_handles[size_t(number() % 3 + 3) % 3]);
            default: return argument(depth);
        }
    }
};

// ---------------------------------------------------------------------------
// The model: what each service must do with its argument.

// What a step must do: end with message (fatal), return, or not be run.
enum class Outcome { returns, fatal, skipped };

std::string formatted(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* pattern, ...) {
    char text[1040];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Each check sets message and returns false when the argument fails it.
bool integer(const Arg& a, int32_t* n) {
    if (a.kind == Arg::sequence) return message = "an integer was expected, not a sequence", false;
    *n = integer_of(a);
    return true;
}

bool named_integer(const char* name, const Arg& a, int32_t* n) {
    if (a.kind == Arg::sequence) return message = formatted("%s: an integer was expected, not a sequence", name), false;
    *n = integer_of(a);
    return true;
}

bool elements(const char* service, const Arg& a, int32_t count) {
    if (a.kind == Arg::sequence && a.length() >= count) return true;
    message = formatted("%s: the argument must be a sequence of %d element%s", service, int(count), count == 1 ? "" : "s");
    return false;
}

bool a_sequence(const char* service, const Arg& a) {
    if (a.kind == Arg::sequence) return true;
    message = formatted("%s: the argument must be a sequence", service);
    return false;
}

// The text of a sequence: each element's low 8 bits, zeros included (a
// name with a character 0 inside is refused, never cut short).
bool text_of(const Arg& a, std::string* text) {
    text->clear();
    for (int32_t k = 0; k < a.length(); ++k) {
        const Arg& e = a.element(k);
        if (e.kind == Arg::sequence) return message = "sequence found inside character string", false;
        *text += char(integer_of(e));
    }
    return true;
}

bool holds_zero(const std::string& text) { return text.find('\0') != std::string::npos; }

// File number checks: check_file_number, then the entry's mode.
bool file_number(const Arg& a, int32_t* n) {
    if (a.kind == Arg::sequence) return message = "file number must be an atom", false;
    if (a.kind == Arg::real) {
        double d = a.number;
        if (!(d > -2147483649.0 && d < 2147483648.0)) return message = formatted("bad file number (%.0f)", d), false;
        *n = int32_t(d);
    } else {
        *n = a.integer;
    }
    if (*n < 0 || *n >= rt::file_table_size) return message = formatted("bad file number (%ld)", long(*n)), false;
    return true;
}

bool open_number(const Arg& a, uint32_t wanted, int32_t* n) {
    if (!file_number(a, n)) return false;
    uint32_t bits = rt::io_state.file_table[*n].mode_bits;
    if (bits & wanted) return true;
    if (bits == 0) return message = formatted("file number %d is not open", int(*n)), false;
    return message = "wrong file mode for attempted operation", false;
}

// The byte range of lock_file and unlock_file.
bool byte_range(const Arg& a, const char* wrong, uint32_t* first, uint32_t* last) {
    if (a.kind != Arg::sequence || (a.length() != 0 && a.length() != 2)) return message = wrong, false;
    if (a.length() == 0) {
        *first = 0;
        *last = 4294967294u;
        return true;
    }
    int32_t f, l;
    if (!integer(a.element(0), &f) || !integer(a.element(1), &l)) return false;
    *first = uint32_t(f);
    *last = uint32_t(l);
    return true;
}

// A name for the target's folder: its separators made "_"; false (the step
// left out) for a name starting with "..", which would lead out of it.
bool folder_name(Arg* a) {
    for (int32_t k = 0; k < a->length(); ++k) {
        Arg& e = a->repeated > 0 ? a->elements[0] : a->elements[size_t(k)];
        if (e.kind == Arg::sequence) continue;
        char c = char(integer_of(e));
        if (c == '/' || c == '\\') e = whole('_');
    }
    std::string text;
    std::string saved = message;
    bool plain = text_of(*a, &text);
    message = saved;
    return !(plain && text.compare(0, 2, "..") == 0);
}

bool raw_range(uint32_t address, uint32_t count, RawBlock** block) {
    for (RawBlock& b : raw_blocks)
        if (address >= b.address && uint64_t(address - b.address) + count <= b.size) return *block = &b, true;
    return false;
}

// What a step's result must be, where the model knows it.
struct Expected {
    bool known = false;
    Arg value;
};

const char* const unsupported[] = {nullptr, nullptr, "draw_line()", "palette()", "pixel()", nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, "draw_line()", nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, "ellipse()", nullptr, nullptr, "get_pixel()", nullptr, nullptr,
                                   nullptr, nullptr, nullptr, "all_palette()", "get_display_page()",
                                   "set_display_page()", nullptr, nullptr, "allocate_low()", "free_low()",
                                   "dos_interrupt()", nullptr, "use_vesa()"};

Outcome predict(int32_t code, Arg& a, Expected* expected) {
    message.clear();
    expected->known = false;
    auto result = [&](Arg v) {
        expected->known = true;
        expected->value = v;
        return Outcome::returns;
    };
    auto fatal = [] { return Outcome::fatal; };
    int32_t n, m, k;
    std::string text;
    if (code < 1 || code > 64 || (code >= 39 && code <= 41)) {
        message = formatted("machine(%d,...) not supported", int(code));
        return fatal();
    }
    if (code <= 36 && unsupported[code] != nullptr) {
        message = formatted("%s is not supported in Quenby for WIN32", unsupported[code]);
        return fatal();
    }
    switch (code) {
        case 1: case 15: case 24: case 38: return result(whole(1));
        case 30: case 43: return result(whole(0));
        case 14: return result(whole(-1));
        case 53: return result(whole(2));
        case 55:
            return result(unsigned_arg(uint32_t(uintptr_t(rt::lifecycle_state.module_instance))));
        case 54: return result(whole(1));
        case 13: case 25: case 26: return Outcome::returns;
        case 5: return integer(a, &n) ? result(whole(0)) : fatal();
        case 6: case 7: case 9: case 10: case 35: case 42: return integer(a, &n) ? result(whole(1)) : fatal();
        case 12: return integer(a, &n) ? Outcome::returns : fatal();
        case 31:
            if (!integer(a, &n)) return fatal();
            if (n != 0) return message = "set_active_page is not supported in Quenby for WIN32", fatal();
            return result(whole(1));
        case 37: return a_sequence("machine(37,...)", a) ? result(whole(1)) : fatal();
        case 64:
            if (!integer(a, &n)) return fatal();
            return n > 0 ? Outcome::skipped : result(whole(1));
        case 8:
            if (!elements("scroll_lines", a, 3)) return fatal();
            for (int32_t e = 0; e < 3; ++e)
                if (!integer(a.element(e), &n)) return fatal();
            return result(whole(1));
        case 58:
            if (!elements("read_screen_position", a, 2)) return fatal();
            if (!integer(a.element(0), &n) || !integer(a.element(1), &n)) return fatal();
            return Outcome::returns;
        case 59:
            if (!elements("put_screen_char", a, 3)) return fatal();
            if (!integer(a.element(0), &n) || !integer(a.element(1), &n)) return fatal();
            if (a.element(2).kind != Arg::sequence || a.element(2).length() % 2 != 0)
                return message = "third argument to put_screen_char() must be a sequence of even length", fatal();
            return result(whole(1));
        case 16: {
            if (!integer(a, &n)) return fatal();
            uint64_t held = 0;
            for (const RawBlock& b : raw_blocks) held += b.size;
            uint32_t size = uint32_t(n);
            if (size > fuzz::largest_heap_block) return result(whole(0));  // the harness's heap refuses it
            return held + size > raw_limit ? Outcome::skipped : Outcome::returns;
        }
        case 17: {
            if (!named_integer("free", a, &n)) return fatal();
            for (const RawBlock& b : raw_blocks)
                if (b.address == uint32_t(n)) return result(whole(1));
            return Outcome::skipped;
        }
        case 44: case 45: {
            const char* name = code == 44 ? "mem_copy" : "mem_set";
            if (!elements(name, a, 3)) return fatal();
            int32_t w[3];
            for (int32_t e = 0; e < 3; ++e)
                if (!named_integer(name, a.element(e), &w[e])) return fatal();
            uint32_t count = uint32_t(w[2]);
            RawBlock* b;
            if (count != 0 && (!raw_range(uint32_t(w[0]), count, &b) || (code == 44 && !raw_range(uint32_t(w[1]), count, &b))))
                return Outcome::skipped;
            return result(whole(1));
        }
        case 46: case 48:
            if (a.kind == Arg::sequence) return message = "in machine_func an atom was expected, not a sequence", fatal();
            return Outcome::returns;
        case 47: case 49: {
            const char* name = code == 47 ? "float64_to_atom" : "float32_to_atom";
            if (!a_sequence(name, a)) return fatal();
            if (a.length() != (code == 47 ? 8 : 4)) return message = "sequence has wrong length", fatal();
            for (int32_t e = 0; e < a.length(); ++e)
                if (a.element(e).kind == Arg::sequence)
                    return message = formatted("%s: an integer was expected, not a sequence", name), fatal();
            return Outcome::returns;
        }
        case 19:
            if (!elements("seek", a, 2) || !file_number(a.element(0), &n)) return fatal();
            if (rt::io_state.file_table[n].mode_bits == 0) return message = "file must be open for seek()", fatal();
            if (!named_integer("seek", a.element(1), &m)) return fatal();
            // Past 2^40 whether a position can be set depends on the file
            // system.
            if (a.element(1).kind == Arg::real && a.element(1).number >= 1099511627776.0 &&
                a.element(1).number < 9223372036854775808.0)
                return Outcome::skipped;
            return n <= 2 ? Outcome::skipped : Outcome::returns;
        case 20:
            if (!file_number(a, &n)) return fatal();
            if (rt::io_state.file_table[n].mode_bits == 0) return message = "file must be open for where()", fatal();
            return n <= 2 ? Outcome::skipped : Outcome::returns;
        case 60:
            if (a.kind == Arg::whole && a.integer == rt::io_state.last_put_file) return result(whole(1));
            return open_number(a, rt::file_writing, &n) ? result(whole(1)) : fatal();
        case 61: case 62: {
            const char* service = code == 61 ? "lock_file" : "unlock_file";
            if (!elements(service, a, code == 61 ? 3 : 2)) return fatal();
            if (!open_number(a.element(0), rt::file_reading | rt::file_writing, &n)) return fatal();
            uint32_t first, last;
            const char* wrong = code == 61 ? "3rd argument to lock_file must be a sequence of length 0 or 2"
                                           : "2nd argument to unlock_file must be a sequence of length 0 or 2";
            if (!byte_range(a.element(code == 61 ? 2 : 1), wrong, &first, &last)) return fatal();
            if (n <= 2) return Outcome::skipped;
            return result(whole(code == 62 || first <= last ? 1 : 0));
        }
        case 22:
            if (!a_sequence("dir", a)) return fatal();
            if (a.length() > 255) return message = "name for dir() is too long", fatal();
            if (!folder_name(&a)) return Outcome::skipped;
            return text_of(a, &text) ? Outcome::returns : fatal();
        case 23: return result(text_arg(current));
        case 63: {
            if (!a_sequence("change_directory", a)) return fatal();
            if (!folder_name(&a)) return Outcome::skipped;
            if (!text_of(a, &text)) return fatal();
            struct stat status;
            return result(whole(!holds_zero(text) && stat(text.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? 1 : 0));
        }
        case 57:
            if (!a_sequence("machine(57,...)", a)) return fatal();
            if (!folder_name(&a)) return Outcome::skipped;
            {
                Arg named = text_arg(folder + "/");
                for (int32_t e = 0; e < a.length(); ++e) named.elements.push_back(a.element(e));
                a = named;
            }
            return text_of(a, &text) ? result(whole(1)) : fatal();
        case 50:
            if (!a_sequence("open_dll", a)) return fatal();
            if (a.length() >= 1040) return message = "name for open_dll() is too long", fatal();
            if (!text_of(a, &text)) return fatal();
            for (const char* name : library_names)
                if (text == name) return Outcome::returns;
            return Outcome::skipped;
        case 51: case 56: {
            bool routine = code == 51;
            if (!elements(routine ? "define_c_proc/func" : "define_c_var", a, routine ? 4 : 2)) return fatal();
            if (!named_integer("define_c_proc/func", a.element(0), &n)) return fatal();
            const Arg& name = a.element(1);
            if (name.kind != Arg::sequence)
                return message = routine ? "routine name must be a sequence" : "variable name must be a sequence", fatal();
            if (name.length() >= 1040)
                return message = routine ? "routine name is too long" : "variable name is too long", fatal();
            if (!text_of(name, &text)) return fatal();
            void* found = !holds_zero(text) && loaded_handles.count(uint32_t(n)) != 0
                              ? dlsym(reinterpret_cast<void*>(uintptr_t(uint32_t(n))), text.c_str())
                              : nullptr;
            if (found == nullptr) return result(whole(-1));
            if (!routine) return result(unsigned_arg(uint32_t(uintptr_t(found))));
            if (a.element(2).kind != Arg::sequence) return message = "argument size list must be a sequence", fatal();
            if (a.element(3).kind == Arg::sequence) return message = "return type must be an atom", fatal();
            return result(whole(rt::native_state.c_routine_count));
        }
        case 52:
            if (!integer(a, &k)) return fatal();
            if (k < 0 || k > 9) return message = formatted("call_back: bad routine number (%d)", int(k)), fatal();
            if (k == 9) return message = "routine has too many parameters for call-back", fatal();
            return entries_in_process >= entry_limit ? Outcome::skipped : Outcome::returns;
    }
    fuzz::finding("service %d has no model", int(code));
}

// ---------------------------------------------------------------------------
// Checks.

// Every record reachable from x, with its count, into counts.
void counts_of(Object x, std::map<uintptr_t, int32_t>& counts) {
    counts.clear();
    fuzz::tally(x, counts);
    for (auto& [address, n] : counts) n = reinterpret_cast<const int32_t*>(address)[2];
}

bool same(Object x, const Arg& v) {
    switch (v.kind) {
        case Arg::whole: return x == v.integer;
        case Arg::real: return rt::is_double(x) && (rt::double_value(x) == v.number || (std::isnan(v.number) && std::isnan(rt::double_value(x))));
        case Arg::sequence: break;
    }
    if (!rt::is_sequence(x) || rt::sequence_length(x) != v.length()) return false;
    for (int32_t k = 0; k < v.length(); ++k)
        if (!same(rt::sequence_elements(x)[k], v.element(k))) return false;
    return true;
}

// Whether x is a sequence of n integers from low to high.
bool integers(Object x, int32_t n, int32_t low, int32_t high) {
    if (!rt::is_sequence(x) || (n >= 0 && rt::sequence_length(x) != n)) return false;
    for (int32_t k = 0; k < rt::sequence_length(x); ++k) {
        Object e = rt::sequence_elements(x)[k];
        if (!rt::is_integer(e) || e < low || e > high) return false;
    }
    return true;
}

uint32_t word_of(Object x) {
    return rt::is_integer(x) ? uint32_t(x) : uint32_t(integer_of(real(rt::double_value(x))));
}

// The bytes of a double or float, against services 46 to 49.
template <typename Float>
void check_image(Object result, const Arg& a, bool to_bytes) {
    Float value;
    unsigned char bytes[sizeof(Float)];
    if (to_bytes) {
        value = Float(a.kind == Arg::whole ? double(a.integer) : a.number);
        std::memcpy(bytes, &value, sizeof value);
        if (!integers(result, int32_t(sizeof value), 0, 255)) fuzz::finding("the byte image is no sequence of bytes");
        for (size_t k = 0; k < sizeof value; ++k)
            if (rt::sequence_elements(result)[k] != bytes[k]) fuzz::finding("byte %zu of the image differs", k + 1);
        return;
    }
    for (size_t k = 0; k < sizeof value; ++k) bytes[k] = uint8_t(integer_of(a.element(int32_t(k))));
    std::memcpy(&value, bytes, sizeof value);
    if (!rt::is_double(result)) fuzz::finding("an image read back is no double");
    double got = rt::double_value(result);
    if (!(got == double(value) || (std::isnan(got) && std::isnan(value))))
        fuzz::finding("the image gave %.17g, expected %.17g", got, double(value));
}

// The result of a dir of the folder: -1 or entries of 9 elements.
void check_listing(Object result) {
    if (result == -1) return;
    if (!rt::is_sequence(result) || rt::sequence_length(result) == 0) fuzz::finding("dir gave neither -1 nor entries");
    for (int32_t k = 0; k < rt::sequence_length(result); ++k) {
        Object entry = rt::sequence_elements(result)[k];
        if (!rt::is_sequence(entry) || rt::sequence_length(entry) != 9) fuzz::finding("entry %d is no 9 elements", int(k + 1));
        const Object* e = rt::sequence_elements(entry);
        if (!integers(e[0], -1, 1, 255) || !integers(e[1], -1, 'a', 'z') || !rt::is_atom(e[2]))
            fuzz::finding("entry %d has a wrong name, attributes or size", int(k + 1));
        for (int32_t f = 3; f < 9; ++f)
            if (!rt::is_integer(e[f])) fuzz::finding("entry %d has a date that is no integer", int(k + 1));
    }
}

// What each service's result must be, beyond the model's known values.
void check_result(int32_t code, const Arg& a, Object got, const Expected& expected) {
    if (expected.known) {
        if (!same(got, expected.value)) fuzz::finding("machine_func(%d, ...) gave a wrong result", int(code));
        return;
    }
    switch (code) {
        case 12:
            if (got != rt::console_state.screen_rows || got < 1) fuzz::finding("set_text_rows gave %d", int(got));
            return;
        case 13:
            if (!integers(got, 8, INT32_MIN, INT32_MAX)) fuzz::finding("the screen configuration is not 8 integers");
            return;
        case 25: case 58:
            if (!integers(got, 2, 1, rt::platform::console_cell_limit)) fuzz::finding("the cursor position is not a line and column");
            return;
        case 26:
            if (!rt::is_atom(got)) fuzz::finding("the key is not an atom");
            return;
        case 46: check_image<double>(got, a, true); return;
        case 48: check_image<float>(got, a, true); return;
        case 47: check_image<double>(got, a, false); return;
        case 49: check_image<float>(got, a, false); return;
        case 22: check_listing(got); return;
        case 16: {
            if (got == 0) {
                if (fuzz::heap_refused_last()) return;  // as the input's plan chose
                fuzz::finding("the heap refused a raw block it could give");
            }
            if (!rt::is_atom(got) || rt::is_double(got) != (word_of(got) > uint32_t(rt::MAX_INTEGER)))
                fuzz::finding("an address is no atom by the unsigned rule");
            RawBlock b{word_of(got), uint32_t(integer_of(a)), {}};
            if (!fuzz::heap_block_holds(reinterpret_cast<void*>(uintptr_t(b.address)), 0, b.size))
                fuzz::finding("a raw block of %u bytes is smaller", unsigned(b.size));
            b.bytes.assign(b.size, -1);
            raw_blocks.push_back(b);
            return;
        }
        case 19: case 20: return;  // checked by the caller, which knows the file
        case 50: {
            uint32_t handle = rt::is_atom(got) ? word_of(got) : 0;
            std::string text;
            text_of(a, &text);
            bool missing = text == library_names[1];
            if (missing != (got == 0)) fuzz::finding("open_dll(\"%s\") gave %u", text.c_str(), unsigned(handle));
            for (int k = 0; k < 3; ++k)
                if (text == library_names[k]) library_handles[k] = handle;
            if (handle != 0) loaded_handles.insert(handle);
            return;
        }
        case 52: {
            if (!rt::is_atom(got) || word_of(got) == 0) fuzz::finding("a call-back entry has no address");
            entries.push_back(word_of(got));
            entry_routines.push_back(integer_of(a));
            ++entries_in_process;
            return;
        }
    }
    fuzz::finding("machine_func(%d, ...) has no check of its result", int(code));
}

// ---------------------------------------------------------------------------
// Steps.

// seek and where against the model's positions.
void file_step(int32_t code, const Arg& a, Object got) {
    if (code == 20) {
        int32_t n = a.kind == Arg::whole ? a.integer : int32_t(a.number);
        Arg want = position[n] <= UINT32_MAX ? unsigned_arg(uint32_t(position[n])) : real(double(position[n]));
        if (!same(got, want)) fuzz::finding("where(%d) is wrong, the position is %llu", int(n), (unsigned long long)position[n]);
        return;
    }
    const Arg& fn = a.element(0);
    int32_t n = fn.kind == Arg::whole ? fn.integer : int32_t(fn.number);
    const Arg& p = a.element(1);
    const uint64_t sizes[] = {0, 0, 0, data_size, notes_size, 0};
    int32_t want;
    if (p.kind == Arg::real && p.number >= 2147483648.0) {
        want = p.number >= 9223372036854775808.0 ? -1 : 0;
        if (want == 0) position[n] = uint64_t(p.number);
    } else if (integer_of(p) == -1) {
        want = 0;
        position[n] = sizes[n];
    } else if (integer_of(p) < 0) {
        want = -1;
    } else {
        want = 0;
        position[n] = uint64_t(integer_of(p));
    }
    if (got != want) fuzz::finding("seek gave %d, expected %d", int(got), int(want));
}

// The model's raw bytes after mem_copy or mem_set, and a look at the block.
void memory_step(int32_t code, const Arg& a) {
    uint32_t destination = uint32_t(integer_of(a.element(0))), second = uint32_t(integer_of(a.element(1)));
    uint32_t count = uint32_t(integer_of(a.element(2)));
    if (count == 0) return;
    RawBlock* to = nullptr;
    raw_range(destination, count, &to);
    int16_t* target = to->bytes.data() + (destination - to->address);
    if (code == 45) {
        for (uint32_t k = 0; k < count; ++k) target[k] = int16_t(second & 0xFF);
    } else {
        RawBlock* from = nullptr;
        raw_range(second, count, &from);
        std::vector<int16_t> moved(from->bytes.begin() + (second - from->address),
                                   from->bytes.begin() + (second - from->address) + count);
        std::copy(moved.begin(), moved.end(), target);
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(uintptr_t(destination));
    for (uint32_t k = 0; k < count; ++k)
        if (target[k] >= 0 && bytes[k] != target[k])
            fuzz::finding("byte %u of the range is %u, expected %d", unsigned(k), unsigned(bytes[k]), int(target[k]));
}

// Static, as everything that a fatal step outlives.
Expected expected;
std::map<uintptr_t, int32_t> before, references;

Object service_step(int32_t code, Object code_object, Arg& a) {
    Outcome outcome = predict(code, a, &expected);
    if (outcome == Outcome::skipped) return 0;
    Object given = object_of(a);
    counts_of(given, before);
    int32_t routines_before = rt::native_state.c_routine_count;
    if (outcome == Outcome::fatal) {
        fuzz::expect_fatal(message);
    } else {
        fuzz::expect_return();
    }
    Object got = rt::machine_func(code_object, given);
    fuzz::step_returned();

    references.clear();
    fuzz::tally(got, references);
    check_result(code, a, got, expected);
    if (code == 19 || code == 20) file_step(code, a, got);
    if (code == 44 || code == 45) memory_step(code, a);
    if (code == 17) {
        for (size_t k = 0; k < raw_blocks.size(); ++k)
            if (raw_blocks[k].address == uint32_t(integer_of(a))) raw_blocks.erase(raw_blocks.begin() + long(k));
    }
    if (code == 63 && got == 1) {
        std::string text;
        text_of(a, &text);
        current = absolute(current + "/" + text);
    }
    if (code == 57) error_file_renamed = true;

    // The argument's counts are as they were, but for the references that a
    // newly declared routine keeps to its name, types and result type.
    if (rt::native_state.c_routine_count != routines_before) {
        const rt::CRoutine& r = rt::native_state.c_routine_table[routines_before];
        for (Object kept : {r.name, r.argument_types, r.result_type})
            if (rt::is_pointer(kept)) before[rt::record_address(kept)] += 1;
    }
    for (const auto& [address, count] : before)
        if (reinterpret_cast<const int32_t*>(address)[2] != count)
            fuzz::finding("machine_func(%d, ...) changed a count of its argument from %d to %d", int(code), int(count),
                          int(reinterpret_cast<const int32_t*>(address)[2]));
    rt::release_object(given);
    return got;
}

// The routines that call-backs reach: routine k takes k arguments, checks
// them against the words the entry was called with, and returns the
// result the step asked for.
uint32_t call_words[8];
Arg call_result;
int32_t called_count = -1;

Object called(int32_t count, const Object* given) {
    called_count = count;
    for (int32_t k = 0; k < count; ++k) {
        if (!same(given[k], unsigned_arg(call_words[k])))
            fuzz::finding("call-back argument %d is not the atom of %u", int(k + 1), unsigned(call_words[k]));
        rt::release_object(given[k]);
    }
    return object_of(call_result);
}

template <typename... Arguments>
Object routine(Arguments... a) {
    const Object given[] = {a..., 0};
    return called(int32_t(sizeof...(a)), given);
}

using O = Object;
rt::RoutineEntry routines[] = {
    {"r0", reinterpret_cast<void*>(&routine<>), 0, 1, -1},
    {"r1", reinterpret_cast<void*>(&routine<O>), 1, 2, -1},
    {"r2", reinterpret_cast<void*>(&routine<O, O>), 2, 3, -1},
    {"r3", reinterpret_cast<void*>(&routine<O, O, O>), 3, 4, -1},
    {"r4", reinterpret_cast<void*>(&routine<O, O, O, O>), 4, 5, -1},
    {"r5", reinterpret_cast<void*>(&routine<O, O, O, O, O>), 5, 6, -1},
    {"r6", reinterpret_cast<void*>(&routine<O, O, O, O, O, O>), 6, 7, -1},
    {"r7", reinterpret_cast<void*>(&routine<O, O, O, O, O, O, O>), 7, 8, -1},
    {"r8", reinterpret_cast<void*>(&routine<O, O, O, O, O, O, O, O>), 8, 9, -1},
    {"r9", reinterpret_cast<void*>(&routine<O, O, O, O, O, O, O, O, O>), 9, 10, -1},
    {"", nullptr, 0, rt::routine_table_end, 0},
};

using Entry = uint32_t (*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);

void call_back_step(Reader& r) {
    if (entries.empty()) return;
    int64_t k = r.number();
    size_t which = size_t((k % int64_t(entries.size()) + int64_t(entries.size())) % int64_t(entries.size()));
    int64_t form = r.number();
    int64_t value = (form < 0 ? -form : form) / 4;
    switch ((form < 0 ? -form : form) % 4) {
        case 0: call_result = whole(value); break;
        case 1: call_result = real(double(value) + 0.5); break;
        case 2: call_result = real(-double(value) - 0.5); break;
        default: call_result = text_arg("ab"); break;
    }
    for (uint32_t& w : call_words) w = uint32_t(r.number());
    uint32_t want = 0;
    if (call_result.kind == Arg::sequence) {
        fuzz::expect_fatal("call-back: an integer was expected, not a sequence");
    } else {
        fuzz::expect_return();
        want = uint32_t(integer_of(call_result));
    }
    called_count = -1;
    Entry entry = reinterpret_cast<Entry>(uintptr_t(entries[which]));
    uint32_t got = entry(call_words[0], call_words[1], call_words[2], call_words[3], call_words[4], call_words[5],
                         call_words[6], call_words[7]);
    fuzz::step_returned();
    if (called_count != entry_routines[which])
        fuzz::finding("a call-back ran the routine of %d arguments, expected %d", int(called_count), int(entry_routines[which]));
    if (got != want) fuzz::finding("a call-back returned %u, expected %u", unsigned(got), unsigned(want));
}

void one_input(const uint8_t* data, size_t size) {
    start_input();
    fuzz::Lines lines(data, size);
    std::string_view line;
    int steps = 0;
    while (lines.next(&line) && ++steps <= 100) {
        Reader r{line};
        if (r.end()) continue;
        char c = line[r.at];
        if (c == 'C') {
            ++r.at;
            call_back_step(r);
            continue;
        }
        Object code_object;
        int32_t code;
        if (c == 'd' || c == 'D' || c == 's') {
            ++r.at;
            int64_t n = r.number();
            if (c == 's') {
                // Whatever the argument, a sequence code ends the program.
                code_object = object_of(text_arg(std::string(1, char(n & 0x7F))));
                Object given = object_of(r.argument(0));
                fuzz::expect_fatal("an integer was expected, not a sequence");
                rt::machine_func(code_object, given);
                fuzz::step_returned();
            }
            double d = c == 'd' ? (n < 0 ? double(n) - 0.5 : double(n) + 0.5) : double(n) * 4294967296.0 + double(r.number());
            code_object = rt::new_double(d);
            code = integer_of(real(d));
        } else {
            int64_t n = r.number();
            if (n < rt::MIN_INTEGER || n > rt::MAX_INTEGER) continue;
            code_object = Object(n);
            code = int32_t(n);
        }
        argument = r.argument(0);
        Object got = service_step(code, code_object, argument);
        rt::release_object(code_object);
        rt::release_object(got);
    }

    // Everything the input made goes back: raw blocks, the declared
    // routines' references and table, what the call-backs left in the
    // holders, the fixture files.
    while (!raw_blocks.empty()) {
        Object address = object_of(unsigned_arg(raw_blocks.back().address));
        rt::release_object(rt::machine_func(17, address));
        rt::release_object(address);
        raw_blocks.pop_back();
    }
    for (int32_t k = 0; k < rt::native_state.c_routine_count; ++k) {
        const rt::CRoutine& routine = rt::native_state.c_routine_table[k];
        rt::release_object(routine.name);
        rt::release_object(routine.argument_types);
        rt::release_object(routine.result_type);
    }
    if (rt::native_state.c_routine_table != nullptr) rt::storage_free(rt::native_state.c_routine_table);
    for (rt::ValueHolder* holder : rt::values_state.callback_argument_holders) {
        rt::release_object(holder->value);
        holder->value = 0;
    }
    for (int32_t n = 3; n < rt::file_table_size; ++n) rt::close_file(n);
    fuzz::check_storage_returned();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = false;
    if (!once) {
        fuzz::use_routine_table(routines);
        once = true;
    }
    return fuzz::run(data, size, one_input);
}
