// The trace ring "ctrace.out": 79-byte lines, the end marker after the
// newest line, and the wrap to the start at every 200th line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"

namespace {

// The 79-byte line of the ring for text.
std::string record(const std::string& text) {
    std::string padded = text.substr(0, 77);
    padded.resize(77, ' ');
    return padded + "\r\n";
}

const std::vector<std::string> end_marker = {"", "=== THE END ===", "", "", ""};

std::vector<std::string> trace(const std::vector<std::string>& arguments) {
    test::TempDir dir;
    std::vector<std::string> argv = {test::test_program("lifecycle_demo"), "trace"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    test::ProcessResult r = test::run_process(argv, "", dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string file = test::read_file(dir.file("ctrace.out"));
    EXPECT_EQ(file.size() % 79, 0u);
    std::vector<std::string> records;
    for (size_t at = 0; at + 79 <= file.size(); at += 79) records.push_back(file.substr(at, 79));
    return records;
}

TEST(Trace, LinesAreFollowedByTheEndMarker) {
    std::vector<std::string> records = trace({"3"});
    std::vector<std::string> expected = {record("line 1"), record("line 2"), record("line 3")};
    for (const std::string& m : end_marker) expected.push_back(record(m));
    EXPECT_EQ(records, expected);
}

TEST(Trace, LinesAreCutOrPaddedToSeventySeven) {
    std::vector<std::string> records = trace({"1", std::string(100, 'L')});
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0], std::string(77, 'L') + "\r\n");
    EXPECT_EQ(trace({"1", "short"})[0], "short" + std::string(72, ' ') + "\r\n");
}

TEST(Trace, TheTwoHundredthLineGoesToTheStart) {
    std::vector<std::string> records = trace({"200"});
    // Line 200 and its marker overwrite lines 1 to 6; the wrap's empty line
    // and 15 blanks stand where line 199's marker began.
    ASSERT_EQ(records.size(), 204u);
    EXPECT_EQ(records[0], record("line 200"));
    for (size_t i = 0; i < end_marker.size(); ++i) EXPECT_EQ(records[1 + i], record(end_marker[i]));
    EXPECT_EQ(records[6], record("line 7"));
    EXPECT_EQ(records[198], record("line 199"));
    EXPECT_EQ(records[199], record(""));
    EXPECT_EQ(records[200], record("               "));
    for (size_t i = 201; i < 204; ++i) EXPECT_EQ(records[i], record(""));
}

}  // namespace
