// dynamic_libraries.h - native libraries loaded by name, the table of the
// native routines a program declares, and variables looked up by name.
//
// A program loads a library (open_dll), declares each routine it will call
// with the type codes of its arguments and result (define_c_proc/func),
// and gets back a routine number that call_c_routine (native_calls.h)
// takes. Library handles and addresses travel as atoms (unsigned_to_atom)
// and come back as 32 bits through named_integer_argument.
#pragma once

#include <cstdint>

#include "runtime/native/native_state.h"
#include "runtime/values/object.h"

namespace rt {

// Type codes: a kind in bits 24 to 27 and a size in bytes in the low byte.
// As an argument every code is one 32-bit word except c_double, which is
// two; as a result each is read as its comment says, with any other code of
// size 4 a signed 32-bit word and every other code the integer 0.
constexpr int32_t signed_kind = 1;    // a signed integer
constexpr int32_t unsigned_kind = 2;  // an unsigned integer
constexpr int32_t floating_kind = 3;  // a floating-point number

constexpr int32_t type_code(int32_t kind, int32_t size) { return (kind << 24) | size; }
constexpr int32_t type_kind(int32_t code) { return (code >> 24) & 0xF; }
constexpr int32_t type_size(int32_t code) { return code & 0xFF; }

constexpr int32_t c_none = 0;                                      // no result: a procedure
constexpr int32_t c_signed_char = type_code(signed_kind, 1);       // 0x01000001: low 8 bits, sign-extended
constexpr int32_t c_unsigned_char = type_code(unsigned_kind, 1);   // 0x02000001: low 8 bits
constexpr int32_t c_signed_short = type_code(signed_kind, 2);      // 0x01000002: low 16 bits, sign-extended
constexpr int32_t c_unsigned_short = type_code(unsigned_kind, 2);  // 0x02000002: low 16 bits
constexpr int32_t c_signed_int = type_code(signed_kind, 4);        // 0x01000004: the 32-bit word, signed
constexpr int32_t c_unsigned_int = type_code(unsigned_kind, 4);    // 0x02000004: the word, unsigned (any kind 2, size 4)
constexpr int32_t c_double = type_code(floating_kind, 8);          // 0x03000008: a double; results from x87 st(0)
constexpr int32_t c_pointer = c_unsigned_int;                      // an address (or a size_t): a 32-bit unsigned word
static_assert(c_signed_char == 0x01000001 && c_unsigned_int == 0x02000004 && c_double == 0x03000008,
              "the codes that programs pass");

// One declared native routine. Entries never change once made, and the
// table holds its own references, so later changes to the program's
// variables never reach it.
struct CRoutine {
    void* address;         // entry address as the symbol lookup gave it; never null
    Object name;           // the routine name as the program passed it (a sequence), for messages
    Object argument_types; // a sequence of type codes, first argument first
    Object result_type;    // an atom; a double is truncated to its code at call time
};
static_assert(sizeof(CRoutine) == 16, "a declared routine is four 32-bit fields");

// The declared routines, c_routine_table with c_routine_count entries in
// use of c_routine_capacity, are in native_state (native_state.h); a routine
// number is the index of its entry. The table grows by c_routine_table_step
// entries and is never shrunk or freed.
constexpr int32_t c_routine_table_step = 20;

// Service 50: loads the library named by argument (a sequence of fewer than
// 1040 characters) and returns its handle as an atom, or 0 when it cannot
// be loaded. A longer name is the fatal error "name for open_dll() is too
// long"; an atom argument is the shape error of "open_dll".
Object open_dll(Object argument);

// Service 51, define_c_proc/func: argument {handle, routine name, argument
// type list, result type}. Looks the name up in the library; returns -1
// when it is not there (the type list and result type are then not
// looked at), else enters the routine and returns its number (0, 1, 2, ...).
// Checks in order: the handle an atom, the name a sequence of fewer than
// 1040 characters, the lookup, then the type list a sequence and the result
// type an atom; each failure ends the program with its message.
Object define_c_routine(Object argument);

// Service 56: argument {handle, variable name}. Returns the address of the
// variable as an atom, or -1 when the library has no such name. The handle
// check names "define_c_proc/func", as for service 51.
Object define_c_var(Object argument);

}  // namespace rt
