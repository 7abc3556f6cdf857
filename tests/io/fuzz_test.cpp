// Random formats, values, file names and mode texts. Each case runs in a
// forked child, so that a fatal error ends only the child: a case passes
// when the child ends normally, or with exit code 1 and one of the
// messages that printf and open may raise. Under AddressSanitizer an
// overrun ends the child with another code and fails the case.
#include <gtest/gtest.h>

#include "platform/build_switches.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cmath>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "io/io_fixture.h"
#include "runtime/io/line_input.h"
#include "runtime/io/open_close.h"
#include "runtime/io/printf.h"
#include "runtime/sequences/building.h"
#include "sequences/sequence_fixture.h"
#include "support/fatal.h"

namespace {

using rt::Object;

// Code -1 is set when no child could be started or its end is not yet known; acceptable takes it
// for a failure.
struct Outcome {
    int code;         // exit code, or 128 + signal
    std::string err;  // standard error
};

// Runs body in a forked child and collects how it ended. Windows has no
// fork, and a process per case under Wine would take minutes, so the cases
// that need one run on Linux only.
#ifdef _WIN32
constexpr const char* no_fork = "one process per case: there is no fork on Windows";
#else
// The child inherits a copy of the parent's memory, so body can use objects the parent built, and
// whatever it does to storage or the file table is gone when it ends. Each case therefore starts
// from the parent's state.
template <typename Body>
Outcome in_child(Body body) {
    int err_pipe[2];
    if (pipe(err_pipe) != 0) return {-1, "pipe"};
    // Output still buffered at the fork would exist in both processes and could be written twice.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // From here descriptor 2 is the pipe's write end; the two original descriptors are then
        // surplus and are closed.
        dup2(err_pipe[1], 2);
        close(err_pipe[0]);
        close(err_pipe[1]);
        // A headless console writes to the standard error of the moment it is made, so the old one
        // is given up after the redirection; the report then goes into the pipe.
        test::fresh_console();
        test::send_error_file_nowhere();
        body();
        // Leaves without running destructors or exit handlers, which belong to the parent: a
        // TempDir cleaned up here would vanish under the cases still to come.
        _exit(0);
    }
    // The parent must drop its own write end, or the read loop would never see the end of the
    // pipe. Reading comes before waitpid because a child that fills the pipe would block while the
    // parent waited for it.
    close(err_pipe[1]);
    Outcome outcome{-1, ""};
    char buffer[4096];
    ssize_t n;
    while ((n = read(err_pipe[0], buffer, sizeof buffer)) > 0) outcome.err.append(buffer, size_t(n));
    close(err_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gets a code above 128, for instance 139 for signal 11, which
    // cannot be mistaken for the 0 or 1 of an accepted end.
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

// Whether the child ended well: normally, or by one of the allowed fatal errors.
::testing::AssertionResult acceptable(const Outcome& outcome, const std::vector<std::regex>& allowed) {
    if (outcome.code == 0) return ::testing::AssertionSuccess();
    const std::string frame = "Fatal run-time error:\n";
    size_t at = outcome.err.find(frame);
    if (outcome.code == 1 && at != std::string::npos) {
        std::string message = outcome.err.substr(at + frame.size());
        // The message ends at the first blank line; what the report adds after it is cut off,
        // since the patterns must match the whole message.
        size_t end = message.find("\n\n");
        if (end != std::string::npos) message.resize(end);
        for (const std::regex& pattern : allowed)
            if (std::regex_match(message, pattern)) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "exit code " << outcome.code << ", standard error:\n" << outcome.err;
}

// Makes random bytes readable in a failure message: printable ASCII stays, any other byte becomes
// \x and two hex digits, so a line feed shows as \x0a.
std::string shown(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}
#endif

// Every choice is drawn from one seeded engine by plain remainder, not through a library
// distribution whose results may differ between libraries. A case can thus be repeated from its
// seed and number, but adding, removing or reordering a draw changes all the cases after it.
struct Generator {
    std::mt19937 random;
    explicit Generator(uint32_t seed) : random(seed) {}

    // Gives 0 to n - 1; n must be above 0.
    int pick(int n) { return int(random() % uint32_t(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    // A number of at most `digits` digits.
    std::string number(int digits) {
        std::string text;
        for (int i = 1 + pick(digits); i > 0; --i) text += char('0' + pick(10));
        return text;
    }

    // A conversion, usually well formed, sometimes with stray directive characters.
    std::string conversion() {
        std::string directive = "%";
        for (int i = pick(3); i > 0; --i) directive += "-+0"[pick(3)];
        if (chance(50)) directive += number(4);
        if (chance(40)) directive += "." + number(3);
        if (chance(10)) directive += ".-+0123456789"[pick(13)] + number(2);
        // The first seven letters stand twice, so each is drawn twice as often as the others. One
        // time in twenty no letter follows, which leaves a directive that is incomplete or takes
        // the next character of the text as its letter.
        static const char letters[] = "dxoefgsdxoefgs%cqiuXlEG #*";
        if (!chance(5)) directive += letters[pick(int(sizeof letters - 1))];
        return directive;
    }

    std::string format_text() {
        std::string text;
        for (int pieces = pick(8); pieces > 0; --pieces) {
            if (chance(45)) {
                text += conversion();
            } else {
                // Mostly 0 to 11 characters, sometimes 100 to 249. About 3 in 100 are drawn from
                // all byte values, zero and % included; the others are printable, 32 to 126.
                int n = chance(10) ? 100 + pick(150) : pick(12);
                for (int i = 0; i < n; ++i) text += chance(3) ? char(pick(256)) : char(' ' + pick(95));
            }
        }
        return text;
    }

    // The format as a sequence; now and then an element is a double or,
    // rarely, a sequence.
    Object format(std::string* text) {
        *text = format_text();
        Object f = test::str(*text);
        Object* e = rt::sequence_elements(f);
        for (int32_t i = 0; i < rt::sequence_length(f); ++i) {
            // The double comes first, while e[i] is still a character code to add to: 37 becomes
            // 37.25. The text handed back keeps the plain character, so a failure message does not
            // show such changes.
            if (chance(2)) e[i] = rt::new_double(e[i] + 0.25);
            if (chance(1) && chance(20)) e[i] = test::seq({});
        }
        return f;
    }

    Object value(int depth) {
        // Case 8, the nested sequence, can be drawn only while depth is above 0, which bounds the
        // recursion.
        switch (pick(depth > 0 ? 9 : 8)) {
            case 0: return pick(200) - 100;
            case 1: return rt::MIN_INTEGER + int32_t(random() % 0x7FFFFFFFu);
            case 2: {
                // Values at and just past the edges of 32-bit integers, then huge, tiny, infinite,
                // not-a-number and negative zero.
                static const double specials[] = {4294967295.0, 4294967296.0, -2147483648.0, -2147483649.0,
                                                  2147483648.0, 1e300, -1e300, 1e-300, HUGE_VAL, -HUGE_VAL,
                                                  NAN, -0.0, 0.5, -1.5};
                return rt::new_double(specials[pick(int(sizeof specials / sizeof specials[0]))]);
            }
            case 3: return rt::new_double((double(random()) - 2147483648.0) * std::pow(10.0, pick(40) - 20));
            case 4:
            // Spreads numbers of either sign over some forty powers of ten, from 10^-20 to 10^19.
            case 5: {
                std::string s;
                for (int i = chance(10) ? 90 + pick(2000) : pick(10); i > 0; --i) s += char(pick(256));
                return test::str(s);
            }
            case 6: return rt::new_double(double(pick(300)) + 0.5);
            case 7: return pick(256);
            default: {
                Object inner = test::seq({});
                for (int i = pick(3); i > 0; --i) rt::append_element(&inner, inner, value(depth - 1));
                return inner;
            }
        }
    }

    Object values() {
        // A quarter of the cases pass a bare value in place of a list, to reach printf's handling
        // of a lone atom or string.
        if (chance(25)) return value(0);
        Object list = test::seq({});
        for (int i = pick(7); i > 0; --i) rt::append_element(&list, list, value(1));
        return list;
    }
};

#ifndef _WIN32
// The errors a random format may rightly raise. Any other fatal error fails its case, so a message
// that printf gains or rewords must be changed here too.
const std::vector<std::regex>& printf_messages() {
    static const std::vector<std::regex> messages = {
        std::regex(R"(format specifier is incomplete \(%[-+.0-9]*\))"),
        // The character after the % shows as its glyph: up to 3 bytes of UTF-8.
        std::regex(R"(Unknown printf format \(%[-+.0-9]*[\s\S]{0,3}\))"),
        std::regex(R"(number is too big for %x or %o format)"),
        std::regex(R"(sequence given to a number format in printf\(\) \(%[-+.0-9]*[xdoefg]\))"),
        std::regex(R"(not enough values to print in printf\(\))"),
        std::regex(R"(sequence found inside character string)"),
    };
    return messages;
}
#endif

TEST(PrintfFuzz, RandomFormatsAndValues) {
#ifdef _WIN32
    GTEST_SKIP() << no_fork;
#else
    test::fresh_files();
    Generator g(20261101);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        Object format = g.format(&text);
        Object values = g.values();
        Outcome outcome = in_child([&] {
            Object result = rt::printf(-1, format, values);
            // Exit code 3 is neither of the accepted codes, so a result that is no string fails
            // the case.
            if (!rt::is_sequence(result)) _exit(3);
        });
        ASSERT_TRUE(acceptable(outcome, printf_messages())) << "case " << i << ": format \"" << shown(text) << "\"";
    }
#endif
}

TEST(OpenFuzz, RandomModeTextsAndNames) {
#ifdef _WIN32
    GTEST_SKIP() << no_fork;
#else
    test::fresh_files();
    test::TempDir dir;
    const std::vector<std::regex> messages = {
        std::regex("invalid open mode"),
        std::regex(R"(file name for open\(\) is too long)"),
        std::regex("sequence found inside character string"),
    };
    const std::vector<std::string> valid = {"r", "rb", "w", "wb", "a", "ab", "u", "ub"};
    Generator g(4242);
    for (int i = 0; i < 600; ++i) {
        std::string mode;
        for (int n = g.pick(5); n > 0; --n) mode += g.chance(85) ? "rwaub+tRWx"[g.pick(10)] : char(g.pick(256));
        // Random letters seldom spell a valid mode, so a fifth of the cases take one from the
        // list.
        if (g.chance(20)) mode = valid[size_t(g.pick(int(valid.size())))];
        // Seven names take turns, so files made by earlier cases are met again, and r and u
        // sometimes find one.
        std::string name = dir.file("f" + std::to_string(i % 7));
        // Brings a shorter name to 240 to 259 characters, on both sides of the limit of 254: a
        // name of 30 gets 210 to 229 more.
        if (g.chance(10)) name += std::string(size_t(240 + g.pick(20)) - std::min<size_t>(name.size(), 240), 'n');
        Object name_object = test::str(name);
        if (g.chance(3)) rt::sequence_elements(name_object)[0] = test::seq({});
        Object mode_object = test::str(mode);
        Outcome outcome = in_child([&] {
            Object fn = rt::open(name_object, mode_object);
            if (fn != -1 && (fn < 3 || fn > 24)) _exit(3);
        });
        ASSERT_TRUE(acceptable(outcome, messages)) << "case " << i << ": mode \"" << shown(mode) << "\"";
        bool plain = name.size() <= 254 && mode.find('\0') == std::string::npos;
        bool is_valid = std::find(valid.begin(), valid.end(), mode) != valid.end();
        // With a sound name the mode alone decides. A valid mode must end with code 0 even when
        // open gives -1, as u does for a missing file.
        if (plain && rt::is_integer(rt::sequence_elements(name_object)[0])) {
            EXPECT_EQ(outcome.code, is_valid ? 0 : 1) << "mode \"" << shown(mode) << "\"";
        }
    }
#endif
}

TEST(ReadLineFuzz, RandomContentsSplitIntoTheirLines) {
    test::fresh_files();
    test::TempDir dir;
    Generator g(77);
    for (int i = 0; i < 200; ++i) {
        std::string contents;
        std::vector<std::string> expected;
        for (int lines = g.pick(6); lines > 0; --lines) {
            std::string line;
            int n = g.chance(30) ? 1000 + g.pick(2200) : g.pick(40);
            for (int k = 0; k < n; ++k) {
                char c = char(g.pick(256));
                // A line feed inside the line would split it and make the expected list wrong, so
                // it becomes an x.
                line += c == '\n' ? 'x' : c;
            }
            // lines counts down to 1, so only the last line may lack its line feed.
            if (lines > 1 || g.chance(50)) line += '\n';
            contents += line;
            // A last line without characters or line feed adds nothing to the file, and read_line
            // gives -1 there, not an empty string.
            if (!line.empty()) expected.push_back(line);
        }
        FILE* f = std::fopen(dir.file("in").c_str(), "wb");
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
        Object fn = rt::open(test::str(dir.file("in")), test::str("rb"));
        std::vector<std::string> got;
        for (Object line; (line = rt::read_line(fn)) != -1; rt::release_object(line))
            got.push_back(test::text_of(line));
        rt::close_file(fn);
        ASSERT_EQ(got, expected) << "case " << i;
    }
}

}  // namespace
