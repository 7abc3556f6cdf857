// limits - sizes near what an i386 process can hold, for the tests of the
// limits: each case either works, and says so on standard output, or ends
// with the out-of-memory report.
//
//   repeat N     repeat_element(7, N), N given as a double when it holds a "."
//   line PATH    read_line of the file PATH, whose first line is checked to
//                be all "x" up to its line feed
#include <cstdlib>
#include <cstring>

#include "runtime/runtime.h"

// Sizes near the address-space limit are the point here: AddressSanitizer
// must refuse them as the heap does, not end the process itself.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

rt::Object text(const char* s) {
    rt::SequenceBlock* block = rt::new_sequence(int32_t(std::strlen(s)));
    for (int32_t i = 0; s[i] != '\0'; ++i) block->elements[i] = uint8_t(s[i]);
    return rt::sequence_object(block);
}

void say(const char* format, rt::Object values) { rt::printf(1, text(format), values); }

}  // namespace

int main(int argc, char** argv) {
    rt::runtime_startup(routine_table, 1000);
    if (argc != 3) return 2;
    const char* what = argv[1];
    if (std::strcmp(what, "repeat") == 0) {
        rt::Object n = std::strchr(argv[2], '.') != nullptr ? rt::new_double(std::strtod(argv[2], nullptr))
                                                            : rt::Object(std::atol(argv[2]));
        rt::Object s = rt::repeat_element(7, n);
        say("%d elements\n", rt::sequence_length(s));
    } else if (std::strcmp(what, "line") == 0) {
        rt::Object fn = rt::open(text(argv[2]), text("rb"));
        if (fn == -1) return 3;
        rt::Object line = rt::read_line(fn);
        if (!rt::is_sequence(line)) return 3;
        int32_t n = rt::sequence_length(line);
        const rt::Object* e = rt::sequence_elements(line);
        for (int32_t i = 0; i + 1 < n; ++i)
            if (e[i] != 'x') return 4;
        if (e[n - 1] != '\n') return 4;
        say("a line of %d characters\n", n);
    } else {
        return 2;
    }
    rt::exit_program(0);
}
