// native_calls.cpp - call_c_routine in its three steps: the checks of the
// call against the routine's declaration, the argument words marshalled
// from the atoms, and the call itself (a small routine in assembly below)
// with the conversion of its result.
#include "runtime/native/native_calls.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/build_switches.h"
#include "platform/libraries.h"
#include "runtime/io/text.h"
#include "runtime/lifecycle/fatal_error.h"
#include "runtime/native/dynamic_libraries.h"
#include "runtime/native/float_control.h"
#include "runtime/native/native_state.h"
#include "runtime/values/arguments.h"
#include "runtime/values/storage.h"

namespace rt {

NativeState native_state;

void prepare_native_call() {
    native_state = {};
    // The handles of libraries loaded before are forgotten with the
    // routines declared from them.
    platform::libraries_setup();
    native_state.default_float_control = read_float_control();
}

}  // namespace rt

namespace {

// What the routine left: the integer result register, and the x87
// top-of-stack register for a routine declared with a double result.
struct NativeResult {
    uint32_t word;    // eax
    uint32_t unused;  // keeps the double on an 8-byte boundary
    double floating;  // st(0), popped; written only when asked for
};
static_assert(offsetof(NativeResult, floating) == 8, "the assembly below stores st(0) at offset 8");

}  // namespace

// Calls address with count 32-bit words from words as its stack arguments
// (words[0] lowest, the stack 16-byte aligned at the call), then stores eax
// and, when pop_double is not 0, pops st(0) into result. The stack pointer
// comes back from the frame, so a routine that removes its own arguments
// does no harm. The x87 environment (control word, status, and the register
// stack's tags, so that a value a routine wrongly left there is dropped) and
// MXCSR are saved before the call and put back after it.
//
// fnstenv masks every x87 exception once it has stored the environment, so
// the fldcw after it loads the control word just saved: the routine starts
// with the masks, precision and rounding that the program has, not with
// every exception masked.
//
// The same instructions serve both systems' conventions: the arguments are
// stack words with the first lowest, results come in eax and st(0), and the
// stack pointer is taken back from the frame, so Win32's callee-pops
// routines and the C libraries' caller-pops ones are called alike (the
// 16-byte alignment that Linux asks for does no harm on Windows). The
// routine is naked, all of it the assembly below, so that the compiler
// names it and places it in its section as each system's objects want.
//
// Windows commits a thread's stack a page at a time, as each is first
// touched from above, and a touch beyond the next page is a fault: there an
// argument area of more than a page is walked down from the stack pointer
// in page steps before the words are copied in from its low end. Linux
// grows the stack for any store below the stack pointer once it has moved.
#ifdef _WIN32
#define STACK_PROBE           \
    "    movl %esp, %eax\n"   \
    "2:\n"                    \
    "    subl $4096, %eax\n"  \
    "    cmpl %edi, %eax\n"   \
    "    jb 3f\n"             \
    "    orl $0, (%eax)\n"    \
    "    jmp 2b\n"            \
    "3:\n"
