// dir, the current directory and changing it, on a tree of files made for
// each test: wildcards, attribute letters, the forms that list a
// directory's contents, DOS times, large sizes and the length limits. The
// tree is made with each system's own means: on Linux the letters come from
// modes, dot names and file types, on Windows from the attributes the
// system keeps.
#include <gtest/gtest.h>


#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/build_switches.h"
#include "io/io_fixture.h"
#include "runtime/machine/directory.h"
#include "runtime/machine/machine.h"
#include "support/environment.h"
#include "support/fatal.h"

namespace {

using rt::Object;
using test::str;
using test::text_of;

// One entry of a listing, as the test reads it.
struct Entry {
    std::string attributes;
    Object size;
    int32_t year, month, day, hour, minute, second;
};

std::map<std::string, Entry> entries_of(Object listing) {
    std::map<std::string, Entry> entries;
    EXPECT_TRUE(rt::is_sequence(listing));
    if (!rt::is_sequence(listing)) return entries;
    const Object* e = rt::sequence_elements(listing);
    for (int32_t i = 0; i < rt::sequence_length(listing); ++i) {
        EXPECT_TRUE(rt::is_sequence(e[i]) && rt::sequence_length(e[i]) == 9);
        const Object* f = rt::sequence_elements(e[i]);
        for (int k = 3; k < 9; ++k) EXPECT_TRUE(rt::is_integer(f[k]));
        entries[text_of(f[0])] = {text_of(f[1]), f[2], f[3], f[4], f[5], f[6], f[7], f[8]};
    }
    return entries;
}

std::set<std::string> names_of(Object listing) {
    std::set<std::string> names;
    for (const auto& [name, entry] : entries_of(listing)) names.insert(name);
    return names;
}

Object dir(const std::string& name) { return rt::machine_func(22, str(name)); }

constexpr bool windows = rt::build::windows;

void write_file(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    ASSERT_TRUE(file << text) << path;
}

// The separator of the names the system gives.
const std::string separator = windows ? "\\" : "/";

// A directory with an attribute besides "d": read-only on Linux; on
// Windows, which keeps no read-only directories, a system directory.
const std::string odd_dir = windows ? "osdir" : "rodir";
const std::string odd_dir_letters = windows ? "sd" : "rd";
// An entry that is neither a plain file nor a directory: a FIFO on Linux,
// a system file on Windows (which the system marks for archiving, too).
const std::string special_letters = windows ? "sa" : "s";

#ifdef _WIN32
void set_attributes(const std::string& path, DWORD attributes) {
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes)) << path;
}
#endif

