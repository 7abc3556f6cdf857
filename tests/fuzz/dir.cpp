// dir.cpp - fuzz target: dir with random patterns on a fixture tree,
// against a simple model of DOS-style matching on the platform's directory
// search.
//
// The fixture, made once in a fresh folder that is then the current
// directory: plain files (one empty), a dot-name, a read-only file, a FIFO,
// a name with blanks, a name of 200 characters, and a folder with files, a
// dot-name and another folder inside.
//
// Each input line is one pattern, its bytes the elements of the name (0xFE
// an element that is a sequence, 0xFF c the double c + 0.25). A line that
// starts with 0xFD is the atom 65 instead; one that starts with 0xFC N,
// then a blank, then a pattern, is that pattern led by "./" pieces and
// followed by blanks to N elements (for names of 255 and 256 characters).
// Patterns that would lead out of the fixture (starting with a separator,
// or with a ".." part) are left out. However a run ends, it leaves no more
// descriptors open than it found.
//
// The model: trailing backslashes, slashes, blanks and tabs are dropped
// (never the first character); a pattern ending with ":" stands for its
// contents; the part after the last separator ("\" or "/") is matched
// against the names of the folder before it, "*" any run of characters,
// "?" any one, "*.*" every name; a last part without wildcards names one
// entry, and a plain directory so named (attributes exactly "d") stands
// for its contents. No entry gives -1. Each entry has its name, its
// letters (r not writable by its owner, h a dot-name, s neither a file nor
// a directory, d, a a file), its size and its last-write time.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>

#include "platform/build_switches.h"
#include "runtime/runtime.h"
#include "support/harness.h"
#include "support/input.h"
#include "support/scratch_folder.h"
#include "support/sequence_program.h"
#include "support/text_elements.h"

