// Call-back entries called by real native code (the test library's
// driver, and qsort inside a library routine): arguments as atoms, results
// as words, the holders, nesting, the memory the entries live in, the end
// of the program, and the floating-point state translated code runs under.
// None of this needs call_c_routine, so all of it runs in both builds.
#include <gtest/gtest.h>


#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "native/native_fixture.h"
#include "platform/build_switches.h"
#include "runtime/lifecycle/exit.h"
#include "runtime/native/callbacks.h"
#include "runtime/native/native_state.h"
#include "runtime/values/holders.h"
#include "support/fatal.h"

namespace {

using rt::Object;

// Has native code call entries made by test::callback_entry: an entry turns the caller's 32-bit
// words into atoms, runs the routine it was made for and turns the result back into a word. The
// test routines leave descriptions of their arguments in test::received, and answer3 returns what
// a test put in test::answer. That state and the holders in rt::values_state are shared, so
// test::fresh_native() comes before an entry is made. Holders 0 to 7 keep the arguments and holder
// 8 the result.
uint32_t drive(uintptr_t entry, int32_t count, const uint32_t (&words)[8]) {
    // All eight words are handed over whatever the count. A shorter list such as {5, 6} is filled
    // up with zeros by array initialisation.
    return test::call_back_driver()(entry, count, words[0], words[1], words[2], words[3], words[4], words[5],
                                    words[6], words[7]);
}

TEST(CallBack, TakesZeroToEightArgumentsAsAtoms) {
    test::fresh_native();
    // The words lie on both sides of 1073741823, the largest integer object: one more becomes the
    // double 1073741824.0, and 0xFFFFFFFF arrives as 4294967295.0, not as -1.
    const uint32_t words[8] = {1, 1073741823, 1073741824, 0xFFFFFFFF, 0, 42, 3000000000u, 8};
    const std::string atoms[8] = {"1", "1073741823", "1073741824.0", "4294967295.0", "0", "42", "3000000000.0", "8"};
    for (int32_t count = 0; count <= 8; ++count) {
        SCOPED_TRACE(count);
        // The routines take0 to take8 have consecutive numbers, and each returns 100 plus its
        // count of arguments.
        EXPECT_EQ(drive(test::callback_entry(test::take0 + count), count, words), uint32_t(100 + count));
        EXPECT_EQ(test::received, std::vector<std::string>(atoms, atoms + count));
        // The holders keep the last call-back's arguments and its result.
        for (int32_t k = 0; k < count; ++k)
            EXPECT_EQ(test::describe(rt::values_state.callback_argument_holders[k]->value), atoms[k]);
        EXPECT_EQ(rt::values_state.callback_argument_holders[8]->value, 100 + count);
    }
}

// The entry's own convention, seen from the native caller's stack pointer:
// the entry removes its arguments on Windows and leaves them on Linux.
TEST(CallBack, RemovesItsArgumentsAsTheSystemsNativeCodeExpects) {
    test::fresh_native();
    Object sample = test::sample_library();
    using BytesRemoved = uint32_t (*)(uintptr_t, int32_t);
    auto bytes_removed = reinterpret_cast<BytesRemoved>(test::address_of(sample, "sample_bytes_removed"));
    for (int32_t count = 0; count <= 8; ++count) {
        SCOPED_TRACE(count);
        // With 3 arguments the entry removes 12 bytes where entries pop their arguments, and none
        // elsewhere. A wrong amount would leave the native caller's stack pointer off after the
        // call.
        EXPECT_EQ(bytes_removed(test::callback_entry(test::take0 + count), count),
                  rt::build::callbacks_pop_their_arguments ? uint32_t(4 * count) : 0u);
        // The library's function passes 1 for each argument.
        EXPECT_EQ(test::received, std::vector<std::string>(size_t(count), "1"));
    }
    rt::release_object(sample);
}

TEST(CallBack, ReturnsTheResultAsAWord) {
    test::fresh_native();
    uintptr_t entry = test::callback_entry(test::answer3);
    const uint32_t words[8] = {1, 2, 3000000000u};
    struct Case {
        Object answer;
        uint32_t word;
    };
    // The word is the low 32 bits of the truncated value, so -1 and 4294967295.0 give the same
    // one. Truncation goes towards zero: -2.9 becomes -2, which is 0xFFFFFFFE, where rounding down
    // would give 0xFFFFFFFD.
    const Case cases[] = {{-1, 0xFFFFFFFF},
                          {rt::new_double(4294967295.0), 0xFFFFFFFF},
                          {rt::new_double(2.9), 2},
                          {rt::new_double(-2.9), 0xFFFFFFFE},
                          {1073741823, 1073741823}};
    for (const Case& c : cases) {
        test::answer = c.answer;
        EXPECT_EQ(drive(entry, 3, words), c.word) << test::describe(c.answer);
        EXPECT_EQ(test::received, (std::vector<std::string>{"1", "2", "3000000000.0"}));
    }
}

TEST(CallBack, EveryRequestMakesANewEntryOnPagesNeverWritableAndExecutable) {
    test::fresh_native();
    // A set drops duplicates, so 150 elements mean that no two requests got the same address.
    std::set<uintptr_t> entries;
    for (int k = 0; k < 150; ++k) entries.insert(test::callback_entry(test::take0 + 1));
    EXPECT_EQ(entries.size(), 150u);
    // Called only after all of them exist, so making later entries must leave the earlier ones
    // working.
    for (uintptr_t entry : entries) ASSERT_EQ(drive(entry, 1, {uint32_t(entry & 0xFFFF)}), 101u);
#ifdef _WIN32
    for (uintptr_t entry : entries) {
        MEMORY_BASIC_INFORMATION page;
        ASSERT_EQ(VirtualQuery(reinterpret_cast<void*>(entry), &page, sizeof page), sizeof page);
        EXPECT_EQ(page.Protect, DWORD(PAGE_EXECUTE_READ)) << std::hex << entry;
    }
#else
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::set<uintptr_t> checked;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions;
        fields >> range >> permissions;
        // Applies to every mapping of the process, not just to those that hold entries.
        EXPECT_FALSE(permissions[1] == 'w' && permissions[2] == 'x') << line;
        uintptr_t low = std::stoul(range.substr(0, range.find('-')), nullptr, 16);
        // The end address of a mapping is exclusive, hence the strict comparison below.
        uintptr_t high = std::stoul(range.substr(range.find('-') + 1), nullptr, 16);
        for (uintptr_t entry : entries)
            if (entry >= low && entry < high) {
                // Only the first three letters matter; the fourth tells private from shared.
                EXPECT_EQ(permissions.substr(0, 3), "r-x") << line;
                checked.insert(entry);
            }
    }
    // Without this count, an entry found in no mapping would go unchecked and the test would still
    // pass.
    EXPECT_EQ(checked.size(), entries.size());
#endif
}