#else
#define STACK_PROBE ""
#endif
//
// Frame: ebp-4..-12 the saved ebx, esi, edi; ebp-48 the 28-byte x87
// environment (its control word first); ebp-20 MXCSR.
extern "C" __attribute__((naked)) void thrumble_native_invoke(const void*, const uint32_t*, uint32_t,
                                                              NativeResult*, int32_t) {
    __asm__(R"(
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $36, %esp
    fnstenv (%esp)
    fldcw (%esp)
    stmxcsr 28(%esp)
    movl 16(%ebp), %ecx
    movl 12(%ebp), %esi
    leal 0(,%ecx,4), %eax
    movl %esp, %edi
    subl %eax, %edi
    andl $-16, %edi
)" STACK_PROBE R"(
    movl %edi, %esp
    cld
    rep movsl
    call *8(%ebp)
    movl 20(%ebp), %ecx
    movl %eax, (%ecx)
    cmpl $0, 24(%ebp)
    je 1f
    fstpl 8(%ecx)
1:
    fldenv -48(%ebp)
    ldmxcsr -20(%ebp)
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");
}

namespace rt {

namespace {

// A type code as the table holds it: an integer as it is, a double truncated.
int32_t code_of(Object type) { return is_integer(type) ? type : truncate_to_int32(double_value(type)); }

// The atom for what the routine returned under result type code.
Object result_atom(int32_t code, const NativeResult& r) {
    if (code == c_double) return new_double(r.floating);
    if (type_size(code) == 4) {
        if (type_kind(code) == unsigned_kind) return unsigned_to_atom(r.word);
        int32_t value = int32_t(r.word);
        return value >= MIN_INTEGER && value <= MAX_INTEGER ? value : new_double(double(value));
    }
    switch (code) {
        case c_unsigned_char: return Object(r.word & 0xFF);
        case c_signed_char: return Object(int8_t(r.word));
        case c_unsigned_short: return Object(r.word & 0xFFFF);
        case c_signed_short: return Object(int16_t(r.word));
        default: return 0;  // c_none, and every code that has no result form
    }
}

// A call that passed its checks: the routine and its result type code.
struct CheckedCall {
    const CRoutine* routine;
    int32_t result_code;
};

// Step 1, the checks, each a fatal error, in their order: the routine
// number, the argument list a sequence, a function or a procedure as
// declared, the number of arguments.
CheckedCall check_call(bool returns_value, Object routine_number, Object arguments) {
    int32_t n = named_integer_argument("c_proc/c_func", routine_number);
    if (uint32_t(n) >= uint32_t(native_state.c_routine_count))
        fatal_error_format("c_proc/c_func: bad routine number (%d)", int(n));
    if (!is_sequence(arguments)) fatal_error("c_proc/c_func: argument list must be a sequence");
    const CRoutine& routine = native_state.c_routine_table[n];
    int32_t result_code = code_of(routine.result_type);

    char name[100];
    if (sequence_length(routine.name) < int32_t(sizeof name)) {
        sequence_to_text(name, routine.name);
    } else {
        name[0] = '\0';
    }
    if (returns_value && result_code == c_none) fatal_error_format("%s does not return a value", name);
    if (!returns_value && result_code != c_none) fatal_error_format("%s returns a value", name);
    int32_t declared = sequence_length(routine.argument_types);
    int32_t given = sequence_length(arguments);
    if (given != declared) {
        fatal_error_format("C routine %s() needs %d argument%s, not %d", name, int(declared),
                           declared == 1 ? "" : "s", int(given));
    }
    return {&routine, result_code};
}

// Argument areas of up to this many words live on the stack of
// call_c_routine; longer ones in storage.
constexpr int32_t local_area_words = 32;

// The argument words of one call, the first argument's lowest.
struct ArgumentWords {
    uint32_t local[local_area_words];  // the area of a short list
    uint32_t* area;                    // local, or a storage block for a long list
    uint32_t* first;                   // the first argument's word
    uint32_t count;                    // words from first to the area's end
};

// Step 2: each atom of arguments in the machine form of its declared type.
// The words are laid out from the last argument down, so that the first
// ends lowest and, when several are wrong, the last wrong one is reported;
// a double takes two words in its own byte order. Leaves a storage area to
// release_argument_words.
void marshal_arguments(const CRoutine& routine, Object arguments, ArgumentWords& words) {
    int32_t given = sequence_length(arguments);
    if (uint32_t(given) > largest_storage_request / 8) storage_out_of_memory();
    words.area = given * 2 <= local_area_words ? words.local : static_cast<uint32_t*>(storage_alloc(uint32_t(given) * 8));
    uint32_t* end = words.area + given * 2;
    uint32_t* first = end;
    const Object* type = sequence_elements(routine.argument_types);
    const Object* value = sequence_elements(arguments);
    for (int32_t k = given - 1; k >= 0; --k) {
        if (is_sequence(type[k])) fatal_error("This C routine was defined using an invalid argument type");
        if (is_sequence(value[k])) fatal_error("arguments to C routines must be atoms");
        Object x = value[k];
        if (code_of(type[k]) == c_double) {
            double d = is_integer(x) ? double(x) : double_value(x);
            first -= 2;
            std::memcpy(first, &d, sizeof d);
        } else {
            *--first = uint32_t(is_integer(x) ? x : truncate_to_int32(double_value(x)));
        }
    }
    words.first = first;
    words.count = uint32_t(end - first);
}

void release_argument_words(ArgumentWords& words) {
    if (words.area != words.local) storage_free(words.area);
}

// Step 3: the call, and its result as an atom.
Object call_routine(const CheckedCall& call, const ArgumentWords& words) {
    NativeResult result = {0, 0, 0.0};
    thrumble_native_invoke(call.routine->address, words.first, words.count, &result, call.result_code == c_double);
    return result_atom(call.result_code, result);
}

}  // namespace

Object call_c_routine(bool returns_value, Object routine_number, Object arguments) {
    if constexpr (!build::native_calls) not_supported("c_proc/c_func");
    CheckedCall call = check_call(returns_value, routine_number, arguments);
    ArgumentWords words;
    marshal_arguments(*call.routine, arguments, words);
    Object result = call_routine(call, words);
    release_argument_words(words);
    return result;
}

}  // namespace rt
