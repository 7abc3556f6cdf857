// Names and commands handed to the platform: one that holds a character 0
// is refused with the result of a name that cannot be opened, started or
// found, never handed on cut short at the 0 (which would act on another
// name than the one the program checked).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "io/io_fixture.h"
#include "native/native_fixture.h"
#include "runtime/io/open_close.h"
#include "runtime/lifecycle/command_line.h"
#include "runtime/lifecycle/host_services.h"
#include "runtime/machine/machine.h"
#include "runtime/native/dynamic_libraries.h"
#include "platform/build_switches.h"
#include "support/environment.h"
#include "support/fatal.h"

namespace {

using rt::Object;
using test::str;

// Runs in dir as the current directory, and goes back.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

const std::string zero(1, '\0');

// The C library, a routine and a variable of it, a program that does
// nothing and commands that make a file, on each system.
const std::string c_library = rt::build::windows ? "msvcrt.dll" : "libc.so.6";
const std::string c_routine = rt::build::windows ? "_getpid" : "getpid";
const std::string c_variable = rt::build::windows ? "_environ" : "environ";
const std::string do_nothing = rt::build::windows ? "cmd /c \"exit 0\"" : "true";
std::string making(const std::string& file) {
    return rt::build::windows ? "cmd /c type nul >" + file : "touch " + file;
}

TEST(PlatformNames, ACharacterZeroIsRefusedNotCutShort) {
    test::fresh_native();
    test::fresh_files();
    test::TempDir dir;
    InDirectory here(dir.path());
    ASSERT_TRUE(std::filesystem::create_directory("sub"));
    test::set_environment("THRUMBLE_TEST_VARIABLE", "set");
    Object libc = test::open_library(c_library);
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
         [] { return rt::system_exec(str(making("made_by_exec") + zero + " x"), 0); }, -1, "made_by_exec"},
        {"system",
         [] {
             rt::system(str(making("made_by_system") + zero + "x"), 0);
             return Object(-1);
         },
         -1, "made_by_system"},
        {"getenv", [] { return rt::getenv(str("THRUMBLE_TEST_VARIABLE" + zero + "x")); }, -1, nullptr},
        {"dir", [] { return rt::machine_func(22, str("sub" + zero + "zzz")); }, -1, nullptr},
        {"change directory", [] { return rt::machine_func(63, str("sub" + zero + "x")); }, 0, nullptr},
        {"open_dll", [] { return rt::machine_func(50, str(c_library + zero + "x")); }, 0, nullptr},
        {"define_c_proc/func", [&] { return Object(test::define(libc, c_routine + zero + "x", {}, rt::c_signed_int)); },
         -1, nullptr},
        {"define_c_var",
         [&] { return Object(test::address_of(libc, c_variable + zero) == nullptr ? -1 : 1); }, -1, nullptr},
        {"find_routine", [] { return Object(rt::find_routine(100, 1, str("take1" + zero))); }, -1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.refused) << c.service;
        if (c.made != nullptr) {
            EXPECT_FALSE(test::file_exists(dir.file(c.made))) << c.service;
        }
    }
    // The same names without the 0 and what follows it work.
    EXPECT_EQ(rt::system_exec(str(do_nothing), 0), 0);
    EXPECT_EQ(rt::find_routine(100, 1, str("take1")), 1);
    EXPECT_NE(test::define(libc, c_routine, {}, rt::c_signed_int), -1);
    EXPECT_NE(test::address_of(libc, c_variable), nullptr);
    rt::release_object(libc);
    test::set_environment("THRUMBLE_TEST_VARIABLE", nullptr);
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
            test::clear_console();
            rt::machine_func(57, str(named + zero + ".txt"));
            rt::fatal_error("after the rename");
        },
        testing::ExitedWithCode(1), test::console_shows("after the rename"));
    EXPECT_FALSE(test::file_exists(named));
    EXPECT_FALSE(test::file_exists(named + ".txt"));
}

}  // namespace
