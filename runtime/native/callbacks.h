// callbacks.h - native entry points that call routines of the translated
// program: native code (a library routine, qsort's comparison) calls an
// entry with ordinary 32-bit arguments and gets a 32-bit word back.
//
// Each entry is a few instructions in the run time's code area
// (platform/code_memory.h) that call callback_dispatch with the routine's
// number, the entry's own arguments and zeros up to eight. Entries use the
// caller-pops convention of native code on Linux (cdecl), and so do the
// routine_table entries that callback_dispatch calls: the register
// convention of the benchmark's own routines never reaches either.
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// The most arguments a routine reached through a call-back may take.
constexpr int32_t callback_argument_limit = 8;
static_assert(callback_result_holder == callback_argument_limit,
              "the result holder follows the holders of the arguments");

// Service 52: a new entry for routine_table entry argument (an atom), which
// takes 0 to 8 arguments; its address as an atom. Each call makes a new
// entry, even for the same routine; entries are never freed. A routine of
// more arguments is the fatal error "routine has too many parameters for
// call-back"; an index that is not an entry before the table's end is
// "call_back: bad routine number (N)".
Object make_callback(Object argument);

// What every entry calls: runs routine_table entry routine with the first
// arg_count of a1..a8, each made an atom by unsigned_to_atom, and returns
// its result as a 32-bit word (an integer as it is, a double truncated
// toward zero keeping the low 32 bits; a sequence is the fatal error
// "call-back: an integer was expected, not a sequence"). The arguments
// stay in callback_argument_holders 1 to 8 and the result in the ninth
// until the next call-back. Once exit_program has begun it returns 0 and
// runs nothing. The translated routine runs under the floating-point
// control state the program started with, and the native caller gets its
// own state back.
__attribute__((cdecl)) uint32_t callback_dispatch(int32_t routine, uint32_t a1, uint32_t a2, uint32_t a3,
                                                  uint32_t a4, uint32_t a5, uint32_t a6, uint32_t a7,
                                                  uint32_t a8);

// The routine that the entries call, read by each entry at each call; it
// never changes.
using CallbackDispatch = uint32_t (*)(int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                      uint32_t, uint32_t);
extern const CallbackDispatch dispatch_pointer;

}  // namespace rt
