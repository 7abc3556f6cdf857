// Names and commands handed to the platform: one that holds a character 0
// is refused with the result of a name that cannot be opened, started or
// found, never handed on cut short at the 0 (which would act on another
// name than the one the program checked).
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

#include "io/io_fixture.h"
#include "native/native_fixture.h"
#include "runtime/io/open_close.h"
#include "runtime/lifecycle/command_line.h"
#include "runtime/lifecycle/host_services.h"
#include "runtime/machine/machine.h"
#include "runtime/native/dynamic_libraries.h"
#include "support/fatal.h"

namespace {

using rt::Object;
using test::str;

// Runs in dir as the current directory, and goes back.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir) : saved_(getcwd(nullptr, 0)) { EXPECT_EQ(chdir(dir.c_str()), 0); }
    ~InDirectory() {
        EXPECT_EQ(chdir(saved_), 0);
        std::free(saved_);
    }

private:
    char* saved_;
};

const std::string zero(1, '\0');

TEST(PlatformNames, ACharacterZeroIsRefusedNotCutShort) {
    test::fresh_native();
    test::fresh_files();
    test::TempDir dir;
    InDirectory here(dir.path());
    ASSERT_EQ(mkdir("sub", 0755), 0);
    setenv("THRUMBLE_TEST_VARIABLE", "set", 1);
    Object libc = test::open_library("libc.so.6");
    ASSERT_NE(libc, 0);

    struct Case {
        const char* service;
        std::function<Object()> call;
        Object refused;      // the result for a name that cannot be used
        const char* made;    // a file the cut-short name would have made, or null
    };
    const Case cases[] = {
        {"open", [] { return rt::open(str("nul.txt" + zero + ".evil"), str("w")); }, -1, "nul.txt"},
        {"open of con", [] { return rt::open(str("con" + zero), str("w")); }, -1, nullptr},
        {"system_exec", [] { return rt::system_exec(str("tr" + zero + "ue"), 0); }, -1, nullptr},
        {"system_exec of a program that makes a file",
         [] { return rt::system_exec(str("touch made_by_exec" + zero + " x"), 0); }, -1, "made_by_exec"},
        {"system",
         [] {
             rt::system(str("touch made_by_system" + zero + "x"), 0);
             return Object(-1);
         },
         -1, "made_by_system"},
        {"getenv", [] { return rt::getenv(str("THRUMBLE_TEST_VARIABLE" + zero + "x")); }, -1, nullptr},
        {"dir", [] { return rt::machine_func(22, str("sub" + zero + "zzz")); }, -1, nullptr},
        {"change directory", [] { return rt::machine_func(63, str("sub" + zero + "x")); }, 0, nullptr},
        {"open_dll", [] { return rt::machine_func(50, str("libc.so.6" + zero + "x")); }, 0, nullptr},
        {"define_c_proc/func", [&] { return Object(test::define(libc, "getpid" + zero + "x", {}, rt::c_signed_int)); },
         -1, nullptr},
        {"define_c_var",
         [&] { return Object(test::address_of(libc, "environ" + zero) == nullptr ? -1 : 1); }, -1, nullptr},
        {"find_routine", [] { return Object(rt::find_routine(100, 1, str("take1" + zero))); }, -1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.refused) << c.service;
        if (c.made != nullptr) {
            EXPECT_FALSE(test::file_exists(dir.file(c.made))) << c.service;
        }
    }
    // The same names without the 0 and what follows it work.
    EXPECT_EQ(rt::system_exec(str("true"), 0), 0);
    EXPECT_EQ(rt::find_routine(100, 1, str("take1")), 1);
    EXPECT_NE(test::define(libc, "getpid", {}, rt::c_signed_int), -1);
    rt::release_object(libc);
    unsetenv("THRUMBLE_TEST_VARIABLE");
}

// A mode is matched whole too, and an error file whose name holds a 0
// cannot be made: the report is on the console alone.
TEST(PlatformNamesDeathTest, ModesAndTheErrorFile) {
    test::fresh_files();
    EXPECT_FATAL(rt::open(str("x"), str("w" + zero)), "invalid open mode");
    test::TempDir dir;
    std::string named = dir.file("report");
    EXPECT_EXIT(
        {
            rt::machine_func(57, str(named + zero + ".txt"));
            rt::fatal_error("after the rename");
        },
        testing::ExitedWithCode(1), "after the rename");
    EXPECT_FALSE(test::file_exists(named));
    EXPECT_FALSE(test::file_exists(named + ".txt"));
}

}  // namespace
