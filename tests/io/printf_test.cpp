// printf: the conversions and their C-library forms, the value cursor, the
// zero-terminated pieces, widths beyond the room the engine sizes, the
// text accumulator behind the string result, and every error.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "io/io_fixture.h"
#include "runtime/io/open_close.h"
#include "runtime/io/printf.h"
#include "runtime/io/put_text.h"
#include "sequences/sequence_fixture.h"
#include "support/fatal.h"

namespace {

using rt::Object;
using test::seq;
using test::str;

// Boxes a C++ double, so that a case can pass fractions and numbers beyond the integer range; a
// bare int in the tables below is already an integer Object.
Object d(double value) { return rt::new_double(value); }

// The string result of printf.
std::string sprint(Object format, Object values) {
    // File number -1 asks for the text as a result instead of writing it. The characters are
    // copied out before the reference is released, since the sequence may be gone afterwards.
    Object result = rt::printf(-1, format, values);
    std::string text = test::text_of(result);
    rt::release_object(result);
    return text;
}

// The kind of values matters: an atom serves every conversion of the format, while a sequence
// hands out one element per conversion, and elements left over are ignored.
struct Case {
    std::string format;
    Object values;
    std::string expected;
};

// The doubles pin truncation toward zero before formatting: 1e10 + 0.9 under "%.12d" gives
// 010000000000, where rounding would end in 1, and -1.5 under "%x" becomes -1, hence FFFFFFFF.
// Width and precision count separately: "%018.15d" of -1e10 makes 15 digits and a sign, 16
// characters, then two blanks rather than zeros.
TEST(Printf, Conversions) {
    test::fresh_files();
    const Case cases[] = {
        {"100%%", 0, "100%"},
        {"%%%d%%", 7, "%7%"},
        {"%5d", 42, "   42"},
        {"%-5d|", 42, "42   |"},
        {"%+d %+d", seq({5, -5}), "+5 -5"},
        {"%05.1f", d(3.14159), "003.1"},
        {"%x", 255, "FF"},
        {"%o", 8, "10"},
        {"%x", -1, "FFFFFFFF"},
        {"%o", -1, "37777777777"},
        {"%x", d(4294967295.0), "FFFFFFFF"},
        {"%x", d(2147483648.0), "80000000"},
        {"%x", d(-1.5), "FFFFFFFF"},
        {"%08x", 48879, "0000BEEF"},
        {"%d", d(2147483648.0), "2147483648"},
        {"%d", d(-2147483648.0), "-2147483648"},
        {"%d", d(-2147483649.0), "-2147483649"},
        {"%d", d(1e10), "10000000000"},
        // Beyond 32 bits as within: a precision is the least number of
        // digits, made up with zeros after the sign, and turns the 0 flag off.
        {"%.15d", d(1e10), "000010000000000"},
        {"%.15d", d(-1e10), "-000010000000000"},
        {"%018.15d|", d(-1e10), "  -000010000000000|"},
        {"%-+17.13d|", d(1e10), "+0010000000000   |"},
        {"%.12d", d(1e10 + 0.9), "010000000000"},
        {"%.5d", d(1.0 / 0.0), "inf"},
        {"%+8.5d", d(-1.0 / 0.0), "    -inf"},
        {"%.3d", d(1e10), "10000000000"},
        {"%5.3d", d(1e10), "10000000000"},
        {"%.d", d(1e10), "10000000000"},
        {"%14.3d|", d(-1e10), "  -10000000000|"},
        {"%-14.d|", d(1e10), "10000000000   |"},
        {"%+014.5d", d(1e10), "  +10000000000"},
        {"%014d", d(1e10), "00010000000000"},
        {"%d", d(3000000000.9), "3000000000"},  // truncated, as within 32 bits
        {"%d", d(-3000000000.9), "-3000000000"},
        {"%d", d(3.7), "3"},
        {"%d", d(-3.7), "-3"},
        {"%d", 1073741823, "1073741823"},
        {"%e", 12345, "1.234500e+04"},
        {"%g", d(0.0001), "0.0001"},
        {"%f", 1, "1.000000"},
        {"%+.2f", d(2.5), "+2.50"},
        {"%s", 65, "A"},
        {"%s", 321, "A"},
        {"%s", d(66.9), "B"},
        {"%5s", seq({str("ab")}), "   ab"},
        {"%-4s|", seq({str("ab")}), "ab  |"},
        {"%.1s", seq({str("ab")}), "a"},
        {"[%s]", seq({str("")}), "[]"},
        {"%s%s", str("ab"), "ab"},  // a string as values: one character each,
        {"%d and %d", 5, "5 and 5"},  // an atom serves every conversion
        {"%d-%d", seq({1, 2}), "1-2"},
        {"%d", seq({1, 2, 3}), "1"},
        {"no conversion", seq({}), "no conversion"},
    };
    for (const Case& c : cases) EXPECT_EQ(sprint(str(c.format), c.values), c.expected) << c.format;
}

// A format that is an atom is one character of literal text: 72.9 is truncated to 72, and 256 + 72
// keeps its low 8 bits, 72 again. With no conversion in it, the values are not used.
TEST(Printf, AtomAndEmptyFormats) {
    test::fresh_files();
    EXPECT_EQ(sprint(72, seq({})), "H");
    EXPECT_EQ(sprint(d(72.9), str("ignored")), "H");
    EXPECT_EQ(sprint(256 + 'H', 0), "H");
    Object empty = rt::printf(-1, seq({}), 0);
    EXPECT_EQ(rt::sequence_length(empty), 0);
    // The string result must leave no accumulator behind, even when it is empty, or the next
    // result would start with old text.
    EXPECT_EQ(rt::io_state.text_accumulator, nullptr);
}

TEST(Printf, AZeroEndsOnlyThePieceThatHoldsIt) {
    test::fresh_files();
    // The length 9 is given because a std::string made from the bare literal would stop at the
    // zero. The literal run before "%d" is cut to "ab", yet the conversion and "xy" still follow.
    EXPECT_EQ(sprint(str(std::string("ab\0cd%dxy", 9)), 5), "ab5xy");
    EXPECT_EQ(sprint(str("%s|%s"), seq({str(std::string("a\0b", 3)), str("c")})), "a|c");
    // The low 8 bits of 256 are 0, so the piece ends before its first character.
    EXPECT_EQ(sprint(str("%s"), 256), "");
}

TEST(Printf, LongLiteralTextAndLongFormats) {
    test::fresh_files();
    std::string literal;
    for (int i = 0; i < 450; ++i) literal += char('a' + i % 26);
    EXPECT_EQ(sprint(str(literal), 0), literal);
    // Two long literal runs around a conversion, 901 characters in all, show that text after the
    // directive resumes at the right place.
    EXPECT_EQ(sprint(str(literal + "%d" + literal), 9), literal + "9" + literal);
    // Character codes above 255 keep their low 8 bits.
    Object format = str("%d!");
    // The elements are overwritten in place because a C++ string cannot hold such codes. 256 + '%'
    // must still start a conversion, and 33.5 is truncated to 33, the code of '!'.
    rt::sequence_elements(format)[0] = 256 + '%';
    rt::sequence_elements(format)[2] = d(33.5);
    EXPECT_EQ(sprint(format, 4), "4!");
}

TEST(Printf, WidthsBeyondTheRoomAreFormattedInFull) {
    test::fresh_files();
    std::string two_hundred(200, 's');
    EXPECT_EQ(sprint(str("%2000d"), 1), std::string(1999, ' ') + "1");
    EXPECT_EQ(sprint(str("%-1500x|"), 255), "FF" + std::string(1498, ' ') + "|");
    EXPECT_EQ(sprint(str("%3000s"), seq({str("ab")})), std::string(2998, ' ') + "ab");
    // The width and the text are both long here: 1050 less the 200 characters leaves 850 blanks.
    EXPECT_EQ(sprint(str("%1050s"), seq({str(two_hundred)})), std::string(850, ' ') + two_hundred);
    EXPECT_EQ(sprint(str("%.500f"), 1), "1." + std::string(500, '0'));
    // 1e308 has 309 digits before the point; the point and six decimals make the other 7.
    EXPECT_EQ(sprint(str("%f"), d(1e308)).size(), 309u + 7u);
    std::string big = sprint(str("%d"), d(1e300));
    EXPECT_EQ(big.size(), 301u);
    // The double nearest 1e300 is not exactly that power of ten, so its true digits show from the
    // 18th on. Zeros there would mean that the number had been cut to the digits a double can
    // vouch for.
    EXPECT_EQ(big.substr(0, 20), "10000000000000000525");
    // A width that the C library cannot count gives no text at all.
    EXPECT_EQ(sprint(str("a%99999999999db"), 1), "ab");
}

TEST(Printf, PrecisionsAndZerosBeyondEveryDigitADoubleHas) {
    test::fresh_files();
    // All the digits that the doubles have, and zeros after them.
    EXPECT_EQ(sprint(str("%.3000g"), d(0.1)), "0.1000000000000000055511151231257827021181583404541015625");
    EXPECT_EQ(sprint(str("%.2000f"), d(0.5)), "0.5" + std::string(1999, '0'));
    EXPECT_EQ(sprint(str("%.1200e"), d(1.5)), "1.5" + std::string(1199, '0') + "e+00");
    // The zeros of an integer's precision and of the 0 flag after the sign;
    // none for an infinity.
    EXPECT_EQ(sprint(str("%.1500d"), -42), "-" + std::string(1498, '0') + "42");
    // The sign counts toward the width: one for it, 1998 zeros and the 7 make 2000. A precision,
    // as in the case before, counts digits only.
    EXPECT_EQ(sprint(str("%02000d"), -7), "-" + std::string(1998, '0') + "7");
    EXPECT_EQ(sprint(str("%05000f"), d(HUGE_VAL)), std::string(4997, ' ') + "inf");
    EXPECT_EQ(sprint(str("%-+1030.2f|"), d(2.0)), "+2.00" + std::string(1025, ' ') + "|");
    // Hexadecimal digits are digits too.
    EXPECT_EQ(sprint(str("%9.1999x"), rt::MIN_INTEGER), std::string(1991, '0') + "C0000000");
    // The 0 flag fills the width with 1997 zeros before the three digits.
    EXPECT_EQ(sprint(str("%02000x"), 0xABC), std::string(1997, '0') + "ABC");
    // A string's precision only cuts it, whatever characters it holds.
    EXPECT_EQ(sprint(str("%.7777s|"), seq({str("75s")})), "75s|");
    // The text looks like a number, but no zeros may be put after its sign: the precision exceeds
    // its two characters and cuts nothing, and the width adds 1198 blanks.
    EXPECT_EQ(sprint(str("%1200.2000s"), seq({str("-9")})), std::string(1198, ' ') + "-9");
}

TEST(Printf, TheLongestDirectivesFitTheirBuffer) {
    // "%d" of a double beyond 32 bits grows the directive by two letters (".0f"
    // for "d"): the directive of a format of n characters takes up to n + 3 bytes.
    test::fresh_files();
    // The format is three characters longer than the run of zeros, so the first three sizes give n
    // = 99, 100 and 101, and the last two go well past them. The zeros only repeat the 0 flag; the
    // width is 5.
    for (size_t zeros : {96u, 97u, 98u, 150u, 1100u}) {
        std::string format = "%" + std::string(zeros, '0') + "5d";
        EXPECT_EQ(sprint(str(format), d(1e10)), "10000000000") << format.size();
        // The same format with a small integer, whose width of 5 now shows as zeros; the 11 digits
        // of 1e10 had already outgrown it.
        EXPECT_EQ(sprint(str(format), 7), "00007") << format.size();
    }
}

TEST(Printf, ToAFileNumber) {
    test::fresh_files();
    test::TempDir dir;
    std::string path = dir.file("out");
    Object fn = rt::open(str(path), str("w"));
    // With a real file number the result is 0, not text. 0.125 is exact in binary, so two decimals
    // are a tie, which goes to the even digit: 0.12.
    EXPECT_EQ(rt::printf(fn, str("%d|%s|%.2f\n"), seq({7, str("ab"), d(0.125)})), 0);
    EXPECT_EQ(rt::io_state.last_put_file, fn);
    EXPECT_EQ(rt::printf(fn, str("%s"), seq({str(std::string(1500, 'w'))})), 0);
    // Closing comes before the read, so that text still waiting in the stream's buffer reaches the
    // file.
    rt::close_file(fn);
    EXPECT_EQ(test::read_file(path), test::text_mode("7|ab|0.12\n" + std::string(1500, 'w')));
}

TEST(PutText, TheAccumulatorGrowsByItsSpare) {
    test::fresh_files();
    rt::put_text(rt::accumulator_stream, "abc");
    EXPECT_EQ(rt::io_state.accumulated_length, 3);
    EXPECT_EQ(rt::io_state.accumulated_spare, 80);
    std::string hundred(100, 'h');
    rt::put_text(rt::accumulator_stream, hundred.c_str());  // more than the spare: 300 more places
    EXPECT_EQ(rt::io_state.accumulated_length, 103);
    // The piece uses 100 of the 300 new places and leaves 200; the 80 spare places from before are
    // not added on top.
    EXPECT_EQ(rt::io_state.accumulated_spare, 200);
    rt::put_text(rt::accumulator_stream, "x");
    EXPECT_EQ(rt::io_state.accumulated_spare, 199);
    EXPECT_EQ(std::string(rt::io_state.text_accumulator), "abc" + hundred + "x");
    // Taking the text hands it over and resets the accumulator, so the loop below starts from
    // nothing, with its storage coming from the test heap.
    EXPECT_EQ(test::text_of(rt::take_accumulated_text()), "abc" + hundred + "x");
    EXPECT_EQ(rt::io_state.text_accumulator, nullptr);
    EXPECT_EQ(rt::io_state.accumulated_length, 0);

    // Many pieces of every size, each growth exact under the test heap.
    test::TestHeap heap;
    heap.install();
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        // The lengths run through 0 to 310 in scattered order, since 37 and 311 share no factor;
        // empty pieces are among them, the first at i = 0.
        std::string piece(size_t(i * 37 % 311), char('a' + i % 26));
        rt::put_text(rt::accumulator_stream, piece.c_str());
        expected += piece;
    }
    EXPECT_EQ(test::text_of(rt::take_accumulated_text()), expected);
}

