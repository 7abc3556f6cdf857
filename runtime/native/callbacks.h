// callbacks.h - native entry points that call routines of the translated
// program: native code (a library routine, qsort's comparison) calls an
// entry with ordinary 32-bit arguments and gets a 32-bit word back.
//
// Writing a call-back. The routine is an ordinary function of 0 to 8
// Objects that returns an Object, in the default convention of i386 C++
// (cdecl; no attribute is needed), listed in the routine_table that main
// gives runtime_startup; machine service 52 (service::call_back) takes the
// routine's index in that table and returns the address of a new entry, as
// an atom, which the program hands to native code as a pointer argument:
//
//   rt::Object compare_words(rt::Object a, rt::Object b) {
//       // Addresses arrive as atoms by unsigned_to_atom: an integer up to
//       // 1073741823, a double above; integer_argument gives the 32 bits back.
//       auto x = *reinterpret_cast<const uint32_t*>(uintptr_t(uint32_t(rt::integer_argument(a))));
//       auto y = *reinterpret_cast<const uint32_t*>(uintptr_t(uint32_t(rt::integer_argument(b))));
//       rt::release_object(a);  // the routine owns its arguments
//       rt::release_object(b);
//       return x < y ? -1 : x > y ? 1 : 0;
//   }
//
//   rt::RoutineEntry routine_table[] = {
//       {"compare_words", reinterpret_cast<void*>(compare_words), 2, 1, -1},
//       {"", nullptr, 0, rt::routine_table_end, 0},
//   };
//   ...
//   rt::Object entry = rt::machine_func(rt::service::call_back, 0);  // index 0
//
// - Each argument is the 32-bit word the native caller passed, as an atom
//   (unsigned_to_atom): an integer up to 1073741823, a double above it. An
//   address is read back with uint32_t(integer_argument(a)); a signed value
//   the caller passed (-1) arrives as 4294967295.0, and int32_t(...) of the
//   same gives -1 back.
// - The routine owns its arguments, as every translated routine does: it
//   releases each (release_object) before it returns.
// - Its result is a new reference, returned to native code as a 32-bit
//   word: an integer as it is (-1 as 0xFFFFFFFF), a double truncated toward
//   zero keeping the low 32 bits (so 4294967295.0 is 0xFFFFFFFF too). A
//   sequence is the fatal error "call-back: an integer was expected, not a
//   sequence".
// - It runs on the program's thread, inside the native call that led to it,
//   under the floating-point control state the program started with
//   (float_control.h); a fatal error in it ends the program as anywhere.
// - Once exit_program has begun, an entry returns 0 without running it.
//
// The second build makes entries too, but it has no call_c_routine to hand
// one to a native routine: a program built for both (THRUMBLE_SECOND_BUILD
// is defined in the second) does that work in translated code there.
//
// Each entry is a few instructions in the run time's code area
// (platform/code_memory.h) that call callback_dispatch with the routine's
// number, the entry's own arguments and zeros up to eight. Entries use the
// convention of native code calling back: caller-pops on Linux (cdecl),
// callee-pops on Windows (stdcall, platform/build_switches.h), the
// convention of the Win32 API's call-backs (an enumeration's procedure,
// a window procedure). So on Windows an entry cannot be the comparison of
// the C library's qsort, which calls it caller-pops. The routine_table
// entries that callback_dispatch calls take cdecl stack words: the register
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
Object call_back(Object argument);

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
