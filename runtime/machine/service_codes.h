// service_codes.h - the service codes of machine_func, by name:
//
//   rt::machine_func(rt::service::set_text_colour, rt::colour::yellow);
//   rt::Object block = rt::machine_func(rt::service::allocate_raw_memory, 4096);
//
// A code's name is the name of the routine that serves it (codes served by
// the same routine as an earlier one carry their number after it). Each
// line gives the argument the service takes and the result; the header
// named at the end documents the service in full. A service that takes
// several values takes a sequence of them, in the order shown. Codes 39 to
// 41 do not exist; they, and any code outside 1..64, end the program with
// "machine(N,...) not supported". A service marked "not offered" ignores its
// argument and ends the program with "FEATURE is not supported in Quenby
// for WIN32".
#pragma once

#include <cstdint>

namespace rt::service {

constexpr int32_t no_operation = 1;            // ignored -> 1 (15, 24 and 38 do the same)
constexpr int32_t draw_line = 2;               // not offered: "draw_line()"
constexpr int32_t palette = 3;                 // not offered: "palette()"
constexpr int32_t pixel = 4;                   // not offered: "pixel()"
constexpr int32_t select_screen_mode = 5;      // mode (not used) -> 0; makes the console (console_control.h)
constexpr int32_t set_cursor_shape = 6;        // shape, 0x2000 hidden -> 1 (console_control.h)
constexpr int32_t set_line_wrap = 7;           // 0 off, else on -> 1 (console_control.h)
constexpr int32_t scroll_lines = 8;            // {amount, top line, bottom line} -> 1 (console_control.h)
constexpr int32_t set_text_colour = 9;         // colour (rt::colour) -> 1 (console_control.h)
constexpr int32_t set_background_colour = 10;  // colour (rt::colour) -> 1 (console_control.h)
constexpr int32_t draw_lines = 11;             // not offered: "draw_line()"
constexpr int32_t set_text_rows = 12;          // lines -> the number of text rows afterwards (console_control.h)
constexpr int32_t get_screen_config = 13;      // ignored -> {1, 3, rows, columns, 0, 0, 32, 1} (console_control.h)
constexpr int32_t query_without_result = 14;   // ignored -> -1: a query with no answer on this platform
constexpr int32_t no_operation_15 = 15;        // ignored -> 1
constexpr int32_t allocate_raw_memory = 16;    // byte count -> address of a raw block as an atom, 0 if refused (raw_memory.h)
constexpr int32_t free_raw_memory = 17;        // address -> 1: the raw block given back (raw_memory.h)
constexpr int32_t ellipse = 18;                // not offered: "ellipse()"
constexpr int32_t seek = 19;                   // {file number, position or -1 for the end} -> 0 moved, -1 not (file_services.h)
constexpr int32_t where = 20;                  // file number -> its position (file_services.h)
constexpr int32_t get_pixel = 21;              // not offered: "get_pixel()"
constexpr int32_t dir = 22;                    // name or pattern -> sequence of 9-element entries, or -1 (directory.h)
constexpr int32_t current_directory = 23;      // ignored -> the current directory's name (directory.h)
constexpr int32_t no_operation_24 = 24;        // ignored -> 1
constexpr int32_t get_cursor_position = 25;    // ignored -> {line, column} (console_control.h)
constexpr int32_t wait_for_key = 26;           // ignored -> the code of the next key, waiting for it (keyboard.h)
constexpr int32_t all_palette = 27;            // not offered: "all_palette()"
constexpr int32_t get_display_page = 28;       // not offered: "get_display_page()"
constexpr int32_t set_display_page = 29;       // not offered: "set_display_page()"
constexpr int32_t constant_zero = 30;          // ignored -> 0 (43 does the same)
constexpr int32_t set_active_page = 31;        // page -> 1 for page 0; another page is not offered
constexpr int32_t allocate_low = 32;           // not offered: "allocate_low()"
constexpr int32_t free_low = 33;               // not offered: "free_low()"
constexpr int32_t dos_interrupt = 34;          // not offered: "dos_interrupt()"
constexpr int32_t set_random_seed = 35;        // atom -> 1: the seed of rand (random.h)
constexpr int32_t use_vesa = 36;               // not offered: "use_vesa()"
constexpr int32_t take_text = 37;              // sequence of character codes -> 1; no other effect
constexpr int32_t no_operation_38 = 38;        // ignored -> 1
constexpr int32_t take_integer = 42;           // integer -> 1; no other effect
constexpr int32_t constant_zero_43 = 43;       // ignored -> 0
constexpr int32_t mem_copy = 44;               // {destination, source, byte count} -> 1 (raw_memory.h)
constexpr int32_t mem_set = 45;                // {destination, byte value, byte count} -> 1 (raw_memory.h)
constexpr int32_t atom_to_float64 = 46;        // atom -> its 8 bytes as a 64-bit float (raw_memory.h)
constexpr int32_t float64_to_atom = 47;        // 8 bytes -> the 64-bit float as a double (raw_memory.h)
constexpr int32_t atom_to_float32 = 48;        // atom -> its 4 bytes as a 32-bit float (raw_memory.h)
constexpr int32_t float32_to_atom = 49;        // 4 bytes -> the 32-bit float as a double (raw_memory.h)
constexpr int32_t open_dll = 50;               // library name -> handle as an atom, 0 if not loaded (dynamic_libraries.h)
constexpr int32_t define_c_routine = 51;       // {handle, routine name, argument types, result type} -> routine number, or -1 (dynamic_libraries.h)
constexpr int32_t call_back = 52;              // routine_table index -> address of a native entry as an atom (callbacks.h)
constexpr int32_t platform_code = 53;          // ignored -> 2, the code of this platform
constexpr int32_t free_the_console = 54;       // ignored -> 1: the console goes; the next output makes a new one
constexpr int32_t instance_handle = 55;        // ignored -> the module instance handle as an atom
constexpr int32_t define_c_var = 56;           // {handle, variable name} -> address as an atom, or -1 (dynamic_libraries.h)
constexpr int32_t set_error_file_name = 57;    // file name -> 1: later fatal errors write their report there
constexpr int32_t read_screen_position = 58;   // {line, column} (not used) -> the cursor's {line, column} (console_control.h)
constexpr int32_t put_screen_char = 59;        // {line, column, character and attribute pairs} -> 1 (console_control.h)
constexpr int32_t flush_file = 60;             // file number -> 1: its buffered output written (file_services.h)
constexpr int32_t lock_file = 61;              // {file number, lock kind, {} or {first, last}} -> 1 locked, 0 not (file_services.h)
constexpr int32_t unlock_file = 62;            // {file number, {} or {first, last}} -> 1 (file_services.h)
constexpr int32_t change_directory = 63;       // name -> 1 changed, 0 not (directory.h)
constexpr int32_t sleep_seconds = 64;          // seconds -> 1, after that long

}  // namespace rt::service
