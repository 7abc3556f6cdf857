// host_services.h - the services of the host system that concern neither
// files nor the screen: the local date and time, running a command or a
// program, and reading an environment variable.
#pragma once

#include <ctime>

#include "runtime/values/object.h"

namespace rt {

// The local date and time now: a new sequence of 8 integers, the years
// since 1900, month 1-12, day 1-31, hour 0-23, minute 0-59, second 0-59,
// day of the week 1 (Sunday) to 7 and day of the year 1-366.
Object local_date();

// The same for the calendar time when, in the local time zone.
Object local_date_at(time_t when);

// Runs command (a sequence of at most 1039 characters) through the shell
// and waits for it; its status is not used. With mode 1 (1.0, 1.5 and the
// like too) a key press is awaited afterwards with read_key(true), which
// returns at once where no key can come. Fatal errors, in this order: "first
// argument of system() must be a sequence", "second argument of system()
// must be an atom", "system() command is too long".
void system(Object command, Object mode);

// Runs a program without a shell and waits for it: command is split into
// words at blanks, tabs and newlines, a word opened by a double quote
// running to the next one (quotes dropped); the first word names the
// program, found along PATH, and all the words are its arguments. Returns
// the program's exit code (128 + the signal's number when a signal ended
// it), or -1 when it could not be started, when command has no word, or
// when command is 1040 characters or longer. Mode as for system. Fatal
// errors: "first argument of system_exec() must be a sequence", "second
// argument of system_exec() must be an atom".
Object system_exec(Object command, Object mode);

// The value of the environment variable named by name (a sequence) as a
// new string, or the integer -1 when it is not set. A name that is not a
// sequence is the fatal error "argument to getenv must be a sequence".
Object getenv(Object name);

}  // namespace rt
