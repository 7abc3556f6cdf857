// native_calls.h - calling the native routines that define_c_proc/func
// declared (dynamic_libraries.h), and the start-up step that prepares it.
#pragma once

#include "runtime/native/native_state.h"
#include "runtime/values/object.h"

namespace rt {

// Calls the declared routine number routine_number with the atoms of the
// sequence arguments, each converted to the machine form of its declared
// type: a c_double type code takes the atom as a double (two words, in
// memory order), every other code as a 32-bit word (a double truncated
// toward zero, low 32 bits kept). returns_value is set for a native
// function and clear for a procedure. Returns a new reference: the result
// converted by the declared result type (dynamic_libraries.h), or the
// integer 0 for a procedure.
//
// Checked in this order, each a fatal error: the routine number an atom
// below the table count; the arguments a sequence; a function declared
// with a result, a procedure without; the argument count as declared; then,
// from the last argument to the first, each type code an atom and each
// argument an atom (so the last wrong one is reported). The routine's name
// appears in the messages when it has fewer than 100 characters.
//
// The arguments are stack words, the first lowest, on a stack aligned to
// 16 bytes (as the i386 System V convention of Linux asks); the routine
// may remove them or not, so both the callee-pops routines of the Win32
// API and the caller-pops ones of the C libraries are called alike. An
// integer result is read from eax, a double from the x87 st(0).
// Afterwards the x87 and SSE control state and the x87 register stack are
// as they were before the call, whatever the routine did.
//
// The second build has no native-call routine: there this ends the
// program with "c_proc/c_func is not supported in Quenby for WIN32".
Object call_c_routine(bool returns_value, Object routine_number, Object arguments);

// Start-up's last step: native_state afresh (no routine declared, no
// library handle known: platform::libraries_setup), and the
// floating-point control state that the program starts with recorded
// (float_control.h), under which call-backs from native code run
// translated routines. Native calls build their argument area afresh at
// each call, so no code is rewritten here.
void prepare_native_call();

}  // namespace rt
