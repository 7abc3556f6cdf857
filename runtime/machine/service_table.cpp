// service_table.cpp - the machine services by code. Each row is keyed by
// the code's name and names the routine that serves it, declared in the
// header of the subsystem it belongs to; a service that this platform does
// not offer names the feature text that not_supported shows instead.
#include <array>
#include <iterator>

#include "runtime/console/console_control.h"
#include "runtime/console/keyboard.h"
#include "runtime/machine/directory.h"
#include "runtime/machine/file_services.h"
#include "runtime/machine/machine.h"
#include "runtime/machine/raw_memory.h"
#include "runtime/machine/small_services.h"
#include "runtime/native/callbacks.h"
#include "runtime/native/dynamic_libraries.h"
#include "runtime/operators/random.h"

namespace rt {

namespace {

constexpr ServiceRow serve(MachineService run) { return {run, nullptr}; }
constexpr ServiceRow unsupported(const char* feature) { return {nullptr, feature}; }

// A service code, named in service_codes.h, and its row.
struct AssignedService {
    int32_t code;
    ServiceRow row;
};

// Every code that exists with what serves it; the codes 0 and 39 to 41
// have no row.
constexpr AssignedService assigned_services[] = {
    {service::no_operation, serve(no_operation)},                    // 1  no operation
    {service::draw_line, unsupported("draw_line()")},                // 2  drawing a line
    {service::palette, unsupported("palette()")},                    // 3  setting a palette entry
    {service::pixel, unsupported("pixel()")},                        // 4  setting pixels
    {service::select_screen_mode, serve(select_screen_mode)},        // 5  selecting the screen mode
    {service::set_cursor_shape, serve(set_cursor_shape)},            // 6  the cursor shape
    {service::set_line_wrap, serve(set_line_wrap)},                  // 7  line wrap on or off
    {service::scroll_lines, serve(scroll_lines)},                    // 8  scrolling a range of lines
    {service::set_text_colour, serve(set_text_colour)},              // 9  the text colour
    {service::set_background_colour, serve(set_background_colour)},  // 10 the background colour
    {service::draw_lines, unsupported("draw_line()")},               // 11 drawing lines, the second code
    {service::set_text_rows, serve(set_text_rows)},                  // 12 the number of text rows
    {service::get_screen_config, serve(get_screen_config)},          // 13 the video configuration
    {service::query_without_result, serve(query_without_result)},    // 14 a query without a result here
    {service::no_operation_15, serve(no_operation)},                 // 15 no operation
    {service::allocate_raw_memory, serve(allocate_raw_memory)},      // 16 allocating raw memory
    {service::free_raw_memory, serve(free_raw_memory)},              // 17 freeing raw memory
    {service::ellipse, unsupported("ellipse()")},                    // 18 drawing an ellipse
    {service::seek, serve(seek)},                                    // 19 seek
    {service::where, serve(where)},                                  // 20 where
    {service::get_pixel, unsupported("get_pixel()")},                // 21 reading a pixel
    {service::dir, serve(dir)},                                      // 22 dir
    {service::current_directory, serve(current_directory)},          // 23 the current directory
    {service::no_operation_24, serve(no_operation)},                 // 24 no operation
    {service::get_cursor_position, serve(get_cursor_position)},      // 25 the cursor position
    {service::wait_for_key, serve(wait_for_key)},                    // 26 waiting for a key
    {service::all_palette, unsupported("all_palette()")},            // 27 setting the whole palette
    {service::get_display_page, unsupported("get_display_page()")},  // 28 reading the display page
    {service::set_display_page, unsupported("set_display_page()")},  // 29 setting the display page
    {service::constant_zero, serve(constant_zero)},                  // 30 a constant 0
    {service::set_active_page, serve(set_active_page)},              // 31 setting the active page
    {service::allocate_low, unsupported("allocate_low()")},          // 32 allocating low memory
    {service::free_low, unsupported("free_low()")},                  // 33 freeing low memory
    {service::dos_interrupt, unsupported("dos_interrupt()")},        // 34 calling a DOS interrupt
    {service::set_random_seed, serve(set_random_seed)},              // 35 set_random_seed
    {service::use_vesa, unsupported("use_vesa()")},                  // 36 using VESA graphics
    {service::take_text, serve(take_text)},                          // 37 taking a text
    {service::no_operation_38, serve(no_operation)},                 // 38 no operation
    {service::take_integer, serve(take_integer)},                    // 42 taking an integer
    {service::constant_zero_43, serve(constant_zero)},               // 43 a constant 0
    {service::mem_copy, serve(mem_copy)},                            // 44 mem_copy
    {service::mem_set, serve(mem_set)},                              // 45 mem_set
    {service::atom_to_float64, serve(atom_to_float64)},              // 46 an atom to the 8 bytes of a 64-bit float
    {service::float64_to_atom, serve(float64_to_atom)},              // 47 the 8 bytes of a 64-bit float to an atom
    {service::atom_to_float32, serve(atom_to_float32)},              // 48 an atom to the 4 bytes of a 32-bit float
    {service::float32_to_atom, serve(float32_to_atom)},              // 49 the 4 bytes of a 32-bit float to an atom
    {service::open_dll, serve(open_dll)},                            // 50 open_dll
    {service::define_c_routine, serve(define_c_routine)},            // 51 define_c_proc/func
    {service::call_back, serve(call_back)},                          // 52 making a call-back entry
    {service::platform_code, serve(platform_code)},                  // 53 the platform
    {service::free_the_console, serve(free_the_console)},            // 54 freeing the console
    {service::instance_handle, serve(instance_handle)},              // 55 the module instance
    {service::define_c_var, serve(define_c_var)},                    // 56 finding a variable of a library
    {service::set_error_file_name, serve(set_error_file_name)},      // 57 setting the error file name
    {service::read_screen_position, serve(read_screen_position)},    // 58 reading a screen position
    {service::put_screen_char, serve(put_screen_char)},              // 59 put_screen_char
    {service::flush_file, serve(flush_file)},                        // 60 flushing a file
    {service::lock_file, serve(lock_file)},                          // 61 lock_file
    {service::unlock_file, serve(unlock_file)},                      // 62 unlock_file
    {service::change_directory, serve(change_directory)},            // 63 changing the current directory
    {service::sleep_seconds, serve(sleep_seconds)},                  // 64 sleeping
};

constexpr std::array<ServiceRow, last_service_code + 1> build_machine_services() {
    std::array<ServiceRow, last_service_code + 1> table{};
    for (const AssignedService& service : assigned_services) table[size_t(service.code)] = service.row;
    return table;
}

// Each code of a row is one of the table's and appears once.
constexpr bool codes_are_distinct() {
    bool seen[last_service_code + 1] = {};
    for (const AssignedService& service : assigned_services) {
        if (service.code < 1 || service.code > last_service_code || seen[service.code]) return false;
        seen[service.code] = true;
    }
    return true;
}

static_assert(std::size(assigned_services) == last_service_code - 3 && codes_are_distinct(),
              "the codes 1 to 38 and 42 to 64 have one row each");

}  // namespace

constexpr std::array<ServiceRow, last_service_code + 1> machine_services = build_machine_services();

}  // namespace rt
