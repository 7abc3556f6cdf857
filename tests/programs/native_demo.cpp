// native_demo.cpp - a translated program that reaches native code the ways
// the process tests of native calls look at, in either build. Each word of
// its command line is one step, taken in order:
//
//   cos          cos(0) from the C library (libm, or msvcrt.dll) through
//                call_c_routine, printed
//   sort LIBRARY the test library's sort routine, called directly, sorting
//                words through a call-back into a translated comparison
//                (Linux: qsort calls its comparison caller-pops)
//   late LIBRARY once exit_program has begun, one more call-back from the
//                test library's native code, which must return 0 without
//                running
//   code_pages   (Windows) kernel32's EnumSystemCodePagesA through
//                call_c_routine, calling back into a translated routine for
//                each code page; whether 1252 was among them, printed
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/runtime.h"

namespace {

using rt::Object;

Object compare_words(Object a, Object b) {
    uint32_t x = *reinterpret_cast<const uint32_t*>(uintptr_t(uint32_t(rt::integer_argument(a))));
    uint32_t y = *reinterpret_cast<const uint32_t*>(uintptr_t(uint32_t(rt::integer_argument(b))));
    rt::release_object(a);
    rt::release_object(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

Object late() {
    std::printf("the late routine ran\n");
    return 77;
}

// EnumSystemCodePagesA's procedure: the code page's number as text.
bool saw_1252 = false;
Object code_page(Object text) {
    if (std::strcmp(reinterpret_cast<const char*>(uintptr_t(uint32_t(rt::integer_argument(text)))), "1252") == 0)
        saw_1252 = true;
    rt::release_object(text);
    return 1;  // go on
}

rt::RoutineEntry routine_table[] = {
    {"compare_words", reinterpret_cast<void*>(compare_words), 2, 1, 0},
    {"late", reinterpret_cast<void*>(late), 0, 2, 0},
    {"code_page", reinterpret_cast<void*>(code_page), 1, 3, 0},
    {"", nullptr, 0, rt::routine_table_end, 0},
};

Object sequence_of(std::initializer_list<Object> items) {
    rt::SequenceBlock* block = rt::new_sequence(int32_t(items.size()));
    int32_t k = 0;
    for (Object item : items) block->elements[k++] = item;
    return rt::sequence_object(block);
}

void* pointer(Object atom) { return reinterpret_cast<void*>(uintptr_t(uint32_t(rt::integer_argument(atom)))); }

using CallBackDriver = uint32_t (*)(void* entry, int32_t count, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                    uint32_t, uint32_t, uint32_t);
CallBackDriver driver = nullptr;
void* late_entry = nullptr;

void call_back_at_exit() {
    std::printf("late call-back: %u\n", driver(late_entry, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    std::fflush(stdout);
}

void cos_of_zero() {
    Object libm = rt::machine_func(50, rt::new_string(rt::build::windows ? "msvcrt.dll" : "libm.so.6"));
    Object cos = rt::machine_func(
        51, sequence_of({libm, rt::new_string("cos"), sequence_of({rt::c_double}), rt::c_double}));
    Object result = rt::call_c_routine(true, cos, sequence_of({0}));
    std::printf("cos(0) = %g\n", rt::double_value(result));
}

void* library_symbol(const char* library_name, const char* name) {
    Object library = rt::machine_func(50, rt::new_string(library_name));
    return pointer(rt::machine_func(56, sequence_of({library, rt::new_string(name)})));
}

void sort(const char* library_name) {
    auto sort_words =
        reinterpret_cast<void (*)(uint32_t*, uint32_t, void*)>(library_symbol(library_name, "sample_sort_words"));
    uint32_t words[] = {30, 4000000000u, 10, 20};
    sort_words(words, 4, pointer(rt::machine_func(52, 0)));
    std::printf("sorted: %u %u %u %u\n", words[0], words[1], words[2], words[3]);
}

void call_back_late(const char* library_name) {
    driver = reinterpret_cast<CallBackDriver>(library_symbol(library_name, "sample_call_back"));
    late_entry = pointer(rt::machine_func(52, 1));
    rt::platform::at_process_exit(call_back_at_exit);
}

void code_pages() {
    Object kernel32 = rt::machine_func(50, rt::new_string("kernel32.dll"));
    Object enumerate = rt::machine_func(
        51, sequence_of({kernel32, rt::new_string("EnumSystemCodePagesA"),
                         sequence_of({rt::c_pointer, rt::c_unsigned_int}), rt::c_signed_int}));
    Object listed = rt::call_c_routine(true, enumerate, sequence_of({rt::machine_func(52, 2), 1 /* CP_INSTALLED */}));
    std::printf("code pages listed: %d, 1252 among them: %d\n", int(listed), int(saw_1252));
}

}  // namespace

int main(int argc, char** argv) {
    rt::runtime_startup(routine_table, 1000);
    for (int i = 1; i < argc; ++i) {
        std::string step = argv[i];
        if (step == "cos") cos_of_zero();
        if (step == "sort" && i + 1 < argc) sort(argv[++i]);
        if (step == "late" && i + 1 < argc) call_back_late(argv[++i]);
        if (step == "code_pages") code_pages();
    }
    std::fflush(stdout);
    rt::exit_program(0);
}
