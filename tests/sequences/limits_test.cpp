// Sizes near what an i386 process can hold (about 3 GiB of address space):
// a repetition or a growth that cannot be served ends with the
// out-of-memory report, never with a size wrapped around 32 bits or a
// crash; a line of 100 MB is read whole or ends the same way. The growth
// cases use a block whose header claims a length that no block of this
// process could hold: the size must be refused before a single element is
// touched.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "runtime/sequences/building.h"
#include "sequences/sequence_fixture.h"
#include "support/fatal.h"
#include "support/process.h"
#include "support/test_heap.h"

namespace {

using rt::Object;

const char out_of_memory[] = "Your program has run out of memory.\nOne moment please...";

class Limits : public testing::Test {
protected:
    void SetUp() override { test::fresh_storage(); }

    // A sequence whose header says it has length elements, in a block of
    // four; count 1, no spare slots.
    static Object claiming(int32_t length) {
        rt::SequenceBlock* block = rt::new_sequence(4);
        block->length = length;
        return rt::sequence_object(block);
    }
};

TEST_F(Limits, ARepetitionBeyondTheAddressSpaceRunsOutOfMemory) {
    struct Case {
        Object count;
        const char* what;
    } cases[] = {
        {805306368, "3 GiB of slots, more than the heap gives"},
        {rt::MAX_INTEGER, "4 GiB of slots, whose size wraps 32 bits"},
        {rt::new_double(2147483647.0), "8 GiB of slots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FATAL(rt::repeat_element(7, c.count), out_of_memory);
    }
    // Only the low 32 bits of a larger count are used.
    Object five = rt::repeat_element(7, rt::new_double(4294967301.0));
    EXPECT_EQ(test::elements_of(five), (std::vector<Object>{7, 7, 7, 7, 7}));
}

TEST_F(Limits, GrowingASequenceBeyondTheAddressSpaceRunsOutOfMemory) {
    // In place: the block must grow to n + n/4 + 4 slots.
    EXPECT_FATAL(
        {
            Object s = claiming(700000000);
            rt::append_element(&s, s, 1);
        },
        out_of_memory);
    // A capacity beyond 2^31 slots.
    EXPECT_FATAL(
        {
            Object s = claiming(rt::MAX_INTEGER);
            rt::append_element(&s, s, 1);
        },
        out_of_memory);
    // Shared: a copy of that capacity, for appending and for prepending.
    for (bool at_end : {true, false}) {
        EXPECT_FATAL(
            {
                Object s = claiming(700000000);
                Object other = s;
                rt::add_reference(s);
                if (at_end) {
                    rt::append_element(&other, s, 1);
                } else {
                    rt::prepend_element(&other, s, 1);
                }
            },
            out_of_memory);
    }
    // Joining: the two lengths add up beyond what a block can hold. (In
    // place, joining grows the block through append_element, as above.)
    EXPECT_FATAL(
        {
            Object a = claiming(1500000000);
            Object b = claiming(1500000000);
            Object target = 0;
            rt::concatenate(&target, a, b);
        },
        out_of_memory);
}

const std::string report = std::string("\nFatal run-time error:\n") + out_of_memory + "\n\n\n\nPress Enter...\n";

// Standard error without the notes that AddressSanitizer writes when it
// refuses a size (the sanitizer build only).
std::string without_sanitizer_notes(const std::string& err) {
    return std::regex_replace(err, std::regex("==[0-9]+==WARNING: AddressSanitizer failed to allocate [^\n]*\n"), "");
}

TEST(LimitsOfAProcess, ARepetitionOfThreeGibibytesEndsWithTheReport) {
    test::TempDir dir;
    test::ProcessResult r = test::run_process({test::test_program("limits"), "repeat", "805306368"}, "", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(without_sanitizer_notes(r.console), report);
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode(std::string("Fatal run-time error:\n") + out_of_memory + "\n"));
}

TEST(LimitsOfAProcess, ALineOfAHundredMegabytesIsReadWholeOrRunsOutOfMemory) {
    test::TempDir dir;
    constexpr size_t length = 100u << 20;
    {
        std::ofstream file(dir.file("long.txt"), std::ios::binary);
        std::string chunk(1u << 20, 'x');
        for (size_t written = 0; written < length; written += chunk.size()) file << chunk;
        file << "\nsecond line\n";
    }
    test::ProcessResult r =
        test::run_process({test::test_program("limits"), "line", dir.file("long.txt")}, "", dir.path());
    if (r.exit_code == 1) {
        EXPECT_EQ(without_sanitizer_notes(r.console), report);
    } else {
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, test::text_mode("a line of " + std::to_string(length + 1) + " characters\n"));
    }
}

}  // namespace
