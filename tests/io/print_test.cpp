// Object printing: the nested form, number texts, line breaks at the
// margin, the "..." limit and the character forms.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "io/io_fixture.h"
#include "runtime/io/open_close.h"
#include "runtime/io/print.h"
#include "runtime/io/put_text.h"
#include "sequences/sequence_fixture.h"
#include "support/deep_nest.h"
#include "support/fatal.h"

namespace {

using rt::Object;
using test::seq;
using test::str;

// What print_value writes to a file.
std::string printed(Object x, bool screen_lines = false) {
    test::TempDir dir;
    Object fn = rt::open(str(dir.file("p")), str("w"));
    rt::print_value(fn, x, screen_lines);
    rt::close_file(fn);
    return test::read_file(dir.file("p"));
}

// What print_with_limits writes, collected in the text accumulator.
std::string limited(Object x, int32_t lines, int32_t margin, int32_t start_column) {
    rt::print_with_limits(rt::accumulator_stream, x, lines, margin, start_column);
    return test::text_of(rt::take_accumulated_text());
}

TEST(PrintValue, TheNestedForm) {
    test::fresh_files();
    struct Case {
        Object x;
        const char* expected;
    };
    const Case cases[] = {
        {seq({1, rt::new_double(2.5), seq({}), seq({3})}), "{1,2.5,{},{3}}"},
        {seq({}), "{}"},
        {seq({seq({seq({})})}), "{{{}}}"},
        {rt::new_double(5.0), "5"},
        {rt::new_double(1e20), "1e+20"},
        {rt::new_double(1.0 / 3.0), "0.3333333333"},
        {rt::new_double(-1e-300), "-1e-300"},
        {rt::new_double(-0.0), "-0"},
        {-7, "-7"},
        {rt::MIN_INTEGER, "-1073741824"},
        {65, "65"},  // no character forms from print_value
    };
    for (const Case& c : cases) EXPECT_EQ(printed(c.x), c.expected);
}

TEST(PrintValue, ScreenLinesBreakAtTheMarginAndEndTheLine) {
    test::fresh_files();
    // 80 columns: margin 72, so the line breaks after the comma that takes
    // it past column 66.
    EXPECT_EQ(printed(test::counting_to(40), true),
              test::text_mode("{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,\n"
                              "26,27,28,29,30,31,32,33,34,35,36,37,38,39,40}\n"));
    // Without screen lines nothing breaks, however long.
    std::string flat = printed(test::counting_to(1000));
    EXPECT_EQ(flat.find('\n'), std::string::npos);
    EXPECT_EQ(flat.size(), 3894u);
}

TEST(PrintWithLimits, LinesMarginAndStartColumn) {
    test::fresh_files();
    Object hundreds = seq({200, 201, 202, 203, 204, 205, 206, 207, 208, 209});
    // One line: the first part, "..." and nothing else, not even the braces.
    EXPECT_EQ(limited(hundreds, 1, 30, 0), "{200,201,202,203,204,205,...");
    EXPECT_EQ(limited(hundreds, 2, 30, 0), "{200,201,202,203,204,205,\n206,207,208,209}");
    // A negative budget is no limit, down to the least 32-bit value.
    for (int32_t lines : {-1, INT32_MIN})
        EXPECT_EQ(limited(hundreds, lines, 15, 0), "{200,201,202,\n203,204,205,\n206,207,208,\n209}") << lines;
    // Breaks come before an opening brace and after a comma only.
    EXPECT_EQ(limited(seq({seq({1, 2}), seq({3, seq({4, 5, 6})}), 7}), 3, 6, 2), "{{1,\n2},\n{3,...");
    // A start column at the top of the range: the count stays past the
    // margin instead of wrapping round, so the comma still breaks the line.
    EXPECT_EQ(limited(seq({12345, 6}), 2, INT32_MAX, INT32_MAX - 2), "{12345,\n6}");
    // A negative start column: a count that comes to -1 after an element
    // ends the print, as "..." does, but an empty sequence still closes.
    EXPECT_EQ(limited(seq({5}), 5, 30, -3), "{5");
    EXPECT_EQ(limited(seq({}), 5, 30, -2), "{}");
    const int32_t depth = 2 * rt::walk_recursion_levels;  // the innermost on the level stack
    EXPECT_EQ(limited(test::nest(depth, seq({})), 5, 100, -depth - 2), std::string(depth + 1, '{') + std::string(depth + 1, '}'));
}

TEST(PrintWithLimits, CharacterForms) {
    test::fresh_files();
    EXPECT_EQ(limited(seq({65, 300}), INT_MAX, INT_MAX, 0), "{65'A',300}");
    EXPECT_EQ(limited(seq({31, 32, 127, 128, rt::new_double(65.0)}), INT_MAX, INT_MAX, 0),
              "{31,32' ',127'\x7f',128,65}");
    EXPECT_EQ(rt::print_char_form(rt::accumulator_stream, 'q'), 3);
    EXPECT_EQ(test::text_of(rt::take_accumulated_text()), "'q'");
    // The forms count toward the margin.
    EXPECT_EQ(limited(seq({65, 66, 67}), 3, 8, 0), "{65'A',\n66'B',\n67'C'}");
    EXPECT_EQ(limited(seq({65, 66, 67}), 2, 8, 0), "{65'A',\n66'B',...");
}

TEST(PrintValueDeathTest, FileNumberErrorsComeFirst) {
    test::fresh_files();
    EXPECT_FATAL(rt::print_value(25, 1, false), "bad file number (25)");
    EXPECT_FATAL(rt::print_value(0, 1, true), "wrong file mode for attempted operation");
    EXPECT_FATAL(rt::print_value(str("1"), 1, true), "file number must be an atom");
}

TEST(PrintValue, EveryLevelOfACombIsComeBackTo) {
    test::fresh_files();
    std::string expected = "2.5";
    for (int32_t i = test::comb_levels; i >= 1; --i) {
        expected = "{" + std::to_string(i) + "," + expected + "," + std::to_string(-i) + "}";
    }
    EXPECT_EQ(printed(test::comb(test::comb_levels, rt::new_double(2.5))), expected);
}

TEST(PrintWithLimits, AMillionLevelsDeep) {
    test::fresh_files();
    constexpr int32_t depth = test::deep_levels;
    const std::string open(depth, '{'), close(depth, '}');
    Object x = test::nest(depth, seq({65, 2}));
    EXPECT_EQ(limited(x, INT32_MAX, INT32_MAX, 0), open + "{65'A',2}" + close);
    // Cut short with "..." deep inside: nothing after it, no closing brace.
    const std::string line(40, '{');
    EXPECT_EQ(limited(x, 3, 40, 0), line + "\n" + line + "\n" + line + "...");
}

}  // namespace
