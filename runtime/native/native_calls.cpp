// native_calls.cpp - call_c_routine: its checks, the argument words, the
// call itself (a small routine in assembly below) and the conversion of
// the result.
#include "runtime/native/native_calls.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/target.h"
#include "runtime/io/text.h"
#include "runtime/lifecycle/fatal_error.h"
#include "runtime/machine/machine.h"
#include "runtime/native/dynamic_libraries.h"
#include "runtime/native/float_control.h"
#include "runtime/values/storage.h"

namespace rt {

// What a process on Linux starts with: x87 at 64-bit precision, rounding
// to nearest and every exception masked in both units. Start-up reads the
// real state over it; the value only matters to code that runs call-backs
// without start-up, such as a test.
FloatControl default_float_control = {0x1F80, 0x037F, 0};

void prepare_native_call() { default_float_control = read_float_control(); }

}  // namespace rt

#if !THRUMBLE_NATIVE_CALLS

namespace rt {

Object call_c_routine(bool, Object, Object) { not_supported("c_proc/c_func"); }

}  // namespace rt

#else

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
extern "C" void thrumble_native_invoke(const void* address, const uint32_t* words, uint32_t count,
                                       NativeResult* result, int32_t pop_double);

// Frame: ebp-4..-12 the saved ebx, esi, edi; ebp-48 the 28-byte x87
// environment (its control word first); ebp-20 MXCSR.
__asm__(R"(
    .pushsection .text
    .globl thrumble_native_invoke
    .hidden thrumble_native_invoke
    .type thrumble_native_invoke, @function
    .p2align 4
thrumble_native_invoke:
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
    .size thrumble_native_invoke, .-thrumble_native_invoke
    .popsection
)");

namespace rt {

namespace {

// A type code as the table holds it: an integer as it is, a double truncated.
int32_t code_of(Object type) { return is_integer(type) ? type : truncate_to_int32(double_value(type)); }

bool is_unsigned_word(int32_t code) { return (code & 0xFF) == 4 && ((code >> 24) & 0xF) == 2; }

// The atom for what the routine returned under result type code.
Object result_atom(int32_t code, const NativeResult& r) {
    if (code == c_double) return new_double(r.floating);
    if ((code & 0xFF) == 4) {
        if (is_unsigned_word(code)) return unsigned_to_atom(r.word);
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

[[noreturn]] void bad_routine_number(int32_t n) {
    std::snprintf(message_buffer, sizeof message_buffer, "c_proc/c_func: bad routine number (%d)", int(n));
    fatal_error(message_buffer);
}

// Argument areas of up to this many words live on the stack of
// call_c_routine; longer ones in storage.
constexpr int32_t local_area_words = 32;

}  // namespace

Object call_c_routine(bool returns_value, Object routine_number, Object arguments) {
    int32_t n = named_integer_argument("c_proc/c_func", routine_number);
    if (uint32_t(n) >= uint32_t(c_routine_count)) bad_routine_number(n);
    if (!is_sequence(arguments)) fatal_error("c_proc/c_func: argument list must be a sequence");
    const CRoutine& routine = c_routine_table[n];
    int32_t result_code = code_of(routine.result_type);

    char name[100];
    if (sequence_length(routine.name) < int32_t(sizeof name)) {
        sequence_to_text(name, routine.name);
    } else {
        name[0] = '\0';
    }
    if (returns_value && result_code == c_none) {
        std::snprintf(message_buffer, sizeof message_buffer, "%s does not return a value", name);
        fatal_error(message_buffer);
    }
    if (!returns_value && result_code != c_none) {
        std::snprintf(message_buffer, sizeof message_buffer, "%s returns a value", name);
        fatal_error(message_buffer);
    }
    int32_t declared = sequence_length(routine.argument_types);
    int32_t given = sequence_length(arguments);
    if (given != declared) {
        std::snprintf(message_buffer, sizeof message_buffer, "C routine %s() needs %d argument%s, not %d", name,
                      int(declared), declared == 1 ? "" : "s", int(given));
        fatal_error(message_buffer);
    }

    // The words are laid out from the last argument down, so that the first
    // ends lowest; a double takes two words in its own byte order.
    if (uint32_t(given) > largest_storage_request / 8) storage_out_of_memory();
    uint32_t local_area[local_area_words];
    uint32_t* area = given * 2 <= local_area_words ? local_area
                                                   : static_cast<uint32_t*>(storage_alloc(uint32_t(given) * 8));
    uint32_t* first = area + given * 2;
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

    NativeResult result = {0, 0, 0.0};
    thrumble_native_invoke(routine.address, first, uint32_t(area + given * 2 - first), &result,
                           result_code == c_double);
    if (area != local_area) storage_free(area);
    return result_atom(result_code, result);
}

}  // namespace rt

#endif
