// test_console_linux.cpp - the headless console given up and made afresh.
#include "support/test_console.h"

#include "platform/console_host.h"

namespace test {

void give_up_console() { rt::platform::free_console(); }

void clear_console() {}

bool set_buffer_size(rt::platform::ConsoleHandle output, int32_t columns, int32_t lines) {
    return rt::platform::set_console_screen_buffer_size(output, {columns, lines});
}

}  // namespace test