TEST(CallBack, NestsInsideAnotherCallBack) {
    test::fresh_native();
    // nested calls back into take2 with its own argument and 7, and finds
    // its argument unchanged although the inner call replaced the holders.
    EXPECT_EQ(drive(test::callback_entry(test::nested), 1, {3000000000u}), 1102u);
    EXPECT_EQ(test::received, (std::vector<std::string>{"3000000000.0", "7"}));
    // The inner take2 left 102 in this holder; the outer call finishes last, so its own result
    // replaces it.
    EXPECT_EQ(rt::values_state.callback_argument_holders[8]->value, 1102);
}

TEST(CallBack, SortsWithQsortInsideNativeCode) {
    // An entry removes its own arguments on Windows, while qsort there expects to remove them
    // itself after each comparison.
    if (rt::build::windows) GTEST_SKIP() << test::qsort_calls_caller_pops;
    test::fresh_native();
    Object sample = test::sample_library();
    using Sort = void (*)(uint32_t*, uint32_t, uintptr_t);
    Sort sort = reinterpret_cast<Sort>(test::address_of(sample, "sample_sort_words"));
    // 4294967295 has to come last, where a signed comparison would put it first as -1. The list
    // also mixes integer and double atoms and holds 9 twice, so equal words are compared.
    uint32_t words[] = {9, 4294967295u, 0, 1073741824, 9, 2};
    sort(words, 6, test::callback_entry(test::compare_words));
    const uint32_t sorted[] = {0, 2, 9, 9, 1073741824, 4294967295u};
    EXPECT_EQ(std::memcmp(words, sorted, sizeof words), 0);
    rt::release_object(sample);
}

