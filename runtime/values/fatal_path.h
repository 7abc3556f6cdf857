// fatal_path.h - the one way the run time reports an error: every error it
// detects ends the program. Declared at the bottom of the run time, so that
// every layer, storage first, can end the program; the report itself is
// made above them all, by the lifecycle (runtime/lifecycle/error_report.cpp),
// which draws on the console and writes the error file.
//
// Nothing on a path to fatal_error may rely on a destructor to put things
// right. A fatal error never unwinds: the deliverables end the process
// inside it, and the fuzz build leaves it by a longjmp back to the fuzz
// target, which runs no destructor of the frames it skips. Whatever such a
// path holds (a storage block, an open level stack) is left as it is, which
// the end of the process makes harmless.
#pragma once

#include <cstdint>

namespace rt {

// The shared area in which a message that has numbers or names in it is
// formatted before fatal_error shows it: fatal_error_format writes it. Texts
// in it are at most 1039 characters; callers that copy program-supplied text
// in cut it to fit. Between fatal errors the same bytes are the run time's
// scratch for text, borrowed through TextScratch (text_scratch.h).
constexpr int message_buffer_size = 1040;
extern char message_buffer[message_buffer_size];

// Reports message and ends the program with exit code 1. Never returns.
// The console shows "\nFatal run-time error:\n", the message and "\n\n"
// (the console is made now if it does not exist yet); the file named by
// error_file_name is replaced by "Fatal run-time error:" and the message,
// one line each, followed by the last traced line (also shown on standard
// error) when there is one; when that file cannot be made or written, the
// console alone has the report, or, where no console shows anything,
// standard error when that is a file or a pipe. Then exit_program(1) pauses
// for Enter.
[[noreturn]] void fatal_error(const char* message);

// Formats the message as printf does (the run time's messages use "%d",
// "%ld", "%s" and "%.0f") into message_buffer, cut to its 1039 characters,
// and reports it with fatal_error. No argument may point into
// message_buffer itself.
[[noreturn]] void fatal_error_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace rt
