// float_control.h - the floating-point control state that native code may
// change and the run time must have back: the x87 control word (precision
// and rounding of x87 arithmetic, which the C library's math routines use
// on i386) and MXCSR (rounding of the SSE2 arithmetic of all doubles here).
// The exact integer and double paths of the operators assume the state
// that the process started with. call_c_routine and the call-back entries
// keep it so on their own; a program needs these only when it calls native
// code by another way.
#pragma once

#include <cstdint>

namespace rt {

// The two control registers, as a native routine may leave them and as
// they must be put back.
struct FloatControl {
    uint32_t mxcsr;         // SSE control and status: rounding, masks, flags
    uint16_t x87_control;   // x87 control word: precision, rounding, masks
    uint16_t reserved;      // pads the record to two words
};

inline FloatControl read_float_control() {
    FloatControl state = {0, 0, 0};
    __asm__ volatile("fnstcw %0" : "=m"(state.x87_control));
    __asm__ volatile("stmxcsr %0" : "=m"(state.mxcsr));
    return state;
}

inline void write_float_control(const FloatControl& state) {
    __asm__ volatile("fldcw %0" : : "m"(state.x87_control));
    __asm__ volatile("ldmxcsr %0" : : "m"(state.mxcsr));
}

// Whether two states differ in anything that controls arithmetic. The
// sticky exception flags of MXCSR (bits 0 to 5) do not count: nothing here
// reads them, and a native routine that raised one changed no result.
inline bool same_float_control(const FloatControl& a, const FloatControl& b) {
    return a.x87_control == b.x87_control && ((a.mxcsr ^ b.mxcsr) & ~0x3Fu) == 0;
}

// The state as the program started, default_float_control, recorded by
// prepare_native_call (native_calls.h), is in native_state
// (native_state.h); call-backs run translated code under it.

}  // namespace rt