TEST(CallBack, RunsTranslatedCodeUnderTheProgramsFloatingPointState) {
    test::fresh_native();
    Object sample = test::sample_library();
    using Disturbed = uint32_t (*)(uintptr_t);
    Disturbed call = reinterpret_cast<Disturbed>(test::address_of(sample, "sample_call_back_disturbed"));
    EXPECT_EQ(call(test::callback_entry(test::read_float)), 0u);
    // The low six bits of MXCSR are exception flags that any earlier arithmetic may have set, so
    // they are masked out and only the control bits are compared.
    EXPECT_EQ(test::received,
              (std::vector<std::string>{std::to_string(rt::native_state.default_float_control.x87_control),
                                        std::to_string(rt::native_state.default_float_control.mxcsr & ~0x3Fu)}));
    // And the native caller found its own state again afterwards.
    EXPECT_EQ(*static_cast<int32_t*>(test::address_of(sample, "sample_state_kept")), 1);
    rt::release_object(sample);
}

TEST(CallBack, ReturnsZeroOnceTheProgramIsEnding) {
    test::fresh_native();
    // The entry is made while the program still runs normally; only the call falls in the ending
    // phase.
    uintptr_t entry = test::callback_entry(test::take0 + 2);
    rt::lifecycle_state.program_ending = true;
    uint32_t result = drive(entry, 2, {5, 6});
    // The flag belongs to the whole process, so it is put back before the checks and later tests
    // are not affected.
    rt::lifecycle_state.program_ending = false;
    EXPECT_EQ(result, 0u);
    EXPECT_TRUE(test::received.empty());  // the routine never ran
}

TEST(CallBackMessages, EachEndsTheProgram) {
    test::fresh_native();
    // Code 52 makes the entry and checks the routine then, before any native code can call it.
    // Eight parameters are the limit, so take9 is one too many.
    EXPECT_FATAL_REPORT(rt::machine_func(52, test::take9), "routine has too many parameters for call-back");
    // The count itself is the first number past the table, since routines are numbered from 0.
    EXPECT_FATAL_REPORT(rt::machine_func(52, test::callback_routine_count),
                        "call_back: bad routine number (" + std::to_string(test::callback_routine_count) + ")");
    EXPECT_FATAL_REPORT(rt::machine_func(52, -1), "call_back: bad routine number (-1)");
    EXPECT_FATAL_REPORT(rt::machine_func(52, test::seq({})), "an integer was expected, not a sequence");
    // Making the entry succeeds here; the failure comes when the result, a sequence, has to become
    // a word. The prefix of the message sets it apart from the same complaint about the argument
    // of code 52.
    EXPECT_FATAL_REPORT(
        {
            test::answer = test::seq({1});
            drive(test::callback_entry(test::answer3), 3, {1, 2, 3});
        },
        "call-back: an integer was expected, not a sequence");
}

TEST(CallBackDeathTest, TheCheckingBuildsStopAtARoutineIndexPastTheTable) {
    if (!rt::build::assertions) GTEST_SKIP() << "the deliverables check nothing";
    test::fresh_native();
    // Calls the dispatcher directly, because code 52 refuses such a number and no entry could
    // carry it.
    EXPECT_DEATH(rt::callback_dispatch(test::callback_routine_count, 0, 0, 0, 0, 0, 0, 0, 0),
                 "a call-back entry for a routine the routine table does not have");
}

}  // namespace
