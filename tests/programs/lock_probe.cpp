// lock_probe - the other process of the byte-range lock tests: opens the
// file PATH for reading and writing, asks lock_file for a range and
// writes "locked N" on standard output with its result.
//
//   lock_probe PATH FIRST LAST   the range {FIRST, LAST}
//   lock_probe PATH all          the range {}, the whole file
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/runtime.h"

namespace {

rt::RoutineEntry routine_table[] = {
    {"", nullptr, 0, rt::routine_table_end, 0},
};

rt::Object text(const char* s) {
    rt::SequenceBlock* block = rt::new_sequence(int32_t(std::strlen(s)));
    for (size_t i = 0; s[i] != '\0'; ++i) block->elements[i] = static_cast<unsigned char>(s[i]);
    return rt::sequence_object(block);
}

// An offset given on the command line, as an atom: past the integers, a double.
rt::Object offset(const char* digits) {
    double value = std::strtod(digits, nullptr);
    return value <= rt::MAX_INTEGER ? rt::Object(value) : rt::new_double(value);
}

}  // namespace

int main(int argc, char** argv) {
    rt::runtime_startup(routine_table, 1000);
    bool whole = argc == 3 && std::strcmp(argv[2], "all") == 0;
    if (!whole && argc != 4) rt::exit_program(2);
    rt::Object fn = rt::open(text(argv[1]), text("u"));
    if (fn == -1) rt::exit_program(3);
    rt::SequenceBlock* range = rt::new_sequence(whole ? 0 : 2);
    if (!whole) {
        range->elements[0] = offset(argv[2]);
        range->elements[1] = offset(argv[3]);
    }
    rt::SequenceBlock* request = rt::new_sequence(3);
    request->elements[0] = fn;
    request->elements[1] = 0;
    request->elements[2] = rt::sequence_object(range);
    rt::Object result = rt::machine_func(61, rt::sequence_object(request));
    std::printf("locked %d\n", int(result));
    rt::exit_program(0);
}