// The tree: a file, a read-only file, a dot file (hidden on Windows too),
// the special entry, a directory with one file in it, a dot directory and
// the odd directory.
class Tree : public testing::Test {
protected:
    void SetUp() override {
        test::fresh_files();
        namespace fs = std::filesystem;
        write_file(dir_.file("plain.txt"), "hello");
        write_file(dir_.file("readonly.txt"), "ro");
        write_file(dir_.file(".hidden"), "");
        ASSERT_TRUE(fs::create_directory(dir_.file("sub")));
        write_file(dir_.file("sub/inner.txt"), "x");
        ASSERT_TRUE(fs::create_directory(dir_.file(".hdir")));
        ASSERT_TRUE(fs::create_directory(dir_.file(odd_dir)));
#ifdef _WIN32
        set_attributes(dir_.file("readonly.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        set_attributes(dir_.file(".hidden"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
        write_file(dir_.file("fifo"), "");
        set_attributes(dir_.file("fifo"), FILE_ATTRIBUTE_SYSTEM);
        set_attributes(dir_.file(".hdir"), FILE_ATTRIBUTE_HIDDEN);
        set_attributes(dir_.file(odd_dir), FILE_ATTRIBUTE_SYSTEM);
#else
        chmod(dir_.file("readonly.txt").c_str(), 0444);
        ASSERT_EQ(mkfifo(dir_.file("fifo").c_str(), 0644), 0);
        chmod(dir_.file(odd_dir).c_str(), 0555);
#endif
        // The names that the current-directory service gives, even where the
        // temporary directory lies behind a link.
        root_ = fs::canonical(dir_.path()).make_preferred().string();
        old_cwd_ = fs::current_path().string();
    }
    // Tests change the current directory; the next one starts where all did.
    void TearDown() override { std::filesystem::current_path(old_cwd_); }
    const std::string& root() const { return root_; }
    test::TempDir dir_;
    std::string root_, old_cwd_;
    const std::set<std::string> all_names = {".",    "..",  "plain.txt", "readonly.txt", ".hidden",
                                             "fifo", "sub", ".hdir",     odd_dir};
};

TEST_F(Tree, ADirectoryListsItsContentsWithTheirLetters) {
    std::map<std::string, Entry> entries = entries_of(dir(root()));
    std::set<std::string> names;
    for (const auto& [name, entry] : entries) names.insert(name);
    EXPECT_EQ(names, all_names);
    const std::map<std::string, std::string> letters = {
        {".", "d"},    {"..", "d"},   {"plain.txt", "a"}, {"readonly.txt", "ra"}, {".hidden", "ha"},
        {"fifo", special_letters}, {"sub", "d"}, {".hdir", "hd"},    {odd_dir, odd_dir_letters},
    };
    for (const auto& [name, expected] : letters) EXPECT_EQ(entries[name].attributes, expected) << name;
    EXPECT_EQ(entries["plain.txt"].size, 5);
    EXPECT_EQ(entries["fifo"].size, 0);
}

TEST_F(Tree, TrailingSeparatorsBlanksAndTabsAreDropped) {
    for (const char* suffix : {"\\", "\\\\", "/", " ", "\t", " \\\t/ "})
        EXPECT_EQ(names_of(dir(root() + suffix)), all_names) << "suffix [" << suffix << "]";
    // Both separators lead into a directory.
    const std::set<std::string> inner = {".", "..", "inner.txt"};
    EXPECT_EQ(names_of(dir(root() + "\\sub")), inner);
    EXPECT_EQ(names_of(dir(root() + "/sub\\ ")), inner);
}

TEST_F(Tree, WildcardsSelectEntries) {
    struct Case {
        std::string pattern;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {"/*.txt", {"plain.txt", "readonly.txt"}},
        {"\\*.txt", {"plain.txt", "readonly.txt"}},
        {"/p?ain.*", {"plain.txt"}},
        {"/?????", {odd_dir, ".hdir"}},
        {"/*.*", all_names},
        {"/*", all_names},
        {"/.h*", {".hidden", ".hdir"}},
        {"/s*", {"sub"}},  // a directory matched by a wildcard is an entry, not its contents
        {"/sub/*", {".", "..", "inner.txt"}},
    };
    for (const Case& c : cases) EXPECT_EQ(names_of(dir(root() + c.pattern)), c.names) << c.pattern;
}

TEST_F(Tree, ANameWithoutWildcardsGivesItselfUnlessAPlainDirectory) {
    // A file, and directories with a letter besides "d", are one entry.
    struct Case {
        std::string name, letters;
    };
    const Case cases[] = {
        {"plain.txt", "a"}, {"readonly.txt", "ra"}, {"fifo", special_letters}, {odd_dir, odd_dir_letters},
        {".hdir", "hd"},
    };
    for (const Case& c : cases) {
        std::map<std::string, Entry> entries = entries_of(dir(root() + "/" + c.name));
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_EQ(entries.begin()->first, c.name);
        EXPECT_EQ(entries.begin()->second.attributes, c.letters) << c.name;
    }
}

TEST_F(Tree, ANameEndingInAColonListsWhatItNames) {
    if (windows) {
        // A drive: the root folder of C:, where Windows keeps its own.
        std::set<std::string> names = names_of(dir("C:"));
        EXPECT_EQ(names.count("windows"), 1u) << testing::PrintToString(names);
        return;
    }
    ASSERT_TRUE(std::filesystem::create_directory(dir_.file("C:")));
    write_file(dir_.file("C:/boot.ini"), "");
    EXPECT_EQ(names_of(dir(root() + "/C:")), (std::set<std::string>{".", "..", "boot.ini"}));
}

TEST_F(Tree, NoMatchIsMinusOne) {
    for (const std::string& name : {root() + "/missing", root() + "/*.doc", root() + "/missing/*", std::string()})
        EXPECT_EQ(dir(name), -1) << name;
}

TEST_F(Tree, TheCurrentDirectoryIsListedByDotAndByPattern) {
    std::filesystem::current_path(root());
    EXPECT_EQ(names_of(dir(".")), all_names);
    EXPECT_EQ(names_of(dir("*.txt")), (std::set<std::string>{"plain.txt", "readonly.txt"}));
    EXPECT_EQ(names_of(dir("sub")), (std::set<std::string>{".", "..", "inner.txt"}));
}

TEST_F(Tree, NamesUpTo255Characters) {
    std::string name = root() + "/";
    name += std::string(255 - name.size(), 'n');
    ASSERT_EQ(name.size(), 255u);
    write_file(name, "");
    EXPECT_EQ(entries_of(dir(name)).size(), 1u);
    // Trailing blanks count toward the limit before they are dropped.
    EXPECT_FATAL(dir(name + " "), "name for dir() is too long");
}

TEST_F(Tree, ArgumentsThatAreNoNames) {
    EXPECT_FATAL(dir(std::string(256, 'x')), "name for dir() is too long");
    EXPECT_FATAL(rt::machine_func(22, 65), "dir: the argument must be a sequence");
    rt::SequenceBlock* nested = rt::new_sequence(1);
    nested->elements[0] = str("a");
    EXPECT_FATAL(rt::machine_func(22, rt::sequence_object(nested)), "sequence found inside character string");
}

// Runs with the time zone set to zone, then puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const char* zone) : zone_("TZ", zone) {}

private:
    test::ScopedEnvironment zone_;
};

void set_last_write(const std::string& path, time_t when) {
#ifdef _WIN32
    // 100-nanosecond intervals from 1601.
    uint64_t ticks = uint64_t(int64_t(when) * 10000000 + 116444736000000000ll);
    FILETIME written = {DWORD(ticks), DWORD(ticks >> 32)};
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
#else
    timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
#endif
}

#if defined(_WIN32) && !defined(THRUMBLE_SECOND_BUILD)
// The first Windows build converts with the system's own time zone, which
// TZ does not set: the local time the system gives for when, its seconds
// made even.
std::vector<int32_t> system_local_time(time_t when) {
    uint64_t ticks = uint64_t(int64_t(when) * 10000000 + 116444736000000000ll);
    FILETIME utc = {DWORD(ticks), DWORD(ticks >> 32)}, local;
    SYSTEMTIME t;
    EXPECT_TRUE(FileTimeToLocalFileTime(&utc, &local) && FileTimeToSystemTime(&local, &t));
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond / 2 * 2};
}
#endif

