// machine_func over every service code, each call in a process of its own:
// what each code returns, which codes end the program with which exact
// message (exit code 1, the frame on standard error, the report in the
// error file), and how codes that are doubles or sequences are read.
//
// every_code has one row per code, 1 to 64 in order; the services' own
// tests go through their cases in depth.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>

#include "machine/machine_probe.h"
#include "platform/process.h"
#include "platform/build_switches.h"

namespace {

enum class Outcome {
    returns,  // ends normally; the result's text is expected
    address,  // ends normally with a raw block's address: a positive integer or a positive integral double
    ends,       // the fatal error with the expected message
    directory,  // ends normally with the name of the child's working directory
};

struct Row {
    const char* code;      // the service code, written as a value
    const char* argument;  // the argument, written as a value
    Outcome outcome;
    std::string expected;  // the result's text for returns, the message for ends
};

// Test names and failures show the call.
void PrintTo(const Row& row, std::ostream* os) { *os << "machine_func(" << row.code << ", " << row.argument << ")"; }

std::string unsupported(const std::string& feature) { return feature + " is not supported in Quenby for WIN32"; }
std::string no_such_code(const std::string& code) { return "machine(" + code + ",...) not supported"; }

constexpr Outcome returns = Outcome::returns, address = Outcome::address, ends = Outcome::ends;
constexpr Outcome directory = Outcome::directory;

// The probe stands the module instance in as its entry does, by the image
// base of a non-PIE executable, which the test binary shares.
const std::string module_base = std::to_string(uintptr_t(rt::platform::module_base()));

const Row every_code[] = {
    {"1", "0", returns, "1"},
    {"2", "0", ends, unsupported("draw_line()")},
    {"3", "0", ends, unsupported("palette()")},
    {"4", "0", ends, unsupported("pixel()")},
    {"5", "3", returns, "0"},
    {"6", "0", returns, "1"},
    {"7", "1", returns, "1"},
    {"8", "{1,1,2}", returns, "1"},
    {"9", "7", returns, "1"},
    {"10", "0", returns, "1"},
    {"11", "0", ends, unsupported("draw_line()")},
    {"12", "30", returns, "30"},
    {"13", "0", returns, "{1,3,25,80,0,0,32,1}"},
    {"14", "0", returns, "-1"},
    {"15", "0", returns, "1"},
    {"16", "16", address, ""},
    {"17", "0", returns, "1"},  // freeing the null address does nothing
    {"18", "0", ends, unsupported("ellipse()")},
    {"19", "{1,0}", returns, "-1"},  // seek: standard output is a pipe
    {"20", "0", returns, "0"},       // where: standard input is /dev/null
    {"21", "0", ends, unsupported("get_pixel()")},
    {"22", "\"*.none\"", returns, "-1"},  // dir: nothing matches in the empty directory
    {"23", "0", directory, ""},       // current directory: the child's own
    {"24", "0", returns, "1"},
    {"25", "0", returns, "{1,1}"},
    {"26", "0", returns, "10"},       // waiting for a key: headless, Enter at once
    {"27", "0", ends, unsupported("all_palette()")},
    {"28", "0", ends, unsupported("get_display_page()")},
    {"29", "0", ends, unsupported("set_display_page()")},
    {"30", "0", returns, "0"},
    {"31", "0", returns, "1"},
    {"32", "0", ends, unsupported("allocate_low()")},
    {"33", "0", ends, unsupported("free_low()")},
    {"34", "0", ends, unsupported("dos_interrupt()")},
    {"35", "5", returns, "1"},  // set_random_seed
    {"36", "0", ends, unsupported("use_vesa()")},
    {"37", "\"text\"", returns, "1"},
    {"38", "0", returns, "1"},
    {"39", "0", ends, no_such_code("39")},
    {"40", "0", ends, no_such_code("40")},
    {"41", "0", ends, no_such_code("41")},
    {"42", "7", returns, "1"},
    {"43", "0", returns, "0"},
    {"44", "{0,0,0}", returns, "1"},
    {"45", "{0,65,0}", returns, "1"},
    {"46", "1", returns, "{0,0,0,0,0,0,240,63}"},
    {"47", "{0,0,0,0,0,0,240,63}", returns, "1.0"},
    {"48", "1", returns, "{0,0,128,63}"},
    {"49", "{0,0,128,63}", returns, "1.0"},
    {"50", "\"no_such_library.so\"", returns, "0"},             // open_dll
    {"51", "{0,\"no_such_routine\",{},0}", returns, "-1"},      // define_c_proc/func
    {"52", "0", ends, "call_back: bad routine number (0)"},     // the probe's table has only its end
    {"53", "0", returns, "2"},
    {"54", "0", returns, "1"},  // no console yet: nothing to give back
    {"55", "0", returns, module_base},
    {"56", "{0,\"no_such_variable\"}", returns, "-1"},          // a variable of a library
    {"57", "\"crash.txt\"", returns, "1"},
    {"58", "{1,1}", returns, "{1,1}"},
    {"59", "{1,1,{}}", returns, "1"},
    {"60", "1", returns, "1"},                                  // flushing a file
    // lock_file on standard output, a pipe: Linux locks it, Windows has no
    // byte ranges on a pipe (and the second build locks nothing).
#if defined(_WIN32) && !defined(THRUMBLE_SECOND_BUILD)
    {"61", "{1,1,{}}", returns, "0"},
#else
    {"61", "{1,1,{}}", returns, "1"},
#endif
    {"62", "{1,{}}", returns, "1"},                             // unlock_file
    {"63", "\".\"", returns, "1"},                              // changing the directory
    {"64", "0", returns, "1"},
};

// Codes read from doubles and sequences, codes outside the table, and the
// argument checks of the services of the dispatcher and of raw memory.
const Row further_cases[] = {
    // the code
    {"0", "0", ends, no_such_code("0")},
    {"65", "0", ends, no_such_code("65")},
    {"-1", "0", ends, no_such_code("-1")},
    {"1073741823", "0", ends, no_such_code("1073741823")},
    {"53.99", "0", returns, "2"},
    {"16.9", "8", address, ""},
    {"65.2", "0", ends, no_such_code("65")},
    {"39.5", "0", ends, no_such_code("39")},
    {"-0.5", "0", ends, no_such_code("0")},
    {"4294967297.0", "0", returns, "1"},  // the low 32 bits of the truncated value
    {"2147483648.0", "0", ends, no_such_code("-2147483648")},
    {"{1}", "0", ends, "an integer was expected, not a sequence"},
    // the dispatcher's small services
    {"31", "1", ends, unsupported("set_active_page")},
    {"31", "0.7", returns, "1"},
    {"31", "{0}", ends, "an integer was expected, not a sequence"},
    {"37", "5", ends, "machine(37,...): the argument must be a sequence"},
    {"42", "2.5", returns, "1"},
    {"42", "{}", ends, "an integer was expected, not a sequence"},
    {"57", "5", ends, "machine(57,...): the argument must be a sequence"},
    {"57", "{{1}}", ends, "sequence found inside character string"},
    {"64", "-5", returns, "1"},
    {"64", "{}", ends, "an integer was expected, not a sequence"},
    // console control
    {"5", "{}", ends, "an integer was expected, not a sequence"},
    {"8", "3", ends, "scroll_lines: the argument must be a sequence of 3 elements"},
    {"8", "{1,{},2}", ends, "an integer was expected, not a sequence"},
    {"12", "0", returns, "25"},  // refused: the size kept
    {"58", "{1}", ends, "read_screen_position: the argument must be a sequence of 2 elements"},
    {"59", "{1,1,{65,7,66}}", ends, "third argument to put_screen_char() must be a sequence of even length"},
    {"59", "{1,1,65}", ends, "third argument to put_screen_char() must be a sequence of even length"},
    {"59", "0", ends, "put_screen_char: the argument must be a sequence of 3 elements"},
    // raw blocks
    {"16", "0", address, ""},
    {"16", "-1", returns, "0"},            // 4294967295 bytes: refused
    {"16", "4000000000.0", returns, "0"},
    {"16", "{}", ends, "an integer was expected, not a sequence"},
    {"17", "{}", ends, "free: an integer was expected, not a sequence"},
    {"44", "{0,0}", ends, "mem_copy: the argument must be a sequence of 3 elements"},
    {"44", "5", ends, "mem_copy: the argument must be a sequence of 3 elements"},
    {"44", "{0,{},0}", ends, "mem_copy: an integer was expected, not a sequence"},
    {"44", "{0,0,0,9}", returns, "1"},  // elements past the third are not read
    {"45", "{0,0}", ends, "mem_set: the argument must be a sequence of 3 elements"},
    {"45", "{0,0,{1}}", ends, "mem_set: an integer was expected, not a sequence"},
    // byte images
    {"46", "{}", ends, "in machine_func an atom was expected, not a sequence"},
    {"46", "-2.5", returns, "{0,0,0,0,0,0,4,192}"},
    {"47", "{0,0,0,0,0,0,240,319}", returns, "1.0"},  // each element's low 8 bits
    {"47", "{0,0,0,0,0,0,240,63.9}", returns, "1.0"},  // a double element is truncated
    {"47", "{0,0,0,0,0,0,-16,63}", returns, "1.0"},    // -16 gives 240
    {"47", "{0,0,0,0,0,0,240}", ends, "sequence has wrong length"},
    {"47", "{0,0,0,0,0,0,240,63,0}", ends, "sequence has wrong length"},
    {"47", "1", ends, "float64_to_atom: the argument must be a sequence"},
    {"47", "{0,0,0,0,0,0,240,{}}", ends, "float64_to_atom: an integer was expected, not a sequence"},
    {"48", "{1,2}", ends, "in machine_func an atom was expected, not a sequence"},
    {"48", "0.1", returns, "{205,204,204,61}"},
    {"48", "1e300", returns, "{0,0,128,127}"},  // beyond the float range: infinity
    {"48", "-1e300", returns, "{0,0,128,255}"},
    {"48", "16777217", returns, "{0,0,128,75}"},  // 2^24 + 1 ties to even: 2^24
    {"49", "{205,204,204,61}", returns, "0.10000000149011612"},
    {"49", "{0,0,128}", ends, "sequence has wrong length"},
    {"49", "{0,0,128,63,0}", ends, "sequence has wrong length"},
    {"49", "1.0", ends, "float32_to_atom: the argument must be a sequence"},
    {"49", "{0,0,{},63}", ends, "float32_to_atom: an integer was expected, not a sequence"},
};

void check(const Row& row) {
    test::TempDir dir;
    test::ProcessResult r = test::run_machine_calls(dir, {row.code, row.argument});
    SCOPED_TRACE(std::string("machine_func(") + row.code + ", " + row.argument + ")");
    switch (row.outcome) {
    case Outcome::returns:
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, test::text_mode(row.expected + "\n"));
        EXPECT_EQ(test::without_allocator_warnings(r.console), "");
        break;
    case Outcome::address: {
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.console, "");
        // An integer up to 1073741823, above it a double of the unsigned
        // value, which the probe writes with ".0".
        char* end = nullptr;
        double value = std::strtod(r.out.c_str(), &end);
        std::string rest = end;
        bool as_double = r.out.find('.') != std::string::npos;
        EXPECT_TRUE(rest == test::text_mode("\n") || (as_double && rest == test::text_mode(".0\n"))) << r.out;
        EXPECT_GT(value, 0) << r.out;
        EXPECT_LE(value, 4294967295.0) << r.out;
        EXPECT_EQ(as_double, value > 1073741823) << r.out;
        break;
    }
    case Outcome::ends:
        EXPECT_EQ(r.out, "");
        test::expect_fatal_end(r, dir, row.expected);
        break;
    case Outcome::directory: {
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // The name the system gives, even where the folder lies behind a link.
        std::string cwd = std::filesystem::canonical(dir.path()).make_preferred().string();
        std::string codes;
        for (char c : cwd) codes += (codes.empty() ? "{" : ",") + std::to_string(int(uint8_t(c)));
        EXPECT_EQ(r.out, test::text_mode(codes + "}\n"));
        break;
    }
    }
}

std::string case_name(const Row& row, size_t index) {
    std::string name = "code_";
    for (const char* c = row.code; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name + "_" + std::to_string(index);
}

class EveryCode : public testing::TestWithParam<Row> {};
TEST_P(EveryCode, HasItsOutcome) { check(GetParam()); }
INSTANTIATE_TEST_SUITE_P(MachineFunc, EveryCode, testing::ValuesIn(every_code),
                         [](const testing::TestParamInfo<Row>& info) { return case_name(info.param, info.index); });

class FurtherCase : public testing::TestWithParam<Row> {};
TEST_P(FurtherCase, HasItsOutcome) { check(GetParam()); }
INSTANTIATE_TEST_SUITE_P(MachineFunc, FurtherCase, testing::ValuesIn(further_cases),
                         [](const testing::TestParamInfo<Row>& info) { return case_name(info.param, info.index); });

TEST(MachineFunc, TheTableHasOneRowForEachCodeInOrder) {
    ASSERT_EQ(std::size(every_code), 64u);
    for (size_t i = 0; i < std::size(every_code); ++i) EXPECT_EQ(every_code[i].code, std::to_string(i + 1));
}

}  // namespace
