// service_table.cpp - the machine services by code. Each row names the
// routine that serves the code, declared in the header of the subsystem it
// belongs to; a service that this platform does not offer names the
// feature text that not_supported shows instead.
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
constexpr ServiceRow no_such_code = {nullptr, nullptr};
}  // namespace

constexpr ServiceRow machine_services[last_service_code + 1] = {
    no_such_code,                        // 0  no service
    serve(no_operation),                 // 1  no operation
    unsupported("draw_line()"),          // 2  drawing a line
    unsupported("palette()"),            // 3  setting a palette entry
    unsupported("pixel()"),              // 4  setting pixels
    serve(select_screen_mode),           // 5  selecting the screen mode
    serve(set_cursor_shape),             // 6  the cursor shape
    serve(set_line_wrap),                // 7  line wrap on or off
    serve(scroll_lines),                 // 8  scrolling a range of lines
    serve(set_text_colour),              // 9  the text colour
    serve(set_background_colour),        // 10 the background colour
    unsupported("draw_line()"),          // 11 drawing lines, the second code
    serve(set_text_rows),                // 12 the number of text rows
    serve(get_screen_config),            // 13 the video configuration
    serve(query_without_result),         // 14 a query without a result here
    serve(no_operation),                 // 15 no operation
    serve(allocate_raw_memory),          // 16 allocating raw memory
    serve(free_raw_memory),              // 17 freeing raw memory
    unsupported("ellipse()"),            // 18 drawing an ellipse
    serve(seek),                         // 19 seek
    serve(where),                        // 20 where
    unsupported("get_pixel()"),          // 21 reading a pixel
    serve(dir),                          // 22 dir
    serve(current_directory),            // 23 the current directory
    serve(no_operation),                 // 24 no operation
    serve(get_cursor_position),          // 25 the cursor position
    serve(wait_for_key),                 // 26 waiting for a key
    unsupported("all_palette()"),        // 27 setting the whole palette
    unsupported("get_display_page()"),   // 28 reading the display page
    unsupported("set_display_page()"),   // 29 setting the display page
    serve(constant_zero),                // 30 a constant 0
    serve(set_active_page),              // 31 setting the active page
    unsupported("allocate_low()"),       // 32 allocating low memory
    unsupported("free_low()"),           // 33 freeing low memory
    unsupported("dos_interrupt()"),      // 34 calling a DOS interrupt
    serve(set_random_seed),              // 35 set_random_seed
    unsupported("use_vesa()"),           // 36 using VESA graphics
    serve(take_text),                    // 37 taking a text
    serve(no_operation),                 // 38 no operation
    no_such_code,                        // 39 no service
    no_such_code,                        // 40 no service
    no_such_code,                        // 41 no service
    serve(take_integer),                 // 42 taking an integer
    serve(constant_zero),                // 43 a constant 0
    serve(mem_copy),                     // 44 mem_copy
    serve(mem_set),                      // 45 mem_set
    serve(atom_to_float64),              // 46 an atom to the 8 bytes of a 64-bit float
    serve(float64_to_atom),              // 47 the 8 bytes of a 64-bit float to an atom
    serve(atom_to_float32),              // 48 an atom to the 4 bytes of a 32-bit float
    serve(float32_to_atom),              // 49 the 4 bytes of a 32-bit float to an atom
    serve(open_dll),                     // 50 open_dll
    serve(define_c_routine),             // 51 define_c_proc/func
    serve(make_callback),                // 52 making a call-back entry
    serve(platform_code),                // 53 the platform
    serve(free_the_console),             // 54 freeing the console
    serve(instance_handle),              // 55 the module instance
    serve(find_variable),                // 56 finding a variable of a library
    serve(set_error_file_name),          // 57 setting the error file name
    serve(read_screen_position),         // 58 reading a screen position
    serve(put_screen_char),              // 59 put_screen_char
    serve(flush_file),                   // 60 flushing a file
    serve(lock_file),                    // 61 lock_file
    serve(unlock_file),                  // 62 unlock_file
    serve(change_directory),             // 63 changing the current directory
    serve(sleep_seconds),                // 64 sleeping
};

}  // namespace rt
