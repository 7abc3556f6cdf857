// open.cpp - fuzz target: open with random names and mode texts, and
// close_file, against the rules of the file table.
//
// Input lines:
//   o NAME   opens NAME with the mode on the next line
//   O        opens the atom 65 as a name, with the mode on the next line
//   c N      closes file number N (a double N.5 when the line holds a "d");
//            file numbers 0 to 2 are left alone, the fuzzer's own streams
// In names and modes byte 0xFE is an element that is a sequence and
// 0xFF c the element c + 0.25, a double; a mode line starting with 0xFD is
// the mode given as an atom. Every name is a file of a fresh folder (its "/"
// bytes become "_"), except that a name "con" in any case stays the device.
// The folder holds the file "data" at the start of each input.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "support/harness.h"
#include "support/input.h"
#include "support/scratch_folder.h"
#include "support/text_elements.h"

namespace {

using rt::Object;

using fuzz::Element;
using fuzz::text_object;
using fuzz::text_of;

// The elements of an input line; its "/" characters become "_" unless it is
// the folder's own path.
std::vector<Element> elements_of(std::string_view text, bool path = false) {
    std::vector<Element> out = fuzz::elements_of(text);
    if (!path)
        for (Element& e : out)
            if (e.kind != Element::sequence && e.code == '/') e.code = '_';
    return out;
}

// ---------------------------------------------------------------------------
// The folder the names live in.

std::string folder;

// A fresh folder for each input, holding only the file "data".
void fresh_folder() {
    if (folder.empty()) {
        folder = fuzz::make_scratch_folder();
    } else {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
    std::FILE* data = std::fopen((folder + "/data").c_str(), "w");
    if (data == nullptr) fuzz::finding("cannot make the file data");
    std::fclose(data);
}

// ---------------------------------------------------------------------------

struct Mode {
    const char* given;
    uint32_t bits;
};
constexpr Mode modes[] = {{"r", 1}, {"rb", 1}, {"w", 2}, {"wb", 2}, {"a", 2}, {"ab", 2}, {"u", 3}, {"ub", 3}};

// The model: which file numbers are open, which names exist.
bool open_entry[rt::file_table_size];
std::set<std::string> existing;
// Static like everything a step may outlive: a fatal error ends the run
// without the destructors of the frames it leaves.
std::vector<Element> name, mode, given;
std::string name_text, mode_text, message, plain;

// The file number open must give, -1, or 0 with message set for a fatal
// error. name_is_atom and mode_is_atom: the argument is the atom 65.
int32_t predict_open(bool name_is_atom, bool mode_is_atom) {
    message.clear();
    if (mode_is_atom) return message = "open mode must be a sequence", 0;
    if (name_is_atom) return message = "device or file name must be a sequence", 0;
    if (name.size() > 254) return message = "file name for open() is too long", 0;
    if (!text_of(name, &name_text)) return message = "sequence found inside character string", 0;
    if (mode.size() > 3) return message = "invalid open mode", 0;
    if (!text_of(mode, &mode_text)) return message = "sequence found inside character string", 0;
    const Mode* chosen = nullptr;
    for (const Mode& m : modes)
        if (mode_text == m.given) chosen = &m;
    if (chosen == nullptr) return message = "invalid open mode", 0;
    int32_t n = 3;
    while (n < rt::file_table_size && open_entry[n]) ++n;
    if (n == rt::file_table_size) return message = "can't open -- too many open files", 0;
    if (name_text.find('\0') != std::string::npos) return -1;  // refused, never cut short
    if (strcasecmp(name_text.c_str(), "con") == 0) return n;

    std::string file = name_text.substr(folder.size() + 1);
    bool directory = file.empty() || file == "." || file == "..";  // "" names the folder itself
    bool exists = existing.count(file) != 0;
    bool reading_only = chosen->bits == 1, writing_only = chosen->bits == 2;
    if (directory) return reading_only ? n : -1;
    if (!exists && !writing_only) return -1;
    existing.insert(file);
    return n;
}

template <typename Number>
std::string numbered(const char* pattern, Number n) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

void one_input(const uint8_t* data, size_t size) {
    fresh_folder();
    existing = {"data"};
    for (bool& e : open_entry) e = false;
    fuzz::Lines lines(data, size);
    std::string_view line;
    while (lines.next(&line)) {
        if (line.empty()) continue;
        if (line[0] == 'c') {
            bool as_double = line.find('d') != std::string_view::npos;
            int64_t n = fuzz::Numbers(line.substr(1)).next();
            if (!as_double && (n < rt::MIN_INTEGER || n > rt::MAX_INTEGER)) continue;  // no such integer
            double d = double(n) + (n < 0 ? -0.5 : 0.5);
            if (as_double && d > -2147483649.0 && d < 2147483648.0) n = int64_t(d);
            if (n >= 0 && n <= 2) continue;
            Object fn = as_double ? rt::new_double(d) : Object(n);
            if (n >= 3 && n < rt::file_table_size) {
                fuzz::expect_return();
            } else if (as_double && !(d > -2147483649.0 && d < 2147483648.0)) {
                fuzz::expect_fatal(numbered("bad file number (%.0f)", d));
            } else {
                fuzz::expect_fatal(numbered("bad file number (%ld)", long(n)));
            }
            rt::close_file(fn);
            fuzz::step_returned();
            rt::release_object(fn);
            open_entry[n] = false;
            if (rt::io_state.file_table[n].mode_bits != 0)
                fuzz::finding("file number %d is still open after close", int(n));
            continue;
        }
        if (line[0] != 'o' && line[0] != 'O') continue;
        bool name_is_atom = line[0] == 'O';
        std::string_view mode_line;
        if (!lines.next(&mode_line)) mode_line = {};
        bool mode_is_atom = !mode_line.empty() && uint8_t(mode_line[0]) == 0xFD;

        // A name of the folder, but "con" stays the device.
        given = elements_of(line.substr(1));
        if (text_of(given, &plain) && strcasecmp(plain.c_str(), "con") == 0) {
            name = given;
        } else {
            name = elements_of(folder + "/", true);
            name.insert(name.end(), given.begin(), given.end());
        }
        mode = elements_of(mode_line);

        int32_t want = predict_open(name_is_atom, mode_is_atom);
        Object name_object = name_is_atom ? Object(65) : text_object(name);
        Object mode_object = mode_is_atom ? Object(65) : text_object(mode);
        if (message.empty()) {
            fuzz::expect_return();
        } else {
            fuzz::expect_fatal(message);
        }
        Object got = rt::open(name_object, mode_object);
        fuzz::step_returned();
        if (got != want)
            fuzz::finding("open(\"%s\", \"%s\") gave %d, expected %d", name_text.c_str(), mode_text.c_str(), int(got),
                          int(want));
        if (got > 0) {
            uint32_t bits = 0;
            for (const Mode& m : modes)
                if (mode_text == m.given) bits = m.bits;
            if (rt::io_state.file_table[got].mode_bits != bits)
                fuzz::finding("file number %d has mode bits %u for mode \"%s\"", int(got),
                              unsigned(rt::io_state.file_table[got].mode_bits), mode_text.c_str());
            open_entry[got] = true;
        }
        rt::release_object(name_object);
        rt::release_object(mode_object);
    }
    for (int32_t n = 3; n < rt::file_table_size; ++n) rt::close_file(n);
    fuzz::check_storage_returned();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::run(data, size, one_input); }