TEST_F(Tree, TimesAreLocalAndSecondsEvenInTheFirstBuild) {
    TimeZone zone("EST5");
    // 2001-01-01 18:45:31 UTC, 13:45:31 in New York.
    set_last_write(dir_.file("plain.txt"), 978374731);
    Entry e = entries_of(dir(dir_.file("plain.txt")))["plain.txt"];
#if defined(_WIN32) && !defined(THRUMBLE_SECOND_BUILD)
    EXPECT_EQ((std::vector<int32_t>{e.year, e.month, e.day, e.hour, e.minute, e.second}),
              system_local_time(978374731));
    EXPECT_EQ(e.second, 30);
    return;
#endif
    EXPECT_EQ(e.year, 2001);
    EXPECT_EQ(e.month, 1);
    EXPECT_EQ(e.day, 1);
    EXPECT_EQ(e.hour, 13);
    EXPECT_EQ(e.minute, 45);
    EXPECT_EQ(e.second, rt::build::second_build ? 31 : 30);  // the DOS time holds even seconds
}

TEST_F(Tree, TimesBeforeTheDosYears) {
    TimeZone zone("UTC0");
    set_last_write(dir_.file("plain.txt"), 12345);  // 1970-01-01 03:25:45
    Entry e = entries_of(dir(dir_.file("plain.txt")))["plain.txt"];
    // The packed date of the first build holds nothing before 1980: the
    // earliest one it holds.
    const std::vector<int32_t> expected =
        rt::build::second_build ? std::vector<int32_t>{1970, 1, 1, 3, 25, 45} : std::vector<int32_t>{1980, 1, 1, 0, 0, 0};
    EXPECT_EQ((std::vector<int32_t>{e.year, e.month, e.day, e.hour, e.minute, e.second}), expected);
}

