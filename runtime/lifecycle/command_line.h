// command_line.h - the command line: splitting it, keeping the arguments
// for the program, and finding translated routines by name.
#pragma once

#include <cstdint>

#include "platform/system_entry.h"
#include "runtime/lifecycle/lifecycle_state.h"
#include "runtime/values/object.h"

namespace rt {

// Splits a writable NUL-terminated text into arguments, in place: each
// argument ends where a blank, tab or newline follows it, or runs from a
// double quote to the next one (or to the end of the text). There is no
// escape character. On entry count is 1 when the executable's path is wanted
// as entry 0, otherwise 0; on return it is the number of entries. The vector
// ends with a null address and comes from the heap directly: before storage
// is set up (the program entry) from the C library's, a refusal ending the
// process with a line on standard error; afterwards (system_exec) from
// storage_heap by heap_or_fatal, a refusal being the out-of-memory report,
// and the caller gives it back with storage_heap->release.
char** split_command_line(char* text, int32_t& count);

// The same vector for arguments that arrive already split, as a Linux
// program's do (argv[0], the name it was started by, is left out): each
// entry is one argument exactly as given, blanks and double quotes
// included, so that no joined text has to be split again. count is as for
// split_command_line. The vector comes from the heap; the texts are argv's.
char** command_line_arguments(int argc, char** argv, int32_t& count);

// The argument vector of the program entry, from the command line that the
// system handed over: split_command_line of the text on Windows,
// command_line_arguments of the arguments on Linux. count is as for both.
char** program_arguments(const platform::CommandLine& command_line, int32_t& count);

// The arguments kept for the program, argument_count and argument_vector
// (lifecycle_state.h): the executable's path in entries 0 and 1, then the
// arguments. The texts are not copied.
void store_arguments(int32_t argc, char** argv);

// A new sequence of argument_count strings, one per kept argument.
Object command_line_sequence();

// The index of the first routine_table entry at a position of at most limit
// whose name is the text of name and whose scope is scope or negative; -1
// when there is none or name is not a sequence shorter than 1040.
int32_t find_routine(int32_t limit, int32_t scope, Object name);

}  // namespace rt