namespace {

using rt::Object;

using fuzz::Element;

std::string folder, start_directory;

void make_file(const std::string& name, size_t size) {
    std::FILE* f = std::fopen((folder + "/" + name).c_str(), "w");
    if (f == nullptr) fuzz::finding("cannot make the fixture file %s", name.c_str());
    for (size_t k = 0; k < size; ++k) std::fputc('x', f);
    std::fclose(f);
}

void make_fixture() {
    folder = fuzz::make_scratch_folder(&start_directory);
    std::filesystem::create_directories(folder + "/folder/inner");
    make_file("alpha.txt", 10);
    make_file("beta", 0);
    make_file("Gamma.TXT", 3000);
    make_file(".hidden", 5);
    make_file("a name with blanks", 7);
    make_file(std::string(200, 'n') + ".long", 1);
    make_file("read-only.dat", 4);
    make_file("folder/x.c", 12);
    make_file("folder/.dot", 1);
    make_file("folder/inner/deep.txt", 2);
    if (mkfifo((folder + "/fifo").c_str(), 0644) != 0) fuzz::finding("cannot make the FIFO");
    if (chmod((folder + "/read-only.dat").c_str(), 0444) != 0) fuzz::finding("cannot make a file read-only");
    // A time two seconds apart from any other, so that the dates mean
    // something: 2001-02-03 04:05:06 local time.
    tm when = {};
    when.tm_year = 101;
    when.tm_mon = 1;
    when.tm_mday = 3;
    when.tm_hour = 4;
    when.tm_min = 5;
    when.tm_sec = 7;
    when.tm_isdst = -1;
    std::filesystem::last_write_time(folder + "/alpha.txt",
                                     std::filesystem::file_time_type::clock::from_sys(
                                         std::chrono::system_clock::from_time_t(std::mktime(&when))));
}

// ---------------------------------------------------------------------------
// The model.

bool matches(const std::string& pattern, const char* name) {
    if (pattern == "*.*") return true;
    // Plain recursion over the pattern; patterns are short.
    struct Match {
        static bool at(const char* p, const char* n) {
            if (*p == '\0') return *n == '\0';
            if (*p == '*') return at(p + 1, n) || (*n != '\0' && at(p, n + 1));
            if (*n == '\0') return false;
            return (*p == '?' || *p == *n) && at(p + 1, n + 1);
        }
    };
    // Runs of stars are one star, so that the recursion stays small.
    std::string p;
    for (char c : pattern)
        if (!(c == '*' && !p.empty() && p.back() == '*')) p += c;
    return Match::at(p.c_str(), name);
}

struct Entry {
    std::string name, letters;
    uint64_t size;
    time_t when;
};

bool status_of(const std::string& path, struct stat* status) {
    return stat(path.c_str(), status) == 0 || lstat(path.c_str(), status) == 0;
}

Entry entry_of(const std::string& name, const struct stat& s) {
    Entry e{name, "", uint64_t(s.st_size), s.st_mtime};
    if (!(s.st_mode & S_IWUSR)) e.letters += 'r';
    if (name[0] == '.' && name != "." && name != "..") e.letters += 'h';
    if (!S_ISDIR(s.st_mode) && !S_ISREG(s.st_mode)) e.letters += 's';
    if (S_ISDIR(s.st_mode)) e.letters += 'd';
    if (S_ISREG(s.st_mode)) e.letters += 'a';
    return e;
}

bool wildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// The entries that one search for text finds.
std::vector<Entry> search(const std::string& text) {
    std::string path = text;
    std::replace(path.begin(), path.end(), '\\', '/');
    size_t slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<Entry> found;
    struct stat s;
    if (!wildcard(last)) {
        if (!path.empty() && status_of(path, &s)) found.push_back(entry_of(last.empty() ? path : last, s));
        return found;
    }
    std::string where = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    DIR* d = opendir(where.c_str());
    if (d == nullptr) return found;
    while (const dirent* e = readdir(d))
        if (matches(last, e->d_name) && status_of(where + "/" + e->d_name, &s)) found.push_back(entry_of(e->d_name, s));
    closedir(d);
    return found;
}

// What dir must give for the name bytes: -1 (found is empty) or found.
std::vector<Entry> predict(std::string text) {
    size_t i = text.size();
    while (i > 1 && (text[i - 1] == '\\' || text[i - 1] == '/' || text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
    text.resize(i);
    if (text.find('\0') != std::string::npos) return {};  // refused: it would reach the platform cut short
    std::vector<Entry> found = search(text);
    bool drive = !text.empty() && text.back() == ':';
    bool plain_directory = found.size() == 1 && found[0].letters == "d" && !wildcard(text);
    if (drive || plain_directory) found = search(text + "\\*.*");
    return found;
}

// Whether the pattern could lead out of the fixture.
bool outside(const std::string& text) {
    std::string path = text.c_str();
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path[0] == '/') return true;
    size_t start = 0;
    for (;;) {
        size_t end = path.find('/', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Trailing blanks and tabs of the whole name are dropped too.
        if (end == std::string::npos) part.erase(part.find_last_not_of(" \t") + 1);
        if (part.compare(0, 2, "..") == 0) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// ---------------------------------------------------------------------------
// Checks.

struct Got {
    std::string name, letters;
    Object size;
    int32_t date[6];
};

std::string text_of(Object s) {
    std::string t;
    for (int32_t k = 0; k < rt::sequence_length(s); ++k) {
        Object e = rt::sequence_elements(s)[k];
        if (!rt::is_integer(e) || e < 0 || e > 255) fuzz::finding("a character of a name or its letters is %d", int(e));
        t += char(e);
    }
    return t;
}

// The date and time of an entry as dir gives it.
void expected_date(time_t when, int32_t* date) {
    tm local;
    localtime_r(&when, &local);
    date[0] = local.tm_year + 1900;
    date[1] = local.tm_mon + 1;
    date[2] = local.tm_mday;
    date[3] = local.tm_hour;
    date[4] = local.tm_min;
    if constexpr (rt::build::second_build) {
        date[5] = local.tm_sec;
    } else {
        date[5] = local.tm_sec / 2 * 2;  // the DOS time holds seconds in units of two
        if (date[0] < 1980 || date[0] > 2107) date[0] = -1;  // held as the nearest year; not compared
    }
}

void compare(const std::string& pattern, Object result, std::vector<Entry> want) {
    if (want.empty()) {
        if (result != -1) fuzz::finding("dir(\"%s\") found entries, expected -1", pattern.c_str());
        return;
    }
    if (!rt::is_sequence(result)) fuzz::finding("dir(\"%s\") gave %d, expected entries", pattern.c_str(), int(result));
    std::vector<Got> got;
    for (int32_t k = 0; k < rt::sequence_length(result); ++k) {
        Object entry = rt::sequence_elements(result)[k];
        if (!rt::is_sequence(entry) || rt::sequence_length(entry) != 9)
            fuzz::finding("entry %d of dir(\"%s\") is no sequence of 9", int(k + 1), pattern.c_str());
        const Object* e = rt::sequence_elements(entry);
        if (!rt::is_sequence(e[0]) || !rt::is_sequence(e[1]) || !rt::is_atom(e[2]))
            fuzz::finding("entry %d of dir(\"%s\") has the wrong shape", int(k + 1), pattern.c_str());
        Got g{text_of(e[0]), text_of(e[1]), e[2], {}};
        for (int f = 0; f < 6; ++f) {
            if (!rt::is_integer(e[3 + f])) fuzz::finding("a date element of dir(\"%s\") is no integer", pattern.c_str());
            g.date[f] = e[3 + f];
        }
        got.push_back(g);
    }
    auto by_name = [](const auto& a, const auto& b) { return a.name < b.name; };
    std::sort(got.begin(), got.end(), by_name);
    std::sort(want.begin(), want.end(), by_name);
    if (got.size() != want.size())
        fuzz::finding("dir(\"%s\") found %zu entries, expected %zu", pattern.c_str(), got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        const Got& g = got[k];
        const Entry& w = want[k];
        if (g.name != w.name || g.letters != w.letters)
            fuzz::finding("dir(\"%s\") found \"%s\" \"%s\", expected \"%s\" \"%s\"", pattern.c_str(), g.name.c_str(),
                          g.letters.c_str(), w.name.c_str(), w.letters.c_str());
        if (w.name == "..") continue;  // outside the fixture: its size and time may change meanwhile
        uint32_t low = uint32_t(w.size);
        bool size_right = low <= uint32_t(rt::MAX_INTEGER) ? g.size == Object(low)
                                                           : rt::is_double(g.size) && rt::double_value(g.size) == double(low);
        if (!size_right) fuzz::finding("dir(\"%s\"): \"%s\" has the wrong size", pattern.c_str(), g.name.c_str());
        int32_t date[6];
        expected_date(w.when, date);
        for (int f = 0; f < 6; ++f)
            if (date[0] != -1 && g.date[f] != date[f])
                fuzz::finding("dir(\"%s\"): \"%s\" has date element %d %d, expected %d", pattern.c_str(), g.name.c_str(),
                              f + 4, int(g.date[f]), int(date[f]));
    }
}

// ---------------------------------------------------------------------------

std::vector<Element> name;
std::string pattern, plain;
std::map<uintptr_t, int32_t> before, references;

size_t open_descriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// A run leaves no descriptor open however it ends: a search that dir left
// open when it ran out of memory (the fatal path runs no destructor) would
// keep its directory's.
size_t descriptors_at_start = 0;

void end_of_run() {
    if (chdir(start_directory.c_str()) != 0) fuzz::finding("cannot go back to %s", start_directory.c_str());
    if (size_t n = open_descriptors(); n != descriptors_at_start)
        fuzz::finding("the run ends with %zu descriptors open, %zu at its start", n, descriptors_at_start);
}

void one_input(const uint8_t* data, size_t size) {
    if (folder.empty()) {
        make_fixture();
        fuzz::at_end_of_run(end_of_run);
    }
    descriptors_at_start = open_descriptors();
    if (chdir(folder.c_str()) != 0) fuzz::finding("cannot enter the fixture");
    fuzz::Lines lines(data, size);
    std::string_view line;
    int steps = 0;
    while (lines.next(&line) && ++steps <= 50) {
        bool atom = !line.empty() && uint8_t(line[0]) == 0xFD;
        name.clear();
        if (!line.empty() && uint8_t(line[0]) == 0xFC) {
            fuzz::Numbers numbers(line.substr(1));
            int64_t length = numbers.next();
            size_t blank = line.find(' ');
            name = fuzz::elements_of(blank == std::string_view::npos ? "" : line.substr(blank + 1));
            if (length < 0 || length > 400) length = 256;
            std::vector<Element> lead;
            while (int64_t(lead.size() + name.size()) + 2 <= length) {
                lead.push_back({Element::integer, '.'});
                lead.push_back({Element::integer, '/'});
            }
            name.insert(name.begin(), lead.begin(), lead.end());
            while (int64_t(name.size()) < length) name.push_back({Element::integer, ' '});
        } else if (!atom) {
            name = fuzz::elements_of(line);
        }

        bool nested = !fuzz::text_of(name, &plain);
        pattern.clear();
        for (const Element& e : name) pattern += e.kind == Element::sequence ? '\x01' : char(e.code);
        if (!atom && !nested && name.size() <= 255 && outside(pattern)) continue;

        Object given = atom ? Object(65) : fuzz::text_object(name);
        before.clear();
        fuzz::tally(given, before);
        for (auto& [address, n] : before) n = reinterpret_cast<const int32_t*>(address)[2];
        if (atom) {
            fuzz::expect_fatal("dir: the argument must be a sequence");
        } else if (name.size() > 255) {
            fuzz::expect_fatal("name for dir() is too long");
        } else if (nested) {
            fuzz::expect_fatal("sequence found inside character string");
        } else {
            fuzz::expect_return();
        }
        Object result = rt::machine_func(22, given);
        fuzz::step_returned();
        references.clear();
        fuzz::tally(result, references);
        compare(plain, result, predict(pattern));
        for (const auto& [address, count] : before)
            if (reinterpret_cast<const int32_t*>(address)[2] != count) fuzz::finding("dir changed a count of its argument");
        rt::release_object(result);
        rt::release_object(given);
    }
    fuzz::check_storage_returned();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::run(data, size, one_input); }