TEST_F(Tree, SizesPast2And4GiB) {
    struct Case {
        const char* name;
        uint64_t size;
    };
    const Case cases[] = {{"big", 3000000000}, {"huge", 5000000000}, {"edge", 1073741824}};
    for (const Case& c : cases) {
        write_file(dir_.file(c.name), "");
        std::filesystem::resize_file(dir_.file(c.name), c.size);  // sparse: costs no disk
        Object size = entries_of(dir(dir_.file(c.name)))[c.name].size;
        ASSERT_TRUE(rt::is_double(size)) << c.name;
        EXPECT_EQ(rt::double_value(size), double(c.size));
    }
}

TEST_F(Tree, TheCurrentDirectoryRoundTrips) {
    std::filesystem::current_path(root());
    Object here = rt::machine_func(23, 0);
    EXPECT_EQ(text_of(here), root());
    std::filesystem::current_path("sub");
    EXPECT_EQ(rt::machine_func(63, here), 1);
    EXPECT_EQ(text_of(rt::machine_func(23, 0)), text_of(here));
    EXPECT_EQ(rt::machine_func(63, str("sub")), 1);
    EXPECT_EQ(text_of(rt::machine_func(23, 0)), text_of(here) + separator + "sub");
    EXPECT_EQ(rt::machine_func(63, str("no such directory")), 0);
    EXPECT_EQ(rt::machine_func(63, str(root() + "/plain.txt")), 0);
    EXPECT_FATAL(rt::machine_func(63, 0), "change_directory: the argument must be a sequence");
}

TEST_F(Tree, TheCurrentDirectoryLimit) {
    // A directory whose name takes 256 characters: more than the first
    // build's 254, and within the 258 that Windows allows a current
    // directory.
    std::string deep = root();
    while (deep.size() < 256) {
        deep += separator + std::string(std::min<size_t>(60, 256 - deep.size() - 1), 'd');
        ASSERT_TRUE(std::filesystem::create_directory(deep)) << deep.size();
    }
    std::filesystem::current_path(deep);
    if constexpr (rt::build::second_build) {
        EXPECT_EQ(text_of(rt::machine_func(23, 0)), deep);
    } else {
        EXPECT_FATAL(rt::machine_func(23, 0), "current directory not available");
    }
    // One of 254 characters fits in both builds.
    std::string fits = root() + separator;
    fits += std::string(254 - fits.size(), 'f');
    ASSERT_TRUE(std::filesystem::create_directory(fits));
    std::filesystem::current_path(fits);
    EXPECT_EQ(text_of(rt::machine_func(23, 0)), fits);
}

TEST_F(Tree, ARemovedCurrentDirectoryIsNotAvailable) {
    if (windows) GTEST_SKIP() << "Windows keeps a process's current directory from being removed";
    std::filesystem::current_path(dir_.file("sub"));
    EXPECT_FATAL(
        {
            std::filesystem::remove(dir_.file("sub/inner.txt"));
            std::filesystem::remove(dir_.file("sub"));
            rt::machine_func(23, 0);
        },
        "current directory not available");
}

}  // namespace
