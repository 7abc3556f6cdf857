// callbacks.cpp - making call-back entries, and callback_dispatch.
#include "runtime/native/callbacks.h"

#include <cstring>
#include <initializer_list>

#include "platform/assertion.h"
#include "platform/code_memory.h"
#include "platform/build_switches.h"
#include "runtime/lifecycle/exit.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/native/float_control.h"
#include "runtime/native/native_state.h"
#include "runtime/values/arguments.h"
#include "runtime/values/fatal_error.h"
#include "runtime/values/holders.h"

namespace rt {

const CallbackDispatch dispatch_pointer = callback_dispatch;

namespace {

// The longest entry: nine pushes, the frame and the call.
constexpr uint32_t callback_entry_limit = 48;

// Writes the entry for routine, which takes count arguments, at code and
// returns its size. In the entry the stack is aligned afresh, so that
// callback_dispatch sees the 16-byte alignment it was compiled for however
// the native caller left it:
//
//     push %ebp; mov %esp,%ebp; and $-16,%esp; sub $12,%esp
//     push $0                      8 - count times
//     push 4+4k(%ebp)              k = count .. 1: the entry's arguments
//     push $routine
//     call *dispatch_pointer
//     mov %ebp,%esp; pop %ebp; ret  the caller removes its arguments
//                                   (Windows: ret $4*count, the entry does)
uint32_t write_callback_entry(uint8_t* code, int32_t routine, int32_t count) {
    uint8_t* at = code;
    auto put = [&at](std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) *at++ = b;
    };
    auto put_word = [&at](uint32_t word) {
        std::memcpy(at, &word, 4);
        at += 4;
    };
    put({0x55, 0x89, 0xE5, 0x83, 0xE4, 0xF0, 0x83, 0xEC, 0x0C});
    for (int32_t k = count; k < callback_argument_limit; ++k) put({0x6A, 0x00});
    for (int32_t k = count; k >= 1; --k) put({0xFF, 0x75, uint8_t(4 + 4 * k)});
    put({0x68});
    put_word(uint32_t(routine));
    put({0xFF, 0x15});
    put_word(uint32_t(uintptr_t(&dispatch_pointer)));
    put({0x89, 0xEC, 0x5D});
    if (build::callbacks_pop_their_arguments && count > 0) {
        uint16_t bytes = uint16_t(4 * count);
        put({0xC2, uint8_t(bytes), uint8_t(bytes >> 8)});
    } else {
        put({0xC3});
    }
    return uint32_t(at - code);
}

// Whether index names a routine_table entry before the end entry.
bool is_routine_index(int32_t index) {
    if (lifecycle_state.routine_table == nullptr || index < 0) return false;
    for (int32_t i = 0; i <= index; ++i)
        if (lifecycle_state.routine_table[i].position == routine_table_end) return false;
    return true;
}

// Translated routines take their arguments as cdecl stack words.
using Routine0 = Object (*)();
using Routine1 = Object (*)(Object);
using Routine2 = Object (*)(Object, Object);
using Routine3 = Object (*)(Object, Object, Object);
using Routine4 = Object (*)(Object, Object, Object, Object);
using Routine5 = Object (*)(Object, Object, Object, Object, Object);
using Routine6 = Object (*)(Object, Object, Object, Object, Object, Object);
using Routine7 = Object (*)(Object, Object, Object, Object, Object, Object, Object);
using Routine8 = Object (*)(Object, Object, Object, Object, Object, Object, Object, Object);

// Runs the routine at address with its count arguments a; the routine owns
// them and returns a new reference (ownership rule 4).
Object run_routine(void* address, int32_t count, const Object* a) {
    switch (count) {
        case 0: return reinterpret_cast<Routine0>(address)();
        case 1: return reinterpret_cast<Routine1>(address)(a[0]);
        case 2: return reinterpret_cast<Routine2>(address)(a[0], a[1]);
        case 3: return reinterpret_cast<Routine3>(address)(a[0], a[1], a[2]);
        case 4: return reinterpret_cast<Routine4>(address)(a[0], a[1], a[2], a[3]);
        case 5: return reinterpret_cast<Routine5>(address)(a[0], a[1], a[2], a[3], a[4]);
        case 6: return reinterpret_cast<Routine6>(address)(a[0], a[1], a[2], a[3], a[4], a[5]);
        case 7: return reinterpret_cast<Routine7>(address)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        default: return reinterpret_cast<Routine8>(address)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    }
}

}  // namespace

Object make_callback(Object argument) {
    int32_t routine = integer_argument(argument);
    if (!is_routine_index(routine)) fatal_error_format("call_back: bad routine number (%d)", int(routine));
    int32_t count = lifecycle_state.routine_table[routine].arg_count;
    if (count < 0 || count > callback_argument_limit) fatal_error("routine has too many parameters for call-back");
    uint8_t code[callback_entry_limit];
    void* entry = platform::place_code(code, write_callback_entry(code, routine, count));
    if (entry == nullptr) fatal_error("call_back: no executable memory for a new entry");
    return unsigned_to_atom(uint32_t(uintptr_t(entry)));
}

uint32_t callback_dispatch(int32_t routine, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5,
                           uint32_t a6, uint32_t a7, uint32_t a8) {
    if (lifecycle_state.program_ending) return 0;
    RT_ASSERT(is_routine_index(routine), "a call-back entry for a routine the routine table does not have");
    FloatControl native = read_float_control();
    bool switched = !same_float_control(native, native_state.default_float_control);
    if (switched) write_float_control(native_state.default_float_control);

    const RoutineEntry& entry = lifecycle_state.routine_table[routine];
    int32_t count = entry.arg_count;
    const uint32_t words[callback_argument_limit] = {a1, a2, a3, a4, a5, a6, a7, a8};
    Object arguments[callback_argument_limit];
    // Each holder takes the place of what an earlier call-back left there
    // and keeps its argument; the routine owns a reference of its own
    // (ownership rules 3 and 4).
    for (int32_t k = 0; k < count; ++k) {
        assign(values_state.callback_argument_holders[k]->value, unsigned_to_atom(words[k]));
        arguments[k] = values_state.callback_argument_holders[k]->value;
        add_reference(arguments[k]);
    }
    Object result = run_routine(entry.address, count, arguments);
    assign(values_state.callback_argument_holders[callback_result_holder]->value, result);
    uint32_t word = uint32_t(named_integer_argument("call-back", result));

    if (switched) write_float_control(native);
    return word;
}

}  // namespace rt
