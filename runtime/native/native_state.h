// native_state.h - everything the native code interface keeps between
// calls: the table of declared native routines and the floating-point
// control state that call-backs run under. One record for the whole run,
// made afresh by prepare_native_call, which start-up calls last. Code names
// the record at each use (native_state.c_routine_table).
#pragma once

#include <cstdint>

#include "runtime/native/float_control.h"

namespace rt {

struct CRoutine;

struct NativeState {
    // The declared routines (dynamic_libraries.h); a routine number is the
    // index of its entry. The table grows by c_routine_table_step entries
    // and is never shrunk or freed.
    CRoutine* c_routine_table = nullptr;
    int32_t c_routine_count = 0;     // entries in use
    int32_t c_routine_capacity = 0;  // entries allocated
    // The floating-point control state as the program started, recorded by
    // prepare_native_call; call-backs run translated code under it. Until
    // then, what a process starts with (on Linux, and on Windows after the
    // C run time's start-up code): x87 at 64-bit precision, rounding to
    // nearest and every exception masked in both units, which only matters
    // to code that runs call-backs without start-up, such as a test.
    FloatControl default_float_control = {0x1F80, 0x037F, 0};
};
extern NativeState native_state;

}  // namespace rt
