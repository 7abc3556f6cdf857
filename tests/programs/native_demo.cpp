// native_demo.cpp - a translated program that reaches native code the ways
// the process tests of native calls look at, in either build:
//
//   cos          cos(0) from libm through call_c_routine, printed
//   sort LIBRARY the test library's sort routine, called directly, sorting
//                words through a call-back into a translated comparison;
//                then, once exit_program has begun, one more call-back
//                from native code, which must return 0 without running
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

rt::RoutineEntry routine_table[] = {
    {"compare_words", reinterpret_cast<void*>(compare_words), 2, 1, 0},
    {"late", reinterpret_cast<void*>(late), 0, 2, 0},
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
    Object libm = rt::machine_func(50, rt::new_string("libm.so.6"));
    Object cos = rt::machine_func(
        51, sequence_of({libm, rt::new_string("cos"), sequence_of({rt::c_double}), rt::c_double}));
    Object result = rt::call_c_routine(true, cos, sequence_of({0}));
    std::printf("cos(0) = %g\n", rt::double_value(result));
}

void sort(const char* library_name) {
    Object library = rt::machine_func(50, rt::new_string(library_name));
    auto sort_words = reinterpret_cast<void (*)(uint32_t*, uint32_t, void*)>(
        pointer(rt::machine_func(56, sequence_of({library, rt::new_string("sample_sort_words")}))));
    driver = reinterpret_cast<CallBackDriver>(
        pointer(rt::machine_func(56, sequence_of({library, rt::new_string("sample_call_back")}))));
    uint32_t words[] = {30, 4000000000u, 10, 20};
    sort_words(words, 4, pointer(rt::machine_func(52, 0)));
    std::printf("sorted: %u %u %u %u\n", words[0], words[1], words[2], words[3]);
    late_entry = pointer(rt::machine_func(52, 1));
    rt::platform::at_process_exit(call_back_at_exit);
}

}  // namespace

int main(int argc, char** argv) {
    rt::runtime_startup(routine_table, 1000);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "cos") cos_of_zero();
    if (mode == "sort" && argc > 2) sort(argv[2]);
    rt::exit_program(0);
}
