// The Win32 API's own routines and the C run time's, reached through
// open_dll, define_c_proc/func and call_c_routine, each checked against the
// same routine called from C: callee-pops routines of kernel32 and user32,
// caller-pops ones of msvcrt.dll (and user32's wsprintfA, which takes a
// variable list and so leaves it to its caller), and an enumeration of
// kernel32 that calls back into the program through a call-back entry.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "native/native_fixture.h"
#include "platform/build_switches.h"
#include "runtime/native/dynamic_libraries.h"
#include "runtime/native/native_calls.h"
#include "runtime/values/holders.h"

namespace {

using rt::Object;
using test::seq;

constexpr int32_t word = rt::c_signed_int;
constexpr int32_t uword = rt::c_unsigned_int;
constexpr int32_t real = rt::c_double;

// The tests that call through call_c_routine, which the second build does
// not have.
class SystemRoutine : public testing::Test {
protected:
    void SetUp() override {
        if (!rt::build::native_calls) GTEST_SKIP() << "this build has no native-call routine";
        test::fresh_native();
    }
};

// The routine called name of a DLL that the process has loaded, as C calls it.
template <typename Routine>
Routine system_routine(const char* library, const char* name) {
    HMODULE module = GetModuleHandleA(library);
    if (module == nullptr) module = LoadLibraryA(library);
    return reinterpret_cast<Routine>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A raw block of service 16, freed by service 17 at the end of the scope.
class RawBlock {
public:
    explicit RawBlock(int32_t size) : atom_(rt::machine_func(16, size)) {}
    ~RawBlock() {
        rt::machine_func(17, atom_);
        rt::release_object(atom_);
    }
    RawBlock(const RawBlock&) = delete;
    RawBlock& operator=(const RawBlock&) = delete;
    // The address as an atom, a new reference for an argument list.
    Object atom() const {
        rt::add_reference(atom_);
        return atom_;
    }
    char* bytes() const { return reinterpret_cast<char*>(uintptr_t(uint32_t(rt::integer_argument(atom_)))); }

private:
    Object atom_;
};

// A result that fits a 32-bit word (an integer, or a double above the
// integers) as that word.
uint32_t word_of(Object result) {
    uint32_t w = uint32_t(rt::integer_argument(result));
    rt::release_object(result);
    return w;
}

TEST_F(SystemRoutine, GetTickCountOfKernel32) {
    Object kernel32 = test::open_library("kernel32.dll");
    ASSERT_NE(kernel32, 0);
    int32_t tick_count = test::define(kernel32, "GetTickCount", {}, uword);
    DWORD before = GetTickCount();
    uint32_t during = word_of(test::call_function(tick_count, seq({})));
    DWORD after = GetTickCount();
    // The counter wraps: compared as distances from before.
    EXPECT_LE(during - before, after - before);
    rt::release_object(kernel32);
}

TEST_F(SystemRoutine, LstrlenAOfKernel32AndCharUpperBuffAOfUser32OnARawBlock) {
    Object kernel32 = test::open_library("kernel32.dll");
    Object user32 = test::open_library("user32.dll");
    ASSERT_NE(user32, 0);
    int32_t length_of = test::define(kernel32, "lstrlenA", {uword}, word);
    int32_t upper = test::define(user32, "CharUpperBuffA", {uword, uword}, uword);
    const char* const texts[] = {"", "raw bytes", "Mixed Case 123 text"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        RawBlock block(64);
        std::strcpy(block.bytes(), text);
        EXPECT_EQ(word_of(test::call_function(length_of, seq({block.atom()}))), uint32_t(lstrlenA(text)));
        // Upper case in place, as the same routine makes it of a copy.
        char copy[64];
        std::strcpy(copy, text);
        DWORD converted = CharUpperBuffA(copy, DWORD(std::strlen(copy)));
        EXPECT_EQ(word_of(test::call_function(upper, seq({block.atom(), int32_t(std::strlen(text))}))), converted);
        EXPECT_STREQ(block.bytes(), copy);
    }
    rt::release_object(kernel32);
    rt::release_object(user32);
}

TEST_F(SystemRoutine, GetEnvironmentVariableAOfKernel32IntoARawBlock) {
    SetEnvironmentVariableA("THRUMBLE_NATIVE_VALUE", "a value of 22 letters.");
    Object kernel32 = test::open_library("kernel32.dll");
    int32_t get = test::define(kernel32, "GetEnvironmentVariableA", {uword, uword, uword}, uword);
    RawBlock name(64), value(64);
    struct Case {
        const char* name;
        uint32_t room;  // the buffer's size as the call gives it
    };
    // Room enough; too little (the size it needs comes back and nothing is
    // written); and a variable that is not there (0).
    const Case cases[] = {{"THRUMBLE_NATIVE_VALUE", 64}, {"THRUMBLE_NATIVE_VALUE", 4}, {"THRUMBLE_NOT_SET", 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.room));
        std::strcpy(name.bytes(), c.name);
        std::memset(value.bytes(), 'x', 64);
        char expected[64];
        std::memset(expected, 'x', sizeof expected);
        DWORD length = GetEnvironmentVariableA(c.name, expected, c.room);
        EXPECT_EQ(word_of(test::call_function(get, seq({name.atom(), value.atom(), int32_t(c.room)}))), length);
        EXPECT_EQ(std::memcmp(value.bytes(), expected, sizeof expected), 0);
    }
    rt::release_object(kernel32);
    SetEnvironmentVariableA("THRUMBLE_NATIVE_VALUE", nullptr);
}

TEST_F(SystemRoutine, MulDivOfKernel32) {
    Object kernel32 = test::open_library("kernel32.dll");
    int32_t mul_div = test::define(kernel32, "MulDiv", {word, word, word}, word);
    struct Case {
        int32_t a, b, c;
    };
    // Rounding half away from zero, negative operands, a 64-bit product,
    // and the -1 of an overflow and of a division by 0.
    const Case cases[] = {{7, 1000000, 3},      {1, 1, 2},         {-1, 1, 2},       {-7, 1000000, 3},
                          {2000000000, 3, 4},   {1 << 30, 4, 1},   {5, 7, 0},        {-1073741824, 1, 1},
                          {1073741823, -1, -1}, {46341, 46341, 1}, {-46341, 46341, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c));
        Object result = test::call_function(mul_div, seq({rt::unsigned_to_atom(uint32_t(c.a)),
                                                          rt::unsigned_to_atom(uint32_t(c.b)),
                                                          rt::unsigned_to_atom(uint32_t(c.c))}));
        int32_t expected = MulDiv(c.a, c.b, c.c);
        // A signed word: an integer in the integers' range, a double beyond it.
        if (expected >= rt::MIN_INTEGER && expected <= rt::MAX_INTEGER) {
            EXPECT_EQ(result, expected);
        } else {
            EXPECT_TRUE(test::is(result, double(expected)));
        }
    }
    // Callee-pops, a thousand times over: the stack is the caller's own again
    // after each.
    for (int32_t k = 0; k < 1000; ++k) ASSERT_EQ(test::call_function(mul_div, seq({k, 3, 2})), MulDiv(k, 3, 2));
    rt::release_object(kernel32);
}

