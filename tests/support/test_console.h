// test_console.h - the console of the tests themselves. On Linux each test
// may give its headless console up and start a fresh one. The Windows tests
// run in a console that no window shows (tests/wine/headless_console.cpp),
// which the programs they start share; a console made afresh could not be
// shown, so that one is kept and put back into the state of a new one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console_host.h"

namespace test {

// The next console operation finds a console as new: Linux, none (the next
// one made is fresh); Windows, the test's console blank in the default
// attribute with an 80 by 25 buffer, the cursor at the top left and of the
// default shape, the modes 7 and 3, and no pending input.
void give_up_console();

// Sets the buffer of the screen buffer output to columns by lines. On Windows the console's window shrinks first, since the system
// refuses a buffer smaller than its window, and then shows as much of the
// buffer as 80 by 25 holds. Whether the size was taken.
bool set_buffer_size(rt::platform::ConsoleHandle output, int32_t columns, int32_t lines);

// Windows: blanks the console's buffer in the default attribute, puts the
// cursor at the top left and drops pending input; the attribute of text
// drawn next stays. Linux: nothing, as the headless console's text goes to
// standard error.
void clear_console();

#ifdef _WIN32

// Windows: the buffer's lines up to the last one that holds anything, each
// ended by a line feed, trailing blanks cut. A line whose last column is
// taken continues on the next without a break, as the console wrapped it.
std::string console_text();
#endif

}  // namespace test
