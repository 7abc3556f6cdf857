// local_date, system, system_exec and getenv.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "io/io_fixture.h"
#include "platform/build_switches.h"
#include "runtime/console/console.h"
#include "runtime/lifecycle/host_services.h"
#include "support/environment.h"
#include "support/fatal.h"

namespace {

using rt::Object;
using test::str;
using test::text_of;

std::vector<Object> elements(Object s) {
    const Object* e = rt::sequence_elements(s);
    return std::vector<Object>(e, e + rt::sequence_length(s));
}

using Environment = test::ScopedEnvironment;

TEST(LocalDate, BreaksDownInTheLocalZone) {
    test::fresh_files();
    struct Case {
        const char* zone;
        time_t when;
        std::vector<Object> date;
    };
    const Case cases[] = {
        // 2001-01-01 00:00:00 UTC, a Monday.
        {"UTC0", 978307200, {101, 1, 1, 0, 0, 0, 2, 1}},
        // The same moment is still the last day of 2000, a Sunday, in New York.
        {"EST5", 978307200, {100, 12, 31, 19, 0, 0, 1, 366}},
        // 2024-02-29 23:59:59 UTC, a Thursday, in a leap year.
        {"UTC0", 1709251199, {124, 2, 29, 23, 59, 59, 5, 60}},
    };
    for (const Case& c : cases) {
        Environment zone("TZ", c.zone);
        EXPECT_EQ(elements(rt::local_date_at(c.when)), c.date) << c.zone << " " << c.when;
    }
}

TEST(LocalDate, IsNow) {
    test::fresh_files();
    Environment zone("TZ", "UTC0");
    time_t before = std::time(nullptr);
    std::vector<Object> now = elements(rt::local_date());
    time_t after = std::time(nullptr);
    ASSERT_EQ(now.size(), 8u);
    // Unless the second changed during the call, it is exactly the breakdown of before.
    if (before == after) {
        EXPECT_EQ(now, elements(rt::local_date_at(before)));
    }
    EXPECT_GE(now[0], 124);
}

// The command interpreters of the two systems: sh, and cmd.exe on Windows,
// whose echo keeps the blank before a redirection and writes lines of text.
const bool windows = rt::build::windows;

TEST(System, RunsThroughTheShell) {
    test::fresh_files();
    test::TempDir dir;
    std::string path = dir.file("out");
    if (windows) {
        rt::system(str("echo one> " + path + "&& echo two>> " + path), 0);
    } else {
        rt::system(str("echo one > " + path + " && echo two >> " + path), 0);
    }
    EXPECT_EQ(test::read_file(path), test::text_mode("one\ntwo\n"));
}

TEST(System, AKeyWaitWithoutKeysReturnsAtOnce) {
    test::fresh_files();
    test::fresh_console();
    test::TempDir dir;
    std::string path = dir.file("out");
    // An empty line: "echo." in cmd.exe.
    std::string echo = windows ? "echo.>" : "echo >";
    rt::system(str(echo + " " + path), 1);
    rt::ensure_console();  // a headless console has no keys either
    rt::system(str(echo + "> " + path), rt::new_double(1.0));
    rt::system(str(echo + "> " + path), rt::new_double(1.7));
    EXPECT_EQ(test::read_file(path), test::text_mode("\n\n\n"));
}

TEST(System, CommandsUpTo1039Characters) {
    test::fresh_files();
    test::TempDir dir;
    std::string path = dir.file("out");
    // The rest of the line a comment.
    std::string command = windows ? "echo x> " + path + "& rem " : "echo x > " + path + " #";
    command += std::string(1039 - command.size(), '-');
    rt::system(str(command), 0);
    EXPECT_EQ(test::read_file(path), test::text_mode("x\n"));
    EXPECT_FATAL(rt::system(str(command + "-"), 0), "system() command is too long");
}

TEST(SystemDeathTest, ArgumentsInOrder) {
    test::fresh_files();
    EXPECT_FATAL(rt::system(5, str("m")), "first argument of system() must be a sequence");
    EXPECT_FATAL(rt::system(str(std::string(2000, 'x')), str("m")), "second argument of system() must be an atom");
    EXPECT_FATAL(rt::system(str(std::string(1040, 'x')), 0), "system() command is too long");
    rt::SequenceBlock* nested = rt::new_sequence(1);
    nested->elements[0] = str("ls");
    EXPECT_FATAL(rt::system(rt::sequence_object(nested), 0), "sequence found inside character string");
}

TEST(SystemExec, GivesTheExitCode) {
    test::fresh_files();
    struct Case {
        std::string command;
        Object status;
    };
    const Case linux_cases[] = {
        {"sh -c \"exit 7\"", 7},
        {"true", 0},
        {"false", 1},
        {"\tsh\n-c \"exit 3\"  ", 3},
        // Not a shell: the redirection is two arguments of true.
        {"true > /dev/full", 0},
        {"sh -c \"kill -9 $$\"", 128 + 9},
        {"no-such-program-of-thrumble", -1},
        {"", -1},
        {" \t\n ", -1},
    };
    const Case windows_cases[] = {
        {"cmd /c \"exit 7\"", 7},
        {"cmd /c \"exit 0\"", 0},
        {"\tcmd\n/c \"exit 3\"  ", 3},
        {"no-such-program-of-thrumble", -1},
        {"", -1},
        {" \t\n ", -1},
    };
    for (const Case& c : windows ? std::vector<Case>(std::begin(windows_cases), std::end(windows_cases))
                                 : std::vector<Case>(std::begin(linux_cases), std::end(linux_cases)))
        EXPECT_EQ(rt::system_exec(str(c.command), 0), c.status) << c.command;
}

TEST(SystemExec, AQuotedWordIsOneArgument) {
    test::fresh_files();
    test::TempDir dir;
    std::string path = dir.file("arguments");
    struct Case {
        std::string words, arguments;
    };
    const Case cases[] = {
        {"one \"two  words\" three", "[one]\n[two  words]\n[three]\n"},
        {"\"\" \"\ttab\"", "[]\n[\ttab]\n"},
        // No escapes: a quote inside a word is a character, and an open
        // quote runs to the end.
        {"four\"five six\"", "[four\"five]\n[six\"]\n"},
        {"\"open to the end", "[open to the end]\n"},
    };
    for (const Case& c : cases) {
        std::string command = test::test_program("argument_echo") + " " + path + " " + c.words;
        EXPECT_EQ(rt::system_exec(str(command), 0), 0) << c.words;
        EXPECT_EQ(test::read_file(path), test::text_mode(c.arguments)) << c.words;
    }
}

TEST(SystemExec, FindsTheProgramAlongThePath) {
    test::fresh_files();
    test::TempDir dir;
    std::string path;
    Object status;
    if (windows) {
        // A program found with the extension the search adds: the echo of
        // arguments, which ends with 2 when it is given none.
        std::filesystem::copy_file(test::test_program("argument_echo"), dir.file("thrumble-tool.exe"));
        path = std::filesystem::path(dir.path()).make_preferred().string() + ";" + std::getenv("PATH");
        status = 2;
    } else {
        std::string tool = dir.file("thrumble-tool");
        FILE* script = std::fopen(tool.c_str(), "w");
        ASSERT_NE(script, nullptr);
        std::fputs("#!/bin/sh\nexit 9\n", script);
        std::fclose(script);
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
        path = dir.path() + ":" + std::getenv("PATH");
        status = 9;
    }
    Environment search("PATH", path.c_str());
    EXPECT_EQ(rt::system_exec(str("thrumble-tool"), 0), status);
    EXPECT_EQ(rt::system_exec(str(dir.file("thrumble-tool")), rt::new_double(1.0)), status);
}

TEST(SystemExec, CommandsUpTo1039Characters) {
    test::fresh_files();
    std::string command = windows ? "cmd /c \"exit 5\" " : "sh -c \"exit 5\" ";
    command += std::string(1039 - command.size(), 'p');
    EXPECT_EQ(rt::system_exec(str(command), 0), 5);
    EXPECT_EQ(rt::system_exec(str(command + "p"), 0), -1);
}

TEST(SystemExecDeathTest, Arguments) {
    test::fresh_files();
    EXPECT_FATAL(rt::system_exec(rt::new_double(1.5), 0), "first argument of system_exec() must be a sequence");
    EXPECT_FATAL(rt::system_exec(str("any"), str("")), "second argument of system_exec() must be an atom");
    // Too long is no error here, but the mode is checked first.
    EXPECT_FATAL(rt::system_exec(str(std::string(1040, 'x')), str("")),
                 "second argument of system_exec() must be an atom");
}

TEST(Getenv, SetUnsetEmptyAndLongNames) {
    test::fresh_files();
    {
        Environment set("THRUMBLE_TEST_VARIABLE", "a value");
        EXPECT_EQ(text_of(rt::getenv(str("THRUMBLE_TEST_VARIABLE"))), "a value");
    }
    {
        Environment unset("THRUMBLE_TEST_VARIABLE", nullptr);
        EXPECT_EQ(rt::getenv(str("THRUMBLE_TEST_VARIABLE")), -1);
    }
    // The C library of Windows removes a variable set to an empty value.
    if (!windows) {
        Environment empty("THRUMBLE_TEST_VARIABLE", "");
        Object value = rt::getenv(str("THRUMBLE_TEST_VARIABLE"));
        ASSERT_TRUE(rt::is_sequence(value));
        EXPECT_EQ(rt::sequence_length(value), 0);
    }
    // Names too long for the message buffer take a block of their own.
    for (size_t length : {1039, 1040, 5000}) {
        std::string name(length, 'N');
        Environment set(name.c_str(), "long");
        EXPECT_EQ(text_of(rt::getenv(str(name))), "long") << length;
    }
    EXPECT_EQ(rt::getenv(str("")), -1);
}

TEST(GetenvDeathTest, TheNameMustBeASequence) {
    test::fresh_files();
    EXPECT_FATAL(rt::getenv(65), "argument to getenv must be a sequence");
}

}  // namespace