TEST_F(SystemRoutine, StrlenCosAndPowOfMsvcrt) {
    Object msvcrt = test::open_library("msvcrt.dll");
    ASSERT_NE(msvcrt, 0);
    int32_t strlen = test::define(msvcrt, "strlen", {uword}, uword);
    RawBlock block(32);
    std::strcpy(block.bytes(), "from a raw block");
    auto c_strlen = system_routine<size_t(__cdecl*)(const char*)>("msvcrt.dll", "strlen");
    EXPECT_EQ(word_of(test::call_function(strlen, seq({block.atom()}))), c_strlen(block.bytes()));

    int32_t cos = test::define(msvcrt, "cos", {real}, real);
    int32_t pow = test::define(msvcrt, "pow", {real, real}, real);
    auto c_cos = system_routine<double(__cdecl*)(double)>("msvcrt.dll", "cos");
    auto c_pow = system_routine<double(__cdecl*)(double, double)>("msvcrt.dll", "pow");
    for (double x : {0.0, 0.5, -3.75, 1e10, 3.141592653589793}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(test::is(test::call_function(cos, seq({rt::new_double(x)})), c_cos(x)));
    }
    const double powers[][2] = {{2, 10}, {2.5, 0.3}, {-2, 3}, {10, -300}, {7.25, 19.5}};
    for (const auto& p : powers) {
        SCOPED_TRACE(std::to_string(p[0]) + " " + std::to_string(p[1]));
        EXPECT_TRUE(test::is(test::call_function(pow, seq({rt::new_double(p[0]), rt::new_double(p[1])})),
                             c_pow(p[0], p[1])));
    }
    rt::release_object(msvcrt);
}

