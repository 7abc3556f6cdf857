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
    no_such_code,                         // 0
    serve(no_operation),                  // 1
    unsupported("draw_line()"),           // 2  drawing a line
    unsupported("palette()"),             // 3  setting a palette entry
    unsupported("pixel()"),               // 4  setting pixels
    serve(select_screen_mode),            // 5
    serve(set_cursor_shape),              // 6
    serve(set_line_wrap),                 // 7
    serve(scroll_lines),                  // 8
    serve(set_text_colour),               // 9
    serve(set_background_colour),         // 10
    unsupported("draw_line()"),           // 11 drawing lines, the second code
    serve(set_text_rows),                 // 12
    serve(get_screen_config),             // 13
    serve(query_without_result),          // 14
    serve(no_operation),                  // 15
    serve(allocate_raw_memory),           // 16
    serve(free_raw_memory),               // 17
    unsupported("ellipse()"),             // 18 drawing an ellipse
    serve(seek),                          // 19
    serve(where),                         // 20
    unsupported("get_pixel()"),           // 21 reading a pixel
    serve(dir),                           // 22
    serve(current_directory),             // 23
    serve(no_operation),                  // 24
    serve(get_cursor_position),           // 25
    serve(wait_for_key),                  // 26
    unsupported("all_palette()"),         // 27 setting the whole palette
    unsupported("get_display_page()"),    // 28
    unsupported("set_display_page()"),    // 29
    serve(constant_zero),                 // 30
    serve(set_active_page),               // 31
    unsupported("allocate_low()"),        // 32 allocating low memory
    unsupported("free_low()"),            // 33 freeing low memory
    unsupported("dos_interrupt()"),       // 34 calling a DOS interrupt
    serve(set_random_seed),               // 35
    unsupported("use_vesa()"),            // 36 using VESA graphics
    serve(take_text),                     // 37
    serve(no_operation),                  // 38
    no_such_code,                         // 39
    no_such_code,                         // 40
    no_such_code,                         // 41
    serve(take_integer),                  // 42
    serve(constant_zero),                 // 43
    serve(mem_copy),                      // 44
    serve(mem_set),                       // 45
    serve(atom_to_float64),               // 46
    serve(float64_to_atom),               // 47
    serve(atom_to_float32),               // 48
    serve(float32_to_atom),               // 49
    serve(open_dll),                      // 50
    serve(define_c_routine),              // 51 define_c_proc/func
    serve(make_callback),                 // 52 call-back entry
    serve(platform_code),                 // 53
    serve(free_the_console),              // 54
    serve(instance_handle),               // 55
    serve(find_variable),                 // 56 a variable of a library
    serve(set_error_file_name),           // 57
    serve(read_screen_position),          // 58
    serve(put_screen_char),               // 59
    serve(flush_file),                    // 60
    serve(lock_file),                     // 61
    serve(unlock_file),                   // 62
    serve(change_directory),              // 63
    serve(sleep_seconds),                 // 64
};

}  // namespace rt
