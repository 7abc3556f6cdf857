// error_report.cpp - the report of a fatal run-time error: its frame on the
// console and the error file.
#include "runtime/lifecycle/error_report.h"

#include <cstdarg>
#include <cstdio>

#include "platform/console_host.h"
#include "runtime/console/console.h"
#include "runtime/lifecycle/exit.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/lifecycle/trace.h"

namespace rt {

char message_buffer[message_buffer_size];

void fatal_error(const char* message) {
    // The program is ending: exit_program's flush of the open files then
    // reports no second error over this one.
    lifecycle_state.program_ending = true;
    // The run time's standard error is always the console; the frame's line
    // feeds also draw any line that held output left pending.
    console_write("\nFatal run-time error:\n");
    console_write(message);
    console_write("\n\n");
    std::FILE* report = std::fopen(
        lifecycle_state.error_file_name != nullptr ? lifecycle_state.error_file_name : default_error_file_name, "w");
    bool written = false;
    if (report != nullptr) {
        std::fputs("Fatal run-time error:\n", report);
        std::fprintf(report, "%s\n", message);
        if (lifecycle_state.last_traced_line != nullptr) {
            std::fprintf(stderr, "%s\n", lifecycle_state.last_traced_line);
            std::fprintf(report, "%s\n", lifecycle_state.last_traced_line);
        }
        written = !std::ferror(report);
        written = std::fclose(report) == 0 && written;
    }
    // Neither the error file (a full drive, a folder that cannot be written)
    // nor the console (none that anything shows) has the report: standard
    // error, when it is a file or a pipe, is the one place left to see it.
    if (!written && platform::console_unseen_beside_error_stream()) {
        std::fputs("Fatal run-time error:\n", stderr);
        std::fprintf(stderr, "%s\n", message);
        std::fflush(stderr);
    }
    exit_program(1);
}

void fatal_error_format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(message_buffer, sizeof message_buffer, format, args);
    va_end(args);
    fatal_error(message_buffer);
}

void not_supported(const char* feature) {
    char message[100];
    std::snprintf(message, sizeof message, "%s is not supported in Quenby for %s", feature, "WIN32");
    fatal_error(message);
}

}  // namespace rt