TEST_F(SystemRoutine, WsprintfAOfUser32LeavesItsArgumentsToTheCaller) {
    Object user32 = test::open_library("user32.dll");
    RawBlock out(64), format(32), text(16);
    std::strcpy(format.bytes(), "%d|%u|%s|%x");
    std::strcpy(text.bytes(), "text");
    int32_t print = test::define(user32, "wsprintfA", {uword, uword, word, uword, uword, uword}, word);
    char expected[64];
    int length = wsprintfA(expected, "%d|%u|%s|%x", -42, 3000000000u, "text", 0xBEEFu);
    for (int k = 0; k < 100; ++k) {
        Object result = test::call_function(print, seq({out.atom(), format.atom(), -42, rt::new_double(3000000000.0),
                                                           text.atom(), 0xBEEF}));
        ASSERT_EQ(result, length);
    }
    EXPECT_STREQ(out.bytes(), expected);
    rt::release_object(user32);
}

// EnumSystemCodePagesA calls its procedure (callee-pops, one argument: the
// code page's number as text) for each code page.
using CodePageProcedure = BOOL(CALLBACK*)(LPSTR);
std::vector<std::string> c_code_pages;
BOOL CALLBACK collect_in_c(LPSTR text) {
    c_code_pages.emplace_back(text);
    return TRUE;
}

std::vector<std::string> code_pages_from_c() {
    c_code_pages.clear();
    EnumSystemCodePagesA(collect_in_c, CP_INSTALLED);
    return c_code_pages;
}

TEST_F(SystemRoutine, EnumSystemCodePagesACallsBackThroughAnEntry) {
    Object kernel32 = test::open_library("kernel32.dll");
    int32_t enumerate = test::define(kernel32, "EnumSystemCodePagesA", {uword, uword}, word);
    Object entry = rt::unsigned_to_atom(uint32_t(test::callback_entry(test::collect_text)));
    EXPECT_EQ(test::call_function(enumerate, seq({entry, int32_t(CP_INSTALLED)})), 1);
    std::vector<std::string> expected = code_pages_from_c();
    EXPECT_GT(expected.size(), 1u);
    EXPECT_EQ(test::collected, expected);
    // The entry's routine saw the last code page, its result 1 ("go on").
    EXPECT_EQ(rt::values_state.callback_argument_holders[8]->value, 1);
    rt::release_object(kernel32);
}

// The system's routine calling the entry directly, in both builds.
TEST(SystemCallBack, EnumSystemCodePagesACallsAnEntry) {
    test::fresh_native();
    auto procedure = reinterpret_cast<CodePageProcedure>(test::callback_entry(test::collect_text));
    EXPECT_TRUE(EnumSystemCodePagesA(procedure, CP_INSTALLED));
    EXPECT_EQ(test::collected, code_pages_from_c());
    EXPECT_FALSE(test::collected.empty());
}

}  // namespace
