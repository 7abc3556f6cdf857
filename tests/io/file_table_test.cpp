// The file table: file-number checks, the lookup caches, open with its
// checks and mode table, and close_file.
#include <gtest/gtest.h>

#include <string>

#include "io/io_fixture.h"
#include "platform/build_switches.h"
#include "runtime/io/file_table.h"
#include "runtime/io/line_input.h"
#include "runtime/io/open_close.h"
#include "runtime/io/write_to_file.h"
#include "support/fatal.h"

namespace {

using rt::Object;
using test::str;

// A double stands for the integer left when its fraction is dropped toward zero. So -0.5 becomes 0
// and is accepted, and 24.99 becomes 24, the highest number that passes.
TEST(FileNumber, IntegersAsTheyAreDoublesTruncated) {
    test::fresh_files();
    struct Case {
        Object fn;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 0}, {24, 24}, {rt::new_double(1.7), 1}, {rt::new_double(-0.5), 0}, {rt::new_double(24.99), 24},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::check_file_number(c.fn), c.expected);
}

TEST(FileNumberDeathTest, BadNumbersAndSequences) {
    test::fresh_files();
    EXPECT_FATAL(rt::check_file_number(25), "bad file number (25)");
    EXPECT_FATAL(rt::check_file_number(-1), "bad file number (-1)");
    // Truncation comes before the message is made, so -1.5 is reported as -1.
    EXPECT_FATAL(rt::check_file_number(rt::new_double(-1.5)), "bad file number (-1)");
    // The low 32 bits of 4294967297 are 1, but it is no file number.
    EXPECT_FATAL(rt::check_file_number(rt::new_double(4294967297.0)), "bad file number (4294967297)");
    EXPECT_FATAL(rt::check_file_number(str("1")), "file number must be an atom");
    // 3 is within the range, so it passes the number check and fails only because fresh_files
    // leaves no file open there. The next three cases use the standard streams, which are open but
    // in the other direction.
    EXPECT_FATAL(rt::stream_for(3, rt::file_writing), "file number 3 is not open");
    EXPECT_FATAL(rt::stream_for(1, rt::file_reading), "wrong file mode for attempted operation");
    EXPECT_FATAL(rt::read_line(2), "wrong file mode for attempted operation");
    EXPECT_FATAL(rt::write_to_file(0, 65), "wrong file mode for attempted operation");
}

// Output and input lookups each remember their latest file number in a cache of their own.
TEST(FileNumber, TheCachesKeepIntegersOnly) {
    test::fresh_files();
    EXPECT_EQ(rt::output_stream(1), stdout);
    EXPECT_EQ(rt::io_state.last_put_file, 1);
    // A double finds the right stream, but the remembered number becomes NoValue while the
    // remembered stream is still replaced. A later lookup must therefore not rely on
    // last_put_stream unless last_put_file matches.
    EXPECT_EQ(rt::output_stream(rt::new_double(2.0)), stderr);
    EXPECT_EQ(rt::io_state.last_put_file, rt::NoValue);
    EXPECT_EQ(rt::io_state.last_put_stream, stderr);
    EXPECT_EQ(rt::input_stream(0), stdin);
    EXPECT_EQ(rt::io_state.last_get_file, 0);
    rt::close_file(7);  // not open, yet both caches are emptied
    EXPECT_EQ(rt::io_state.last_put_file, rt::NoValue);
    EXPECT_EQ(rt::io_state.last_get_file, rt::NoValue);
}

