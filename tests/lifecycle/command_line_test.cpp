// Splitting the command line, keeping the arguments, finding routines.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/lifecycle/command_line.h"
#include "runtime/lifecycle/startup.h"
#include "io/io_fixture.h"
#include "support/process.h"
#include "support/test_heap.h"

namespace {

std::vector<std::string> split(const std::string& text, int32_t count_in) {
    std::vector<char> writable(text.begin(), text.end());
    writable.push_back('\0');
    int32_t count = count_in;
    char** vector = rt::split_command_line(writable.data(), count);
    std::vector<std::string> result;
    for (int32_t i = 0; i < count; ++i) result.emplace_back(vector[i]);
    EXPECT_EQ(vector[count], nullptr);
    return result;
}

TEST(SplitCommandLine, Cases) {
    using V = std::vector<std::string>;
    const struct {
        const char* text;
        V arguments;
    } cases[] = {
        {"p \"q r\" s", {"p", "q r", "s"}},
        {"   ", {}},
        {"", {}},
        {"\"abc", {"abc"}},
        {"x\"y", {"x\"y"}},
        {"\ta\n\nb  c\t", {"a", "b", "c"}},
        {"\"\" x", {"", "x"}},
        {"\"a b\"c", {"a b", "c"}},
        {"one", {"one"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split(c.text, 0), c.arguments) << c.text;
        V with_path = split(c.text, 1);
        ASSERT_EQ(with_path.size(), c.arguments.size() + 1) << c.text;
        EXPECT_EQ(V(with_path.begin() + 1, with_path.end()), c.arguments) << c.text;
        EXPECT_FALSE(with_path[0].empty());
    }
}

TEST(SplitCommandLine, TheFirstEntryIsTheExecutablesPathCutTo128) {
    std::vector<std::string> v = split("", 1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(std::filesystem::path(v[0]).is_absolute()) << v[0];
    EXPECT_LE(v[0].size(), 128u);
    EXPECT_NE(v[0].find("thrumble_tests"), std::string::npos);
}

TEST(Arguments, TheSequenceHoldsThePathTwiceThenTheArguments) {
    test::fresh_storage();
    char text[] = "a b";
    int32_t count = 1;
    char** vector = rt::split_command_line(text, count);
    ASSERT_EQ(count, 3);
    rt::store_arguments(count, vector);
    EXPECT_EQ(rt::lifecycle_state.argument_count, 4);
    rt::Object s = rt::command_line_sequence();
    ASSERT_EQ(rt::sequence_length(s), 4);
    const rt::Object* e = rt::sequence_elements(s);
    EXPECT_EQ(test::text_of(e[0]), vector[0]);
    EXPECT_EQ(test::text_of(e[1]), vector[0]);
    EXPECT_EQ(test::text_of(e[2]), "a");
    EXPECT_EQ(test::text_of(e[3]), "b");
}

TEST(Arguments, ArgumentsGivenSplitArriveExactlyAsGiven) {
    // Blanks, double quotes and empty arguments that no joined text could
    // carry through split_command_line.
    test::fresh_storage();
    std::vector<std::string> given = {"thrumble", "hi there", "\"lead", "", "a\"b c\"", "\t", "last"};
    std::vector<char*> argv;
    for (std::string& a : given) argv.push_back(a.data());
    argv.push_back(nullptr);
    int32_t count = 1;
    char** vector = rt::command_line_arguments(int(given.size()), argv.data(), count);
    ASSERT_EQ(count, int32_t(given.size()));
    EXPECT_EQ(vector[count], nullptr);
    EXPECT_NE(std::string(vector[0]).find("thrumble_tests"), std::string::npos);
    rt::store_arguments(count, vector);
    rt::Object s = rt::command_line_sequence();
    ASSERT_EQ(rt::sequence_length(s), count + 1);
    for (size_t i = 1; i < given.size(); ++i) {
        EXPECT_EQ(test::text_of(rt::sequence_elements(s)[i + 1]), given[i]) << i;
    }

    count = 0;
    vector = rt::command_line_arguments(1, argv.data(), count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(vector[0], nullptr);
}

// A program entered through the system's entry: on Windows WinMain gets the
// command line's text, which the program splits with double-quote
// grouping; on Linux main gets the arguments as they were given.
TEST(SystemEntry, TheProgramGetsItsArgumentsWhole) {
    std::string program = test::test_program("system_entry");
    test::ProcessResult r = test::run_process({program, "one", "two words", "", "three"}, "", "", true);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> lines;
    std::stringstream out(r.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line.substr(0, line.find_last_of(']') + 1));
    ASSERT_EQ(lines.size(), 7u) << r.out;
    // The executable's path twice, as the system gives it.
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_NE(lines[0].find("test_program_system_entry"), std::string::npos) << lines[0];
    // On Windows an empty argument stands as two double quotes in the text,
    // which split into an empty argument again.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 6),
              (std::vector<std::string>{"[one]", "[two words]", "[]", "[three]"}));
    EXPECT_EQ(r.out.substr(r.out.find("instance")), test::text_mode("instance is the module\n"));
}

TEST(FindRoutine, MatchesNameScopeAndPositionLimit) {
    test::fresh_storage();
    int dummy;
    rt::RoutineEntry table[] = {
        {"alpha", &dummy, 1, 10, 1},
        {"beta", &dummy, 2, 20, -1},
        {"alpha", &dummy, 0, 30, 2},
        {"", nullptr, 0, rt::routine_table_end, 0},
    };
    rt::lifecycle_state.routine_table = table;
    rt::Object alpha = rt::new_string("alpha");
    rt::Object beta = rt::new_string("beta");
    EXPECT_EQ(rt::find_routine(100, 1, alpha), 0);
    EXPECT_EQ(rt::find_routine(100, 2, alpha), 2);
    EXPECT_EQ(rt::find_routine(29, 2, alpha), -1);
    EXPECT_EQ(rt::find_routine(100, 7, beta), 1);  // a negative scope matches every scope
    EXPECT_EQ(rt::find_routine(100, 1, rt::new_string("gamma")), -1);
    EXPECT_EQ(rt::find_routine(100, 1, 5), -1);
    // The end entry is never a match, even for an empty name and no limit.
    EXPECT_EQ(rt::find_routine(2147483647, 0, rt::new_string("")), -1);
    std::string long_name(1040, 'a');
    EXPECT_EQ(rt::find_routine(100, 1, rt::new_string(long_name.c_str())), -1);
}

}  // namespace
