// Reading lines from files and writing characters and strings to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/io_fixture.h"
#include "platform/console_host.h"
#include "runtime/io/line_input.h"
#include "runtime/io/open_close.h"
#include "runtime/io/write_to_file.h"
#include "support/fatal.h"

namespace {

using rt::Object;
using test::str;

// A file holding text, opened for reading.
Object open_text(const test::TempDir& dir, const std::string& text) {
    std::string path = dir.file("in");
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    // Binary mode hands carriage returns and other bytes to read_line unchanged on every system.
    return rt::open(str(path), str("rb"));
}

// All lines read_line gives until -1.
std::vector<std::string> all_lines(Object fn) {
    std::vector<std::string> lines;
    for (;;) {
        Object line = rt::read_line(fn);
        // The end is the integer -1, which no line can equal because a line is a sequence; it
        // needs no release.
        if (line == -1) break;
        lines.push_back(test::text_of(line));
        // The characters were copied into a std::string above, so the line can be given up here.
        rt::release_object(line);
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(ReadLine, LinesEndAtTheLineFeedOrTheEndOfInput) {
    test::fresh_files();
    test::TempDir dir;
    // An empty file gives -1 at once, not an empty line.
    EXPECT_EQ(all_lines(open_text(dir, "")), Lines{});
    // Frees entry 3, so the next file opened gets 3 again and the test can name it directly.
    rt::close_file(3);
    EXPECT_EQ(all_lines(open_text(dir, "one\n\ntwo\nlast")), (Lines{"one\n", "\n", "two\n", "last"}));
    EXPECT_EQ(rt::read_line(3), -1) << "the end stays the end";
    rt::close_file(3);
    // Bytes 0 and 255 are characters, not the end of input.
    std::string bytes("a\0\xff\r\n", 5);
    EXPECT_EQ(all_lines(open_text(dir, bytes)), Lines{bytes});
}

TEST(ReadLine, LongLinesComeBackWhole) {
    test::fresh_files();
    test::TempDir dir;
    // Around the 1040 characters that fill message_buffer, and far beyond.
    for (size_t length : {1038u, 1039u, 1040u, 1041u, 2079u, 2080u, 7000u}) {
        std::string body;
        // The running alphabet makes a character lost or doubled where two pieces meet show up in
        // the comparison.
        for (size_t i = 0; i < length; ++i) body += char('a' + i % 26);
        ASSERT_EQ(open_text(dir, body + "\nnext\n"), 3);
        // The line feed counts too, so a body of 1039 makes a line of exactly 1040. The short line
        // after it shows that reading resumes at the right byte.
        EXPECT_EQ(all_lines(3), (Lines{body + "\n", "next\n"})) << length;
        rt::close_file(3);
        // Here the end of input closes the line, so the body's length is the whole line's length.
        ASSERT_EQ(open_text(dir, body), 3);
        EXPECT_EQ(all_lines(3), Lines{body}) << length << " without a line feed";
        rt::close_file(3);
    }
}

TEST(ReadLine, TheDeviceConReadsTheConsoleWindowWhateverStandardInputIs) {
    test::fresh_files();
    test::fresh_console();
    testing::internal::CaptureStderr();  // the headless console's echo
    Object fn = rt::open(str("con"), str("r"));
    ASSERT_FALSE(rt::console_state.stdin_is_console);  // the tests' standard input is no console
    std::vector<rt::platform::InputRecord> keys;
    for (char c : std::string("typed\rnext\r"))
        keys.push_back({rt::platform::key_event, true, 1, c == '\r' ? rt::platform::vk_return : uint16_t(0), uint8_t(c), 0});
    uint32_t written = 0;
    // Both lines are queued before the first read, so read_line finds its keys waiting.
    ASSERT_TRUE(rt::platform::write_console_input(rt::platform::open_console_file("CONIN$"), keys.data(),
                                                  uint32_t(keys.size()), &written));
    Object line = rt::read_line(fn);
    // The Enter key arrives as a carriage return, but the line ends in a line feed as one from a
    // file does.
    EXPECT_EQ(test::text_of(line), "typed\n");
    EXPECT_EQ(rt::console_state.text_column, 1);
    rt::release_object(line);
    // The first read must stop at its own Enter and leave the second line's keys in the queue.
    line = rt::read_line(fn);
    EXPECT_EQ(test::text_of(line), "next\n");
    rt::release_object(line);
    rt::close_file(fn);
    // The headless console writes to the captured standard error, so it is given up before the
    // capture ends.
    test::give_up_console();
    testing::internal::GetCapturedStderr();
}

TEST(WriteToFile, AtomsAndSequencesAsCharacters) {
    test::fresh_files();
    test::TempDir dir;
    std::string path = dir.file("out");
    Object fn = rt::open(str(path), str("wb"));
    // Only the low byte is written: 321 is 256 + 65, so an "A" goes out. The double 65.9 is
    // truncated to 65 and gives another.
    rt::write_to_file(fn, 321);
    rt::write_to_file(fn, rt::new_double(65.9));
    rt::write_to_file(fn, str(""));
    rt::write_to_file(fn, str(std::string("x\0y", 3)));  // a 0 is an ordinary byte in a file
    rt::write_to_file(fn, test::str("\xff"));
    Object mixed = str("..");
    rt::sequence_elements(mixed)[0] = rt::new_double(66.2);
    // Elements follow the same rules as single atoms: 66.2 becomes "B" and 256 + 'C' becomes "C".
    rt::sequence_elements(mixed)[1] = 256 + 'C';
    rt::write_to_file(fn, mixed);
    rt::close_file(fn);
    // The literal is split because "B" and "C" are hex digits and would be read as part of \xff.
    // The count of 8 keeps the zero byte in the string.
    EXPECT_EQ(test::read_file(path), std::string("AAx\0y\xff" "BC", 8));
}

TEST(WriteToFile, LongSequencesGoOutInPieces) {
    test::fresh_files();
    test::TempDir dir;
    std::string path = dir.file("out");
    Object fn = rt::open(str(path), str("w"));
    std::string expected;
    for (size_t length : {1039u, 1040u, 1041u, 2078u, 2079u, 5000u}) {
        std::string text;
        // Steps of 7 run through all 26 letters before repeating. There are no line feeds, so text
        // mode writes the same bytes on each system.
        for (size_t i = 0; i < length; ++i) text += char('A' + (i * 7 + length) % 26);
        rt::write_to_file(fn, str(text));
        expected += text;
    }
    rt::close_file(fn);
    EXPECT_EQ(test::read_file(path), expected);
}

TEST(WriteToFileDeathTest, ANestedSequenceEndsTheWriteAfterTheWholePiecesBefore) {
    test::fresh_files();
    std::string text(1500, 'z');
    Object x = str(text);
    // Index 1200 lies beyond the lengths around 1040 tried above, so the nested sequence is met
    // well into the write, not at its start.
    rt::sequence_elements(x)[1200] = str("q");
    EXPECT_FATAL(rt::write_to_file(1, x), "sequence found inside character string");
}

}  // namespace