// Writes text into a new file of the temporary directory.
void make_file(const std::string& path, const std::string& text) {
    // Binary mode puts the bytes in the file exactly as given, so the expected results hold on
    // Windows too.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

TEST(Open, TheModeTable) {
    test::fresh_files();
    test::TempDir dir;
    // The file's contents after writing "X\nY" over "abc\n" (r: after
    // reading). On Windows the text modes write a line feed as a carriage
    // return and a line feed; on Linux text and binary modes are alike.
    struct Case {
        const char* mode;
        // Bit 1 stands for reading and bit 2 for writing, so the update modes have 3.
        uint32_t bits;
        const char* after;
        const char* after_on_windows;
    };
    // The update rows overwrite from the start without cutting the file. Three bytes "X\nY"
    // replace "abc" and leave the old line feed, giving "X\nY\n". In text mode on Windows the same
    // write is four bytes and covers the old contents whole.
    const Case cases[] = {
        {"r", 1, "abc\n", "abc\n"},          {"rb", 1, "abc\n", "abc\n"},
        {"w", 2, "X\nY", "X\r\nY"},          {"wb", 2, "X\nY", "X\nY"},
        {"a", 2, "abc\nX\nY", "abc\nX\r\nY"}, {"ab", 2, "abc\nX\nY", "abc\nX\nY"},
        {"u", 3, "X\nY\n", "X\r\nY"},        {"ub", 3, "X\nY\n", "X\nY\n"},
    };
    for (const Case& c : cases) {
        std::string path = dir.file(std::string("f_") + c.mode);
        make_file(path, "abc\n");
        Object fn = rt::open(str(path), str(c.mode));
        // The close at the end of each round frees entry 3, so every mode gets the same number
        // again.
        ASSERT_EQ(fn, 3) << c.mode;
        EXPECT_EQ(rt::io_state.file_table[3].mode_bits, c.bits) << c.mode;
        if (c.bits & rt::file_writing) rt::write_to_file(fn, str("X\nY"));
        // Written text may wait in the stream's buffer until the close, so the file is read back
        // only afterwards.
        rt::close_file(fn);
        EXPECT_EQ(test::read_file(path), rt::build::windows ? c.after_on_windows : c.after) << c.mode;
    }
}

TEST(Open, UpdateReadsAndWritesAnExistingFileOnly) {
    test::fresh_files();
    test::TempDir dir;
    std::string path = dir.file("data");
    EXPECT_EQ(rt::open(str(path), str("u")), -1) << "u does not create a file";
    // The failed open must leave its entry free, or the open below would not get 3.
    EXPECT_EQ(rt::io_state.file_table[3].mode_bits, 0u);

    // A text file as the system writes one: the C library's positions in
    // a text stream count its line ends as they stand in the file.
    make_file(path, test::text_mode("first\nsecond\n"));
    Object fn = rt::open(str(path), str("u"));
    ASSERT_EQ(fn, 3);
    EXPECT_EQ(test::text_of(rt::read_line(fn)), "first\n");
    std::fseek(rt::io_state.file_table[3].stream, 0, SEEK_CUR);  // C streams switch from reading to writing at a seek
    rt::write_to_file(fn, str("SECOND"));
    rt::close_file(fn);
    // "SECOND" is as long as the word it replaces, so the line end after it stays untouched.
    EXPECT_EQ(test::read_file(path), test::text_mode("first\nSECOND\n"));
}

TEST(Open, TakesTheFirstFreeEntryAndReturnsMinusOneOnFailure) {
    test::fresh_files();
    test::TempDir dir;
    // Mode w creates a file but not the directory above it, so this open fails as the missing file
    // below does: with -1, not a fatal error.
    EXPECT_EQ(rt::open(str(dir.file("none/x")), str("w")), -1);
    EXPECT_EQ(rt::open(str(dir.file("missing")), str("r")), -1);
    for (int32_t n = 3; n < rt::file_table_size; ++n) EXPECT_EQ(rt::io_state.file_table[n].mode_bits, 0u);

    for (Object expected = 3; expected <= 5; ++expected)
        EXPECT_EQ(rt::open(str(dir.file("f" + std::to_string(expected))), str("w")), expected);
    // Freeing 4 leaves a gap between 3 and 5, which are still in use. The next open must fill the
    // gap rather than go on to 6.
    rt::close_file(4);
    EXPECT_EQ(rt::open(str(dir.file("again")), str("w")), 4);
}

TEST(Open, NameLengths) {
    test::fresh_files();
    test::TempDir dir;
    std::string path = dir.file("");
    // Pads the path to exactly 254 characters, the longest name accepted; the same path with one
    // more is fatal. The directory's own path must be shorter than that, since the subtraction is
    // unsigned.
    path += std::string(254 - path.size(), 'n');
    ASSERT_EQ(path.size(), 254u);
    EXPECT_EQ(rt::open(str(path), str("w")), 3);
    EXPECT_TRUE(test::file_exists(path));
    EXPECT_FATAL(
        {
            test::remove_now(dir);
            rt::open(str(path + "n"), str("w"));
        },
        "file name for open() is too long");
}

// Several cases hold more than one fault, and the message shows which check runs first: the mode's
// type, the name's type, the name's length, the name's characters, and then the mode itself.
TEST(OpenDeathTest, ChecksInOrder) {
    test::fresh_files();
    Object long_name = str(std::string(255, 'n'));
    Object nested = test::str("ab");
    // Makes the second element a sequence, so the value has the length of a short string but is
    // not one.
    rt::sequence_elements(nested)[1] = str("b");
    struct Case {
        Object name, mode;
        const char* message;
    };
    const Case cases[] = {
        {65, 65, "open mode must be a sequence"},
        {65, str("r"), "device or file name must be a sequence"},
        {long_name, str("rwxy"), "file name for open() is too long"},
        {nested, str("rwxy"), "sequence found inside character string"},
        {str("f"), str("rwxy"), "invalid open mode"},
        {str("f"), nested, "sequence found inside character string"},
        {str("f"), str("r+"), "invalid open mode"},
        {str("f"), str("R"), "invalid open mode"},
        {str("f"), str("wb+"), "invalid open mode"},
        {str("f"), str("U"), "invalid open mode"},
        {str("f"), str(""), "invalid open mode"},
    };
    for (const Case& c : cases) EXPECT_FATAL(rt::open(c.name, c.mode), c.message);
}

TEST(OpenDeathTest, TheTwentyThirdOpenFails) {
    test::fresh_files();
    test::TempDir dir;
    // Entries 0 to 2 belong to the standard streams, so the 22 opens from 3 to 24 fill the table.
    // One more is fatal, unlike a file that cannot be opened.
    for (Object n = 3; n <= 24; ++n) ASSERT_EQ(rt::open(str(dir.file("f" + std::to_string(n))), str("w")), n);
    EXPECT_FATAL(
        {
            test::remove_now(dir);
            rt::open(str(dir.file("one more")), str("w"));
        },
        "can't open -- too many open files");
}

TEST(CloseDeathTest, ClosedFilesAreLeftAloneAndReportNotOpen) {
    test::fresh_files();
    test::TempDir dir;
    Object fn = rt::open(str(dir.file("f")), str("w"));
    rt::close_file(fn);
    rt::close_file(fn);
    // With fn at 3 this is 3.5, which truncates to the same closed entry.
    rt::close_file(rt::new_double(fn + 0.5));
    EXPECT_EQ(rt::io_state.file_table[fn].mode_bits, 0u);
    // The file is closed and nothing below needs the directory, so it goes before the fatal
    // statements instead of inside them.
    test::remove_now(dir);
    EXPECT_FATAL(rt::write_to_file(fn, 65), "file number 3 is not open");
    // Closing a closed file does nothing, but a number outside the table is still fatal.
    EXPECT_FATAL(rt::close_file(25), "bad file number (25)");
    EXPECT_FATAL(
        {
            rt::close_file(0);
            rt::read_line(0);
        },
        "file number 0 is not open");
}

}  // namespace
