// small_services.cpp - the small machine services.
#include "runtime/machine/small_services.h"

#include <cstdlib>

#include <unistd.h>

#include "platform/build_switches.h"
#include "platform/process.h"
#include "runtime/console/console.h"
#include "runtime/io/text.h"
#include "runtime/lifecycle/error_report.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/machine/machine.h"
#include "runtime/values/arguments.h"
#include "runtime/values/storage.h"

namespace rt {

Object no_operation(Object) { return 1; }

Object constant_zero(Object) { return 0; }

Object query_without_result(Object) { return -1; }

Object set_active_page(Object argument) {
    if (integer_argument(argument) != 0) not_supported("set_active_page");
    return 1;
}

Object take_text(Object argument) {
    service_sequence("machine(37,...)", argument);
    return 1;
}

Object take_integer(Object argument) {
    integer_argument(argument);
    return 1;
}

Object platform_code(Object) { return 2; }

Object free_the_console(Object) {
    free_console_window();
    return 1;
}

Object instance_handle(Object) { return unsigned_to_atom(uint32_t(uintptr_t(lifecycle_state.module_instance))); }

Object set_error_file_name(Object argument) {
    Object name = service_sequence("machine(57,...)", argument);
    // The new block is made before the old one goes, so that running out of
    // memory here still reports under the old name.
    char* block = static_cast<char*>(heap_or_fatal(uint32_t(sequence_length(name)) + 1));
    // A name with a character 0 inside names no file that can be made: it
    // becomes the empty name, which no open accepts, so a later report goes
    // to the console alone, as for any error file that cannot be written.
    if (!name_to_text(block, name)) block[0] = '\0';
    storage_heap->release(lifecycle_state.error_file_name);
    lifecycle_state.error_file_name = block;
    return 1;
}

Object sleep_seconds(Object argument) {
    int32_t seconds = integer_argument(argument);
    if (seconds <= 0) return 1;
    if constexpr (build::second_build) {
        // The second build hands the count to the C library's own sleep routine.
        ::sleep(unsigned(seconds));
    } else {
        // The platform sleep of count x 1000 milliseconds.
        platform::sleep_milliseconds(uint64_t(seconds) * 1000);
    }
    return 1;
}

}  // namespace rt