TEST(PrintfDeathTest, Errors) {
    test::fresh_files();
    Object nested_format = str("a%d");
    // A sequence in place of the "a" makes a format that is not a flat string, which must be
    // refused although the "%d" after it is sound.
    rt::sequence_elements(nested_format)[0] = seq({});
    struct Fatal {
        Object format;
        Object values;
        const char* message;
    };
    // The messages quote the directive up to the character that stopped the scan, so "% d" is
    // reported as "% " and "%ld" as "%l". For "%x" and "%o" the range ends are just outside:
    // 4294967295 and -2147483648 would still fit in 32 bits.
    const Fatal cases[] = {
        {str("100%"), 0, "format specifier is incomplete (%)"},
        {str("%-5"), 0, "format specifier is incomplete (%-5)"},
        {str("%5q"), 0, "Unknown printf format (%5q)"},
        {str("%c"), 65, "Unknown printf format (%c)"},
        {str("%i"), 1, "Unknown printf format (%i)"},
        {str("%u"), 1, "Unknown printf format (%u)"},
        {str("%X"), 1, "Unknown printf format (%X)"},
        {str("%E"), 1, "Unknown printf format (%E)"},
        {str("%G"), 1, "Unknown printf format (%G)"},
        {str("% d"), 1, "Unknown printf format (% )"},
        {str("%#x"), 1, "Unknown printf format (%#)"},
        {str("%*d"), 1, "Unknown printf format (%*)"},
        {str("%ld"), 1, "Unknown printf format (%l)"},
        {str("%x"), d(4294967296.0), "number is too big for %x or %o format"},
        {str("%o"), d(-2147483649.0), "number is too big for %x or %o format"},
        {str("%d"), seq({seq({1})}), "sequence given to a number format in printf() (%d)"},
        {str("%5.1f"), seq({str("x")}), "sequence given to a number format in printf() (%5.1f)"},
        {str("%-x"), seq({seq({})}), "sequence given to a number format in printf() (%-x)"},
        {str("%d %d"), seq({1}), "not enough values to print in printf()"},
        {str("%d"), seq({}), "not enough values to print in printf()"},
        {nested_format, 0, "sequence found inside character string"},
        {str("%s"), seq({seq({65, seq({})})}), "sequence found inside character string"},
    };
    for (const Fatal& c : cases) EXPECT_FATAL(rt::printf(-1, c.format, c.values), c.message);
    EXPECT_FATAL(rt::printf(25, str("x"), 0), "bad file number (25)");
    // A double -1.0 is not taken as the request for a string result; only the integer -1 is used
    // for that here.
    EXPECT_FATAL(rt::printf(d(-1.0), str("x"), 0), "bad file number (-1)");
    // File number 0 is standard input, open but not for writing, so its message differs from that
    // of number 5, which is in range but not open.
    EXPECT_FATAL(rt::printf(0, str("x"), 0), "wrong file mode for attempted operation");
    EXPECT_FATAL(rt::printf(5, str("x"), 0), "file number 5 is not open");
}

}  // namespace
