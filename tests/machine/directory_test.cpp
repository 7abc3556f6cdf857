// dir, the current directory and changing it, on a tree of files made for
// each test: wildcards, attribute letters, the forms that list a
// directory's contents, DOS times, large sizes and the length limits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>

#include "platform/build_switches.h"
#include "io/io_fixture.h"
#include "runtime/machine/directory.h"
#include "runtime/machine/machine.h"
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

void write_file(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
}

// The tree: a file, a read-only file, a dot file, a FIFO, a directory with
// one file in it, a dot directory and a read-only directory.
class Tree : public testing::Test {
protected:
    void SetUp() override {
        test::fresh_files();
        write_file(dir_.file("plain.txt"), "hello");
        write_file(dir_.file("readonly.txt"), "ro");
        chmod(dir_.file("readonly.txt").c_str(), 0444);
        write_file(dir_.file(".hidden"), "");
        ASSERT_EQ(mkfifo(dir_.file("fifo").c_str(), 0644), 0);
        ASSERT_EQ(mkdir(dir_.file("sub").c_str(), 0755), 0);
        write_file(dir_.file("sub/inner.txt"), "x");
        ASSERT_EQ(mkdir(dir_.file(".hdir").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir_.file("rodir").c_str(), 0555), 0);
        // The names that getcwd gives, even where the temporary directory
        // lies behind a link.
        char* real = realpath(dir_.path().c_str(), nullptr);
        root_ = real;
        std::free(real);
        char* cwd = getcwd(nullptr, 0);
        old_cwd_ = cwd;
        std::free(cwd);
    }
    // Tests change the current directory; the next one starts where all did.
    void TearDown() override { ASSERT_EQ(chdir(old_cwd_.c_str()), 0); }
    const std::string& root() const { return root_; }
    test::TempDir dir_;
    std::string root_, old_cwd_;
    const std::set<std::string> all_names = {".",    "..",  "plain.txt", "readonly.txt", ".hidden",
                                             "fifo", "sub", ".hdir",     "rodir"};
};

TEST_F(Tree, ADirectoryListsItsContentsWithTheirLetters) {
    std::map<std::string, Entry> entries = entries_of(dir(root()));
    std::set<std::string> names;
    for (const auto& [name, entry] : entries) names.insert(name);
    EXPECT_EQ(names, all_names);
    const std::map<std::string, std::string> letters = {
        {".", "d"},    {"..", "d"},   {"plain.txt", "a"}, {"readonly.txt", "ra"}, {".hidden", "ha"},
        {"fifo", "s"}, {"sub", "d"}, {".hdir", "hd"},    {"rodir", "rd"},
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
        {"/?????", {"rodir", ".hdir"}},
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
        {"plain.txt", "a"}, {"readonly.txt", "ra"}, {"fifo", "s"}, {"rodir", "rd"}, {".hdir", "hd"},
    };
    for (const Case& c : cases) {
        std::map<std::string, Entry> entries = entries_of(dir(root() + "/" + c.name));
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_EQ(entries.begin()->first, c.name);
        EXPECT_EQ(entries.begin()->second.attributes, c.letters) << c.name;
    }
}

TEST_F(Tree, ANameEndingInAColonListsWhatItNames) {
    ASSERT_EQ(mkdir(dir_.file("C:").c_str(), 0755), 0);
    write_file(dir_.file("C:/boot.ini"), "");
    EXPECT_EQ(names_of(dir(root() + "/C:")), (std::set<std::string>{".", "..", "boot.ini"}));
}

TEST_F(Tree, NoMatchIsMinusOne) {
    for (const std::string& name : {root() + "/missing", root() + "/*.doc", root() + "/missing/*", std::string()})
        EXPECT_EQ(dir(name), -1) << name;
}

TEST_F(Tree, TheCurrentDirectoryIsListedByDotAndByPattern) {
    ASSERT_EQ(chdir(root().c_str()), 0);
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
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool had_;
    std::string old_;
};

void set_last_write(const std::string& path, time_t when) {
    timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(Tree, TimesAreLocalAndSecondsEvenInTheFirstBuild) {
    TimeZone zone("EST5");
    // 2001-01-01 18:45:31 UTC, 13:45:31 in New York.
    set_last_write(dir_.file("plain.txt"), 978374731);
    Entry e = entries_of(dir(dir_.file("plain.txt")))["plain.txt"];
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
        off_t size;
    };
    const Case cases[] = {{"big", 3000000000}, {"huge", 5000000000}, {"edge", 1073741824}};
    for (const Case& c : cases) {
        int fd = open(dir_.file(c.name).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, c.size), 0);  // sparse: costs no disk
        close(fd);
        Object size = entries_of(dir(dir_.file(c.name)))[c.name].size;
        ASSERT_TRUE(rt::is_double(size)) << c.name;
        EXPECT_EQ(rt::double_value(size), double(c.size));
    }
}

TEST_F(Tree, TheCurrentDirectoryRoundTrips) {
    ASSERT_EQ(chdir(root().c_str()), 0);
    Object here = rt::machine_func(23, 0);
    char* cwd = getcwd(nullptr, 0);
    EXPECT_EQ(text_of(here), cwd);
    std::free(cwd);
    ASSERT_EQ(chdir("sub"), 0);
    EXPECT_EQ(rt::machine_func(63, here), 1);
    EXPECT_EQ(text_of(rt::machine_func(23, 0)), text_of(here));
    EXPECT_EQ(rt::machine_func(63, str("sub")), 1);
    EXPECT_EQ(text_of(rt::machine_func(23, 0)), text_of(here) + "/sub");
    EXPECT_EQ(rt::machine_func(63, str("no such directory")), 0);
    EXPECT_EQ(rt::machine_func(63, str(root() + "/plain.txt")), 0);
    EXPECT_FATAL(rt::machine_func(63, 0), "change_directory: the argument must be a sequence");
}

TEST_F(Tree, TheCurrentDirectoryLimit) {
    // A directory whose name takes more than 254 characters.
    std::string deep = root();
    while (deep.size() <= 254) {
        deep += "/" + std::string(60, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    ASSERT_EQ(chdir(deep.c_str()), 0);
    if constexpr (rt::build::second_build) {
        EXPECT_EQ(text_of(rt::machine_func(23, 0)), deep);
    } else {
        EXPECT_FATAL(rt::machine_func(23, 0), "current directory not available");
    }
    // One of 254 characters fits in both builds.
    std::string fits = root() + "/";
    fits += std::string(254 - fits.size(), 'f');
    ASSERT_EQ(mkdir(fits.c_str(), 0755), 0);
    ASSERT_EQ(chdir(fits.c_str()), 0);
    EXPECT_EQ(text_of(rt::machine_func(23, 0)), fits);
}

TEST_F(Tree, ARemovedCurrentDirectoryIsNotAvailable) {
    ASSERT_EQ(chdir(dir_.file("sub").c_str()), 0);
    EXPECT_FATAL(
        {
            unlink("inner.txt");
            rmdir(dir_.file("sub").c_str());
            rt::machine_func(23, 0);
        },
        "current directory not available");
}

}  // namespace
